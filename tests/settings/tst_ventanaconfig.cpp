// The general settings window on a whole desk: real window, real HTTP against the fake backend,
// SDL's dummy audio playing the real melody files.

#include "settings/ui/FormConfig.h"
#include "sound/Melodia.h"
#include "support/EsperarAjustes.h"
#include "support/Mostrador.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Looks a child widget up by object name at any depth below padre. A missing name calls qFatal,
// which ends the whole test run rather than failing one check, so every caller can use the result
// without testing it for null.
template <class T> T* Control(QWidget& padre, const QString& nombre) {
    T* control = padre.findChild<T*>(nombre);
    if (!control) {
        qFatal("falta el control %s", qPrintable(nombre));
    }
    return control;
}

// Cuts the query at its last "&fha=" so that time-stamped queries can be compared exactly; for
// example "a=1&b=2&fha=99" gives "a=1&b=2". With no stamp, lastIndexOf returns -1 and left(-1)
// returns the whole string.
QString SinSello(const QString& consulta) {
    return consulta.left(consulta.lastIndexOf(u"&fha="_s));
}

} // namespace

// Each private slot runs against a new temporary program folder and a new fake backend built by
// init. The desk is built per test by Arrancar and held in a local unique_ptr, so it is destroyed
// when the test function returns, before cleanup runs.
class PruebaVentanaConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    // Answers are registered per route. A test may replace one, for example with an error, and
    // later put the "ok" answer back to retry.
    std::unique_ptr<BackendFalso> backend;

    // Builds a logged-in desk that has loaded its configuration. The login is stored first and
    // then read into m->estado, so every query afterwards carries idEstablecimiento=31 and
    // passwordconfig=pw.
    std::unique_ptr<Mostrador> Arrancar() {
        // The melodies sit beside the program, as the build leaves them.
        const QDir programa = QFileInfo(QStringLiteral(DESK_EJECUTABLE)).dir();
        // Copies the three melodies the tests pick from the combo box into the temporary folder,
        // so that the combo box can offer them and a preview loads real audio.
        for (const QString& melodia :
             {u"aviso_pedido.mp3"_s, u"bocina.wav"_s, u"arpegio_mayor.mp3"_s}) {
            QFile::copy(programa.filePath(melodia), QDir(carpeta->Ruta()).filePath(melodia));
        }
        // Both URL arguments point at the same fake backend.
        auto m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        m->Principal().Form_Load();
        m->Arrancar();
        return m;
    }

    // Opens the window as the staff would, through the main window's "Configuracion" action. Tests
    // keep controls fetched before a second Abrir, so each call must return the same window
    // object.
    static FormConfig& Abrir(Mostrador& m) {
        m.Principal().findChild<QAction*>(u"Configuracion"_s)->trigger();
        return m.escritorio->VentanaConfig();
    }

