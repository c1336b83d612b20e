/*
 * Tests the Linux platform layer: settings taken from environment variables, the executable's name
 * and folder, XDG user folders, the per-installation single-instance lock, desktop entries, file
 * copy and delete errors, running programs and ending processes by name. Many checks need a second
 * process. main() therefore first looks for a child-mode flag and runs one of the Hijo functions
 * instead of the suite, and tests reach those modes by starting the test binary itself (Yo) or a
 * renamed copy of it. Checks that need another user return early without root, while
 * permisoDenegado, as root, hands its cases to a child that drops privileges.
 */
#include "platform/PlataformaLinux.h"
#include "support/VariableTemporal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The test program runs itself again as a second process in these modes.
constexpr char modoBloqueo[] = "--hijo-bloqueo"; // exit 0: lock taken, 1: refused
constexpr char modoDatos[] = "--hijo-datos";     // prints what it knows about its executable
// Same output as modoDatos, but printed before any QCoreApplication exists, to show the platform
// layer gives the same values without one.
constexpr char modoDatosSinApp[] = "--hijo-datos-sin-app";
constexpr char modoTerco[] = "--hijo-terco";            // ignores SIGTERM
constexpr char modoSinPermiso[] = "--hijo-sin-permiso"; // drops root and tries file operations

// Path of the running test binary, used to start itself again in a child mode.
QString Yo() {
    return QCoreApplication::applicationFilePath();
}

// QVERIFY2 inside this helper returns only from the helper on failure, and the calling test keeps
// going.
void EscribirArchivo(const QString& ruta, const QByteArray& contenido) {
    QFile archivo(ruta);
    QVERIFY2(archivo.open(QIODevice::WriteOnly), qPrintable(ruta));
    archivo.write(contenido);
}

// A missing or unreadable file reads as empty.
QByteArray LeerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// A copy of an executable under another name, as the updater copy is made.
QString CopiarEjecutable(const QString& origen, const QString& carpeta, const QString& nombre) {
    const QString destino = carpeta + u'/' + nombre;
    // Any earlier copy is removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(destino);
    if (!QFile::copy(origen, destino)) {
        return QString();
    }
    // Adds the owner execute bit so the copy can always be started.
    QFile::setPermissions(destino, QFile::permissions(origen) | QFile::ExeOwner);
    return destino;
}

// Runs the test program in a child mode and returns its exit code (-1 when it did not end).
int EjecutarHijo(const QString& programa, const QStringList& argumentos,
                 const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment(),
                 QByteArray* salida = nullptr) {
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    // The child's stderr goes straight to the test log; only stdout is kept for the caller.
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hijo.start(programa, argumentos);
    // A 60-second limit. A hang or a death by signal both return -1, which no normal exit code
    // equals.
    if (!hijo.waitForFinished(60000) || hijo.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    if (salida != nullptr) {
        *salida = hijo.readAllStandardOutput();
    }
    return hijo.exitCode();
}

// File operations that the system must refuse in the folder that permisoDenegado prepares, as
// "case=error number" lines.
QStringList CasosSinPermiso(const QString& carpeta) {
    // Runs in whichever process calls it: the test itself when it is not root, or the
    // HijoSinPermiso child after it has dropped to the unprivileged user.
    PlataformaLinux plataforma;
    const QString cerrada = carpeta + u"/cerrada"_s;
    const QString destino = carpeta + u"/BrinzolaPedidos"_s;
    // Each case pairs a label with one operation. The operations are copying an unreadable source,
    // writing into the read-only folder, deleting inside it, and creating a desktop entry in it
    // and in a subfolder of it that cannot be created.
    const QList<std::pair<QString, std::function<ErrorEjecucion()>>> casos = {
        {u"copiar-origen-ilegible"_s,
         [&] {
             return plataforma.CopiarArchivo(carpeta + u"/secreto.txt"_s, cerrada + u"/x"_s);
         }},
        {u"copiar-a-carpeta-cerrada"_s,
         [&] {
             return plataforma.CopiarArchivo(carpeta + u"/libre.txt"_s, cerrada + u"/x"_s);
         }},
        {u"borrar-en-carpeta-cerrada"_s,
         [&] {
             return plataforma.BorrarArchivo(cerrada + u"/dentro.txt"_s);
         }},
        {u"acceso-en-carpeta-cerrada"_s,
         [&] {
             return plataforma.CrearAccesoDirecto(cerrada + u"/a.desktop"_s, destino);
         }},
        {u"acceso-bajo-carpeta-cerrada"_s,
         [&] {
             return plataforma.CrearAccesoDirecto(cerrada + u"/sub/a.desktop"_s, destino);
         }},
    };
    QStringList resultado;
    for (const auto& [nombre, caso] : casos) {
        // Only the error number is kept, as "label=number", so the root child can report its
        // results as plain stdout lines.
        resultado.append(nombre + u'=' + QString::number(caso().numero));
    }
    return resultado;
}

// Exit code 0 means the lock was taken and 1 means it was refused, as the parent tests expect.
int HijoBloqueo(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    PlataformaLinux plataforma;
    if (!plataforma.AdquirirInstanciaUnica()) {
        return 1;
    }
    // The parent waits for this line to know the lock is held before it tries a second start.
    std::puts("bloqueado");
    std::fflush(stdout);
    if (argc > 2 && std::strcmp(argv[2], "esperar") == 0) {
        char c = 0;
        // With "esperar", the child blocks reading stdin, which the parent never writes to, so it
        // holds the lock until it is killed or its input closes.
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
    }
    return 0;
}

// Three lines in a fixed order (base name, folder, command line), which datosDelEjecutable reads
// by index.
void ImprimirDatos(const PlataformaLinux& plataforma) {
    QTextStream salida(stdout);
    salida << plataforma.NombreBaseEjecutable() << '\n'
           << plataforma.CarpetaPrograma() << '\n'
           << plataforma.LineaComandos() << '\n';
}

int HijoDatos(int argc, char** argv) {
    if (std::strcmp(argv[1], modoDatosSinApp) == 0) {
        // No QCoreApplication exists in this branch, so the platform layer must find the
        // executable without one.
        ImprimirDatos(PlataformaLinux());
        return 0;
    }
    QCoreApplication aplicacion(argc, argv);
    ImprimirDatos(PlataformaLinux());
    return 0;
}

int HijoTerco() {
    // SIGTERM is ignored, so only a stronger signal ends this process. "listo" tells the parent
    // the signal is already ignored.
    std::signal(SIGTERM, SIG_IGN);
    std::puts("listo");
    std::fflush(stdout);
    // pause() sleeps until a signal that is handled; ignored ones do not wake it, so the loop just
    // keeps the process alive.
    for (;;) {
        ::pause();
    }
}

int HijoSinPermiso(char** argv) {
    // Supplementary groups are cleared and the group is changed before the user, because once
    // setuid gives up root the process could no longer change either. Exit code 3 tells the parent
    // to skip, as the skip message says, for user nobody.
    const gid_t nadie = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nadie) != 0 || ::setuid(nadie) != 0) {
        return 3;
    }
    const QStringList casos = CasosSinPermiso(QString::fromLocal8Bit(argv[2]));
    // No trailing newline is written, so the parent's split gives exactly one entry per case.
    std::fputs(casos.join(u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    // Leak checking cannot inspect a process that changed its user; there is nothing to check.
    ::_exit(0);
}

} // namespace

