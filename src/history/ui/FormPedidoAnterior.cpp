/*
 * Builds the past-order window on the shared order view, adds its own print, cancel and close
 * buttons, and keeps the order it shows in leido. VerPedido fetches an order without blocking,
 * allows one fetch at a time, and drops the answer when Mostrar ran in between, which it detects
 * through the mostrados counter. The buttons never print or cancel here: they emit signals
 * carrying a copy of leido.pedido. The cancel button's colour follows estado's pending message and
 * is refreshed on each Mostrar and each activation of the window.
 */
#include "history/ui/FormPedidoAnterior.h"

#include "core/ui/Twips.h"

#include "core/Estado.h"
#include "core/ui/Logotipo.h"
#include "messages/Mensaje.h"
#include "orders/ui/VistaPedido.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

FormPedidoAnterior::FormPedidoAnterior(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                                       QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos) {
    setObjectName(u"FormPedidoAnterior"_s);
    setWindowTitle(u"Pedido"_s);
    setWindowIcon(IconoPrograma());
    setFixedSize(Pixeles(AnchoTwips), Pixeles(AltoTwips));
    CrearVistaPedido(*this);
    // The shared view's header label is relabelled for this window; when the view has no label of
    // that name the step is skipped.
    if (auto* cabecera = findChild<QLabel*>(u"LabCabNPedido"_s)) {
        cabecera->setText(u"Nº Pedido:"_s);
        cabecera->adjustSize();
    }
    AplicarTamannoFuentes(estado.ConfigGeneral.tamannofuenteprincipales);

    // The readable text of the order; the view above shows the same, so it stays out of sight
    // and is there for whoever wants the order as text.
    txtPedidoAnt = new QPlainTextEdit(this);
    txtPedidoAnt->setObjectName(u"txtPedidoAnt"_s);
    txtPedidoAnt->setReadOnly(true);
    txtPedidoAnt->hide();

    const auto boton = [this](const QString& nombre, const QString& texto, int izquierda) {
        auto* nuevo = new QPushButton(texto, this);
        nuevo->setObjectName(nombre);
        // Rectangulo takes twips: all five buttons sit on one row at 8160, 3150 wide, their left
        // edges 3240 apart starting from 120.
        nuevo->setGeometry(Rectangulo(izquierda, 8160, 3150, 735));
        return nuevo;
    };
    auto* ticket = boton(u"butImprimirPedAnt"_s, u"Imprimir Ticket"_s, 120);
    auto* cocina = boton(u"butImprimirPedAntCocina"_s, u"Imprimir Cocina"_s, 3360);
    auto* completo = boton(u"butImprimirPedAntCompleto"_s, u"Imprimir Completo"_s, 6600);
    rechazar = boton(u"Rechazar"_s, u"Cancelar Pedido"_s, 9840);
    rechazar->setAutoFillBackground(true);
    auto* cerrar = boton(u"butCerrarPedAnt"_s, u"Cerrar"_s, 13080);

    connect(ticket, &QPushButton::clicked, this, &FormPedidoAnterior::butImprimirPedAnt_Click);
    connect(cocina, &QPushButton::clicked, this,
            &FormPedidoAnterior::butImprimirPedAntCocina_Click);
    connect(completo, &QPushButton::clicked, this,
            &FormPedidoAnterior::butImprimirPedAntCompleto_Click);
    connect(rechazar, &QPushButton::clicked, this, &FormPedidoAnterior::Rechazar_Click);
    connect(cerrar, &QPushButton::clicked, this, &FormPedidoAnterior::butCerrarPedAnt_Click);
    // Hidden until Mostrar decides, from the order and rechazaraceptado, whether cancelling is
    // offered.
    rechazar->hide();
    PonerColorCancelar();
}

void FormPedidoAnterior::AplicarTamannoFuentes(int principales) {
    AplicarTamannoFuentesPedido(*this, principales);
}

void FormPedidoAnterior::Mostrar(const PedidoLeido& nuevo) {
    // Counted first, so an answer already on its way for VerPedido sees a changed count and is
    // dropped.
    ++mostrados;
    leido = nuevo;
    txtPedidoAnt->setPlainText(leido.texto);
    MostrarPedido(*this, leido.pedido, estado.ConfigGeneral, dialogos);
    rechazar->setVisible(BotonCancelarVisible(leido.pedido, estado.ConfigGeneral.rechazaraceptado));
    PonerColorCancelar();
}

void FormPedidoAnterior::VerPedido(const QString& numeroPedido,
                                   std::function<void(bool mostrado)> fin) {
    if (obteniendoPedido) {
        if (fin) {
            fin(false);
        }
        return;
    }
    obteniendoPedido = true;
    // Example: mostrados is 3 when the request goes; if Mostrar runs meanwhile it becomes 4, the
    // late answer is not shown, and fin hears false.
    const quint64 antes = mostrados;
    ObtenerPedidoAnteriorAsincrono(
        estado, cliente, dialogos, numeroPedido, this,
        [this, antes, fin = std::move(fin)](const std::optional<PedidoLeido>& nuevo) {
            // Cleared before Mostrar or fin runs, so fin may call VerPedido again.
            obteniendoPedido = false;
            const bool mostrar = nuevo && mostrados == antes;
            if (mostrar) {
                Mostrar(*nuevo);
            }
            if (fin) {
                fin(mostrar);
            }
        });
}

void FormPedidoAnterior::PonerColorCancelar() {
    QPalette paleta = rechazar->palette();
    paleta.setColor(QPalette::Button,
                    estado.MensajePendiente() ? QColor(255, 153, 51) : QColor(192, 192, 192));
    rechazar->setPalette(paleta);
}

void FormPedidoAnterior::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    // Only on becoming active: the pending-message state is read afresh each time the window comes
    // to the front.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        PonerColorCancelar();
    }
}

void FormPedidoAnterior::Reimprimir(Reimpresion reimpresion) {
    // A copy: printing may wait on a port while another order is put into this window.
    const Pedido pedido = leido.pedido;
    emit ReimpresionElegida(reimpresion, pedido);
}

void FormPedidoAnterior::butImprimirPedAnt_Click() {
    Reimprimir(Reimpresion::Ticket);
}

void FormPedidoAnterior::butImprimirPedAntCocina_Click() {
    Reimprimir(Reimpresion::Cocina);
}

void FormPedidoAnterior::butImprimirPedAntCompleto_Click() {
    Reimprimir(Reimpresion::Completo);
}

void FormPedidoAnterior::Rechazar_Click() {
    // A copy, as for the reprints, so the receiver keeps this order even when another is put into
    // the window.
    const Pedido pedido = leido.pedido;
    emit CancelacionElegida(pedido);
}

void FormPedidoAnterior::butCerrarPedAnt_Click() {
    // Only hides: leido stays, so PedidoMostrado still answers after closing.
    hide();
}
