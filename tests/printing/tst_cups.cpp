#include "DecodificadorESCPOS.h"
#include "core/Pedido.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/ImprimirCancelacion.h"
#include "support/AdministracionCups.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Shared printers "\\HOST\share" of this computer are raw jobs to its CUPS queue "share". The
// queues here print through CUPS's parallel-port backend onto a plain file, which receives the
// job's bytes exactly as a printer would. (A "file:" device cannot serve: CUPS writes those only
// through a filter, and raw jobs have none.)
class TestCups : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    QStringList colas;
    RelojFijo reloj;
    RegistroDialogos dialogos;
    PuertoImpresoraLinux puerto{std::chrono::seconds(20)};

    // A queue of this computer's CUPS whose device is a new, empty file.
    QString CrearCola(const QString& sufijo, QString* archivo) {
        const QString nombre =
            u"brinzola_prueba_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(sufijo);
        *archivo = carpeta.filePath(nombre + u".bin"_s);
        // The backend runs as the print system's own user: it must reach and write the file.
        if (!CrearArchivoImpresora(*archivo) ||
            !QFile::setPermissions(*archivo, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadOther | QFile::WriteOther |
                                                 QFile::ReadGroup | QFile::WriteGroup)) {
            return {};
        }
        const ResultadoCups alta =
            Lpadmin({u"-p"_s, nombre, u"-E"_s, u"-v"_s, u"parallel:"_s + *archivo});
        if (alta.codigo != 0) {
            qWarning().noquote() << "lpadmin:" << alta.texto;
            return {};
        }
        colas.append(nombre);
        return nombre;
    }

    static QString Compartida(const QString& cola) {
        return u"\\\\"_s + QSysInfo::machineHostName() + u"\\"_s + cola;
    }

    // The job is queued when lp returns; CUPS prints it a moment later.
    static QByteArray Esperar(const QString& archivo, qsizetype tamanno) {
        QByteArray bytes;
        QDeadlineTimer plazo(30000);
        while (!plazo.hasExpired()) {
            bytes = LeerArchivoImpresora(archivo);
            if (bytes.size() >= tamanno) {
                break;
            }
            QTest::qWait(100);
        }
        return bytes;
    }

private slots:
    void initTestCase() {
        QVERIFY(carpeta.isValid());
        QVERIFY(QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ExeGroup |
                                                          QFile::ExeOther));
    }
    void cleanupTestCase() {
        for (const QString& cola : std::as_const(colas)) {
            Lpadmin({u"-x"_s, cola});
        }
    }

    // Every byte value reaches the printer unchanged: no filter, no conversion.
    void TrabajoRaw() {
        OMITIR_SIN_CUPS();
        QString archivo;
        const QString cola = CrearCola(u"raw"_s, &archivo);
        QVERIFY2(!cola.isEmpty(), "lpadmin no ha podido crear la cola");
        QByteArray bytes;
        for (int i = 0; i < 512; ++i) {
            bytes.append(static_cast<char>(i % 256));
        }
        const ErrorEjecucion error = puerto.Enviar(Compartida(cola), bytes);
        QVERIFY2(!error.HayError(), qPrintable(error.descripcion));
        QCOMPARE(Esperar(archivo, bytes.size()), bytes);
    }

    // A desk ticket to "\\THISCOMPUTER\queue", read back as the printer prints it.
    void TicketPorImpresoraCompartida() {
        OMITIR_SIN_CUPS();
        QString archivo;
        const QString cola = CrearCola(u"ticket"_s, &archivo);
        QVERIFY(!cola.isEmpty());
        ClassConfigImpresora horno = ImpresoraDePrueba(Compartida(cola));
        horno.Cocina = true;
        Pedido pedido;
        pedido.NumeroPedido = u"8001"_s;
        pedido.Productos = {{1, u"Pizza"_s, u"9,50"_s, 1, 2, {}}};
        QVERIFY(!TicketCancelacionESCPOS(horno, pedido, {puerto, reloj, dialogos}).HayError());
        const QString esperado = u"[INICIO][TABLA 16]05/08/2022 9:07:03\n"
                                 "[GRANDE]ATENCIÓN: SE HA CANCELADO EL PEDIDO 8001\n"
                                 "[NORMAL][CORTE]"_s;
        QCOMPARE(DecodificarESCPOS(Esperar(archivo, 75)), esperado);
        QCOMPARE(dialogos.Textos(), QStringList());
    }

    // A queue this computer does not have is a port that does not exist.
    void ColaInexistente() {
        // Only the server is needed: no queue of our own.
        if (const QString motivo = MotivoSinServidorCups(); !motivo.isEmpty()) {
            if (CupsObligatorio()) {
                QFAIL(qPrintable(motivo));
            }
            QSKIP(qPrintable(motivo));
        }
        const ErrorEjecucion error = puerto.Enviar(
            Compartida(u"brinzola_no_existe_%1"_s.arg(QCoreApplication::applicationPid())), "x");
        QCOMPARE(error.numero, ErrorEjecucion::ArchivoNoEncontrado);
    }
};

QTEST_GUILESS_MAIN(TestCups)
#include "tst_cups.moc"
