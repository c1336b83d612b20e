/*
 * Hands each ticket's bytes to the print queue, tagged with the target connection and this port's
 * ticket data.
 */
#include "printing/PuertoCola.h"

#include "printing/ColaImpresion.h"

ErrorEjecucion PuertoCola::Enviar(const QString& puerto, const QByteArray& bytes) {
    TicketEnCola ticket = datos;
    ticket.conexion = puerto;
    ticket.bytes = bytes;
    ultimoId = cola.Encolar(std::move(ticket));
    ++encolados;
    return {};
}
