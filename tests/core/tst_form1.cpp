// The main window: its controls, the connection display, the handlers that gate or hand over
// work, the first and later activations, the close request and the shutdown.

#include "core/EstadoArchivos.h"
#include "core/ui/Form1.h"
#include "core/ui/Ventanas.h"
#include "support/BackendFalso.h"
#include "support/Pendientes.h"
#include "support/Rutas.h"
#include "support/ServiciosPrueba.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Exact RGB values that ColorFondo compares with QCOMPARE, so the form must paint these very
// values. A shade one unit off fails the control tests.
const QColor Blanco(255, 255, 255);
const QColor Rojo(255, 0, 0);
const QColor Verde(0, 255, 0);
const QColor Rosa(255, 128, 255);
const QColor Naranja(245, 124, 0);
const QColor AzulClaro(192, 192, 255);

// The whole text of the box shown when closing while an order or message is on screen. It is
// compared whole through Textos(), so any change of wording must be made here as well.
const QString TextoPendiente =
    u"Hay un pedido o mensaje sin responder, por favor, atienda el pedido/mensaje y luego cierre "
    "el programa si lo desea."_s;
// The close question, compared whole in the tests that answer No, answer Yes, or unload while it
// is open.
const QString TextoPregunta =
    u"¿Está seguro que desea cerrar el programa? Si lo que desea es NO RECIBIR MÁS PEDIDOS POR UN "
    "TIEMPO, por favor, responda No y utilice el botón Cerrar Temporalmente de la pantalla "
    "principal."_s;

// The main window and the window registry on the shared services, against backend.
struct VentanaPrincipal : ServiciosPrueba {
    // Both addresses point at the fake backend, so requests reach it whichever of the two is used.
    // When otrosDialogos is given it receives the window's boxes, and its owner must keep it alive
    // until this object is gone.
    explicit VentanaPrincipal(const BackendFalso& backend, Dialogos* otrosDialogos = nullptr)
        : ServiciosPrueba(backend.URLHttp(), backend.URLHttp(), otrosDialogos) {}

    // Members are built in declaration order. ventanas must come before form, because form is
    // bound from ventanas.Principal(). Swapping the two lines would bind form from a registry not
    // yet constructed.
    Ventanas ventanas{estado, servicios, cliente};
    // form is a reference into the registry, not an owned window, so it lives exactly as long as
    // ventanas does.
    Form1& form = ventanas.Principal();
};

// What a box shows at a point away from any text: its background colour.
QColor ColorFondo(QWidget& control) {
    // grab() renders the widget without needing a real screen capture. The pixel 4 from the right
    // edge and 4 from the top lies inside the border but clear of centred text: for a 217x25 box
    // that is (213, 4).
    const QImage imagen = control.grab().toImage();
    return imagen.pixelColor(imagen.width() - 4, 4);
}

// Where a control's text is drawn: the box around its black pixels (borders are grey).
QRect ZonaTexto(QWidget& control) {
    // Each pixel whose brightest channel is under 60 counts as text, so grey borders and coloured
    // backgrounds are left out. Black captions on a dark background would not be told apart.
    const QImage imagen = control.grab().toImage();
    // It starts as a null rectangle. If no dark pixel is found it stays null, and ventanaYMenu
    // checks for that with isNull().
    QRect zona;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor color = imagen.pixelColor(x, y);
            if (qMax(color.red(), qMax(color.green(), color.blue())) < 60) {
                // Uniting one-pixel rectangles grows zona into the bounding box of all dark
                // pixels. For example, pixels at (10, 5) and (40, 20) give the rectangle from (10,
                // 5) to (40, 20).
                zona |= QRect(x, y, 1, 1);
            }
        }
    }
    return zona;
}

QString Texto(const QWidget& control) {
    // Reading the "text" property works alike for line edits, labels and buttons. A widget without
    // that property yields an invalid QVariant, which gives an empty string.
    return control.property("text").toString();
}

// The close event the window system sends when the user closes the window from its title bar
// or system menu: spontaneous, delivered to the window and from there to the widget.
bool CerrarDesdeBarraDeTitulo(Form1& form) {
    // A QCloseEvent starts out accepted, so the value returned is true only if nothing along the
    // delivery path ignored it. The tests expect false whenever the form refuses to close.
    QCloseEvent evento;
    // The spontaneous flag is what sets this apart from a close() call in code.
    // cierreDelProgramaSinPreguntas shows that the flag decides whether the question is asked.
    QSpontaneKeyEvent::setSpontaneous(&evento);
    // windowHandle() is null until the widget has been shown, so every caller shows the form
    // before closing it this way.
    QCoreApplication::sendEvent(form.windowHandle(), &evento);
    return evento.isAccepted();
}

// Matches the path exactly; a request's query string is kept apart in its consulta field. So
// "prueba/eco?a=1" is found under the path "prueba/eco", as conexionTrasPeticionesReales relies
// on.
QList<BackendFalso::Peticion> PeticionesA(const BackendFalso& backend, const QString& ruta) {
    QList<BackendFalso::Peticion> encontradas;
    for (const auto& peticion : backend.Peticiones()) {
        if (peticion.ruta == ruta) {
            encontradas.append(peticion);
        }
    }
    return encontradas;
}

// The five timers in a fixed order, looked up by object name. A renamed timer gives a null entry.
// temporizadoresParadosSinIntervalo catches that with QVERIFY, while ArrancarTemporizadores would
// dereference it.
QList<QTimer*> Temporizadores(Form1& form) {
    QList<QTimer*> lista;
    for (const char* nombre : {"TimerPrimeraConfig", "TimerPedidos", "TimerConfig", "TimerMusica",
                               "TimerPedActualizado"}) {
        lista.append(form.findChild<QTimer*>(QLatin1String(nombre)));
    }
    return lista;
}

void ArrancarTemporizadores(Form1& form) {
    for (QTimer* temporizador : Temporizadores(form)) {
        // One minute is far longer than any test, so none fires on its own. The close tests then
        // check that the unload stopped each one.
        temporizador->start(60000);
    }
}

// A message box that unloads the desk while it is open, as a termination signal arriving during
// the close question does, and then answers Yes.
class DialogosQueDescargan final : public Dialogos {
public:
    // Runs when a box opens. descargaDuranteLaPregunta uses it to unload the desk while the
    // question is still showing.
    std::function<void()> alMostrar;
    QStringList textos;
    bool respondida = false; // the open box's continuation has run
    QObject vida;            // an answer still to come goes with the box
    // The synchronous path records the text, runs the hook and answers Yes at once.
    RespuestaDialogo Mostrar(const QString& texto, BotonesDialogo, IconoDialogo,
                             const QString&) override {
        textos.append(texto);
        if (alMostrar) {
            alMostrar();
        }
        return RespuestaDialogo::Si;
    }

    // The asynchronous path answers on a zero-delay timer, that is, only once the event loop runs.
    // The form is therefore already waiting on its question when alMostrar unloads it.
    void Abrir(const QString& texto, BotonesDialogo, IconoDialogo, const QString&,
               const QObject* contexto, std::function<void(RespuestaDialogo)> alCerrar) override {
        textos.append(texto);
        // The timer's context is the application, not the form, so the lambda runs even if the
        // form is gone. It captures this, so this object must outlive that turn of the loop; the
        // test waits for respondida to make sure.
        QTimer::singleShot(
            0, QCoreApplication::instance(),
            [this, vigilante = QPointer<const QObject>(contexto), alCerrar = std::move(alCerrar)] {
                if (alMostrar) {
                    alMostrar();
                }
                // QPointer turns null if the asker's context object is deleted meanwhile. In that
                // case the answer is dropped rather than delivered to a destroyed window.
                if (alCerrar && !vigilante.isNull()) {
                    alCerrar(RespuestaDialogo::Si);
                }
                // Set even when the answer was dropped, so a waiting test always finishes.
                respondida = true;
            });
    }
};

} // namespace

