/*
 * Shows a copy of an already answered order in the shared order view, in a window of fixed size
 * with "Cancelar Pedido" and "Cerrar". Mostrar stores the copy, fills the view, decides whether
 * the cancel button is visible and raises the window. The cancel button's colour follows
 * estado.MensajePendiente and is refreshed at construction, on each Mostrar and each time the
 * window becomes active. A click on cancel hands the stored copy to the CancelarPedido hook.
 */
#include "messages/ui/FormPedidoAnterior.h"

#include "core/ui/Twips.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "core/ui/LlamarGancho.h"
#include "core/ui/Logotipo.h"
#include "core/ui/SiempreEncima.h"
#include "messages/Mensaje.h"
#include "orders/ui/VistaPedido.h"

#include <QEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

FormPedidoAnterior::FormPedidoAnterior(Estado& estado, Dialogos& dialogos,
                                       GanchosPedidoAnterior ganchos, QWidget* parent)
    : QWidget(parent), estado(estado), dialogos(dialogos), ganchos(std::move(ganchos)) {
    setObjectName(u"FormPedidoAnterior"_s);
    setWindowTitle(u"Pedido"_s);
    setWindowIcon(IconoPrograma());
    // The twips constants are converted by Pixeles, so the window keeps the same layout at any
    // screen resolution.
    setFixedSize(Pixeles(AnchoTwips), Pixeles(AltoTwips));
    CrearVistaPedido(*this);
    AplicarTamannoFuentesPedido(*this, estado.ConfigGeneral.tamannofuenteprincipales);

    rechazar = new QPushButton(u"Cancelar Pedido"_s, this);
    rechazar->setObjectName(u"Rechazar"_s);
    rechazar->setGeometry(Rectangulo(4200, 8160, 3960, 735));
    rechazar->setAutoFillBackground(true);
    auto* cerrar = new QPushButton(u"Cerrar"_s, this);
    cerrar->setObjectName(u"butCerrarPedAnt"_s);
    cerrar->setGeometry(Rectangulo(12360, 8160, 3960, 735));

    connect(rechazar, &QPushButton::clicked, this, &FormPedidoAnterior::Rechazar_Click);
    connect(cerrar, &QPushButton::clicked, this, &FormPedidoAnterior::butCerrarPedAnt_Click);
    // The colour is set here so the button already has one before the first Mostrar.
    PonerColorCancelar();
}

void FormPedidoAnterior::Mostrar(const Pedido& mostrado) {
    // The order is stored as a copy, so Rechazar_Click cancels the order that was shown even if
    // the source changes afterwards.
    pedido = mostrado;
    MostrarPedido(*this, pedido, estado.ConfigGeneral, dialogos);
    rechazar->setVisible(BotonCancelarVisible(pedido, estado.ConfigGeneral.rechazaraceptado));
    PonerColorCancelar();
    PonerSiempreEncima(*this, true);
}

void FormPedidoAnterior::PonerColorCancelar() {
    QPalette paleta = rechazar->palette();
    paleta.setColor(QPalette::Button,
                    estado.MensajePendiente ? QColor(255, 153, 51) : QColor(192, 192, 192));
    rechazar->setPalette(paleta);
}

// A message can become pending, or be answered, while this window sits in the background;
// refreshing on activation picks up that change.
void FormPedidoAnterior::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        PonerColorCancelar();
    }
}

void FormPedidoAnterior::Rechazar_Click() {
    // The stored copy goes to the CancelarPedido hook through LlamarGancho.
    LlamarGancho(ganchos.CancelarPedido, pedido);
}

// Only hides: the stored order stays until the next Mostrar replaces it.
void FormPedidoAnterior::butCerrarPedAnt_Click() {
    hide();
}
