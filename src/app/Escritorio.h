#pragma once

#include "app/DialogosNotificacion.h"
#include "core/Configuracion.h"
#include "core/ui/Ventanas.h"
#include "messages/Mensaje.h"
#include "messages/RecepcionMensaje.h"
#include "opening/AperturaEstablecimiento.h"
#include "orders/ConsultaPedidos.h"
#include "orders/EstadoPedido.h"
#include "platform/PaginaImpresora.h"
#include "platform/Servicios.h"
#include "products/ProductosAgotados.h"
#include "reports/ResumenVentas.h"
#include "sound/Melodia.h"
#include "update/ComprobacionActualizaciones.h"

class ClienteBackend;
class Estado;
class Form1;
class FormAdmin;
class FormPedidoNuevo;
class FormAceptarPedido;
class FormAceptarPedidoProg;
class FormQuienReparte;
class FormRechazarPedido;
class FormProductosRechazarIngredientes;
class FormProductosRechazarIngredientesPedido;
class ListaProductosAgotados;
class FormMensajeNuevo;
class FormMensajeAnterior;
class FormNoCancelarPed;
class FormPedidoAnterior;
class FormPedidosAnteriores;
enum class Reimpresion;
struct Pedido;
class FormCerrarEstablec;
class FormInformes;
struct GanchosRespuesta;
class InterpreteComandosAudio;
class PuertoImpresora;
struct TrabajoImpresion;
class ReproductorAudio;
struct Servicios;
class ColaImpresion;
class AvisoFallosImpresion;
class FormTicketsNoImpresos;
class PanelImpresoras;
struct Pedido;
class Plataforma;

// Where the unprinted tickets are kept: ticketsnoimpresos.json in the program folder.
QString RutaTicketsNoImpresos(const Plataforma& plataforma);
// Where the answers' outbox is kept: bandejasalida.json in the program folder.
QString RutaBandejaSalida(const Plataforma& plataforma);
struct EntradaBandeja;
class FormImpresoras;
class FormExtraConfigImpr;
class FormCategoriasCocina;
class FormConfig;
class AvisosEscritorio;
struct ServiciosAvisos;

// The desk's subsystems wired to the main window: what each menu item, button, timer and hook
// of the main window does. The application builds one with the production services; tests build
// one with theirs, so both run the same wiring.
class Escritorio {
public:
    // Everything handed in belongs to the caller and outlives this object.
    Escritorio(Estado& estado, const Servicios& servicios, ClienteBackend& cliente,
               InterpreteComandosAudio& comandosAudio, ReproductorAudio& reproductorAudio,
               PuertoImpresora& puertoImpresora);
    ~Escritorio();
    Escritorio(const Escritorio&) = delete;
    Escritorio& operator=(const Escritorio&) = delete;

    ::Ventanas& Ventanas() { return ventanas; }
    // The window answering the order on screen (accepting or rejecting it) that the staff have
    // open, or null.
    QWidget* VentanaDeRespuestaVisible() const;
    Form1& Principal() { return ventanas.Principal(); }
    ::Configuracion& Configuracion() { return configuracion; }
    ::Melodia& Melodia() { return melodia; }

    ::ConsultaPedidos& ConsultaPedidos() { return consulta; }
    SeguimientoPedido& Seguimiento() { return seguimiento; }
    ::AperturaEstablecimiento& Apertura() { return apertura; }

    // The login window, created on first use.
    FormAdmin& VentanaAdmin();
    // The new-order window, created on first use.
    FormPedidoNuevo& VentanaPedidoNuevo();
    FormPedidoNuevo* PedidoNuevoCargado() const;
    // The answer windows, created on first use.
    FormAceptarPedido& VentanaAceptar();
    FormAceptarPedidoProg& VentanaAceptarProg();
    FormQuienReparte& VentanaQuienReparte();
    FormRechazarPedido& VentanaRechazar();

    // Sold-out products
    // The menu window and the per-order window, created on first use.
    FormProductosRechazarIngredientes& VentanaProductosAgotados();
    FormProductosRechazarIngredientesPedido& VentanaProductosPedido();
    ::ProductosAgotados& ProductosAgotados() { return productos; }
    // The behaviour of the main window's sold-out list.
    ListaProductosAgotados& ListaAgotados() { return *listaAgotados; }