private slots:
    // The configuration download answers with font sizes 9 and 10, mode 1, the melody
    // aviso_pedido.mp3 and volume 80. Every "unchanged" check below compares against these values.
    // The save route answers with the JSON string "ok".
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"tamannofuenteprincipales"_s, 9);
        config.insert(u"tamannofuentelistascheck"_s, 10);
        config.insert(u"tiporeproaudio"_s, 1);
        config.insert(u"melodiapednuevo"_s, u"aviso_pedido.mp3"_s);
        config.insert(u"volumenmelodiawmp"_s, 80);
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaGuardarConfig, "\"ok\"");
    }
    void cleanup() {
        backend.reset();
        carpeta.reset();
    }

    // The window opens with the settings in memory; the slider sets the player's volume at
    // once, whatever the mode.
    void iniciarValores() {
        auto m = Arrancar();
        FormConfig& v = Abrir(*m);
        QVERIFY(v.isVisible());
        QCOMPARE(v.windowTitle(), u"Configuración General"_s);
        QCOMPARE(Control<QLineEdit>(v, u"txtTamannoFuentePrinc"_s)->text(), u"9"_s);
        QCOMPARE(Control<QLineEdit>(v, u"txtTamannoFuenteListasCheck"_s)->text(), u"10"_s);
        QVERIFY(Control<QRadioButton>(v, u"OptModoRepro_1"_s)->isChecked());
        QCOMPARE(Control<QComboBox>(v, u"ComMelodias"_s)->currentText(), u"aviso_pedido.mp3"_s);
        QCOMPARE(Control<QSlider>(v, u"SliderVolumenWMP"_s)->value(), 80);
        QVERIFY(!Control<QCheckBox>(v, u"CheckMinimizarTrasResp"_s)->isChecked());

        // Mode 0 is chosen first to show that the slider drives m->reproductor in either mode. The
        // player takes 35 at once, while the stored volume stays 80 until "Aceptar".
        Control<QRadioButton>(v, u"OptModoRepro_0"_s)->click();
        Control<QSlider>(v, u"SliderVolumenWMP"_s)->setValue(35);
        QCOMPARE(m->reproductor.Volumen(), 35);
        QCOMPARE(m->estado.ConfigGeneral.volumenmelodiawmp, qint16(80));
    }

    // Each row gives the two font fields and the one warning expected, or an empty message when
    // the save must go through.
    void tamannoFuente_data() {
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("listas");
        QTest::addColumn<QString>("mensaje");
        const QString entre = u"Debe de introducir un tamaño de fuente entre 8 y 16"_s;
        const QString listas =
            u"Debe de introducir un tamaño de fuente de listados checks entre 1 y 72"_s;
        QTest::newRow("vacío") << QString() << u"10"_s
                               << u"Debe de introducir un tamaño de fuente de datos principales"_s;
        QTest::newRow("7") << u"7"_s << u"10"_s << entre;
        QTest::newRow("17") << u"17"_s << u"10"_s << entre;
        // 99999 does not fit a qint16 and still gets the range warning, not a wrapped value.
        QTest::newRow("enorme") << u"99999"_s << u"10"_s << entre;
        // 8 and 16 are the inclusive bounds of the main font size.
        QTest::newRow("8") << u"8"_s << u"10"_s << QString();
        QTest::newRow("16") << u"16"_s << u"10"_s << QString();
        // With a valid main size, the lists field is checked next; empty, 0 and 99999 all share
        // its 1 to 72 message.
        QTest::newRow("listas vacío") << u"12"_s << QString() << listas;
        QTest::newRow("listas 0") << u"12"_s << u"0"_s << listas;
        QTest::newRow("listas 99999") << u"12"_s << u"99999"_s << listas;
    }
    // 8 and 16 are accepted; outside them, or empty, the warning stops "Aceptar" before
    // anything is stored or sent.
    void tamannoFuente() {
        QFETCH(QString, principal);
        QFETCH(QString, listas);
        QFETCH(QString, mensaje);
        auto m = Arrancar();
        FormConfig& v = Abrir(*m);
        Control<QLineEdit>(v, u"txtTamannoFuentePrinc"_s)->setText(principal);
        Control<QLineEdit>(v, u"txtTamannoFuenteListasCheck"_s)->setText(listas);
        // An answer for the warning box is queued only when a warning is expected. In the accepted
        // rows, an empty box list proves that no box appeared.
        if (!mensaje.isEmpty()) {
            m->dialogos.Responder(RespuestaDialogo::Aceptar);
        }
        // The helper's result must be true exactly when no warning is expected.
        QCOMPARE(Aceptar(v), mensaje.isEmpty());
        if (mensaje.isEmpty()) {
            QVERIFY(m->dialogos.Cajas().isEmpty());
            QCOMPARE(m->estado.ConfigGeneral.tamannofuenteprincipales, qint16(principal.toInt()));
            QCOMPARE(backend->Consultas(RutaGuardarConfig).size(), 1);
            QVERIFY(!v.isVisible());
        } else {
            QCOMPARE(m->dialogos.Textos(), QStringList{mensaje});
            QCOMPARE(m->dialogos.Cajas()[0].icono, IconoDialogo::Exclamacion);
            // 9 comes from init, so a refused save leaves memory as it was downloaded.
            QCOMPARE(m->estado.ConfigGeneral.tamannofuenteprincipales, qint16(9));
            QVERIFY(backend->Consultas(RutaGuardarConfig).isEmpty());
            QVERIFY(v.isVisible());
        }
    }

    // "Play" with MCI chosen and another melody plays that melody through the command back end,
    // yet the settings in force stay as they were; "Cancelar" stops it and stores nothing.
    void vistaPrevia() {
        auto m = Arrancar();
        FormConfig& v = Abrir(*m);
        // Mode 0 and bocina.wav change only the window. The desk's mode stays 1 and its melody
        // stays aviso_pedido.mp3 until the settings are accepted.
        Control<QRadioButton>(v, u"OptModoRepro_0"_s)->click();
        Control<QComboBox>(v, u"ComMelodias"_s)->setCurrentText(u"bocina.wav"_s);
        auto* play = Control<QPushButton>(v, u"butReproducir"_s);
        QTest::mouseClick(play, Qt::LeftButton);
        QCOMPARE(play->text(), u"Stop"_s);
        QVERIFY(m->Principal().ReproduciendoMusica());
        QVERIFY2(m->mezclador.RutaCargada().endsWith(u"bocina.wav"_s),
                 qPrintable(m->mezclador.RutaCargada()));
        // The preview follows the mode chosen in the window, so it goes to the command source even
        // though the mode in force is still 1.
        QCOMPARE(m->mezclador.FuenteActual(), FuenteSonido::Comandos);
        QCOMPARE(m->estado.ConfigGeneral.tiporeproaudio, qint16(1));
        QCOMPARE(m->estado.ConfigGeneral.melodiapednuevo, u"aviso_pedido.mp3"_s);
        QVERIFY(m->melodia().Ruta().endsWith(u"aviso_pedido.mp3"_s));

        Control<QComboBox>(v, u"ComMelodias"_s)->setCurrentText(u"arpegio_mayor.mp3"_s);
        // "Cancelar" during a preview stops the command source, and the melody picked last in the
        // combo box is dropped, not stored.
        QTest::mouseClick(Control<QPushButton>(v, u"butCancelar"_s), Qt::LeftButton);
        QVERIFY(!v.isVisible());
        QVERIFY(!m->Principal().ReproduciendoMusica());
        QVERIFY(!m->mezclador.Sonando(FuenteSonido::Comandos));
        QCOMPARE(m->estado.ConfigGeneral.tiporeproaudio, qint16(1));
        QCOMPARE(m->estado.ConfigGeneral.melodiapednuevo, u"aviso_pedido.mp3"_s);
        QVERIFY(m->melodia().Ruta().endsWith(u"aviso_pedido.mp3"_s));
        QVERIFY(backend->Consultas(RutaGuardarConfig).isEmpty());

        // Play, then Stop: back to silence and "Play".
        Abrir(*m);
        // Reopening resets the caption to "Play". The button pointer fetched before still works
        // because the same window is shown again.
        QCOMPARE(play->text(), u"Play"_s);
        QTest::mouseClick(play, Qt::LeftButton);
        // A second click on the same button stops the preview, leaving neither the player source
        // nor the command source sounding.
        QTest::mouseClick(play, Qt::LeftButton);
        QCOMPARE(play->text(), u"Play"_s);
        QVERIFY(!m->Principal().ReproduciendoMusica());
        QVERIFY(!m->mezclador.Sonando(FuenteSonido::Reproductor));
        QVERIFY(!m->mezclador.Sonando(FuenteSonido::Comandos));
    }

    // "Aceptar" during a preview stops it first, stores in memory, sends the settings with the
    // melody encoded and applies the fonts.
    void aceptar() {
        auto m = Arrancar();
        FormConfig& v = Abrir(*m);
        Control<QComboBox>(v, u"ComMelodias"_s)->setCurrentText(u"bocina.wav"_s);
        // The preview starts in mode 1 with bocina.wav. The mode then changes to 0, yet "Aceptar"
        // must still stop the preview on the player source.
        QTest::mouseClick(Control<QPushButton>(v, u"butReproducir"_s), Qt::LeftButton);
        QVERIFY(m->Principal().ReproduciendoMusica());

        Control<QLineEdit>(v, u"txtTamannoFuentePrinc"_s)->setText(u"12"_s);
        Control<QLineEdit>(v, u"txtTamannoFuenteListasCheck"_s)->setText(u"11"_s);
        Control<QRadioButton>(v, u"OptModoRepro_0"_s)->click();
        Control<QComboBox>(v, u"ComMelodias"_s)->setCurrentText(u"arpegio_mayor.mp3"_s);
        Control<QSlider>(v, u"SliderVolumenWMP"_s)->setValue(35);
        Control<QCheckBox>(v, u"CheckMinimizarTrasResp"_s)->click();
        QTest::mouseClick(Control<QPushButton>(v, u"butAceptarConfig"_s), Qt::LeftButton);
        // The click starts a save whose answer arrives over HTTP. qWaitFor runs the event loop
        // until Guardando turns false or its default timeout passes.
        QVERIFY(QTest::qWaitFor([&v] { return !v.Guardando(); }));

        QVERIFY(!v.isVisible());
        QVERIFY(!m->Principal().ReproduciendoMusica());
        QVERIFY(!m->mezclador.Sonando(FuenteSonido::Reproductor));
        QCOMPARE(Control<QPushButton>(v, u"butReproducir"_s)->text(), u"Play"_s);
        const QStringList enviadas = backend->Consultas(RutaGuardarConfig);
        QCOMPARE(enviadas.size(), 1);
        // Fields go in a fixed order. The melody's underscore and full stop are percent-encoded as
        // %5F and %2E, and the ticked box is sent as 1.
        QCOMPARE(SinSello(enviadas[0]),
                 u"idEstablecimiento=31&passwordconfig=pw&numconfig=2&tamannofuenteprincipales="
                 "12&tamannofuentelistascheck=11&tiporeproaudio=0&melodiapednuevo=arpegio%5F"
                 "mayor%2Emp3&volumenmelodiawmp=35&minimizartrasresp=1"_s);
        const ConfigGeneral& c = m->estado.ConfigGeneral;
        QCOMPARE(c.tiporeproaudio, qint16(0));
        QCOMPARE(c.melodiapednuevo, u"arpegio_mayor.mp3"_s);
        QVERIFY(c.minimizartrasresp);
        QVERIFY(m->melodia().Ruta().endsWith(u"arpegio_mayor.mp3"_s));
        // Both the main window's list and the window's own combo box take the lists size 11, not
        // the main size 12.
        QCOMPARE(m->Principal().ListViewProductosNoIngredientes().font().pointSize(), 11);
        QCOMPARE(Control<QComboBox>(v, u"ComMelodias"_s)->font().pointSize(), 11);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // A store that never reached the backend says so and keeps the window open.
    void guardadoFallido() {
        auto m = Arrancar();
        FormConfig& v = Abrir(*m);
        // Replacing the "ok" answer with a 500 makes the store fail after the window has accepted
        // 14.
        backend->Responder(RutaGuardarConfig, BackendFalso::Error500());
        Control<QLineEdit>(v, u"txtTamannoFuentePrinc"_s)->setText(u"14"_s);
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        // The failed store returns false, shows the no-connection text and keeps the window open
        // with 14 still typed, so the staff can retry.
        QVERIFY(!Aceptar(v));
        QCOMPARE(m->dialogos.Textos(),
                 QStringList{u"No se ha podido guardar la configuración porque no hay conexión, "
                             "por favor, compruebe su conexión a Internet y vuelva a "
                             "intentarlo."_s});
        QVERIFY(v.isVisible());
        QCOMPARE(Control<QLineEdit>(v, u"txtTamannoFuentePrinc"_s)->text(), u"14"_s);
        // With "ok" restored the same window saves. The backend then counts two store requests:
        // the failed one and this one.
        backend->Responder(RutaGuardarConfig, "\"ok\"");
        QVERIFY(Aceptar(v));
        QCOMPARE(backend->Consultas(RutaGuardarConfig).size(), 2);
    }

    // While the store is on its way "Aceptar" is disabled and a second one, by hand, sends
    // nothing; the window stays open until the answer, then hides once.
    void segundoAceptarEnCamino() {
        auto m = Arrancar();
        FormConfig& v = Abrir(*m);
        // The backend holds the answer to this store until Soltar, which keeps the save in flight.
        backend->ResponderAlSoltar(RutaGuardarConfig, "\"ok\"");
        auto* boton = Control<QPushButton>(v, u"butAceptarConfig"_s);
        // GuardadoTerminado carries a bool as its first argument, and the spy counts finished
        // saves.
        QSignalSpy fin(&v, &FormConfig::GuardadoTerminado);
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(v.Guardando());
        QVERIFY(!boton->isEnabled());
        // Waiting until the request reaches the backend means that any second request would also
        // have been counted.
        QVERIFY(
            QTest::qWaitFor([this] { return backend->Consultas(RutaGuardarConfig).size() == 1; }));
        // A click on the disabled button does nothing. The direct Aceptar call after typing 15
        // must also be refused while Guardando is true.
        QTest::mouseClick(boton, Qt::LeftButton);
        Control<QLineEdit>(v, u"txtTamannoFuentePrinc"_s)->setText(u"15"_s);
        v.Aceptar();
        QVERIFY(v.isVisible());
        QVERIFY(fin.isEmpty());

        backend->Soltar(RutaGuardarConfig);
        QVERIFY(QTest::qWaitFor([&v] { return !v.Guardando(); }));
        QCOMPARE(fin.size(), 1);
        QVERIFY(fin[0][0].toBool());
        QVERIFY(!v.isVisible());
        QVERIFY(boton->isEnabled());
        // Memory holds 9, the value taken by the first save, so the 15 typed during the flight was
        // never taken.
        QCOMPARE(m->estado.ConfigGeneral.tamannofuenteprincipales, qint16(9));
        // One more store, answered: a second one sent meanwhile would have arrived before it.
        Abrir(*m);
        QVERIFY(Aceptar(v));
        QCOMPARE(backend->Consultas(RutaGuardarConfig).size(), 2);
        // fin reaching 2 shows that the refused Aceptar did not emit a finish of its own.
        QCOMPARE(fin.size(), 2);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs each private slot, with init before it and
// cleanup after it. The moc include is needed because the Q_OBJECT class is declared in this
// source file.
QTEST_MAIN(PruebaVentanaConfig)
#include "tst_ventanaconfig.moc"
