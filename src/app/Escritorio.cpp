/*
 * Builds the desk's subsystems and ties them to the main window and to the windows made on demand.
 * The constructor creates the print queue, configuration, melody, order poll and order tracking,
 * then runs each Conectar step, which installs hooks and Qt connections between them. Windows
 * other than the main one come from the registry through factory lambdas, so each one's wiring
 * happens once, when it is first asked for. Handlers that only adjust a window ask for it with
 * PedidoNuevoCargado or Cargada, which never creates one.
 */
#include "app/Escritorio.h"

#include "app/EscritorioAvisos.h"

#include "core/Estado.h"
#include "core/IntegracionEscritorio.h"
#include "core/ui/Form1.h"
#include "core/ui/FormAdmin.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "orders/AlertaSonora.h"
#include "orders/UltimosImpresos.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormAceptarPedidoProg.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/FormQuienReparte.h"
#include "orders/ui/FormRechazarPedido.h"
#include "platform/ReproductorAudio.h"
#include "platform/Servicios.h"
#include "printing/ColaImpresion.h"
#include "printing/ImprimirPedido.h"
#include "printing/ui/AvisoFallosImpresion.h"
#include "products/ui/FormProductosRechazarIngredientesPedido.h"

#include <QAction>
#include <QTimer>

using namespace Qt::StringLiterals;

// The queue keeps the tickets that did not print in the file under the program folder that
// RutaTicketsNoImpresos names.
Escritorio::Escritorio(Estado& estado, const Servicios& servicios, ClienteBackend& cliente,
                       InterpreteComandosAudio& comandosAudio, ReproductorAudio& reproductorAudio,
                       PuertoImpresora& puertoImpresora)
    : estado(estado), servicios(servicios), cliente(cliente), puertoImpresora(puertoImpresora),
      cola(std::make_unique<ColaImpresion>(puertoImpresora, servicios.reloj,
                                           RutaTicketsNoImpresos(servicios.plataforma))),
      avisoFallos(std::make_unique<AvisoFallosImpresion>()),
      configuracion(estado, cliente, servicios.plataforma),
      melodia(estado, servicios.plataforma, comandosAudio, reproductorAudio),
      consulta(estado, cliente, servicios.dialogos, servicios.plataforma, servicios.reloj),
      seguimiento(estado, cliente), ventanas(estado, servicios, cliente) {
    // The Conectar steps run only after every member, the window registry included, is built,
    // because each one reaches the main window through Principal().
    ConectarPrincipal();
    ConectarImpresion();
    ConectarPedidos();
    ConectarRespuestas();
    ConectarApertura();
    ConectarMensajes();
    ConectarAgotados();
    ConectarActualizaciones();
    ConectarAjustes();
    ConectarInformes();
    ConectarHistorial();
    ConectarBandeja();
}

Escritorio::~Escritorio() = default;

FormAdmin& Escritorio::VentanaAdmin() {
    // The factory runs only when the login window does not exist yet; its actions forward to the
    // configuration, so the window never holds the configuration itself.
    return ventanas.Ventana<FormAdmin>([this] {
        AccionesAdmin acciones;
        acciones.ObtenerConfiguracion = [this](std::function<void(bool)> fin) {
            configuracion.ObtenerConfiguracion(std::move(fin));
        };
        acciones.DescargaEnCurso = [this] {
            return configuracion.Descargando();
        };
        auto ventana = std::make_unique<FormAdmin>(estado, servicios, Principal().RutasAcceso(),
                                                   std::move(acciones));
        // Using the window as the connection's context drops the connection when the window is
        // destroyed, so the lambda cannot outlive it.
        QObject::connect(ventana.get(), &FormAdmin::ConfiguracionAceptada, ventana.get(),
                         [this] { Principal().AplicarConfiguracion(); });
        return ventana;
    });
}

