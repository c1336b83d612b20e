/*
 * Picks at most one injected fault per request from the configured shares and draws a response
 * delay. Both use one seeded generator guarded by a mutex, so concurrent calls never touch it at
 * the same time. Nombre labels each fault, and the three gateway pages are fixed bodies for the
 * matching faults.
 */
#include "Fallos.h"

Fallos::Fallos(const OpcionesFallos& o, unsigned semilla) : opciones(o), azar(semilla) {}

Fallos::Tipo Fallos::Elegir() {
    // This check comes before the lock: with faults switched off or every share at zero, no number
    // is drawn, so the generator only advances while a fault can happen.
    if (!activos || !opciones.AlgunFallo()) {
        return Tipo::Ninguno;
    }
    const std::lock_guard bloqueo(mutex);
    double sorteo = std::uniform_real_distribution<double>(0, 1)(azar);
    // The shares are consecutive slices of [0,1): with parte502 0.1 and parte500 0.2, a draw of
    // 0.25 misses the first slice, becomes 0.15 and lands in Error500, while a draw past the total
    // gives Ninguno. Reordering this list changes which fault a given seed yields.
    for (const auto& [parte, tipo] :
         {std::pair{opciones.parte502, Tipo::Pagina502},
          std::pair{opciones.parte500, Tipo::Error500}, std::pair{opciones.parteCorte, Tipo::Corte},
          std::pair{opciones.parteCuelgue, Tipo::Cuelgue},
          std::pair{opciones.parteCorteTrasProcesar, Tipo::CorteTrasProcesar},
          std::pair{opciones.parte503, Tipo::Pagina503},
          std::pair{opciones.parte504, Tipo::Pagina504}}) {
        if (sorteo < parte) {
            return tipo;
        }
        sorteo -= parte;
    }
    return Tipo::Ninguno;
}

int Fallos::Latencia() {
    if (!activos || opciones.latenciaMaxMs <= 0) {
        return 0;
    }
    const std::lock_guard bloqueo(mutex);
    // Both bounds are inclusive; LeerOpcionesServidor only accepts a maximum not below the
    // minimum.
    return std::uniform_int_distribution<int>(opciones.latenciaMinMs, opciones.latenciaMaxMs)(azar);
}

const char* Fallos::Nombre(Tipo tipo) {
    switch (tipo) {
    case Tipo::Ninguno:
        return "";
    case Tipo::Pagina502:
        return "502";
    case Tipo::Error500:
        return "500";
    case Tipo::Corte:
        return "corte";
    case Tipo::Cuelgue:
        return "cuelgue";
    case Tipo::CorteTrasProcesar:
        return "corte-tras";
    case Tipo::Pagina503:
        return "503";
    case Tipo::Pagina504:
        return "504";
    }
    return "";
}

const char* Fallos::Pagina502() {
    return "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
           "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n"
           "</body>\r\n</html>\r\n";
}

const char* Fallos::Pagina503() {
    return "<html>\r\n<head><title>503 Service Temporarily Unavailable</title></head>\r\n"
           "<body>\r\n<center><h1>503 Service Temporarily Unavailable</h1></center>\r\n"
           "<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
}

const char* Fallos::Pagina504() {
    return "<html>\r\n<head><title>504 Gateway Time-out</title></head>\r\n<body>\r\n"
           "<center><h1>504 Gateway Time-out</h1></center>\r\n<hr><center>nginx</center>\r\n"
           "</body>\r\n</html>\r\n";
}