    // Customer messages
    // The message windows, created on first use.
    FormMensajeNuevo& VentanaMensajeNuevo();
    FormMensajeNuevo* MensajeNuevoCargado() const;
    FormMensajeAnterior& VentanaMensajeAnterior();
    FormNoCancelarPed& VentanaNoCancelarPed();
    // The last message received; nothing before the first one.
    const std::optional<Mensaje>& MensajeActual() const { return mensajeActual; }

    // Opening and closing
    // The close window, created on first use.
    FormCerrarEstablec& VentanaCerrarEstablec();

    // Printing: the queue every ticket goes through and the list of those that did not print.
    ColaImpresion& Cola() { return *cola; }
    FormTicketsNoImpresos& VentanaTicketsNoImpresos();
    AvisoFallosImpresion& AvisoFallos() { return *avisoFallos; }
    // One indicator per configured printer on the main window; a click shows its tickets.
    PanelImpresoras& Panel() { return *panelImpresoras; }
    // The panel and the watched printers follow the printer table.
    void ActualizarPanelImpresoras();
    // Self-update: the check and the launch of the updater.
    ::ComprobacionActualizaciones& Actualizaciones() { return actualizaciones; }
    // Settings screens, created on first use.
    FormImpresoras& VentanaImpresoras();
    FormExtraConfigImpr& VentanaExtraConfigImpr();
    FormCategoriasCocina& VentanaCategoriasCocina();
    FormConfig& VentanaConfig();
    // Sales reports
    // The reports window, created on first use.
    FormInformes& VentanaInformes();
    ::InformesVentas& InformesVentas() { return *informes; }
    // The driver page tickets and summaries are drawn on: the system's printers, made on first
    // use, unless another was set (tests, a PDF file).
    PaginaImpresora& PaginaDriver();
    void PonerPaginaDriver(std::unique_ptr<PaginaImpresora> pagina) {
        paginaDriver = std::move(pagina);
    }
    // Order history
    // The search window and the past-order window (also the message windows' "Ver Pedido"),
    // created on first use.
    FormPedidosAnteriores& VentanaPedidosAnteriores();
    FormPedidoAnterior& VentanaPedidoAnterior();
    // Alerts beyond the melody: the escalation of unanswered orders and messages, desktop
    // notifications and the sound check. Off until switched on with a bus and a sound server
    // (the application does at start; tests that want them do); the "Avisos" tab of the general
    // settings is there either way.
    void ActivarAvisos(const ServiciosAvisos& serviciosAvisos);
    AvisosEscritorio* Avisos() { return avisos.get(); }

private:
    void ConectarPrincipal();
    void ConectarPedidos();
    void ConectarRespuestas();
    // Sold-out products
    void ConectarAgotados();
    // The reject window's reason "No hay ingredientes." goes through the per-order sold-out
    // window.
    void ConectarRechazoAgotados(FormRechazarPedido& rechazo);
    void AbrirProductosPedido();
    // Customer messages
    void ConectarMensajes();
    // Opening and closing
    void ConectarApertura();
    // Self-update: the menu item, the check after the first configuration and the poll's
    // "update now".
    void ConectarActualizaciones();
    // Settings screens
    void ConectarAjustes();
    // Sales reports: the main window's "Informes" and the poll's summary orders.
    void ConectarInformes();
    // Order history
    void ConectarHistorial();
    // An order announced by the poll hides the history windows (and a past order's cancellation).
    void OcultarHistorico();
    // The "Avisos" tab of the general settings window.
    void AgregarPestannaAvisos(FormConfig& ventana);
    // A reprint of a past order, from the history's own copy of it.
    void ReimprimirPedidoAnterior(Reimpresion reimpresion, const Pedido& pedido);
    // "Cancelar Pedido" for a past order: the reject window for that order.
    void CancelarPedidoAnterior(const Pedido& pedido);
    // The message windows' "Ver Pedido": the message's order in the past-order window.
    void VerPedidoDeMensaje(const Pedido& pedido);
    // How every answer to an order prints its tickets.
    GanchosRespuesta GanchosDeRespuesta();
    // What both acceptance windows' acceptance and "<< Atrás" lead to.
    template <class Ventana> void ConectarAceptacion(Ventana& ventana);
    // A copy of pedido and of the settings, and the queue, for one print run.
    TrabajoImpresion Trabajo(const Pedido& pedido);
    void ConectarImpresion();
    // After an answer to the order on screen: the melody stops for good and its window goes.
    void TrasResponderPedidoNuevo();
    // "<< Atrás" from an answer window: the order's window comes back; its silence runs on.
    void VolverAPedidoNuevo();
    // The window groups, named once: accepting the order on screen (with minutes, scheduled, who
    // delivers), rejecting an order (with its sold-out step), and the message windows.
    void OcultarVentanasDeAceptacion();
    void OcultarVentanasDeRechazo();
    void OcultarVentanasDeMensaje();
    // Hides the window of class T when it is loaded.
    template <class T> void Ocultar() {
        if (T* ventana = ventanas.Cargada<T>()) {
            ventana->hide();
        }
    }
    template <class T> bool Visible() const {
        const T* ventana = ventanas.Cargada<T>();
        return ventana != nullptr && ventana->isVisible();
    }
    // A tick of TimerMusica: ring again while an order or message waits for somebody.
    void MantenerAlerta();
    // The answers' outbox: opened from the program folder; answers left sending or unknown are
    // settled by the status request before each poll, and take effect once they are known.
    void ConectarBandeja();
    // Settles the outbox's entries whose fate is unknown, one status request after another,
    // without any wait; RespuestaEnCurso is held during each request.
    void ResolverBandeja();
    void ResolverDesde(const QList<EntradaBandeja>& pendientes, qsizetype indice);
    // A delivered answer of this desk taking effect with the order it answered.
    void AplicarRespuestaPropia(const EntradaBandeja& entrada, const Pedido& pedido);
    void TomarRespuestaPropia(const EntradaBandeja& entrada);
    // The information line says which answer is being checked while one is unknown.
    void ActualizarInfoBandeja();

