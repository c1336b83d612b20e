// Start with the user's session through desktop entries, and windows kept on top without
// taking the keyboard.

#include "core/Estado.h"
#include "core/IntegracionEscritorio.h"
#include "core/ui/SiempreEncima.h"
#include "platform/PlataformaLinux.h"
#include "support/CarpetaPrograma.h"
#include "support/VariableTemporal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Tests the desktop integration: registering for session start writes a desktop entry on the
// user's desktop and copies it byte for byte into the autostart folder, removal deletes only the
// autostart copy, repair rewrites entries whose program is missing, and PonerSiempreEncima raises
// a window on top without moving it or taking focus. Most cases build an Instalacion, whose
// PlataformaPrueba works inside a temporary program folder, logs the operations it tries in
// operaciones and supplies the user folder. Estado's InfoCambiada is spied so that a failure must
// surface as exactly one message starting with PrefijoFallo, and a success as none. The
// real-environment cases use PlataformaLinux with HOME, XDG_CONFIG_HOME and the BRINZOLA_
// variables set through VariableTemporal.
const QString PrefijoFallo = u"No se ha podido incluir en el inicio automático: "_s;

// Returns nullopt only when the file cannot be opened, so an existing empty file gives an empty
// array; comparing two Leer results therefore tells a missing file from an empty one.
std::optional<QByteArray> Leer(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return archivo.readAll();
}

// Creates the parent folders first so tests can plant files where no folder exists yet; the result
// is true only if the whole buffer was written.
bool Escribir(const QString& ruta, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(bytes) == bytes.size();
}

// The command a desktop entry starts, as its Exec line spells it.
QString Exec(const QByteArray& entrada) {
    // Matches only lines that begin exactly with "Exec=", with no group or blank handling, and
    // returns the raw value with its quotes, e.g. Exec="/p/BrinzolaPedidos" gives
    // "\"/p/BrinzolaPedidos\"", or an empty string when there is no such line.
    for (const QByteArray& linea : entrada.split('\n')) {
        if (linea.startsWith("Exec=")) {
            return QString::fromUtf8(linea.mid(5));
        }
    }
    return QString();
}

// Members are built in declaration order, so the folder exists before the platform is made on it,
// and the spy is attached to estado from the start.
struct Instalacion {
    CarpetaProgramaTemporal carpeta;
    PlataformaPrueba plataforma{carpeta};
    Estado estado{u"https://x/api/"_s, u"http://x/api/"_s};
    QSignalSpy info{&estado, &Estado::InfoCambiada};

    // Joins a path to the test platform's user folder, e.g. "Escritorio" becomes "<user
    // folder>/Escritorio".
    QString Usuario(const QString& relativa) const {
        return QDir(plataforma.CarpetaUsuario()).filePath(relativa);
    }
    // The main program's path inside the temporary program folder; every freshly written entry
    // must quote it in its Exec line.
    QString Programa() const { return carpeta.Archivo(u"BrinzolaPedidos"_s); }
};

} // namespace

// Each _data slot supplies rows to the slot of the same name, which then runs once per row.
class PruebaIntegracion : public QObject {
    Q_OBJECT

private slots:
    void primerRegistroCreaAmbasEntradas_data();
    void primerRegistroCreaAmbasEntradas();
    void registrosPosterioresRespetanElEscritorio();
    void quitarBorraSoloLaEntradaDeInicio();
    void registroFallidoSeMuestraEnLabelInfo_data();
    void registroFallidoSeMuestraEnLabelInfo();
    void quitarFallidoEsSilencioso_data();
    void quitarFallidoEsSilencioso();
    void carpetasXdgDelUsuario();
    void programaDeLaEntrada_data();
    void programaDeLaEntrada();
    void repararSoloLasEntradasSinPrograma();
    void programaInstaladoOJuntoAlEjecutable();

    void siempreEncimaMuestraSinMoverNiActivar();
    void quitarSiempreEncimaLaDejaVisible();
};