class TestPlataforma : public QObject {
    Q_OBJECT

private slots:
    void ajustesDelEntorno_data();
    void ajustesDelEntorno();
    void datosDelEjecutable_data();
    void datosDelEjecutable();
    void carpetasDeUsuario();

    void instanciaUnicaEntreProcesos();
    void instanciaDeProcesoCaido();
    void instanciaSinArchivoDeBloqueo();
    void cerrojoSoloDelPropietario();
    void cerrojoQueNoEsSuyo();

    void accesoDirecto();
    void comillasDeExec_data();
    void comillasDeExec();

    void copiarArchivo();
    void erroresDeArchivo_data();
    void erroresDeArchivo();
    void borrarCarpetaConTodo();
    void permisoDenegado();
    void sinRegistro();

    void ejecutarYEsperar_data();
    void ejecutarYEsperar();
    void abrirSinEsperar();
    void terminarProcesos();
    void terminarProcesoQueIgnoraLaSenal();
};

// Each row names one variable, whether it is set, its value, and what the matching getter must
// return. An empty value counts as unset. BRINZOLA_CARPETA loses a trailing slash and is made
// absolute and clean, so instalacion/../brinzola becomes the current directory plus /brinzola.
// When it is unset it is the executable's own folder.
void TestPlataforma::ajustesDelEntorno_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("definida");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("https predeterminada") << QByteArray("BRINZOLA_URL_HTTPS") << false << QString()
                                          << PlataformaLinux::URLBaseHttpsPredeterminada();
    QTest::newRow("https cambiada")
        << QByteArray("BRINZOLA_URL_HTTPS") << true << u"https://127.0.0.1:8443/api/"_s
        << u"https://127.0.0.1:8443/api/"_s;
    QTest::newRow("https vacia cuenta como ausente")
        << QByteArray("BRINZOLA_URL_HTTPS") << true << QString()
        << PlataformaLinux::URLBaseHttpsPredeterminada();
    QTest::newRow("http predeterminada") << QByteArray("BRINZOLA_URL_HTTP") << false << QString()
                                         << PlataformaLinux::URLBaseHttpPredeterminada();
    QTest::newRow("http cambiada")
        << QByteArray("BRINZOLA_URL_HTTP") << true << u"http://127.0.0.1:8080/api/"_s
        << u"http://127.0.0.1:8080/api/"_s;
    QTest::newRow("clave predeterminada")
        << QByteArray("BRINZOLA_CLAVE_CONFIG") << false << QString() << u"brz7ped4k2x9"_s;
    QTest::newRow("clave cambiada")
        << QByteArray("BRINZOLA_CLAVE_CONFIG") << true << u"abcdefghijkl"_s << u"abcdefghijkl"_s;
    QTest::newRow("carpeta sin barra final")
        << QByteArray("BRINZOLA_CARPETA") << true << u"/opt/brinzola/"_s << u"/opt/brinzola"_s;
    QTest::newRow("carpeta relativa se hace absoluta")
        << QByteArray("BRINZOLA_CARPETA") << true << u"instalacion/../brinzola"_s
        << QDir::currentPath() + u"/brinzola"_s;
    QTest::newRow("carpeta predeterminada")
        << QByteArray("BRINZOLA_CARPETA") << false << QString()
        << QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
}

