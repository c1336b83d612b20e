#pragma once

#include "orders/RespuestaPedido.h"

#include <QWidget>

#include <functional>

class QPushButton;

class ClienteBackend;
class Dialogos;
class Estado;
class Reloj;

// "Aceptar Pedido": accepts the current order with one of 17 preparation times. respuesta prints
// the accepted order's tickets.
class FormAceptarPedido : public QWidget {
    Q_OBJECT

public:
    FormAceptarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                      const Reloj& reloj, GanchosRespuesta respuesta = {},
                      QWidget* parent = nullptr);

    GanchosRespuesta& Respuesta() { return respuesta; }

    // Shows the window topmost without the focus, ready for one acceptance.
    void Abrir();
    // "No especificar" follows mostrarsintiempo; called whenever the configuration is applied.
    void AplicarConfiguracion();

    // True while an acceptance from this window is being sent.
    bool EjecutandoResponderPed() const { return ejecutandoResponderPed; }
    QPushButton* AceptarMinutos(int indice) const { return botones[indice]; }

signals:
    // An acceptance from this window arrived (the window has hidden itself): the melody stops,
    // and the new-order window's silence and the window itself go.
    void PedidoAceptado();
    // "<< Atrás": the new-order window comes back; its silence runs on.
    void AtrasElegido();

public slots:
    void AceptarMinutos_Click(int indice);
    void butCancelarAceptar_Click();

private:
    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    const Reloj& reloj;
    GanchosRespuesta respuesta;
    bool ejecutandoResponderPed = false;
    QPushButton* botones[NumeroBotonesMinutos] = {};
};

// The acceptance click shared by the minutes and the scheduled windows: ignored while guard is
// set, otherwise sends minutos with guard set until the answer has ended and, once it was
// delivered, hides ventana and runs aceptado (while ventana is still there). Returns at once; the
// answer ends from the event loop.
void ResponderAceptacion(QWidget& ventana, bool& guard, Estado& estado, ClienteBackend& cliente,
                         Dialogos& dialogos, const Reloj& reloj, int minutos,
                         const GanchosRespuesta& respuesta, std::function<void()> aceptado);
