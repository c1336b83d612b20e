/*
 * Lets the staff pick a reason and optional text, then rejects a new order or cancels an accepted
 * one through RechazarPedidoAsincrono. Abrir copies the order unless a send is under way and sets
 * the captions from that copy. butRechazar_Click checks the reason, may hand over to the sold-out
 * flow, and calls CancelarPedido, which raises enviando until the send reports back.
 * EnviarCancelacion snapshots the order and texts, and on delivery emits PedidoNuevoRechazado for
 * a pending order or runs CancelacionAceptado for an accepted one, then hides the window.
 */
#include "orders/ui/FormRechazarPedido.h"

#include "core/Estado.h"
#include "core/ui/Logotipo.h"
#include "core/ui/SiempreEncima.h"
#include "core/ui/TextoPlano.h"
#include "orders/ui/BloqueoRespuesta.h"
#include "platform/Dialogos.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormRechazarPedido::FormRechazarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                                       GanchosRespuesta respuesta, QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos),
      respuesta(std::move(respuesta)) {
    setObjectName(u"FormRechazarPedido"_s);
    setWindowIcon(IconoPrograma());

    // Rows from top to bottom: the reason label and list, the optional-text label and box, the
    // refund note, the reject button (its caption set by AdaptarAlEstado) and Atrás.
    auto* columna = new QVBoxLayout(this);
    auto* labMotivo = EtiquetaPlana(u"Motivo:"_s, this);
    labMotivo->setObjectName(u"LabMotivo"_s);
    columna->addWidget(labMotivo);
    comMotivoRechazo = new QComboBox(this);
    comMotivoRechazo->setObjectName(u"comMotivoRechazo"_s);
    columna->addWidget(comMotivoRechazo);
    auto* labMasInfo = EtiquetaPlana(u"Más información (opcional):"_s, this);
    labMasInfo->setObjectName(u"labMasInfoRechazo"_s);
    columna->addWidget(labMasInfo);
    txtMasInfoRechazo = new QLineEdit(this);
    txtMasInfoRechazo->setObjectName(u"txtMasInfoRechazo"_s);
    columna->addWidget(txtMasInfoRechazo);
    labInfoRechazoPago = EtiquetaPlana(this);
    labInfoRechazoPago->setObjectName(u"labInfoRechazoPago"_s);
    labInfoRechazoPago->setWordWrap(true);
    columna->addWidget(labInfoRechazoPago);
    butRechazar = new QPushButton(this);
    butRechazar->setObjectName(u"butRechazar"_s);
    columna->addWidget(butRechazar);
    auto* atras = new QPushButton(u"<< Atrás"_s, this);
    atras->setObjectName(u"butCancelarRechazar"_s);
    columna->addWidget(atras);

    connect(butRechazar, &QPushButton::clicked, this, &FormRechazarPedido::butRechazar_Click);
    connect(atras, &QPushButton::clicked, this, &FormRechazarPedido::butCancelarRechazar_Click);
    BloquearDuranteRespuesta(estado, *this, {butRechazar, atras});

    // The list is filled before the captions are set, and the captions follow the
    // default-constructed order until Abrir copies one in.
    AplicarConfiguracion();
    AdaptarAlEstado();
}

void FormRechazarPedido::AplicarConfiguracion() {
    comMotivoRechazo->clear();
    comMotivoRechazo->addItems(ListaMotivos(estado.ConfigGeneral.motivosrechazo));
    // Entry 0 is chosen after every refill, the same starting point Abrir resets to.
    comMotivoRechazo->setCurrentIndex(0);
}

void FormRechazarPedido::AdaptarAlEstado() {
    const TextosRechazo textos = TextosVentanaRechazo(pedido.Estado);
    setWindowTitle(textos.titulo);
    butRechazar->setText(textos.boton);
    labInfoRechazoPago->setText(textos.infoPago);
}

void FormRechazarPedido::Abrir(const Pedido& aResponder) {
    // Not while a rejection of the order it holds is on its way.
    if (!enviando) {
        pedido = aResponder;
    }
    AdaptarAlEstado();
    txtMasInfoRechazo->clear();
    comMotivoRechazo->setCurrentIndex(0);
    // Only a paid order has money to give back.
    labInfoRechazoPago->setVisible(pedido.EstadoPago != u"NO Pagado"_s);
    PonerSiempreEncima(*this, true);
    txtMasInfoRechazo->setFocus();
}

void FormRechazarPedido::AbrirCancelacion(const Pedido& aCancelar, const QString& masInfo) {
    Abrir(aCancelar);
    // Entry 0 is "no reason": with fewer configured reasons none is chosen, and the copied reply
    // can still make the cancellation valid.
    if (comMotivoRechazo->count() > IndiceMotivoCancelacionCliente) {
        // IndiceMotivoCancelacionCliente is 9, so this needs at least ten entries in the list.
        comMotivoRechazo->setCurrentIndex(IndiceMotivoCancelacionCliente);
    }
    txtMasInfoRechazo->setText(masInfo);
}

void FormRechazarPedido::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    // Only activation counts here; deactivation and every other change event only reach the base
    // class.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        AdaptarAlEstado();
    }
}

