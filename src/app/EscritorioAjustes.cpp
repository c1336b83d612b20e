// Settings screens wired to the main window's menu: printers, their extra options and kitchen
// categories, and the general settings.

#include "app/Escritorio.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "platform/Plataforma.h"
#include "platform/Servicios.h"
#include "printing/ColaImpresion.h"
#include "printing/FlujoESCPOS.h"
#include "printing/PuertoCola.h"
#include "printing/TicketPrueba.h"
#include "settings/PuertosEscPos.h"
#include "settings/ui/FormCategoriasCocina.h"
#include "settings/ui/FormConfig.h"
#include "settings/ui/FormExtraConfigImpr.h"
#include "settings/ui/FormImpresoras.h"
#include "settings/ui/ImpresorasSistema.h"

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The window is raised and activated, not just shown, so a window that is already open but hidden
// behind others comes to the front.
void Mostrar(QWidget& ventana) {
    ventana.show();
    ventana.raise();
    ventana.activateWindow();
}

// The printer test ticket from the values on screen, through the printer's own worker: never
// on the user-interface thread, never interleaved with a ticket on its way to the same printer.
// A broken command is shown while the ticket is built; the printer's outcome when it comes.
void ImprimirTicketPrueba(const ClassConfigImpresora& valores, ColaImpresion& cola,
                          const Servicios& servicios) {
    // Another printer may have been put on the port: it is learned again.
    cola.OlvidarImpresora(valores.EPConexion);
    // The ticket carries the printer name and test type; PuertoCola sends whatever
    // TicketPruebaESCPOS writes into the printer queue under this template.
    TicketEnCola datos;
    datos.nombreImpresora = valores.NombreImpresora;
    datos.tipo = TipoTicketPrueba();
    PuertoCola puerto(cola, datos);
    TicketPruebaESCPOS(valores, EntornoTicket{puerto, servicios.reloj, servicios.dialogos});
    // If nothing was queued there is no outcome to wait for, so no handlers are connected.
    if (puerto.Encolados() == 0) {
        return;
    }
    // The last queued id identifies this ticket, so both handlers ignore the outcomes of any other
    // ticket passing through the same queue.
    const quint64 id = puerto.UltimoId();
    Dialogos& dialogos = servicios.dialogos;
    // Both connections are kept in a shared array so that either handler can disconnect both;
    // terminar holds a copy of the shared pointer, which keeps the array alive after this function
    // returns. Whichever of printed or failed comes first ends the wait, so at most one message is
    // shown.
    auto conexiones = std::make_shared<std::array<QMetaObject::Connection, 2>>();
    const auto terminar = [conexiones] {
        QObject::disconnect((*conexiones)[0]);
        QObject::disconnect((*conexiones)[1]);
    };
    (*conexiones)[0] = QObject::connect(&cola, &ColaImpresion::TicketImpreso, &cola,
                                        [id, terminar](const TicketEnCola& ticket) {
                                            if (ticket.id == id) {
                                                terminar();
                                            }
                                        });
    (*conexiones)[1] = QObject::connect(
        &cola, &ColaImpresion::TicketFallido, &cola,
        [id, terminar, &dialogos](const TicketEnCola& ticket) {
            if (ticket.id != id) {
                return;
            }
            terminar();
            // A missing file is reported as a connection that matches no printer port; any other
            // error is worded by MensajeFalloTicket. dialogos is captured by reference, so the
            // object it names must outlive these connections.
            dialogos.Informar(
                ticket.numeroError == ErrorEjecucion::ArchivoNoEncontrado
                    ? u"La conexión indicada no se corresponde con ningún puerto de impresora."_s
                    : MensajeFalloTicket({ticket.numeroError, ticket.error},
                                         ticket.nombreImpresora));
        });
}

} // namespace

