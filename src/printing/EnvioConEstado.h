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
    SinEstado,   // a port that only takes bytes, or a printer that never answered: bytes sent
                 // count as printed, as they always did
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

// Sends a ticket on an ESC/POS port. On a two-way port the printer is asked for its status:
// - known to answer: before the ticket (waiting at most espera), and a printer that is not ready,
//   or silent, keeps the ticket unsent; then after its last byte, until the port's time limit,
//   and only an answer with the printer still ready confirms the ticket;
// - met for the first time: after the ticket, waiting at most espera. A printer that answers is
//   known from then on; one that stays silent is learned as SinEstado and the ticket counts as
//   sent, as it always did (an old printer cannot be told from one that hung with its link up).
// - SinEstado, or a one-way port: bytes sent are the result.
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
