// A desk installed as the package installs it: the program and the package's launcher in folders
// of the system, the program folder elsewhere. The login's desktop and autostart entries start the
// launcher, and the autostart entry's command starts the desk; entries of earlier versions that
// start nothing are repaired at start; updates are left to the package manager.

#include "core/IntegracionEscritorio.h"
#include "core/ui/FormAdmin.h"
#include "support/Mostrador.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString Ejecutable = QString::fromUtf8(DESK_EJECUTABLE);
const QString PlantillaLanzador = QString::fromUtf8(DESK_LANZADOR_PLANTILLA);

// The system's side of an installation: the program in one folder and the package's own launcher,
// made from its template, in another; or, with DESK_LANZADOR_INSTALADO, the installed package.
struct Sistema {
    QTemporaryDir raiz;
    QString programa = raiz.filePath(u"lib/brinzola-pedidos"_s);
    QString lanzador = raiz.filePath(u"bin/brinzola-pedidos"_s);

    bool Instalar() {
        // The package's check runs this test against the installed launcher.
        if (const QString instalado = qEnvironmentVariable("DESK_LANZADOR_INSTALADO");
            !instalado.isEmpty()) {
            lanzador = instalado;
            return QFileInfo(lanzador).isExecutable();
        }
        if (!raiz.isValid() || !QDir().mkpath(programa) ||
            !QDir().mkpath(QFileInfo(lanzador).path()) ||
            !QFile::link(Ejecutable, programa + u"/BrinzolaPedidos"_s)) {
            return false;
        }
        QString texto = QString::fromUtf8(LeerArchivo(PlantillaLanzador));
        texto.replace(u"@DESK_PREFIJO_PROGRAMA@"_s, programa)
            .replace(u"@DESK_PREFIJO_DATOS@"_s, raiz.filePath(u"share/brinzola-pedidos"_s))
            .replace(u"@DESK_LANZADOR@"_s, lanzador)
            .replace(u"@DESK_PAQUETE@"_s, u"brinzola-pedidos"_s);
        QFile archivo(lanzador);
        return texto.contains(u"exec"_s) && archivo.open(QIODevice::WriteOnly) &&
               archivo.write(texto.toUtf8()) == texto.toUtf8().size() &&
               archivo.setPermissions(QFile::permissions(Ejecutable));
    }
};

// The value of a desktop entry's Exec key.
QString Exec(const QString& ruta) {
    for (const QByteArray& linea : LeerArchivo(ruta).split('\n')) {
        if (linea.startsWith("Exec=")) {
            return QString::fromUtf8(linea.mid(5));
        }
    }
    return QString();
}

bool Escribir(const QString& ruta, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(bytes) == bytes.size();
}

} // namespace

class PruebaInstalado : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        sistema = std::make_unique<Sistema>();
        QVERIFY(carpeta->Valida());
        QVERIFY(sistema->Instalar());
        backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Bar Pinotxo"_s)));
        backend->Responder(RutaNuevos, "");
    }
    void cleanup() {
        m.reset();
        backend.reset();
        sistema.reset();
        carpeta.reset();
    }

    void loginYArranqueConLaSesion();
    void entradasViejasReparadas();
    void actualizacionesDelSistema_data();
    void actualizacionesDelSistema();
    void actualizarAhoraUnaVezPorVersion();

private:
    // A desk of this installation, as the launcher starts it.
    void Preparar() {
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        m->plataforma.rutaPrograma = sistema->lanzador;
        m->plataforma.paqueteSistema = u"brinzola-pedidos"_s;
    }
    void SinUpdater() {
        QVERIFY(backend->Consultas(RutaDatosActualizacion).isEmpty());
        QVERIFY(!QFileInfo::exists(carpeta->Archivo(u"TRX"_s)));
        QVERIFY(!m->Principal().EstaDescargado());
    }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<Sistema> sistema;
    std::unique_ptr<Mostrador> m;
};

