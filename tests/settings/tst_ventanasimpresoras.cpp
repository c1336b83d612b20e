// The printer screen and its two small windows on a whole desk: real windows, real HTTP against
// the fake backend, the stored printers read from the configuration download.

#include "settings/ui/FormCategoriasCocina.h"
#include "settings/ui/FormExtraConfigImpr.h"
#include "settings/ui/FormImpresoras.h"
#include "settings/ui/PestannaImpresora.h"
#include "support/DatosImpresora.h"
#include "support/EsperarAjustes.h"
#include "support/Mostrador.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The one text expected for every failed printer store, whether the backend answers 500, sends a
// 502 page or drops the connection.
const QString SinConexion = u"No se ha podido guardar la configuración porque no hay conexión, "
                            "por favor, compruebe su conexión a Internet y vuelva a intentarlo."_s;

// The separator hyphen as it appears percent-encoded in a query, repeated n times. Guiones(3)
// gives "%2D%2D%2D", so Guiones(42) matches a 42-character separator.
QString Guiones(int n) {
    return u"%2D"_s.repeated(n);
}

// The query without its time stamp.
QString SinSello(const QString& consulta) {
    // Same cut as in the settings test: "&fha=" and what follows are removed, and a query without
    // a stamp comes back whole.
    return consulta.left(consulta.lastIndexOf(u"&fha="_s));
}

// Printer 1 is an ESC/POS printer on a local device, with a ten-character "=" separator and no
// kitchen flag. Its pickup copies are 0, which the tab must show as "0", and its last command
// field is null.
const QJsonObject ImpresoraCaja = ConstructorImpresoraJson::EscPos(1, u"Caja"_s, u"/dev/usb/lp0"_s)
                                      .Copias(1, 1)
                                      .Separador(u"=========="_s)
                                      .ComandosDeTexto()
                                      .Con(u"numerocopiasaceptadorecoger"_s, 0)
                                      .Con(u"epcomconfigcaracteres"_s, u"27,116,19"_s)
                                      .Con(u"epcomsubirlineas"_s, u"27,100,3"_s)
                                      .Con(u"epcomextrasfin"_s, QJsonValue())
                                      .Con(u"reemplazarcaracesp"_s, true)
                                      .Con(u"reemplazarcaracescpospc858"_s, false)
                                      .Con(u"mostrartotalbruto"_s, true)
                                      .Json();

// A kitchen driver printer with every option of the two small windows set.
const QJsonObject ImpresoraCocina = ConstructorImpresoraJson::Driver(2, u"HP+LaserJet"_s)
                                        .Copias(1, 0)
                                        .Con(u"numerocopiasaceptadorecoger"_s, QJsonValue())
                                        .Con(u"anchopapel"_s, 72)
                                        .Fuente(u"DejaVu Sans Mono"_s)
                                        .Con(u"tamannofuentepequenna"_s, 9)
                                        .Con(u"tamannofuentegrande"_s, 13)
                                        .Con(u"tamannofuenteseparador"_s, 0)
                                        .Separador(u""_s)
                                        .Con(u"margenentrelineas"_s, 45)
                                        .Con(u"iniciox"_s, 10)
                                        .Con(u"inicioy"_s, 20)
                                        .Cocina(true)
                                        .Categorias(u"3,12"_s)
                                        .Con(u"productosexcepids"_s, u"77"_s)
                                        .Con(u"formaenvio"_s, 1)
                                        .Con(u"mostrarnombreimpresora"_s, true)
                                        .Con(u"nombreimpresoragrande"_s, true)
                                        .Con(u"datosclientecocina"_s, true)
                                        .Con(u"mostrarpreciosprodcocina"_s, false)
                                        .Con(u"numpedidoyformaenvfinal"_s, 2)
                                        .Con(u"saltolineaopciones"_s, false)
                                        .Con(u"mostrarseparadorproductos"_s, true)
                                        .Con(u"productosycomentariosgrande"_s, true)
                                        .Con(u"productosycomentariosmayus"_s, false)
                                        .Con(u"datosclienteyenviogrande"_s, false)
                                        .Con(u"numlineasblancoinicio"_s, 1)
                                        .Con(u"numlineasblancofinal"_s, 3)
                                        .Con(u"mostrartotalbruto"_s, false)
                                        .Con(u"mostrarhoraentrega"_s, true)
                                        .Json();

// Four categories. Id 5 carries a withdrawal date, so it never becomes a row, leaving Pizzas,
// Postres and Ensaladas. Ids 3 and 12 are the ones printer 2 stores.
const QByteArray CategoriasMenu = R"([
    {"id":3,"nombre":"Pizzas","fechabaja":null},
    {"id":5,"nombre":"Bebidas","fechabaja":"2024-02-01T00:00:00"},
    {"id":12,"nombre":"Postres","fechabaja":null},
    {"id":20,"nombre":"Ensaladas","fechabaja":null}])";

// Same lookup as in the settings test: a missing name ends the run through qFatal, so the result
// is never null.
template <class T> T* Control(QWidget& padre, const QString& nombre) {
    T* control = padre.findChild<T*>(nombre);
    if (!control) {
        qFatal("falta el control %s", qPrintable(nombre));
    }
    return control;
}

// QVERIFY2 inside a void helper returns from the helper only. A disabled button is recorded as a
// failure, but the calling test keeps running.
void Pulsar(QWidget& padre, const QString& nombre) {
    QPushButton* boton = Control<QPushButton>(padre, nombre);
    QVERIFY2(boton->isEnabled(), qPrintable(nombre));
    // Buttons of a tab that is not in front get no mouse: click them as the keyboard would.
    boton->click();
}

// setText does not pass through the field's validator, so it can enter values that typing would
// refuse, such as "101" or an empty text, and reach the window's own checks.
void Escribir(QWidget& padre, const QString& nombre, const QString& texto) {
    Control<QLineEdit>(padre, nombre)->setText(texto);
}

QString Texto(QWidget& padre, const QString& nombre) {
    return Control<QLineEdit>(padre, nombre)->text();
}

// "[x] Pizzas" for each row.
QStringList Filas(const QTreeWidget& lista) {
    // Column 0 holds the tick and column 1 the name; rows are read in tree order.
    QStringList filas;
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fila = lista.topLevelItem(i);
        filas.append((fila->checkState(0) == Qt::Checked ? u"[x] "_s : u"[ ] "_s) + fila->text(1));
    }
    return filas;
}

} // namespace

