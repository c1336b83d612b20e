#pragma once

#include "printing/ImprimirPedido.h"
#include "printing/PuertoCola.h"

#include <optional>

// Where one ticket of a print run goes: to the run's queue, described by its printer, slot,
// kind and order, or straight to the run's port when the run has no queue.
class EnvioTicket {
public:
    EnvioTicket(const ClassConfigImpresora& impresora, const TrabajoImpresion& trabajo,
                const QString& tipo, int slot);

    // What the ticket layout writes through.
    EntornoTicket Entorno();
    // The ticket's share of the run, given what the layout returned.
    ResultadoImpresion Resultado(const ErrorEjecucion& error) const;

private:
    const TrabajoImpresion& trabajo;
    std::optional<PuertoCola> puertoCola;
};

class PaginaGrabada;

// One driver ticket of a print run: handed to the run's queue for the printer with the record's
// device name, or, without a queue, drawn at once on the run's page. A failure of the direct
// path is shown naming the printer.
ResultadoImpresion EnviarPagina(const ClassConfigImpresora& impresora,
                                const TrabajoImpresion& trabajo, const QString& tipo, int slot,
                                const PaginaGrabada& pagina);
