/*
 * Routes a finished ticket either to the print queue or straight to the printer. With a queue in
 * the job, EnvioTicket builds a queue port carrying slot, printer, type and order number, and
 * Entorno hands that port to the ticket's drawing in place of the job's own. Resultado then counts
 * the queued tickets, or falls back on the drawing's error. EnviarPagina does the same for a
 * recorded driver page: queued as bytes, or replayed onto the job's page.
 */
#include "printing/EnvioTicket.h"

#include "core/ClassConfigImpresora.h"
#include "platform/Dialogos.h"
#include "printing/ColaImpresion.h"
#include "printing/PaginaEnBytes.h"

EnvioTicket::EnvioTicket(const ClassConfigImpresora& impresora, const TrabajoImpresion& trabajo,
                         const QString& tipo, int slot)
    : trabajo(trabajo) {
    if (trabajo.cola != nullptr) {
        TicketEnCola datos;
        datos.slot = slot;
        datos.nombreImpresora = impresora.NombreImpresora;
        datos.tipo = tipo;
        datos.numeroPedido = trabajo.pedido.NumeroPedido;
        puertoCola.emplace(*trabajo.cola, std::move(datos));
    }
}

EntornoTicket EnvioTicket::Entorno() {
    if (puertoCola) {
        // Clock and dialogs stay the job's; only the output goes through the queue.
        return {*puertoCola, trabajo.entorno.reloj, trabajo.entorno.dialogos};
    }
    return trabajo.entorno;
}

ResultadoImpresion EnvioTicket::Resultado(const ErrorEjecucion& error) const {
    ResultadoImpresion resultado;
    if (puertoCola && puertoCola->Encolados() > 0) {
        // Handed to the queue, which reports what the printer did with it. A broken command in
        // the printer's settings was shown when the ticket was built; counting the ticket failed
        // as well would have the caller print the whole order again.
        resultado.tickets = puertoCola->Encolados();
        return resultado;
    }
    // Without the queue a ticket counts as one printed or one failed, never both.
    resultado.tickets = error.HayError() ? 0 : 1;
    resultado.fallidos = error.HayError() ? 1 : 0;
    return resultado;
}

ResultadoImpresion EnviarPagina(const ClassConfigImpresora& impresora,
                                const TrabajoImpresion& trabajo, const QString& tipo, int slot,
                                const PaginaGrabada& pagina) {
    ResultadoImpresion resultado;
    if (trabajo.cola != nullptr) {
        TicketEnCola ticket;
        ticket.slot = slot;
        ticket.nombreImpresora = impresora.NombreImpresora;
        // A driver ticket is sent to the printer by its device name.
        ticket.conexion = impresora.NombreImpresora;
        ticket.driver = true;
        ticket.tipo = tipo;
        ticket.numeroPedido = trabajo.pedido.NumeroPedido;
        ticket.bytes = PaginaABytes(pagina);
        trabajo.cola->Encolar(std::move(ticket));
        resultado.tickets = 1;
        return resultado;
    }
    // Neither a queue nor a page: nothing is printed and no failure is counted.
    if (trabajo.pagina == nullptr) {
        return resultado;
    }
    const ErrorEjecucion error = ReproducirPagina(pagina, *trabajo.pagina);
    if (error.HayError()) {
        trabajo.entorno.dialogos.Avisar(MensajeFalloTicket(error, impresora.NombreImpresora));
        resultado.fallidos = 1;
    } else {
        resultado.tickets = 1;
    }
    return resultado;
}
