#pragma once

#include "core/Pedido.h"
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
    // Passed to RechazarPedidoAsincrono.
    GanchosRespuesta Respuesta;
    // After rejecting a pending new order: stop the melody, stop the new-order window's
    // TimerSilenciar and hide the new-order window.
    std::function<void()> TrasRechazarNuevo;
    // After cancelling an order that was not pending: hide the history windows.
    std::function<void()> TrasCancelarAceptado;
    // After cancelling an order that was not pending: the cancellation ticket of that order on
    // the kitchen printers that had a part of it (used when Respuesta has none).
    std::function<void(const Pedido& pedido)> ImprimirCancelacion;
    // After cancelling an order that was not pending while a message waits for its answer:
    // answer it with respuesta.
    std::function<void(const QString& respuesta)> ResponderMensaje;
    // The reason "No hay ingredientes.": fill and show the per-order sold-out window topmost and
    // silence the new-order window; that window sends the rejection later through
    // CancelarPedido. Left empty, the reason is sent like any other.
    std::function<void()> NoHayIngredientes;
    // "<< Atrás" while an order is pending: show the new-order window again.
    std::function<void()> MostrarPedidoNuevo;
};

// What the cancellation of an accepted order tells the customer (after the staff's own text)
// and the staff: paid orders ("PAGADO", in any case) are refunded.
struct AvisoCancelacion {
    QString respuesta;
    QString confirmacion;
};
AvisoCancelacion AvisoDeCancelacion(const QString& estadoPago, const QString& masInfo);

// Entry of the reason list a customer's cancellation request starts from.
inline constexpr int IndiceMotivoCancelacionCliente = 9;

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
    // Shows the window topmost without the focus, cleared, for a copy of pedido: the new order
    // on screen, or an accepted order from a message or the history. The rejection answers that
    // copy whatever the current order becomes meanwhile.
    void Abrir(const Pedido& pedido);
    // Abrir for a customer's cancellation request: entry 9 of the reasons is chosen (no reason
    // when fewer are configured) and masInfo is the extra information.
    void AbrirCancelacion(const Pedido& pedido, const QString& masInfo);
    // Captions follow whether the window's order is already accepted; run on every activation.
    void AdaptarAlEstado();
    // The order the window answers.
    const Pedido& PedidoRespondido() const { return pedido; }

    // The rejection and what follows it. Returns at once; fin, when given, learns from the event
    // loop whether the rejection was delivered (at once when nothing was sent).
    void CancelarPedido(std::function<void(bool entregada)> fin = {});

public slots:
    void butRechazar_Click();
    void butCancelarRechazar_Click();

protected:
    void changeEvent(QEvent* evento) override;

private:
    // CancelarPedido without its guard against a second click; fin runs once it has ended.
    void EnviarCancelacion(std::function<void(bool entregada)> fin);
    // The cancellation of an order that was already accepted, once the rejection went through.
    void CancelacionAceptado(const Pedido& cancelado, const QString& masInfo);

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    GanchosRechazo ganchos;
    Pedido pedido;

    QComboBox* comMotivoRechazo = nullptr;
    QLineEdit* txtMasInfoRechazo = nullptr;
    QLabel* labInfoRechazoPago = nullptr;
    QPushButton* butRechazar = nullptr;
    // A rejection is being sent (and its ticket printed, its message answered).
    bool enviando = false;
};