// Windows for the registry's tests: a window's name is its class's name.
class FormOtra : public QWidget {
    Q_OBJECT
};
// Records whether its close came from the window system. espontaneo must point somewhere before
// any close event arrives, otherwise closeEvent dereferences null; the factory in
// ventanasUnaVezYDescargadas sets it.
class FormPrueba : public QWidget {
    Q_OBJECT

public:
    bool* espontaneo = nullptr;
    void closeEvent(QCloseEvent* evento) override {
        *espontaneo = evento->spontaneous();
        QWidget::closeEvent(evento);
    }
};

class PruebaForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlesAlEmpezar_data();
    void controlesAlEmpezar();
    void ventanaYMenu();
    void temporizadoresParadosSinIntervalo();
    void estadoSeMuestra();
    void lineaRojaMientrasNoSeGuarda();
    void conexionTrasPeticionesReales();

    void primeraActivacion_data();
    void primeraActivacion();
    void primeraConfiguracionSeReintenta();
    void primeraActivacionEsperaSuDescarga();
    void activacionPosterior_data();
    void activacionPosterior();
    void volverDeUnaCajaNoEsActivacion();

    void timerPedidosRespetaPendientes_data();
    void timerPedidosRespetaPendientes();
    void temporizadoresSiguenLosPendientes_data();
    void temporizadoresSiguenLosPendientes();
    void timerConfigRefrescaCadaNSegundos();
    void actualizarDesdeElMenu_data();
    void actualizarDesdeElMenu();
    void musicaAlterna();
    void sinSenalesConectadasNoHaceNada();
    void historicoNoSeAbreConPedidoPendiente();
    void ultimoMensaje_data();
    void ultimoMensaje();

    void cierreConPendiente_data();
    void cierreConPendiente();
    void cierreRespondiendoNo();
    void cierreRespondiendoSi_data();
    void cierreRespondiendoSi();
    void cierreSiguePeseAFalloDeLaPeticion();
    void segundoCierreMientrasSeInformaDelCierre();
    void cierreDelProgramaSinPreguntas_data();
    void cierreDelProgramaSinPreguntas();
    void descargaDuranteLaPregunta();
    void ventanasUnaVezYDescargadas();

private:
    // Shows the form and waits until estado.Inicializado is set, that is, until the first
    // activation has finished its work. QTRY_VERIFY gives up after its default timeout.
    void Mostrar();

    // VentanaPrincipal is built against backend's address, so backend is created first and reset
    // last.
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<VentanaPrincipal> e;
};

void PruebaForm1::init() {
    // Each test function gets a fresh backend and a fresh window, so no timer, hook or connection
    // carries over between tests.
    backend = std::make_unique<BackendFalso>();
    e = std::make_unique<VentanaPrincipal>(*backend);
}

void PruebaForm1::cleanup() {
    // descargaDuranteLaPregunta destroys the window itself before leaving. In that case there is
    // nothing to tear down and no leftover answers to check.
    if (!e) {
        return;
    }
    // An answer left over means a box the test expected never appeared.
    const qsizetype sobrantes = e->dialogos.RespuestasPendientes();
    e.reset();
    backend.reset();
    QCOMPARE(sobrantes, 0);
}

void PruebaForm1::Mostrar() {
    e->form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e->form));
    QTRY_VERIFY(e->estado.Inicializado);
}

void PruebaForm1::controlesAlEmpezar_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QRect>("lugar");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("activo");
    QTest::addColumn<QColor>("fondo");

    // Rows hold name, text, geometry, visibility, enabled state and background. TextModo sits in
    // TextEstadoApertura's place but hidden, butCancelarCerrar in butCerrar's place but hidden,
    // and butCerrar starts disabled.
    QTest::newRow("TextEstablecimiento") << u"TextEstablecimiento"_s << u"No configurado"_s
                                         << QRect(8, 8, 217, 25) << true << true << Rojo;
    QTest::newRow("TextEstadoConexion") << u"TextEstadoConexion"_s << u"Sin conexión"_s
                                        << QRect(232, 8, 217, 25) << true << true << Rojo;
    QTest::newRow("TextEstadoApertura")
        << u"TextEstadoApertura"_s << QString() << QRect(456, 8, 217, 25) << true << true << Blanco;
    QTest::newRow("TextModo") << u"TextModo"_s << u"Modo impresión"_s << QRect(456, 8, 217, 25)
                              << false << true << Rosa;
    QTest::newRow("LabelInfo") << u"LabelInfo"_s << QString() << QRect(24, 216, 657, 33) << true
                               << true << Blanco;
    QTest::newRow("butHistoricoPedidos") << u"butHistoricoPedidos"_s << u"Últimos Pedidos"_s
                                         << QRect(16, 256, 121, 41) << true << true << Naranja;
    QTest::newRow("butUltimoMensaje") << u"butUltimoMensaje"_s << u"Último Mensaje"_s
                                      << QRect(144, 256, 121, 41) << true << true << Naranja;
    QTest::newRow("CommandProductosSinIngredientes")
        << u"CommandProductosSinIngredientes"_s << u"Marcar Prod. Agotados"_s
        << QRect(272, 256, 137, 41) << true << true << Naranja;
    QTest::newRow("butInformes") << u"butInformes"_s << u"Informes"_s << QRect(416, 256, 121, 41)
                                 << true << true << Naranja;
    QTest::newRow("butCerrar") << u"butCerrar"_s << u"Cerrar Temporalmente"_s
                               << QRect(544, 256, 121, 41) << true << false << AzulClaro;
    QTest::newRow("butCancelarCerrar") << u"butCancelarCerrar"_s << u"Cancelar Cerrar"_s
                                       << QRect(544, 256, 121, 41) << false << true << AzulClaro;
    QTest::newRow("Label1") << u"Label1"_s << u"Productos Agotados:"_s << QRect(16, 304, 153, 25)
                            << true << true << Blanco;
}

