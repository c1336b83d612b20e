/*
 * Presents the pending message for the staff to answer. MostrarMensaje fills the window from the
 * shared current message; when the message names an order, it fetches that order and keeps the
 * answer buttons disabled until AplicarDisposicion picks the reply pair or the cancellation pair
 * through DisponerMensaje. Answers go through ResponderMensaje to EnviarRespuestaMensaje, with
 * hooks that hide this window and check the message is still current; TrasResponder then stores
 * the answer. A silence timer mutes for IntervaloSilencioMs and then restores the window if the
 * message is still pending. mostrados, enCamino, respondiendo and pedidoParaBoton guard against
 * stale or doubled asynchronous work.
 */
#include "messages/ui/FormMensajeNuevo.h"

#include "core/Estado.h"
#include "core/ui/Logotipo.h"
#include "core/ui/SiempreEncima.h"
#include "core/ui/SilencioAlCerrar.h"
#include "messages/ui/VistaMensaje.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

FormMensajeNuevo::FormMensajeNuevo(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                                   std::optional<Mensaje>& mensaje, GanchosMensajeNuevo ganchos,
                                   QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos), mensaje(mensaje),
      ganchos(std::move(ganchos)) {
    // The close behaviour gets three callbacks: whether the program is ending, stopping the
    // timers, and silencing. this->ganchos names the member because the constructor parameter of
    // that name has been moved from.
    cierre = new SilencioAlCerrar(*this, {[this] { return this->ganchos.ProgramaTerminando(); },
                                          [this] { DetenerTemporizadores(); },
                                          [this] {
                                              SilenciarMensajeNuevo();
                                          }});
    setObjectName(u"FormMensajeNuevo"_s);
    setWindowTitle(u"MENSAJE NUEVO"_s);
    setWindowIcon(IconoPrograma());
    resize(640, 560);

    CrearVistaMensaje(*this, true);
    textRespuesta = findChild<QPlainTextEdit*>(u"TextRespuesta"_s);

    const auto boton = [this](const QString& nombre, const QString& texto) {
        auto* nuevo = new QPushButton(texto, this);
        nuevo->setObjectName(nombre);
        return nuevo;
    };
    // Each pair takes the same place; only one of them is visible at a time.
    butResponder = boton(u"butResponder"_s, u"Responder"_s);
    butVisto = boton(u"butVisto"_s, u"Visto"_s);
    butCancelarPed = boton(u"butCancelarPed"_s, u"Cancelar Pedido"_s);
    butNoCancelarPed = boton(u"butNoCancelarPed"_s, u"NO Cancelar Pedido"_s);
    auto* silenciar = boton(u"Silenciar"_s, u"Silenciar 1 min."_s);
    auto* fila = new QHBoxLayout;
    for (QPushButton* b : {butResponder, butVisto, butCancelarPed, butNoCancelarPed, silenciar}) {
        fila->addWidget(b);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(fila);
    // The window starts with the reply pair and "Responder" disabled until a reply is typed.
    MostrarBotones(BotonesMensaje::Respuesta);
    butResponder->setEnabled(false);

    timerSilenciar = new QTimer(this);
    timerSilenciar->setObjectName(u"TimerSilenciarMensaje"_s);
    timerSilenciar->setTimerType(Qt::PreciseTimer);

    connect(butResponder, &QPushButton::clicked, this, &FormMensajeNuevo::butResponder_Click);
    connect(butVisto, &QPushButton::clicked, this, &FormMensajeNuevo::butVisto_Click);
    connect(butCancelarPed, &QPushButton::clicked, this, &FormMensajeNuevo::butCancelarPed_Click);
    connect(butNoCancelarPed, &QPushButton::clicked, this,
            &FormMensajeNuevo::butNoCancelarPed_Click);
    connect(findChild<QPushButton*>(u"butVerPedido"_s), &QPushButton::clicked, this,
            &FormMensajeNuevo::butVerPedido_Click);
    connect(silenciar, &QPushButton::clicked, this, &FormMensajeNuevo::Silenciar_Click);
    connect(textRespuesta, &QPlainTextEdit::textChanged, this,
            &FormMensajeNuevo::TextRespuesta_Change);
    connect(timerSilenciar, &QTimer::timeout, this, &FormMensajeNuevo::TimerSilenciarMensaje_Timer);
}

FormMensajeNuevo::~FormMensajeNuevo() = default;

void FormMensajeNuevo::MostrarBotones(BotonesMensaje botones) {
    const bool cancelacion = botones == BotonesMensaje::Cancelacion;
    butResponder->setVisible(!cancelacion);
    butVisto->setVisible(!cancelacion);
    butCancelarPed->setVisible(cancelacion);
    butNoCancelarPed->setVisible(cancelacion);
}

void FormMensajeNuevo::MostrarMensaje() {
    if (!mensaje) {
        return;
    }
    const Mensaje& m = *mensaje;
    const quint64 esta = ++mostrados;
    // Reset before the reply box is emptied, so that box's textChanged runs the normal button rule
    // instead of being ignored.
    esperandoPedido = false;
    // A reply typed for an earlier message (one withdrawn by the backend) must not go to this one.
    textRespuesta->clear();
    MostrarTextosMensaje(*this, m);
    // The previous message's order copy is dropped so that "Cancelar Pedido" cannot act on it.
    pedidoMensaje.reset();
    if (m.numeropedidoest.isEmpty()) {
        // With no order, AplicarDisposicion gets a null order and offers the reply pair.
        AplicarDisposicion();
        return;
    }
    // Shown without its order until the order is in; the answer buttons wait for it.
    MostrarMarcoPedido(*this, nullptr);
    MostrarBotones(BotonesMensaje::Respuesta);
    butResponder->setEnabled(false);
    butVisto->setEnabled(false);
    MostrarInfoMensaje(*this, m, false);
    // Set only after the buttons are disabled; while it holds, TextRespuesta_Change leaves them
    // disabled.
    esperandoPedido = true;
    ++enCamino;
    ObtenerPedidoMensaje(
        estado, cliente, dialogos, m.numeropedidoest, this,
        [this, esta, id = m.id, numero = m.numeropedidoest](const std::optional<Pedido>& pedido) {
            --enCamino;
            // Filled again meanwhile: that filling has its own order coming.
            if (esta != mostrados) {
                return;
            }
            esperandoPedido = false;
            if (!EsMensajeActual(id, numero)) {
                return;
            }
            // An empty result from a failed fetch reaches AplicarDisposicion as no order, which
            // still offers the reply pair.
            pedidoMensaje = pedido;
            AplicarDisposicion();
        });
}

void FormMensajeNuevo::AplicarDisposicion() {
    // Requires a current message; both callers check for one first.
    const Mensaje& m = *mensaje;
    const Pedido* pedido = pedidoMensaje ? &*pedidoMensaje : nullptr;
    MostrarMarcoPedido(*this, pedido);

    const DisposicionMensaje disposicion = DisponerMensaje(m, pedido);
    MostrarBotones(disposicion.botones);
    if (disposicion.botones == BotonesMensaje::Cancelacion) {
        butResponder->setEnabled(true);
    } else {
        // Through the change rule: a pre-filled reply enables "Responder" instead of "Visto".
        butResponder->setEnabled(false);
        butVisto->setEnabled(true);
        // A reply typed while the order was on its way is kept.
        if (textRespuesta->toPlainText().isEmpty()) {
            // setPlainText fires textChanged, so a pre-filled TextoPedidoYaCancelado enables
            // "Responder" and disables "Visto"; an empty prefill leaves "Visto" enabled.
            textRespuesta->setPlainText(disposicion.respuestaPrevia);
        } else {
            // The text did not change, so the button rule is run directly.
            TextRespuesta_Change();
        }
    }
    MostrarInfoMensaje(*this, m, disposicion.botones == BotonesMensaje::Cancelacion);
}

void FormMensajeNuevo::Mostrar() {
    // Only the minimised flag is cleared; a maximised window stays maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    PonerSiempreEncima(*this, true);
    textRespuesta->setFocus();
}

void FormMensajeNuevo::ResponderMensaje(const QString& texto,
                                        std::function<void(bool entregada)> fin) {
    // A second click while the first answer is on its way sends nothing.
    if (respondiendo || !mensaje) {
        if (fin) {
            fin(false);
        }
        return;
    }
    respondiendo = true;
    // Every callback goes through viva, so an answer that ends after the window is destroyed
    // touches nothing of it.
    const QPointer<FormMensajeNuevo> viva(this);
    GanchosEnvioMensaje envio;
    envio.OcultarMensajeNuevo = [viva] {
        if (viva) {
            viva->hide();
        }
    };
    envio.EsMensajeActual = [viva](qint32 id) {
        // The message must also still be pending, so a message already settled by the status check
        // is not resolved a second time.
        return viva && viva->mensaje && viva->mensaje->id == id && viva->estado.MensajePendiente();
    };
    // The id is taken now, so the later steps compare against the message that was actually
    // answered.
    const qint32 id = mensaje->id;
    EnviarRespuestaMensaje(estado, cliente, dialogos, envio, id, texto,
                           [viva, id, texto, fin = std::move(fin)](bool entregada) {
                               if (viva) {
                                   // Reset whether or not the reply was delivered, so a failed
                                   // send can be retried.
                                   viva->respondiendo = false;
                                   if (entregada) {
                                       viva->TrasResponder(id, texto);
                                   }
                               }
                               if (fin) {
                                   fin(entregada);
                               }
                           });
}

void FormMensajeNuevo::TrasResponder(qint32 id, const QString& texto) {
    // The reply went; the window may show a message announced meanwhile, which keeps its state.
    if (!mensaje || mensaje->id != id) {
        return;
    }
    // Silenced and the timer stopped, so the end of a silence does not bring the answered message
    // back up.
    emit Silenciado();
    timerSilenciar->stop();
    mensaje->respuesta = RespuestaGuardada(texto);
    textRespuesta->clear();
    butResponder->setEnabled(false);
    butVisto->setEnabled(true);
}

void FormMensajeNuevo::ResponderCancelacion(const QString& texto,
                                            std::function<void(bool entregada)> fin) {
    // If a cancellation answer was not delivered and the message is still pending, the window
    // returns with the reply pair and the text restored, so it can be answered again.
    ResponderMensaje(texto, [viva = QPointer(this), texto, fin = std::move(fin)](bool entregada) {
        if (!entregada && viva && viva->estado.MensajePendiente()) {
            viva->MostrarBotones(BotonesMensaje::Respuesta);
            viva->textRespuesta->setPlainText(texto);
            viva->Mostrar();
        }
        if (fin) {
            fin(entregada);
        }
    });
}

void FormMensajeNuevo::butResponder_Click() {
    ResponderMensaje(textRespuesta->toPlainText());
}

void FormMensajeNuevo::butVisto_Click() {
    // An empty text is sent; RespuestaGuardada stores it as "Visto".
    ResponderMensaje(QString());
}

void FormMensajeNuevo::TextRespuesta_Change() {
    if (esperandoPedido) {
        return; // the answer buttons wait for the message's order
    }
    // Whitespace alone counts as empty.
    if (!textRespuesta->toPlainText().trimmed().isEmpty()) {
        butResponder->setEnabled(true);
        butVisto->setEnabled(false);
    } else if (!mensaje || !mensaje->solicitudCancelacion) {
        butResponder->setEnabled(false);
        butVisto->setEnabled(true);
    }
}

void FormMensajeNuevo::butNoCancelarPed_Click() {
    const QString texto = textRespuesta->toPlainText();
    if (!texto.trimmed().isEmpty()) {
        ResponderMensaje(texto);
        return;
    }
    // Without the window of reasons the message stays here, where it can still be answered.
    if (!isSignalConnected(QMetaMethod::fromSignal(&FormMensajeNuevo::NoCancelarElegido))) {
        return;
    }
    hide();
    emit NoCancelarElegido();
}

void FormMensajeNuevo::butCancelarPed_Click() {
    // The melody is silenced even when nothing else follows.
    SilenciarMensajeNuevo();
    if (!mensaje) {
        return;
    }
    // The cancellation acts on the message's own order, fetched again when the copy kept with
    // the message is missing or belongs to another order.
    if (pedidoMensaje && pedidoMensaje->NumeroPedido == mensaje->numeropedidoest) {
        emit CancelacionElegida(*pedidoMensaje, textRespuesta->toPlainText());
        return;
    }
    ConPedidoDelMensaje([this](const Pedido& pedido) {
        // The fresh copy replaces the kept one before the signal, so later clicks reuse it.
        pedidoMensaje = pedido;
        emit CancelacionElegida(*pedidoMensaje, textRespuesta->toPlainText());
    });
}

void FormMensajeNuevo::butVerPedido_Click() {
    SilenciarMensajeNuevo();
    ConPedidoDelMensaje([this](const Pedido& pedido) { emit PedidoElegido(pedido); });
}

void FormMensajeNuevo::ConPedidoDelMensaje(std::function<void(const Pedido&)> usar) {
    // One flag serves both "Ver Pedido" and "Cancelar Pedido": while a fetch for either is on its
    // way, a click on either sends nothing.
    if (!mensaje || mensaje->numeropedidoest.isEmpty() || pedidoParaBoton) {
        return;
    }
    pedidoParaBoton = true;
    ++enCamino;
    ObtenerPedidoMensaje(estado, cliente, dialogos, mensaje->numeropedidoest, this,
                         [this, id = mensaje->id, numero = mensaje->numeropedidoest,
                          usar = std::move(usar)](const std::optional<Pedido>& pedido) {
                             --enCamino;
                             // Reset whatever the result, so a failed fetch does not block the
                             // buttons.
                             pedidoParaBoton = false;
                             if (pedido && EsMensajeActual(id, numero)) {
                                 usar(*pedido);
                             }
                         });
}

bool FormMensajeNuevo::EsMensajeActual(qint32 id, const QString& numero) const {
    return mensaje && mensaje->id == id && mensaje->numeropedidoest == numero;
}

void FormMensajeNuevo::Silenciar_Click() {
    SilenciarMensajeNuevo();
}

void FormMensajeNuevo::SilenciarMensajeNuevo() {
    emit Silenciado();
    // Stopped first so that a second silence counts its full minute again.
    timerSilenciar->stop();
    // The interval is set on every silence, so each one lasts IntervaloSilencioMs from the last
    // click.
    timerSilenciar->setInterval(IntervaloSilencioMs);
    timerSilenciar->start();
}

void FormMensajeNuevo::TimerSilenciarMensaje_Timer() {
    // Stopped at once, so each silence fires only once.
    timerSilenciar->stop();
    // A message answered during the silence ends it quietly.
    if (!estado.MensajePendiente()) {
        return;
    }
    emit SilencioTerminado();
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void FormMensajeNuevo::DetenerTemporizadores() {
    timerSilenciar->stop();
}

void FormMensajeNuevo::Descargar() {
    // Unloading is handed to the close behaviour, which holds the three callbacks set up in the
    // constructor.
    cierre->Descargar();
}
