// The unprinted list's file: one change costs one short append, a full disk is reported and
// never corrupts the file, a file that can't be read is left alone, and a process killed in the
// middle of an append loses at most that change.

#include "platform/EscrituraDurable.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/ArchivoNoImpresos.h"
#include "printing/ColaImpresion.h"
#include "support/EsperarCola.h"
#include "support/ImpresoraPrueba.h"
#include "support/RelojFijo.h"
#include "support/SinPrivilegios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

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

QByteArray Leer(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("<ilegible>");
}

void Poner(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    QCOMPARE(archivo.write(bytes), bytes.size());
}

ino_t Nodo(const QString& ruta) {
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? datos.st_ino : 0;
}

QStringList Pedidos(const QList<TicketEnCola>& tickets) {
    QStringList numeros;
    for (const TicketEnCola& t : tickets) {
        numeros.append(t.numeroPedido);
    }
    return numeros;
}

// What a fresh start reads from the file.
ArchivoNoImpresos::Carga Releer(const QString& ruta) {
    RelojFijo reloj;
    ArchivoNoImpresos archivo(ruta);
    return archivo.Cargar(reloj.Ahora());
}

// Tickets refused by a printer that is off, waited for until they are in the list. One printer,
// so they fail in the order they were queued.
void Rechazados(ColaImpresion& cola, int desde, int hasta) {
    const QString apagada = ConexionRechazada();
    for (int i = desde; i <= hasta; ++i) {
        cola.Encolar(Ticket(apagada, u"ticket %1"_s.arg(i), QString::number(i)));
    }
    QVERIFY(EsperarVacia(cola, 10000));
    QVERIFY(cola.Archivo().EsperarEscrito(10000));
}

} // namespace

