#pragma once

#include "core/Pedido.h"

#include <QWidget>

#include <functional>

class QPushButton;

class Dialogos;
class Estado;

struct GanchosPedidoAnterior {
    // "Cancelar Pedido": the reject window for the order shown.
    std::function<void(const Pedido& pedido)> CancelarPedido;
};

// An order already answered, shown in the order view the new-order window uses, with the
// button that cancels it when the settings allow.
class FormPedidoAnterior : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnchoTwips = 16380;
    static constexpr int AltoTwips = 9100;

    FormPedidoAnterior(Estado& estado, Dialogos& dialogos, GanchosPedidoAnterior ganchos = {},
                       QWidget* parent = nullptr);

    // Fills the view from a copy of pedido (never the current order, which may be waiting for
    // its answer), shows or hides "Cancelar Pedido" by rechazaraceptado and the payment state,
    // and shows the window topmost without the focus.
    void Mostrar(const Pedido& pedido);

public slots:
    void Rechazar_Click();
    void butCerrarPedAnt_Click();

protected:
    void changeEvent(QEvent* evento) override;

private:
    // Orange while a message waits for its answer, grey otherwise.
    void PonerColorCancelar();

    Estado& estado;
    Dialogos& dialogos;
    GanchosPedidoAnterior ganchos;
    Pedido pedido;
    QPushButton* rechazar = nullptr;
};