// Built like the settings test: init gives each test a new folder and backend, and the desk lives
// in a local pointer for one test. Tabs and the printer array are both addressed by printer
// number, from 1 to 10.
class PruebaVentanasImpresoras : public QObject {
    Q_OBJECT

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;

    // The same logged-in desk as in the settings test but without melody files, so queries carry
    // idEstablecimiento=31 and passwordconfig=pw.
    std::unique_ptr<Mostrador> Arrancar() {
        auto m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        m->Principal().Form_Load();
        m->Arrancar();
        return m;
    }

    // Opens the printer screen through the "Impresora" action. Tests keep tabs fetched before a
    // reopen, so this must return the same window each time.
    static FormImpresoras& AbrirImpresoras(Mostrador& m) {
        m.Principal().findChild<QAction*>(u"Impresora"_s)->trigger();
        return m.escritorio->VentanaImpresoras();
    }

private slots:
    // The download holds only printers 1 and 2, so tabs 3 to 10 start empty. The remove route
    // answers that the printer does not exist, yet the saves below succeed, so that answer counts
    // as done for an empty slot.
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"configimpresoras"_s, QJsonArray{ImpresoraCaja, ImpresoraCocina});
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaGuardarImpresora, "\"ok\"");
        backend->Responder(RutaEliminarImpresora, "\"No existe la impresora indicada\"");
        backend->Responder(RutaCategorias, CategoriasMenu);
    }
    void cleanup() {
        backend.reset();
        carpeta.reset();
    }

    // The tabs show what the download brought: captions, frames by print type, the pickup
    // copies empty when not set, "Cocina" with its button, empty tabs without a printer.
    void cargarDatos() {
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        QVERIFY(v.isVisible());
        QCOMPARE(v.windowTitle(), u"Configurar Impresoras"_s);
        auto* tabs = Control<QTabWidget>(v, u"TabStrip1"_s);
        QStringList titulos;
        for (int i = 0; i < tabs->count(); ++i) {
            titulos.append(tabs->tabText(i));
        }
        // The ten captions are compared exactly as the window shows them, the seventh included.
        QCOMPARE(titulos,
                 (QStringList{u"Impresora 1"_s, u"Impresora 2"_s, u"Impresora 3"_s,
                              u"Impresora 4"_s, u"Impresora 5"_s, u"Impresora 6"_s, u"Impresora7"_s,
                              u"Impresora 8"_s, u"Impresora 9"_s, u"Impresora 10"_s}));

        // Pestanna takes the printer number, not a zero-based index.
        PestannaImpresora& uno = v.Pestanna(1);
        QCOMPARE(uno.comImpresora().currentText(), u"Caja"_s);
        QCOMPARE(uno.comImpresora().itemText(0), u"-- Ninguna --"_s);
        QVERIFY(Control<QRadioButton>(uno, u"OptionESCPOS"_s)->isChecked());
        QVERIFY(!Control<QGroupBox>(uno, u"frmDriverWindows"_s)->isVisibleTo(&uno));
        QVERIFY(Control<QGroupBox>(uno, u"frmESCPOS"_s)->isVisibleTo(&uno));
        QCOMPARE(Texto(uno, u"txtConexion"_s), u"/dev/usb/lp0"_s);
        // Printer 1's stored 0 shows as "0" while printer 2's null shows empty, so the tab tells a
        // set zero from an unset value.
        QCOMPARE(Texto(uno, u"txtNCopiasAceptadoRecoger"_s), u"0"_s);
        QVERIFY(Control<QCheckBox>(uno, u"CheckReempCEsp"_s)->isChecked());
        // Tab 1 has "Command1" and no "CheckCocina"; tab 2 has the reverse.
        QVERIFY(!uno.findChild<QCheckBox*>(u"CheckCocina"_s));
        QVERIFY(uno.findChild<QPushButton*>(u"Command1"_s));

        PestannaImpresora& dos = v.Pestanna(2);
        QCOMPARE(dos.comImpresora().currentText(), u"HP LaserJet"_s);
        QVERIFY(Control<QGroupBox>(dos, u"frmDriverWindows"_s)->isVisibleTo(&dos));
        QVERIFY(!Control<QGroupBox>(dos, u"frmESCPOS"_s)->isVisibleTo(&dos));
        QCOMPARE(Texto(dos, u"txtNCopiasAceptadoRecoger"_s), QString());
        // The stored factor is shown with a decimal comma, and the query below sends it with a
        // point.
        QCOMPARE(Texto(dos, u"txtFactorFuente"_s), u"3,8448"_s);
        QCOMPARE(Texto(dos, u"txtInicioY"_s), u"20"_s);
        QVERIFY(Control<QCheckBox>(dos, u"CheckCocina"_s)->isChecked());
        QVERIFY(Control<QPushButton>(dos, u"butCocina"_s)->isEnabled());
        QVERIFY(!dos.findChild<QPushButton*>(u"Command1"_s));

        // An empty tab disables its copies field and both buttons and hides both frames. Its
        // fields still hold the defaults a new printer starts from: 2 copies and a default
        // connection text.
        PestannaImpresora& cinco = v.Pestanna(5);
        QCOMPARE(cinco.comImpresora().currentText(), u"-- Ninguna --"_s);
        QVERIFY(!Control<QLineEdit>(cinco, u"txtNCopiasAceptado"_s)->isEnabled());
        QVERIFY(!Control<QPushButton>(cinco, u"butExtraConf"_s)->isEnabled());
        QVERIFY(!Control<QPushButton>(cinco, u"butCocina"_s)->isEnabled());
        QVERIFY(!Control<QGroupBox>(cinco, u"frmDriverWindows"_s)->isVisibleTo(&cinco));
        QVERIFY(!Control<QGroupBox>(cinco, u"frmESCPOS"_s)->isVisibleTo(&cinco));
        QCOMPARE(Texto(cinco, u"txtNCopiasAceptado"_s), u"2"_s);
        QCOMPARE(Texto(cinco, u"txtConexion"_s), u"Com1:9600,n,8,1"_s);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // "Guardar" sends one request per tab in the backend's key order: the kitchen driver printer
    // with its extra options carried over and the default separator, a new ESC/POS printer with
    // the new-printer defaults and a separator as wide as its columns, the remove request for
    // every empty tab; then the configuration is downloaded again and the window hides.
    void guardarDriverYEscPos() {
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        PestannaImpresora& tres = v.Pestanna(3);
        // Typing a name into the combo box's edit field is enough to make tab 3 a printer, and its
        // copies field enables at once.
        tres.comImpresora().setEditText(u"Barra Sótano"_s);
        QVERIFY(Control<QLineEdit>(tres, u"txtNCopiasAceptado"_s)->isEnabled());
        Control<QRadioButton>(tres, u"OptionESCPOS"_s)->click();
        QVERIFY(Control<QGroupBox>(tres, u"frmESCPOS"_s)->isVisibleTo(&tres));
        Escribir(tres, u"txtConexion"_s, u"10.0.0.5:9100"_s);
        Escribir(tres, u"txtNColumnas"_s, u"32"_s);
        // This tick becomes reemplazarcaracescpospc858=1 in printer 3's query.
        Control<QCheckBox>(tres, u"CheckPC858"_s)->click();
        // Factor typed with a full stop on the kitchen tab: it becomes a comma.
        PestannaImpresora& dos = v.Pestanna(2);
        auto* factor = Control<QLineEdit>(dos, u"txtFactorFuente"_s);
        factor->clear();
        // Each key passes the field's filter: '2' gives "2", '.' becomes "," giving "2,", '5'
        // gives "2,5", the second '.' is refused because a separator is already there, and '1'
        // gives "2,51".
        QTest::keyClicks(factor, u"2.5.1"_s);
        QCOMPARE(factor->text(), u"2,51"_s);
        // Puts back the downloaded factor so that printer 2's query can be compared in full.
        factor->setText(u"3,8448"_s);

        // Drops the requests made while starting and opening, so the counts and order below cover
        // the save only.
        backend->OlvidarPeticiones();
        QVERIFY(Guardar(v));
        QVERIFY(!v.isVisible());
        QVERIFY(m->dialogos.Cajas().isEmpty());

        const QStringList guardadas = backend->Consultas(RutaGuardarImpresora);
        // There are three stores, for printers 1 to 3. Tabs 4 to 10 are empty and get removals
        // instead, ten requests in all.
        QCOMPARE(guardadas.size(), 3);
        const QString inicio =
            u"idEstablecimiento=31&passwordconfig=pw&numconfig=2&version=1.6.2&"_s;
        // Printer 2's null pickup copies go as -1. Its empty separator goes as 42 hyphens, with
        // separator size 4 instead of 0, its categories "3,12" as 3%2C12 and the factor with a
        // point. The downloaded extra options travel unchanged.
        QCOMPARE(SinSello(guardadas[1]),
                 inicio +
                     u"numeroimpresora=2&nombreimpresora=HP+LaserJet&tipoimpresion=DW&"
                     "numerocopiasaceptado=1&numerocopiasaceptadorecoger=-1&"
                     "numerocopiasrechazado=0&anchopapel=72&fuente=DejaVu+Sans+Mono&"
                     "factorfuente=3.8448&tamannofuentepequenna=9&tamannofuentegrande=13&"
                     "margenentrelineas=45&iniciox=10&inicioy=20&separadorlineas="_s +
                     Guiones(42) +
                     u"&tamannofuenteseparador=4&cocina=1&categoriasids=3%2C12&formaenvio=1&"
                     "mostrarnombreimpresora=1&saltolineaopciones=0&mostrarseparadorproductos=1&"
                     "nombreimpresoragrande=1&productosycomentariosgrande=1&"
                     "productosycomentariosmayus=0&datosclientecocina=1&"
                     "datosclienteyenviogrande=0&numlineasblancoinicio=1&numlineasblancofinal=3&"
                     "numpedidoyformaenvfinal=2&mostrarpreciosprodcocina=0&mostrartotalbruto=0&"
                     "mostrarhoraentrega=1&reemplazarcaracesp=0&reemplazarcaracescpospc858=0"_s);
        // The new printer "Barra Sótano" is sent with the space as "+" and ó as the single byte
        // %F3, its connection's dots and colon encoded, and default command fields. Its separator
        // has 32 hyphens to match 32 columns, and saltolineaopciones, mostrarseparadorproductos
        // and mostrarhoraentrega are on by default.
        QCOMPARE(SinSello(guardadas[2]),
                 inicio +
                     u"numeroimpresora=3&nombreimpresora=Barra+S%F3tano&tipoimpresion=EP&"
                     "numerocopiasaceptado=2&numerocopiasaceptadorecoger=-1&"
                     "numerocopiasrechazado=0&epconexion=10%2E0%2E0%2E5%3A9100&epnumcolumnas=32&"
                     "epcominicializar=27%2C64&epcomconfigcaracteres=27%2C116%2C19&"
                     "epcomdoblealtoactivar=27%2C33%2C48&epcomdoblealtodesact=27%2C33%2C0&"
                     "epcomcotarpapel=29%2C86%2C66%2C0&epcomsubirlineas=27%2C100%2C3&"
                     "epcomextrasfin=&separadorlineas="_s +
                     Guiones(32) +
                     u"&cocina=0&categoriasids=&formaenvio=0&mostrarnombreimpresora=0&"
                     "saltolineaopciones=1&mostrarseparadorproductos=1&nombreimpresoragrande=0&"
                     "productosycomentariosgrande=0&productosycomentariosmayus=0&"
                     "datosclientecocina=0&datosclienteyenviogrande=0&numlineasblancoinicio=0&"
                     "numlineasblancofinal=0&numpedidoyformaenvfinal=0&"
                     "mostrarpreciosprodcocina=0&mostrartotalbruto=0&mostrarhoraentrega=1&"
                     "reemplazarcaracesp=0&reemplazarcaracescpospc858=1"_s);
        // Printer 1 keeps its own separator character, as wide as its columns.
        QVERIFY(guardadas[0].contains(u"&separadorlineas="_s + u"%3D"_s.repeated(42) + u"&"_s));
        // Printer 1 is not a kitchen printer, so it sends cocina=0 with empty categories and
        // delivery 0.
        QVERIFY(guardadas[0].contains(u"&cocina=0&categoriasids=&formaenvio=0&"_s));

        QStringList eliminadas;
        for (const QString& q : backend->Consultas(RutaEliminarImpresora)) {
            // The stamp is cut, then everything from the fourth '&'-field on is kept, leaving
            // "numeroimpresora=N". A removal therefore carries three leading fields and the
            // printer number only.
            eliminadas.append(SinSello(q).section(u'&', 3));
        }
        // Tabs 4 to 10 give seven removals, in tab order.
        QCOMPARE(eliminadas.size(), 7);
        QCOMPARE(eliminadas.first(), u"numeroimpresora=4"_s);
        QCOMPARE(eliminadas.last(), u"numeroimpresora=10"_s);

        // Ten requests in tab order, then the download.
        QStringList rutas;
        for (const BackendFalso::Peticion& p : backend->Peticiones()) {
            rutas.append(p.ruta);
        }
        // Index 10 places the download after all ten save requests, at indices 0 to 9, never
        // between them.
        QCOMPARE(rutas.indexOf(RutaConfig), 10);
        QCOMPARE(rutas.mid(0, 3), QStringList(3, RutaGuardarImpresora));
    }

    // A printer without a print type and a print type without a printer stop the save before
    // anything is sent; the window stays open with what was typed.
    void validacion() {
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        PestannaImpresora& cuatro = v.Pestanna(4);
        // Tab 4 gets a name but no print type, and tab 6 gets a print type but no name. Tabs are
        // checked in order, and each attempt shows only the first problem found.
        cuatro.comImpresora().setEditText(u"Terraza"_s);
        PestannaImpresora& seis = v.Pestanna(6);
        Control<QRadioButton>(seis, u"OptionDriversWindows"_s)->click();
        backend->OlvidarPeticiones();

        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!Guardar(v));
        QCOMPARE(m->dialogos.Textos(),
                 QStringList{u"Debe seleccionar Tipo de impresión para la Impresora Terraza"_s});
        QCOMPARE(m->dialogos.Cajas()[0].titulo, u"BrinzolaPedidos"_s);

        // With tab 4 fixed, the next attempt stops at tab 6.
        Control<QRadioButton>(cuatro, u"OptionESCPOS"_s)->click();
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!Guardar(v));
        QCOMPARE(m->dialogos.Textos().last(), u"Debe seleccionar una Impresora 6"_s);

        // Choosing "-- Ninguna --" clears the print type and hides both frames.
        // The staff pick the entry the list already shows.
        emit seis.comImpresora().textActivated(seis.comImpresora().itemText(0));
        // After the emit the radio button is unticked and the driver frame hidden, so tab 6 no
        // longer fails.
        QVERIFY(!Control<QRadioButton>(seis, u"OptionDriversWindows"_s)->isChecked());
        QVERIFY(!Control<QGroupBox>(seis, u"frmDriverWindows"_s)->isVisibleTo(&seis));
        // An empty column count is refused with the tab's caption and the range 0 to 32767, the
        // non-negative range of a qint16.
        Escribir(cuatro, u"txtNColumnas"_s, QString());
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!Guardar(v));
        QCOMPARE(m->dialogos.Textos().last(),
                 u"El campo \"Nº de columnas\" de la pestaña \"Impresora 4\" debe ser un número "
                 "entero entre 0 y 32767"_s);

        // After three refused attempts nothing has been sent, and tab 4 keeps its name.
        QVERIFY(v.isVisible());
        QCOMPARE(cuatro.comImpresora().currentText(), u"Terraza"_s);
        QVERIFY(backend->Consultas(RutaGuardarImpresora).isEmpty());
        QVERIFY(backend->Consultas(RutaEliminarImpresora).isEmpty());
    }

    // A store that does not reach the backend is not a save: the staff are told, the window
    // keeps what they typed and the old printers are not downloaded over it; "Guardar" again
    // sends everything once the backend answers.
    void guardadoFallido_data() {
        // Three ways a store can fail: a 500 answer, a 502 page, or a closed connection, in which
        // case the empty body is not used.
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("cortar");
        QTest::newRow("500") << BackendFalso::Error500() << false;
        QTest::newRow("502") << BackendFalso::Pagina502() << false;
        QTest::newRow("conexión cortada") << QByteArray() << true;
    }
    void guardadoFallido() {
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, cortar);
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        // A value typed on printer 1 that must survive the failure.
        Escribir(v.Pestanna(1), u"txtNCopiasRechazado"_s, u"3"_s);
        if (cortar) {
            backend->CerrarConexion(RutaGuardarImpresora);
        } else {
            backend->Responder(RutaGuardarImpresora, respuesta);
        }
        backend->OlvidarPeticiones();
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        // Printer 1 is stored first, so the failure comes before anything else is sent.
        QVERIFY(!Guardar(v));
        QCOMPARE(m->dialogos.Textos(), QStringList{SinConexion});
        QVERIFY(v.isVisible());
        QCOMPARE(Texto(v.Pestanna(1), u"txtNCopiasRechazado"_s), u"3"_s);
        // No download follows a failed save, so the typed 3 is not overwritten.
        QVERIFY(backend->Consultas(RutaConfig).isEmpty());
        // The save stopped at printer 1: nothing of the later tabs was sent.
        const QStringList fallidas = backend->Consultas(RutaGuardarImpresora);
        // One or more store requests may be made, but each one is for printer 1.
        QVERIFY(!fallidas.isEmpty());
        for (const QString& q : fallidas) {
            QVERIFY(q.contains(u"&numeroimpresora=1&"_s));
        }
        QVERIFY(backend->Consultas(RutaEliminarImpresora).isEmpty());

        backend->Responder(RutaGuardarImpresora, "\"ok\"");
        backend->OlvidarPeticiones();
        QVERIFY(Guardar(v));
        const QStringList guardadas = backend->Consultas(RutaGuardarImpresora);
        // The retry sends printers 1 and 2, eight removals for tabs 3 to 10, then one download.
        // The only box is the no-connection one from the first attempt.
        QCOMPARE(guardadas.size(), 2);
        QVERIFY(guardadas[0].contains(u"&numerocopiasrechazado=3&"_s));
        QCOMPARE(backend->Consultas(RutaEliminarImpresora).size(), 8);
        QCOMPARE(backend->Consultas(RutaConfig).size(), 1);
        QCOMPARE(m->dialogos.Cajas().size(), 1);
    }

    // A save that fails half-way, at printer 3 of 10 after printers 1 and 2 were stored: the
    // staff are told, the window keeps the new printer, nothing after printer 3 is sent and no
    // configuration is downloaded over what they typed; "Guardar" again sends all ten.
    void guardadoFallaEnLaTercera() {
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        PestannaImpresora& tres = v.Pestanna(3);
        tres.comImpresora().setEditText(u"Barra"_s);
        Control<QRadioButton>(tres, u"OptionESCPOS"_s)->click();
        Escribir(tres, u"txtConexion"_s, u"127.0.0.1:9100"_s);
        Escribir(tres, u"txtNColumnas"_s, u"42"_s);
        // The standing answer is the 500, with two "ok" answers queued ahead of it, so printers 1
        // and 2 are stored and printer 3 fails.
        backend->Responder(RutaGuardarImpresora, BackendFalso::Error500());
        backend->ResponderEnCola(RutaGuardarImpresora, "\"ok\"");
        backend->ResponderEnCola(RutaGuardarImpresora, "\"ok\"");
        backend->OlvidarPeticiones();
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!Guardar(v));
        QCOMPARE(m->dialogos.Textos(), QStringList{SinConexion});
        QVERIFY(v.isVisible());
        QCOMPARE(v.Pestanna(3).comImpresora().currentText(), u"Barra"_s);
        QCOMPARE(Texto(v.Pestanna(3), u"txtConexion"_s), u"127.0.0.1:9100"_s);
        QVERIFY(backend->Consultas(RutaConfig).isEmpty());
        QVERIFY(backend->Consultas(RutaEliminarImpresora).isEmpty());
        const QStringList enviadas = backend->Consultas(RutaGuardarImpresora);
        // At least three requests are expected: printers 1 and 2 once each, then only printer 3,
        // possibly repeated, and nothing for printers 4 to 10.
        QVERIFY(enviadas.size() >= 3);
        QVERIFY(enviadas[0].contains(u"&numeroimpresora=1&"_s));
        QVERIFY(enviadas[1].contains(u"&numeroimpresora=2&"_s));
        for (qsizetype i = 2; i < enviadas.size(); ++i) {
            QVERIFY2(enviadas[i].contains(u"&numeroimpresora=3&"_s), qPrintable(enviadas[i]));
        }

        backend->Responder(RutaGuardarImpresora, "\"ok\"");
        backend->OlvidarPeticiones();
        QVERIFY(Guardar(v));
        const QStringList guardadas = backend->Consultas(RutaGuardarImpresora);
        // With every answer "ok", the retry sends three stores with the new printer last, seven
        // removals and one download.
        QCOMPARE(guardadas.size(), 3);
        QVERIFY(guardadas[2].contains(u"&nombreimpresora=Barra&"_s));
        QCOMPARE(backend->Consultas(RutaEliminarImpresora).size(), 7);
        QCOMPARE(backend->Consultas(RutaConfig).size(), 1);
        QCOMPARE(m->dialogos.Cajas().size(), 1);
    }

    // While the stores are on their way "Guardar" is disabled and a second save sends nothing.
    // A configuration download arriving between two stores (it gives printer 3 kitchen options
    // of its own) is what the later stores carry: each record is built from its slot as it is
    // when its own request leaves, with the tab's values. The window hides after the refresh.
    void guardadoEnCamino() {
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        PestannaImpresora& tres = v.Pestanna(3);
        tres.comImpresora().setEditText(u"Barra"_s);
        Control<QRadioButton>(tres, u"OptionESCPOS"_s)->click();
        Escribir(tres, u"txtConexion"_s, u"127.0.0.1:9100"_s);
        Escribir(tres, u"txtNColumnas"_s, u"42"_s);
        // Printer 1's store is answered at once, printer 2's held.
        backend->ResponderEnCola(RutaGuardarImpresora, "\"ok\"");
        // Printer 2's store is held until Soltar.
        backend->ResponderAlSoltar(RutaGuardarImpresora, "\"ok\"");
        backend->OlvidarPeticiones();
        QSignalSpy fin(&v, &FormImpresoras::GuardadoTerminado);
        auto* boton = Control<QPushButton>(v, u"butGuardar"_s);
        v.Guardar();
        QVERIFY(v.Guardando());
        QVERIFY(!boton->isEnabled());
        // Two store requests received means printer 2's is held and the save is mid-way.
        QVERIFY(QTest::qWaitFor(
            [this] { return backend->Consultas(RutaGuardarImpresora).size() == 2; }));
        // A second save while Guardando is true sends nothing and leaves the window open.
        v.Guardar();
        QVERIFY(v.isVisible());

        // Printer 3 as the coming download will give it: kitchen on with category 20, delivery 2,
        // the name shown and four blank final lines.
        QJsonObject vieja = ImpresoraCaja;
        vieja.insert(u"numeroimpresora"_s, 3);
        vieja.insert(u"nombreimpresora"_s, u"Vieja"_s);
        vieja.insert(u"cocina"_s, true);
        vieja.insert(u"categoriasids"_s, u"20"_s);
        vieja.insert(u"formaenvio"_s, 2);
        vieja.insert(u"mostrarnombreimpresora"_s, true);
        vieja.insert(u"numlineasblancofinal"_s, 4);
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"configimpresoras"_s, QJsonArray{ImpresoraCaja, ImpresoraCocina, vieja});
        backend->Responder(RutaConfig, Cuerpo(config));
        Configuracion& configuracion = m->escritorio->Configuracion();
        // A download started by hand while printer 2's store is held.
        configuracion.ActualizarConfiguracion();
        QVERIFY(QTest::qWaitFor([&configuracion] { return !configuracion.Descargando(); }));
        // Slot 3 already holds the downloaded categories while the save is still running.
        QCOMPARE(m->estado.ImpresorasConfiguradas()[3].CategoriasIds, u"20"_s);
        QVERIFY(v.Guardando());

        // After the release, every remaining request is answered "ok".
        backend->Responder(RutaGuardarImpresora, "\"ok\"");
        backend->Soltar(RutaGuardarImpresora);
        QVERIFY(QTest::qWaitFor([&v] { return !v.Guardando(); }));
        QCOMPARE(fin.size(), 1);
        QVERIFY(fin[0][0].toBool());
        QVERIFY(!v.isVisible());
        QVERIFY(boton->isEnabled());
        const QStringList guardadas = backend->Consultas(RutaGuardarImpresora);
        QCOMPARE(guardadas.size(), 3);
        // Printer 3's record takes its name, connection and columns from the tab, but its kitchen
        // fields from slot 3 as downloaded mid-save, because its request left after the download.
        QVERIFY(guardadas[2].contains(u"&numeroimpresora=3&nombreimpresora=Barra&"_s));
        QVERIFY2(guardadas[2].contains(u"&epconexion=127%2E0%2E0%2E1%3A9100&epnumcolumnas=42&"_s) &&
                     guardadas[2].contains(
                         u"&categoriasids=20&formaenvio=2&mostrarnombreimpresora=1&"_s) &&
                     guardadas[2].contains(u"&numlineasblancofinal=4&"_s),
                 qPrintable(guardadas[2]));
        QCOMPARE(backend->Consultas(RutaEliminarImpresora).size(), 7);
        // The download in the middle, then the refresh after the tenth.
        QCOMPARE(backend->Consultas(RutaConfig).size(), 2);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // Another establishment logged in while the stores were on their way: the tabs are the
    // first one's printers, so nothing more is sent with the new credentials, nothing is
    // downloaded over them and the window stays.
    void guardadoConOtroEstablecimiento() {
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        backend->ResponderAlSoltar(RutaGuardarImpresora, "\"ok\"");
        backend->OlvidarPeticiones();
        QSignalSpy fin(&v, &FormImpresoras::GuardadoTerminado);
        v.Guardar();
        QVERIFY(QTest::qWaitFor(
            [this] { return backend->Consultas(RutaGuardarImpresora).size() == 1; }));
        // The establishment changes in memory while printer 1's store is held.
        m->estado.Credenciales.idEstablecimiento = 32;
        backend->Soltar(RutaGuardarImpresora);
        QVERIFY(QTest::qWaitFor([&v] { return !v.Guardando(); }));
        QCOMPARE(fin.size(), 1);
        // The save ends with false. No further stores, removals or download are sent, the window
        // stays open with its button enabled again, and no box is shown.
        QVERIFY(!fin[0][0].toBool());
        QVERIFY(v.isVisible());
        QVERIFY(Control<QPushButton>(v, u"butGuardar"_s)->isEnabled());
        QCOMPARE(backend->Consultas(RutaGuardarImpresora).size(), 1);
        QVERIFY(backend->Consultas(RutaEliminarImpresora).isEmpty());
        QVERIFY(backend->Consultas(RutaConfig).isEmpty());
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // "Cocina" and the printer list act on the configuration in memory at once; "<-" starts a
    // shared printer path on this computer; "Cancelar" shows memory again, "Cerrar" only hides.
    void cambiosEnMemoria() {
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        PestannaImpresora& dos = v.Pestanna(2);
        // The tick changes slot 2's Cocina in memory at once and disables the kitchen button.
        Control<QCheckBox>(dos, u"CheckCocina"_s)->click();
        QVERIFY(!m->estado.ImpresorasConfiguradas()[2].Cocina);
        QVERIFY(!Control<QPushButton>(dos, u"butCocina"_s)->isEnabled());

        PestannaImpresora& ocho = v.Pestanna(8);
        QVERIFY(!m->estado.ImpresorasConfiguradas()[8].SaltoLineaOpciones);
        // Naming an empty tab fills its slot in memory with new-printer defaults at once and
        // enables "Extra".
        ocho.comImpresora().setEditText(u"Nueva"_s);
        QVERIFY(m->estado.ImpresorasConfiguradas()[8].SaltoLineaOpciones);
        QVERIFY(m->estado.ImpresorasConfiguradas()[8].MostrarSeparadorProductos);
        QVERIFY(m->estado.ImpresorasConfiguradas()[8].MostrarHoraEntrega);
        QVERIFY(Control<QPushButton>(ocho, u"butExtraConf"_s)->isEnabled());

        PestannaImpresora& uno = v.Pestanna(1);
        // "<-" writes two backslashes, this computer's name and one backslash into the connection
        // field, the start of a shared path.
        Pulsar(uno, u"Command1"_s);
        QCOMPARE(Texto(uno, u"txtConexion"_s), u"\\\\"_s + m->plataforma.NombreEquipo() + u"\\"_s);

        // "Cancelar" refills the tabs from memory: tab 1's connection comes back and tab 8 again
        // shows no printer.
        Pulsar(v, u"butCancelar"_s);
        QVERIFY(!v.isVisible());
        QCOMPARE(Texto(uno, u"txtConexion"_s), u"/dev/usb/lp0"_s);
        QCOMPARE(ocho.comImpresora().currentText(), u"-- Ninguna --"_s);
        // Cancelar does not undo what went into memory.
        QVERIFY(!m->estado.ImpresorasConfiguradas()[2].Cocina);
        QVERIFY(!Control<QCheckBox>(dos, u"CheckCocina"_s)->isChecked());

        // Reopening through the action shows the same window, and "butCerrarPedAnt" only hides it.
        m->Principal().findChild<QAction*>(u"Impresora"_s)->trigger();
        QVERIFY(v.isVisible());
        Pulsar(v, u"butCerrarPedAnt"_s);
        QVERIFY(!v.isVisible());
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // "Extra" on printer 1 (not a kitchen printer): the four kitchen-only controls are disabled
    // and "Mostrar Total Bruto" enabled; each bad number has its message, in order; good values
    // go into memory, disabled ones too, and travel with the next save.
    void extraConfiguracion() {
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        Pulsar(v.Pestanna(1), u"butExtraConf"_s);
        FormExtraConfigImpr& extra = m->escritorio->VentanaExtraConfigImpr();
        QVERIFY(extra.isVisible());
        QCOMPARE(extra.windowTitle(), u"Extra Configuración Impresora"_s);
        // The extra window reports the printer it edits, here 1.
        QCOMPARE(extra.ConfigImpresoraEnEdicion(), 1);
        for (const QString& nombre :
             {u"CheckNombreImprGrande"_s, u"CheckDatosCliCocina"_s, u"CheckPreciosProdCocina"_s}) {
            QVERIFY2(!Control<QCheckBox>(extra, nombre)->isEnabled(), qPrintable(nombre));
        }
        QVERIFY(!Control<QLineEdit>(extra, u"TextNPedEnvFin"_s)->isEnabled());
        QVERIFY(Control<QCheckBox>(extra, u"CheckMostrarTotalBruto"_s)->isEnabled());
        QVERIFY(Control<QCheckBox>(extra, u"CheckMostrarTotalBruto"_s)->isChecked());

        // These go in through setText so the validators cannot stop them: 101 is over the limit,
        // an empty start count is not a number, and 100 is the largest accepted value.
        Escribir(extra, u"TextNPedEnvFin"_s, u"101"_s);
        Escribir(extra, u"TextNumLinBlanIni"_s, QString());
        Escribir(extra, u"TextNumLinBlanFin"_s, u"100"_s);
        // Two answers are queued because one "Hecho" shows a message for each bad field, in field
        // order.
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!extra.Hecho());
        QCOMPARE(m->dialogos.Textos(),
                 (QStringList{u"Mostrar nº pedido y forma envío al final cocina debe ser un "
                              "número entero entre 0 y 100"_s,
                              u"Nº líneas en blanco inicio ticket debe ser un número entero "
                              "entre 0 y 100"_s}));
        QVERIFY(extra.isVisible());
        // Nothing is stored while any field is bad, not even the valid 100.
        QCOMPARE(m->estado.ImpresorasConfiguradas()[1].NumLineasBlancoFinal, qint16(0));

        // Typing refuses what is not a digit.
        auto* ini = Control<QLineEdit>(extra, u"TextNumLinBlanIni"_s);
        // Typing keeps only digits: '-' and 'a' are refused, leaving "7".
        QTest::keyClicks(ini, u"-7a"_s);
        QCOMPARE(ini->text(), u"7"_s);
        Escribir(extra, u"TextNPedEnvFin"_s, u"4"_s);
        Control<QCheckBox>(extra, u"CheckProdComenMayus"_s)->click();
        Pulsar(extra, u"CommandHecho"_s);
        QVERIFY(!extra.isVisible());
        const ClassConfigImpresora& uno = m->estado.ImpresorasConfiguradas()[1];
        // The value of the disabled TextNPedEnvFin is stored as well.
        QCOMPARE(uno.NumPedidoYFormaenvFinal, qint16(4));
        QCOMPARE(uno.NumLineasBlancoInicio, qint16(7));
        QCOMPARE(uno.NumLineasBlancoFinal, qint16(100));
        QVERIFY(uno.ProductosYComentariosMayus);

        // The kitchen printer's window enables the reverse set.
        Pulsar(v.Pestanna(2), u"butExtraConf"_s);
        // The same window is reused for printer 2 and enables the kitchen-only set.
        QCOMPARE(extra.ConfigImpresoraEnEdicion(), 2);
        QVERIFY(Control<QCheckBox>(extra, u"CheckNombreImprGrande"_s)->isEnabled());
        QVERIFY(Control<QCheckBox>(extra, u"CheckNombreImprGrande"_s)->isChecked());
        QVERIFY(!Control<QCheckBox>(extra, u"CheckMostrarTotalBruto"_s)->isEnabled());
        // "2" comes from the downloaded numpedidoyformaenvfinal.
        QCOMPARE(Texto(extra, u"TextNPedEnvFin"_s), u"2"_s);
        // "Cancelar" hides the window without storing printer 2's values.
        Pulsar(extra, u"butCancelar"_s);
        QVERIFY(!extra.isVisible());

        backend->OlvidarPeticiones();
        QVERIFY(Guardar(v));
        // The first store is printer 1's, carrying what "Hecho" put in memory.
        const QString primera = backend->Consultas(RutaGuardarImpresora).first();
        QVERIFY2(primera.contains(u"&productosycomentariosmayus=1&"_s) &&
                     primera.contains(u"&numlineasblancoinicio=7&numlineasblancofinal=100&"
                                      "numpedidoyformaenvfinal=4&"_s),
                 qPrintable(primera));
    }

    // The kitchen window: withdrawn categories hidden, the stored ids ticked, a click on a row's
    // name does not toggle it, the delivery boxes encoded, at least one box required; unticking
    // every category stores the empty list, which opens as all ticked.
    void categoriasCocina() {
        auto m = Arrancar();
        FormImpresoras& v = AbrirImpresoras(*m);
        backend->OlvidarPeticiones();
        Pulsar(v.Pestanna(2), u"butCocina"_s);
        FormCategoriasCocina& ventana = m->escritorio->VentanaCategoriasCocina();
        QVERIFY(ventana.isVisible());
        // Until the categories are shown "Hecho" would store an empty list: it is ignored.
        QVERIFY(ventana.Cargando());
        QVERIFY(!ventana.Hecho());
        QVERIFY(ventana.isVisible());
        QVERIFY(EsperarCategorias(ventana));
        QCOMPARE(m->estado.ImpresorasConfiguradas()[2].CategoriasIds, u"3,12"_s);
        QCOMPARE(ventana.windowTitle(), u"Configuración Impresora Cocina"_s);
        QCOMPARE(backend->Consultas(RutaCategorias).size(), 1);
        // The categories query begins with the establishment id.
        QVERIFY(backend->Consultas(RutaCategorias)[0].startsWith(u"estId=31"_s));
        QTreeWidget& lista = ventana.ListViewCategoriasCocina();
        // Bebidas is withdrawn and hidden. Ensaladas, id 20, is unticked because it is not in
        // "3,12".
        QCOMPARE(Filas(lista),
                 (QStringList{u"[x] Pizzas"_s, u"[x] Postres"_s, u"[ ] Ensaladas"_s}));
        // Each row keeps "ca-" plus its category id as user data in column 0.
        QCOMPARE(lista.topLevelItem(1)->data(0, Qt::UserRole).toString(), u"ca-12"_s);
        QCOMPARE(lista.headerItem()->text(1), u"Categoría"_s);
        // Delivery 1 ticks only the home-delivery box; ticking only the pickup box later stores 2.
        QVERIFY(Control<QCheckBox>(ventana, u"CheckFEADomicilio"_s)->isChecked());
        QVERIFY(!Control<QCheckBox>(ventana, u"CheckFERecogen"_s)->isChecked());
        QVERIFY(Control<QCheckBox>(ventana, u"CheckMostrarNombreImp"_s)->isChecked());

        const QRect nombre = lista.visualItemRect(lista.topLevelItem(2));
        // A click 10 pixels into the name column on the Ensaladas row must not change its tick.
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {},
                          QPoint(lista.columnViewportPosition(1) + 10, nombre.center().y()));
        QCOMPARE(lista.topLevelItem(2)->checkState(0), Qt::Unchecked);
        // This leaves Postres (12) and Ensaladas (20) ticked, which are stored in row order as
        // "12,20".
        lista.topLevelItem(2)->setCheckState(0, Qt::Checked);
        lista.topLevelItem(0)->setCheckState(0, Qt::Unchecked);

        // Unticking home delivery leaves neither delivery box ticked, so "Hecho" is refused with a
        // message.
        Control<QCheckBox>(ventana, u"CheckFEADomicilio"_s)->click();
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!ventana.Hecho());
        QCOMPARE(m->dialogos.Textos(),
                 QStringList{u"Debe de seleccionar al menos una forma de envío"_s});
        QVERIFY(ventana.isVisible());
        Control<QCheckBox>(ventana, u"CheckFERecogen"_s)->click();
        Control<QCheckBox>(ventana, u"CheckMostrarNombreImp"_s)->click();
        Pulsar(ventana, u"CommandHecho"_s);
        QVERIFY(!ventana.isVisible());
        const ClassConfigImpresora& dos = m->estado.ImpresorasConfiguradas()[2];
        QCOMPARE(dos.CategoriasIds, u"12,20"_s);
        QCOMPARE(dos.FormaEnvio, qint16(2));
        QVERIFY(!dos.MostrarNombreImpresora);

        Pulsar(v.Pestanna(2), u"butCocina"_s);
        QVERIFY(EsperarCategorias(ventana));
        QCOMPARE(Filas(lista),
                 (QStringList{u"[ ] Pizzas"_s, u"[x] Postres"_s, u"[x] Ensaladas"_s}));
        QVERIFY(!Control<QCheckBox>(ventana, u"CheckFEADomicilio"_s)->isChecked());
        // Unticking every row stores the empty list, and reopening shows every row ticked.
        for (int i = 0; i < lista.topLevelItemCount(); ++i) {
            lista.topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        }
        Pulsar(ventana, u"CommandHecho"_s);
        QCOMPARE(m->estado.ImpresorasConfiguradas()[2].CategoriasIds, QString());
        Pulsar(v.Pestanna(2), u"butCocina"_s);
        QVERIFY(EsperarCategorias(ventana));
        QCOMPARE(Filas(lista),
                 (QStringList{u"[x] Pizzas"_s, u"[x] Postres"_s, u"[x] Ensaladas"_s}));

        // A category answer that cannot be read leaves the columns and no rows.
        backend->Responder(RutaCategorias, "error");
        // After cancelling, the window is reopened with the unreadable answer.
        Pulsar(ventana, u"butCancelar"_s);
        Pulsar(v.Pestanna(2), u"butCocina"_s);
        QVERIFY(EsperarCategorias(ventana));
        // No rows, but the header's two columns remain.
        QCOMPARE(lista.topLevelItemCount(), 0);
        QCOMPARE(lista.columnCount(), 2);
        // "Hecho" with no rows stores the empty list.
        Pulsar(ventana, u"CommandHecho"_s);
        QCOMPARE(m->estado.ImpresorasConfiguradas()[2].CategoriasIds, QString());
        // The only box in this test is the delivery one, so an unreadable answer shows no box.
        QCOMPARE(m->dialogos.Cajas().size(), 1);

        backend->OlvidarPeticiones();
        QVERIFY(Guardar(v));
        // Printer 2's store, at index 1, carries kitchen on, empty categories, delivery 2 and the
        // name hidden.
        QVERIFY(backend->Consultas(RutaGuardarImpresora)[1].contains(
            u"&cocina=1&categoriasids=&formaenvio=2&mostrarnombreimpresora=0&"_s));
    }

    // Two edits one after the other, the first one's categories arriving after the second's or
    // before them: only the latest edit's answer fills the list, with its own printer's ticks,
    // and "Hecho" waits for it.
    void categoriasDeUnaEdicionAnterior_data() {
        QTest::addColumn<bool>("anteriorPrimero");
        QTest::newRow("la anterior llega después") << false;
        QTest::newRow("la anterior llega antes") << true;
    }
    void categoriasDeUnaEdicionAnterior() {
        QFETCH(bool, anteriorPrimero);
        const QByteArray otras = R"([{"id":3,"nombre":"Pizzas","fechabaja":null},
            {"id":20,"nombre":"Ensaladas","fechabaja":null}])";
        auto m = Arrancar();
        // Slot 3 is given categories "20" through CambiarImpresora, so its ticks differ from slot
        // 2's.
        ClassConfigImpresora tercera = m->estado.ImpresorasConfiguradas()[3];
        tercera.CategoriasIds = u"20"_s;
        m->estado.CambiarImpresora(3, tercera);
        FormCategoriasCocina& ventana = m->escritorio->VentanaCategoriasCocina();
        QTreeWidget& lista = ventana.ListViewCategoriasCocina();
        backend->OlvidarPeticiones();
        // The first categories request is held until Soltar.
        backend->ResponderAlSoltar(RutaCategorias, CategoriasMenu);
        // Editar is called directly, without a printer button.
        ventana.Editar(2);
        QVERIFY(QTest::qWaitFor([this] { return backend->Consultas(RutaCategorias).size() == 1; }));
        if (anteriorPrimero) {
            // Either the next request hangs, so the older answer arrives first, or it is answered
            // at once with otras, so the newer answer arrives first.
            backend->Colgar(RutaCategorias);
        } else {
            backend->Responder(RutaCategorias, otras);
        }
        ventana.Editar(3);
        // Both requests are in flight.
        QCOMPARE(ventana.CategoriasEnCamino(), 2);
        if (anteriorPrimero) {
            QVERIFY(
                QTest::qWaitFor([this] { return backend->Consultas(RutaCategorias).size() == 2; }));
            // The older answer is released and ignored: the list stays empty, loading goes on and
            // "Hecho" is refused.
            backend->Soltar(RutaCategorias);
            QVERIFY(QTest::qWaitFor([&ventana] { return ventana.CategoriasEnCamino() == 1; }));
            QCOMPARE(lista.topLevelItemCount(), 0);
            QVERIFY(ventana.Cargando());
            QVERIFY(!ventana.Hecho());
            QCOMPARE(m->estado.ImpresorasConfiguradas()[3].CategoriasIds, u"20"_s);
            // The hanging one is left behind by another edit of printer 3.
            backend->Responder(RutaCategorias, otras);
            // Another edit of printer 3, answered at once with otras, leaves the hung request
            // behind.
            ventana.Editar(3);
            QVERIFY(QTest::qWaitFor([&ventana] { return !ventana.Cargando(); }));
        } else {
            // Printer 3's answer fills the list first; the older answer released after it must not
            // replace the rows.
            QVERIFY(QTest::qWaitFor([&ventana] { return !ventana.Cargando(); }));
            backend->Soltar(RutaCategorias);
            QVERIFY(EsperarCategorias(ventana));
        }
        QCOMPARE(ventana.ConfigImpresoraEnEdicion(), 3);
        // The rows come from otras, ticked from slot 3's "20".
        QCOMPARE(Filas(lista), (QStringList{u"[ ] Pizzas"_s, u"[x] Ensaladas"_s}));
        Pulsar(ventana, u"CommandHecho"_s);
        QVERIFY(!ventana.isVisible());
        QCOMPARE(m->estado.ImpresorasConfiguradas()[3].CategoriasIds, u"20"_s);
        // Slot 2 keeps "3,12" because the older edit's answer was never applied.
        QCOMPARE(m->estado.ImpresorasConfiguradas()[2].CategoriasIds, u"3,12"_s);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }
};

// Runs every private slot of the printer tests, with init and cleanup around each.
QTEST_MAIN(PruebaVentanasImpresoras)
#include "tst_ventanasimpresoras.moc"
