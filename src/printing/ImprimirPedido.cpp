/*
 * Decides how many copies of an order each printer slot prints, then sends them by printer kind.
 * ImprimirPedido walks the slots and skips some: kitchen printers of a scheduled order when
 * aplazarCocina is set, and customer printers when soloCocina is set. For the rest it takes the
 * count from CopiasPedido and adds each slot's ImprimirEnImpresora result to one
 * ResultadoImpresion. ImprimirEnImpresora builds one ticket per copy, either ESC/POS through an
 * EnvioTicket or a driver page through EnviarPagina. The single-ticket functions print one copy on
 * one chosen slot, or warn the staff when no slot qualifies.
 */
#include "printing/ImprimirPedido.h"

#include "core/ClassConfigImpresora.h"
#include "core/Pedido.h"
#include "platform/Dialogos.h"
#include "printing/ColaImpresion.h"
#include "printing/EnvioTicket.h"
#include "printing/TicketClienteDriver.h"
#include "printing/TicketCocina.h"
#include "printing/TicketCocinaDriver.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool EsEstadoAceptado(const QString& estado) {
    return estado == u"Aceptado"_s || estado == u"Preparado"_s || estado == u"En reparto"_s ||
           estado == u"Entregado"_s;
}

// Counts below 1 give 0, so a zero or negative accepted or rejected count prints no copy.
qint16 AlMenosUna(qint16 copias) {
    return copias < 1 ? qint16{0} : copias;
}

} // namespace

QString TipoTicketCliente() {
    return u"Cliente"_s;
}

QString TipoTicketCocina() {
    return u"Cocina"_s;
}

QString TipoTicketCancelacion() {
    return u"Cancelación"_s;
}

// Any state other than the four accepted ones and "Rechazado" prints nothing. For example,
// "Preparado" with "Recogen" and NumeroCopiasAceptadoRecoger 0 gives 0 copies. With -1 there and
// NumeroCopiasAceptado 2, it gives 2.
qint16 CopiasPedido(const ClassConfigImpresora& impresora, const QString& estadoPedido,
                    const QString& formaEntrega) {
    qint16 copias = 0;
    if (EsEstadoAceptado(estadoPedido)) {
        // A negative pickup count means "not set": the accepted count applies.
        if (formaEntrega == u"Recogen"_s && impresora.NumeroCopiasAceptadoRecoger >= 0) {
            copias = impresora.NumeroCopiasAceptadoRecoger;
        } else {
            copias = AlMenosUna(impresora.NumeroCopiasAceptado);
        }
    } else if (estadoPedido == u"Rechazado"_s) {
        copias = AlMenosUna(impresora.NumeroCopiasRechazado);
    }
    // The counts come with the downloaded configuration: a roll of paper, not thousands.
    return std::min(copias, MaxCopiasPorImpresora);
}

ResultadoImpresion ImprimirPedido(const TablaImpresoras& impresoras,
                                  const TrabajoImpresion& trabajo, const QString& estadoPedido,
                                  const QString& formaEntrega, bool aplazarCocina,
                                  bool soloCocina) {
    ResultadoImpresion resultado;
    // The kitchen ticket of a scheduled order is printed later, closer to its time.
    const bool programado = !trabajo.pedido.ParaComplemento.isEmpty() && !trabajo.pedido.ParaMarca;
    for (int slot = 1; slot <= TablaImpresoras::NumeroSlots; ++slot) {
        const ClassConfigImpresora& impresora = impresoras[slot];
        // A kitchen printer is skipped only when aplazarCocina is set and the order is also
        // scheduled. Customer printers of a scheduled order still print.
        if (impresora.Cocina && aplazarCocina && programado) {
            continue;
        }
        if (soloCocina && !impresora.Cocina) {
            continue;
        }
        const qint16 copias = CopiasPedido(impresora, estadoPedido, formaEntrega);
        if (copias > 0) {
            resultado += ImprimirEnImpresora(impresora, copias, trabajo, slot);
        }
    }
    return resultado;
}