void PruebaIntegracion::primerRegistroCreaAmbasEntradas_data() {
    QTest::addColumn<QString>("ejecutable");
    QTest::newRow("programa") << u"BrinzolaPedidos"_s;
    // The updater copy registers the program it installs, not itself.
    QTest::newRow("copia del actualizador") << u"TRX"_s;
}

// Whatever the running executable is called, both paths and the Exec line must name
// BrinzolaPedidos, the two entries must be identical, and no message may be emitted.
void PruebaIntegracion::primerRegistroCreaAmbasEntradas() {
    QFETCH(QString, ejecutable);
    Instalacion i;
    QVERIFY(i.carpeta.Valida());
    i.plataforma.nombreBaseEjecutable = ejecutable;
    const RutasAccesoDirecto rutas = CalcularRutasAcceso(i.plataforma);
    QCOMPARE(rutas.escritorio, i.Usuario(u"Escritorio/BrinzolaPedidos.desktop"_s));
    QCOMPARE(rutas.inicio, i.Usuario(u".config/autostart/BrinzolaPedidos.desktop"_s));
    QVERIFY(!QFileInfo::exists(rutas.escritorio));

    RegistrarInicioWindows(i.estado, i.plataforma, rutas);

    const auto escritorio = Leer(rutas.escritorio);
    QVERIFY(escritorio);
    QCOMPARE(Exec(*escritorio), u"\""_s + i.Programa() + u"\""_s);
    QCOMPARE(Leer(rutas.inicio), escritorio);
    // The desktop entry must carry execute permission.
    QVERIFY(QFileInfo(rutas.escritorio).isExecutable());
    QCOMPARE(i.info.count(), 0);
}

void PruebaIntegracion::registrosPosterioresRespetanElEscritorio() {
    Instalacion i;
    const RutasAccesoDirecto rutas = CalcularRutasAcceso(i.plataforma);
    RegistrarInicioWindows(i.estado, i.plataforma, rutas);

    // A desktop entry that exists and starts a program is kept as the user left it, and the
    // autostart entry follows it.
    const QByteArray editada = "[Desktop Entry]\nType=Application\nName=Pedidos\nExec=true\n";
    // The autostart copy is made stale on purpose, to show that it is overwritten from the desktop
    // entry rather than kept.
    QVERIFY(Escribir(rutas.escritorio, editada));
    QVERIFY(Escribir(rutas.inicio, "antigua"));
    RegistrarInicioWindows(i.estado, i.plataforma, rutas);
    QCOMPARE(Leer(rutas.escritorio), editada);
    QCOMPARE(Leer(rutas.inicio), editada);

    // One that starts a program that is not there is written again.
    QVERIFY(Escribir(rutas.escritorio, "[Desktop Entry]\nExec=/no/hay/BrinzolaPedidos\n"));
    RegistrarInicioWindows(i.estado, i.plataforma, rutas);
    QCOMPARE(Exec(*Leer(rutas.escritorio)), u"\""_s + i.Programa() + u"\""_s);
    QCOMPARE(Leer(rutas.inicio), Leer(rutas.escritorio));

    // A deleted desktop entry comes back at the next registration.
    QVERIFY(QFile::remove(rutas.escritorio));
    RegistrarInicioWindows(i.estado, i.plataforma, rutas);
    const auto recreada = Leer(rutas.escritorio);
    QVERIFY(recreada);
    QCOMPARE(Exec(*recreada), u"\""_s + i.Programa() + u"\""_s);
    QCOMPARE(Leer(rutas.inicio), recreada);
    QCOMPARE(i.info.count(), 0);
}

