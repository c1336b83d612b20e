// The answer windows of an order wired to the new-order window and to each other.

#include "app/Escritorio.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "core/ui/SiempreEncima.h"
#include "history/ui/FormPedidoAnterior.h"
#include "history/ui/FormPedidosAnteriores.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "messages/ui/FormNoCancelarPed.h"
#include "orders/ContenidoPedido.h"
#include "orders/RespuestaPedido.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormAceptarPedidoProg.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/FormQuienReparte.h"
#include "orders/ui/FormRechazarPedido.h"
#include "platform/Servicios.h"
#include "printing/ImprimirCancelacion.h"
#include "printing/ImprimirPedido.h"
#include "products/ui/FormProductosRechazarIngredientesPedido.h"

#include <QTimer>

using namespace Qt::StringLiterals;

void Escritorio::OcultarVentanasDeAceptacion() {
    // Every acceptance step goes together: plain, scheduled, and the choice of who delivers.
    Ocultar<FormAceptarPedido>();
    Ocultar<FormAceptarPedidoProg>();
    Ocultar<FormQuienReparte>();
}

void Escritorio::OcultarVentanasDeRechazo() {
    Ocultar<FormRechazarPedido>();
    Ocultar<FormProductosRechazarIngredientesPedido>();
}

void Escritorio::OcultarVentanasDeMensaje() {
    Ocultar<FormNoCancelarPed>();
    Ocultar<FormMensajeNuevo>();
}

QWidget* Escritorio::VentanaDeRespuestaVisible() const {
    // The first visible window in this order wins; windows never created are null and skipped.
    // With the delivery choice and the reject window both visible, the delivery choice is
    // returned.
    for (QWidget* ventana :
         {static_cast<QWidget*>(ventanas.Cargada<FormAceptarPedido>()),
          static_cast<QWidget*>(ventanas.Cargada<FormAceptarPedidoProg>()),
          static_cast<QWidget*>(ventanas.Cargada<FormQuienReparte>()),
          static_cast<QWidget*>(ventanas.Cargada<FormRechazarPedido>()),
          static_cast<QWidget*>(ventanas.Cargada<FormProductosRechazarIngredientesPedido>())}) {
        if (ventana != nullptr && ventana->isVisible()) {
            return ventana;
        }
    }
    return nullptr;
}

GanchosRespuesta Escritorio::GanchosDeRespuesta() {
    GanchosRespuesta ganchos;
    // Tickets print with the printer table as it is at the moment of printing. The hook reports
    // success only when no ticket failed: one failed ticket out of three gives false.
    ganchos.ImprimirPedido = [this](const Pedido& pedido, bool aplazarCocina, bool soloCocina) {
        const ResultadoImpresion resultado =
            ImprimirPedido(estado.ImpresorasConfiguradas(), Trabajo(pedido), pedido.Estado,
                           pedido.FormaEntrega, aplazarCocina, soloCocina);
        return resultado.fallidos == 0;
    };
    return ganchos;
}

void Escritorio::TrasResponderPedidoNuevo() {
    // Another order announced since (the answered one was withdrawn meanwhile) keeps its alert.
    if (estado.PedidoPendiente()) {
        return;
    }
    // The melody stops, and the new-order window's silence timer stops before the window hides.
    melodia.DetenerMelodia();
    if (FormPedidoNuevo* ventana = PedidoNuevoCargado()) {
        ventana->TimerSilenciar().stop();
        ventana->hide();
    }
}

void Escritorio::VolverAPedidoNuevo() {
    // Does nothing when the new-order window has never been created.
    if (FormPedidoNuevo* ventana = PedidoNuevoCargado()) {
        PonerSiempreEncima(*ventana, true);
    }
}

// Shared by both acceptance windows, which have the same two signals: an acceptance ends the
// alert, and "Atrás" goes back to the new order.
template <class Ventana> void Escritorio::ConectarAceptacion(Ventana& ventana) {
    QObject::connect(&ventana, &Ventana::PedidoAceptado, &ventana,
                     [this] { TrasResponderPedidoNuevo(); });
    QObject::connect(&ventana, &Ventana::AtrasElegido, &ventana, [this] { VolverAPedidoNuevo(); });
}

FormAceptarPedido& Escritorio::VentanaAceptar() {
    return ventanas.Ventana<FormAceptarPedido>([this] {
        auto ventana = std::make_unique<FormAceptarPedido>(estado, cliente, servicios.dialogos,
                                                           servicios.reloj, GanchosDeRespuesta());
        ConectarAceptacion(*ventana);
        // Configuration is applied at creation because later changes reach only windows already
        // loaded.
        ventana->AplicarConfiguracion();
        return ventana;
    });
}