void PruebaForm1::controlesAlEmpezar() {
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    QFETCH(QRect, lugar);
    QFETCH(bool, visible);
    QFETCH(bool, activo);
    QFETCH(QColor, fondo);

    // Only exposure is awaited, not the first activation. The values checked are the ones the form
    // has right after it appears.
    e->form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e->form));
    auto* control = e->form.findChild<QWidget*>(nombre);
    QVERIFY(control);
    QCOMPARE(Texto(*control), texto);
    QCOMPARE(control->geometry(), lugar);
    QCOMPARE(control->isVisible(), visible);
    QCOMPARE(control->isEnabled(), activo);
    QCOMPARE(ColorFondo(*control), fondo);
    // Only line edits are expected to be read-only with centred text; labels and buttons skip this
    // check.
    if (auto* caja = qobject_cast<QLineEdit*>(control)) {
        QVERIFY(caja->isReadOnly());
        QCOMPARE(caja->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
}

void PruebaForm1::ventanaYMenu() {
    Form1& form = e->form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), u"Brinzola"_s);
    // The central widget's size is fixed, so the geometries in controlesAlEmpezar stay inside it.
    QCOMPARE(form.centralWidget()->size(), QSize(676, 483));
    // A point at the left edge, between the status boxes and the info label, shows the window's
    // own white background.
    QCOMPARE(form.centralWidget()->grab().toImage().pixelColor(4, 120), Blanco);
    QCOMPARE(qobject_cast<QLabel*>(form.findChild<QWidget*>(u"LabelInfo"_s))->alignment(),
             Qt::AlignCenter);

    // Every caption is drawn whole inside its button, wrapped where one line is too long: a
    // clipped caption runs into the padding, 3 pixels from either side.
    for (QPushButton* boton : form.centralWidget()->findChildren<QPushButton*>()) {
        // Enabled first so that butCerrar, disabled at start, draws its caption in black. A greyed
        // caption would fall above ZonaTexto's threshold and read as missing.
        boton->setEnabled(true);
        const QRect texto = ZonaTexto(*boton);
        QVERIFY2(!texto.isNull(), qPrintable(boton->objectName()));
        // With 3 pixels of padding on each side, a caption that touches column 3 or width-4 has
        // been clipped. For a 121-wide button the rightmost text pixel must be at most 116.
        QVERIFY2(texto.left() >= 4 && texto.right() <= boton->width() - 5,
                 qPrintable(boton->objectName()));
    }

    auto* lista = form.findChild<QTreeWidget*>(u"ListViewProductosNoIngredientes"_s);
    QVERIFY(lista);
    QCOMPARE(lista->geometry(), QRect(16, 328, 649, 137));
    QVERIFY(lista->isVisible());
    auto* picture = form.findChild<QLabel*>(u"Picture1"_s);
    QVERIFY(picture);
    QVERIFY(picture->isVisible());
    QVERIFY(!picture->pixmap().isNull());
    // Drawn with twice the pixels it takes, sharp on a desktop scaled by two.
    QCOMPARE(picture->pixmap().devicePixelRatio(), 2.0);
    // The pixmap's logical size equals the label's size, so the doubled pixels are drawn at the
    // label's logical size and not at twice it.
    QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(), picture->size());

    const QList<QAction*> menus = form.menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first()->text(), u"Menú"_s);
    QStringList nombres;
    QStringList textos;
    for (QAction* accion : menus.first()->menu()->actions()) {
        nombres.append(accion->objectName());
        textos.append(accion->text());
    }
    // Object names and captions of the single menu are compared in order and character for
    // character.
    QCOMPARE(nombres, (QStringList{u"Configuracion"_s, u"Impresora"_s, u"Actualizar"_s, u"Musica"_s,
                                   u"Actualizaciones"_s, u"Admin"_s, u"TicketsNoImpresos"_s}));
    QCOMPARE(textos,
             (QStringList{u"Configuración General"_s, u"Configurarión de Impresoras"_s,
                          u"Actualizar Configuración"_s, u"Reproducir Música"_s,
                          u"Comprobar Actualizaciones"_s, u"Admin"_s, u"Tickets sin imprimir"_s}));
}

void PruebaForm1::temporizadoresParadosSinIntervalo() {
    // Also after the first activation of an unconfigured desk.
    Mostrar();
    // The timer list is checked after the first activation too. An interval of 0 shows that no
    // timer was ever started with a configured interval.
    for (QTimer* temporizador : Temporizadores(e->form)) {
        QVERIFY(temporizador);
        QVERIFY2(!temporizador->isActive(), qPrintable(temporizador->objectName()));
        QCOMPARE(temporizador->interval(), 0);
    }
}

void PruebaForm1::estadoSeMuestra() {
    Form1& form = e->form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Estado's display calls write straight into the form's boxes, so the window shows each change
    // at once.
    e->estado.MostrarConexionEnLinea();
    QCOMPARE(form.TextEstadoConexion().text(), u"En línea"_s);
    QCOMPARE(ColorFondo(form.TextEstadoConexion()), Verde);

    Form1::MostrarTexto(form.TextEstadoApertura(), u"Abierto"_s, Verde);
    e->estado.MostrarConexionCaida();
    QCOMPARE(form.TextEstadoConexion().text(), u"Sin conexión"_s);
    QCOMPARE(ColorFondo(form.TextEstadoConexion()), Rojo);
    QCOMPARE(form.TextEstadoApertura().text(), u"??"_s);
    QCOMPARE(ColorFondo(form.TextEstadoApertura()), Blanco);

    e->estado.MostrarInfo(u"Avi 001: /no/existe.mp3"_s);
    QCOMPARE(form.LabelInfo().text(), u"Avi 001: /no/existe.mp3"_s);
    e->estado.MostrarInfo(QString());
    QCOMPARE(form.LabelInfo().text(), QString());
}

// A file that can't be written shows the red line, with the file and the reason on the
// information line, until every failing file has been written again. A failure from before the
// window existed (config.txt at start) shows as soon as it does.
void PruebaForm1::lineaRojaMientrasNoSeGuarda() {
    // The exact text of the red line, which is the same whichever file fails; the detail goes to
    // the information line and the tooltip.
    const QString texto =
        u"No se puede guardar en la carpeta del programa (disco lleno o sin permiso): los tickets "
        "sin imprimir y los pedidos impresos se conservan solo en memoria."_s;
    Form1& form = e->form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* linea = form.findChild<QLabel*>(u"LabelEscritura"_s);
    QVERIFY(linea);
    QVERIFY(!linea->isVisible());

    EstadoArchivos& archivos = ArchivosDe(e->estado);
    // Anotar with a number and a description marks a file as failing; the same call with {} clears
    // it.
    archivos.Anotar(u"ultpedim.txt"_s,
                    {61, u"No se ha podido escribir ultpedim.txt: Disco lleno"_s});
    archivos.Anotar(u"config.txt"_s, {70, u"No se ha podido leer config.txt: Permiso denegado"_s});
    // The label shows and hides without any call on the form, by following the record of failing
    // files.
    QVERIFY(linea->isVisible());
    QCOMPARE(linea->text(), texto);
    QCOMPARE(ColorFondo(*linea), Rojo);
    // The information line shows the last failure noted, config.txt here, while the tooltip still
    // lists ultpedim.txt's.
    QVERIFY(form.LabelInfo().text().endsWith(u"config.txt: Permiso denegado"_s));
    QVERIFY(linea->toolTip().contains(u"ultpedim.txt: Disco lleno"_s));

    archivos.Anotar(u"ultpedim.txt"_s, {});
    // Clearing one file does not hide the line while another still fails.
    QVERIFY(linea->isVisible()); // config.txt still fails
    archivos.Anotar(u"config.txt"_s, {});
    QVERIFY(!linea->isVisible());

    archivos.Anotar(u"config.txt"_s, {70, u"No se ha podido leer config.txt"_s});
    // A window built after the failure shows it from its constructor. It is never shown, so
    // isHidden() is used rather than isVisible().
    Form1 despues(e->estado, e->servicios, e->cliente, e->ventanas);
    QVERIFY(!despues.findChild<QLabel*>(u"LabelEscritura"_s)->isHidden());
    QVERIFY(despues.LabelInfo().text().endsWith(u"No se ha podido leer config.txt"_s));
    archivos.Anotar(u"config.txt"_s, {});
}

void PruebaForm1::conexionTrasPeticionesReales() {
    Form1& form = e->form;
    // The callback's context is a local QObject that lives through the wait. The wait gives up
    // after 20 s and returns "sin fin", so a request that never ends fails the comparison instead
    // of reading an empty optional.
    const auto pedir = [this](const QString& ruta) {
        QObject contexto;
        std::optional<QString> texto;
        e->cliente.PeticionAsincrona(
            ruta, &contexto, [&texto](const ClienteBackend::Respuesta& r) { texto = r.texto; });
        return QTest::qWaitFor([&texto] { return texto.has_value(); }, 20000) ? *texto
                                                                              : u"sin fin"_s;
    };
    // Registered under the bare path: the "?a=1" query in the request below does not stop it
    // matching.
    backend->Responder(u"prueba/eco"_s, "hola");
    QCOMPARE(pedir(u"prueba/eco?a=1"_s), u"hola"_s);
    // A real request that is answered is enough for the form to show the connection as online.
    QCOMPARE(form.TextEstadoConexion().text(), u"En línea"_s);

    // The backend drops the connection on this path; the test expects the client to hand back the
    // text "error".
    backend->CerrarConexion(u"prueba/caida"_s);
    QCOMPARE(pedir(u"prueba/caida?a=1"_s), u"error"_s);
    QCOMPARE(form.TextEstadoConexion().text(), u"Sin conexión"_s);
    QCOMPARE(form.TextEstadoApertura().text(), u"??"_s);
}

