// The program as a process: an unconfigured start, a second instance, the updater name and the
// termination signal.

#include "support/BackendFalso.h"
#include "support/CarpetaPrograma.h"
#include "support/Rutas.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Ejecutable = QString::fromUtf8(DESK_EJECUTABLE);

// The environment of a desktop session, with the program folder and the backend of the test.
// XDG_RUNTIME_DIR is set as a session sets it; without it the toolkit itself warns at start.
QProcessEnvironment Entorno(const CarpetaProgramaTemporal& carpeta, BackendFalso& backend) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    const QString sesion = carpeta.Archivo(u"sesion"_s);
    QDir().mkpath(sesion);
    QFile::setPermissions(sesion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    entorno.insert(u"XDG_RUNTIME_DIR"_s, sesion);
    entorno.insert(u"BRINZOLA_CARPETA"_s, carpeta.Ruta());
    entorno.insert(u"BRINZOLA_URL_HTTPS"_s, backend.URLHttpsQueFalla());
    entorno.insert(u"BRINZOLA_URL_HTTP"_s, backend.URLHttp());
    entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return entorno;
}

// The instance lock is the first thing a starting desk takes: once its file is there, a second
// start must find it held.
bool HayCerrojo(const CarpetaProgramaTemporal& carpeta) {
    return !QDir(carpeta.Ruta()).entryList({u"*.lock"_s}, QDir::Files | QDir::Hidden).isEmpty();
}

} // namespace

class PruebaPrograma : public QObject {
    Q_OBJECT

private slots:
    void sinConfiguracionUnaSolaInstancia();
    void nombreActualizador();
};

void PruebaPrograma::sinConfiguracionUnaSolaInstancia() {
    CarpetaProgramaTemporal carpeta;
    QVERIFY(carpeta.Valida());
    BackendFalso backend;

    QProcess primero;
    primero.setProcessEnvironment(Entorno(carpeta, backend));
    primero.start(Ejecutable, {});
    QVERIFY2(primero.waitForStarted(10000), qPrintable(primero.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(HayCerrojo(carpeta), 20000);

    // The second one says why it ends (a box, which closes by itself, and the error output).
    QProcess segundo;
    segundo.setProcessEnvironment(Entorno(carpeta, backend));
    segundo.start(Ejecutable, {});
    QVERIFY(segundo.waitForStarted(10000));
    QByteArray aviso;
    QTRY_VERIFY_WITH_TIMEOUT((aviso += segundo.readAllStandardError()).contains("ya está abierto"),
                             30000);
    segundo.kill();
    QVERIFY(segundo.waitForFinished(10000));
    // No config.txt: the first desk, unconfigured, keeps running and asks the backend nothing (the
    // second one's start and end took long enough for a request to have shown).
    QCOMPARE(primero.state(), QProcess::Running);
    QVERIFY(backend.Peticiones().isEmpty());

    // SIGTERM ends it as a close by the program: no question to wait for, no close request.
    primero.terminate();
    QVERIFY(primero.waitForFinished(30000));
    QCOMPARE(primero.exitStatus(), QProcess::NormalExit);
    QCOMPARE(primero.exitCode(), 0);
    QVERIFY(backend.Peticiones().isEmpty());
}

void PruebaPrograma::nombreActualizador() {
    CarpetaProgramaTemporal carpeta;
    QVERIFY(carpeta.Valida());
    BackendFalso backend;
    const QString actualizador = carpeta.Archivo(u"TRX"_s);
    QVERIFY(QFile::copy(Ejecutable, actualizador));
    QVERIFY(QFile::setPermissions(actualizador, QFile::permissions(Ejecutable)));

    // Without the establishment id the updater says why it cannot go on (and shows it in a box,
    // which no one closes here) and asks the backend nothing.
    QProcess sinDatos;
    sinDatos.setProcessEnvironment(Entorno(carpeta, backend));
    sinDatos.start(actualizador, {});
    QVERIFY(sinDatos.waitForStarted(10000));
    QByteArray error;
    QTRY_VERIFY_WITH_TIMEOUT(
        (error += sinDatos.readAllStandardError()).contains("Comprobar Actualizaciones"), 20000);
    QVERIFY(backend.Peticiones().isEmpty());
    sinDatos.kill();
    QVERIFY(sinDatos.waitForFinished(10000));

    // With them, it asks for the update data over the backend's HTTPS form (whose authority the
    // local setting names); the password came through the pipe it inherited.
    QProcessEnvironment entorno = Entorno(carpeta, backend);
    const QString autoridad = carpeta.Archivo(u"autoridad.pem"_s);
    {
        QFile pem(autoridad);
        QVERIFY(pem.open(QIODevice::WriteOnly));
        pem.write(backend.CertificadoAutoridad());
    }
    entorno.insert(u"BRINZOLA_URL_HTTPS"_s, backend.URLHttpsConfiable());
    entorno.insert(u"BRINZOLA_CA_ACTUALIZACION"_s, autoridad);
    int tubo[2] = {-1, -1};
    QCOMPARE(::pipe(tubo), 0);
    QCOMPARE(::write(tubo[1], "dos tres", 8), ssize_t(8));
    ::close(tubo[1]);
    entorno.insert(u"BRINZOLA_FD_CLAVE"_s, QString::number(tubo[0]));
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(actualizador, {u"uno"_s});
    QVERIFY(proceso.waitForStarted(10000));
    ::close(tubo[0]);
    QTRY_VERIFY_WITH_TIMEOUT(!backend.Consultas(RutaDatosActualizacion).isEmpty(), 20000);
    QVERIFY(backend.Consultas(RutaDatosActualizacion)
                .first()
                .startsWith(u"idEstablecimiento=uno&passwordconfig=dos+tres&fha="_s));
    proceso.kill();
    QVERIFY(proceso.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(PruebaPrograma)
#include "tst_programa.moc"