FormAceptarPedidoProg& Escritorio::VentanaAceptarProg() {
    return ventanas.Ventana<FormAceptarPedidoProg>([this] {
        auto ventana = std::make_unique<FormAceptarPedidoProg>(
            estado, cliente, servicios.dialogos, servicios.reloj, GanchosDeRespuesta());
        ConectarAceptacion(*ventana);
        return ventana;
    });
}

FormQuienReparte& Escritorio::VentanaQuienReparte() {
    return ventanas.Ventana<FormQuienReparte>([this] {
        auto ventana = std::make_unique<FormQuienReparte>(estado);
        QObject::connect(ventana.get(), &FormQuienReparte::RepartoElegido, ventana.get(), [this] {
            // A scheduled order goes to the scheduled acceptance with textoParaPendiente; any
            // other goes to the plain acceptance.
            if (EsPedidoProgramado(estado.Pedido)) {
                VentanaAceptarProg().Abrir(textoParaPendiente);
            } else {
                VentanaAceptar().Abrir();
            }
        });
        QObject::connect(ventana.get(), &FormQuienReparte::AtrasElegido, ventana.get(),
                         [this] { VolverAPedidoNuevo(); });
        return ventana;
    });
}

FormRechazarPedido& Escritorio::VentanaRechazar() {
    return ventanas.Ventana<FormRechazarPedido>([this] {
        auto ventana = std::make_unique<FormRechazarPedido>(estado, cliente, servicios.dialogos,
                                                            GanchosDeRespuesta());
        FormRechazarPedido* v = ventana.get();
        // A rejection of the new order ends its alert, just as an acceptance does.
        QObject::connect(v, &FormRechazarPedido::PedidoNuevoRechazado, v,
                         [this] { TrasResponderPedidoNuevo(); });
        QObject::connect(v, &FormRechazarPedido::AtrasElegido, v, [this] { VolverAPedidoNuevo(); });
        // A cancelled order leaves the order views; a message waiting for the answer gets it.
        QObject::connect(v, &FormRechazarPedido::PedidoAceptadoCancelado, v, [this] {
            Ocultar<FormPedidoAnterior>();
            Ocultar<FormPedidosAnteriores>();
        });
        QObject::connect(v, &FormRechazarPedido::RespuestaMensajeDebida, v,
                         [this](const QString& respuesta) {
                             // The answer owed to a message goes through the new-message window;
                             // if that window was never created, the answer is not sent from here.
                             if (FormMensajeNuevo* mensaje = MensajeNuevoCargado()) {
                                 mensaje->ResponderCancelacion(respuesta);
                             }
                         });
        // The sold-out step is wired once, when the reject window is first built.
        ConectarRechazoAgotados(*v);
        ventana->AplicarConfiguracion();
        return ventana;
    });
}

void Escritorio::ConectarRespuestas() {
    // An answer that arrived for the order on screen takes its windows with it, whichever path
    // sent it (a window, the automatic acceptance, the outbox settling an unknown answer).
    QObject::connect(&estado, &Estado::PedidoEnPantallaRespondido, &Principal(),
                     [this](TipoRespuesta tipo) {
                         // An acceptance hides the acceptance windows and any other answer hides
                         // the reject windows; the new-order window goes in both cases.
                         if (tipo == TipoRespuesta::Aceptacion) {
                             OcultarVentanasDeAceptacion();
                         } else {
                             OcultarVentanasDeRechazo();
                         }
                         Ocultar<FormPedidoNuevo>();
                     });
    // The kitchen may already be preparing a cancelled order.
    QObject::connect(&estado, &Estado::CancelacionEntregada, &Principal(),
                     [this](const Pedido& cancelado) {
                         // The slip uses the printer table as configured now, with the cancelled
                         // order's own copy.
                         ImprimirCancelacion(estado.ImpresorasConfiguradas(), Trabajo(cancelado));
                     });
    QObject::connect(&estado, &Estado::RespuestaEntregada, &Principal(), [this] {
        if (estado.ConfigGeneral.minimizartrasresp) {
            // The flag is added to the window's current state, so other state flags stay as they
            // are.
            Principal().setWindowState(Principal().windowState() | Qt::WindowMinimized);
        }
    });
    // A new configuration refills the reasons and shows or hides "No especificar" in the windows
    // already loaded; the others take it when they are created.
    QObject::connect(&Principal(), &Form1::MotivosRechazoConfigurados, &Principal(), [this] {
        // Only a reject window already created takes the new reasons here.
        if (auto* ventana = ventanas.Cargada<FormRechazarPedido>()) {
            ventana->AplicarConfiguracion();
        }
    });
    QObject::connect(&Principal(), &Form1::SinTiempoConfigurado, &Principal(), [this] {
        // Only an acceptance window already created takes the new setting here.
        if (auto* ventana = ventanas.Cargada<FormAceptarPedido>()) {
            ventana->AplicarConfiguracion();
        }
    });
}