void PruebaInstalado::loginYArranqueConLaSesion() {
    const QString destino = u"\""_s + sistema->lanzador + u"\""_s;
    RutasAccesoDirecto rutas;
    Preparar();
    m->Arrancar();
    rutas = m->Principal().RutasAcceso();

    m->Principal().Admin_Click();
    auto* admin = m->escritorio->Ventanas().Cargada<FormAdmin>();
    QVERIFY(admin);
    admin->findChild<QLineEdit*>(u"txtIdEstablecimiento"_s)->setText(u"8123"_s);
    admin->findChild<QLineEdit*>(u"txtPassword"_s)->setText(u"pa amb tomaquet"_s);
    admin->findChild<QCheckBox*>(u"CheckInicioWindows"_s)->setChecked(true);
    QTest::mouseClick(admin->findChild<QPushButton*>(u"butAceptar"_s), Qt::LeftButton);
    QVERIFY(m->EsperarConfiguracion());
    QVERIFY(m->dialogos.Cajas().isEmpty());
    QVERIFY(!admin->isVisible());

    QCOMPARE(Exec(rutas.escritorio), destino);
    QCOMPARE(Exec(rutas.inicio), destino);
    m.reset();

    // The session runs the autostart entry's command as a desktop would: the desk starts through
    // the launcher, reads the login from the program folder and polls the backend.
    backend->OlvidarPeticiones();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    const QString sesion = carpeta->Archivo(u"sesion"_s);
    QVERIFY(QDir().mkpath(sesion));
    QFile::setPermissions(sesion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    entorno.insert(u"XDG_RUNTIME_DIR"_s, sesion);
    entorno.insert(u"BRINZOLA_URL_HTTPS"_s, backend->URLHttp());
    entorno.insert(u"BRINZOLA_URL_HTTP"_s, backend->URLHttp());
    entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess sesionDesk;
    sesionDesk.setProcessEnvironment(entorno);
    sesionDesk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sesionDesk.start(u"/bin/sh"_s, {u"-c"_s, u"exec "_s + Exec(rutas.inicio)});
    QVERIFY(sesionDesk.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!PeticionesA(*backend, RutaNuevos).isEmpty(), 60000);
    QVERIFY(PeticionesA(*backend, RutaConfig)
                .constFirst()
                .consulta.startsWith(u"idEstablecimiento=8123&passwordconfig=pa+amb+tomaquet&"_s));
    sesionDesk.terminate();
    QVERIFY(sesionDesk.waitForFinished(30000));
    QCOMPARE(sesionDesk.exitCode(), 0);

    // Both entries are valid desktop entries.
    const QString validar = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validar.isEmpty()) {
        QSKIP("desktop-file-validate is not installed (scripts/deps installs it)");
    }
    for (const QString& ruta : {rutas.escritorio, rutas.inicio}) {
        QProcess validacion;
        validacion.start(validar, {ruta});
        QVERIFY(validacion.waitForFinished(30000));
        const QByteArray salida =
            validacion.readAllStandardOutput() + validacion.readAllStandardError();
        QVERIFY2(validacion.exitCode() == 0 && salida.isEmpty(), salida.constData());
    }
}

void PruebaInstalado::entradasViejasReparadas() {
    Preparar();
    // Logged in before, without starting with the session: no registration runs at start.
    GuardarLogin(m->plataforma, 8123, u"tapas"_s, 1);
    LeerCredenciales(m->estado, m->plataforma);
    const RutasAccesoDirecto rutas = CalcularRutasAcceso(m->plataforma);
    // What an earlier version wrote: the program folder taken for the program's.
    const QByteArray vieja = "[Desktop Entry]\nType=Application\nName=BrinzolaPedidos\nExec=\"" +
                             QFile::encodeName(carpeta->Archivo(u"BrinzolaPedidos"_s)) +
                             "\"\nTerminal=false\n";
    QVERIFY(Escribir(rutas.escritorio, vieja));
    QVERIFY(Escribir(rutas.inicio, vieja));

    m->Arrancar();

    const QString destino = u"\""_s + sistema->lanzador + u"\""_s;
    QCOMPARE(Exec(rutas.escritorio), destino);
    QCOMPARE(Exec(rutas.inicio), destino);
    QVERIFY(m->dialogos.Cajas().isEmpty());
}

