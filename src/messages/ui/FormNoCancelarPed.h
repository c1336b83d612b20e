#pragma once

#include "core/Gancho.h"

#include <QWidget>

#include <functional>

struct GanchosNoCancelar {
    // A reason was chosen: answer the message with its reply; fin learns, from the event loop,
    // whether it was delivered.
    Gancho<void(const QString& respuesta, std::function<void(bool entregada)> fin)> Responder{
        "NoCancelar.Responder"};
};

// "Motivo No Cancelación": the reasons for refusing a customer's cancellation request.
class FormNoCancelarPed : public QWidget {
    Q_OBJECT

public:
    explicit FormNoCancelarPed(GanchosNoCancelar ganchos = {}, QWidget* parent = nullptr);

    // Shows the window topmost without taking the focus.
    void Abrir();

signals:
    // "<< Atrás", or a reply that could not be sent: the message window comes back.
    void VueltaAlMensaje();

public slots:
    void Motivo_Click(int indice);
    void butCancelarAceptar_Click();

private:
    GanchosNoCancelar ganchos;
};