class PruebaArchivoNoImpresos : public QObject {
    Q_OBJECT

private slots:
    // A good ticket with many held costs two short records, not a rewrite of the list: the file
    // stays the same file and grows by about one ticket. Read back, the list keeps its order.
    void unTicketNoReescribeLaLista() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"ticketsnoimpresos.json"_s);
        QList<TicketEnCola> retenidos;
        for (int i = 1; i <= 300; ++i) {
            TicketEnCola t = Ticket(u"127.0.0.1:9"_s, QString(1000, u'x'), QString::number(i));
            t.error = u"apagada"_s;
            retenidos.append(t);
        }
        Poner(ruta, SerializarNoImpresos(retenidos)); // as earlier versions wrote it
        RelojFijo reloj;
        ImpresoraTcp buena;
        PuertoImpresoraLinux puerto(std::chrono::seconds(3));
        ColaImpresion cola(puerto, reloj, ruta);
        QVERIFY(!cola.CargarNoImpresos().HayError());
        QCOMPARE(cola.NoImpresos().size(), 300);
        QVERIFY(cola.Archivo().EsperarEscrito(10000));
        QVERIFY(!Leer(ruta).startsWith('[')); // rewritten as a journal
        const ino_t nodo = Nodo(ruta);
        const qint64 tamano = QFileInfo(ruta).size();

        cola.Encolar(Ticket(buena.Conexion(), QString(1000, u'y'), u"bueno"_s));
        QVERIFY(EsperarVacia(cola, 10000));
        QVERIFY(cola.Archivo().EsperarEscrito(10000));
        QCOMPARE(buena.Trabajos().size(), 1);
        QCOMPARE(Nodo(ruta), nodo);
        const qint64 crecido = QFileInfo(ruta).size() - tamano;
        QVERIFY2(crecido > 0 && crecido < 3000, qPrintable(QString::number(crecido)));

        const ArchivoNoImpresos::Carga carga = Releer(ruta);
        QVERIFY(!carga.error.HayError());
        QCOMPARE(Pedidos(carga.tickets), Pedidos(retenidos));
        QCOMPARE(carga.tickets.first().bytes, retenidos.first().bytes);
    }

    // The disk fills up (no file may grow beyond what it holds): the failure is reported, the
    // file still reads as the last list written, and once there is room again the whole list
    // is written without anybody doing anything.
    void discoLlenoSeAvisaYSeRecupera() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"ticketsnoimpresos.json"_s);
        RelojFijo reloj;
        PuertoImpresoraLinux puerto(std::chrono::seconds(1));
        ColaImpresion cola(puerto, reloj, ruta);
        QSignalSpy escrito(&cola.Archivo(), &ArchivoNoImpresos::Escrito);
        Rechazados(cola, 1, 1);
        QVERIFY(!Releer(ruta).error.HayError());
        {
            DiscoLleno lleno{rlim_t(QFileInfo(ruta).size() + 50)};
            QVERIFY(lleno.Activo());
            Rechazados(cola, 2, 4);
            QTRY_COMPARE(escrito.size(), 1);
            const auto error = escrito.first().first().value<ErrorEjecucion>();
            QCOMPARE(error.numero, EscrituraDurable::ErrorDiscoLleno);
            QVERIFY2(error.descripcion.contains(ruta), qPrintable(error.descripcion));
            QCOMPARE(cola.NoImpresos().size(), 4); // all of them, in memory

            const ArchivoNoImpresos::Carga antes = Releer(ruta);
            QVERIFY2(!antes.error.HayError(), qPrintable(antes.error.descripcion));
            QCOMPARE(Pedidos(antes.tickets), QStringList{u"1"_s});
        }
        QTRY_COMPARE_WITH_TIMEOUT(escrito.size(), 2, 15000);
        QVERIFY(!escrito.last().first().value<ErrorEjecucion>().HayError());
        QCOMPARE(Pedidos(Releer(ruta).tickets), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    }

    // A list the desk cannot read (left as root's by a support visit, or a folder in its place):
    // reported, kept exactly as it was through a whole session, and never removed, even when the
    // list in memory ends empty.
    void ilegibleNoSeToca_data() {
        QTest::addColumn<bool>("carpeta");
        QTest::newRow("modo 0") << false;
        QTest::newRow("una carpeta") << true;
    }
    void ilegibleNoSeToca() {
        QFETCH(bool, carpeta);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(u"ticketsnoimpresos.json"_s);
        const QByteArray original = SerializarNoImpresos({Ticket(u"x:9"_s, u"de ayer"_s, u"41"_s)});
        if (carpeta) {
            QVERIFY(QDir(dir.path()).mkdir(u"ticketsnoimpresos.json"_s));
        } else {
            Poner(ruta, original);
            QVERIFY(QFile::setPermissions(ruta, QFileDevice::Permissions()));
        }
        RelojFijo reloj;
        PuertoImpresoraLinux puerto(std::chrono::seconds(1));
        {
            SinPrivilegiosDeArchivos normal;
            if (!normal.Activo()) {
                QSKIP("root's file privileges could not be dropped");
            }
            ColaImpresion cola(puerto, reloj, ruta);
            QSignalSpy escrito(&cola.Archivo(), &ArchivoNoImpresos::Escrito);
            const ErrorEjecucion error = cola.CargarNoImpresos();
            QVERIFY(error.HayError());
            QVERIFY2(error.descripcion.contains(ruta), qPrintable(error.descripcion));
            QCOMPARE(escrito.size(), 1);
            QVERIFY(cola.Archivo().SoloMemoria());
            Rechazados(cola, 1, 2);
            QCOMPARE(cola.NoImpresos().size(), 2);
            cola.DescartarTodos();
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"ticketsnoimpresos.json"_s});
        if (!carpeta) {
            struct stat datos {};
            QCOMPARE(::stat(QFile::encodeName(ruta).constData(), &datos), 0);
            QCOMPARE(datos.st_mode & 07777, 0u);
            QVERIFY(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(Leer(ruta), original);
        }
    }

    // The end of a journal cut in the middle of a record is what a crash during an append
    // leaves: the complete records count, and nothing is reported. A record that is not one in
    // the middle is damage: reported, the file kept aside, and what still reads is kept.
    void diarioCortadoOdanado_data() {
        QTest::addColumn<QByteArray>("cola");
        QTest::addColumn<bool>("danado");
        QTest::newRow("medio registro al final")
            << QByteArray("{\"op\":\"alta\",\"id\":\"9") << false;
        QTest::newRow("linea rota en medio") << QByteArray("{basura\n") << true;
    }
    void diarioCortadoOdanado() {
        QFETCH(QByteArray, cola);
        QFETCH(bool, danado);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"ticketsnoimpresos.json"_s);
        RelojFijo reloj;
        {
            PuertoImpresoraLinux puerto(std::chrono::seconds(1));
            ColaImpresion primera(puerto, reloj, ruta);
            Rechazados(primera, 1, 2);
        }
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::Append));
        archivo.write(cola);
        if (danado) {
            archivo.write("{\"op\":\"baja\",\"id\":\"999\"}\n"); // a record after it
        }
        archivo.close();

        PuertoImpresoraLinux puerto(std::chrono::seconds(1));
        ColaImpresion cola2(puerto, reloj, ruta);
        const ErrorEjecucion error = cola2.CargarNoImpresos();
        QCOMPARE(error.HayError(), danado);
        QCOMPARE(Pedidos(cola2.NoImpresos()).mid(0, 2), (QStringList{u"1"_s, u"2"_s}));
        const QStringList aparte =
            QDir(carpeta.path()).entryList({u"ticketsnoimpresos.json.danado-*"_s});
        QCOMPARE(aparte.size(), danado ? 1 : 0);
        if (danado) {
            QVERIFY2(error.descripcion.contains(u"dañado"_s), qPrintable(error.descripcion));
        }
        // Whatever was read is in a sound file again.
        QVERIFY(cola2.Archivo().EsperarEscrito(10000));
        const ArchivoNoImpresos::Carga otra = Releer(ruta);
        QVERIFY(!otra.error.HayError());
        QCOMPARE(Pedidos(otra.tickets), Pedidos(cola2.NoImpresos()));
    }

    // A process killed at any moment while tickets fail one after another: the next start reads
    // every ticket whose change was complete, each with all its bytes, and reports nothing.
    void muerteEnMitadDeAnexar() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"ticketsnoimpresos.json"_s);
        const QByteArray bytes(200'000, 'z');
        for (int vez = 0; vez < 6; ++vez) {
            QFile::remove(ruta);
            const pid_t hijo = ::fork();
            QVERIFY(hijo >= 0);
            if (hijo == 0) {
                ArchivoNoImpresos archivo(ruta);
                archivo.Empezar({});
                for (quint64 id = 1;; ++id) {
                    TicketEnCola t = Ticket(u"x:9"_s, QString(), QString::number(id));
                    t.id = id;
                    t.bytes = bytes;
                    archivo.Alta(t);
                    t.error = u"apagada"_s;
                    archivo.Fallo(t);
                    archivo.EsperarEscrito(10000);
                }
            }
            ::usleep(useconds_t(20000 + vez * 15000));
            QCOMPARE(::kill(hijo, SIGKILL), 0);
            int estado = 0;
            QCOMPARE(::waitpid(hijo, &estado, 0), hijo);
            const ArchivoNoImpresos::Carga carga = Releer(ruta);
            QVERIFY2(!carga.error.HayError(), qPrintable(carga.error.descripcion));
            for (qsizetype i = 0; i < carga.tickets.size(); ++i) {
                QCOMPARE(carga.tickets[i].numeroPedido, QString::number(i + 1));
                QCOMPARE(carga.tickets[i].bytes, bytes);
            }
        }
    }

    // Every field of a ticket comes back as it was written, through the journal (a ticket handed
    // to its printer, then failed) and through the single array of earlier versions.
    void camposTrasGuardarYReleer() {
        TicketEnCola t;
        t.id = 7;
        t.slot = 10;
        t.nombreImpresora = u"Cocina «2» & barra"_s;
        t.conexion = u"/dev/usb/lp0"_s;
        t.driver = true;
        t.tipo = u"Cancelación"_s;
        t.numeroPedido = u"12 & #3"_s;
        for (int b = 0; b < 256; ++b) {
            t.bytes.append(static_cast<char>(b));
        }
        t.creado = QDateTime(QDate(2026, 12, 13), QTime(21, 5, 7, 123));
        TicketEnCola fallido = t;
        fallido.numeroError = 35761;
        fallido.error = u"Sin papel: la impresora \"Cocina\" no responde"_s;
        fallido.fallo = QDateTime(QDate(2026, 12, 13), QTime(21, 6, 0, 9));

        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"ticketsnoimpresos.json"_s);
        {
            ArchivoNoImpresos archivo(ruta);
            archivo.Empezar({});
            archivo.Alta(t);
            archivo.Fallo(fallido);
            QVERIFY(archivo.EsperarEscrito(10000));
        }
        const ArchivoNoImpresos::Carga carga = Releer(ruta);
        QVERIFY(!carga.error.HayError());
        QCOMPARE(carga.tickets.size(), 1);
        QString error;
        const QList<TicketEnCola> antiguos =
            LeerNoImpresos(SerializarNoImpresos({fallido}), &error);
        QVERIFY(error.isEmpty());
        QCOMPARE(antiguos.size(), 1);
        for (const TicketEnCola& leido : {carga.tickets.first(), antiguos.first()}) {
            QCOMPARE(leido.id, fallido.id);
            QCOMPARE(leido.slot, fallido.slot);
            QCOMPARE(leido.nombreImpresora, fallido.nombreImpresora);
            QCOMPARE(leido.conexion, fallido.conexion);
            QCOMPARE(leido.driver, fallido.driver);
            QCOMPARE(leido.tipo, fallido.tipo);
            QCOMPARE(leido.numeroPedido, fallido.numeroPedido);
            QCOMPARE(leido.bytes, fallido.bytes);
            QCOMPARE(leido.creado, fallido.creado);
            QCOMPARE(leido.numeroError, fallido.numeroError);
            QCOMPARE(leido.error, fallido.error);
            QCOMPARE(leido.fallo, fallido.fallo);
        }
    }

    // The single array of earlier versions: an entry that is not a ticket is counted and
    // reported (the file is then kept aside by the caller), never printed as an empty ticket nor
    // dropped without a word; the others are kept.
    void listaAntiguaConEntradasMalas_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QStringList>("pedidos");
        QTest::addColumn<int>("malas");
        const QByteArray bueno = R"({"id":"1","pedido":"41","bytes":"aG9sYQo="})";
        QTest::newRow("sana") << "[" + bueno + "]" << QStringList{u"41"_s} << 0;
        QTest::newRow("base64 roto") << "[" + bueno + R"(,{"id":"2","pedido":"42","bytes":"@@"}])"
                                     << QStringList{u"41"_s} << 1;
        QTest::newRow("sin bytes")
            << "[" + bueno + R"(,{"id":"2","pedido":"42"}])" << QStringList{u"41"_s} << 1;
        QTest::newRow("no es un objeto")
            << "[" + bueno + R"(,"x",7,null,[]])" << QStringList{u"41"_s} << 4;
        QTest::newRow("vacía") << QByteArray("[]") << QStringList() << 0;
    }
    void listaAntiguaConEntradasMalas() {
        QFETCH(QByteArray, contenido);
        QFETCH(QStringList, pedidos);
        QFETCH(int, malas);
        QString error;
        const QList<TicketEnCola> tickets = LeerNoImpresos(contenido, &error);
        QCOMPARE(Pedidos(tickets), pedidos);
        for (const TicketEnCola& t : tickets) {
            QCOMPARE(t.bytes, QByteArray("hola\n"));
        }
        if (malas == 0) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
        } else {
            QVERIFY2(error.contains(u"%1 entradas no se pueden leer"_s.arg(malas)),
                     qPrintable(error));
        }
    }
};

QTEST_GUILESS_MAIN(PruebaArchivoNoImpresos)
#include "tst_archivonoimpresos.moc"
