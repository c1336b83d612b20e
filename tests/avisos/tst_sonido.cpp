// The sound check against a real PulseAudio server started by the test, with a null sink that
// stands for the speakers, muted and turned down with pactl; without a server, what SDL reports;
// and the red line on a desk's main window.

#include "app/EscritorioAvisos.h"
#include "avisos/ComprobacionSonido.h"
#include "support/Mostrador.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A PulseAudio server of the test's own on a socket in a temporary folder, with one null sink
// "nulo" and nothing else (no configuration file, no autodetection).
class ServidorPulsePrueba {
public:
    ServidorPulsePrueba() {
        const QString programa = QStandardPaths::findExecutable(u"pulseaudio"_s);
        // Without the program or a usable temporary folder, the constructor returns with Listo
        // false and the tests that need a server fail on it.
        if (programa.isEmpty() || !carpeta.isValid()) {
            return;
        }
        QDir(carpeta.path()).mkpath(u"hogar"_s);
        QDir(carpeta.path()).mkpath(u"run"_s);
        // The runtime folder is made owner-only, as the XDG base directory rules require of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(carpeta.filePath(u"run"_s), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
        const QString socket = carpeta.filePath(u"run/pulse.sock"_s);
        entorno = QProcessEnvironment::systemEnvironment();
        // HOME and XDG_CONFIG_HOME point into the temporary folder so neither the server nor pactl
        // reads the user's configuration, and removing the session bus address keeps the server
        // off it.
        entorno.insert(u"HOME"_s, carpeta.filePath(u"hogar"_s));
        entorno.insert(u"XDG_RUNTIME_DIR"_s, carpeta.filePath(u"run"_s));
        entorno.insert(u"XDG_CONFIG_HOME"_s, carpeta.filePath(u"hogar"_s));
        // pactl is run with this environment, so PULSE_SERVER sends its commands to this server
        // and not to the user's.
        entorno.insert(u"PULSE_SERVER"_s, u"unix:"_s + socket);
        entorno.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        servidor = (u"unix:"_s + socket).toUtf8();
        pulse.setProcessEnvironment(entorno);
        pulse.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -n skips the default startup script; the two -L modules give a null sink called "nulo"
        // and an anonymous socket at the temporary path, so this sink is the only output.
        pulse.start(programa,
                    {u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"--use-pid-file=no"_s,
                     u"--disable-shm=yes"_s, u"--log-target=stderr"_s, u"--log-level=error"_s,
                     u"-L"_s, u"module-null-sink sink_name=nulo"_s, u"-L"_s,
                     u"module-native-protocol-unix auth-anonymous=1 socket="_s + socket});
        if (!pulse.waitForStarted(10000)) {
            return;
        }
        QElapsedTimer espera;
        espera.start();
        // The server is polled every 100 ms for up to 15 s and counts as ready as soon as the
        // answer is anything but SinServidor; if the process dies first, the loop ends with Listo
        // false.
        while (espera.elapsed() < 15000 && pulse.state() == QProcess::Running) {
            if (ConsultarPulseAudio(servidor, 2000).resultado !=
                EstadoSonido::Resultado::SinServidor) {
                listo = true;
                return;
            }
            QThread::msleep(100);
        }
    }
    ~ServidorPulsePrueba() {
        // A polite stop is tried first, and the process is killed only if it is still running
        // after 5 s.
        if (pulse.state() != QProcess::NotRunning) {
            pulse.terminate();
            if (!pulse.waitForFinished(5000)) {
                pulse.kill();
                pulse.waitForFinished(5000);
            }
        }
    }

    bool Listo() const { return listo; }
    QByteArray Servidor() const { return servidor; }

    // pactl against this server; true when it succeeded.
    bool Pactl(const QStringList& argumentos) {
        QProcess pactl;
        pactl.setProcessEnvironment(entorno);
        pactl.start(u"pactl"_s, argumentos);
        // False if pactl has not finished within 10 s, crashed, or exited with a non-zero code.
        return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit &&
               pactl.exitCode() == 0;
    }

private:
    QTemporaryDir carpeta;
    QProcessEnvironment entorno;
    QProcess pulse;
    QByteArray servidor;
    bool listo = false;
};

} // namespace

