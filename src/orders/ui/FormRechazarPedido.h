#pragma once

#include "orders/RespuestaPedido.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ClienteBackend;
class Dialogos;
class Estado;

struct GanchosRechazo {
    // Passed to RechazarPedido.
    GanchosRespuesta Respuesta;
    // After rejecting a pending new order: stop the melody, stop the new-order window's
    // TimerSilenciar and hide the new-order window.
    std::function<void()> TrasRechazarNuevo;
    // After cancelling an order that was not pending: hide the history windows.
    std::function<void()> TrasCancelarAceptado;
    // The reason "No hay ingredientes.": fill and show the per-order sold-out window topmost and
    // silence the new-order window; that window sends the rejection later through
    // CancelarPedido. Left empty, the reason is sent like any other.
    std::function<void()> NoHayIngredientes;
    // "<< Atrás" while an order is pending: show the new-order window again.
    std::function<void()> MostrarPedidoNuevo;
};

// "Rechazar Pedido" / "Cancelar Pedido": rejects a new order or cancels an accepted one with a
// reason.
class FormRechazarPedido : public QWidget {
    Q_OBJECT

public:
    FormRechazarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                       GanchosRechazo ganchos = {}, QWidget* parent = nullptr);

    GanchosRechazo& Ganchos() { return ganchos; }

    // Refills the reason list from motivosrechazo; called whenever the configuration is applied.
    void AplicarConfiguracion();
    // Shows the window topmost without the focus, cleared for the current order (PedidoEnCurso
    // and Pedido are set by the caller).
    void Abrir();
    // Captions follow whether the current order is already accepted; run on every activation.
    void AdaptarAlEstado();

    // The rejection and what follows it; false when the send failed.
    bool CancelarPedido();

public slots:
    void butRechazar_Click();
    void butCancelarRechazar_Click();

protected:
    void changeEvent(QEvent* evento) override;

private:
    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    GanchosRechazo ganchos;

    QComboBox* comMotivoRechazo = nullptr;
    QLineEdit* txtMasInfoRechazo = nullptr;
    QLabel* labInfoRechazoPago = nullptr;
    QPushButton* butRechazar = nullptr;
};