void TestPlataforma::ajustesDelEntorno() {
    QFETCH(QByteArray, variable);
    QFETCH(bool, definida);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);

    // Sets the row's variable, or unsets it when definida is false, before the platform object
    // below is created.
    const VariableTemporal cambio(variable.constData(),
                                  definida ? std::optional(valor) : std::nullopt);
    const PlataformaLinux plataforma;
    // Maps each variable to the getter that reads it, so one slot serves every row.
    const QHash<QByteArray, QString> valores = {
        {"BRINZOLA_URL_HTTPS", plataforma.URLBaseHttps()},
        {"BRINZOLA_URL_HTTP", plataforma.URLBaseHttp()},
        {"BRINZOLA_CLAVE_CONFIG", plataforma.ClaveConfig()},
        {"BRINZOLA_CARPETA", plataforma.CarpetaPrograma()},
    };
    QCOMPARE(valores.value(variable), esperado);
    // The defaults must keep the form the backend client and config.txt rely on.
    QVERIFY(PlataformaLinux::URLBaseHttpsPredeterminada().startsWith(u"https://"_s));
    QVERIFY(PlataformaLinux::URLBaseHttpsPredeterminada().endsWith(u"/api/"_s));
    QVERIFY(PlataformaLinux::URLBaseHttpPredeterminada().startsWith(u"http://"_s));
    QVERIFY(PlataformaLinux::URLBaseHttpPredeterminada().endsWith(u"/api/"_s));
    // Only the length of the default key is fixed here.
    QCOMPARE(PlataformaLinux::ClaveConfigPredeterminada().size(), 12);
}

void TestPlataforma::datosDelEjecutable_data() {
    QTest::addColumn<QString>("nombreArchivo");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("nombreBase");

    // The name a copy of the binary is given decides the base name reported. A name with several
    // dots loses only the part after the last one.
    QTest::newRow("copia del actualizador")
        << u"TRX"_s << QString::fromLatin1(modoDatos) << u"TRX"_s;
    QTest::newRow("programa principal sin aplicacion")
        << u"BrinzolaPedidos"_s << QString::fromLatin1(modoDatosSinApp) << u"BrinzolaPedidos"_s;
    QTest::newRow("solo se quita la ultima extension")
        << u"Brinzola.Pedidos.bin"_s << QString::fromLatin1(modoDatos) << u"Brinzola.Pedidos"_s;
}

void TestPlataforma::datosDelEjecutable() {
    QFETCH(QString, nombreArchivo);
    QFETCH(QString, modo);
    QFETCH(QString, nombreBase);

    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    // A renamed copy in a temporary folder, so the folder and name reported come from the
    // executable actually run.
    const QString programa = CopiarEjecutable(Yo(), carpeta.path(), nombreArchivo);
    QVERIFY(!programa.isEmpty());

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // With BRINZOLA_CARPETA removed, CarpetaPrograma must fall back to the executable's folder.
    entorno.remove(u"BRINZOLA_CARPETA"_s);
    QByteArray salida;
    QCOMPARE(EjecutarHijo(programa, {modo, u"noactualizar"_s, u"dos palabras"_s}, entorno, &salida),
             0);
    const QStringList lineas = QString::fromLocal8Bit(salida).split(u'\n');
    QCOMPARE(lineas.value(0), nombreBase);
    // Compared in canonical form, since the temporary folder's path may pass through symlinks the
    // child resolves.
    QCOMPARE(lineas.value(1), QFileInfo(carpeta.path()).canonicalFilePath());
    // The command line is the arguments after the program name, joined with spaces. "dos palabras"
    // comes back unquoted.
    QCOMPARE(lineas.value(2), modo + u" noactualizar dos palabras"_s);
}

void TestPlataforma::carpetasDeUsuario() {
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString casa = raiz.path() + u"/casa"_s;
    QVERIFY(QDir().mkpath(casa));
    // HOME points at a fresh folder, so nothing in the real home is read or created.
    const VariableTemporal home("HOME", casa);
    const PlataformaLinux plataforma;

    {
        // With XDG_CONFIG_HOME unset, everything sits under HOME: Desktop and .config/autostart.
        // Asking for the autostart folder also creates it.
        const VariableTemporal config("XDG_CONFIG_HOME", std::nullopt);
        QCOMPARE(plataforma.CarpetaUsuario(), casa);
        QCOMPARE(plataforma.CarpetaEscritorio(), casa + u"/Desktop"_s);
        QCOMPARE(plataforma.CarpetaInicioAutomatico(), casa + u"/.config/autostart"_s);
        QVERIFY(QFileInfo(casa + u"/.config/autostart"_s).isDir());
    }
    {
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        const VariableTemporal config("XDG_CONFIG_HOME", u"relativa"_s);
        QCOMPARE(plataforma.CarpetaInicioAutomatico(), casa + u"/.config/autostart"_s);
    }
    {
        const QString config = raiz.path() + u"/config"_s;
        const VariableTemporal variable("XDG_CONFIG_HOME", config);
        QVERIFY(QDir().mkpath(config));
        // The desktop entry from user-dirs.dirs is used with $HOME expanded, giving
        // casa/Escritorio, and autostart moves under the absolute XDG_CONFIG_HOME.
        EscribirArchivo(config + u"/user-dirs.dirs"_s, "# written by xdg-user-dirs-update\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n"
                                                       "XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n");
        QCOMPARE(plataforma.CarpetaEscritorio(), casa + u"/Escritorio"_s);
        QCOMPARE(plataforma.CarpetaInicioAutomatico(), config + u"/autostart"_s);
        QVERIFY(QFileInfo(config + u"/autostart"_s).isDir());
    }
}

// The lock is per installation folder. The same object may take it again; another process in the
// same folder is refused; one in another folder is not. A renamed copy beside it also starts,
// since the lock is named after the executable. The lock ends with primera's scope.
void TestPlataforma::instanciaUnicaEntreProcesos() {
    QTemporaryDir instalacion;
    QTemporaryDir otra;
    QVERIFY(instalacion.isValid() && otra.isValid());
    const VariableTemporal carpeta("BRINZOLA_CARPETA", instalacion.path());
    const QStringList argumentos{QString::fromLatin1(modoBloqueo)};
    {
        PlataformaLinux primera;
        QVERIFY(primera.AdquirirInstanciaUnica());
        QVERIFY(primera.AdquirirInstanciaUnica());

        QCOMPARE(EjecutarHijo(Yo(), argumentos), 1);

        QProcessEnvironment enOtra = QProcessEnvironment::systemEnvironment();
        enOtra.insert(u"BRINZOLA_CARPETA"_s, otra.path());
        QCOMPARE(EjecutarHijo(Yo(), argumentos, enOtra), 0);

        // The updater copy in the same folder runs beside the program that started it.
        const QString actualizador = CopiarEjecutable(Yo(), instalacion.path(), u"TRX"_s);
        QVERIFY(!actualizador.isEmpty());
        QCOMPARE(EjecutarHijo(actualizador, argumentos), 0);
    }
    // Once primera is destroyed, the lock is free again for a new process.
    QCOMPARE(EjecutarHijo(Yo(), argumentos), 0);
}

