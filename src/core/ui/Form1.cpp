/*
 * Builds the desk's main window and wires it up. The constructor creates the fixed-size client
 * area with its status boxes, logo, information line, buttons and sold-out list, then the menu and
 * the idle timers, and only then connects the state object's signals, the timers, the actions and
 * the buttons to the window's slots. Colours go through style sheets built by PonerColorFondo, and
 * status boxes change text and colour together through MostrarTexto.
 */
#include "core/ui/Form1.h"

#include "core/ui/TextoPlano.h"
#include "core/ui/Twips.h"

#include "core/Estado.h"
#include "core/EstadoArchivos.h"
#include "core/ui/BotonColor.h"
#include "core/ui/Logotipo.h"
#include "platform/Reloj.h"
#include "platform/Servicios.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Colours of the status boxes and buttons; they reach the controls as style-sheet rgb() strings
// through Rgb.
const QColor Blanco(255, 255, 255);
const QColor Rojo(255, 0, 0);
const QColor Verde(0, 255, 0);
const QColor Rosa(255, 128, 255);
const QColor Naranja(245, 124, 0);
const QColor AzulClaro(192, 192, 255);

// Formats a colour for a style sheet, ignoring alpha: Naranja gives "rgb(245, 124, 0)".
QString Rgb(const QColor& color) {
    return u"rgb(%1, %2, %3)"_s.arg(color.red()).arg(color.green()).arg(color.blue());
}

// A status box only displays: read-only, never takes focus and offers no context menu, so the
// staff cannot select or edit what the program writes there.
QLineEdit* CajaEstado(QWidget* padre, const QString& nombre, const QRect& lugar) {
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setReadOnly(true);
    caja->setAlignment(Qt::AlignCenter);
    caja->setFocusPolicy(Qt::NoFocus);
    caja->setContextMenuPolicy(Qt::NoContextMenu);
    caja->setGeometry(lugar);
    return caja;
}

// Creates a BotonColor, so a caption wider than the button wraps onto more lines instead of being
// cut, and gives it its background through PonerColorFondo.
QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, const QColor& fondo,
                   const QRect& lugar) {
    auto* boton = new BotonColor(texto, padre);
    boton->setObjectName(nombre);
    boton->setGeometry(lugar);
    Form1::PonerColorFondo(*boton, fondo);
    return boton;
}

} // namespace

Form1::Form1(Estado& estado, const Servicios& servicios, ClienteBackend& cliente,
             Ventanas& ventanas, QWidget* parent)
    : QMainWindow(parent), estado(estado), plataforma(servicios.plataforma), reloj(servicios.reloj),
      dialogos(servicios.dialogos), cliente(cliente), ventanas(ventanas) {
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Brinzola"_s);
    setWindowIcon(IconoPrograma());

    // Order matters: Conectar uses the controls, actions and timers that the three calls before it
    // create, and would connect null pointers if run earlier.
    CrearControles();
    CrearMenu();
    CrearTemporizadores();
    Conectar();

    // A connection already online before Conectar ran emitted ConexionEnLinea to nobody, so the
    // box is brought up to date here once.
    if (estado.Conexion() == Estado::EstadoConexion::EnLinea) {
        MostrarConexionEnLinea();
    }
}

Form1::~Form1() = default;

void Form1::PonerColorFondo(QWidget& control, const QColor& fondo) {
    // A style sheet rather than the palette: platform styles ignore a button's palette colour.
    const QString color = Rgb(fondo);
    // Each kind of control gets a sheet scoped to its class. Buttons also get a pressed shade,
    // fondo.darker(120), whose brightness is divided by 1.2: Naranja (245, 124, 0) becomes about
    // (204, 103, 0).
    if (qobject_cast<QPushButton*>(&control)) {
        control.setStyleSheet(
            u"QPushButton { background-color: %1; color: black; border: 1px solid rgb(96, 96, 96);"
            " border-radius: 3px; padding: 2px; }"
            " QPushButton:pressed { background-color: %2; }"
            " QPushButton:disabled { color: rgb(120, 120, 120); }"
            " QPushButton:focus { border: 2px solid rgb(64, 64, 64); }"_s.arg(
                color, Rgb(fondo.darker(120))));
    } else if (qobject_cast<QLineEdit*>(&control)) {
        control.setStyleSheet(u"QLineEdit { background-color: %1; color: black;"
                              " border: 1px solid rgb(128, 128, 128); }"_s.arg(color));
    } else {
        control.setStyleSheet(u"background-color: %1; color: black;"_s.arg(color));
    }
}

