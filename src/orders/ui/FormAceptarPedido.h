#pragma once

#include "orders/RespuestaPedido.h"

#include <QWidget>

#include <functional>

class QPushButton;

class ClienteBackend;
class Dialogos;
class Estado;
class Reloj;

// What happens around an acceptance window that belongs to other windows. The application fills
// them; an empty hook does nothing.
struct GanchosAceptacion {
    // Passed to AceptarPedido.
    GanchosRespuesta Respuesta;
    // After a successful acceptance: stop the melody, stop the new-order window's TimerSilenciar
    // (so the alert does not come back) and hide the new-order window.
    std::function<void()> TrasAceptar;
    // "<< Atrás": show the new-order window again; its silence runs on.
    std::function<void()> Atras;
};

// "Aceptar Pedido": accepts the current order with one of 17 preparation times.
class FormAceptarPedido : public QWidget {
    Q_OBJECT

public:
    FormAceptarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                      const Reloj& reloj, GanchosAceptacion ganchos = {},
                      QWidget* parent = nullptr);

    GanchosAceptacion& Ganchos() { return ganchos; }

    // Shows the window topmost without the focus, ready for one acceptance.
    void Abrir();
    // "No especificar" follows mostrarsintiempo; called whenever the configuration is applied.
    void AplicarConfiguracion();

    // True while an acceptance from this window is being sent.
    bool EjecutandoResponderPed() const { return ejecutandoResponderPed; }
    QPushButton* AceptarMinutos(int indice) const { return botones[indice]; }

public slots:
    void AceptarMinutos_Click(int indice);
    void butCancelarAceptar_Click();

private:
    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    const Reloj& reloj;
    GanchosAceptacion ganchos;
    bool ejecutandoResponderPed = false;
    QPushButton* botones[NumeroBotonesMinutos] = {};
};

// The acceptance click shared by the minutes and the scheduled windows: ignored while guard is
// set, otherwise sends minutos with guard set until the answer has ended and, once it was
// delivered, runs TrasAceptar and hides ventana. Returns at once; the answer ends from the event
// loop.
void ResponderAceptacion(QWidget& ventana, bool& guard, Estado& estado, ClienteBackend& cliente,
                         Dialogos& dialogos, const Reloj& reloj, int minutos,
                         const GanchosAceptacion& ganchos);
