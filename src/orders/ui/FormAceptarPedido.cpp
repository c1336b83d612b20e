/*
 * Builds the minutes-acceptance window and holds the click path it shares with the scheduled
 * window. Each button's index gives its caption and minute count through BotonMinutosDe. A click
 * goes through ResponderAceptacion, which sets the window's guard and hands the answer to
 * AceptarConMinutos. When the answer ends, the guard is cleared and, if the answer was delivered,
 * the window hides and the acceptance callback runs. Abrir clears the guard for each new order.
 */
#include "orders/ui/FormAceptarPedido.h"

#include "core/Estado.h"
#include "core/ui/Logotipo.h"
#include "core/ui/SiempreEncima.h"
#include "orders/ui/BloqueoRespuesta.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void ResponderAceptacion(QWidget& ventana, bool& guard, Estado& estado, ClienteBackend& cliente,
                         Dialogos& dialogos, const Reloj& reloj, int minutos,
                         const GanchosRespuesta& respuesta, std::function<void()> aceptado) {
    // No window may start an answer while another one is on its way.
    if (guard || estado.RespuestaEnCurso()) {
        return;
    }
    // Set before sending so that a second click before the answer ends is dropped; only the
    // completion callback clears it.
    guard = true;
    // The answer ends later, from the event loop; guard belongs to the window, which is
    // checked to be there still.
    const QPointer<QWidget> viva(&ventana);
    AceptarConMinutos(estado, cliente, dialogos, reloj, minutos, respuesta,
                      [viva, &guard, aceptado = std::move(aceptado)](bool entregada) {
                          if (!viva) {
                              return;
                          }
                          guard = false;
                          // An undelivered answer leaves the window open with the guard cleared,
                          // so the staff can choose again.
                          if (entregada) {
                              viva->hide();
                              aceptado();
                          }
                      });
}

FormAceptarPedido::FormAceptarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                                     const Reloj& reloj, GanchosRespuesta respuesta,
                                     QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos), reloj(reloj),
      respuesta(std::move(respuesta)) {
    setObjectName(u"FormAceptarPedido"_s);
    setWindowTitle(u"Aceptar Pedido"_s);
    setWindowIcon(IconoPrograma());

    auto* columna = new QVBoxLayout(this);
    auto* rejilla = new QGridLayout;
    columna->addLayout(rejilla);
    for (int indice = 0; indice < NumeroBotonesMinutos; ++indice) {
        auto* boton = new QPushButton(BotonMinutosDe(indice).texto, this);
        boton->setObjectName(u"AceptarMinutos_"_s + QString::number(indice));
        boton->setMinimumHeight(40);
        // Four buttons per row: index 5 lands in row 1, column 1.
        rejilla->addWidget(boton, indice / 4, indice % 4);
        connect(boton, &QPushButton::clicked, this,
                [this, indice] { AceptarMinutos_Click(indice); });
        botones[indice] = boton;
    }
    auto* atras = new QPushButton(u"<< Atrás"_s, this);
    atras->setObjectName(u"butCancelarAceptar"_s);
    columna->addWidget(atras);
    connect(atras, &QPushButton::clicked, this, &FormAceptarPedido::butCancelarAceptar_Click);
    // Every minutes button plus "Atrás". The array must already be filled here, because the list
    // copies its pointers.
    QList<QWidget*> bloqueados(std::begin(botones), std::end(botones));
    bloqueados.append(atras);
    BloquearDuranteRespuesta(estado, *this, bloqueados);

    AplicarConfiguracion();
}

void FormAceptarPedido::AplicarConfiguracion() {
    // Only the button at IndiceSinTiempo follows mostrarsintiempo, and calling this again
    // re-applies a changed setting.
    botones[IndiceSinTiempo]->setVisible(estado.ConfigGeneral.mostrarsintiempo);
}

void FormAceptarPedido::Abrir() {
    // Each opening starts with the guard clear, ready for one acceptance.
    ejecutandoResponderPed = false;
    PonerSiempreEncima(*this, true);
}

void FormAceptarPedido::AceptarMinutos_Click(int indice) {
    ResponderAceptacion(*this, ejecutandoResponderPed, estado, cliente, dialogos, reloj,
                        BotonMinutosDe(indice).minutos, respuesta,
                        [this] { emit PedidoAceptado(); });
}

void FormAceptarPedido::butCancelarAceptar_Click() {
    // Going back while any answer is in flight is ignored, just as BloquearDuranteRespuesta
    // disables the button then.
    if (estado.RespuestaEnCurso()) {
        return;
    }
    hide();
    emit AtrasElegido();
}