void PruebaForm1::primeraActivacion_data() {
    // descargas is the expected number of configuration downloads, registros the expected number
    // of session-start signals, and volumenes the volumes the form sets. An id of 0 or below
    // counts as unconfigured: no download, and the session start is signalled once.
    QTest::addColumn<qint32>("id");
    QTest::addColumn<qint16>("noIniciar");
    QTest::addColumn<qint16>("tipoAudio");
    QTest::addColumn<bool>("minimizar");
    QTest::addColumn<int>("descargas");
    QTest::addColumn<int>("registros");
    QTest::addColumn<QList<int>>("volumenes");

    QTest::newRow("unconfigured") << 0 << qint16(0) << qint16(0) << false << 0 << 1 << QList<int>();
    QTest::newRow("negative id") << -5 << qint16(0) << qint16(0) << false << 0 << 1 << QList<int>();
    // Configured with noIniciar 1: one download, no session-start signal, and with tiporeproaudio
    // 1 the configured volume 35 is set once.
    QTest::newRow("configured, media player, no session start, minimised")
        << 42 << qint16(1) << qint16(1) << true << 1 << 0 << QList<int>{35};
}

void PruebaForm1::primeraActivacion() {
    QFETCH(qint32, id);
    QFETCH(qint16, noIniciar);
    QFETCH(qint16, tipoAudio);
    QFETCH(bool, minimizar);
    QFETCH(int, descargas);
    QFETCH(int, registros);
    QFETCH(QList<int>, volumenes);

    Estado& estado = e->estado;
    Form1& form = e->form;
    estado.Credenciales.idEstablecimiento = id;
    estado.Credenciales.noIniciarConSistema = noIniciar;
    estado.ConfigGeneral.tiporeproaudio = tipoAudio;
    estado.ConfigGeneral.volumenmelodiawmp = 35;
    estado.ConfigGeneral.minimizartrasresp = minimizar;
    // Every flag set here must be cleared by the first activation, and the assertions below check
    // each one.
    estado.AnunciarPedido();
    estado.AnunciarMensaje();
    estado.ActualizacionComprobada = true;
    form.PonerReproduciendoMusica(true);

    QStringList orden;
    QList<int> volumenPuesto;
    bool timerAlDescargar = false;
    GanchosForm1& g = form.Ganchos();
    // Notes whether the retry timer is already running when the download is asked for, then
    // reports failure. fin is tested because timer retries call the hook without one.
    g.ActualizarConfiguracion = [&](const std::function<void(bool)>& fin) {
        orden.append(u"ActualizarConfiguracion"_s);
        timerAlDescargar = form.TimerPrimeraConfig().isActive();
        if (fin) {
            fin(false);
        }
    };
    QObject::connect(&form, &Form1::MelodiaConfigurada,
                     [&] { orden.append(u"PrepararMelodia"_s); });
    QObject::connect(&form, &Form1::VolumenMelodiaConfigurado,
                     [&](int volumen) { volumenPuesto.append(volumen); });
    QObject::connect(&form, &Form1::InicioConSesionDebido,
                     [&] { orden.append(u"RegistrarInicioSistema"_s); });
    QObject::connect(&form, &Form1::AgotadosDebidos,
                     [&] { orden.append(u"ObtenerProductosAgotados"_s); });
    QObject::connect(&form, &Form1::SondeoDebido,
                     [&] { orden.append(u"ConsultarPedidosNuevos"_s); });
    QObject::connect(&form, &Form1::ActivacionTerminada,
                     [&] { orden.append(u"TerminarComprobacionAgotados"_s); });

    Mostrar();
    // Waits 50 ms so that a second, unwanted activation would have time to append to orden.
    QTest::qWait(50); // a second activation would show up here

    QCOMPARE(orden.count(u"ActualizarConfiguracion"_s), descargas);
    QCOMPARE(orden.count(u"RegistrarInicioSistema"_s), registros);
    QCOMPARE(volumenPuesto, volumenes);
    // Inicializar cleared the flags, so the sold-out list and the poll ran once each, last.
    QCOMPARE(orden.mid(orden.size() - 3),
             (QStringList{u"ObtenerProductosAgotados"_s, u"ConsultarPedidosNuevos"_s,
                          u"TerminarComprobacionAgotados"_s}));
    QCOMPARE(orden.count(u"ConsultarPedidosNuevos"_s), 1);
    QVERIFY(!estado.PedidoPendiente());
    QVERIFY(!estado.MensajePendiente());
    QVERIFY(!estado.ActualizacionComprobada);
    QVERIFY(!form.ReproduciendoMusica());
    QCOMPARE(form.isMinimized(), minimizar);

    QCOMPARE(form.TimerPrimeraConfig().isActive(), descargas > 0);
    QCOMPARE(timerAlDescargar, descargas > 0);
    // With a download the retry timer runs every 3000 ms. Without one it was never given an
    // interval.
    QCOMPARE(form.TimerPrimeraConfig().interval(), descargas > 0 ? 3000 : 0);
    // Everything went through hooks and signals; the fake backend saw no request.
    QVERIFY(backend->Peticiones().isEmpty());

    // Both shortcut paths are the platform's folder plus the same BrinzolaPedidos.desktop file
    // name.
    QCOMPARE(form.RutaAccesoEscritorio(),
             e->plataforma.CarpetaEscritorio() + u"/BrinzolaPedidos.desktop"_s);
    QCOMPARE(form.RutaAccesoInicio(),
             e->plataforma.CarpetaInicioAutomatico() + u"/BrinzolaPedidos.desktop"_s);
}

void PruebaForm1::primeraConfiguracionSeReintenta() {
    e->estado.Credenciales.idEstablecimiento = 42;
    int descargas = 0;
    int refrescos = 0;
    // A call with fin is the first activation's download; a call without fin is a timer retry that
    // nobody waits for.
    e->form.Ganchos().ActualizarConfiguracion = [&](const std::function<void(bool)>& fin) {
        if (fin) {
            ++descargas;
            fin(false);
        } else {
            ++refrescos;
        }
    };
    Mostrar();
    QCOMPARE(descargas, 1);
    QCOMPARE(refrescos, 0);
    // The 3-second timer keeps retrying, nobody waiting for it, while the download fails.
    QTRY_COMPARE_WITH_TIMEOUT(refrescos, 1, 5000);
    QCOMPARE(descargas, 1);
    // Stopped before the counters that the hook captures by reference go out of scope.
    e->form.TimerPrimeraConfig().stop();
}

void PruebaForm1::primeraActivacionEsperaSuDescarga() {
    // The first activation's work after its configuration download waits for that download's
    // end; an activation meanwhile starts nothing.
    e->estado.Credenciales.idEstablecimiento = 42;
    std::function<void(bool)> pendiente;
    int descargas = 0;
    QStringList orden;
    GanchosForm1& g = e->form.Ganchos();
    // Keeps the first download's continuation, so the test decides when that download ends.
    g.ActualizarConfiguracion = [&](std::function<void(bool)> fin) {
        // The first download's retries (nobody waits for them) are not this download.
        if (fin) {
            ++descargas;
            pendiente = std::move(fin);
        }
    };
    QObject::connect(&e->form, &Form1::MelodiaConfigurada,
                     [&] { orden.append(u"PrepararMelodia"_s); });
    QObject::connect(&e->form, &Form1::AgotadosDebidos,
                     [&] { orden.append(u"ObtenerProductosAgotados"_s); });
    QObject::connect(&e->form, &Form1::SondeoDebido,
                     [&] { orden.append(u"ConsultarPedidosNuevos"_s); });
    e->form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e->form));
    // Waits until the download has been asked for. The steps after it and Inicializado must still
    // be waiting.
    QTRY_COMPARE(descargas, 1);
    QVERIFY(orden.isEmpty());
    QVERIFY(!e->estado.Inicializado);
    // A second activation while the download is open starts neither another download nor the work
    // that follows it.
    e->form.Form_Activate();
    QCOMPARE(descargas, 1);
    QVERIFY(orden.isEmpty());

    QVERIFY(pendiente);
    // Ending the download with success runs the deferred steps in order: melody, sold-out list,
    // poll. Only then does the form count as initialised.
    pendiente(true);
    QCOMPARE(orden, (QStringList{u"PrepararMelodia"_s, u"ObtenerProductosAgotados"_s,
                                 u"ConsultarPedidosNuevos"_s}));
    QVERIFY(e->estado.Inicializado);
    e->form.TimerPrimeraConfig().stop();
}

