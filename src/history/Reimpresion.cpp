/*
 * Turns a chosen reprint into one call to the printing routines, taking the order's state and
 * delivery form from the copy in trabajo.
 */
#include "history/Reimpresion.h"

#include "core/Pedido.h"
#include "printing/ImprimirPedido.h"

void Reimprimir(Reimpresion reimpresion, const TablaImpresoras& impresoras,
                const TrabajoImpresion& trabajo) {
    const Pedido& pedido = trabajo.pedido;
    switch (reimpresion) {
    case Reimpresion::Ticket:
        ImprimirTicketUnicoHistorial(impresoras, trabajo);
        break;
    case Reimpresion::Cocina:
        // Cocina and Completo differ here only in the last argument.
        ImprimirPedido(impresoras, trabajo, pedido.Estado, pedido.FormaEntrega, false, true);
        break;
    case Reimpresion::Completo:
        ImprimirPedido(impresoras, trabajo, pedido.Estado, pedido.FormaEntrega, false, false);
        break;
    }
}
