// The order history wired to the main window, the poll, the printers and the reject window.
//
// The history works on its own copies of past orders: looking at, reprinting or cancelling one
// never replaces the order that is pending or being answered.

#include "app/Escritorio.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "core/ui/SiempreEncima.h"
#include "history/Reimpresion.h"
#include "history/ui/FormPedidoAnterior.h"
#include "history/ui/FormPedidosAnteriores.h"
#include "orders/ui/FormRechazarPedido.h"
#include "platform/Dialogos.h"
#include "platform/Servicios.h"
#include "printing/ImprimirPedido.h"

using namespace Qt::StringLiterals;

namespace {

void MostrarDelante(QWidget& ventana) {
    ventana.show();
    ventana.raise();
    ventana.activateWindow();
}

} // namespace

FormPedidoAnterior& Escritorio::VentanaPedidoAnterior() {
    return ventanas.Ventana<FormPedidoAnterior>([this] {
        auto ventana = std::make_unique<FormPedidoAnterior>(estado, cliente, servicios.dialogos);
        QObject::connect(ventana.get(), &FormPedidoAnterior::ReimpresionElegida, ventana.get(),
                         [this](Reimpresion reimpresion, const Pedido& pedido) {
                             ReimprimirPedidoAnterior(reimpresion, pedido);
                         });
        QObject::connect(ventana.get(), &FormPedidoAnterior::CancelacionElegida, ventana.get(),
                         [this](const Pedido& pedido) { CancelarPedidoAnterior(pedido); });
        return ventana;
    });
}

FormPedidosAnteriores& Escritorio::VentanaPedidosAnteriores() {
    return ventanas.Ventana<FormPedidosAnteriores>([this] {
        auto historial = std::make_unique<FormPedidosAnteriores>(
            estado, cliente, servicios.dialogos, servicios.reloj);
        QObject::connect(historial.get(), &FormPedidosAnteriores::PedidoElegido, historial.get(),
                         [this](const PedidoLeido& leido) {
                             // The order came in from the event loop: an order announced
                             // meanwhile has hidden the history, and a past order must not come
                             // up over it.
                             if (estado.PedidoPendiente()) {
                                 return;
                             }
                             FormPedidoAnterior& ventana = VentanaPedidoAnterior();
                             ventana.Mostrar(leido);
                             MostrarDelante(ventana);
                         });
        QObject::connect(historial.get(), &FormPedidosAnteriores::ReimpresionElegida,
                         historial.get(), [this](Reimpresion reimpresion, const Pedido& pedido) {
                             ReimprimirPedidoAnterior(reimpresion, pedido);
                         });
        return historial;
    });
}

void Escritorio::ReimprimirPedidoAnterior(Reimpresion reimpresion, const Pedido& pedido) {
    // Copies of the table and settings as they are now, beside the order's own copy.
    const TablaImpresoras impresoras = estado.ImpresorasConfiguradas();
    Reimprimir(reimpresion, impresoras, Trabajo(pedido));
}

// The reject window still answers the desk's current order (Pedido and PedidoEnCurso). Until it
// takes the order to answer from its caller, the past order is handed over through them, and only
// when that can disturb nothing: no new order waiting for its answer, and no rejection or
// cancellation already open in that window.
void Escritorio::CancelarPedidoAnterior(const Pedido& pedido) {
    if (estado.PedidoPendiente()) {
        servicios.dialogos.Avisar(u"Hay un pedido nuevo esperando respuesta. Respóndalo antes de "
                                  "cancelar un pedido anterior."_s,
                                  IconoDialogo::Exclamacion);
        return;
    }
    FormRechazarPedido& rechazo = VentanaRechazar();
    if (rechazo.isVisible()) {
        if (rechazo.PedidoRespondido().NumeroPedido == pedido.NumeroPedido) {
            PonerSiempreEncima(rechazo, true);
            return;
        }
        servicios.dialogos.Avisar(u"Ya hay otro pedido abierto para cancelar. Termine con él o "
                                  "pulse \"<< Atrás\" antes de cancelar este."_s,
                                  IconoDialogo::Exclamacion);
        return;
    }
    rechazo.Abrir(pedido);
}

void Escritorio::ConectarHistorial() {
    // The main window ignores its button while an order is pending.
    QObject::connect(&Principal(), &Form1::HistoricoElegido, &Principal(), [this] {
        // The window comes up at once with "Cargando..." and the search's answer fills it; an
        // order announced meanwhile hides it again (OcultarHistorico).
        FormPedidosAnteriores& ventana = VentanaPedidosAnteriores();
        ventana.BuscarPedidos();
        MostrarDelante(ventana);
    });
    QObject::connect(&Principal(), &Form1::TamannoFuentesConfigurado, &Principal(),
                     [this](int principales, int listas) {
                         if (auto* ventana = ventanas.Cargada<FormPedidoAnterior>()) {
                             ventana->AplicarTamannoFuentes(principales);
                         }
                         if (auto* ventana = ventanas.Cargada<FormPedidosAnteriores>()) {
                             ventana->AplicarTamannoFuenteLista(listas);
                         }
                     });
}

// A new order takes the screen. A cancellation of a past order still open in the reject window
// (or in its sold-out step) would now answer the order just announced: it goes too. Only a past
// order can be there, since the poll skips while a message is pending.
void Escritorio::OcultarHistorico() {
    Ocultar<FormPedidosAnteriores>();
    Ocultar<FormPedidoAnterior>();
    OcultarVentanasDeRechazo();
}