void Escritorio::ConectarPrincipal() {
    Form1& principal = Principal();
    GanchosForm1& ganchos = principal.Ganchos();

    // The main window asks for configuration updates through these hooks and gets the result as
    // the bool passed to fin.
    ganchos.ActualizarConfiguracion = [this](std::function<void(bool)> fin) {
        configuracion.ActualizarConfiguracion(std::move(fin));
    };
    ganchos.ConfiguracionDescargando = [this] {
        return configuracion.Descargando();
    };

    // The melody: prepared at start-up and with every configuration, started and stopped from the
    // menu; its caption and availability follow the melody's own signals.
    QObject::connect(&principal, &Form1::MelodiaConfigurada, &principal,
                     [this] { melodia.Preparar(); });
    QObject::connect(&principal, &Form1::VolumenMelodiaConfigurado, &principal,
                     [this](int) { melodia.AplicarVolumen(); });
    QObject::connect(&principal, &Form1::MusicaElegida, &principal,
                     [this] { melodia.ReproducirMelodia(); });
    QObject::connect(&principal, &Form1::MusicaDetenida, &principal,
                     [this] { melodia.DetenerMelodia(); });
    QObject::connect(&melodia, &Melodia::TextoMenuMusica, &principal.Musica(), &QAction::setText);
    QObject::connect(&melodia, &Melodia::MenuMusicaHabilitado, &principal.Musica(),
                     &QAction::setEnabled);

    // Registration uses the access paths held by the main window at the moment the signal arrives.
    QObject::connect(&principal, &Form1::InicioConSesionDebido, &principal, [this] {
        RegistrarInicioWindows(estado, servicios.plataforma, Principal().RutasAcceso());
    });
    QObject::connect(&principal, &Form1::AdminElegido, &principal, [this] {
        FormAdmin& admin = VentanaAdmin();
        admin.show();
        admin.raise();
        admin.activateWindow();
    });
}

FormPedidoNuevo* Escritorio::PedidoNuevoCargado() const {
    return ventanas.Cargada<FormPedidoNuevo>();
}

FormPedidoNuevo& Escritorio::VentanaPedidoNuevo() {
    return ventanas.Ventana<FormPedidoNuevo>([this] {
        GanchosPedidoNuevo ganchos;
        // The new-order window asks this whenever it needs to know whether the program is closing;
        // the answer is the main window's unloaded state.
        ganchos.ProgramaTerminando = [this] {
            return Principal().EstaDescargado();
        };
        auto ventana =
            std::make_unique<FormPedidoNuevo>(estado, servicios.dialogos, std::move(ganchos));
        FormPedidoNuevo* v = ventana.get();
        QObject::connect(v, &FormPedidoNuevo::SilencioTerminado, v,
                         [this] { melodia.ReproducirMelodia(); });
        QObject::connect(v, &FormPedidoNuevo::Silenciado, v, [this] { melodia.DetenerMelodia(); });
        QObject::connect(v, &FormPedidoNuevo::AceptacionElegida, v,
                         [this](PasoAceptacion paso, const QString& textoPara) {
                             // The reject window is hidden first so that only one kind of answer
                             // window is shown at a time.
                             Ocultar<FormRechazarPedido>();
                             // Stored before any branch: the QuienReparte path opens the scheduled
                             // window later and needs this text then.
                             textoParaPendiente = textoPara;
                             switch (paso) {
                             case PasoAceptacion::QuienReparte:
                                 VentanaQuienReparte().Abrir();
                                 break;
                             case PasoAceptacion::AceptarProgramado:
                                 VentanaAceptarProg().Abrir(textoPara);
                                 break;
                             case PasoAceptacion::AceptarMinutos:
                                 VentanaAceptar().Abrir();
                                 break;
                             }
                         });
        QObject::connect(v, &FormPedidoNuevo::RechazoElegido, v, [this] {
            Ocultar<FormAceptarPedido>();
            VentanaRechazar().Abrir(estado.Pedido);
        });
        // The window has chosen slot 1 or 2 and said so when neither names a printer.
        QObject::connect(v, &FormPedidoNuevo::TicketUnicoElegido, v, [this](int numeroImpresora) {
            ImprimirEnImpresora(estado.ImpresorasConfiguradas()[numeroImpresora], 1,
                                Trabajo(estado.Pedido), numeroImpresora);
        });
        // Title and font size are set here because the later NombreConfigurado and
        // TamannoFuentesConfigurado handlers reach only a window that is already loaded.
        ventana->PonerTitulo();
        ventana->AplicarTamannoFuentes(estado.ConfigGeneral.tamannofuenteprincipales);
        return ventana;
    });
}