void Form1::MostrarTexto(QLineEdit& caja, const QString& texto, const QColor& fondo) {
    caja.setText(texto);
    // setText leaves the cursor after the last character; moving it to 0 makes a text wider than
    // the box show its start.
    caja.setCursorPosition(0);
    PonerColorFondo(caja, fondo);
}

void Form1::CrearControles() {
    auto* area = new QWidget(this);
    area->setObjectName(u"AreaCliente"_s);
    // A fixed size from the twips layout: 10140 by 7245 twips, which at 15 twips per pixel is 676
    // by 483 pixels. Every control below is placed by position in it.
    area->setFixedSize(Pixeles(AnchoTwips), Pixeles(AltoTwips));
    // Without autofill, the palette's white Window colour would not be painted.
    area->setAutoFillBackground(true);
    QPalette fondo = area->palette();
    fondo.setColor(QPalette::Window, Blanco);
    area->setPalette(fondo);
    setCentralWidget(area);

    // Three status boxes side by side on one row; each starts with the text and colour shown while
    // nothing is known.
    textEstablecimiento =
        CajaEstado(area, u"TextEstablecimiento"_s, Rectangulo(120, 120, 3255, 375));
    MostrarTexto(*textEstablecimiento, u"No configurado"_s, Rojo);
    textEstadoConexion =
        CajaEstado(area, u"TextEstadoConexion"_s, Rectangulo(3480, 120, 3255, 375));
    MostrarTexto(*textEstadoConexion, u"Sin conexión"_s, Rojo);
    textEstadoApertura =
        CajaEstado(area, u"TextEstadoApertura"_s, Rectangulo(6840, 120, 3255, 375));
    MostrarTexto(*textEstadoApertura, QString(), Blanco);
    // The mode caption shares the opening-state box's rectangle and starts hidden, so the
    // print-only modes can show it in that box's place.
    textModo = CajaEstado(area, u"TextModo"_s, Rectangulo(6840, 120, 3255, 375));
    MostrarTexto(*textModo, u"Modo impresión"_s, Rosa);
    textModo->hide();

    picture1 = EtiquetaPlana(area);
    picture1->setObjectName(u"Picture1"_s);
    picture1->setGeometry(Rectangulo(2070, 720, 6000, 2400));
    // The logo is drawn once at the label's size, so the geometry must be set first.
    picture1->setPixmap(DibujarLogotipo(picture1->size()));

    labelInfo = EtiquetaPlana(area);
    labelInfo->setObjectName(u"LabelInfo"_s);
    labelInfo->setAlignment(Qt::AlignCenter);
    labelInfo->setGeometry(Rectangulo(360, 3240, 9855, 495));
    PonerColorFondo(*labelInfo, Blanco);

    // Beyond the original layout, over the foot of the logo so that nothing else moves: a red
    // line while one of the desk's files cannot be written. Which file and why is in its tooltip
    // and, when it starts failing, on the information line.
    auto* labelEscritura = EtiquetaPlana(area);
    labelEscritura->setObjectName(u"LabelEscritura"_s);
    labelEscritura->setAlignment(Qt::AlignCenter);
    // Wraps so that a long failure text stays inside the fixed line instead of being cut.
    labelEscritura->setWordWrap(true);
    labelEscritura->setGeometry(Rectangulo(360, 2700, 9855, 480));
    labelEscritura->setText(TextoFalloEscritura());
    labelEscritura->setStyleSheet(
        u"background-color: %1; color: white; font-weight: bold;"_s.arg(Rgb(Rojo)));
    EstadoArchivos& archivos = ArchivosDe(estado);
    // Refreshes the red line from the files' state. Its tooltip holds every detail, one per line,
    // and the line is visible only while some file fails.
    const auto mostrar = [labelEscritura, &archivos] {
        labelEscritura->setToolTip(archivos.Detalles().join(u'\n'));
        labelEscritura->setVisible(archivos.HayFallos());
    };
    // The label is the context of this connection, so the connection ends if the label goes away.
    connect(&archivos, &EstadoArchivos::FallosCambiados, labelEscritura, mostrar);
    // A new failure also goes to the information line, stamped with the time.
    connect(&archivos, &EstadoArchivos::FalloNuevo, this, [this, mostrar](const QString& detalle) {
        mostrar();
        MostrarNotificacion(detalle);
    });
    // Failures raised before these connections existed sent their signals to nobody; this call
    // shows them now.
    mostrar();
    // Files that failed before the window existed (config.txt at start).
    if (archivos.HayFallos()) {
        MostrarNotificacion(archivos.Detalles().constFirst());
    }

    // The buttons share one row, 105 twips apart. Each is 1815 twips wide (121 pixels), except the
    // one with the longer caption, which is 2055 twips wide.
    botonHistoricoPedidos = Boton(area, u"butHistoricoPedidos"_s, u"Últimos Pedidos"_s, Naranja,
                                  Rectangulo(240, 3840, 1815, 615));
    botonUltimoMensaje = Boton(area, u"butUltimoMensaje"_s, u"Último Mensaje"_s, Naranja,
                               Rectangulo(2160, 3840, 1815, 615));
    botonProductosSinIngredientes =
        Boton(area, u"CommandProductosSinIngredientes"_s, u"Marcar Prod. Agotados"_s, Naranja,
              Rectangulo(4080, 3840, 2055, 615));
    botonInformes =
        Boton(area, u"butInformes"_s, u"Informes"_s, Naranja, Rectangulo(6240, 3840, 1815, 615));
    // Cerrar and Cancelar Cerrar occupy the same rectangle; the window starts with Cerrar visible
    // but disabled and Cancelar Cerrar hidden.
    botonCerrar = Boton(area, u"butCerrar"_s, u"Cerrar Temporalmente"_s, AzulClaro,
                        Rectangulo(8160, 3840, 1815, 615));
    botonCerrar->setEnabled(false);
    botonCancelarCerrar = Boton(area, u"butCancelarCerrar"_s, u"Cancelar Cerrar"_s, AzulClaro,
                                Rectangulo(8160, 3840, 1815, 615));
    botonCancelarCerrar->hide();

    label1 = EtiquetaPlana(u"Productos Agotados:"_s, area);
    label1->setObjectName(u"Label1"_s);
    label1->setGeometry(Rectangulo(240, 4560, 2295, 375));
    PonerColorFondo(*label1, Blanco);

    // Beyond the original layout: tickets that did not print wait here, in plain sight.
    botonTicketsNoImpresos =
        Boton(area, u"butTicketsNoImpresos"_s, QString(), Rojo, Rectangulo(6480, 4500, 3495, 375));
    // Gives the button its caption and, with a count of 0, hides it until a positive count
    // arrives.
    MostrarTicketsNoImpresos(0);

    // The columns and their settings come with the sold-out list itself.
    listaAgotados = new QTreeWidget(area);
    listaAgotados->setObjectName(u"ListViewProductosNoIngredientes"_s);
    listaAgotados->setGeometry(Rectangulo(240, 4920, 9735, 2055));
    listaAgotados->setRootIsDecorated(false);
    listaAgotados->setColumnCount(0);
}