ResultadoImpresion ImprimirEnImpresora(const ClassConfigImpresora& impresora, qint16 copias,
                                       const TrabajoImpresion& trabajo, int slot) {
    ResultadoImpresion resultado;
    if (impresora.TipoImpresion == u"EP"_s) {
        // Each copy reports its own failure; the rest are still tried.
        for (int i = 0; i < copias; ++i) {
            // A fresh EnvioTicket per copy gives each copy its own entorno and its own share of
            // the result. The ticket kind follows the slot's Cocina flag.
            EnvioTicket envio(impresora, trabajo,
                              impresora.Cocina ? TipoTicketCocina() : TipoTicketCliente(), slot);
            const ErrorEjecucion error =
                impresora.Cocina ? TicketCocinaESCPOS(impresora, trabajo.pedido, envio.Entorno())
                                 : TicketClienteESCPOS(impresora, trabajo.pedido, trabajo.config,
                                                       envio.Entorno());
            resultado += envio.Resultado(error);
        }
    }
    if (impresora.TipoImpresion == u"DW"_s) {
        const QString tipo = impresora.Cocina ? TipoTicketCocina() : TipoTicketCliente();
        for (int i = 0; i < copias; ++i) {
            // Drawn now, on copies of the order and settings; printed by the queue.
            const std::optional<PaginaGrabada> pagina =
                impresora.Cocina
                    ? TicketCocinaDriver(impresora, trabajo.pedido, trabajo.entorno.reloj)
                    : std::optional<PaginaGrabada>(TicketClienteDriver(
                          impresora, trabajo.pedido, trabajo.config, trabajo.entorno.reloj));
            // A kitchen layout may return no page, and then that copy sends nothing. The customer
            // layout always yields one.
            if (pagina) {
                resultado += EnviarPagina(impresora, trabajo, tipo, slot, *pagina);
            }
        }
    }
    // Any other kind means the slot holds no printer.
    return resultado;
}

std::optional<int> SlotTicketUnicoPedidoNuevo(const TablaImpresoras& impresoras) {
    // Only slots 1 and 2 are considered, kitchen or not. The first with a printer name wins.
    for (int numero : {1, 2}) {
        if (!impresoras[numero].NombreImpresora.isEmpty()) {
            return numero;
        }
    }
    return std::nullopt;
}

std::optional<int> SlotTicketUnicoHistorial(const TablaImpresoras& impresoras) {
    // Slot 1 is taken whenever it has a printer name, even as a kitchen printer, but later slots
    // only when they are not kitchen printers. For example, with slot 1 unnamed, slot 2 a kitchen
    // printer and slot 3 a customer printer, the result is 3.
    if (!impresoras[1].NombreImpresora.isEmpty()) {
        return 1;
    }
    for (int numero = 2; numero <= TablaImpresoras::NumeroSlots; ++numero) {
        const ClassConfigImpresora& impresora = impresoras[numero];
        if (!impresora.NombreImpresora.isEmpty() && !impresora.Cocina) {
            return numero;
        }
    }
    return std::nullopt;
}

void ImprimirTicketUnicoPedidoNuevo(const TablaImpresoras& impresoras,
                                    const TrabajoImpresion& trabajo) {
    // One copy is printed on the chosen slot, whatever that slot's configured copy counts.
    if (const auto numero = SlotTicketUnicoPedidoNuevo(impresoras)) {
        ImprimirEnImpresora(impresoras[*numero], 1, trabajo, *numero);
    } else {
        trabajo.DialogosPersonal().Avisar(
            u"Debe seleccionar una impresora en configuración de impresoras"_s);
    }
}

void ImprimirTicketUnicoHistorial(const TablaImpresoras& impresoras,
                                  const TrabajoImpresion& trabajo) {
    if (const auto numero = SlotTicketUnicoHistorial(impresoras)) {
        ImprimirEnImpresora(impresoras[*numero], 1, trabajo, *numero);
    } else {
        trabajo.DialogosPersonal().Avisar(
            u"Debe seleccionar una impresora de tickets en configuración de impresoras"_s);
    }
}