// A killed holder leaves its lock file behind, but the lock itself dies with the process, so the
// next start succeeds.
void TestPlataforma::instanciaDeProcesoCaido() {
    QTemporaryDir instalacion;
    QVERIFY(instalacion.isValid());
    const VariableTemporal carpeta("BRINZOLA_CARPETA", instalacion.path());
    const QStringList argumentos{QString::fromLatin1(modoBloqueo)};

    QProcess primera;
    primera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    primera.start(Yo(), {QString::fromLatin1(modoBloqueo), u"esperar"_s});
    // Waits for "bloqueado" so the second start is tried only while the first child holds the
    // lock.
    QVERIFY(primera.waitForReadyRead(30000));
    QCOMPARE(primera.readAllStandardOutput().trimmed(), QByteArray("bloqueado"));
    QCOMPARE(EjecutarHijo(Yo(), argumentos), 1);

    primera.kill();
    QVERIFY(primera.waitForFinished(30000));
    QCOMPARE(primera.exitStatus(), QProcess::CrashExit);
    // The lock file is a hidden file in the installation folder: "." plus the executable's file
    // name plus ".lock".
    const QString bloqueo = instalacion.path() + u"/."_s + QFileInfo(Yo()).fileName() + u".lock"_s;
    QVERIFY2(QFileInfo::exists(bloqueo), "the crashed process leaves its lock file behind");

    QCOMPARE(EjecutarHijo(Yo(), argumentos), 0);
}

// An installation folder that does not exist still lets the program start; acquiring reports
// success.
void TestPlataforma::instanciaSinArchivoDeBloqueo() {
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const VariableTemporal carpeta("BRINZOLA_CARPETA", raiz.path() + u"/no/existe"_s);
    PlataformaLinux plataforma;
    QVERIFY(plataforma.AdquirirInstanciaUnica());
}

// The lock file is the owner's alone: another user cannot open it, so cannot hold the lock and
// keep the desk from starting. An older, readable one is tightened.
void TestPlataforma::cerrojoSoloDelPropietario() {
    QTemporaryDir instalacion;
    QVERIFY(instalacion.isValid());
    // The folder is readable and searchable by others, so only the lock file's own mode can keep
    // them out.
    QVERIFY(QFile::setPermissions(instalacion.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther));
    const VariableTemporal carpeta("BRINZOLA_CARPETA", instalacion.path());
    QString cerrojo;
    {
        PlataformaLinux primera;
        cerrojo = instalacion.path() + u"/."_s + primera.NombreBaseEjecutable() + u".lock"_s;
        QFile viejo(cerrojo);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.close();
        // A lock file left readable by group and others, as an older run could leave it; acquiring
        // must narrow it to 0600, as checked below.
        QVERIFY(QFile::setPermissions(cerrojo, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(primera.AdquirirInstanciaUnica());
        QVERIFY(primera.MotivoInstanciaUnica().isEmpty());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(cerrojo).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));

        // Another process of this user: told why, in words.
        PlataformaLinux segunda;
        QVERIFY(!segunda.AdquirirInstanciaUnica());
        QVERIFY(segunda.MotivoInstanciaUnica().contains(u"ya está abierto"_s));
    }
    if (::geteuid() != 0) {
        return; // taking another user's identity needs root
    }
    // Another user tries to hold the lock while this installation is closed.
    QProcess otro;
    // setpriv runs flock as uid and gid 65534 with no groups. With the file at 0600, flock cannot
    // open it and exits with an error instead of holding the lock for the 5-second sleep.
    otro.start(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                              u"flock"_s, u"-x"_s, cerrojo, u"sleep"_s, u"5"_s});
    QVERIFY(otro.waitForStarted());
    // Ending within 5 seconds, while the sleep alone would take 5, shows the lock command failed
    // at once.
    QVERIFY(otro.waitForFinished(5000)); // it could not even open the file
    QVERIFY(otro.exitCode() != 0);
    PlataformaLinux despues;
    QVERIFY(despues.AdquirirInstanciaUnica());
}

// A lock file that is not this user's plain file (another user's, or a link planted in its place)
// is never used: the start is refused, saying so, and nothing is written through the link.
void TestPlataforma::cerrojoQueNoEsSuyo() {
    QTemporaryDir instalacion;
    QVERIFY(instalacion.isValid());
    const VariableTemporal carpeta("BRINZOLA_CARPETA", instalacion.path());
    PlataformaLinux plataforma;
    const QString cerrojo =
        instalacion.path() + u"/."_s + plataforma.NombreBaseEjecutable() + u".lock"_s;
    const QString destino = instalacion.path() + u"/otro-archivo"_s;
    // A symlink named like the lock file, pointing at a file that does not exist; following it
    // would create destino.
    QVERIFY(QFile::link(destino, cerrojo));
    QVERIFY(!plataforma.AdquirirInstanciaUnica());
    QVERIFY(plataforma.MotivoInstanciaUnica().contains(cerrojo));
    QVERIFY(!QFile::exists(destino));

    if (::geteuid() != 0) {
        return; // giving a file to another user needs root
    }
    QVERIFY(QFile::remove(cerrojo));
    QFile ajeno(cerrojo);
    QVERIFY(ajeno.open(QIODevice::WriteOnly));
    ajeno.close();
    // As root, the lock file is handed to uid 65534 so it belongs to another user.
    QCOMPARE(::chown(QFile::encodeName(cerrojo).constData(), 65534, 65534), 0);
    PlataformaLinux otra;
    QVERIFY(!otra.AdquirirInstanciaUnica());
    QVERIFY(otra.MotivoInstanciaUnica().contains(u"no es suyo"_s));
}

