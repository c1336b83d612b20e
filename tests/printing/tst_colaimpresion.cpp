// The print queue on real ports: tickets reach a network printer in order, a printer that never
// answers holds only its own tickets, failures wait in the unprinted list with their bytes, and
// the list survives a restart, readable by its owner only.

#include "platform/PuertoImpresoraLinux.h"
#include "printing/ColaImpresion.h"
#include "support/EsperarCola.h"
#include "support/ImpresoraPrueba.h"
#include "support/RelojFijo.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A ticket whose decoded text is just its text.
TicketEnCola Ticket(const QString& conexion, const QString& texto, const QString& pedido = {}) {
    TicketEnCola t;
    t.slot = 1;
    t.nombreImpresora = u"Barra"_s;
    t.conexion = conexion;
    t.tipo = u"Cliente"_s;
    t.numeroPedido = pedido;
    t.bytes = texto.toLatin1() + "\n";
    return t;
}

} // namespace

class PruebaColaImpresion : public QObject {
    Q_OBJECT

private slots:
    // Tickets for one printer arrive in the order they were queued, one job each, and the queue
    // empties as the printer confirms them.
    void ordenPorImpresora() {
        ImpresoraTcp impresora;
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        QSignalSpy impresos(&cola, &ColaImpresion::TicketImpreso);
        for (int i = 1; i <= 5; ++i) {
            cola.Encolar(Ticket(impresora.Conexion(), u"ticket %1"_s.arg(i)));
        }
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(impresos.size(), 5);
        const QStringList trabajos = impresora.Trabajos();
        QCOMPARE(trabajos.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(trabajos[i].contains(u"ticket %1"_s.arg(i + 1)), qPrintable(trabajos[i]));
        }
        QVERIFY(cola.NoImpresos().isEmpty());
    }