void PruebaIntegracion::quitarBorraSoloLaEntradaDeInicio() {
    Instalacion i;
    const RutasAccesoDirecto rutas = CalcularRutasAcceso(i.plataforma);
    RegistrarInicioWindows(i.estado, i.plataforma, rutas);
    const auto escritorio = Leer(rutas.escritorio);
    QVERIFY(escritorio && QFileInfo::exists(rutas.inicio));

    QuitarInicioWindows(i.plataforma, rutas);
    QVERIFY(!QFileInfo::exists(rutas.inicio));
    QCOMPARE(Leer(rutas.escritorio), escritorio);

    // Nothing left to remove: nothing is tried.
    i.plataforma.operaciones.clear();
    QuitarInicioWindows(i.plataforma, rutas);
    QCOMPARE(i.plataforma.operaciones, QStringList());
    QCOMPARE(i.info.count(), 0);
}

void PruebaIntegracion::registroFallidoSeMuestraEnLabelInfo_data() {
    // Obstacles that stop a write even for root: a file where a folder must be, a folder where a
    // file must be.
    QTest::addColumn<QString>("ocupada");    // path under the user's folder
    QTest::addColumn<bool>("conCarpeta");    // occupied by a folder (else by a file)
    QTest::addColumn<QString>("causa");      // what the description must name
    QTest::addColumn<bool>("hayEscritorio"); // the desktop entry is there afterwards
    QTest::addColumn<bool>("registro");      // the registry value was tried instead

    // A file named Escritorio blocks the desktop folder, so neither entry is written and the
    // message names Escritorio; a folder at the autostart entry's path still lets the desktop
    // entry be written, and the message names that entry.
    QTest::newRow("carpeta del escritorio ocupada por un archivo")
        << u"Escritorio"_s << false << u"Escritorio"_s << false << false;
    QTest::newRow("entrada de inicio ocupada por una carpeta")
        << u".config/autostart/BrinzolaPedidos.desktop/dentro"_s << true
        << u"autostart/BrinzolaPedidos.desktop"_s << true << false;
    // No autostart folder can exist: the registry branch runs, and Linux has no registry.
    QTest::newRow("sin carpeta de inicio")
        << u".config"_s << false << u"registro"_s << false << true;
}

void PruebaIntegracion::registroFallidoSeMuestraEnLabelInfo() {
    QFETCH(QString, ocupada);
    QFETCH(bool, conCarpeta);
    QFETCH(QString, causa);
    QFETCH(bool, hayEscritorio);
    QFETCH(bool, registro);

    Instalacion i;
    const QString obstaculo = i.Usuario(ocupada);
    // The obstacle is placed before the paths are worked out, since working them out can create
    // the autostart folder.
    QVERIFY(conCarpeta ? QDir().mkpath(obstaculo) : Escribir(obstaculo, "x"));
    const RutasAccesoDirecto rutas = CalcularRutasAcceso(i.plataforma);

    RegistrarInicioWindows(i.estado, i.plataforma, rutas);

    QCOMPARE(i.info.count(), 1);
    // The first argument of the single emission is the message text, printed in full if the check
    // fails.
    const QString texto = i.info.at(0).at(0).toString();
    QVERIFY2(texto.startsWith(PrefijoFallo) && texto.contains(causa), qPrintable(texto));
    QCOMPARE(QFileInfo(rutas.escritorio).isFile(), hayEscritorio);
    QVERIFY(!QFileInfo(rutas.inicio).isFile());
    // Only the registry row checks the log: a single attempt to write the value BrinzolaPedidos
    // with the program path.
    if (registro) {
        QCOMPARE(i.plataforma.operaciones,
                 QStringList{u"EscribirValorInicio|BrinzolaPedidos|"_s + i.Programa()});
    }
}

void PruebaIntegracion::quitarFallidoEsSilencioso_data() {
    QTest::addColumn<QString>("ocupada");
    QTest::addColumn<bool>("conCarpeta");
    QTest::addColumn<QString>("operacion"); // what removal tries

    // %1 is filled in with the user folder at comparison time, because that folder is only known
    // once the Instalacion exists.
    QTest::newRow("entrada de inicio que es una carpeta")
        << u".config/autostart/BrinzolaPedidos.desktop/dentro"_s << true
        << u"BorrarArchivo|"_s + u"%1/.config/autostart/BrinzolaPedidos.desktop"_s;
    // Without a registry there is no value to find, so nothing is deleted.
    QTest::newRow("sin carpeta de inicio") << u".config"_s << false << QString();
}

