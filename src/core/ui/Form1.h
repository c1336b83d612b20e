#pragma once

#include "core/Gancho.h"
#include "core/IntegracionEscritorio.h"
#include "core/ui/Twips.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QColor;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWindow;

class ClienteBackend;
class Dialogos;
class Estado;
enum class CambioPendientes;
class Plataforma;
class Reloj;
class Ventanas;
struct Servicios;

// What the main window asks of other subsystems and needs an answer for; the application wires
// every one (see Gancho). Everything else the window's timers, menu items and buttons start is
// announced by the window's signals.
struct GanchosForm1 {
    // Configuration download and apply, without any wait; fin (when given) learns whether it
    // succeeded once it has ended.
    Gancho<void(std::function<void(bool actualizada)> fin)> ActualizarConfiguracion{
        "Form1.ActualizarConfiguracion"};
    // A configuration download is already waiting for its answer.
    Gancho<bool()> ConfiguracionDescargando{"Form1.ConfiguracionDescargando"};
    // There is a last message to show again.
    Gancho<bool()> HayUltimoMensaje{"Form1.HayUltimoMensaje"};
};

// The main window. It lives for the whole process, owns the timers that drive the desk, shows
// the establishment, connection and opening state, and ends the process when it unloads.
class Form1 : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(bool ReproduciendoMusica READ ReproduciendoMusica WRITE PonerReproduciendoMusica)

public:
    // Layout: client area and control rectangles in twips, shown at 15 twips per pixel.
    static constexpr int TwipsPorPixel = ::TwipsPorPixel;
    static constexpr int AnchoTwips = 10140;
    static constexpr int AltoTwips = 7245;
    // The establishment that is never reported closed when the program exits.
    static constexpr qint32 IdEstablecimientoSinCierre = 3;

    Form1(Estado& estado, const Servicios& servicios, ClienteBackend& cliente, Ventanas& ventanas,
          QWidget* parent = nullptr);
    ~Form1() override;

    GanchosForm1& Ganchos() { return ganchos; }

    // A melody started by hand (menu or the settings preview) is playing.
    bool ReproduciendoMusica() const { return reproduciendoMusica; }
    void PonerReproduciendoMusica(bool valor) { reproduciendoMusica = valor; }

    // Shortcut paths computed at the first activation.
    const RutasAccesoDirecto& RutasAcceso() const { return rutasAcceso; }
    QString RutaAccesoEscritorio() const { return rutasAcceso.escritorio; }
    QString RutaAccesoInicio() const { return rutasAcceso.inicio; }

    // Unloads the window and ends the desk without any question or close-on-exit request: a close
    // by the program itself, the session ending, a termination signal.
    void Descargar();
    bool EstaDescargado() const { return descargado; }

    // Shows a text on a background colour in one of the status boxes or labels.
    static void MostrarTexto(QLineEdit& caja, const QString& texto, const QColor& fondo);
    static void PonerColorFondo(QWidget& control, const QColor& fondo);

    QLineEdit& TextEstablecimiento() { return *textEstablecimiento; }
    QLineEdit& TextEstadoConexion() { return *textEstadoConexion; }
    QLineEdit& TextEstadoApertura() { return *textEstadoApertura; }
    QLineEdit& TextModo() { return *textModo; }
    QLabel& LabelInfo() { return *labelInfo; }
    QPushButton& butTicketsNoImpresos() { return *botonTicketsNoImpresos; }
    QAction& TicketsNoImpresos() { return *accionTicketsNoImpresos; }
    QPushButton& butCerrar() { return *botonCerrar; }
    QPushButton& butCancelarCerrar() { return *botonCancelarCerrar; }
    QTreeWidget& ListViewProductosNoIngredientes() { return *listaAgotados; }
    QAction& Musica() { return *accionMusica; }

    QTimer& TimerPrimeraConfig() { return *timerPrimeraConfig; }
    QTimer& TimerPedidos() { return *timerPedidos; }
    QTimer& TimerConfig() { return *timerConfig; }
    QTimer& TimerMusica() { return *timerMusica; }
    QTimer& TimerPedActualizado() { return *timerPedActualizado; }