void Escritorio::ConectarPedidos() {
    Form1& principal = Principal();
    QObject::connect(&principal, &Form1::SondeoDebido, &principal, [this] {
        // Answers whose fate is not known yet are settled before anything else is polled.
        ResolverBandeja();
        consulta.ConsultarPedidosNuevos();
    });
    QObject::connect(&principal, &Form1::MelodiaDebida, &principal, [this] { MantenerAlerta(); });
    // The backend may withdraw the order on screen: its windows go and polling resumes. The
    // message's withdrawal is wired with the message window.
    QObject::connect(&principal, &Form1::ComprobacionPedidoDebida, &principal,
                     [this] { seguimiento.ComprobarPedidoActualizado(); });
    QObject::connect(&seguimiento, &SeguimientoPedido::PedidoEnPantallaRetirado, &Principal(),
                     [this] {
                         melodia.DetenerMelodia();
                         // A window that was never created is neither created nor touched here,
                         // and the Ocultar calls likewise act only on loaded windows.
                         if (FormPedidoNuevo* ventana = PedidoNuevoCargado()) {
                             ventana->TimerSilenciar().stop();
                         }
                         OcultarVentanasDeAceptacion();
                         OcultarVentanasDeRechazo();
                         Ocultar<FormPedidoNuevo>();
                     });
    QObject::connect(&principal, &Form1::DescargaEmpezada, &principal, [this] {
        // During unloading the new-order window's timers stop if the window exists, so none of
        // them fires while the desk is closing.
        if (FormPedidoNuevo* ventana = PedidoNuevoCargado()) {
            ventana->DetenerTemporizadores();
        }
    });
    QObject::connect(&principal, &Form1::NombreConfigurado, &principal, [this] {
        if (FormPedidoNuevo* ventana = PedidoNuevoCargado()) {
            ventana->PonerTitulo();
        }
    });
    QObject::connect(&principal, &Form1::TamannoFuentesConfigurado, &principal,
                     [this](int principales, int) {
                         if (FormPedidoNuevo* ventana = PedidoNuevoCargado()) {
                             ventana->AplicarTamannoFuentes(principales);
                         }
                     });

    GanchosConsulta& alConsultar = consulta.Ganchos();
    // The poll gets no success flag: despues runs after the update whether it succeeded or failed.
    alConsultar.ActualizarConfiguracion = [this](std::function<void()> despues) {
        configuracion.ActualizarConfiguracion([despues = std::move(despues)](bool) { despues(); });
    };
    // The first announced order creates the new-order window; history windows are hidden before it
    // is announced.
    QObject::connect(&consulta, &ConsultaPedidos::PedidoAnunciado, &Principal(), [this] {
        melodia.ReproducirMelodia();
        OcultarHistorico();
        VentanaPedidoNuevo().Anunciar();
    });
    // Every answer to an order prints through the same hooks, built once here for the poll.
    alConsultar.Respuesta = GanchosDeRespuesta();

    // The last printed orders are reloaded whenever printing is configured; a load failure goes to
    // the information line and not to a box.
    QObject::connect(
        &configuracion, &Configuracion::EscritorioImpresionConfigurado, &Principal(), [this] {
            const ErrorEjecucion error = CargarUltimosImpresos(estado, servicios.plataforma);
            if (error.HayError()) {
                estado.MostrarInfo(error.descripcion);
            }
        });
}

void Escritorio::MantenerAlerta() {
    // Windows that were never loaded leave their fields at the defaults of SituacionAlerta instead
    // of being created just to be read.
    SituacionAlerta situacion;
    situacion.pedidoPendiente = estado.PedidoPendiente();
    if (FormPedidoNuevo* ventana = PedidoNuevoCargado()) {
        situacion.silenciandoPedido = ventana->TimerSilenciar().isActive();
    }
    situacion.ventanaRespuestaVisible = Visible<FormAceptarPedido>() ||
                                        Visible<FormRechazarPedido>() ||
                                        Visible<FormProductosRechazarIngredientesPedido>();
    situacion.mensajePendiente = estado.MensajePendiente();
    if (FormMensajeNuevo* ventana = MensajeNuevoCargado()) {
        situacion.silenciandoMensaje = ventana->TimerSilenciarMensaje().isActive();
    }
    situacion.tiporeproaudio = estado.ConfigGeneral.tiporeproaudio;
    // The situation records whether the player is stopped, so the negation of Reproduciendo is
    // stored.
    situacion.reproductorDetenido = !melodia.Reproductor().Reproduciendo();
    // Whether to ring again is decided by ReproducirEnTick from this snapshot alone; this method
    // only gathers the state and starts the melody when told to.
    if (ReproducirEnTick(situacion)) {
        melodia.ReproducirMelodia();
    }
}