void PruebaForm1::activacionPosterior_data() {
    // comprobar sets comprobarpedidotrasaceptar. agotados and consultas are the extra sold-out and
    // poll signals expected from the second activation. An order on screen blocks both; a message
    // blocks only the poll.
    QTest::addColumn<bool>("comprobar");
    QTest::addColumn<bool>("pedido");
    QTest::addColumn<bool>("mensaje");
    QTest::addColumn<int>("agotados");
    QTest::addColumn<int>("consultas");

    QTest::newRow("no poll by default") << false << false << false << 1 << 0;
    QTest::newRow("comprobarpedidotrasaceptar") << true << false << false << 1 << 1;
    QTest::newRow("order pending") << true << true << false << 0 << 0;
    QTest::newRow("message pending") << true << false << true << 1 << 0;
}

void PruebaForm1::activacionPosterior() {
    QFETCH(bool, comprobar);
    QFETCH(bool, pedido);
    QFETCH(bool, mensaje);
    QFETCH(int, agotados);
    QFETCH(int, consultas);

    int llamadasAgotados = 0;
    int llamadasConsulta = 0;
    int finales = 0;
    QObject::connect(&e->form, &Form1::AgotadosDebidos, [&] { ++llamadasAgotados; });
    QObject::connect(&e->form, &Form1::SondeoDebido, [&] { ++llamadasConsulta; });
    QObject::connect(&e->form, &Form1::ActivacionTerminada, [&] { ++finales; });
    // The first activation polls once and ends once; these values are the baseline for the counts
    // below.
    Mostrar();
    QVERIFY(QTest::qWaitForWindowActive(&e->form));
    QCOMPARE(llamadasConsulta, 1);
    QCOMPARE(finales, 1);

    e->estado.ConfigGeneral.comprobarpedidotrasaceptar = comprobar;
    PonerPendientePedido(e->estado, pedido);
    PonerPendienteMensaje(e->estado, mensaje);

    // Another of the desk's windows takes the focus and gives it back.
    QWidget otra;
    otra.setWindowTitle(u"Otra"_s);
    otra.show();
    otra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otra));
    // Losing the focus ends no activation, so the counter stays at 1 until the form is active
    // again.
    QCOMPARE(finales, 1);
    e->form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e->form));

    // Waited for, because the activation's work ends after the window system reports the window
    // active.
    QTRY_COMPARE(finales, 2);
    QCOMPARE(llamadasAgotados, 1 + agotados);
    QCOMPARE(llamadasConsulta, 1 + consultas);
}

void PruebaForm1::volverDeUnaCajaNoEsActivacion() {
    int finales = 0;
    QObject::connect(&e->form, &Form1::ActivacionTerminada, [&] { ++finales; });
    Mostrar();
    QVERIFY(QTest::qWaitForWindowActive(&e->form));
    QCOMPARE(finales, 1);

    // A real message box, shown without blocking. Getting the focus back from it must not count as
    // a new activation.
    QMessageBox caja(QMessageBox::Information, u"BrinzolaPedidos"_s, u"Aviso"_s);
    caja.show();
    caja.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&caja));
    caja.hide();
    e->form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e->form));
    // Waits 50 ms so that an activation the form wrongly started would have time to finish and be
    // counted.
    QTest::qWait(50);
    QCOMPARE(finales, 1);
}

void PruebaForm1::timerPedidosRespetaPendientes_data() {
    QTest::addColumn<bool>("pedido");
    QTest::addColumn<bool>("mensaje");
    QTest::newRow("nothing pending") << false << false;
    QTest::newRow("order pending") << true << false;
    QTest::newRow("message pending") << false << true;
    QTest::newRow("both pending") << true << true;
}

void PruebaForm1::timerPedidosRespetaPendientes() {
    QFETCH(bool, pedido);
    QFETCH(bool, mensaje);
    PonerPendientePedido(e->estado, pedido);
    PonerPendienteMensaje(e->estado, mensaje);
    int consultas = 0;
    QObject::connect(&e->form, &Form1::SondeoDebido, [&] { ++consultas; });

    // A 5 ms tick makes several timeouts happen quickly. With nothing pending each tick polls, so
    // at least two polls arrive.
    e->form.TimerPedidos().start(5);
    if (!pedido && !mensaje) {
        QTRY_VERIFY(consultas >= 2);
    } else {
        // The form's own handler runs before the spy's: three ticks seen are three ticks it
        // handled.
        QSignalSpy ticks(&e->form.TimerPedidos(), &QTimer::timeout);
        QTRY_VERIFY(ticks.size() >= 3);
        QCOMPARE(consultas, 0);
    }
    // Stopped before the test's counter goes out of scope.
    e->form.TimerPedidos().stop();
}

// The poll and the status checks follow each change of what waits on screen; a change that says
// nothing about a timer leaves it as it was.
void PruebaForm1::temporizadoresSiguenLosPendientes_data() {
    QTest::addColumn<int>("cambio");
    QTest::addColumn<qint32>("intervaloActualizado");
    QTest::addColumn<bool>("consultaAntes");
    QTest::addColumn<bool>("consultaDespues");
    QTest::addColumn<bool>("actualizadoDespues");
    using C = CambioPendientes;
    // Before: the poll as consultaAntes says, the status checks running every 7 s.
    QTest::newRow("pedido anunciado") << int(C::PedidoAnunciado) << 20000 << true << false << true;
    QTest::newRow("mensaje anunciado")
        << int(C::MensajeAnunciado) << 20000 << true << false << true;
    // A configured interval of 0 leaves the status checks at the 7 s they had.
    QTest::newRow("anunciado sin vigilancia")
        << int(C::PedidoAnunciado) << 0 << true << false << true;
    QTest::newRow("pedido resuelto") << int(C::PedidoResuelto) << 20000 << false << true << true;
    QTest::newRow("mensaje resuelto") << int(C::MensajeResuelto) << 20000 << false << true << true;
    QTest::newRow("pedido retirado") << int(C::PedidoRetirado) << 20000 << false << true << false;
    QTest::newRow("mensaje retirado") << int(C::MensajeRetirado) << 20000 << false << true << false;
    QTest::newRow("olvidados") << int(C::Olvidados) << 20000 << false << false << true;
}

