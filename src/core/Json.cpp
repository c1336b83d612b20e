#include "core/Json.h"

#include "core/JsonArbol.h"

// Read access to a parsed tree; the reader itself is in JsonLector.cpp and the numbers in
// JsonDecimal.cpp.

namespace {

const ValorJSON& ValorVacio() {
    static const ValorJSON vacio;
    return vacio;
}

// Blocks of trees freed on this thread, kept for the next trees. Freeing a large tree hands its
// memory back to the system, and touching fresh memory again (page faults) costs more than
// reading the whole menu; kept here, it stays mapped. Bounded, so one huge answer does not keep
// its memory for the rest of the run.
constexpr std::size_t BloquesDeReserva = 64; // 16 MB

// Set once this thread's spare blocks are gone (at thread exit), for trees freed after them.
thread_local bool reservaTerminada = false;

struct ReservaBloques {
    std::vector<std::unique_ptr<std::byte[]>> libres;
    ~ReservaBloques() { reservaTerminada = true; }
};

// This thread's spare blocks; none once they are gone.
std::vector<std::unique_ptr<std::byte[]>>* BloquesLibres() {
    if (reservaTerminada) {
        return nullptr;
    }
    thread_local ReservaBloques reserva;
    return &reserva.libres;
}

} // namespace

ValorJSON::Arbol::Bloque ValorJSON::Arbol::BloqueNuevo() {
    auto* const libres = BloquesLibres();
    if (libres == nullptr || libres->empty()) {
        return std::make_unique_for_overwrite<std::byte[]>(TamannoBloque);
    }
    Bloque bloque = std::move(libres->back());
    libres->pop_back();
    return bloque;
}

ValorJSON::Arbol::~Arbol() {
    auto* const libres = BloquesLibres();
    if (libres == nullptr) {
        return;
    }
    for (Bloque& bloque : bloques) {
        if (libres->size() < BloquesDeReserva) {
            libres->push_back(std::move(bloque));
        }
    }
}

ValorJSON::ValorJSON(ValorJSON&&) noexcept = default;
ValorJSON& ValorJSON::operator=(ValorJSON&&) noexcept = default;
ValorJSON::~ValorJSON() = default;

const ValorJSON& ValorJSON::Item(const QString& clave) const {
    if (tipo != TipoJSON::Objeto) {
        return ValorVacio();
    }
    if (indice != nullptr) {
        const auto encontrado = indice->constFind(QStringView(clave));
        return encontrado == indice->cend() ? ValorVacio() : miembros[*encontrado];
    }
    for (qint32 i = 0; i < cantidad; ++i) {
        if (claves[i] == clave) {
            return miembros[i];
        }
    }
    return ValorVacio();
}

const ValorJSON& ValorJSON::Item(int posicion) const {
    if (posicion < 1 || posicion > cantidad) {
        return ValorVacio();
    }
    return miembros[posicion - 1];
}

QStringList ValorJSON::Claves() const {
    QStringList lista;
    if (tipo == TipoJSON::Objeto) {
        lista.reserve(cantidad);
        for (qint32 i = 0; i < cantidad; ++i) {
            lista.append(claves[i].toString());
        }
    }
    return lista;
}

QString ValorJSON::Texto() const {
    switch (tipo) {
    case TipoJSON::Texto:
        return texto.toString();
    case TipoJSON::Numero:
        return Numero()->Texto();
    case TipoJSON::Booleano:
        return booleano ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

bool ValorJSON::Booleano() const {
    switch (tipo) {
    case TipoJSON::Booleano:
        return booleano;
    case TipoJSON::Numero:
        return !Numero()->EsCero();
    default:
        return false;
    }
}

std::optional<DecimalJSON> ValorJSON::Numero() const {
    if (tipo != TipoJSON::Numero) {
        return std::nullopt;
    }
    DecimalJSON d;
    d.mantisa = mantisa;
    if (!texto.isEmpty()) {
        d.digitos = texto.toString();
    }
    d.exponente = exponente;
    d.negativo = booleano;
    return d;
}

std::optional<qint64> ValorJSON::Entero64() const {
    const auto numero = Numero();
    return numero ? numero->Entero64() : std::nullopt;
}

double ValorJSON::Doble() const {
    const auto numero = Numero();
    return numero ? numero->Doble() : 0.0;
}
