#pragma once

// General configurations for the tests: the backend's configuration answer (JSON) and the
// ConfigGeneral values the desk reads from it.

#include "core/ConfigGeneral.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A restaurant's configuration answer with nothing automatic: no printers, one rejection reason
// ("Cerrado"), a poll every 15 s; then every key of cambios set over it.
QJsonObject ConfigRestaurante(const QString& nombre, const QJsonObject& cambios = {});
// A JSON object as the backend sends it: compact.
QByteArray Cuerpo(const QJsonObject& objeto);

// A ConfigGeneral value: a fresh one, with the setters' values.
class ConstructorConfigGeneral {
public:
    // The texts a ticket prints: the restaurant's name, "Gracias" above and "Vuelva pronto" below.
    ConstructorConfigGeneral& Ticket(const QString& nombre = QStringLiteral("Brinzola")) {
        c.nombre = nombre;
        c.textocabecera = QStringLiteral("Gracias");
        c.textopiepagina = QStringLiteral("Vuelva pronto");
        return *this;
    }
    ConstructorConfigGeneral& Nombre(const QString& v) { return Poner(c.nombre, v); }
    ConstructorConfigGeneral& Cabecera(const QString& v) { return Poner(c.textocabecera, v); }
    ConstructorConfigGeneral& Pie(const QString& v) { return Poner(c.textopiepagina, v); }
    // The delivery's postcode area on screen, and who bears the promotion.
    ConstructorConfigGeneral& MostrarCpr(bool v = true) { return Poner(c.mostrarcpr, v); }
    ConstructorConfigGeneral& MostrarQuienAsume(bool v = true) { return Poner(c.mostrarquiena, v); }
    // The postcode area on the customer's ticket.
    ConstructorConfigGeneral& MostrarCprTicket(bool v = true) { return Poner(c.mostrarcprtic, v); }

    ConfigGeneral Valor() const { return c; }

private:
    template <class T> ConstructorConfigGeneral& Poner(T& campo, const T& valor) {
        campo = valor;
        return *this;
    }

    ConfigGeneral c;
};
