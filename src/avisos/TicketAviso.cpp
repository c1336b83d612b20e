/*
 * Builds the alert slip for an order or message left waiting, and queues it. EncolarTicketAviso
 * takes the text from TextoTicketAviso and the slots from ImpresorasTicketAviso. For each slot,
 * BytesTicketAviso lays out the slip using that printer's own record and writes into a
 * PuertoCaptura, which keeps the bytes instead of sending them. Slips that build are handed to the
 * ColaImpresion with the printer's name, its connection and the order number; a printer whose slip
 * fails is reported by name and skipped.
 */
#include "avisos/TicketAviso.h"

#include "avisos/AjustesAvisos.h"
#include "core/ClassConfigImpresora.h"
#include "platform/PuertoImpresora.h"
#include "platform/Reloj.h"
#include "printing/ColaImpresion.h"
#include "printing/FlujoESCPOS.h"
#include "printing/TicketCliente.h"

using namespace Qt::StringLiterals;

namespace {

// Keeps the bytes a ticket layout writes instead of sending them anywhere.
class PuertoCaptura final : public PuertoImpresora {
public:
    // Each call overwrites bytes, so after a layout it holds whatever the last Enviar received.
    // Returning a default ErrorEjecucion reports the send as done.
    ErrorEjecucion Enviar(const QString&, const QByteArray& datos) override {
        bytes = datos;
        return {};
    }
    QByteArray bytes;
};

} // namespace

QString TextoTicketAviso(TipoEspera tipo, const QString& numeroPedido) {
    const QString numero = LimpiarControles(numeroPedido).trimmed();
    const QString final = u"ESPERANDO RESPUESTA EN EL MOSTRADOR"_s;
    if (tipo == TipoEspera::Pedido) {
        return u"PEDIDO "_s + numero + u" "_s + final;
    }
    // Only messages check for an empty number, because a message may name no order.
    if (numero.isEmpty()) {
        return u"MENSAJE "_s + final;
    }
    return u"MENSAJE DEL PEDIDO "_s + numero + u" "_s + final;
}

QString TipoTicketAviso() {
    return u"Aviso"_s;
}

QList<int> ImpresorasTicketAviso(const TablaImpresoras& impresoras, const AjustesAvisos& ajustes) {
    QList<int> numeros;
    for (int slot = 1; slot <= TablaImpresoras::NumeroSlots; ++slot) {
        const ClassConfigImpresora& impresora = impresoras[slot];
        // A slot needs both the EP print type and a non-blank connection, even when the settings
        // name it explicitly.
        if (impresora.TipoImpresion != u"EP"_s || impresora.EPConexion.trimmed().isEmpty()) {
            continue;
        }
        // Example: impresorasAviso {2, 5} keeps only slots 2 and 5, provided they pass the check
        // above. An empty list keeps every slot whose record is marked Cocina.
        const bool elegida = ajustes.impresorasAviso.isEmpty()
                                 ? impresora.Cocina
                                 : ajustes.impresorasAviso.contains(slot);
        if (elegida) {
            numeros.append(slot);
        }
    }
    return numeros;
}

ErrorEjecucion BytesTicketAviso(const ClassConfigImpresora& impresora, const QString& texto,
                                const QString& comandoZumbador, const Reloj& reloj,
                                Dialogos& dialogos, QByteArray* bytes) {
    PuertoCaptura captura;
    EscritorTicket t(impresora, EntornoTicket{captura, reloj, dialogos});
    // The order of calls is the slip's layout: opening commands first, then the text large and
    // wrapped, normal size again for the date and time, then the buzzer, and the closing commands
    // last.
    t.Abrir();
    t.Grande();
    t.LineaAjustada(texto, true);
    t.Normal();
    t.FechaHora();
    if (!comandoZumbador.isEmpty()) {
        t.Conexion().EnviarComando(comandoZumbador);
    }
    t.ComandosFinales();
    const ErrorEjecucion error = t.CerrarSinAviso();
    // *bytes is written only on success, so a failed layout leaves the caller's array as it was.
    if (!error.HayError()) {
        *bytes = captura.bytes;
    }
    return error;
}

int EncolarTicketAviso(ColaImpresion& cola, const TablaImpresoras& impresoras,
                       const AjustesAvisos& ajustes, const Espera& espera, const Reloj& reloj,
                       Dialogos& dialogos, QStringList* errores) {
    const QString texto = TextoTicketAviso(espera.tipo, espera.numeroPedido);
    int encolados = 0;
    // Bytes are built separately for each slot because each printer's record shapes them.
    for (const int slot : ImpresorasTicketAviso(impresoras, ajustes)) {
        const ClassConfigImpresora& impresora = impresoras[slot];
        TicketEnCola ticket;
        const ErrorEjecucion error = BytesTicketAviso(impresora, texto, ajustes.comandoZumbador,
                                                      reloj, dialogos, &ticket.bytes);
        // A failed slip stops only its own printer; the loop goes on with the rest. errores may be
        // null, in which case the failure is dropped.
        if (error.HayError()) {
            if (errores) {
                errores->append(MensajeFalloTicket(error, impresora.NombreImpresora));
            }
            continue;
        }
        ticket.slot = slot;
        ticket.nombreImpresora = impresora.NombreImpresora;
        ticket.conexion = impresora.EPConexion;
        ticket.tipo = TipoTicketAviso();
        ticket.numeroPedido = espera.numeroPedido;
        // The creation time comes from the desk's Reloj, not the system clock, so it follows the
        // same time as the escalation.
        ticket.creado = reloj.Ahora();
        cola.Encolar(std::move(ticket));
        ++encolados;
    }
    return encolados;
}