// The autostart folder does not exist yet and must be created with all its parents. An Icon line
// appears only while a png named like the program sits beside the executable.
void TestPlataforma::accesoDirecto() {
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString programa = raiz.path() + u"/programa"_s;
    QVERIFY(QDir().mkpath(programa));
    EscribirArchivo(programa + u"/BrinzolaPedidos.png"_s, "png");
    const QString destino = programa + u"/BrinzolaPedidos"_s;
    const QString carpeta = raiz.path() + u"/casa/.config/autostart"_s;
    const QString ruta = carpeta + u"/BrinzolaPedidos.desktop"_s;
    PlataformaLinux plataforma;

    QVERIFY(!QFileInfo::exists(raiz.path() + u"/casa"_s));

    const ErrorEjecucion error = plataforma.CrearAccesoDirecto(ruta, destino);
    QVERIFY2(!error.HayError(), qPrintable(error.descripcion));
    const QStringList lineas =
        QString::fromUtf8(LeerArchivo(ruta)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lineas.value(0), u"[Desktop Entry]"_s);
    for (const QString& linea :
         {u"Type=Application"_s, u"Name=BrinzolaPedidos"_s, u"Terminal=false"_s,
          u"Exec=\""_s + destino + u'"', u"Path="_s + programa,
          u"Icon="_s + programa + u"/BrinzolaPedidos.png"_s}) {
        QVERIFY2(lineas.contains(linea), qPrintable(linea));
    }
    // The entry is written with the owner execute bit set.
    QVERIFY(QFileInfo(ruta).permissions().testFlag(QFile::ExeOwner));

    // A second call replaces the entry and leaves no temporary file beside it.
    QFile::remove(programa + u"/BrinzolaPedidos.png"_s);
    // The new destination's folder holds no png, and the old one was removed, so the rewritten
    // entry must have no Icon line.
    const QString otroDestino = raiz.path() + u"/nuevo/BrinzolaPedidos"_s;
    QVERIFY(!plataforma.CrearAccesoDirecto(ruta, otroDestino).HayError());
    const QString texto = QString::fromUtf8(LeerArchivo(ruta));
    QVERIFY(texto.contains(u"Exec=\""_s + otroDestino + u'"'));
    QVERIFY(!texto.contains(u"Icon="_s));
    // Hidden files are listed too, so a leftover dot-named temporary file would fail the check.
    QCOMPARE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"BrinzolaPedidos.desktop"_s});
}

// Exec values are double-quoted. Inside the quotes, a quote, dollar, backquote or backslash gets a
// backslash, and the desktop-file string escaping then doubles every backslash: a quote appears as
// \\" in the file and one backslash as four. A % is doubled so it is not read as a field code.
// Non-ASCII text is kept as is.
void TestPlataforma::comillasDeExec_data() {
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("exec");

    QTest::newRow("simple") << u"/opt/brinzola/BrinzolaPedidos"_s
                            << u"Exec=\"/opt/brinzola/BrinzolaPedidos\""_s;
    QTest::newRow("blancos") << u"/home/ana/Mis programas/BrinzolaPedidos"_s
                             << u"Exec=\"/home/ana/Mis programas/BrinzolaPedidos\""_s;
    QTest::newRow("comillas") << u"/opt/a\"b/P"_s << u"Exec=\"/opt/a\\\\\"b/P\""_s;
    QTest::newRow("dolar y acento grave") << u"/opt/$x`y/P"_s << u"Exec=\"/opt/\\\\$x\\\\`y/P\""_s;
    QTest::newRow("barra invertida") << u"/opt/a\\b/P"_s << u"Exec=\"/opt/a\\\\\\\\b/P\""_s;
    QTest::newRow("codigo de campo") << u"/opt/50%u/P"_s << u"Exec=\"/opt/50%%u/P\""_s;
    QTest::newRow("no ascii") << u"/opt/Año ñandú/P"_s << u"Exec=\"/opt/Año ñandú/P\""_s;
}

void TestPlataforma::comillasDeExec() {
    QFETCH(QString, destino);
    QFETCH(QString, exec);
    const QStringList lineas =
        QString::fromUtf8(PlataformaLinux::TextoAccesoDirecto(destino)).split(u'\n');
    QVERIFY2(lineas.contains(exec), qPrintable(lineas.join(u'\n')));
}

void TestPlataforma::copiarArchivo() {
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString origen = raiz.path() + u"/BrinzolaPedidos"_s;
    const QString destino = raiz.path() + u"/TRX"_s;
    QByteArray contenido(200 * 1024, '\0');
    for (qsizetype i = 0; i < contenido.size(); ++i) {
        // Since 7 is odd, i*7 runs through all 256 byte values, so a copy that drops, shifts or
        // changes bytes cannot match.
        contenido[i] = char(i * 7);
    }
    EscribirArchivo(origen, contenido);
    QVERIFY(QFile::setPermissions(origen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup));
    // An existing destination must be replaced, not kept or appended to.
    EscribirArchivo(destino, "una copia anterior, más larga que nada");

    PlataformaLinux plataforma;
    const ErrorEjecucion error = plataforma.CopiarArchivo(origen, destino);
    QVERIFY2(!error.HayError(), qPrintable(error.descripcion));
    QCOMPARE(LeerArchivo(destino), contenido);
    // The copy gets the source's permissions, including the group bits set above.
    QCOMPARE(QFileInfo(destino).permissions(), QFileInfo(origen).permissions());
    QCOMPARE(QDir(raiz.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"BrinzolaPedidos"_s, u"TRX"_s}));
}