void PruebaIntegracion::quitarFallidoEsSilencioso() {
    QFETCH(QString, ocupada);
    QFETCH(bool, conCarpeta);
    QFETCH(QString, operacion);

    Instalacion i;
    const QString obstaculo = i.Usuario(ocupada);
    QVERIFY(conCarpeta ? QDir().mkpath(obstaculo) : Escribir(obstaculo, "x"));
    const RutasAccesoDirecto rutas = CalcularRutasAcceso(i.plataforma);

    QuitarInicioWindows(i.plataforma, rutas);

    // Removal tries at most the listed operation, leaves the obstacle in place and emits no
    // message.
    QCOMPARE(i.plataforma.operaciones,
             operacion.isEmpty() ? QStringList()
                                 : QStringList{operacion.arg(i.plataforma.CarpetaUsuario())});
    QVERIFY(QFileInfo::exists(obstaculo));
    QCOMPARE(i.info.count(), 0);
}

void PruebaIntegracion::carpetasXdgDelUsuario() {
    CarpetaProgramaTemporal carpeta;
    QTemporaryDir raiz;
    QVERIFY(carpeta.Valida() && raiz.isValid());
    // Only the home folder is created; the configuration folder is left missing so that working
    // out the paths must make the autostart folder.
    const QString casa = raiz.filePath(u"casa"_s);
    const QString config = raiz.filePath(u"config"_s);
    QVERIFY(QDir().mkpath(casa));
    const VariableTemporal home("HOME", casa);
    const VariableTemporal xdg("XDG_CONFIG_HOME", config);
    PlataformaLinux plataforma;
    Estado estado(u"https://x/api/"_s, u"http://x/api/"_s);
    QSignalSpy info(&estado, &Estado::InfoCambiada);

    // The autostart folder does not exist yet; working out the paths makes it.
    const RutasAccesoDirecto rutas = CalcularRutasAcceso(plataforma);
    // The real platform uses Desktop under HOME and autostart under XDG_CONFIG_HOME.
    QCOMPARE(rutas.escritorio, casa + u"/Desktop/BrinzolaPedidos.desktop"_s);
    QCOMPARE(rutas.inicio, config + u"/autostart/BrinzolaPedidos.desktop"_s);

    RegistrarInicioWindows(estado, plataforma, rutas);
    const auto escritorio = Leer(rutas.escritorio);
    QVERIFY(escritorio);
    // The program beside the running executable, not in the program folder.
    QCOMPARE(Exec(*escritorio),
             u"\""_s + QCoreApplication::applicationDirPath() + u"/BrinzolaPedidos\""_s);
    QCOMPARE(Leer(rutas.inicio), escritorio);

    QuitarInicioWindows(plataforma, rutas);
    QVERIFY(!QFileInfo::exists(rutas.inicio));
    QCOMPARE(Leer(rutas.escritorio), escritorio);
    QCOMPARE(info.count(), 0);
}

