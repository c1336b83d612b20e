// Sold-out products wired to the main window, the configuration, the reject window and the
// withdrawal of an order.

#include "app/Escritorio.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "core/ui/SiempreEncima.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/FormRechazarPedido.h"
#include "platform/Servicios.h"
#include "products/ui/FormProductosRechazarIngredientes.h"
#include "products/ui/FormProductosRechazarIngredientesPedido.h"
#include "products/ui/ListaProductosAgotados.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Width of the main window's list, in twips.
constexpr int AnchoListaPrincipalTwips = 9735;

} // namespace

// The factory passed to ventanas.Ventana applies the list font size from ConfigGeneral when the
// window is built; later changes reach it only through the TamannoFuentesConfigurado handler in
// ConectarAgotados, which touches windows already loaded.
FormProductosRechazarIngredientes& Escritorio::VentanaProductosAgotados() {
    return ventanas.Ventana<FormProductosRechazarIngredientes>([this] {
        auto ventana =
            std::make_unique<FormProductosRechazarIngredientes>(productos, servicios.dialogos);
        ventana->AplicarTamannoFuenteLista(estado.ConfigGeneral.tamannofuentelistascheck);
        return ventana;
    });
}

FormProductosRechazarIngredientesPedido& Escritorio::VentanaProductosPedido() {
    return ventanas.Ventana<FormProductosRechazarIngredientesPedido>([this] {
        GanchosProductosPedido ganchos;
        // The products window cancels an order through the reject window, passing its completion
        // callback through unchanged.
        ganchos.CancelarPedido = [this](std::function<void(bool entregada)> fin) {
            VentanaRechazar().CancelarPedido(std::move(fin));
        };
        auto ventana = std::make_unique<FormProductosRechazarIngredientesPedido>(
            productos, servicios.dialogos, std::move(ganchos));
        // Using the products window as context ties this connection to that window's lifetime, so
        // it is dropped when the window is destroyed.
        QObject::connect(ventana.get(), &FormProductosRechazarIngredientesPedido::RechazoElegido,
                         ventana.get(), [this] { PonerSiempreEncima(VentanaRechazar(), true); });
        ventana->AplicarTamannoFuenteLista(estado.ConfigGeneral.tamannofuentelistascheck);
        return ventana;
    });
}

void Escritorio::AbrirProductosPedido() {
    FormProductosRechazarIngredientesPedido& ventana = VentanaProductosPedido();
    // The order the reject window answers: a past order being cancelled has its own products.
    const Pedido pedido = VentanaRechazar().PedidoRespondido();
    // The pointer is to a local copy that lives only for the duration of this call.
    ventana.CargarListaProductos(&pedido);
    // The reject window is hidden before the products window is raised, so only the products
    // window stays on top.
    Ocultar<FormRechazarPedido>();
    PonerSiempreEncima(ventana, true);
    // PedidoNuevoCargado returns null when no new-order window exists, and then there is nothing
    // to silence.
    if (FormPedidoNuevo* pedidoNuevo = PedidoNuevoCargado()) {
        pedidoNuevo->SilenciarPedidoNuevo();
    }
}

void Escritorio::ConectarRechazoAgotados(FormRechazarPedido& rechazo) {
    // Choosing "no ingredients" in the reject window leads to the products of the order it is
    // answering.
    QObject::connect(&rechazo, &FormRechazarPedido::SinIngredientesElegido, &rechazo,
                     [this] { AbrirProductosPedido(); });
}

void Escritorio::ConectarAgotados() {
    Form1& principal = Principal();
    QTreeWidget& lista = principal.ListViewProductosNoIngredientes();
    // The helper is parented to the tree widget, so Qt deletes it together with the list;
    // listaAgotados is a plain pointer to it.
    listaAgotados = new ListaProductosAgotados(lista, AnchoListaPrincipalTwips, productos,
                                               servicios.dialogos, &lista);
    // Each sold-out list that arrives from productos refills the main window's list.
    QObject::connect(&productos, &ProductosAgotados::ListaAgotadosRecibida, listaAgotados,
                     &ListaProductosAgotados::Rellenar);

    // When the list is created it is prepared first and then filled with no data, through the same
    // slot that later receives real lists.
    QObject::connect(&principal, &Form1::ListaAgotadosCreada, &principal, [this] {
        PrepararListaProductos(listaAgotados->Lista());
        listaAgotados->Rellenar(std::nullopt);
    });
    QObject::connect(&principal, &Form1::AgotadosDebidos, &principal,
                     [this] { productos.ObtenerProductosAgotados(); });
    QObject::connect(&principal, &Form1::AgotadosElegidos, &principal, [this] {
        FormProductosRechazarIngredientes& ventana = VentanaProductosAgotados();
        ventana.show();
        ventana.raise();
        ventana.activateWindow();
    });
    QObject::connect(&principal, &Form1::FilaAgotadosClicada, &principal,
                     [this](QTreeWidgetItem* fila) { listaAgotados->Click(fila); });
    QObject::connect(&principal, &Form1::FilaAgotadosMarcada, &principal,
                     [this](QTreeWidgetItem* fila) { listaAgotados->ItemCheck(fila); });
    QObject::connect(&principal, &Form1::ActivacionTerminada, &principal,
                     [this] { listaAgotados->TerminarComprobacion(); });
    QObject::connect(&principal, &Form1::CartaDebida, &principal,
                     [this] { productos.CargarCarta(); });
    // Only windows already loaded are resized here; a window built later reads the size from
    // ConfigGeneral in its factory, so both paths stay consistent. The first argument is ignored.
    QObject::connect(
        &principal, &Form1::TamannoFuentesConfigurado, &principal, [this](int, int listas) {
            if (auto* ventana = ventanas.Cargada<FormProductosRechazarIngredientes>()) {
                ventana->AplicarTamannoFuenteLista(listas);
            }
            if (auto* ventana = ventanas.Cargada<FormProductosRechazarIngredientesPedido>()) {
                ventana->AplicarTamannoFuenteLista(listas);
            }
        });

    // The configuration's request for sold-out products triggers the same fetch as the main
    // window's AgotadosDebidos.
    QObject::connect(&configuracion, &Configuracion::AgotadosPedidos, &productos,
                     [this] { productos.ObtenerProductosAgotados(); });
}
