// The lenient JSON reader on any backend answer, reading every value the tree holds.
#include "ComunFuzz.h"

#include "core/Json.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An exact number survives its own plain form, and the integer views agree with it.
void ComprobarDecimal(const DecimalJSON& numero) {
    const QString texto = numero.Texto();
    const std::optional<DecimalJSON> otra = DecimalJSON::Leer(texto);
    COMPROBAR(otra.has_value());
    COMPROBAR(*otra == numero);
    COMPROBAR(otra->Texto() == texto);
    const std::optional<qint64> entero = numero.Entero64();
    if (entero) {
        COMPROBAR(numero.EsEntero());
        COMPROBAR(QString::number(*entero) == texto);
        COMPROBAR(numero.EnteroRedondeado64() == entero);
        if (*entero > -(qint64{1} << 53) && *entero < (qint64{1} << 53)) {
            COMPROBAR(numero.Doble() == static_cast<double>(*entero));
        }
    }
    const double doble = numero.Doble();
    COMPROBAR(!std::isnan(doble));
    COMPROBAR(numero.EsCero() == (texto == u"0"));
    if (!numero.EsCero()) {
        COMPROBAR(numero.EsNegativo() == texto.startsWith(u'-'));
    }
}

// profundidad: the containers that hold this value, itself included when it is one.
void Recorrer(const ValorJSON& valor, int profundidad) {
    if (valor.EsObjeto() || valor.EsArreglo()) {
        COMPROBAR(profundidad <= ProfundidadMaximaJSON);
    }
    const QString texto = valor.Texto();
    (void)valor.Booleano();
    const std::optional<DecimalJSON> numero = valor.Numero();
    COMPROBAR(numero.has_value() == valor.EsNumero());
    if (numero) {
        COMPROBAR(texto == numero->Texto());
        COMPROBAR(valor.Entero64() == numero->Entero64());
        ComprobarDecimal(*numero);
    } else {
        COMPROBAR(!valor.Entero64().has_value());
        COMPROBAR(valor.Doble() == 0.0);
    }
    if (valor.EsBooleano()) {
        COMPROBAR(texto == (valor.Booleano() ? u"true" : u"false"));
    }
    const int cantidad = valor.Cantidad();
    COMPROBAR((cantidad > 0) <= (valor.EsObjeto() || valor.EsArreglo()));
    COMPROBAR(valor.Item(0).EsVacio() && valor.Item(cantidad + 1).EsVacio());
    if (valor.EsObjeto() || valor.EsArreglo()) {
        COMPROBAR(texto.isEmpty());
    }
    const QStringList& claves = valor.Claves();
    if (valor.EsObjeto()) {
        COMPROBAR(claves.size() == cantidad);
        // Keys are unique (a repeated one ends the object) and each finds its own member.
        for (int i = 0; i < claves.size(); ++i) {
            COMPROBAR(&valor.Item(claves[i]) == &valor.Item(i + 1));
        }
    } else {
        COMPROBAR(claves.isEmpty());
        COMPROBAR(valor.Item(u"id"_s).EsVacio());
    }
    int posicion = 0;
    for (const ValorJSON& miembro : valor) {
        ++posicion;
        COMPROBAR(&miembro == &valor.Item(posicion));
        Recorrer(miembro, profundidad + 1);
    }
    COMPROBAR(posicion == cantidad);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString texto = TextoRecibido(datos, tamano);
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(texto);
    if (raiz) {
        COMPROBAR(raiz->EsObjeto() || raiz->EsArreglo());
        Recorrer(*raiz, 1);
    }
    // The number grammar alone, as callers use it on numeric texts.
    if (tamano <= 64) {
        if (const std::optional<DecimalJSON> numero = DecimalJSON::Leer(texto)) {
            ComprobarDecimal(*numero);
        }
    }
    return 0;
}