FormImpresoras& Escritorio::VentanaImpresoras() {
    return ventanas.Ventana<FormImpresoras>([this] {
        GanchosImpresoras ganchos;
        // Saving in the printers window hands its completion callback to configuracion, which
        // reports the result as a bool.
        ganchos.ActualizarConfiguracion = [this](std::function<void(bool)> fin) {
            configuracion.ActualizarConfiguracion(std::move(fin));
        };
        // Installed printers, the machine name and the ESC/POS ports under /dev are gathered once,
        // when the window is built, and are not refreshed while it stays loaded.
        EquipoImpresoras equipo;
        equipo.instaladas = ImpresorasInstaladas();
        equipo.nombreEquipo = servicios.plataforma.NombreEquipo();
        equipo.puertos = ListarPuertosEscPos(u"/dev"_s, equipo.instaladas, equipo.nombreEquipo);
        auto ventana = std::make_unique<FormImpresoras>(estado, cliente, servicios.dialogos, equipo,
                                                        std::move(ganchos));
        // Both sub-windows receive the number of the printer they are opened for.
        QObject::connect(ventana.get(), &FormImpresoras::ExtraConfigElegida, ventana.get(),
                         [this](int numero) { VentanaExtraConfigImpr().Editar(numero); });
        QObject::connect(ventana.get(), &FormImpresoras::CategoriasCocinaElegidas, ventana.get(),
                         [this](int numero) { VentanaCategoriasCocina().Editar(numero); });
        QObject::connect(ventana.get(), &FormImpresoras::PruebaElegida, ventana.get(),
                         [this](const ClassConfigImpresora& valores) {
                             // The test uses the values currently on screen, not the stored
                             // configuration.
                             ImprimirTicketPrueba(valores, *cola, servicios);
                         });
        return ventana;
    });
}

FormExtraConfigImpr& Escritorio::VentanaExtraConfigImpr() {
    return ventanas.Ventana<FormExtraConfigImpr>(
        [this] { return std::make_unique<FormExtraConfigImpr>(estado, servicios.dialogos); });
}

FormCategoriasCocina& Escritorio::VentanaCategoriasCocina() {
    return ventanas.Ventana<FormCategoriasCocina>([this] {
        auto ventana = std::make_unique<FormCategoriasCocina>(estado, cliente, servicios.dialogos);
        ventana->AplicarTamannoFuenteLista(estado.ConfigGeneral.tamannofuentelistascheck);
        return ventana;
    });
}

FormConfig& Escritorio::VentanaConfig() {
    return ventanas.Ventana<FormConfig>([this] {
        GanchosConfig ganchos;
        // Music state is read and changed through hooks, so the settings window needs no reference
        // to the main window itself.
        ganchos.ReproduciendoMusica = [this] {
            return Principal().ReproduciendoMusica();
        };
        ganchos.PonerReproduciendoMusica = [this](bool valor) {
            Principal().PonerReproduciendoMusica(valor);
        };
        auto ventana = std::make_unique<FormConfig>(estado, cliente, servicios.dialogos, melodia,
                                                    std::move(ganchos));
        QObject::connect(ventana.get(), &FormConfig::FuentesGuardadas, ventana.get(),
                         [this] { Principal().AplicarTamannoFuentes(); });
        ventana->AplicarTamannoFuenteLista(estado.ConfigGeneral.tamannofuentelistascheck);
        // The Avisos tab is added once for each FormConfig that is built.
        AgregarPestannaAvisos(*ventana);
        return ventana;
    });
}

void Escritorio::ConectarAjustes() {
    QObject::connect(&Principal(), &Form1::ImpresorasElegidas, &Principal(), [this] {
        FormImpresoras& ventana = VentanaImpresoras();
        // The printer data is loaded before the window is shown, so it never appears empty.
        ventana.CargarDatosImpresora();
        Mostrar(ventana);
    });
    QObject::connect(&Principal(), &Form1::ConfiguracionElegida, &Principal(), [this] {
        FormConfig& ventana = VentanaConfig();
        Mostrar(ventana);
        // Values are initialised each time the window is opened, after it is shown.
        ventana.IniciarValores();
    });
    // Together with the handler in ConectarAgotados this covers all four list windows; only loaded
    // ones are touched.
    QObject::connect(&Principal(), &Form1::TamannoFuentesConfigurado, &Principal(),
                     [this](int, int listas) {
                         if (auto* ventana = ventanas.Cargada<FormConfig>()) {
                             ventana->AplicarTamannoFuenteLista(listas);
                         }
                         if (auto* ventana = ventanas.Cargada<FormCategoriasCocina>()) {
                             ventana->AplicarTamannoFuenteLista(listas);
                         }
                     });
}