    // A printer that never answers holds its own ticket for the port's time limit; a good
    // printer's ticket queued after it is printed meanwhile, and the hung one then joins the
    // unprinted list with its bytes and the port's reason.
    void impresoraColgadaNoRetieneOtras() {
        ImpresoraTcp buena;
        ImpresoraColgada colgada;
        // The hung port's limit leaves the good ticket seconds to print, even on a loaded machine.
        PuertoImpresoraLinux puerto(std::chrono::milliseconds(6000));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        QSignalSpy fallidos(&cola, &ColaImpresion::TicketFallido);
        cola.Encolar(Ticket(colgada.Conexion(), u"cocina"_s, u"77"_s));
        cola.Encolar(Ticket(buena.Conexion(), u"cliente"_s, u"77"_s));

        QTRY_COMPARE_WITH_TIMEOUT(buena.Trabajos().size(), 1, 5000);
        QTRY_COMPARE(cola.EnCurso(), 1); // the hung one is still waiting for its port
        QVERIFY(fallidos.isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(fallidos.size(), 1, 10000);
        QCOMPARE(cola.NoImpresos().size(), 1);
        const TicketEnCola& t = cola.NoImpresos().first();
        QCOMPARE(t.numeroPedido, u"77"_s);
        QCOMPARE(t.bytes, QByteArray("cocina\n"));
        QCOMPARE(t.numeroError, PuertoImpresoraLinux::ErrorTiempoAgotado);
        QVERIFY(!t.error.isEmpty());
        QCOMPARE(t.fallo, reloj.Ahora());
    }

    // A retried ticket leaves the list at once (a second retry finds nothing) and prints when
    // its printer is back; a discarded one is gone for good.
    void reintentarYDescartar() {
        RelojFijo reloj;
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        ColaImpresion cola(puerto, reloj, QString());
        const QString apagada = ConexionRechazada();
        cola.Encolar(Ticket(apagada, u"uno"_s));
        cola.Encolar(Ticket(apagada, u"dos"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(cola.NoImpresos().size(), 2);

        // The printer was moved: its tickets go to the new address once retried.
        ImpresoraTcp impresora;
        TicketEnCola uno = cola.NoImpresos().at(0);
        const quint64 idDos = cola.NoImpresos().at(1).id;
        QVERIFY(cola.Descartar(idDos));
        QVERIFY(!cola.Descartar(idDos));
        QCOMPARE(cola.NoImpresos().size(), 1);

        // Same bytes, same printer: the list keeps where it was meant to go.
        QCOMPARE(uno.conexion, apagada);
        QVERIFY(cola.Reintentar(uno.id));
        QVERIFY(!cola.Reintentar(uno.id));
        QVERIFY(cola.NoImpresos().isEmpty());
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(cola.NoImpresos().size(), 1); // still refused: back in the list, once
        QVERIFY(impresora.Trabajos().isEmpty());
    }

    // A ticket laid out in a large buffer and owed to a dead printer holds its bytes only: a
    // printer off for an hour of a busy service keeps thousands of them.
    void ticketRetenidoSinReservaSobrante() {
        RelojFijo reloj;
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        ColaImpresion cola(puerto, reloj, QString());
        TicketEnCola ticket = Ticket(ConexionRechazada(), u"uno"_s);
        ticket.bytes.reserve(8192);
        cola.Encolar(ticket);
        ticket = {};
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(cola.NoImpresos().size(), 1);
        const QByteArray& retenidos = cola.NoImpresos().constFirst().bytes;
        QCOMPARE(retenidos, QByteArray("uno\n"));
        QVERIFY2(retenidos.capacity() < 64, qPrintable(QString::number(retenidos.capacity())));
    }

    // The list and the tickets still on their way are kept in a file that only its owner can
    // read; after a restart both come back as unprinted, never sent again on their own.
    void sobreviveAlReinicio() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"ticketsnoimpresos.json"_s);
        RelojFijo reloj;
        ImpresoraColgada colgada;
        {
            PuertoImpresoraLinux puerto(std::chrono::milliseconds(300));
            ColaImpresion cola(puerto, reloj, ruta);
            cola.Encolar(Ticket(ConexionRechazada(), u"rechazado"_s, u"5"_s));
            QVERIFY(EsperarVacia(cola, 10000));
            cola.Encolar(Ticket(colgada.Conexion(), u"en camino"_s, u"6"_s));
            QTRY_VERIFY(QFile::exists(ruta));
            QCOMPARE(QFile::permissions(ruta),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
            // The queue goes while the second ticket is still waiting for its port.
        }
        PuertoImpresoraLinux puerto(std::chrono::seconds(1));
        ColaImpresion cola(puerto, reloj, ruta);
        QVERIFY(!cola.CargarNoImpresos().HayError());
        QCOMPARE(cola.NoImpresos().size(), 2);
        QCOMPARE(cola.NoImpresos().at(0).numeroPedido, u"5"_s);
        QCOMPARE(cola.NoImpresos().at(0).bytes, QByteArray("rechazado\n"));
        QCOMPARE(cola.NoImpresos().at(1).numeroPedido, u"6"_s);
        QCOMPARE(cola.NoImpresos().at(1).error, TextoSinConfirmar());
        QCOMPARE(cola.EnCurso(), 0);

        // Discarding everything removes the file, also once the loaded list has been written
        // (a small file is otherwise only appended to).
        QVERIFY(cola.Archivo().EsperarEscrito(10000));
        QVERIFY(QFile::exists(ruta));
        cola.DescartarTodos();
        QVERIFY(cola.Archivo().EsperarEscrito(10000));
        QVERIFY(!QFile::exists(ruta));
    }

    // Closing the desk while a printer hangs on its first ticket: the tickets queued behind it
    // on that printer are not lost either; after the restart all three wait in the list in the
    // order they were queued, and the good printer's ticket, printed, is not among them.
    void ticketsTrasUnoColgadoAlSalir() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"ticketsnoimpresos.json"_s);
        RelojFijo reloj;
        ImpresoraColgada colgada;
        ImpresoraTcp buena;
        {
            // The queue's end waits for the ticket on the hung port up to this limit.
            PuertoImpresoraLinux puerto(std::chrono::milliseconds(4000));
            ColaImpresion cola(puerto, reloj, ruta);
            cola.Encolar(Ticket(colgada.Conexion(), u"primero"_s, u"11"_s));
            cola.Encolar(Ticket(colgada.Conexion(), u"segundo"_s, u"12"_s));
            cola.Encolar(Ticket(buena.Conexion(), u"bueno"_s, u"12"_s));
            cola.Encolar(Ticket(colgada.Conexion(), u"tercero"_s, u"13"_s));
            QTRY_COMPARE_WITH_TIMEOUT(buena.Trabajos().size(), 1, 10000);
            // Once the good ticket's result is in: whether the first has already failed by now
            // or not, none of the three is printed.
            QTRY_COMPARE(cola.EnCurso() + cola.NoImpresos().size(), 3);
        }
        PuertoImpresoraLinux puerto(std::chrono::seconds(1));
        ColaImpresion cola(puerto, reloj, ruta);
        QVERIFY(!cola.CargarNoImpresos().HayError());
        QStringList pedidos;
        QList<QByteArray> bytes;
        for (const TicketEnCola& t : cola.NoImpresos()) {
            pedidos.append(t.numeroPedido);
            bytes.append(t.bytes);
        }
        QCOMPARE(pedidos, (QStringList{u"11"_s, u"12"_s, u"13"_s}));
        QCOMPARE(bytes, (QList<QByteArray>{"primero\n", "segundo\n", "tercero\n"}));
        const QStringList impresos = buena.Trabajos();
        QCOMPARE(impresos.size(), 1);
        QVERIFY2(impresos.first().contains(u"bueno"_s), qPrintable(impresos.first()));
    }