void PruebaIntegracion::programaDeLaEntrada_data() {
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<QString>("programa");
    QTest::newRow("entre comillas")
        << "[Desktop Entry]\nExec=\"/opt/a b/Pedidos\"\n"_ba << u"/opt/a b/Pedidos"_s;
    // Exec quoting inside the string escaping: \\\\ is one backslash, which then takes the '"'.
    QTest::newRow("escapes") << "[Desktop Entry]\nExec=\"/x/\\\\\"y\\\\$z\" -a\n"_ba
                             << u"/x/\"y$z"_s;
    QTest::newRow("sin comillas, con argumentos")
        << "[Desktop Entry]\nExec=brinzola-pedidos noactualizar\n"_ba << u"brinzola-pedidos"_s;
    QTest::newRow("blancos alrededor del igual")
        << "[Desktop Entry]\nExec = /usr/bin/pedidos\n"_ba << u"/usr/bin/pedidos"_s;
    QTest::newRow("otra clave que empieza igual")
        << "[Desktop Entry]\nExecutable=/a\nExec=/b\n"_ba << u"/b"_s;
    // An Exec key in any group other than [Desktop Entry] is ignored, so the result is empty.
    QTest::newRow("solo en su grupo")
        << "[Desktop Action x]\nExec=/a\n[Desktop Entry]\nName=P\n"_ba << QString();
    // An unclosed quote gives no program rather than a partial path.
    QTest::newRow("comilla sin cerrar") << "[Desktop Entry]\nExec=\"/a\n"_ba << QString();
    QTest::newRow("vacía") << QByteArray() << QString();
}

void PruebaIntegracion::programaDeLaEntrada() {
    QFETCH(QByteArray, entrada);
    QFETCH(QString, programa);
    // Quoted values come back unquoted and unescaped, unquoted ones are cut at the first blank,
    // and an empty result means no usable program.
    QCOMPARE(ProgramaDeAccesoDirecto(entrada), programa);
}