void PruebaForm1::temporizadoresSiguenLosPendientes() {
    QFETCH(int, cambio);
    QFETCH(qint32, intervaloActualizado);
    QFETCH(bool, consultaAntes);
    QFETCH(bool, consultaDespues);
    QFETCH(bool, actualizadoDespues);
    Estado& estado = e->estado;
    // The poll's configured interval, which a restart must use: 4000 ms, where the timer was
    // started at 1000.
    estado.ConfigGeneral.intervaloescaneopedido = 4000;
    estado.ConfigGeneral.intervaloescaneopedactualizado = intervaloActualizado;
    QTimer& consulta = e->form.TimerPedidos();
    QTimer& actualizado = *e->form.findChild<QTimer*>(u"TimerPedActualizado"_s);
    // The poll starts out running or stopped as the row says, so a restart can be told apart from
    // a timer that merely kept running.
    consultaAntes ? consulta.start(1000) : consulta.stop();
    actualizado.start(7000);

    switch (CambioPendientes(cambio)) {
    case CambioPendientes::PedidoAnunciado:
        estado.AnunciarPedido();
        break;
    case CambioPendientes::MensajeAnunciado:
        estado.AnunciarMensaje();
        break;
    case CambioPendientes::PedidoResuelto:
        estado.ResolverPedido(TipoRespuesta::Rechazo);
        break;
    case CambioPendientes::MensajeResuelto:
        estado.ResolverMensaje();
        break;
    case CambioPendientes::PedidoRetirado:
        estado.RetirarPedido();
        break;
    case CambioPendientes::MensajeRetirado:
        estado.RetirarMensaje();
        break;
    case CambioPendientes::Olvidados:
        estado.OlvidarPendientes();
        break;
    }

    QCOMPARE(consulta.isActive(), consultaDespues);
    if (consultaDespues && !consultaAntes) {
        QCOMPARE(consulta.interval(), 4000);
    }
    QCOMPARE(actualizado.isActive(), actualizadoDespues);
    if (actualizadoDespues) {
        // A new announcement restarts the checks at the configured interval.
        QCOMPARE(actualizado.interval(),
                 EsAnuncio(CambioPendientes(cambio)) && intervaloActualizado > 0
                     ? intervaloActualizado
                     : 7000);
    }
    consulta.stop();
    actualizado.stop();
}

void PruebaForm1::timerConfigRefrescaCadaNSegundos() {
    Estado& estado = e->estado;
    // A refresh is due every 60 s of the fixed test clock, not of real time.
    estado.ConfigGeneral.intervaloescaneoconfiguracion = 60;
    QList<QDateTime> refrescos;
    e->form.Ganchos().ActualizarConfiguracion = [&](const std::function<void(bool)>&) {
        // Records FechaUltimaConfig as it is when the hook runs. The test expects it to equal the
        // clock's time at each refresh.
        refrescos.append(estado.FechaUltimaConfig);
    };
    const QDateTime inicio = e->reloj.Ahora();

    // Ticks every 5 ms while the fixed clock decides whether a refresh is due.
    e->form.TimerConfig().start(5);
    QTRY_COMPARE(refrescos.size(), 1);
    QCOMPARE(refrescos.first(), inicio);
    // 59 s is short of the interval: several ticks pass without a refresh. One more second reaches
    // 60 and gives the second refresh, dated inicio + 60.
    e->reloj.AvanzarSegundos(59);
    QTest::qWait(60);
    QCOMPARE(refrescos.size(), 1);
    e->reloj.AvanzarSegundos(1);
    QTRY_COMPARE(refrescos.size(), 2);
    QCOMPARE(refrescos.last(), inicio.addSecs(60));

    // With an order, then a message, on screen, no refresh runs even though 600 s are overdue, and
    // FechaUltimaConfig keeps its last value.
    estado.AnunciarPedido();
    e->reloj.AvanzarSegundos(600);
    QTest::qWait(60);
    estado.ResolverPedido(TipoRespuesta::Aceptacion);
    estado.AnunciarMensaje();
    QTest::qWait(60);
    QCOMPARE(refrescos.size(), 2);
    QCOMPARE(estado.FechaUltimaConfig, inicio.addSecs(60));

    // Once nothing is pending, the overdue refresh runs on the next tick.
    estado.ResolverMensaje();
    QTRY_COMPARE(refrescos.size(), 3);
    e->form.TimerConfig().stop();
    // A refresh from the timer opens no box, unlike the menu's "Actualizar".
    QVERIFY(e->dialogos.Cajas().isEmpty());
}

void PruebaForm1::actualizarDesdeElMenu_data() {
    QTest::addColumn<bool>("exito");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<IconoDialogo>("icono");
    QTest::newRow("success") << true << u"Se ha actualizado la configuración correctamente"_s
                             << IconoDialogo::Informacion;
    QTest::newRow("failure") << false
                             << u"No se ha podido actualizar la configuración. Por favor, "
                                "compruebe su conexión a Internet."_s
                             << IconoDialogo::Error;
}

void PruebaForm1::actualizarDesdeElMenu() {
    QFETCH(bool, exito);
    QFETCH(QString, texto);
    QFETCH(IconoDialogo, icono);
    int descargas = 0;
    std::function<void(bool)> pendiente;
    // Keeps the continuation, so the test decides when the download ends and with what result.
    e->form.Ganchos().ActualizarConfiguracion = [&](std::function<void(bool)> fin) {
        ++descargas;
        pendiente = std::move(fin);
    };
    // Reports a download in progress for as long as the continuation is held.
    e->form.Ganchos().ConfiguracionDescargando = [&] {
        return static_cast<bool>(pendiente);
    };
    // Queues the answer for the one box expected. cleanup fails if it is never used.
    e->dialogos.Responder(RespuestaDialogo::Aceptar);

    e->form.findChild<QAction*>(u"Actualizar"_s)->trigger();

    // The result is told once the download has ended.
    QCOMPARE(descargas, 1);
    // No box appears while the download is still open; the result is told only once it ends.
    QVERIFY(e->dialogos.Cajas().isEmpty());
    QVERIFY(pendiente);
    pendiente(exito);
    QCOMPARE(e->dialogos.Cajas().size(), 1);
    const RegistroDialogos::Caja& caja = e->dialogos.Cajas().first();
    QCOMPARE(caja.texto, texto);
    QCOMPARE(caja.icono, icono);
    QCOMPARE(caja.botones, BotonesDialogo::Aceptar);
    QCOMPARE(caja.titulo, u"BrinzolaPedidos"_s);
}

void PruebaForm1::musicaAlterna() {
    QStringList llamadas;
    QObject::connect(&e->form, &Form1::MusicaElegida, [&] { llamadas.append(u"Reproducir"_s); });
    QObject::connect(&e->form, &Form1::MusicaDetenida, [&] { llamadas.append(u"Detener"_s); });
    QAction* musica = e->form.findChild<QAction*>(u"Musica"_s);

    // Each trigger flips the property and emits the matching signal: first play, then stop.
    musica->trigger();
    QVERIFY(e->form.property("ReproduciendoMusica").toBool());
    musica->trigger();
    QVERIFY(!e->form.property("ReproduciendoMusica").toBool());
    // The settings screen's preview started it: the menu stops it.
    e->form.setProperty("ReproduciendoMusica", true);
    musica->trigger();
    QCOMPARE(llamadas, (QStringList{u"Reproducir"_s, u"Detener"_s, u"Detener"_s}));
    QVERIFY(!e->form.ReproduciendoMusica());
}

void PruebaForm1::sinSenalesConectadasNoHaceNada() {
    // No signal connected, only the hooks the window asks (a download that never ends, a last
    // message there): every menu item and button changes nothing but the melody item's own
    // record of the staff's choice (the window cannot tell whether anybody plays it), and
    // "Actualizar" asks for one download.
    Form1& form = e->form;
    // Every menu item and button is used with no signal connected; only the hooks the window asks
    // are supplied.
    int descargas = 0;
    form.Ganchos().ActualizarConfiguracion = [&](const std::function<void(bool)>&) {
        ++descargas;
    };
    form.Ganchos().ConfiguracionDescargando = [&] {
        return false;
    };
    form.Ganchos().HayUltimoMensaje = [] {
        return true;
    };
    for (QAction* accion : form.menuBar()->actions().first()->menu()->actions()) {
        accion->trigger();
    }
    for (QPushButton* boton : form.findChildren<QPushButton*>()) {
        // Enabled first so that disabled buttons are clicked too.
        boton->setEnabled(true);
        boton->click();
    }
    QVERIFY(e->dialogos.Cajas().isEmpty());
    // The Musica item ran once, so its own record flipped from false to true.
    QVERIFY(form.ReproduciendoMusica());
    QVERIFY(backend->Peticiones().isEmpty());
    // Even the buttons and items that close or unload leave the window loaded when nothing is
    // connected.
    QVERIFY(!form.EstaDescargado());
    QCOMPARE(descargas, 1);
}