    Estado& estado;
    const Servicios& servicios;
    ClienteBackend& cliente;
    PuertoImpresora& puertoImpresora;
    // Ticket failures found while a ticket is built become notices, never boxes.
    DialogosNotificacion avisosTicket{estado};
    std::unique_ptr<ColaImpresion> cola;
    std::unique_ptr<AvisoFallosImpresion> avisoFallos;
    // Owned by the main window once placed there.
    PanelImpresoras* panelImpresoras = nullptr;
    // The scheduled time the new-order window passed on, for the scheduled acceptance window
    // opened after the choice of who delivers.
    QString textoParaPendiente;
    ::Configuracion configuracion;
    ::Melodia melodia;
    ::ConsultaPedidos consulta;
    SeguimientoPedido seguimiento;
    // Opening and closing: outlives the close window, which the registry below holds.
    ::AperturaEstablecimiento apertura{estado, cliente, servicios.dialogos};
    // Self-update.
    ::ComprobacionActualizaciones actualizaciones{estado, cliente, servicios.dialogos,
                                                  servicios.plataforma};
    // Customer messages: the current message, read by the message windows held below.
    std::optional<Mensaje> mensajeActual;
    // Turns the poll's message responses into the current message.
    ::RecepcionMensaje recepcionMensaje{estado, mensajeActual};
    // Sold-out products: the menu cache and the sold-out list, used by the windows held below.
    ::ProductosAgotados productos{estado, cliente};
    ListaProductosAgotados* listaAgotados = nullptr; // belongs to the main window
    // Sales reports and the driver page they print on.
    std::unique_ptr<PaginaImpresora> paginaDriver;
    std::unique_ptr<::InformesVentas> informes;
    // The summaries the poll orders (IMPDIA, IMPSESION): their failures are notices, not boxes.
    std::unique_ptr<::InformesVentas> informesAutomaticos;
    bool resolviendoBandeja = false;
    // The information line shows an answer being checked.
    bool infoBandeja = false;
    ::Ventanas ventanas;
    // After the windows: it goes first, while the windows it watches still exist.
    std::unique_ptr<AvisosEscritorio> avisos;
    // Holds the outbox's status requests on their way; last, so that they go first, unanswered.
    QObject contextoBandeja;
};