void FormRechazarPedido::butRechazar_Click() {
    if (estado.RespuestaEnCurso()) {
        return;
    }
    // MotivoSuficiente judges the chosen index together with the typed text; when it refuses,
    // nothing is sent and the window stays open.
    if (!MotivoSuficiente(comMotivoRechazo->currentIndex(), txtMasInfoRechazo->text())) {
        dialogos.Avisar(TextoFaltaMotivo());
        return;
    }
    if (comMotivoRechazo->currentText() == u"No hay ingredientes."_s &&
        isSignalConnected(QMetaMethod::fromSignal(&FormRechazarPedido::SinIngredientesElegido))) {
        hide();
        emit SinIngredientesElegido();
        return;
    }
    CancelarPedido();
}

void FormRechazarPedido::CancelarPedido(std::function<void(bool entregada)> fin) {
    // A second click while the rejection is on its way must neither send it again nor print it
    // twice.
    if (enviando || estado.RespuestaEnCurso()) {
        if (fin) {
            fin(false);
        }
        return;
    }
    // Set before the send starts and cleared by its completion callback, so it stays true for the
    // whole round trip.
    enviando = true;
    // The QPointer lets the callback skip clearing the flag when the window was destroyed before
    // the send finished; fin is called in both cases.
    EnviarCancelacion([viva = QPointer(this), fin = std::move(fin)](bool entregada) {
        if (viva) {
            viva->enviando = false;
        }
        if (fin) {
            fin(entregada);
        }
    });
}

void FormRechazarPedido::EnviarCancelacion(std::function<void(bool entregada)> fin) {
    // Everything below works on copies: the window may be opened again for another order while
    // the request waits.
    const Pedido respondido = pedido;
    const QString masInfo = txtMasInfoRechazo->text();
    // Decided now from the copy, so a new order arriving later does not change which signal
    // follows delivery.
    const bool pedidoNuevo = EsPedidoPendiente(estado, respondido);
    const QString motivo = TextoMotivoRechazo(comMotivoRechazo->currentText(), masInfo);
    // What the tickets and order views show as the reason: the chosen entry, or the typed text
    // when no entry was chosen (entry 0 only says "choose a reason").
    const QString motivoMostrado =
        comMotivoRechazo->currentIndex() > 0 ? comMotivoRechazo->currentText() : motivo;
    RechazarPedidoAsincrono(estado, cliente, dialogos, respuesta, respondido, motivo,
                            motivoMostrado,
                            [viva = QPointer(this), respondido, masInfo, pedidoNuevo,
                             fin = std::move(fin)](bool entregada) {
                                // After a failed send, or once the window is gone, nothing is
                                // emitted or hidden, so the window stays open with its texts for
                                // another attempt; fin still learns the outcome.
                                if (entregada && viva) {
                                    if (pedidoNuevo) {
                                        emit viva->PedidoNuevoRechazado();
                                    } else {
                                        viva->CancelacionAceptado(respondido, masInfo);
                                    }
                                    viva->hide();
                                }
                                if (fin) {
                                    fin(entregada);
                                }
                            });
}

void FormRechazarPedido::CancelacionAceptado(const Pedido& cancelado, const QString& masInfo) {
    emit PedidoAceptadoCancelado();
    // The texts depend only on the payment state and the staff's extra text as they were when the
    // send began, not on the window's current order.
    const AvisoCancelacion aviso = AvisoDeCancelacion(cancelado.EstadoPago, masInfo);
    // The message stays pending until its answer has gone: a failed answer leaves it on screen to
    // be sent again rather than dropping it while the poll resumes.
    if (estado.MensajePendiente()) {
        emit RespuestaMensajeDebida(aviso.respuesta);
    }
    dialogos.Informar(aviso.confirmacion);
}

AvisoCancelacion AvisoDeCancelacion(const QString& estadoPago, const QString& masInfo) {
    // Compared upper-cased, so "Pagado" or "pagado" also count as paid; any other state, "NO
    // Pagado" included, gets the texts without a refund.
    if (estadoPago.toUpper() == u"PAGADO"_s) {
        return {u"Se ha cancelado el pedido y se ha devuelto el importe del pago. "_s + masInfo,
                u"PEDIDO CANCELADO CORRECTAMENTE. SE HA DEVUELTO EL IMPORTE DEL PAGO, INFORMANDO "
                "AL CLIENTE. POR FAVOR, AVISE A COCINA PARA QUE NO PREPARE EL PEDIDO."_s};
    }
    return {u"Se ha cancelado el pedido. "_s + masInfo,
            u"PEDIDO CANCELADO CORRECTAMENTE, INFORMANDO AL CLIENTE. POR FAVOR, AVISE A COCINA "
            "PARA QUE NO PREPARE EL PEDIDO."_s};
}

void FormRechazarPedido::butCancelarRechazar_Click() {
    if (estado.RespuestaEnCurso()) {
        return;
    }
    hide();
    // Atrás only brings the new-order window back while an order is pending; for an accepted order
    // the window just hides.
    if (estado.PedidoPendiente()) {
        emit AtrasElegido();
    }
}
