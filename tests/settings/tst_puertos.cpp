// The connections offered to an ESC/POS printer on a machine with a pseudo-terminal and a CUPS
// queue, and "Test" on the printer screen writing to them.

#include "printing/EstadoESCPOS.h"
#include "settings/PuertosEscPos.h"
#include "settings/ui/FormImpresoras.h"
#include "settings/ui/ImpresorasSistema.h"
#include "settings/ui/PestannaImpresora.h"
#include "support/AdministracionCups.h"
#include "support/Mostrador.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A pseudo-terminal pair: the desk writes to the slave as to a serial printer, the test reads
// the master.
struct Pseudoterminal {
    int maestro = -1;
    int lineaAbierta = -1; // keeps the line, and what was written to it, after the port closes
    QString esclavo;
    Pseudoterminal() {
        maestro = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (maestro >= 0 && grantpt(maestro) == 0 && unlockpt(maestro) == 0) {
            esclavo = QString::fromLocal8Bit(ptsname(maestro));
            fcntl(maestro, F_SETFL, fcntl(maestro, F_GETFL) | O_NONBLOCK);
            lineaAbierta =
                open(QFile::encodeName(esclavo).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        }
    }
    ~Pseudoterminal() {
        if (lineaAbierta >= 0) {
            close(lineaAbierta);
        }
        if (maestro >= 0) {
            close(maestro);
        }
    }
    QByteArray Leer() const {
        QByteArray datos;
        char trozo[4096];
        ssize_t n = 0;
        while ((n = read(maestro, trozo, sizeof trozo)) > 0) {
            datos.append(trozo, n);
        }
        return datos;
    }
};

// A TCP port on loopback that takes no more connections: its listener never accepts and its
// queue is already full, so a connection attempt gets no answer at all, as from a printer that
// is off the network.
struct PuertoMudo {
    int escucha = -1;
    QList<int> llenado;
    quint16 puerto = 0;
    PuertoMudo() {
        escucha = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof direccion;
        if (escucha < 0 || bind(escucha, reinterpret_cast<sockaddr*>(&direccion), largo) != 0 ||
            listen(escucha, 0) != 0 ||
            getsockname(escucha, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0) {
            return;
        }
        puerto = ntohs(direccion.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int cliente = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(cliente, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion);
            llenado.append(cliente);
        }
    }
    ~PuertoMudo() {
        for (const int fd : std::as_const(llenado)) {
            close(fd);
        }
        if (escucha >= 0) {
            close(escucha);
        }
    }
};

bool CrearArchivo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly);
}

} // namespace

class PruebaPuertos : public QObject {
    Q_OBJECT

    QTemporaryDir dispositivos;
    QString cola;

    // The test's own CUPS queue, created the first time a test needs it; empty when CUPS can't
    // be used here (the caller has skipped by then).
    QString Cola() {
        if (cola.isEmpty() && MotivoSinCups().isEmpty()) {
            const QString nombre = u"brinzola_ajustes_%1"_s.arg(QCoreApplication::applicationPid());
            const QString archivo = dispositivos.filePath(nombre + u".bin"_s);
            if (!CrearArchivo(archivo)) {
                return {};
            }
            const ResultadoCups alta =
                Lpadmin({u"-p"_s, nombre, u"-E"_s, u"-v"_s, u"parallel:"_s + archivo});
            if (alta.codigo != 0) {
                qWarning("lpadmin: %s", qPrintable(alta.texto));
                return {};
            }
            cola = nombre;
        }
        return cola;
    }

    // A configured restaurant with nothing new to announce.
    static void ResponderConfiguracion(BackendFalso& backend) {
        backend.Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Bar Pepe"_s)));
        backend.Responder(RutaNuevos, "sin novedad");
    }