void Form1::CrearMenu() {
    menu = menuBar()->addMenu(u"Menú"_s);
    menu->setObjectName(u"Menu"_s);
    // Each action is added to the one menu and named, so it can be found by its object name.
    const auto accion = [this](const QString& nombre, const QString& texto) {
        QAction* nueva = menu->addAction(texto);
        nueva->setObjectName(nombre);
        return nueva;
    };
    accionConfiguracion = accion(u"Configuracion"_s, u"Configuración General"_s);
    accionImpresora = accion(u"Impresora"_s, u"Configurarión de Impresoras"_s);
    accionActualizar = accion(u"Actualizar"_s, u"Actualizar Configuración"_s);
    accionMusica = accion(u"Musica"_s, u"Reproducir Música"_s);
    accionActualizaciones = accion(u"Actualizaciones"_s, u"Comprobar Actualizaciones"_s);
    accionAdmin = accion(u"Admin"_s, u"Admin"_s);
    accionTicketsNoImpresos = accion(u"TicketsNoImpresos"_s, u"Tickets sin imprimir"_s);
}

void Form1::CrearTemporizadores() {
    // No interval here: a timer runs only once code has set its interval and started it.
    const auto temporizador = [this](const QString& nombre) {
        // Parented to the window, so every timer is deleted with it.
        auto* nuevo = new QTimer(this);
        nuevo->setObjectName(nombre);
        return nuevo;
    };
    timerPrimeraConfig = temporizador(u"TimerPrimeraConfig"_s);
    timerPedidos = temporizador(u"TimerPedidos"_s);
    timerConfig = temporizador(u"TimerConfig"_s);
    timerMusica = temporizador(u"TimerMusica"_s);
    timerPedActualizado = temporizador(u"TimerPedActualizado"_s);
}