void PruebaForm1::historicoNoSeAbreConPedidoPendiente() {
    int abiertas = 0;
    QObject::connect(&e->form, &Form1::HistoricoElegido, [&] { ++abiertas; });
    auto* boton = e->form.findChild<QPushButton*>(u"butHistoricoPedidos"_s);

    // With an order on screen the history button emits nothing.
    e->estado.AnunciarPedido();
    boton->click();
    QCOMPARE(abiertas, 0);
    e->estado.ResolverPedido(TipoRespuesta::Aceptacion);
    // A message alone does not block the history, so the second click goes through.
    e->estado.AnunciarMensaje(); // only an order blocks the history
    boton->click();
    QCOMPARE(abiertas, 1);
}

void PruebaForm1::ultimoMensaje_data() {
    QTest::addColumn<bool>("hay");
    QTest::addColumn<int>("cajas");
    QTest::addColumn<int>("mostrados");
    // Without a message held, an information box appears and no signal is emitted; with one, the
    // signal is emitted and no box appears.
    QTest::newRow("no message held") << false << 1 << 0;
    QTest::newRow("message held") << true << 0 << 1;
}

void PruebaForm1::ultimoMensaje() {
    QFETCH(bool, hay);
    QFETCH(int, cajas);
    QFETCH(int, mostrados);
    int mostrado = 0;
    e->form.Ganchos().HayUltimoMensaje = [&] {
        return hay;
    };
    QObject::connect(&e->form, &Form1::UltimoMensajeElegido, [&] { ++mostrado; });
    // The answer is queued only when a box is expected, so cleanup's check for leftover answers
    // holds in both rows.
    if (cajas > 0) {
        e->dialogos.Responder(RespuestaDialogo::Aceptar);
    }

    e->form.findChild<QPushButton*>(u"butUltimoMensaje"_s)->click();

    QCOMPARE(mostrado, mostrados);
    QCOMPARE(e->dialogos.Cajas().size(), cajas);
    if (cajas > 0) {
        QCOMPARE(e->dialogos.Cajas().first().texto, u"No se ha encontrado mensaje reciente."_s);
        QCOMPARE(e->dialogos.Cajas().first().icono, IconoDialogo::Informacion);
    }
}

void PruebaForm1::cierreConPendiente_data() {
    QTest::addColumn<bool>("pedido");
    QTest::addColumn<bool>("mensaje");
    QTest::newRow("order on screen") << true << false;
    QTest::newRow("message on screen") << false << true;
}

void PruebaForm1::cierreConPendiente() {
    QFETCH(bool, pedido);
    QFETCH(bool, mensaje);
    Mostrar();
    PonerPendientePedido(e->estado, pedido);
    PonerPendienteMensaje(e->estado, mensaje);
    QSignalSpy descargado(&e->form, &Form1::Descargado);
    e->dialogos.Responder(RespuestaDialogo::Aceptar);

    // The title-bar close is refused outright: the form stays visible, is not unloaded, and sends
    // no request.
    QVERIFY(!CerrarDesdeBarraDeTitulo(e->form));

    QCOMPARE(e->dialogos.Textos(), QStringList{TextoPendiente});
    // The notice has only an OK button and no icon, unlike the close question.
    QCOMPARE(e->dialogos.Cajas().first().botones, BotonesDialogo::Aceptar);
    QCOMPARE(e->dialogos.Cajas().first().icono, IconoDialogo::Ninguno);
    QVERIFY(e->form.isVisible());
    QVERIFY(!e->form.EstaDescargado());
    QCOMPARE(descargado.size(), 0);
    QVERIFY(backend->Peticiones().isEmpty());
}

void PruebaForm1::cierreRespondiendoNo() {
    Mostrar();
    e->estado.IdEstablecimientoActivo = 42;
    // Timers running, so the test can see that answering No leaves the poll going.
    ArrancarTemporizadores(e->form);
    QSignalSpy descargado(&e->form, &Form1::Descargado);
    e->dialogos.Responder(RespuestaDialogo::No);

    QVERIFY(!CerrarDesdeBarraDeTitulo(e->form));
    // The question is answered asynchronously, so the test waits until the close attempt is over.
    QVERIFY(QTest::qWaitFor([this] { return !e->form.CerrandoPrograma(); }));

    QCOMPARE(e->dialogos.Textos(), QStringList{TextoPregunta});
    QCOMPARE(e->dialogos.Cajas().first().botones, BotonesDialogo::SiNo);
    QCOMPARE(e->dialogos.Cajas().first().icono, IconoDialogo::Pregunta);
    QVERIFY(e->form.isVisible());
    QCOMPARE(descargado.size(), 0);
    QVERIFY(e->form.TimerPedidos().isActive());
    QVERIFY(backend->Peticiones().isEmpty());

    // The user can still close afterwards: once the establishment has been reported closed.
    e->dialogos.Responder(RespuestaDialogo::Si);
    QVERIFY(!CerrarDesdeBarraDeTitulo(e->form));
    QCOMPARE(descargado.size(), 0);
    QVERIFY(QTest::qWaitFor([this] { return !e->form.CerrandoPrograma(); }));
    // The unload comes after the question and the close request have been answered.
    QCOMPARE(descargado.size(), 1);
}

void PruebaForm1::cierreRespondiendoSi_data() {
    QTest::addColumn<qint32>("id");
    QTest::addColumn<int>("avisos");
    // The rows: establishment 42 is reported closed with one request; establishment 3 sends none.
    QTest::newRow("establishment 42 is reported closed") << 42 << 1;
    QTest::newRow("establishment 3 never is") << 3 << 0;
}

void PruebaForm1::cierreRespondiendoSi() {
    QFETCH(qint32, id);
    QFETCH(int, avisos);
    Mostrar();
    e->estado.IdEstablecimientoActivo = id;
    ArrancarTemporizadores(e->form);
    int detenidosPedidoNuevo = 0;
    QObject::connect(&e->form, &Form1::DescargaEmpezada, [&] { ++detenidosPedidoNuevo; });
    // A second window is registered so the test can check that the unload takes it too. QPointer
    // notices its deletion.
    QPointer<QWidget> otra =
        &e->ventanas.Ventana<FormOtra>([] { return std::make_unique<FormOtra>(); });
    otra->show();
    QSignalSpy descargado(&e->form, &Form1::Descargado);
    // The backend answers the close route with a JSON string, so the request can complete.
    backend->Responder(RutaCierre, "\"ok\"");
    e->dialogos.Responder(RespuestaDialogo::Si);

    // The title-bar close itself is refused: without a close to report the desk goes once the
    // question is answered; otherwise once that request is answered too.
    QVERIFY(!CerrarDesdeBarraDeTitulo(e->form));
    QVERIFY(QTest::qWaitFor([this] { return !e->form.CerrandoPrograma(); }));

    QCOMPARE(e->dialogos.Textos(), QStringList{TextoPregunta});
    const auto cierres = PeticionesA(*backend, RutaCierre);
    QCOMPARE(cierres.size(), avisos);
    // The close report is the only request; nothing else is sent during the shutdown.
    QCOMPARE(backend->Peticiones().size(), avisos);
    if (avisos > 0) {
        // Only the start of the query is checked: id, action and the start of the fha parameter.
        QVERIFY2(cierres.first().consulta.startsWith(u"id=42&accion=C&fha="_s),
                 qPrintable(cierres.first().consulta));
    }
    QCOMPARE(descargado.size(), 1);
    QVERIFY(e->form.EstaDescargado());
    QVERIFY(!e->form.isVisible());
    for (QTimer* temporizador : Temporizadores(e->form)) {
        QVERIFY2(!temporizador->isActive(), qPrintable(temporizador->objectName()));
    }
    // The signal that starts the unload is emitted exactly once.
    QCOMPARE(detenidosPedidoNuevo, 1);
    QVERIFY(e->ventanas.NombresCargadas().isEmpty());
    // Waited for, because the other window may be deleted only once the event loop runs.
    QTRY_VERIFY(otra.isNull());
}

