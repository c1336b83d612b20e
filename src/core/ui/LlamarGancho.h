#pragma once

#include <utility>

// Runs a hook when it is set; an empty hook means the work is not wired on this desk.
template <class Gancho, class... Argumentos>
void LlamarGancho(const Gancho& gancho, Argumentos&&... argumentos) {
    if (gancho) {
        gancho(std::forward<Argumentos>(argumentos)...);
    }
}
