#pragma once

// Storage of a parsed tree, shared by the reader and the read access. Private to the JSON reader.

#include "core/Json.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct ValorJSON::Arbol {
    Arbol() = default;
    // Its blocks go back to this thread's spare blocks (see Json.cpp).
    ~Arbol();
    Arbol(const Arbol&) = delete;
    Arbol& operator=(const Arbol&) = delete;

    // The text that was read: string values and keys without escapes or dropped blanks are
    // views into it.
    QString fuente;
    std::deque<IndiceClaves> indices;

    // Room for n objects of type T side by side, for the whole life of the tree. Objects placed
    // here are never destroyed one by one: they hold views and pointers into this storage only.
    template <typename T> T* Reservar(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        const std::size_t ajuste =
            (alignof(T) - reinterpret_cast<std::uintptr_t>(libre) % alignof(T)) % alignof(T);
        if (libre == nullptr || ajuste + bytes > restante) {
            if (bytes > TamannoBloque / 4) {
                // Large runs get a block of their own and leave the current one in use.
                grandes.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
                return reinterpret_cast<T*>(grandes.back().get());
            }
            bloques.push_back(BloqueNuevo());
            libre = bloques.back().get();
            restante = TamannoBloque;
            return Reservar<T>(n);
        }
        T* const sitio = reinterpret_cast<T*>(libre + ajuste);
        libre += ajuste + bytes;
        restante -= ajuste + bytes;
        return sitio;
    }

    static constexpr std::size_t TamannoBloque = 256 * 1024;

private:
    using Bloque = std::unique_ptr<std::byte[]>;
    // A block of TamannoBloque bytes, a spare one when this thread has one.
    static Bloque BloqueNuevo();
    std::vector<Bloque> bloques;
    std::vector<Bloque> grandes; // runs larger than a quarter block, each on its own
    std::byte* libre = nullptr;
    std::size_t restante = 0;
};
