// The "Avisos" tab of "Configuración General": it shows the local settings file, "Aceptar"
// stores it (and the running alerts take it at once), and a broken buzzer command stops
// "Aceptar" before anything is stored or sent.

#include "app/EscritorioAvisos.h"
#include "avisos/AjustesAvisos.h"
#include "avisos/ui/PestannaAvisos.h"
#include "settings/ui/FormConfig.h"
#include "support/DatosImpresora.h"
#include "support/Mostrador.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Looks a child widget up by its object name anywhere under padre; a missing one stops the whole
// run through qFatal, naming the control, instead of crashing later on a null pointer.
template <class T> T* Control(QWidget& padre, const QString& nombre) {
    T* control = padre.findChild<T*>(nombre);
    if (!control) {
        qFatal("falta el control %s", qPrintable(nombre));
    }
    return control;
}

} // namespace

class PruebaPestannaAvisos : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Every test gets a fresh program folder, fake backend and desk, so nothing written by one
        // test, such as the alerts file, is seen by the next.
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        // One kitchen printer in slot 2 named "Plancha"; it is the entry that the list on the tab
        // must show in its second row.
        config.insert(u"configimpresoras"_s,
                      QJsonArray{ConstructorImpresoraJson::EscPos(2, u"Plancha"_s, u"127.0.0.1:9"_s)
                                     .Separador(u"-"_s)
                                     .Cocina(true)
                                     .Con(u"epcomconfigcaracteres"_s, u""_s)
                                     .Con(u"epcomdoblealtoactivar"_s, u""_s)
                                     .Con(u"epcomdoblealtodesact"_s, u""_s)
                                     .Con(u"epcomcotarpapel"_s, u""_s)
                                     .Json()});
        // The answers are registered before the Mostrador is built and started, so the first
        // requests it makes already find them.
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaGuardarConfig, "\"ok\"");
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        // The login is stored and then read back into the state before Arrancar, so the desk
        // starts already signed in.
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        // The sound address points at a socket where no PulseAudio server answers, so no real
        // sound check can interfere with these tests.
        m->escritorio->ActivarAvisos({QDBusConnection(u"sin-bus"_s), "unix:/nonexistent", false});
        m->Arrancar();
        // Path of the alerts settings file, taken from the platform after start; the tests read it
        // and write into it directly.
        ruta = RutaAjustesAvisos(m->plataforma);
    }
    void cleanup() {
        // Torn down in reverse order of creation, so the Mostrador goes before the backend and
        // folder it was built on.
        m.reset();
        backend.reset();
        carpeta.reset();
    }

    // The tab sits after the backend's settings; "Aceptar" writes the file and the alerts take
    // the new delays at once; opening again shows what was stored.
    void guardarYVolverAAbrir() {
        FormConfig& v = Abrir();
        auto* pestannas = Control<QTabWidget>(v, u"PestannasConfig"_s);
        // The backend's own settings are tab 0 and stay selected when the window opens; the alerts
        // tab is always second.
        QCOMPARE(pestannas->count(), 2);
        QCOMPARE(pestannas->tabText(1), u"Avisos"_s);
        QCOMPARE(pestannas->currentIndex(), 0);
        pestannas->setCurrentIndex(1);

        // The defaults, with the printers by slot and name.
        QVERIFY(Control<QCheckBox>(v, u"CheckNotificaciones"_s)->isChecked());
        QCOMPARE(Control<QSpinBox>(v, u"txtSegundosInsistir"_s)->value(), 60);
        QCOMPARE(Control<QSpinBox>(v, u"txtSegundosTicket"_s)->value(), 180);
        auto* lista = Control<QListWidget>(v, u"ListaImpresorasAviso"_s);
        // The list has ten rows whether or not a printer is configured; slot n sits in row n-1, so
        // slot 2 is row 1.
        QCOMPARE(lista->count(), 10);
        QCOMPARE(lista->item(1)->text(), u"2 - Plancha (cocina)"_s);

        Control<QCheckBox>(v, u"CheckNotificaciones"_s)->setChecked(false);
        Control<QSpinBox>(v, u"txtSegundosInsistir"_s)->setValue(90);
        Control<QSpinBox>(v, u"txtSegundosTicket"_s)->setValue(240);
        lista->item(1)->setCheckState(Qt::Checked);
        // The spaces around the command are expected to be trimmed: " 27,66,3,2 " is stored as
        // "27,66,3,2".
        Control<QLineEdit>(v, u"txtComandoZumbador"_s)->setText(u" 27,66,3,2 "_s);
        QTest::mouseClick(Control<QPushButton>(v, u"butAceptarConfig"_s), Qt::LeftButton);
        // Saving goes through the backend and is not immediate, so the test waits for the window
        // to stop saving before checking that it closed.
        QVERIFY(QTest::qWaitFor([&v] { return !v.Guardando(); }));
        QVERIFY(!v.isVisible());
        // Exactly one save request: the alerts tab must not cause a second send to the backend.
        QCOMPARE(PeticionesA(*backend, RutaGuardarConfig).size(), 1);

        AjustesAvisos esperado;
        esperado.notificaciones = false;
        esperado.segundosInsistir = 90;
        esperado.segundosTicket = 240;
        esperado.impresorasAviso = {2};
        esperado.comandoZumbador = u"27,66,3,2"_s;
        // The file on disk and the settings held by the running alerts must both equal the new
        // values, which shows they were applied without a restart.
        QCOMPARE(LeerAjustesAvisos(ruta).ajustes, esperado);
        QCOMPARE(m->escritorio->Avisos()->Ajustes(), esperado);

        FormConfig& otraVez = Abrir();
        QCOMPARE(Control<QSpinBox>(otraVez, u"txtSegundosInsistir"_s)->value(), 90);
        QVERIFY(!Control<QCheckBox>(otraVez, u"CheckNotificaciones"_s)->isChecked());
        // This checks the list obtained on the first opening, so it only holds if the reopened
        // window still shows that same list widget.
        QCOMPARE(lista->item(1)->checkState(), Qt::Checked);
        QCOMPARE(lista->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // A buzzer command that is not one: the staff are told, nothing is written and nothing goes
    // to the backend; the window stays open.
    void zumbadorNoValido() {
        FormConfig& v = Abrir();
        Control<QLineEdit>(v, u"txtComandoZumbador"_s)->setText(u"27,300"_s);
        // The answer is queued before the click so the message box closes by itself and the test
        // does not block.
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(Control<QPushButton>(v, u"butAceptarConfig"_s), Qt::LeftButton);
        QCOMPARE(m->dialogos.Textos(), QStringList{PestannaAvisos::TextoZumbadorNoValido()});
        QVERIFY(v.isVisible());
        // The fresh folder from init has no alerts file, so any file here would have been written
        // by the rejected click.
        QVERIFY(!QFile::exists(ruta));
        QVERIFY(PeticionesA(*backend, RutaGuardarConfig).isEmpty());
    }

    // A damaged file: the tab shows the defaults and says why; saving keeps the old file aside.
    void archivoDanado() {
        {
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
            // The section header has no closing bracket, which makes the whole file unreadable,
            // not just one key.
            archivo.write("[avisos\nsegundosinsistir=20\n");
        }
        // The spy is attached before the window opens, because the notice is emitted while the tab
        // loads the file.
        QSignalSpy notas(&m->estado, &Estado::Notificacion);
        FormConfig& v = Abrir();
        QCOMPARE(Control<QSpinBox>(v, u"txtSegundosInsistir"_s)->value(), 60);
        QCOMPARE(notas.size(), 1);
        QVERIFY(notas[0][0].toString().contains(u"No se puede leer el archivo de avisos"_s));
        QTest::mouseClick(Control<QPushButton>(v, u"butAceptarConfig"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&v] { return !v.Guardando(); }));
        QVERIFY(!v.isVisible());
        // After saving, the path holds a readable file again and the damaged one is kept next to
        // it with the suffix ".danado".
        QVERIFY(!LeerAjustesAvisos(ruta).danado);
        QVERIFY(QFile::exists(ruta + u".danado"_s));
    }

private:
    FormConfig& Abrir() {
        // Opens the window through the same "Configuracion" action staff use, then returns the
        // window the desk holds.
        m->Principal().findChild<QAction*>(u"Configuracion"_s)->trigger();
        return m->escritorio->VentanaConfig();
    }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<Mostrador> m;
    QString ruta;
};

QTEST_MAIN(PruebaPestannaAvisos)
#include "tst_pestanna.moc"
