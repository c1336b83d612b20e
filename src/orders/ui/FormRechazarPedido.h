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
// reason. respuesta prints the rejection copies; the windows the answer hides and the
// cancellation ticket follow Estado's signals.
class FormRechazarPedido : public QWidget {
    Q_OBJECT

public:
    FormRechazarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                       GanchosRespuesta respuesta = {}, QWidget* parent = nullptr);

    GanchosRespuesta& Respuesta() { return respuesta; }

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

signals:
    // The rejection of the pending new order arrived: the melody stops, and the new-order
    // window's silence and the window itself go.
    void PedidoNuevoRechazado();
    // The cancellation of an order that was not pending arrived: the history windows go.
    void PedidoAceptadoCancelado();
    // ... and a message waiting for its answer gets respuesta (emitted only while one does).
    void RespuestaMensajeDebida(const QString& respuesta);
    // The reason "No hay ingredientes." was chosen: the window has hidden itself; the per-order
    // sold-out window comes up and sends the rejection later through CancelarPedido. While
    // nothing is connected to it, the reason is sent like any other.
    void SinIngredientesElegido();
    // "<< Atrás" while an order is pending: the new-order window comes back.
    void AtrasElegido();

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
    GanchosRespuesta respuesta;
    Pedido pedido;

    QComboBox* comMotivoRechazo = nullptr;
    QLineEdit* txtMasInfoRechazo = nullptr;
    QLabel* labInfoRechazoPago = nullptr;
    QPushButton* butRechazar = nullptr;
    // A rejection is being sent (and its ticket printed, its message answered).
    bool enviando = false;
};
