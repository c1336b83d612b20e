#pragma once

#include "Opciones.h"

#include <atomic>
#include <mutex>
#include <random>

// Decides, request by request, which fault the backend shows.
class Fallos {
public:
    enum class Tipo {
        Ninguno,
        Pagina502,
        Error500,
        Corte,
        Cuelgue,
        CorteTrasProcesar,
        Pagina503,
        Pagina504
    };

    Fallos(const OpcionesFallos& opciones, unsigned semilla);

    Tipo Elegir();
    // Milliseconds to wait before answering (0 without latency).
    int Latencia();
    const OpcionesFallos& Opciones() const { return opciones; }
    // Faults and latency can be switched off and on again while the server runs.
    void Activar(bool activos) { this->activos = activos; }
    bool Activos() const { return activos; }

    static const char* Nombre(Tipo tipo);
    // A gateway error page as a proxy in front of the backend answers it.
    static const char* Pagina502();
    static const char* Pagina503();
    static const char* Pagina504();

private:
    OpcionesFallos opciones;
    std::atomic<bool> activos = true;
    std::mutex mutex;
    std::mt19937 azar;
};
