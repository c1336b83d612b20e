#include "Fallos.h"

Fallos::Fallos(const OpcionesFallos& o, unsigned semilla) : opciones(o), azar(semilla) {}

Fallos::Tipo Fallos::Elegir() {
    if (!activos || !opciones.AlgunFallo()) {
        return Tipo::Ninguno;
    }
    const std::lock_guard bloqueo(mutex);
    double sorteo = std::uniform_real_distribution<double>(0, 1)(azar);
    for (const auto& [parte, tipo] :
         {std::pair{opciones.parte502, Tipo::Pagina502},
          std::pair{opciones.parte500, Tipo::Error500}, std::pair{opciones.parteCorte, Tipo::Corte},
          std::pair{opciones.parteCuelgue, Tipo::Cuelgue}}) {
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
    }
    return "";
}

const char* Fallos::Pagina502() {
    return "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
           "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n"
           "</body>\r\n</html>\r\n";
}