    // A logged-in desk with its printer screen open from the menu.
    static FormImpresoras& AbrirImpresoras(Mostrador& m) {
        GuardarLogin(m.plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        m.Principal().Form_Load();
        m.Arrancar();
        m.Principal().findChild<QAction*>(u"Impresora"_s)->trigger();
        return m.escritorio->VentanaImpresoras();
    }

private slots:
    void initTestCase() { QVERIFY(dispositivos.isValid()); }
    void cleanupTestCase() {
        if (!cola.isEmpty()) {
            Lpadmin({u"-x"_s, cola});
        }
    }

    // Serial ports in natural order with their usual settings, USB and parallel printer
    // devices; other device files are not offered. No CUPS needed.
    void listaDePuertos() {
        Pseudoterminal pty;
        QVERIFY(!pty.esclavo.isEmpty());
        const QDir dev(dispositivos.path());
        QVERIFY(dev.mkpath(u"dev/usb"_s));
        const QString raiz = dev.filePath(u"dev"_s);
        for (const QString& nombre :
             {u"ttyS10"_s, u"ttyS2"_s, u"ttyACM0"_s, u"lp0"_s, u"usb/lp1"_s, u"null"_s, u"tty"_s}) {
            QVERIFY(CrearArchivo(raiz + u"/"_s + nombre));
        }
        QVERIFY(QFile::link(pty.esclavo, raiz + u"/ttyUSB0"_s));

        const QStringList puertos = ListarPuertosEscPos(raiz, {}, QSysInfo::machineHostName());
        const QStringList esperados = {raiz + u"/ttyS2:9600,n,8,1"_s,
                                       raiz + u"/ttyS10:9600,n,8,1"_s,
                                       raiz + u"/ttyUSB0:9600,n,8,1"_s,
                                       raiz + u"/ttyACM0:9600,n,8,1"_s,
                                       raiz + u"/usb/lp1"_s,
                                       raiz + u"/lp0"_s};
        QCOMPARE(puertos, esperados);
    }

    // The local CUPS queues follow the devices, as shared printers of this computer.
    void colasComoImpresorasCompartidas() {
        OMITIR_SIN_CUPS();
        QVERIFY(!Cola().isEmpty());
        const QDir dev(dispositivos.path());
        QVERIFY(dev.mkpath(u"cups/dev"_s));
        const QString raiz = dev.filePath(u"cups/dev"_s);
        QVERIFY(CrearArchivo(raiz + u"/ttyS0"_s));

        const QStringList instaladas = ImpresorasInstaladas();
        QVERIFY2(instaladas.contains(cola), qPrintable(instaladas.join(u", "_s)));
        const QString equipo = QSysInfo::machineHostName();
        const QStringList puertos = ListarPuertosEscPos(raiz, instaladas, equipo);
        QCOMPARE(puertos.value(0), raiz + u"/ttyS0:9600,n,8,1"_s);
        QVERIFY(puertos.contains(u"\\\\"_s + equipo + u"\\"_s + cola));
        QCOMPARE(puertos.size(), 1 + instaladas.size());
    }

    // The printer screen offers the installed queues in its list of printers.
    void colaEnLaListaDeImpresoras() {
        OMITIR_SIN_CUPS();
        QVERIFY(!Cola().isEmpty());
        CarpetaProgramaTemporal carpeta;
        BackendFalso backend;
        ResponderConfiguracion(backend);
        Mostrador m(carpeta, backend.URLHttp(), backend.URLHttp());
        FormImpresoras& v = AbrirImpresoras(m);
        QVERIFY(v.Pestanna(3).comImpresora().findText(cola) > 0);
    }

    // Picking the pseudo-terminal from the list fills the connection, and "Test" prints the
    // test ticket there with the values on screen. No CUPS needed.
    void testEnElPseudoterminal() {
        Pseudoterminal pty;
        QVERIFY(!pty.esclavo.isEmpty() && pty.lineaAbierta >= 0);
        CarpetaProgramaTemporal carpeta;
        BackendFalso backend;
        ResponderConfiguracion(backend);
        Mostrador m(carpeta, backend.URLHttp(), backend.URLHttp());
        FormImpresoras& v = AbrirImpresoras(m);
        PestannaImpresora& tres = v.Pestanna(3);
        v.findChild<QTabWidget*>(u"TabStrip1"_s)->setCurrentWidget(&tres);

        // The list offered here is this machine's; the entry picked is the pseudo-terminal's.
        tres.RellenarPuertos({pty.esclavo + u":9600,n,8,1"_s});
        tres.comImpresora().setEditText(u"Barra"_s);
        tres.findChild<QRadioButton*>(u"OptionESCPOS"_s)->click();
        auto* puertos = tres.findChild<QComboBox*>(u"comPuertos"_s);
        puertos->setCurrentIndex(1);
        emit puertos->activated(1);
        auto* conexion = tres.findChild<QLineEdit*>(u"txtConexion"_s);
        QCOMPARE(conexion->text(), pty.esclavo + u":9600,n,8,1"_s);
        tres.findChild<QLineEdit*>(u"txtNColumnas"_s)->setText(u"32"_s);
        // Two values: no code-table lines, so the whole ticket fits the line's buffer while
        // nobody reads it.
        tres.findChild<QLineEdit*>(u"txtConfigCaracteres"_s)->setText(u"27,116"_s);

        tres.findChild<QPushButton*>(u"TestImprimirESCPOS"_s)->click();
        QVERIFY2(m.dialogos.Cajas().isEmpty(), qPrintable(m.dialogos.Textos().join(u'\n')));
        QByteArray bytes;
        QTRY_VERIFY2_WITH_TIMEOUT((bytes += pty.Leer()).contains("10 X Producto"),
                                  bytes.toHex(' ').constData(), 5000);
        // Asked for its status first (it never answers), then the ticket from its start.
        QVERIFY(bytes.startsWith(ConsultaEstadoESCPOS() + "\x1b\x40\x1b\x74"));
        QVERIFY(bytes.contains("Barra"));
        QVERIFY(bytes.contains("12345678901234567890123456789012"));
        // The test uses the screen, not memory: nothing was saved.
        QVERIFY(m.estado.ImpresorasConfiguradas()[3].EPConexion.isEmpty());

        // A network printer that does not answer is reported within the port's deadline.
        PuertoMudo mudo;
        QVERIFY(mudo.puerto != 0);
        conexion->setText(u"127.0.0.1:%1"_s.arg(mudo.puerto));
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        QElapsedTimer reloj;
        reloj.start();
        tres.findChild<QPushButton*>(u"TestImprimirESCPOS"_s)->click();
        // The printer's worker sends it: the screen never waits for the port, whose 3 seconds
        // run out behind it.
        QVERIFY2(reloj.elapsed() < 1000, qPrintable(QString::number(reloj.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(m.dialogos.Cajas().size(), 1, 10000);
        QVERIFY2(reloj.elapsed() >= 2500 && reloj.elapsed() < 3000 + 2000,
                 qPrintable(QString::number(reloj.elapsed())));
        QVERIFY2(m.dialogos.Textos()[0].startsWith(u"Se ha producido un error"_s),
                 qPrintable(m.dialogos.Textos()[0]));
    }
};

QTEST_MAIN(PruebaPuertos)
#include "tst_puertos.moc"
