#pragma once

#include "platform/PuertoImpresora.h"
#include "printing/TicketEnCola.h"

class ColaImpresion;

// A port that hands each ticket to the print queue instead of writing it: the ticket layouts
// build their bytes exactly as for a real port, and the queue's workers send them. What the
// ticket is (printer, slot, kind, order) comes from the dispatch that creates this port.
class PuertoCola final : public PuertoImpresora {
public:
    PuertoCola(ColaImpresion& cola, TicketEnCola datos) : cola(cola), datos(std::move(datos)) {}

    // Never fails and never waits: the queue reports the port's own result later.
    ErrorEjecucion Enviar(const QString& puerto, const QByteArray& bytes) override;

    // Tickets handed over through this port, and the queue's id of the last one.
    int Encolados() const { return encolados; }
    quint64 UltimoId() const { return ultimoId; }

private:
    ColaImpresion& cola;
    TicketEnCola datos;
    int encolados = 0;
    quint64 ultimoId = 0;
};
