#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

// A call the application wires once into a module or window: one that answers a value, or one
// that takes a continuation. What only announces something is a signal, which may have nobody
// listening; a Gancho may not be missing. Calling one that was never set is a wiring fault: it
// is reported through GanchoSinConectar, with the hook's name, and answers a default value. A
// hook that may be left unset on purpose says so where it is declared, and its caller asks
// Conectado() first.
template <class Firma> class Gancho;

// Reports that the hook nombre was called unset. It is logged as critical (desk.hooks) and the
// desk goes on; with BRINZOLA_GANCHOS_ESTRICTOS set to 1 (ctest sets it for every test) the process
// aborts instead, so a test that reaches an unwired hook fails loudly rather than skipping a
// step.
void GanchoSinConectar(const char* nombre);
// Whether an unset hook aborts; read from BRINZOLA_GANCHOS_ESTRICTOS once, changeable for the
// tests of this very behaviour.
bool GanchosEstrictos();
void PonerGanchosEstrictos(bool estrictos);

template <class R, class... Argumentos> class Gancho<R(Argumentos...)> {
public:
    explicit Gancho(const char* nombre) : nombre(nombre) {}

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Gancho>) Gancho& operator=(F&& funcion) {
        this->funcion = std::forward<F>(funcion);
        return *this;
    }
    Gancho& operator=(std::nullptr_t) {
        funcion = nullptr;
        return *this;
    }

    bool Conectado() const { return static_cast<bool>(funcion); }
    const char* Nombre() const { return nombre; }

    R operator()(Argumentos... argumentos) const {
        if (!funcion) {
            GanchoSinConectar(nombre);
            if constexpr (!std::is_void_v<R>) {
                return R{};
            } else {
                return;
            }
        }
        return funcion(std::forward<Argumentos>(argumentos)...);
    }

private:
    const char* nombre;
    std::function<R(Argumentos...)> funcion;
};
