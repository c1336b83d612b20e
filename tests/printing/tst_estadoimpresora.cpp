// Printers that say how they are: the virtual printer run out of paper, with its cover open,
// offline or deaf, a serial printer that stops reading in the middle of a ticket, and a network
// printer that never answers status. Tickets are held while their printer cannot print, print by
// themselves in their order once it can, and are never counted printed without the printer's
// word where it can give one.

#include "platform/PuertoImpresoraLinux.h"
#include "printing/ColaImpresion.h"
#include "printing/EstadoESCPOS.h"
#include "support/EsperarCola.h"
#include "support/ImpresoraPrueba.h"
#include "support/RelojFijo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

TicketEnCola Ticket(const QString& conexion, const QString& texto, const QString& pedido = {},
                    const QString& tipo = u"Cliente"_s) {
    TicketEnCola t;
    t.slot = 1;
    t.nombreImpresora = u"Barra"_s;
    t.conexion = conexion;
    t.tipo = tipo;
    t.numeroPedido = pedido;
    // As a layout writes it: initialise, text, cut.
    t.bytes = QByteArray("\x1b@") + texto.toLatin1() + QByteArray("\n\x1dV\x42\x00", 5);
    return t;
}

// The virtual printer of tools/, as its own process, its tickets as files; its state is set by
// a line on its standard input.
class ImpresoraVirtual {
public:
    ImpresoraVirtual() {
        proceso.start(QDir(QCoreApplication::applicationDirPath())
                          .absoluteFilePath(u"../tools/impresora-virtual/impresora-virtual"_s),
                      {u"--puerto"_s, u"0"_s, u"--carpeta"_s, carpeta.path(), u"--sin-eco"_s});
        static const QRegularExpression escuchando(u"Escuchando en (127\\.0\\.0\\.1:\\d+)"_s);
        QDeadlineTimer plazo(20000);
        while (!plazo.hasExpired() && conexion.isEmpty()) {
            proceso.waitForReadyRead(100);
            errores += QString::fromUtf8(proceso.readAllStandardError());
            conexion = escuchando.match(errores).captured(1);
        }
    }
    ~ImpresoraVirtual() {
        proceso.terminate();
        if (!proceso.waitForFinished(5000)) {
            proceso.kill();
            proceso.waitForFinished();
        }
    }

    QString Conexion() const { return conexion; }

    // Switched while it runs; true once it said so.
    bool Poner(const QString& estado) {
        proceso.write((estado + u'\n').toUtf8());
        const QString aviso = u"Estado: "_s + estado;
        QDeadlineTimer plazo(10000);
        while (!plazo.hasExpired()) {
            errores += QString::fromUtf8(proceso.readAllStandardError());
            if (errores.count(aviso) > cambios.value(estado)) {
                cambios[estado] = static_cast<int>(errores.count(aviso));
                return true;
            }
            QTest::qWait(20);
        }
        return false;
    }

    // The text of every ticket printed so far, in order.
    QStringList Tickets() const {
        QStringList textos;
        const QDir dir(carpeta.path());
        for (const QString& nombre : dir.entryList({u"ticket-*.txt"_s}, QDir::Files, QDir::Name)) {
            QFile archivo(dir.filePath(nombre));
            if (archivo.open(QIODevice::ReadOnly)) {
                textos.append(QString::fromUtf8(archivo.readAll()));
            }
        }
        return textos;
    }

private:
    QTemporaryDir carpeta;
    QProcess proceso;
    QString errores;
    QString conexion;
    QHash<QString, int> cambios;
};

// Proves that nothing more was on its way to a printer: a last ticket queued now goes out behind
// whatever the queue still had for that printer, so once it has printed, the tickets before it
// are all there will be. Returns those tickets, the last one left out (empty when it never came).
QStringList TicketsAntesDelUltimo(ColaImpresion& cola, const ImpresoraVirtual& impresora) {
    cola.Encolar(Ticket(impresora.Conexion(), u"centinela"_s));
    QDeadlineTimer plazo(10000);
    while (!plazo.hasExpired()) {
        QStringList tickets = impresora.Tickets();
        if (!tickets.isEmpty() && tickets.last().contains(u"centinela"_s)) {
            tickets.removeLast();
            return tickets;
        }
        QTest::qWait(20);
    }
    return {};
}