void PruebaIntegracion::repararSoloLasEntradasSinPrograma() {
    Instalacion i;
    const RutasAccesoDirecto rutas = CalcularRutasAcceso(i.plataforma);
    const QString programa = i.carpeta.Archivo(u"instalado/brinzola-pedidos"_s);
    QVERIFY(Escribir(programa, "#!/bin/sh\n"));
    QVERIFY(
        QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // rutaPrograma points at a real executable script, so repaired entries must name it;
    // i.Programa() is never created and counts as missing.
    i.plataforma.rutaPrograma = programa;

    // Nothing there: nothing is made (registration is the login's and the start's to decide).
    RepararAccesosDirectos(i.plataforma, rutas);
    QVERIFY(!QFileInfo::exists(rutas.escritorio) && !QFileInfo::exists(rutas.inicio));

    const QByteArray sinPrograma =
        "[Desktop Entry]\nExec=\"" + QFile::encodeName(i.Programa()) + "\" noactualizar\n";
    const QByteArray noEjecutable =
        "[Desktop Entry]\nExec=" + QFile::encodeName(i.carpeta.Archivo(u"config.txt"_s)) + "\n";
    QVERIFY(Escribir(i.carpeta.Archivo(u"config.txt"_s), "x"));
    // Three broken entries: Exec names a missing file, a file without execute permission, or there
    // is no Exec at all; each time both entries must be rewritten to start the installed program.
    for (const QByteArray& mala : {sinPrograma, noEjecutable, "[Desktop Entry]\nName=x\n"_ba}) {
        QVERIFY(Escribir(rutas.escritorio, mala));
        QVERIFY(Escribir(rutas.inicio, mala));
        RepararAccesosDirectos(i.plataforma, rutas);
        QCOMPARE(Exec(*Leer(rutas.escritorio)), u"\""_s + programa + u"\""_s);
        QCOMPARE(Exec(*Leer(rutas.inicio)), u"\""_s + programa + u"\""_s);
    }

    // Entries that start a program, by path or found in PATH, stay as they are.
    for (const QByteArray& buena :
         {"[Desktop Entry]\nExec=\"" + QFile::encodeName(programa) + "\" --x\n",
          "[Desktop Entry]\nExec=sh -c true\n"_ba}) {
        QVERIFY(Escribir(rutas.escritorio, buena));
        RepararAccesosDirectos(i.plataforma, rutas);
        QCOMPARE(Leer(rutas.escritorio), buena);
    }
    QCOMPARE(i.info.count(), 0);
}

void PruebaIntegracion::programaInstaladoOJuntoAlEjecutable() {
    CarpetaProgramaTemporal carpeta;
    QVERIFY(carpeta.Valida());
    {
        // Run from a build or a folder: the main program beside the running executable, never
        // in the program folder named by BRINZOLA_CARPETA.
        const VariableTemporal programa("BRINZOLA_PROGRAMA", std::nullopt);
        const VariableTemporal paquete("BRINZOLA_PAQUETE", std::nullopt);
        PlataformaLinux plataforma;
        const QString junto = QCoreApplication::applicationDirPath() + u"/BrinzolaPedidos"_s;
        QCOMPARE(plataforma.RutaPrograma(), junto);
        QCOMPARE(DestinoAccesoDirecto(plataforma), junto);
        QCOMPARE(plataforma.EjecutableEnCurso(), QCoreApplication::applicationFilePath());
        // CarpetaPrograma follows the temporary program folder in both blocks, whichever way the
        // program was started.
        QCOMPARE(plataforma.CarpetaPrograma(), carpeta.Ruta());
        QCOMPARE(plataforma.PaqueteSistema(), QString());
    }
    {
        // Started by the package's launcher.
        const VariableTemporal programa("BRINZOLA_PROGRAMA", u"/usr/bin/brinzola-pedidos"_s);
        const VariableTemporal paquete("BRINZOLA_PAQUETE", u"brinzola-pedidos"_s);
        PlataformaLinux plataforma;
        // The launcher's path becomes the shortcut target instead of the file beside the
        // executable.
        QCOMPARE(DestinoAccesoDirecto(plataforma), u"/usr/bin/brinzola-pedidos"_s);
        QCOMPARE(plataforma.PaqueteSistema(), u"brinzola-pedidos"_s);
        QCOMPARE(plataforma.CarpetaPrograma(), carpeta.Ruta());
    }
}

void PruebaIntegracion::siempreEncimaMuestraSinMoverNiActivar() {
    // Someone is typing in another window.
    QWidget trabajo;
    auto* caja = new QLineEdit(&trabajo);
    trabajo.show();
    trabajo.activateWindow();
    // Activation and focus arrive asynchronously from the window system, so both are waited for
    // before the alert is shown.
    QVERIFY(QTest::qWaitForWindowActive(&trabajo));
    caja->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), caja);

    QWidget alerta;
    auto* campo = new QLineEdit(&alerta);
    // The alert's field is given focus before showing, which would pull the keyboard away if the
    // window were activated.
    campo->setFocus();
    alerta.setGeometry(120, 90, 300, 200);
    // The alert starts hidden, so PonerSiempreEncima itself must show it.
    QVERIFY(!alerta.isVisible());

    PonerSiempreEncima(alerta, true);

    QVERIFY(alerta.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&alerta));
    QVERIFY(alerta.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Both the widget's flags and the native window's flags must carry the hint.
    QVERIFY(alerta.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(alerta.geometry(), QRect(120, 90, 300, 200));
    // Give a late activation the chance to happen before checking it did not.
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), &trabajo);
    QCOMPARE(QApplication::focusWidget(), caja);
}

void PruebaIntegracion::quitarSiempreEncimaLaDejaVisible() {
    QWidget alerta;
    alerta.setGeometry(200, 150, 260, 180);
    PonerSiempreEncima(alerta, true);
    QVERIFY(QTest::qWaitForWindowExposed(&alerta));

    // In Qt, setWindowFlags hides a visible widget, so this checks that the alert ends up visible
    // again with the hint gone and the same geometry.
    PonerSiempreEncima(alerta, false);
    QVERIFY(alerta.isVisible());
    QVERIFY(!alerta.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!alerta.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(alerta.geometry(), QRect(200, 150, 260, 180));

    // Back on top from the visible state: the flag changes and the place stays.
    PonerSiempreEncima(alerta, true);
    QVERIFY(alerta.isVisible());
    QVERIFY(alerta.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(alerta.geometry(), QRect(200, 150, 260, 180));
}

// Creates the application object the widget tests need and runs every private slot in declaration
// order.
QTEST_MAIN(PruebaIntegracion)
#include "tst_integracion.moc"
