#include "printing/ImprimirPedido.h"

#include "core/ClassConfigImpresora.h"
#include "core/Pedido.h"
#include "platform/Dialogos.h"
#include "printing/TicketCocina.h"

using namespace Qt::StringLiterals;

namespace {

bool EsEstadoAceptado(const QString& estado) {
    return estado == u"Aceptado"_s || estado == u"Preparado"_s || estado == u"En reparto"_s ||
           estado == u"Entregado"_s;
}

qint16 AlMenosUna(qint16 copias) {
    return copias < 1 ? qint16{0} : copias;
}

} // namespace

qint16 CopiasPedido(const ClassConfigImpresora& impresora, const QString& estadoPedido,
                    const QString& formaEntrega) {
    if (EsEstadoAceptado(estadoPedido)) {
        // A negative pickup count means "not set": the accepted count applies.
        if (formaEntrega == u"Recogen"_s && impresora.NumeroCopiasAceptadoRecoger >= 0) {
            return impresora.NumeroCopiasAceptadoRecoger;
        }
        return AlMenosUna(impresora.NumeroCopiasAceptado);
    }
    if (estadoPedido == u"Rechazado"_s) {
        return AlMenosUna(impresora.NumeroCopiasRechazado);
    }
    return 0;
}

void ImprimirPedido(const TablaImpresoras& impresoras, const TrabajoImpresion& trabajo,
                    const QString& estadoPedido, const QString& formaEntrega, bool aplazarCocina,
                    bool soloCocina) {
    // The kitchen ticket of a scheduled order is printed later, closer to its time.
    const bool programado = !trabajo.pedido.ParaComplemento.isEmpty() && !trabajo.pedido.ParaMarca;
    for (const ClassConfigImpresora& impresora : impresoras) {
        if (impresora.Cocina && aplazarCocina && programado) {
            continue;
        }
        if (soloCocina && !impresora.Cocina) {
            continue;
        }
        const qint16 copias = CopiasPedido(impresora, estadoPedido, formaEntrega);
        if (copias > 0) {
            ImprimirEnImpresora(impresora, copias, trabajo);
        }
    }
}

void ImprimirEnImpresora(const ClassConfigImpresora& impresora, qint16 copias,
                         const TrabajoImpresion& trabajo) {
    if (impresora.TipoImpresion == u"EP"_s) {
        // Each copy reports its own failure; the rest are still tried.
        for (int i = 0; i < copias; ++i) {
            if (impresora.Cocina) {
                TicketCocinaESCPOS(impresora, trabajo.pedido, trabajo.entorno);
            } else {
                TicketClienteESCPOS(impresora, trabajo.pedido, trabajo.config, trabajo.entorno);
            }
        }
    }
    // "DW" (printer driver) tickets are not built yet: such a slot prints nothing for now.
    // Any other kind means the slot holds no printer.
}

std::optional<int> SlotTicketUnicoPedidoNuevo(const TablaImpresoras& impresoras) {
    for (int numero : {1, 2}) {
        if (!impresoras[numero].NombreImpresora.isEmpty()) {
            return numero;
        }
    }
    return std::nullopt;
}

std::optional<int> SlotTicketUnicoHistorial(const TablaImpresoras& impresoras) {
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
    if (const auto numero = SlotTicketUnicoPedidoNuevo(impresoras)) {
        ImprimirEnImpresora(impresoras[*numero], 1, trabajo);
    } else {
        trabajo.entorno.dialogos.Avisar(
            u"Debe seleccionar una impresora en configuración de impresoras"_s);
    }
}

void ImprimirTicketUnicoHistorial(const TablaImpresoras& impresoras,
                                  const TrabajoImpresion& trabajo) {
    if (const auto numero = SlotTicketUnicoHistorial(impresoras)) {
        ImprimirEnImpresora(impresoras[*numero], 1, trabajo);
    } else {
        trabajo.entorno.dialogos.Avisar(
            u"Debe seleccionar una impresora de tickets en configuración de impresoras"_s);
    }
}
