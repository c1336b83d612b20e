#include "core/Json.h"

// Read access to a parsed tree; the reader itself is in JsonLector.cpp and the numbers in
// JsonDecimal.cpp.

namespace {

const ValorJSON& ValorVacio() {
    static const ValorJSON vacio;
    return vacio;
}

} // namespace

ValorJSON::~ValorJSON() = default;

const ValorJSON& ValorJSON::Item(const QString& clave) const {
    if (tipo != TipoJSON::Objeto) {
        return ValorVacio();
    }
    if (!contenedor->indice.isEmpty()) {
        const auto encontrado = contenedor->indice.constFind(clave);
        return encontrado == contenedor->indice.cend() ? ValorVacio()
                                                       : contenedor->miembros[*encontrado];
    }
    const qsizetype posicion = contenedor->claves.indexOf(clave);
    return posicion < 0 ? ValorVacio() : contenedor->miembros[posicion];
}

const ValorJSON& ValorJSON::Item(int posicion) const {
    if (!contenedor || posicion < 1 ||
        static_cast<size_t>(posicion) > contenedor->miembros.size()) {
        return ValorVacio();
    }
    return contenedor->miembros[static_cast<size_t>(posicion) - 1];
}

int ValorJSON::Cantidad() const {
    return contenedor ? static_cast<int>(contenedor->miembros.size()) : 0;
}

const QStringList& ValorJSON::Claves() const {
    static const QStringList ninguna;
    return contenedor ? contenedor->claves : ninguna;
}

namespace {

const std::vector<ValorJSON>& SinMiembros() {
    static const std::vector<ValorJSON> ninguno;
    return ninguno;
}

} // namespace

ValorJSON::const_iterator ValorJSON::begin() const {
    return (contenedor ? contenedor->miembros : SinMiembros()).cbegin();
}

ValorJSON::const_iterator ValorJSON::end() const {
    return (contenedor ? contenedor->miembros : SinMiembros()).cend();
}

QString ValorJSON::Texto() const {
    switch (tipo) {
    case TipoJSON::Texto:
        return texto;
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
    d.digitos = texto;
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
