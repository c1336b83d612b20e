#pragma once

#include "orders/ui/FormAceptarPedido.h"

#include <QWidget>

class QLabel;
class QPushButton;

// "Aceptar Pedido Programado": accepts an order for later; it sends 0 minutes. respuesta prints
// the accepted order's tickets.
class FormAceptarPedidoProg : public QWidget {
    Q_OBJECT

public:
    FormAceptarPedidoProg(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                          const Reloj& reloj, GanchosRespuesta respuesta = {},
                          QWidget* parent = nullptr);

    GanchosRespuesta& Respuesta() { return respuesta; }

    // textoPara: the new-order window's labPara caption. Shows the window topmost without the
    // focus, ready for one acceptance.
    void Abrir(const QString& textoPara);

    bool EjecutandoResponderPed() const { return ejecutandoResponderPed; }

signals:
    // The same as FormAceptarPedido's.
    void PedidoAceptado();
    void AtrasElegido();

public slots:
    void AceptarProgramado_Click();
    void butCancelarAceptar_Click();

private:
    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    const Reloj& reloj;
    GanchosRespuesta respuesta;
    bool ejecutandoResponderPed = false;
    QLabel* labelParaProg = nullptr;
};