// A network printer that reads everything and never answers: the bytes of each connection.
class ImpresoraMuda {
public:
    ImpresoraMuda() {
        escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(escucha, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion);
        socklen_t largo = sizeof direccion;
        ::getsockname(escucha, reinterpret_cast<sockaddr*>(&direccion), &largo);
        puerto = ntohs(direccion.sin_port);
        ::listen(escucha, 8);
        hilo = std::thread([this] {
            while (!fin) {
                pollfd p{escucha, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0) {
                    continue;
                }
                const int c = ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC);
                QByteArray bytes;
                char trozo[4096];
                ssize_t n = 0;
                while ((n = ::read(c, trozo, sizeof trozo)) > 0) {
                    bytes.append(trozo, n);
                }
                ::close(c);
                const std::lock_guard cerrojo(mutex);
                trabajos.append(bytes);
            }
        });
    }
    ~ImpresoraMuda() {
        fin = true;
        hilo.join();
        ::close(escucha);
    }
    QString Conexion() const { return u"127.0.0.1:"_s + QString::number(puerto); }
    QList<QByteArray> Trabajos() {
        const std::lock_guard cerrojo(mutex);
        return trabajos;
    }

private:
    int escucha = -1;
    quint16 puerto = 0;
    std::atomic<bool> fin{false};
    std::mutex mutex;
    QList<QByteArray> trabajos;
    std::thread hilo;
};

// A network printer that takes connections and never reads them: jammed, or hung with its
// network card still up. aceptar: the program accepts them; otherwise only the kernel does (they
// wait in the backlog), as with a printer whose firmware stopped.
class ImpresoraQueNoLee {
public:
    explicit ImpresoraQueNoLee(bool aceptar) {
        escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(escucha, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion);
        socklen_t largo = sizeof direccion;
        ::getsockname(escucha, reinterpret_cast<sockaddr*>(&direccion), &largo);
        puerto = ntohs(direccion.sin_port);
        ::listen(escucha, 8);
        if (!aceptar) {
            return;
        }
        hilo = std::thread([this] {
            while (!fin) {
                pollfd p{escucha, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0) {
                    const std::lock_guard cerrojo(mutex);
                    aceptadas.append(::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC));
                }
            }
        });
    }
    ~ImpresoraQueNoLee() {
        fin = true;
        if (hilo.joinable()) {
            hilo.join();
        }
        for (const int c : std::as_const(aceptadas)) {
            ::close(c);
        }
        ::close(escucha);
    }
    QString Conexion() const { return u"127.0.0.1:"_s + QString::number(puerto); }

private:
    int escucha = -1;
    quint16 puerto = 0;
    std::atomic<bool> fin{false};
    std::mutex mutex;
    QList<int> aceptadas;
    std::thread hilo;
};

