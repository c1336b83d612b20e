#pragma once

#include "platform/ErrorEjecucion.h"
#include "printing/EstadoESCPOS.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

class PuertoImpresora;

// What is known of a printer's answers to the real-time status.
enum class CapacidadEstado {
    Desconocida, // not met yet
    ConEstado,   // it answered once: a silence now means it is not there
    SinEstado,   // a port that only takes bytes, or a printer that never answered but read a
                 // whole ticket: bytes it takes count as printed
};

// One ticket's fate at its printer.
struct ResultadoEnvio {
    enum class Tipo {
        Impreso,      // sent and, where the printer can say so, confirmed after its last byte
        Retenido,     // not sent: the printer said before it that it could not print it
        SinConfirmar, // sent, but the printer did not confirm it (no answer, or it stopped)
        Fallido,      // the port failed (missing, refused, time limit)
    };
    Tipo tipo = Tipo::Impreso;
    // Retenido and SinConfirmar: ErrorImpresoraNoLista and the reason; Fallido: the port's.
    ErrorEjecucion error;
    // The printer's last answer, when it gave one.
    std::optional<EstadoESCPOS> estado;
    CapacidadEstado capacidad = CapacidadEstado::Desconocida;
};

// The runtime's "printer error", for every reason a printer gives.
inline constexpr int ErrorImpresoraNoLista = 482;

// Sends a ticket on an ESC/POS port. On a two-way port the printer is asked for its status
// before the ticket (waiting at most espera; a short while on first contact), and a printer
// that is not ready keeps the ticket unsent; one that answers is known from then on.
// - known to answer: a silence before the ticket keeps it unsent too; after its last byte the
//   printer is asked again, until the port's time limit, and only an answer with the printer
//   still ready confirms the ticket;
// - silent on first contact, or learned as SinEstado: an old printer that only reads, or one
//   that reads nothing at all. The ticket is sent and counts as printed once the port shows
//   that the printer took every byte (SesionImpresora::EsperarEntrega); then the printer is
//   learned as SinEstado. Otherwise it is unconfirmed and nothing is learned.
// - a one-way port: bytes sent are the result.
ResultadoEnvio EnviarConEstado(PuertoImpresora& puerto, const QString& conexion,
                               const QByteArray& bytes, CapacidadEstado conocida,
                               std::chrono::milliseconds espera);

// The status of an idle printer, asked on a connection of its own.
struct ConsultaEstado {
    ErrorEjecucion error;       // the port could not be opened
    bool bidireccional = false; // false: the port cannot answer, no status will ever come
    std::optional<EstadoESCPOS> estado;
};
ConsultaEstado ConsultarEstado(PuertoImpresora& puerto, const QString& conexion,
                               std::chrono::milliseconds espera);