    // A damaged file is kept aside, reported, and not overwritten.
    void archivoDanado() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"ticketsnoimpresos.json"_s);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("[{\"bytes\": ");
        archivo.close();
        RelojFijo reloj;
        PuertoImpresoraLinux puerto(std::chrono::seconds(1));
        ColaImpresion cola(puerto, reloj, ruta);
        const ErrorEjecucion error = cola.CargarNoImpresos();
        QVERIFY(error.HayError());
        QVERIFY2(error.descripcion.contains(u"dañado"_s), qPrintable(error.descripcion));
        QVERIFY(cola.NoImpresos().isEmpty());
        QVERIFY(!QFile::exists(ruta));
        QCOMPARE(QDir(carpeta.path()).entryList({u"ticketsnoimpresos.json.danado-*"_s}).size(), 1);
    }

    // One device under two names ("/path" and "file:/path") has one worker: its two large
    // tickets reach it one after the other, never interleaved.
    void mismoDispositivoDosNombres() {
        QTemporaryDir carpeta;
        const QString fifo = carpeta.filePath(u"impresora"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QByteArray leido;
        std::thread lector([&] {
            // One reader for both tickets: the FIFO stays open between them.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR);
            char trozo[4096];
            while (leido.size() < 2 * 256 * 1024) {
                const ssize_t n = ::read(fd, trozo, sizeof trozo);
                if (n <= 0) {
                    break;
                }
                leido.append(trozo, n);
            }
            ::close(fd);
        });
        RelojFijo reloj;
        PuertoImpresoraLinux puerto(std::chrono::seconds(10));
        ColaImpresion cola(puerto, reloj, QString());
        QCOMPARE(cola.Identidad(fifo), cola.Identidad(u"file:"_s + fifo));
        TicketEnCola a = Ticket(fifo, QString(), u"1"_s);
        a.bytes = QByteArray(256 * 1024, 'A');
        TicketEnCola b = Ticket(u"file:"_s + fifo, QString(), u"2"_s);
        b.bytes = QByteArray(256 * 1024, 'B');
        cola.Encolar(a);
        cola.Encolar(b);
        QVERIFY(EsperarVacia(cola, 20000));
        lector.join();
        QCOMPARE(leido.size(), 2 * 256 * 1024);
        QCOMPARE(leido, a.bytes + b.bytes);
    }

    // "Reintentar" after the printer's port was corrected in the settings: the ticket goes to
    // the port the printer has now.
    void reintentarAConexionActual() {
        RelojFijo reloj;
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        ColaImpresion cola(puerto, reloj, QString());
        const QString antigua = ConexionRechazada();
        cola.Encolar(Ticket(antigua, u"uno"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(cola.NoImpresos().size(), 1);

        ImpresoraTcp nueva;
        cola.PonerConexionActual([&](const TicketEnCola& t) {
            return t.nombreImpresora == u"Barra"_s ? nueva.Conexion() : QString();
        });
        const TicketEnCola t = cola.NoImpresos().first();
        QCOMPARE(cola.ConexionActual(t), nueva.Conexion());
        QVERIFY(cola.Reintentar(t.id));
        QVERIFY(EsperarVacia(cola, 10000));
        QVERIFY(cola.NoImpresos().isEmpty());
        QTRY_COMPARE(nueva.Trabajos().size(), 1);
        QVERIFY(nueva.Trabajos().first().contains(u"uno"_s));
    }
};

QTEST_GUILESS_MAIN(PruebaColaImpresion)
#include "tst_colaimpresion.moc"