// A serial printer on a pseudo-terminal that answers its first status questions (ready) and
// then hangs: it reads nothing more and never answers again.
class ImpresoraSerieQueSeCuelga {
public:
    explicit ImpresoraSerieQueSeCuelga(int respuestas) {
        maestro = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(maestro);
        ::unlockpt(maestro);
        ruta = QString::fromLocal8Bit(::ptsname(maestro));
        termios t{};
        ::tcgetattr(maestro, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(maestro, TCSANOW, &t);
        hilo = std::thread([this, respuestas] {
            QByteArray leido;
            int contestadas = 0;
            while (!fin && contestadas < respuestas) {
                pollfd p{maestro, POLLIN, 0};
                char trozo[256];
                const ssize_t n = ::poll(&p, 1, 50) > 0 ? ::read(maestro, trozo, sizeof trozo) : 0;
                if (n <= 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // nobody on the line
                    continue;
                }
                leido.append(trozo, n);
                while (leido.count("\x10\x04") >= 3) {
                    leido.remove(0, leido.lastIndexOf("\x10\x04") + 3);
                    const char listo[] = {0x12, 0x12, 0x12};
                    [[maybe_unused]] const ssize_t escrito = ::write(maestro, listo, sizeof listo);
                    ++contestadas;
                }
            }
        });
    }
    ~ImpresoraSerieQueSeCuelga() {
        fin = true;
        hilo.join();
        ::close(maestro);
    }
    QString Conexion() const { return ruta; }

private:
    int maestro = -1;
    QString ruta;
    std::atomic<bool> fin{false};
    std::thread hilo;
};

} // namespace

