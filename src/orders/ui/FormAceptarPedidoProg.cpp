/*
 * Builds the scheduled-acceptance window: a caption with the time the order is for, "Aceptar" and
 * "<< Atrás". Acceptance goes through ResponderAceptacion with 0 minutes and this window's own
 * guard, the same path the minutes window uses. Both buttons are disabled while any answer is in
 * flight.
 */
#include "orders/ui/FormAceptarPedidoProg.h"

#include "core/Estado.h"
#include "core/ui/Logotipo.h"
#include "core/ui/SiempreEncima.h"
#include "core/ui/TextoPlano.h"
#include "orders/ui/BloqueoRespuesta.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormAceptarPedidoProg::FormAceptarPedidoProg(Estado& estado, ClienteBackend& cliente,
                                             Dialogos& dialogos, const Reloj& reloj,
                                             GanchosRespuesta respuesta, QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos), reloj(reloj),
      respuesta(std::move(respuesta)) {
    setObjectName(u"FormAceptarPedidoProg"_s);
    setWindowTitle(u"Aceptar Pedido Programado"_s);
    setWindowIcon(IconoPrograma());

    auto* columna = new QVBoxLayout(this);
    columna->addWidget(EtiquetaPlana(u"Programado para:"_s, this));
    // Left empty here; Abrir fills it each time with the new-order window's labPara caption.
    labelParaProg = EtiquetaPlana(this);
    labelParaProg->setObjectName(u"LabelParaProg"_s);
    columna->addWidget(labelParaProg);
    auto* aceptar = new QPushButton(u"Aceptar"_s, this);
    aceptar->setObjectName(u"AceptarProgramado"_s);
    columna->addWidget(aceptar);
    auto* atras = new QPushButton(u"<< Atrás"_s, this);
    atras->setObjectName(u"butCancelarAceptar"_s);
    columna->addWidget(atras);
    connect(aceptar, &QPushButton::clicked, this, &FormAceptarPedidoProg::AceptarProgramado_Click);
    connect(atras, &QPushButton::clicked, this, &FormAceptarPedidoProg::butCancelarAceptar_Click);
    BloquearDuranteRespuesta(estado, *this, {aceptar, atras});
}

void FormAceptarPedidoProg::Abrir(const QString& textoPara) {
    labelParaProg->setText(textoPara);
    // Cleared on each opening so that a new order can be accepted once.
    ejecutandoResponderPed = false;
    PonerSiempreEncima(*this, true);
}

// The callback runs only once the answer was delivered and the window still exists, and by then
// the window has hidden itself.
void FormAceptarPedidoProg::AceptarProgramado_Click() {
    // The requested time is the promise; no preparation time goes with it.
    ResponderAceptacion(*this, ejecutandoResponderPed, estado, cliente, dialogos, reloj, 0,
                        respuesta, [this] { emit PedidoAceptado(); });
}

void FormAceptarPedidoProg::butCancelarAceptar_Click() {
    // Ignored while an answer is in flight, so the window cannot be left during a send.
    if (estado.RespuestaEnCurso()) {
        return;
    }
    hide();
    emit AtrasElegido();
}