// Each row gives an operation, paths relative to the temporary folder, and the error number
// expected. Copying or deleting the wrong kind of entry, or creating an entry under a file, gives
// ErrorAcceso; missing paths give not-found errors.
void TestPlataforma::erroresDeArchivo_data() {
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<int>("numero");

    // Paths are relative to a folder holding the file "archivo" and the folder "carpeta".
    QTest::newRow("copiar sin origen")
        << u"copiar"_s << u"falta"_s << u"copia"_s << ErrorEjecucion::ArchivoNoEncontrado;
    QTest::newRow("copiar a carpeta que falta") << u"copiar"_s << u"archivo"_s << u"falta/copia"_s
                                                << PlataformaLinux::ErrorRutaNoEncontrada;
    QTest::newRow("copiar una carpeta")
        << u"copiar"_s << u"carpeta"_s << u"copia"_s << PlataformaLinux::ErrorAcceso;
    QTest::newRow("copiar sobre una carpeta")
        << u"copiar"_s << u"archivo"_s << u"carpeta"_s << PlataformaLinux::ErrorAcceso;
    QTest::newRow("borrar archivo que falta")
        << u"borrar"_s << u"falta"_s << QString() << ErrorEjecucion::ArchivoNoEncontrado;
    QTest::newRow("borrar archivo que es carpeta")
        << u"borrar"_s << u"carpeta"_s << QString() << PlataformaLinux::ErrorAcceso;
    QTest::newRow("borrar carpeta que falta")
        << u"borrarCarpeta"_s << u"falta"_s << QString() << ErrorEjecucion::ArchivoNoEncontrado;
    QTest::newRow("borrar carpeta que es archivo")
        << u"borrarCarpeta"_s << u"archivo"_s << QString() << PlataformaLinux::ErrorAcceso;
    QTest::newRow("acceso bajo un archivo")
        << u"acceso"_s << u"archivo/a.desktop"_s << QString() << PlataformaLinux::ErrorAcceso;
}

void TestPlataforma::erroresDeArchivo() {
    QFETCH(QString, operacion);
    QFETCH(QString, ruta);
    QFETCH(QString, destino);
    QFETCH(int, numero);

    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    EscribirArchivo(raiz.filePath(u"archivo"_s), "contenido");
    QVERIFY(QDir(raiz.path()).mkdir(u"carpeta"_s));
    const QString origen = raiz.filePath(ruta);

    PlataformaLinux plataforma;
    ErrorEjecucion error;
    if (operacion == u"copiar") {
        // Only copying uses destino; the other operations take one path.
        error = plataforma.CopiarArchivo(origen, raiz.filePath(destino));
    } else if (operacion == u"borrar") {
        error = plataforma.BorrarArchivo(origen);
    } else if (operacion == u"borrarCarpeta") {
        error = plataforma.BorrarCarpeta(origen);
    } else {
        // Any other operation name creates a desktop entry at the row's path.
        error = plataforma.CrearAccesoDirecto(origen, u"/opt/BrinzolaPedidos"_s);
    }
    QCOMPARE(error.numero, numero);
    // The description must name the path, which lies under raiz.
    QVERIFY2(error.descripcion.contains(raiz.path()), qPrintable(error.descripcion));
    // Nothing was changed by a failed operation.
    QCOMPARE(LeerArchivo(raiz.filePath(u"archivo"_s)), QByteArray("contenido"));
    QVERIFY(QFileInfo(raiz.filePath(u"carpeta"_s)).isDir());
    QCOMPARE(QDir(raiz.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"archivo"_s, u"carpeta"_s}));
}

