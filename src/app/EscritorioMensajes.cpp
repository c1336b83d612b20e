// Customer messages wired to the poll, the withdrawal check, the main window and the reject
// window.

#include "app/Escritorio.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "core/ui/SiempreEncima.h"
#include "history/ui/FormPedidoAnterior.h"
#include "messages/RecepcionMensaje.h"
#include "messages/ui/FormMensajeAnterior.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "messages/ui/FormNoCancelarPed.h"
#include "orders/ui/FormRechazarPedido.h"
#include "platform/Servicios.h"

#include <QTimer>

using namespace Qt::StringLiterals;

// Returns null when the new-message window has not been created, so callers can act on an existing
// window without creating one.
FormMensajeNuevo* Escritorio::MensajeNuevoCargado() const {
    return ventanas.Cargada<FormMensajeNuevo>();
}

FormMensajeNuevo& Escritorio::VentanaMensajeNuevo() {
    // The lambda builds the window and its connections; each connection uses the window as its
    // context object, so Qt drops it when that window is destroyed.
    return ventanas.Ventana<FormMensajeNuevo>([this] {
        GanchosMensajeNuevo ganchos;
        // The window is told the program is ending when the main window reports itself unloaded.
        ganchos.ProgramaTerminando = [this] {
            return Principal().EstaDescargado();
        };
        auto ventana = std::make_unique<FormMensajeNuevo>(estado, cliente, servicios.dialogos,
                                                          mensajeActual, std::move(ganchos));
        FormMensajeNuevo* v = ventana.get();
        // The melody follows the window's silence: it stops when silenced and plays again when the
        // silence runs out.
        QObject::connect(v, &FormMensajeNuevo::SilencioTerminado, v,
                         [this] { melodia.ReproducirMelodia(); });
        QObject::connect(v, &FormMensajeNuevo::Silenciado, v, [this] { melodia.DetenerMelodia(); });
        QObject::connect(v, &FormMensajeNuevo::PedidoElegido, v,
                         [this](const Pedido& pedido) { VerPedidoDeMensaje(pedido); });
        // A cancellation asked for from a message opens the reject window in its cancellation
        // mode, with the extra text from the message.
        QObject::connect(v, &FormMensajeNuevo::CancelacionElegida, v,
                         [this](const Pedido& pedido, const QString& masInfo) {
                             VentanaRechazar().AbrirCancelacion(pedido, masInfo);
                         });
        QObject::connect(v, &FormMensajeNuevo::NoCancelarElegido, v,
                         [this] { VentanaNoCancelarPed().Abrir(); });
        return ventana;
    });
}

FormMensajeAnterior& Escritorio::VentanaMensajeAnterior() {
    return ventanas.Ventana<FormMensajeAnterior>([this] {
        auto ventana = std::make_unique<FormMensajeAnterior>(estado, cliente, servicios.dialogos,
                                                             mensajeActual);
        QObject::connect(ventana.get(), &FormMensajeAnterior::PedidoDelMensaje, ventana.get(),
                         [this](const Pedido& pedido) { VerPedidoDeMensaje(pedido); });
        return ventana;
    });
}

FormNoCancelarPed& Escritorio::VentanaNoCancelarPed() {
    return ventanas.Ventana<FormNoCancelarPed>([this] {
        GanchosNoCancelar ganchos;
        // The no-cancel window sends nothing itself: its answer goes through the new-message
        // window's ResponderMensaje, which is created if needed, and fin is told whether the
        // answer was delivered.
        ganchos.Responder = [this](const QString& respuesta,
                                   std::function<void(bool entregada)> fin) {
            VentanaMensajeNuevo().ResponderMensaje(respuesta, std::move(fin));
        };
        auto ventana = std::make_unique<FormNoCancelarPed>(std::move(ganchos));
        QObject::connect(ventana.get(), &FormNoCancelarPed::VueltaAlMensaje, ventana.get(), [this] {
            // Going back shows the message only while it is still pending; answered or withdrawn
            // meanwhile, nothing comes up.
            if (estado.MensajePendiente()) {
                VentanaMensajeNuevo().Mostrar();
            }
        });
        return ventana;
    });
}

// The message windows fetched their own copy of the message's order: the current order may be
// one that is waiting for its answer.
void Escritorio::VerPedidoDeMensaje(const Pedido& pedido) {
    FormPedidoAnterior& ventana = VentanaPedidoAnterior();
    // The message's order is shown in the past-order window with an empty second field and kept on
    // top.
    ventana.Mostrar(PedidoLeido{pedido, QString()});
    PonerSiempreEncima(ventana, true);
}

void Escritorio::ConectarMensajes() {
    // The poll's messages pass through RecepcionMensaje, and only its MensajeAnunciado brings them
    // on screen.
    QObject::connect(&consulta, &ConsultaPedidos::MensajeRecibido, &recepcionMensaje,
                     &RecepcionMensaje::Recibir);
    QObject::connect(&recepcionMensaje, &RecepcionMensaje::MensajeAnunciado, &Principal(), [this] {
        // The window is filled first, the melody starts, and only then is the window shown.
        VentanaMensajeNuevo().MostrarMensaje();
        melodia.ReproducirMelodia();
        VentanaMensajeNuevo().Mostrar();
    });

    // The backend may withdraw the message on screen: what it was answered becomes the
    // message's answer, and its windows go.
    GanchosSeguimiento& alRetirar = seguimiento.Ganchos();
    // Hooks used by the withdrawal follow-up: the id of the message held, empty when there is
    // none.
    alRetirar.IdMensaje = [this] {
        return mensajeActual ? mensajeActual->idTexto : QString();
    };
    // With no message held, the withdrawn message's answer is dropped.
    alRetirar.GuardarRespuestaMensaje = [this](const QString& respuesta) {
        if (mensajeActual) {
            mensajeActual->respuesta = respuesta;
        }
    };
    QObject::connect(&seguimiento, &SeguimientoPedido::MensajeEnPantallaRetirado, &Principal(),
                     [this] {
                         // The melody and the window's silence timer both stop, and the reject
                         // windows go with the message windows since they may hold a cancellation
                         // for it.
                         melodia.DetenerMelodia();
                         if (FormMensajeNuevo* ventana = MensajeNuevoCargado()) {
                             ventana->TimerSilenciarMensaje().stop();
                         }
                         OcultarVentanasDeMensaje();
                         OcultarVentanasDeRechazo();
                     });

    GanchosForm1& ganchos = Principal().Ganchos();
    // The main window's last-message button depends only on whether a message is held, answered or
    // not.
    ganchos.HayUltimoMensaje = [this] {
        return mensajeActual.has_value();
    };
    QObject::connect(&Principal(), &Form1::UltimoMensajeElegido, &Principal(), [this] {
        // The previous message comes up on top of the other windows.
        FormMensajeAnterior& ventana = VentanaMensajeAnterior();
        PonerSiempreEncima(ventana, true);
        ventana.MostrarMensajeAnterior();
    });
}