class PruebaEstadoImpresora : public QObject {
    Q_OBJECT

private slots:
    // The printer cannot print (each way it can say so): the tickets are not sent, wait in the
    // list held with the reason, and the panel's state says it. When it is back they print by
    // themselves, in their order, each once.
    void retenidosHastaQueVuelve_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("sin papel") << u"sin-papel"_s << u"Sin papel"_s;
        QTest::newRow("tapa abierta") << u"tapa-abierta"_s << u"Tapa abierta"_s;
        QTest::newRow("fuera de línea") << u"desconectada"_s << u"Impresora desconectada"_s;
        QTest::newRow("no lee nada") << u"sorda"_s << u"Impresora desconectada"_s;
    }
    void retenidosHastaQueVuelve() {
        QFETCH(QString, estado);
        QFETCH(QString, motivo);
        ImpresoraVirtual impresora;
        QVERIFY(!impresora.Conexion().isEmpty());
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        cola.PonerTiempos(std::chrono::milliseconds(200), std::chrono::milliseconds(1000));
        QSignalSpy impresos(&cola, &ColaImpresion::TicketImpreso);
        cola.Encolar(Ticket(impresora.Conexion(), u"uno"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(impresos.size(), 1);
        QCOMPARE(cola.Estado(impresora.Conexion()).nivel, EstadoImpresora::Nivel::Lista);
        // On paper before the printer changes: it writes a ticket once its connection ends.
        QTRY_COMPARE(impresora.Tickets().size(), 1);

        QVERIFY(impresora.Poner(estado));
        cola.Encolar(Ticket(impresora.Conexion(), u"dos"_s, u"12"_s));
        cola.Encolar(Ticket(impresora.Conexion(), u"tres"_s, u"13"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QTRY_COMPARE(cola.NoImpresos().size(), 2);
        for (const TicketEnCola& t : cola.NoImpresos()) {
            QVERIFY(t.retenido);
            QCOMPARE(t.error, motivo);
        }
        QCOMPARE(impresos.size(), 1);
        QCOMPARE(cola.Estado(impresora.Conexion()).nivel, EstadoImpresora::Nivel::Detenida);
        QCOMPARE(cola.Estado(impresora.Conexion()).texto, motivo);
        QCOMPARE(cola.NoImpresosDe(impresora.Conexion()), 2);
        // Behind held ones a new ticket waits too, without being sent.
        cola.Encolar(Ticket(impresora.Conexion(), u"cuatro"_s, u"14"_s));
        QTRY_COMPARE(cola.NoImpresos().size(), 3);
        QTest::qWait(300);
        QCOMPARE(impresora.Tickets().size(), 1);

        QVERIFY(impresora.Poner(u"normal"_s));
        QTRY_COMPARE_WITH_TIMEOUT(impresos.size(), 4, 10000);
        QVERIFY(cola.NoImpresos().isEmpty());
        QTRY_COMPARE(cola.Estado(impresora.Conexion()).nivel, EstadoImpresora::Nivel::Lista);
        const QStringList tickets = TicketsAntesDelUltimo(cola, impresora);
        QCOMPARE(tickets.size(), 4);
        const QStringList orden = {u"uno"_s, u"dos"_s, u"tres"_s, u"cuatro"_s};
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(tickets[i].contains(orden[i]), qPrintable(tickets[i]));
        }
    }

    // Paper near its end is a notice, not a failure: the ticket prints.
    void pocoPapelAvisa() {
        ImpresoraVirtual impresora;
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        QSignalSpy avisos(&cola, &ColaImpresion::Aviso);
        QVERIFY(impresora.Poner(u"poco-papel"_s));
        cola.Encolar(Ticket(impresora.Conexion(), u"uno"_s));
        cola.Encolar(Ticket(impresora.Conexion(), u"dos"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QVERIFY(cola.NoImpresos().isEmpty());
        QTRY_COMPARE(impresora.Tickets().size(), 2);
        QCOMPARE(cola.Estado(impresora.Conexion()).nivel, EstadoImpresora::Nivel::Aviso);
        QCOMPARE(avisos.size(), 1); // once, not per ticket
    }

    // Held longer than the limit: when the printer is back those tickets wait for a click, so
    // a printer mended in the morning does not print last night's orders; newer ones print.
    void retenidosAntiguosEsperanReintentar() {
        ImpresoraVirtual impresora;
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        cola.PonerTiempos(std::chrono::milliseconds(200), std::chrono::milliseconds(1000));
        QCOMPARE(cola.LimiteRetenidos(), std::chrono::seconds(15 * 60));
        cola.Encolar(Ticket(impresora.Conexion(), u"primero"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QTRY_COMPARE(impresora.Tickets().size(), 1);
        QVERIFY(impresora.Poner(u"sin-papel"_s));
        cola.Encolar(Ticket(impresora.Conexion(), u"viejo"_s, u"1"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        reloj.AvanzarSegundos(10 * 60);
        cola.Encolar(Ticket(impresora.Conexion(), u"nuevo"_s, u"2"_s));
        QTRY_COMPARE(cola.NoImpresos().size(), 2);
        reloj.AvanzarSegundos(6 * 60);

        QVERIFY(impresora.Poner(u"normal"_s));
        QTRY_COMPARE_WITH_TIMEOUT(impresora.Tickets().size(), 2, 10000);
        QTRY_COMPARE(cola.NoImpresos().size(), 1);
        const TicketEnCola viejo = cola.NoImpresos().first();
        QCOMPARE(viejo.numeroPedido, u"1"_s);
        QVERIFY(!viejo.retenido);
        QVERIFY2(viejo.error.contains(u"Reintentar"_s), qPrintable(viejo.error));
        QTest::qWait(700); // polls go on: it stays
        QCOMPARE(cola.NoImpresos().size(), 1);

        QVERIFY(cola.Reintentar(viejo.id));
        QVERIFY(EsperarVacia(cola, 10000));
        QTRY_COMPARE(impresora.Tickets().size(), 3);
        QVERIFY(impresora.Tickets().at(1).contains(u"nuevo"_s));
        QVERIFY(impresora.Tickets().at(2).contains(u"viejo"_s));
    }

    // A cancelled order's held kitchen ticket is dropped with a notice and never printed, nor
    // can a retry print it; its customer ticket still prints.
    void cocinaDePedidoCanceladoSeDescarta() {
        ImpresoraVirtual impresora;
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        cola.PonerTiempos(std::chrono::milliseconds(200), std::chrono::milliseconds(1000));
        QSignalSpy avisos(&cola, &ColaImpresion::Aviso);
        cola.Encolar(Ticket(impresora.Conexion(), u"primero"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QTRY_COMPARE(impresora.Tickets().size(), 1);
        QVERIFY(impresora.Poner(u"sin-papel"_s));
        cola.Encolar(Ticket(impresora.Conexion(), u"pizza"_s, u"77"_s, u"Cocina"_s));
        cola.Encolar(Ticket(impresora.Conexion(), u"cliente 77"_s, u"77"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QTRY_COMPARE(cola.NoImpresos().size(), 2);

        cola.PedidoCancelado(u"77"_s);
        QCOMPARE(cola.NoImpresos().size(), 1);
        QCOMPARE(cola.NoImpresos().first().tipo, u"Cliente"_s);
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().first().toString().contains(u"77"_s));

        QVERIFY(impresora.Poner(u"normal"_s));
        QTRY_COMPARE_WITH_TIMEOUT(impresora.Tickets().size(), 2, 10000);
        const QStringList tickets = TicketsAntesDelUltimo(cola, impresora);
        QCOMPARE(tickets.size(), 2);
        QVERIFY(tickets.at(1).contains(u"cliente 77"_s));
        QVERIFY(!tickets.join(u'\n').contains(u"pizza"_s));

        // A kitchen ticket of that order that failed otherwise is not retried either.
        const QString apagada = ConexionRechazada();
        cola.Encolar(Ticket(apagada, u"pizza"_s, u"78"_s, u"Cocina"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(cola.NoImpresos().size(), 1);
        cola.PedidoCancelado(u"78"_s);
        QVERIFY(cola.NoImpresos().isEmpty());
    }

    // A serial printer that was ready before the ticket and hangs in its middle: the ticket is
    // not counted printed; within the port's time limit it is in the list as unconfirmed, and it
    // is not held (it may have printed): it waits for a click.
    void serieQueSeCuelgaNoConfirma() {
        // Before and after the first ticket, and before the second.
        ImpresoraSerieQueSeCuelga impresora(3);
        PuertoImpresoraLinux puerto(std::chrono::milliseconds(1500));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        QSignalSpy impresos(&cola, &ColaImpresion::TicketImpreso);
        QElapsedTimer tiempo;
        tiempo.start();
        cola.Encolar(Ticket(impresora.Conexion(), u"uno"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(impresos.size(), 1);

        cola.Encolar(Ticket(impresora.Conexion(), u"dos"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QVERIFY(tiempo.elapsed() < 8000);
        QCOMPARE(impresos.size(), 1);
        QCOMPARE(cola.NoImpresos().size(), 1);
        const TicketEnCola& t = cola.NoImpresos().first();
        QVERIFY(!t.retenido);
        QCOMPARE(t.error, TextoNoConfirmado());
        QCOMPARE(cola.Estado(impresora.Conexion()).nivel, EstadoImpresora::Nivel::Detenida);
    }

    // A network printer that takes the connection and never reads is not counted printed, even
    // on its first ticket ever, when nothing is known of it yet: within the port's time limit the
    // ticket is in the list as unconfirmed (it may still come out: it is not held, it waits for a
    // click), and the printer is not learned as one without status.
    void primerContactoQueNoLee_data() {
        QTest::addColumn<bool>("aceptar");
        QTest::newRow("acepta la conexión") << true;
        QTest::newRow("solo la acepta el sistema") << false;
    }
    void primerContactoQueNoLee() {
        QFETCH(bool, aceptar);
        ImpresoraQueNoLee impresora(aceptar);
        PuertoImpresoraLinux puerto(std::chrono::milliseconds(1500));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        QSignalSpy impresos(&cola, &ColaImpresion::TicketImpreso);
        QElapsedTimer tiempo;
        tiempo.start();
        cola.Encolar(Ticket(impresora.Conexion(), u"uno"_s, u"5"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QVERIFY(tiempo.elapsed() < 5000);
        QCOMPARE(impresos.size(), 0);
        QCOMPARE(cola.NoImpresos().size(), 1);
        const TicketEnCola t = cola.NoImpresos().first();
        QVERIFY(!t.retenido);
        QCOMPARE(t.error, TextoNoConfirmado());
        QCOMPARE(cola.Estado(impresora.Conexion()).nivel, EstadoImpresora::Nivel::Detenida);

        // Nor the next one: a printer is learned without status only once it has read a ticket.
        cola.Encolar(Ticket(impresora.Conexion(), u"dos"_s, u"6"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(impresos.size(), 0);
        QCOMPARE(cola.NoImpresos().size(), 2);
    }

    // The first ticket ever to a printer that is out of paper is not sent: the printer is asked
    // before it, so the ticket is held and prints once, by itself, when the paper is back
    // (rather than waiting in the printer's memory while the desk lists it as unconfirmed).
    void primerContactoSinPapel() {
        ImpresoraVirtual impresora;
        QVERIFY(!impresora.Conexion().isEmpty());
        QVERIFY(impresora.Poner(u"sin-papel"_s));
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        cola.PonerTiempos(std::chrono::milliseconds(200), std::chrono::milliseconds(1000));
        QSignalSpy impresos(&cola, &ColaImpresion::TicketImpreso);
        cola.Encolar(Ticket(impresora.Conexion(), u"uno"_s, u"9"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QTRY_COMPARE(cola.NoImpresos().size(), 1);
        QVERIFY(cola.NoImpresos().first().retenido);
        QCOMPARE(cola.NoImpresos().first().error, TextoSinPapel());
        QCOMPARE(cola.Estado(impresora.Conexion()).nivel, EstadoImpresora::Nivel::Detenida);

        QVERIFY(impresora.Poner(u"normal"_s));
        QTRY_COMPARE_WITH_TIMEOUT(impresos.size(), 1, 10000);
        QVERIFY(cola.NoImpresos().isEmpty());
        const QStringList tickets = TicketsAntesDelUltimo(cola, impresora);
        QCOMPARE(tickets.size(), 1);
        QVERIFY(tickets.first().contains(u"uno"_s));
    }

    // A printer that never answers status is learned at its first ticket and then served as
    // before: bytes sent are printed, and it is asked no more.
    void sinEstadoSeAprende() {
        ImpresoraMuda impresora;
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        QSignalSpy impresos(&cola, &ColaImpresion::TicketImpreso);
        const TicketEnCola uno = Ticket(impresora.Conexion(), u"uno"_s);
        const TicketEnCola dos = Ticket(impresora.Conexion(), u"dos"_s);
        cola.Encolar(uno);
        cola.Encolar(dos);
        QVERIFY(EsperarVacia(cola, 10000));
        QCOMPARE(impresos.size(), 2);
        QVERIFY(cola.NoImpresos().isEmpty());
        QCOMPARE(cola.Estado(impresora.Conexion()).nivel, EstadoImpresora::Nivel::SinEstado);
        QTRY_COMPARE(impresora.Trabajos().size(), 2);
        // Asked once, before its first ticket.
        QCOMPARE(impresora.Trabajos().at(0), ConsultaEstadoESCPOS() + uno.bytes);
        QCOMPARE(impresora.Trabajos().at(1), dos.bytes);
    }

    // A FIFO only takes bytes: never asked, served as before, shown without state.
    void puertoDeUnSentido() {
        QTemporaryDir carpeta;
        const QString fifo = carpeta.filePath(u"impresora"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QByteArray leido;
        std::thread lector([&] {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
            char trozo[512];
            ssize_t n = 0;
            while ((n = ::read(fd, trozo, sizeof trozo)) > 0) {
                leido.append(trozo, n);
            }
            ::close(fd);
        });
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        RelojFijo reloj;
        ColaImpresion cola(puerto, reloj, QString());
        const TicketEnCola t = Ticket(u"file:"_s + fifo, u"uno"_s);
        cola.Encolar(t);
        QVERIFY(EsperarVacia(cola, 10000));
        lector.join();
        QCOMPARE(leido, t.bytes);
        QCOMPARE(cola.Estado(fifo).nivel, EstadoImpresora::Nivel::SinEstado);
    }
};

QTEST_MAIN(PruebaEstadoImpresora)
#include "tst_estadoimpresora.moc"
