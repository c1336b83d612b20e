/*
 * Builds the window of reasons for refusing a cancellation: one button for each reason given by
 * MotivoNoCancelarDe, then a back button. Choosing a reason hides the window and hands that
 * reason's reply to the Responder hook. If the reply is not delivered, VueltaAlMensaje brings the
 * message window back. The back button also hides the window and emits the same signal.
 */
#include "messages/ui/FormNoCancelarPed.h"

#include "core/ui/Logotipo.h"
#include "core/ui/SiempreEncima.h"
#include "messages/Mensaje.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormNoCancelarPed::FormNoCancelarPed(GanchosNoCancelar ganchos, QWidget* parent)
    : QWidget(parent), ganchos(std::move(ganchos)) {
    setObjectName(u"FormNoCancelarPed"_s);
    setWindowTitle(u"Motivo No Cancelación"_s);
    setWindowIcon(IconoPrograma());

    auto* columna = new QVBoxLayout(this);
    for (int indice = 0; indice < NumeroMotivosNoCancelar; ++indice) {
        const MotivoNoCancelar motivo = MotivoNoCancelarDe(indice);
        auto* boton = new QPushButton(motivo.texto, this);
        boton->setObjectName(motivo.nombre);
        boton->setMinimumHeight(40);
        columna->addWidget(boton);
        // The index is captured by value, so each button reports its own position and Motivo_Click
        // looks the reason up again from it.
        connect(boton, &QPushButton::clicked, this, [this, indice] { Motivo_Click(indice); });
    }
    auto* atras = new QPushButton(u"<< Atrás"_s, this);
    atras->setObjectName(u"butCancelarAceptar"_s);
    columna->addWidget(atras);
    connect(atras, &QPushButton::clicked, this, &FormNoCancelarPed::butCancelarAceptar_Click);
}

void FormNoCancelarPed::Abrir() {
    PonerSiempreEncima(*this, true);
}

void FormNoCancelarPed::Motivo_Click(int indice) {
    // The window hides before the reply goes out, so a failed reply brings back the message window
    // rather than this one.
    hide();
    // A reply that did not go leaves the message pending: it must be reachable again.
    ganchos.Responder(MotivoNoCancelarDe(indice).respuesta,
                      [viva = QPointer(this)](bool entregada) {
                          // The result arrives later from the event loop, so QPointer skips the
                          // signal if the window was destroyed meanwhile; a delivered reply needs
                          // nothing more.
                          if (viva && !entregada) {
                              emit viva->VueltaAlMensaje();
                          }
                      });
}

void FormNoCancelarPed::butCancelarAceptar_Click() {
    hide();
    emit VueltaAlMensaje();
}
