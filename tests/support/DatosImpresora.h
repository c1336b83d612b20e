#pragma once

// Printer records for the tests: ClassConfigImpresora values, and the elements of
// "configimpresoras" as the backend's configuration carries them.

#include "core/ClassConfigImpresora.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

// A printer record, starting from one of two usual printers; every setter changes one setting.
class ConstructorImpresora {
public:
    // "Barra": a 24-column ESC/POS printer with the usual commands, set to start in table 16;
    // large print is double width, so 12 columns. An absolute path is a file (or device) that
    // takes the tickets: its port says "file:"; any other text is the port as given.
    static ConstructorImpresora EscPos(const QString& ruta);
    // A driver printer on 80 mm paper in Arial (factor 3.8448) at 10, 14 and 8 points, 40 between
    // lines, 2 blank lines at the end, drawing from the corner of the page.
    static ConstructorImpresora Driver(const QString& nombre);

    ConstructorImpresora& Nombre(const QString& v) { return Poner(r.NombreImpresora, v); }
    ConstructorImpresora& Separador(const QString& v) { return Poner(r.SeparadorLineas, v); }
    ConstructorImpresora& MargenEntreLineas(qint16 v) { return Poner(r.MargenEntreLineas, v); }
    ConstructorImpresora& Inicio(qint16 x, qint16 y) {
        r.InicioX = x;
        r.InicioY = y;
        return *this;
    }
    ConstructorImpresora& LineasBlancoFinal(qint16 v) { return Poner(r.NumLineasBlancoFinal, v); }
    // A kitchen printer for the categories given ("1,2"; empty: none by category).
    ConstructorImpresora& Cocina(const QString& categorias = QString()) {
        r.Cocina = true;
        return Poner(r.CategoriasIds, categorias);
    }
    ConstructorImpresora& MostrarNombre(bool grande = false) {
        r.MostrarNombreImpresora = true;
        r.NombreImpresoraGrande = grande;
        return *this;
    }
    // Any other setting.
    ConstructorImpresora& Con(const std::function<void(ClassConfigImpresora&)>& cambio) {
        cambio(r);
        return *this;
    }

    ClassConfigImpresora Valor() const { return r; }

private:
    template <class T> ConstructorImpresora& Poner(T& campo, const T& valor) {
        campo = valor;
        return *this;
    }

    ClassConfigImpresora r;
};

// The ESC/POS printer of ConstructorImpresora::EscPos as it is.
inline ClassConfigImpresora ImpresoraDePrueba(const QString& ruta) {
    return ConstructorImpresora::EscPos(ruta).Valor();
}

// An element of "configimpresoras". Keys are sent only when set, with the type they are set
// with (a kitchen flag may come as true or as 1).
class ConstructorImpresoraJson {
public:
    // Slot numero: one accepted copy and no rejected one, "-----" between blocks, 42 columns, the
    // initialise and cut commands only.
    static ConstructorImpresoraJson EscPos(int numero, const QString& nombre,
                                           const QString& conexion);
    // Slot numero: 80 mm paper, factor 3.8448, 10 and 14 points; no copies given.
    static ConstructorImpresoraJson Driver(int numero, const QString& nombre);

    ConstructorImpresoraJson& Copias(int aceptado, int rechazado) {
        Con(QStringLiteral("numerocopiasaceptado"), aceptado);
        return Con(QStringLiteral("numerocopiasrechazado"), rechazado);
    }
    ConstructorImpresoraJson& Separador(const QString& v) {
        return Con(QStringLiteral("separadorlineas"), v);
    }
    ConstructorImpresoraJson& Columnas(int v) { return Con(QStringLiteral("epnumcolumnas"), v); }
    // The character table (16) and the double-height commands as well.
    ConstructorImpresoraJson& ComandosDeTexto();
    // Columns, separator and commands of ConstructorImpresora::EscPos.
    ConstructorImpresoraJson& ComoLaDePrueba();
    ConstructorImpresoraJson& Cocina(const QJsonValue& v) {
        return Con(QStringLiteral("cocina"), v);
    }
    ConstructorImpresoraJson& Categorias(const QString& v) {
        return Con(QStringLiteral("categoriasids"), v);
    }
    ConstructorImpresoraJson& Fuente(const QString& v) { return Con(QStringLiteral("fuente"), v); }
    // Any other key.
    ConstructorImpresoraJson& Con(const QString& clave, const QJsonValue& valor) {
        objeto.insert(clave, valor);
        return *this;
    }

    QJsonObject Json() const { return objeto; }

private:
    QJsonObject objeto;
};