void PruebaForm1::cierreSiguePeseAFalloDeLaPeticion() {
    Mostrar();
    e->estado.IdEstablecimientoActivo = 42;
    // The close request fails; the desk must still unload.
    backend->CerrarConexion(RutaCierre);
    QSignalSpy descargado(&e->form, &Form1::Descargado);
    e->dialogos.Responder(RespuestaDialogo::Si);

    QVERIFY(!CerrarDesdeBarraDeTitulo(e->form));
    QVERIFY(QTest::qWaitFor([this] { return !e->form.CerrandoPrograma(); }));

    // Sent once, retried once by the backend client's fallback, and the close went ahead.
    QVERIFY(!PeticionesA(*backend, RutaCierre).isEmpty());
    QCOMPARE(descargado.size(), 1);
    // Only the question was shown: the failed request brings no error box.
    QCOMPARE(e->dialogos.Cajas().size(), 1);
}

void PruebaForm1::segundoCierreMientrasSeInformaDelCierre() {
    // While the close request is on its way the desk stays, polls no more, and a second close
    // from the title bar asks and sends nothing.
    Mostrar();
    e->estado.IdEstablecimientoActivo = 42;
    ArrancarTemporizadores(e->form);
    // The answer is held until Soltar, so the test can act while the request is on its way.
    backend->ResponderAlSoltar(RutaCierre, "\"ok\"");
    QSignalSpy descargado(&e->form, &Form1::Descargado);
    e->dialogos.Responder(RespuestaDialogo::Si);

    QVERIFY(!CerrarDesdeBarraDeTitulo(e->form));
    // Waits until the request has reached the backend, which is still holding its answer.
    QVERIFY(QTest::qWaitFor([this] { return !PeticionesA(*backend, RutaCierre).isEmpty(); }));
    QVERIFY(e->form.CerrandoPrograma());
    QVERIFY(e->form.isVisible());
    // The poll stops as soon as the close is under way, even though the window is still visible.
    QVERIFY(!e->form.TimerPedidos().isActive());
    // The second title-bar close is refused without a new question.
    QVERIFY(!CerrarDesdeBarraDeTitulo(e->form));
    QCOMPARE(e->dialogos.Cajas().size(), 1);
    QCOMPARE(descargado.size(), 0);

    backend->Soltar(RutaCierre);
    QVERIFY(QTest::qWaitFor([this] { return !e->form.CerrandoPrograma(); }));
    // Still one request after release, so the second close sent nothing.
    QCOMPARE(PeticionesA(*backend, RutaCierre).size(), 1);
    QCOMPARE(descargado.size(), 1);
    QVERIFY(!e->form.isVisible());
}

void PruebaForm1::cierreDelProgramaSinPreguntas_data() {
    // Descargar is called twice to show that a second call does not emit Descargado again. A
    // close() from code is not spontaneous and is accepted without a question.
    QTest::addColumn<bool>("descargar");
    QTest::newRow("Descargar") << true;
    QTest::newRow("close() from code") << false;
}

void PruebaForm1::cierreDelProgramaSinPreguntas() {
    QFETCH(bool, descargar);
    Mostrar();
    e->estado.IdEstablecimientoActivo = 42;
    // An order on screen would block a title-bar close; these two paths go ahead anyway.
    e->estado.AnunciarPedido();
    ArrancarTemporizadores(e->form);
    QPointer<QWidget> otra =
        &e->ventanas.Ventana<FormOtra>([] { return std::make_unique<FormOtra>(); });
    QSignalSpy descargado(&e->form, &Form1::Descargado);

    if (descargar) {
        e->form.Descargar();
        e->form.Descargar();
    } else {
        QVERIFY(e->form.close());
    }

    QVERIFY(e->dialogos.Cajas().isEmpty());
    QVERIFY(backend->Peticiones().isEmpty());
    QCOMPARE(descargado.size(), 1);
    QVERIFY(!e->form.isVisible());
    for (QTimer* temporizador : Temporizadores(e->form)) {
        QVERIFY2(!temporizador->isActive(), qPrintable(temporizador->objectName()));
    }
    QTRY_VERIFY(otra.isNull());

    // A title-bar close after the unload asks nothing either.
    QVERIFY(CerrarDesdeBarraDeTitulo(e->form));
    QVERIFY(e->dialogos.Cajas().isEmpty());
}

void PruebaForm1::descargaDuranteLaPregunta() {
    // A termination signal that arrives while the close question is open ends the desk without
    // the close-on-exit request, whatever the answer.
    DialogosQueDescargan dialogos;
    // The window built by init is destroyed before the backend is replaced, since it was built
    // against the old backend's address.
    e.reset();
    backend = std::make_unique<BackendFalso>();
    e = std::make_unique<VentanaPrincipal>(*backend, &dialogos);
    // The unload happens inside the box's continuation, as a termination signal arriving during
    // the question would.
    dialogos.alMostrar = [this] {
        e->form.Descargar();
    };
    Mostrar();
    e->estado.IdEstablecimientoActivo = 42;
    QSignalSpy descargado(&e->form, &Form1::Descargado);

    QVERIFY(!CerrarDesdeBarraDeTitulo(e->form));
    // Waits for the continuation, which runs whether or not the form was still there to receive
    // the answer.
    QVERIFY(QTest::qWaitFor([&] { return dialogos.respondida; }));

    QCOMPARE(dialogos.textos, QStringList{TextoPregunta});
    QCOMPARE(descargado.size(), 1);
    // After an unload during the question the form is no longer closing, and sent no close request
    // even with establishment 42 active.
    QVERIFY(!e->form.CerrandoPrograma());
    QVERIFY(backend->Peticiones().isEmpty());
    // Destroyed here while dialogos, which the window holds, is still alive. cleanup then finds no
    // window and skips its leftover-answer check.
    e.reset();
}

void PruebaForm1::ventanasUnaVezYDescargadas() {
    Ventanas& ventanas = e->ventanas;
    // The main window is registered under its class name from the start.
    QCOMPARE(ventanas.Cargada(u"Form1"_s), &e->form);

    int creadas = 0;
    bool cerradaConPregunta = false;
    const auto crear = [&] {
        ++creadas;
        auto nueva = std::make_unique<FormPrueba>();
        nueva->espontaneo = &cerradaConPregunta;
        return nueva;
    };
    // The second request returns the same window without calling the factory again; the window is
    // named after its class.
    FormPrueba& primera = ventanas.Ventana<FormPrueba>(crear);
    FormPrueba& segunda = ventanas.Ventana<FormPrueba>(crear);
    QCOMPARE(&primera, &segunda);
    QCOMPARE(creadas, 1);
    QCOMPARE(primera.objectName(), u"FormPrueba"_s);
    QCOMPARE(ventanas.NombresCargadas(), QStringList{u"FormPrueba"_s});

    QPointer<QWidget> vigilada = &primera;
    // DescargarOtras closes every registered window except the main one. It does so without a
    // spontaneous close event and removes them from the registry at once.
    ventanas.DescargarOtras();
    QVERIFY(!cerradaConPregunta);
    QCOMPARE(ventanas.Cargada<FormPrueba>(), nullptr);
    QCOMPARE(ventanas.Cargada(u"Form1"_s), &e->form);
    // Deletion follows later, in the event loop, hence the wait.
    QTRY_VERIFY(vigilada.isNull());

    // Loaded again on next use.
    ventanas.Ventana<FormPrueba>(crear);
    QCOMPARE(creadas, 2);
}

// QTEST_MAIN is used, rather than a GUI-less main, because these tests show real windows.
QTEST_MAIN(PruebaForm1)
#include "tst_form1.moc"