void PruebaInstalado::actualizacionesDelSistema_data() {
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("otra versión")
        << "1.7.0"_ba
        << u"Hay una nueva versión de BrinzolaPedidos: 1.7.0. En este equipo se instala con las "
           u"actualizaciones del sistema (paquete brinzola-pedidos); el programa no se actualiza "
           u"solo."_s;
    QTest::newRow("la misma")
        << "1.6.2"_ba
        << u"Ya tiene la última versión de BrinzolaPedidos (1.6.2). En este equipo las nuevas "
           u"versiones se instalan con las actualizaciones del sistema (paquete "
           u"brinzola-pedidos)."_s;
    QTest::newRow("sin conexión") << QByteArray()
                                  << u"No se ha podido comprobar si hay actualizaciones. Por "
                                     u"favor, compruebe su conexión a Internet."_s;
}

// "Comprobar Actualizaciones" says what there is and never downloads or starts the updater.
void PruebaInstalado::actualizacionesDelSistema() {
    QFETCH(QByteArray, version);
    QFETCH(QString, aviso);
    Preparar();
    GuardarLogin(m->plataforma, 8123, u"tapas"_s, 1);
    LeerCredenciales(m->estado, m->plataforma);
    if (version.isEmpty()) {
        backend->ResponderCortado(RutaVersion, "1.7.0", 0); // closed unanswered
    } else {
        backend->Responder(RutaVersion, version);
    }
    backend->Responder(RutaDatosActualizacion,
                       "#0*https://descargas.brinzola.es/v/*B.exe*true*true*false#");
    m->estado.NoActualizar = true; // no automatic check: only the menu's
    m->Arrancar();
    m->dialogos.Responder(RespuestaDialogo::Aceptar);

    m->Principal().findChild<QAction*>(u"Actualizaciones"_s)->trigger();

    QTRY_VERIFY(!m->escritorio->Actualizaciones().Comprobando());
    QCOMPARE(m->dialogos.Textos(), QStringList{aviso});
    // Asked (again over the other form of the address when cut), and nothing else.
    QVERIFY(!backend->Consultas(RutaVersion).isEmpty());
    SinUpdater();
}

// The backend's "update now" brings the notice once per version, across restarts too.
void PruebaInstalado::actualizarAhoraUnaVezPorVersion() {
    backend->Responder(RutaNuevos, "forzaractualizarahora:si");
    for (const QByteArray& version : {"1.7.0"_ba, "1.7.0"_ba, "1.7.1"_ba}) {
        backend->Responder(RutaVersion, version);
        backend->OlvidarPeticiones();
        const bool nueva = m == nullptr || version == "1.7.1";
        m.reset();
        Preparar();
        GuardarLogin(m->plataforma, 8123, u"tapas"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        m->estado.NoActualizar = true; // only the backend's command checks
        if (nueva) {
            m->dialogos.Responder(RespuestaDialogo::Aceptar);
        }
        m->Arrancar();
        // The first poll at start and two more, each asking for the update.
        QTRY_VERIFY(!backend->Consultas(RutaVersion).isEmpty());
        for (int poll = 1; poll <= 2; ++poll) {
            QVERIFY(m->Sondear());
            QTRY_VERIFY(backend->Consultas(RutaVersion).size() > poll);
            QTRY_VERIFY(!m->escritorio->Actualizaciones().Comprobando());
        }
        const QStringList textos = m->dialogos.Textos();
        QCOMPARE(textos.size(), nueva ? 1 : 0);
        if (nueva) {
            const QString aviso =
                u"Hay una nueva versión de BrinzolaPedidos: "_s + QString::fromUtf8(version);
            QVERIFY2(textos.constFirst().startsWith(aviso), qPrintable(textos.constFirst()));
        }
        SinUpdater();
    }
}

QTEST_MAIN(PruebaInstalado)
#include "tst_instalado.moc"
