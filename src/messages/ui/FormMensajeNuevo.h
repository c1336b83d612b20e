#pragma once

#include "core/Gancho.h"
#include "core/Pedido.h"
#include "messages/Mensaje.h"
#include "messages/RespuestaMensaje.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class SilencioAlCerrar;
class QTimer;

class ClienteBackend;
class Dialogos;
class Estado;

// What the message window asks of the application; what it announces goes out through its
// signals.
struct GanchosMensajeNuevo {
    // True once the program is ending: a close then goes ahead instead of minimising.
    Gancho<bool()> ProgramaTerminando{"MensajeNuevo.ProgramaTerminando"};
};

// "MENSAJE NUEVO": a customer's or the platform's message waiting for an answer. It rings until
// somebody answers (the main window's melody tick) but does not blink. Created once and reused
// for every message.
//
// The message's order is fetched without any wait. Until it is in, the window shows the message
// without it and neither "Responder" nor "Visto" can be pressed: a cancellation request must not
// be answered before the staff can see that it is one (a reply can be typed meanwhile, and is
// kept). An order that comes in for a message that is no longer the current one, or after the
// window was filled again, is dropped. One order for the buttons ("Ver Pedido", "Cancelar
// Pedido") is on its way at a time; a second click meanwhile sends nothing.
class FormMensajeNuevo : public QWidget {
    Q_OBJECT

public:
    static constexpr int IntervaloSilencioMs = 60000;

    // mensaje is the desk's current message; it outlives the window.
    FormMensajeNuevo(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                     std::optional<Mensaje>& mensaje, GanchosMensajeNuevo ganchos = {},
                     QWidget* parent = nullptr);
    ~FormMensajeNuevo() override;

    GanchosMensajeNuevo& Ganchos() { return ganchos; }

    // Fills the window from the current message; when it names an order, the order's frame,
    // the buttons and the pre-filled reply follow once that order is in.
    void MostrarMensaje();
    // An order of this window is on its way.
    bool ObteniendoPedido() const { return enCamino > 0; }
    // Shows the window topmost without taking the focus; the reply box gets the input focus.
    void Mostrar();
    // Answers the current message with texto (empty: "Visto"). Returns at once; fin, when given,
    // learns from the event loop whether it was delivered. When it was not, the window, its text
    // and the pending state stay as they were.
    void ResponderMensaje(const QString& texto, std::function<void(bool entregada)> fin = {});
    // The answer that follows the cancellation of the message's order. When it cannot be sent
    // the order is cancelled all the same: the window comes back offering that answer in the
    // reply box, so the staff can send it again.
    void ResponderCancelacion(const QString& texto, std::function<void(bool entregada)> fin = {});

    void SilenciarMensajeNuevo();
    void DetenerTemporizadores();
    void Descargar();

    QTimer& TimerSilenciarMensaje() { return *timerSilenciar; }

signals:
    // The alert melody: silencing stops it, the end of a silence starts it again.
    void Silenciado();
    void SilencioTerminado();
    // "Ver Pedido": the message's order, just fetched, for the order view (topmost without the
    // focus).
    void PedidoElegido(const Pedido& pedido);
    // "Cancelar Pedido": the reject window for the message's order, presenting itself as the
    // cancellation of an accepted order, with masInfo as its extra information.
    void CancelacionElegida(const Pedido& pedido, const QString& masInfo);
    // "NO Cancelar Pedido" with an empty reply (the window has hidden itself): the window of
    // reasons, topmost without the focus. While nothing is connected to it the message stays
    // here, where it can still be answered.
    void NoCancelarElegido();

public slots:
    void butResponder_Click();
    void butVisto_Click();
    void butNoCancelarPed_Click();
    void butCancelarPed_Click();
    void butVerPedido_Click();
    void Silenciar_Click();
    void TextRespuesta_Change();
    void TimerSilenciarMensaje_Timer();

private:
    // What a delivered reply to message id does to the window, when it still shows that message.
    void TrasResponder(qint32 id, const QString& texto);
    void MostrarBotones(BotonesMensaje botones);
    // The order's frame, the buttons, the pre-filled reply and the hint for the current message
    // and pedidoMensaje.
    void AplicarDisposicion();
    // Fetches the current message's order for a button and hands it to usar once it is in, when
    // the message is still the current one.
    void ConPedidoDelMensaje(std::function<void(const Pedido& pedido)> usar);
    // The current message is still message id about order numero.
    bool EsMensajeActual(qint32 id, const QString& numero) const;

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    std::optional<Mensaje>& mensaje;
    // The message's order as fetched when the message was shown; never the current order.
    std::optional<Pedido> pedidoMensaje;
    GanchosMensajeNuevo ganchos;

    bool respondiendo = false;
    // How many times the window was filled: the order of an earlier filling is stale.
    quint64 mostrados = 0;
    // The order of the message shown is on its way: the answer buttons wait for it.
    bool esperandoPedido = false;
    // The order asked for by a button is on its way.
    bool pedidoParaBoton = false;
    int enCamino = 0;

    QPlainTextEdit* textRespuesta = nullptr;
    QPushButton* butResponder = nullptr;
    QPushButton* butVisto = nullptr;
    QPushButton* butCancelarPed = nullptr;
    QPushButton* butNoCancelarPed = nullptr;
    QTimer* timerSilenciar = nullptr;
    // Only the end of the program closes this window.
    SilencioAlCerrar* cierre = nullptr;
};
