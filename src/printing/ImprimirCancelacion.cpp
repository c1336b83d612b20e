/*
 * Sends an order's cancellation warning to every kitchen printer that had a part of it.
 * ImprimirCancelacion walks the slots in turn. ESC/POS printers write the warning through an
 * EnvioTicket's entorno and report through its Resultado. Driver printers get a page from
 * TicketCancelacionDriver, which is handed to EnviarPagina. Each slot's share is added to one
 * ResultadoImpresion, so a failing printer does not stop the later slots.
 */
#include "printing/ImprimirCancelacion.h"

#include "core/ClassConfigImpresora.h"
#include "core/Pedido.h"
#include "printing/ColaImpresion.h"
#include "printing/EnvioTicket.h"
#include "printing/TicketCocina.h"
#include "printing/TicketCocinaDriver.h"

using namespace Qt::StringLiterals;

ErrorEjecucion TicketCancelacionESCPOS(const ClassConfigImpresora& impresora, const Pedido& pedido,
                                       EntornoTicket entorno) {
    EscritorTicket t(impresora, entorno);
    bool concierne = false;
    // The printer's concern is checked before Abrir. A failed check is reported through Cerrar,
    // and a printer with nothing of the order returns no error without the port being opened.
    if (const ErrorEjecucion error = PedidoConcierneCocina(impresora, pedido, &concierne);
        error.HayError()) {
        return t.Cerrar(error);
    }
    if (!concierne) {
        return {};
    }
    t.Abrir();
    // Leading blank lines are written in normal print, and only when the count is positive.
    if (impresora.NumLineasBlancoInicio > 0) {
        t.Normal();
        t.LineasEnBlanco(impresora.NumLineasBlancoInicio);
    }
    t.FechaHora();
    t.Grande();
    t.Linea(QString::fromUtf16(TextoCancelacion) + pedido.NumeroPedido);
    t.Normal();
    t.LineasEnBlanco(impresora.NumLineasBlancoFinal);
    t.ComandosFinales();
    return t.Cerrar();
}

ResultadoImpresion ImprimirCancelacion(const TablaImpresoras& impresoras,
                                       const TrabajoImpresion& trabajo) {
    ResultadoImpresion resultado;
    // The queue is told before the slot loop, so this happens before any cancellation ticket of
    // this run reaches it.
    if (trabajo.cola != nullptr) {
        // Kitchen tickets of the order still waiting for their printer are not printed now.
        trabajo.cola->PedidoCancelado(trabajo.pedido.NumeroPedido);
    }
    for (int slot = 1; slot <= TablaImpresoras::NumeroSlots; ++slot) {
        const ClassConfigImpresora& impresora = impresoras[slot];
        if (impresora.TipoImpresion == u"EP"_s && impresora.Cocina) {
            EnvioTicket envio(impresora, trabajo, TipoTicketCancelacion(), slot);
            resultado += envio.Resultado(
                TicketCancelacionESCPOS(impresora, trabajo.pedido, envio.Entorno()));
        }
        if (impresora.TipoImpresion == u"DW"_s && impresora.Cocina) {
            // When TicketCancelacionDriver gives no page, nothing is sent for this slot.
            if (const std::optional<PaginaGrabada> pagina =
                    TicketCancelacionDriver(impresora, trabajo.pedido, trabajo.entorno.reloj)) {
                resultado +=
                    EnviarPagina(impresora, trabajo, TipoTicketCancelacion(), slot, *pagina);
            }
        }
        // Other kinds hold no printer.
    }
    return resultado;
}