signals:
    // The window has unloaded: the process should end now.
    void Descargado();
    // A poll for new orders and messages is due (TimerPedidos, the first activation).
    void SondeoDebido();
    // The state check of the order or message on screen is due (TimerPedActualizado's tick).
    void ComprobacionPedidoDebida();
    // The window starts unloading: the new-order window's timers stop, if it is loaded.
    void DescargaEmpezada();
    // The sold-out list on the main window was created (Form_Load): its display settings.
    void ListaAgotadosCreada();
    // An activation with no order waiting wants the sold-out list downloaded.
    void AgotadosDebidos();
    // The staff opened the sold-out products window.
    void AgotadosElegidos();
    // A row of the sold-out list was clicked.
    void FilaAgotadosClicada(QTreeWidgetItem* fila);
    // A row of the sold-out list was ticked or unticked.
    void FilaAgotadosMarcada(QTreeWidgetItem* fila);
    // An activation has been handled: the sold-out list's check in progress ends.
    void ActivacionTerminada();
    // The alert melody settings were applied (first download, every configuration).
    void MelodiaConfigurada();
    // The player back end's volume was configured.
    void VolumenMelodiaConfigurado(int volumen);
    // The staff started the melody from the menu.
    void MusicaElegida();
    // The staff stopped the melody started from the menu.
    void MusicaDetenida();
    // TimerMusica's tick.
    void MelodiaDebida();
    // A configuration was applied: the reject window's reasons follow it.
    void MotivosRechazoConfigurados();
    // A configuration was applied: the new-order window's title follows it.
    void NombreConfigurado();
    // A configuration was applied: the accept window's "No especificar" button follows it.
    void SinTiempoConfigurado();
    // A configuration was applied: the menu cache is renewed.
    void CartaDebida();
    // A configuration was applied: the fonts of the order windows and lists follow it.
    void TamannoFuentesConfigurado(int principales, int listas);
    // The first activation registers the program to start with the user's session.
    void InicioConSesionDebido();
    // The staff asked for an update check from the menu (a manual check).
    void ComprobacionActualizacionesElegida();
    // The staff opened the general settings.
    void ConfiguracionElegida();
    // The staff opened the printer settings.
    void ImpresorasElegidas();
    // The staff opened the login.
    void AdminElegido();
    // The staff opened the order history (never while an order waits).
    void HistoricoElegido();
    // The staff opened the sales summaries.
    void InformesElegidos();
    // The staff asked for the last message, and there is one.
    void UltimoMensajeElegido();
    // The staff asked to close for a while.
    void CierreTemporalElegido();
    // The staff asked to reopen.
    void ReaperturaElegida();
    // The staff opened the list of tickets that did not print.
    void TicketsNoImpresosElegidos();

public slots:
    void Form_Load();
    // Runs at the first activation and each time the window becomes active again after another
    // of the desk's windows was.
    void Form_Activate();
    // Asks the user before a close from the title bar; the close itself never goes ahead from
    // here. The question opens and this returns; on "Sí" the establishment is reported closed
    // and the desk closes itself once that request has been answered (CerrandoPrograma() from the
    // question until then), unless an order or a message came in meanwhile.
    void Form_QueryUnload();
    // A close from the title bar is being asked or waits for its request.
    bool CerrandoPrograma() const { return preguntandoCierre; }
    void Form_Unload();
    // The first activation's work; the configuration download first, when there is a login. The
    // rest, then despues, runs once that download has ended (not at all once the desk has been
    // unloaded).
    void Inicializar(std::function<void()> despues = {});

    // A downloaded configuration applied to the window, its timers and (through the hooks) the
    // other windows; the login and every successful refresh run it.
    void AplicarConfiguracion();
    void AplicarTamannoFuentes();
    // The print-only modes (1, 2) replace the opening state by their caption and disable both
    // open/close buttons; any other value shows the opening state again.
    void AplicarModo(qint16 modo);

    // The poll and status timers follow what is on screen waiting for an answer: an
    // announcement stops TimerPedidos and starts TimerPedActualizado (every
    // intervaloescaneopedactualizado ms, when that is above 0); an answer starts TimerPedidos
    // again; a withdrawal also stops TimerPedActualizado.
    void SeguirPendientes(CambioPendientes cambio);
    // The count of unprinted tickets: a button that opens their list, hidden when there are none.
    void MostrarTicketsNoImpresos(int cuantos);
    // The printers' panel, along the bottom of the window (the window takes it over).
    void PonerPanelImpresoras(QWidget* panel);
    // A notice that waits for nobody, in the information line with the time it came.
    void MostrarNotificacion(const QString& texto);
    void MostrarEstadoApertura(const QString& texto, quint32 fondoRgb, bool cancelarCerrarVisible,
                               bool cerrarVisible);

    void TimerPedidos_Timer();
    void TimerConfig_Timer();
    void TimerPrimeraConfig_Timer();
    void TimerMusica_Timer();
    void TimerPedActualizado_Timer();

    void Configuracion_Click();
    void Impresora_Click();
    void Actualizar_Click();
    void Musica_Click();
    void Actualizaciones_Click();
    void Admin_Click();
    void TicketsNoImpresos_Click();

    void butHistoricoPedidos_Click();
    void butUltimoMensaje_Click();
    void CommandProductosSinIngredientes_Click();
    void butInformes_Click();
    void butCerrar_Click();
    void butCancelarCerrar_Click();
    void ListViewProductosNoIngredientes_Click(QTreeWidgetItem* fila);
    void ListViewProductosNoIngredientes_ItemCheck(QTreeWidgetItem* fila);