// The tree holds a read-only file, a folder without write permission, deep nesting and a symlink
// to an outside folder. BorrarCarpeta must remove it all, deleting the link itself and leaving the
// target's contents alone.
void TestPlataforma::borrarCarpetaConTodo() {
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString arbol = raiz.path() + u"/setup"_s;
    const QString fuera = raiz.path() + u"/fuera"_s;
    QVERIFY(QDir().mkpath(arbol + u"/a/b"_s));
    QVERIFY(QDir().mkpath(arbol + u"/solo-lectura"_s));
    QVERIFY(QDir().mkpath(fuera));
    EscribirArchivo(fuera + u"/conservar.txt"_s, "x");
    EscribirArchivo(arbol + u"/setup.exe"_s, "x");
    EscribirArchivo(arbol + u"/a/b/profundo.txt"_s, "x");
    EscribirArchivo(arbol + u"/solo-lectura/dentro.txt"_s, "x");
    QVERIFY(QFile::setPermissions(arbol + u"/setup.exe"_s, QFile::ReadOwner));
    QVERIFY(QFile::setPermissions(arbol + u"/solo-lectura/dentro.txt"_s, QFile::ReadOwner));
    // Without its write bit, solo-lectura's entries cannot be removed until write permission is
    // given back to it.
    QVERIFY(QFile::setPermissions(arbol + u"/solo-lectura"_s, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QFile::link(fuera, arbol + u"/enlace"_s));

    PlataformaLinux plataforma;
    const ErrorEjecucion error = plataforma.BorrarCarpeta(arbol);
    QVERIFY2(!error.HayError(), qPrintable(error.descripcion));
    QVERIFY(!QFileInfo::exists(arbol));
    QVERIFY2(QFileInfo::exists(fuera + u"/conservar.txt"_s), "a link inside was followed");
}

void TestPlataforma::permisoDenegado() {
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString carpeta = raiz.path();
    // Others get read and search on the top folder, so the unprivileged child reaches each file
    // and fails on the permission the case is about, not on path lookup.
    QVERIFY(QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QDir(carpeta).mkdir(u"cerrada"_s));
    EscribirArchivo(carpeta + u"/cerrada/dentro.txt"_s, "x");
    EscribirArchivo(carpeta + u"/libre.txt"_s, "x");
    EscribirArchivo(carpeta + u"/secreto.txt"_s, "x");
    // No permission bits at all, so nobody but root can read it.
    QVERIFY(QFile::setPermissions(carpeta + u"/secreto.txt"_s, {}));
    QVERIFY(QFile::setPermissions(carpeta + u"/cerrada"_s, QFile::ReadOwner | QFile::ExeOwner |
                                                               QFile::ReadOther | QFile::ExeOther));

    QStringList obtenidos;
    if (::geteuid() == 0) {
        // Permissions do not stop root: let a child drop to the unprivileged user.
        QByteArray salida;
        const int codigo = EjecutarHijo(Yo(), {QString::fromLatin1(modoSinPermiso), carpeta},
                                        QProcessEnvironment::systemEnvironment(), &salida);
        // 3 is HijoSinPermiso's code for failing to drop privileges.
        if (codigo == 3) {
            QSKIP("running as root and the child could not change to user nobody");
        }
        QCOMPARE(codigo, 0);
        obtenidos = QString::fromLocal8Bit(salida).split(u'\n');
    } else {
        obtenidos = CasosSinPermiso(carpeta);
    }
    // Write permission is given back before the comparison, so even if QCOMPARE fails and returns,
    // QTemporaryDir can still delete the tree.
    QFile::setPermissions(carpeta + u"/cerrada"_s,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Every case must report the same error number, in the order CasosSinPermiso lists them.
    QCOMPARE(obtenidos,
             (QStringList{u"copiar-origen-ilegible=70"_s, u"copiar-a-carpeta-cerrada=70"_s,
                          u"borrar-en-carpeta-cerrada=70"_s, u"acceso-en-carpeta-cerrada=70"_s,
                          u"acceso-bajo-carpeta-cerrada=70"_s}));
    // The failed delete left the file in place.
    QVERIFY(QFileInfo::exists(carpeta + u"/cerrada/dentro.txt"_s));
}

// On Linux there is no store for startup values: writing fails with a description, reading gives
// an empty string and deleting fails.
void TestPlataforma::sinRegistro() {
    PlataformaLinux plataforma;
    const ErrorEjecucion escrito =
        plataforma.EscribirValorInicio(u"BrinzolaPedidos"_s, u"/opt/BrinzolaPedidos"_s);
    QVERIFY(escrito.HayError());
    QVERIFY(!escrito.descripcion.isEmpty());
    QCOMPARE(plataforma.LeerValorInicio(u"BrinzolaPedidos"_s), QString());
    QVERIFY(plataforma.BorrarValorInicio(u"BrinzolaPedidos"_s).HayError());
}

// The rows cover the exit code, lookup in PATH, arguments passed with no shell in between, death
// by a signal and failures to start. A start failure gives -1 and sets the error; otherwise the
// error stays clear.
void TestPlataforma::ejecutarYEsperar_data() {
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("salida");
    QTest::addColumn<int>("numeroError");

    QTest::newRow("codigo de salida")
        << u"/bin/sh"_s << QStringList{u"-c"_s, u"exit 7"_s} << 7 << 0;
    QTest::newRow("exito") << u"/bin/sh"_s << QStringList{u"-c"_s, u"exit 0"_s} << 0 << 0;
    QTest::newRow("buscado en PATH") << u"sh"_s << QStringList{u"-c"_s, u"exit 3"_s} << 3 << 0;
    // The argument reaches the program whole: no shell splits or expands it.
    QTest::newRow("argumento intacto")
        << u"/bin/sh"_s
        << QStringList{u"-c"_s, u"[ \"$1\" = 'a b;c $HOME *' ] && exit 5 || exit 6"_s, u"sh"_s,
                       u"a b;c $HOME *"_s}
        << 5 << 0;
    QTest::newRow("terminado por senal")
        << u"/bin/sh"_s << QStringList{u"-c"_s, u"kill -9 $$"_s} << 128 + 9 << 0;
    QTest::newRow("ruta que falta")
        << u"/no/existe/setup"_s << QStringList() << -1 << ErrorEjecucion::ArchivoNoEncontrado;
    QTest::newRow("nombre que no esta en PATH") << u"brinzola-no-existe-xyz"_s << QStringList()
                                                << -1 << ErrorEjecucion::ArchivoNoEncontrado;
    QTest::newRow("archivo no ejecutable")
        << u"NO_EJECUTABLE"_s << QStringList() << -1 << ErrorEjecucion::PermisoDenegado;
}

void TestPlataforma::ejecutarYEsperar() {
    QFETCH(QString, programa);
    QFETCH(QStringList, argumentos);
    QFETCH(int, salida);
    QFETCH(int, numeroError);

    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    // For this row the program is a script written into the temporary folder without the execute
    // bit, so starting it must give PermisoDenegado.
    if (programa == u"NO_EJECUTABLE") {
        programa = raiz.filePath(u"setup.exe"_s);
        EscribirArchivo(programa, "#!/bin/sh\nexit 0\n");
    }
    PlataformaLinux plataforma;
    // The error starts with a non-zero number and a text, so the checks below show success clears
    // both and failure overwrites them.
    ErrorEjecucion error{99, u"sin tocar"_s};
    QCOMPARE(plataforma.EjecutarYEsperar(programa, argumentos, error), salida);
    QCOMPARE(error.numero, numeroError);
    QCOMPARE(error.descripcion.isEmpty(), numeroError == 0);
}

void TestPlataforma::abrirSinEsperar() {
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString marca = raiz.filePath(u"marca"_s);
    PlataformaLinux plataforma;

    QElapsedTimer reloj;
    reloj.start();
    // The script sleeps a second, then writes its first argument into the file named by its
    // second, so the timing and the argument can both be checked.
    const ErrorEjecucion error =
        plataforma.Abrir(u"/bin/sh"_s, {u"-c"_s, u"sleep 1; printf '%s' \"$1\" > \"$2\""_s, u"sh"_s,
                                        u"a b;c"_s, marca});
    QVERIFY2(!error.HayError(), qPrintable(error.descripcion));
    // Returning in under a second shows Abrir did not wait for the script's sleep.
    QVERIFY2(reloj.elapsed() < 1000, "Abrir waited for the program");
    QTRY_COMPARE_WITH_TIMEOUT(LeerArchivo(marca), QByteArray("a b;c"), 10000);

    // A program that does not exist is reported at once.
    QCOMPARE(plataforma.Abrir(u"/no/existe/BrinzolaPedidos"_s, {u"noactualizar"_s}).numero,
             ErrorEjecucion::ArchivoNoEncontrado);
}

void TestPlataforma::terminarProcesos() {
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString sleep = QStandardPaths::findExecutable(u"sleep"_s);
    QVERIFY(!sleep.isEmpty());
    // The pid suffix keeps the name unique to this run, so no unrelated process is ended.
    const QString nombre = u"brzsleep"_s + QString::number(QCoreApplication::applicationPid());
    // Same name in another folder, and a longer name that starts with it.
    QVERIFY(QDir(raiz.path()).mkdir(u"otra"_s));
    // Three copies of sleep: the target name, the same name in another folder (which must also be
    // ended, since matching is by name) and a longer name starting with it (which must be spared).
    const QString objetivo = CopiarEjecutable(sleep, raiz.path(), nombre);
    const QString gemelo = CopiarEjecutable(sleep, raiz.filePath(u"otra"_s), nombre);
    const QString parecido = CopiarEjecutable(sleep, raiz.path(), nombre + u"x"_s);
    QVERIFY(!objetivo.isEmpty() && !gemelo.isEmpty() && !parecido.isEmpty());

    QProcess primero;
    QProcess segundo;
    QProcess otro;
    primero.start(objetivo, {u"60"_s});
    segundo.start(gemelo, {u"60"_s});
    otro.start(parecido, {u"60"_s});
    QVERIFY(primero.waitForStarted() && segundo.waitForStarted() && otro.waitForStarted());

    PlataformaLinux plataforma;
    QElapsedTimer reloj;
    reloj.start();
    const ErrorEjecucion error = plataforma.TerminarProcesos(nombre);
    QVERIFY2(!error.HayError(), qPrintable(error.descripcion));
    // Returning before TerminarEsperaMs shows processes that died on SIGTERM were not waited on
    // for the full grace period.
    QVERIFY2(reloj.elapsed() < PlataformaLinux::TerminarEsperaMs,
             "processes that obeyed SIGTERM were waited for as if they had not");
    QVERIFY(primero.waitForFinished(10000));
    QVERIFY(segundo.waitForFinished(10000));
    // QProcess reports death by a signal as CrashExit.
    QCOMPARE(primero.exitStatus(), QProcess::CrashExit);
    QCOMPARE(otro.state(), QProcess::Running);

    // Never the calling process, even when it has the name asked for.
    QVERIFY(!plataforma.TerminarProcesos(QFileInfo(Yo()).fileName()).HayError());
    // A name that matches no process is not an error.
    QVERIFY(!plataforma.TerminarProcesos(u"brinzola-ninguno"_s).HayError());

    // The spared process is ended by the test itself.
    otro.kill();
    otro.waitForFinished();
}

// A child that ignores SIGTERM must still be ended, so TerminarProcesos has to go beyond SIGTERM
// for it.
void TestPlataforma::terminarProcesoQueIgnoraLaSenal() {
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString nombre = u"brzterco"_s + QString::number(QCoreApplication::applicationPid());
    const QString programa = CopiarEjecutable(Yo(), raiz.path(), nombre);
    QVERIFY(!programa.isEmpty());

    QProcess terco;
    terco.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    terco.start(programa, {QString::fromLatin1(modoTerco)});
    // Waits for "listo" so SIGTERM is already ignored before TerminarProcesos runs.
    QVERIFY(terco.waitForReadyRead(30000));

    PlataformaLinux plataforma;
    QVERIFY(!plataforma.TerminarProcesos(nombre).HayError());
    QVERIFY(terco.waitForFinished(10000));
    QCOMPARE(terco.exitStatus(), QProcess::CrashExit);
}

int main(int argc, char** argv) {
    // Child modes are checked before any QCoreApplication is built. This mode needs argc > 2,
    // since argv[2] is the folder to work in.
    if (argc > 2 && std::strcmp(argv[1], modoSinPermiso) == 0) {
        return HijoSinPermiso(argv);
    }
    if (argc > 1 && std::strcmp(argv[1], modoBloqueo) == 0) {
        return HijoBloqueo(argc, argv);
    }
    if (argc > 1 &&
        (std::strcmp(argv[1], modoDatos) == 0 || std::strcmp(argv[1], modoDatosSinApp) == 0)) {
        return HijoDatos(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], modoTerco) == 0) {
        return HijoTerco();
    }
    // With no child flag, the process runs the test suite.
    QCoreApplication aplicacion(argc, argv);
    TestPlataforma prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_plataforma.moc"
