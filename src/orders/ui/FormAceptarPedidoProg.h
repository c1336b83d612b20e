#pragma once

#include "orders/ui/FormAceptarPedido.h"

#include <QWidget>

class QLabel;
class QPushButton;

// "Aceptar Pedido Programado": accepts an order for later; it sends 0 minutes.
class FormAceptarPedidoProg : public QWidget {
    Q_OBJECT

public:
    FormAceptarPedidoProg(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                          const Reloj& reloj, GanchosAceptacion ganchos = {},
                          QWidget* parent = nullptr);

    GanchosAceptacion& Ganchos() { return ganchos; }

    // textoPara: the new-order window's labPara caption. Shows the window topmost without the
    // focus, ready for one acceptance.
    void Abrir(const QString& textoPara);

    bool EjecutandoResponderPed() const { return ejecutandoResponderPed; }

public slots:
    void AceptarProgramado_Click();
    void butCancelarAceptar_Click();

private:
    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    const Reloj& reloj;
    GanchosAceptacion ganchos;
    bool ejecutandoResponderPed = false;
    QLabel* labelParaProg = nullptr;
};