void Form1::Conectar() {
    connect(&estado, &Estado::ConexionEnLinea, this, &Form1::MostrarConexionEnLinea);
    connect(&estado, &Estado::ConexionCaida, this, &Form1::MostrarConexionCaida);
    // Info changes go straight to the label, without the time stamp that MostrarNotificacion adds.
    connect(&estado, &Estado::InfoCambiada, labelInfo, &QLabel::setText);
    connect(&estado, &Estado::Notificacion, this, &Form1::MostrarNotificacion);
    connect(&estado, &Estado::ModoAplicado, this, &Form1::AplicarModo);
    connect(&estado, &Estado::ConfiguracionActualizada, this, &Form1::AplicarConfiguracion);
    // Once the first configuration's retries are over, the retry timer stops.
    connect(&estado, &Estado::FinReintentosPrimeraConfig, timerPrimeraConfig, &QTimer::stop);
    connect(&estado, &Estado::PendientesCambiados, this, &Form1::SeguirPendientes);
    connect(&estado, &Estado::EstadoAperturaRecibido, this, &Form1::MostrarEstadoApertura);
    // Every change of the application's focus window reaches VentanaEnfocada.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Form1::VentanaEnfocada);

    connect(timerPrimeraConfig, &QTimer::timeout, this, &Form1::TimerPrimeraConfig_Timer);
    connect(timerPedidos, &QTimer::timeout, this, &Form1::TimerPedidos_Timer);
    connect(timerConfig, &QTimer::timeout, this, &Form1::TimerConfig_Timer);
    connect(timerMusica, &QTimer::timeout, this, &Form1::TimerMusica_Timer);
    connect(timerPedActualizado, &QTimer::timeout, this, &Form1::TimerPedActualizado_Timer);

    connect(accionConfiguracion, &QAction::triggered, this, &Form1::Configuracion_Click);
    connect(accionImpresora, &QAction::triggered, this, &Form1::Impresora_Click);
    connect(accionActualizar, &QAction::triggered, this, &Form1::Actualizar_Click);
    connect(accionMusica, &QAction::triggered, this, &Form1::Musica_Click);
    connect(accionActualizaciones, &QAction::triggered, this, &Form1::Actualizaciones_Click);
    connect(accionAdmin, &QAction::triggered, this, &Form1::Admin_Click);
    connect(accionTicketsNoImpresos, &QAction::triggered, this, &Form1::TicketsNoImpresos_Click);
    // The menu item and the red button open the same list of unprinted tickets.
    connect(botonTicketsNoImpresos, &QPushButton::clicked, this, &Form1::TicketsNoImpresos_Click);

    connect(botonHistoricoPedidos, &QPushButton::clicked, this, &Form1::butHistoricoPedidos_Click);
    connect(botonUltimoMensaje, &QPushButton::clicked, this, &Form1::butUltimoMensaje_Click);
    connect(botonProductosSinIngredientes, &QPushButton::clicked, this,
            &Form1::CommandProductosSinIngredientes_Click);
    connect(botonInformes, &QPushButton::clicked, this, &Form1::butInformes_Click);
    connect(botonCerrar, &QPushButton::clicked, this, &Form1::butCerrar_Click);
    connect(botonCancelarCerrar, &QPushButton::clicked, this, &Form1::butCancelarCerrar_Click);

    connect(listaAgotados, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* fila) { ListViewProductosNoIngredientes_Click(fila); });
    // itemChanged fires for any data change in any column. Only column 0 carries the tick, so
    // changes in other columns are not taken as a tick or untick.
    connect(listaAgotados, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* fila, int col) {
        if (col == 0) {
            ListViewProductosNoIngredientes_ItemCheck(fila);
        }
    });
}

void Form1::MostrarTicketsNoImpresos(int cuantos) {
    // 1 gives the singular caption; 3 gives "3 tickets sin imprimir".
    botonTicketsNoImpresos->setText(cuantos == 1 ? u"1 ticket sin imprimir"_s
                                                 : u"%1 tickets sin imprimir"_s.arg(cuantos));
    // A count of 0 or below hides the button.
    botonTicketsNoImpresos->setVisible(cuantos > 0);
}

void Form1::PonerPanelImpresoras(QWidget* panel) {
    // No size grip, because the client area has a fixed size. Stretch 1 lets the panel take the
    // bar's free width.
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(panel, 1);
}

// Replaces whatever the information line showed. "H:mm" has no leading zero on the hour, so a
// notice at 9:05 starts with "9:05 ".
void Form1::MostrarNotificacion(const QString& texto) {
    // Stamped, so that the staff can tell an old notice from a new one.
    labelInfo->setText(reloj.Ahora().toString(u"H:mm"_s) + u" "_s + texto);
}

// Only announces the choice; whatever opens the list listens to TicketsNoImpresosElegidos.
void Form1::TicketsNoImpresos_Click() {
    emit TicketsNoImpresosElegidos();
}

void Form1::MostrarConexionEnLinea() {
    MostrarTexto(*textEstadoConexion, u"En línea"_s, Verde);
}

void Form1::MostrarConexionCaida() {
    MostrarTexto(*textEstadoConexion, u"Sin conexión"_s, Rojo);
    MostrarTexto(*textEstadoApertura, u"??"_s, Blanco);
}