class PruebaSonido : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Without either tool none of these tests can run, so the whole class is skipped rather
        // than failed.
        if (QStandardPaths::findExecutable(u"pulseaudio"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"pactl"_s).isEmpty()) {
            QSKIP("pulseaudio y pactl no están instalados (scripts/deps los instala)");
        }
    }

    // The default output as the staff may have left it.
    void salidaPredeterminada_data() {
        QTest::addColumn<QStringList>("orden");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("volumen");
        QTest::addColumn<QString>("texto");
        using R = EstadoSonido::Resultado;
        QTest::newRow("a todo volumen") << QStringList{u"set-sink-volume"_s, u"nulo"_s, u"100%"_s}
                                        << int(R::Audible) << 100 << QString();
        // Muting leaves the volume as it was, so a muted sink still reports 100.
        QTest::newRow("silenciada")
            << QStringList{u"set-sink-mute"_s, u"nulo"_s, u"1"_s} << int(R::Silenciado) << 100
            << u"El sonido del equipo está silenciado: no oirá los pedidos nuevos"_s;
        QTest::newRow("volumen 0")
            << QStringList{u"set-sink-volume"_s, u"nulo"_s, u"0"_s} << int(R::VolumenBajo) << 0
            << u"El volumen del equipo está al 0 %: no oirá los pedidos nuevos"_s;
        // 19 % and 20 % mark the edge: 19 counts as low volume and 20 as audible.
        QTest::newRow("volumen 19 %")
            << QStringList{u"set-sink-volume"_s, u"nulo"_s, u"19%"_s} << int(R::VolumenBajo) << 19
            << u"El volumen del equipo está al 19 %: no oirá los pedidos nuevos"_s;
        QTest::newRow("volumen 20 %") << QStringList{u"set-sink-volume"_s, u"nulo"_s, u"20%"_s}
                                      << int(R::Audible) << 20 << QString();
        // Unloading the null sink leaves the server without any sink, and the volume then comes
        // back as -1.
        QTest::newRow("sin salida")
            << QStringList{u"unload-module"_s, u"module-null-sink"_s} << int(R::SinDispositivo)
            << -1 << u"El equipo no tiene ninguna salida de sonido: no oirá los pedidos nuevos"_s;
    }
    void salidaPredeterminada() {
        QFETCH(QStringList, orden);
        QFETCH(int, resultado);
        QFETCH(int, volumen);
        QFETCH(QString, texto);
        // Each row starts its own server, so the mute or volume set by one row never carries over
        // to the next.
        ServidorPulsePrueba pulse;
        QVERIFY2(pulse.Listo(), "el servidor PulseAudio de la prueba no arranca");
        QVERIFY(pulse.Pactl(orden));
        const EstadoSonido estado = ConsultarPulseAudio(pulse.Servidor(), 5000);
        QCOMPARE(int(estado.resultado), resultado);
        QCOMPARE(estado.volumen, volumen);
        QCOMPARE(TextoProblemaSonido(estado), texto);
        // With no sink there is nothing to name as the origin, so the origin is checked only when
        // a sink exists.
        if (estado.resultado != EstadoSonido::Resultado::SinDispositivo) {
            QCOMPARE(estado.origen, u"PulseAudio: nulo"_s);
        }
    }

    // No server at that address: nothing can be asked there, and the check says so quickly
    // instead of starting one.
    void sinServidor() {
        QElapsedTimer reloj;
        reloj.start();
        const EstadoSonido estado = ConsultarPulseAudio("unix:/nonexistent/pulse.sock", 5000);
        QCOMPARE(estado.resultado, EstadoSonido::Resultado::SinServidor);
        // The timeout is 5 s, so finishing under 4 s shows that the missing socket was detected at
        // once rather than after waiting for the timeout.
        QVERIFY(reloj.elapsed() < 4000);
        // A missing server gives no warning text; the red line is kept for outputs that exist but
        // cannot be heard.
        QVERIFY(TextoProblemaSonido(estado).isEmpty());
    }

    // Without a server SDL decides: its dummy driver (chosen on purpose) tells nothing; a driver
    // that cannot start means that nothing can play the melody.
    void sinServidorPreguntaASDL_data() {
        QTest::addColumn<QByteArray>("controlador");
        QTest::addColumn<int>("resultado");
        QTest::newRow("dummy") << QByteArray("dummy") << int(EstadoSonido::Resultado::Desconocido);
        QTest::newRow("ninguno que funcione")
            << QByteArray("no-existe") << int(EstadoSonido::Resultado::SinDispositivo);
    }
    void sinServidorPreguntaASDL() {
        QFETCH(QByteArray, controlador);
        QFETCH(int, resultado);
        const QByteArray antes = qgetenv("SDL_AUDIODRIVER");
        // SDL reads SDL_AUDIODRIVER, so setting it here picks the driver that the check tries once
        // the PulseAudio address gives no answer.
        qputenv("SDL_AUDIODRIVER", controlador);
        ComprobadorSonido comprobador("unix:/nonexistent/pulse.sock");
        QSignalSpy comprobado(&comprobador, &ComprobadorSonido::Comprobado);
        comprobador.Comprobar();
        comprobador.Comprobar(); // skipped while the first runs
        QTRY_COMPARE(comprobado.size(), 1);
        // The earlier value is put back only after the signal, because the check may still be
        // reading the variable until then.
        qputenv("SDL_AUDIODRIVER", antes);
        const auto estado = comprobado[0][0].value<EstadoSonido>();
        QCOMPARE(int(estado.resultado), resultado);
        QVERIFY(estado.origen.startsWith(u"SDL"_s));
        QTest::qWait(100);
        // One more signal after 100 ms would mean the second Comprobar was queued rather than
        // skipped.
        QCOMPARE(comprobado.size(), 1);
    }

    // On a desk: the red line appears while the output is muted and goes when it is back.
    void lineaRojaEnElEscritorio() {
        ServidorPulsePrueba pulse;
        QVERIFY2(pulse.Listo(), "el servidor PulseAudio de la prueba no arranca");
        // The sink is muted before the desk starts, so the first check it runs already finds the
        // output silent.
        QVERIFY(pulse.Pactl({u"set-sink-mute"_s, u"nulo"_s, u"1"_s}));
        CarpetaProgramaTemporal carpeta;
        BackendFalso backend;
        Mostrador m(carpeta, backend.URLHttp(), backend.URLHttp());
        m.escritorio->ActivarAvisos({QDBusConnection(u"sin-bus"_s), pulse.Servidor(), true});
        m.Arrancar();
        QLabel& linea = m.escritorio->Avisos()->LabelSonido();
        QCOMPARE(linea.objectName(), u"LabelSonido"_s);
        QTRY_VERIFY(linea.isVisible());
        QCOMPARE(linea.text(),
                 u"El sonido del equipo está silenciado: no oirá los pedidos nuevos"_s);
        QVERIFY(m.escritorio->Avisos()->TimerSonido().isActive());
        // The check repeats every 60 s; the test calls Comprobar itself below instead of waiting
        // for the timer.
        QCOMPARE(m.escritorio->Avisos()->TimerSonido().interval(), 60000);

        QVERIFY(pulse.Pactl({u"set-sink-mute"_s, u"nulo"_s, u"0"_s}));
        m.escritorio->Avisos()->Sonido().Comprobar();
        // The check runs asynchronously, so the test polls until the line is hidden.
        QTRY_VERIFY(!linea.isVisible());
    }
};

QTEST_MAIN(PruebaSonido)
#include "tst_sonido.moc"