protected:
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // What every activation does after the first one's initialisation: the sold-out list, the
    // poll when due, the end of the sold-out lists' busy state.
    void TrasActivar(bool primera);
    // The rest of Inicializar, once its configuration download has ended.
    void TrasPrimeraConfiguracion();
    // A configuration refresh nobody waits for (the timers).
    void RefrescarConfiguracion();
    // A timer runs with a positive interval only: an interval of 0 would tick on every pass of
    // the event loop, and 0 means "off" for these settings.
    static void ArrancarSiPositivo(QTimer& timer, qint32 intervaloMs);
    // The poll interval as the timer uses it: a positive value is at least PisoIntervaloConsultaMs
    // (the setting comes with the downloaded configuration, and 1 ms would keep the desk and the
    // backend busy with nothing else). BRINZOLA_INTERVALO_MINIMO_MS, a local setting for the
    // benchmarks, may set another floor.
    static qint32 IntervaloConsulta(qint32 intervaloMs);
    static constexpr qint32 PisoIntervaloConsultaMs = 1000;

    void CrearControles();
    void CrearMenu();
    void CrearTemporizadores();
    void Conectar();

    void MostrarConexionEnLinea();
    void MostrarConexionCaida();
    void VentanaEnfocada(QWindow* ventana);
    void PrimeraActivacionTrasMostrar();

    Estado& estado;
    Plataforma& plataforma;
    const Reloj& reloj;
    Dialogos& dialogos;
    ClienteBackend& cliente;
    Ventanas& ventanas;
    GanchosForm1 ganchos;

    bool reproduciendoMusica = false;
    RutasAccesoDirecto rutasAcceso;

    bool activado = false;     // Form_Activate has run at least once
    bool enActivacion = false; // the first activation waits for its configuration download
    QPointer<QWindow> ultimaVentanaActiva;
    bool cierrePorPrograma = false; // the next close is the program's own
    bool preguntandoCierre = false; // a title-bar close is being asked or waits for its request
    void TrasPreguntaCierre(bool cerrar);
    void TrasInformarCierre(bool sondeando);
    // Tells the staff, when an order or a message waits, that it must be answered first.
    bool HayAlgoPendienteAlCerrar();
    bool descargado = false;

    QLineEdit* textEstablecimiento = nullptr;
    QLineEdit* textEstadoConexion = nullptr;
    QLineEdit* textEstadoApertura = nullptr;
    QLineEdit* textModo = nullptr;
    QLabel* labelInfo = nullptr;
    QLabel* label1 = nullptr;
    QLabel* picture1 = nullptr;
    QPushButton* botonHistoricoPedidos = nullptr;
    QPushButton* botonUltimoMensaje = nullptr;
    QPushButton* botonProductosSinIngredientes = nullptr;
    QPushButton* botonInformes = nullptr;
    QPushButton* botonCerrar = nullptr;
    QPushButton* botonCancelarCerrar = nullptr;
    QPushButton* botonTicketsNoImpresos = nullptr;
    QTreeWidget* listaAgotados = nullptr;

    QMenu* menu = nullptr;
    QAction* accionConfiguracion = nullptr;
    QAction* accionImpresora = nullptr;
    QAction* accionActualizar = nullptr;
    QAction* accionMusica = nullptr;
    QAction* accionActualizaciones = nullptr;
    QAction* accionAdmin = nullptr;
    QAction* accionTicketsNoImpresos = nullptr;

    QTimer* timerPrimeraConfig = nullptr;
    QTimer* timerPedidos = nullptr;
    QTimer* timerConfig = nullptr;
    QTimer* timerMusica = nullptr;
    QTimer* timerPedActualizado = nullptr;
};
