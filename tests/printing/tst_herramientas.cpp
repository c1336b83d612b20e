/*
 * Runs the built command-line tools ticket-escpos and impresora-virtual as child processes and
 * checks what they produce against the desk's own printing, decoded ESC/POS text, Spanish error
 * messages and a PDF. initTestCase writes one configuration with three printer slots and one
 * accepted order into a temporary folder that lives for the whole run; Argumentos turns them into
 * a full option list with a fixed "--ahora", so the date on every ticket is known in advance.
 * Ejecutar starts a tool, waits up to 60 seconds and returns its exit code, stdout bytes and
 * stderr text. impresora-virtual is driven both as a TCP listener on a port it reports on stderr
 * and as a reader of a byte file.
 */
#include "DecodificadorESCPOS.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "core/Texto1252.h"
#include "orders/LeerPedido.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/ImprimirCancelacion.h"
#include "printing/TicketCliente.h"
#include "support/DatosImpresora.h"
#include "support/DatosPedido.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The tools are built beside the tests: <build>/tests and <build>/tools/<name>/<name>.
QString Herramienta(const QString& nombre) {
    // arg fills both %1 with the same name, so "ticket-escpos" gives
    // ../tools/ticket-escpos/ticket-escpos, resolved against the test executable's folder.
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(u"../tools/%1/%1"_s.arg(nombre));
}

// salida stays -1 when the tool did not exit normally; stderrTexto then holds a note in angle
// brackets instead of the tool's output.
struct Resultado {
    int salida = -1;
    QByteArray stdoutBytes;
    QString stderrTexto;
};

Resultado Ejecutar(const QString& herramienta, const QStringList& argumentos) {
    QProcess proceso;
    proceso.start(Herramienta(herramienta), argumentos);
    Resultado r;
    // A timeout, a crash or a program that never started all land here; the process is killed and
    // waited for so QProcess is not destroyed while still running, and salida stays -1, which
    // fails both the == 0 and the > 0 checks.
    if (!proceso.waitForFinished(60000) || proceso.exitStatus() != QProcess::NormalExit) {
        proceso.kill();
        proceso.waitForFinished();
        r.stderrTexto = u"<no terminó: "_s + proceso.errorString() + u">"_s;
        return r;
    }
    r.salida = proceso.exitCode();
    // Stdout is kept as bytes because ESC/POS output is binary; stderr is decoded as UTF-8 to
    // match the Spanish messages.
    r.stdoutBytes = proceso.readAllStandardOutput();
    r.stderrTexto = QString::fromUtf8(proceso.readAllStandardError());
    return r;
}

// A configuration answer with a customer printer (2 accepted copies), a kitchen printer for
// category 3 (the ham) and a driver printer.
const QJsonObject ConfigTresImpresoras{
    {u"nombre"_s, u"Brinzola"_s},
    {u"textocabecera"_s, u"Gracias"_s},
    {u"textopiepagina"_s, u"Vuelva pronto"_s},
    {u"configimpresoras"_s,
     QJsonArray{ConstructorImpresoraJson::EscPos(1, u"Barra"_s, u"/dev/no-se-usa"_s)
                    .Copias(2, 1)
                    .ComoLaDePrueba()
                    .Json(),
                ConstructorImpresoraJson::EscPos(2, u"Horno"_s, u"/dev/no-se-usa"_s)
                    .Copias(1, 1)
                    .ComoLaDePrueba()
                    .Cocina(true)
                    .Categorias(u"3"_s)
                    .Json(),
                ConstructorImpresoraJson::Driver(3, u"Oficina"_s)
                    .Fuente(u"Arial"_s)
                    .Con(u"tamannofuenteseparador"_s, 10)
                    .Json()}}};

// An accepted delivery as the poll sends it, in UTF-8 ("Jamón").
const QByteArray PedidoAceptado = ConstructorTextoPedido(u"8001"_s)
                                      .Productos(u"1%Pizza margarita%9,50%1%2;2%Jamón%4,00%2%3;"_s)
                                      .Total(u"17,50"_s)
                                      .Estado(u"Aceptado"_s)
                                      .Minutos(u"30"_s)
                                      .SaltoDeLineaFinal()
                                      .Bytes();

// True only when every byte was written. WriteOnly truncates, so EntradaErronea can rewrite the
// same two paths for each row.
bool Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(bytes) == bytes.size();
}

} // namespace

// carpeta lives as long as the test object, so the files initTestCase writes stay available to
// every slot and are deleted at the end.
class TestHerramientas : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    // config and pedido are empty until initTestCase sets them.
    QString config;
    QString pedido;

    // Positions matter: index 1 holds the configuration path and index 5 the order path, which
    // EntradaErronea overwrites by index.
    QStringList Argumentos(const QString& ticket, int impresora) const {
        return {u"--config"_s,    config,
                u"--impresora"_s, QString::number(impresora),
                u"--pedido"_s,    pedido,
                u"--ticket"_s,    ticket,
                u"--ahora"_s,     u"2022-08-05T09:07:03"_s};
    }

private slots:
    // Fails at once, naming the path, if either tool has not been built, so later slots do not
    // fail on a missing program.
    void initTestCase() {
        QVERIFY(carpeta.isValid());
        for (const QString& nombre : {u"ticket-escpos"_s, u"impresora-virtual"_s}) {
            QVERIFY2(QFileInfo(Herramienta(nombre)).isExecutable(),
                     qPrintable(u"falta la herramienta compilada "_s + Herramienta(nombre)));
        }
        config = carpeta.filePath(u"config.json"_s);
        pedido = carpeta.filePath(u"pedido.txt"_s);
        QVERIFY(Escribir(config, QJsonDocument(ConfigTresImpresoras).toJson()));
        QVERIFY(Escribir(pedido, PedidoAceptado));
    }

    // "pedido" is what the desk prints on that slot after accepting: the customer printer's two
    // copies, byte for byte the desk's own customer ticket.
    void PedidoComoElEscritorio() {
        // Slot 1 is the customer printer with two accepted copies.
        const Resultado r = Ejecutar(u"ticket-escpos"_s, Argumentos(u"pedido"_s, 1));
        QCOMPARE(r.stderrTexto, QString());
        QCOMPARE(r.salida, 0);

        // The desk reads the same order bytes through LeerPedido; trimmed() removes leading and
        // trailing whitespace first.
        Pedido leido;
        // The same three texts the configuration JSON holds, so both tickets carry the same name,
        // header and footer.
        ConfigGeneral general;
        general.nombre = u"Brinzola"_s;
        general.textocabecera = u"Gracias"_s;
        general.textopiepagina = u"Vuelva pronto"_s;
        QVERIFY(!LeerPedido(DesdeWindows1252(PedidoAceptado.trimmed()), general, leido)
                     .error.HayError());
        const QString archivo = carpeta.filePath(u"escritorio.bin"_s);
        QVERIFY(CrearArchivoImpresora(archivo));
        ClassConfigImpresora barra = ImpresoraDePrueba(archivo);
        RelojFijo reloj;
        RegistroDialogos dialogos;
        PuertoImpresoraLinux puerto(std::chrono::milliseconds(2000));
        // The desk prints one copy into the file; the tool's stdout must be exactly that copy
        // twice.
        QVERIFY(!TicketClienteESCPOS(barra, leido, general, {puerto, reloj, dialogos}).HayError());
        const QByteArray unaCopia = LeerArchivoImpresora(archivo);
        QCOMPARE(r.stdoutBytes, unaCopia + unaCopia);

        const QString texto = DecodificarESCPOS(r.stdoutBytes);
        // One cut per copy.
        QCOMPARE(texto.count(u"[CORTE]"_s), 2);
        QVERIFY(texto.contains(u"[GRANDE]Ped. Nº: 8001\n"_s));
        QVERIFY(texto.contains(u"2 X Jamón"_s));
        // "--ahora 2022-08-05T09:07:03" prints as "05/08/2022 9:07:03": day first, hour without a
        // leading zero.
        QVERIFY(texto.contains(u"05/08/2022 9:07:03\n"_s));
    }

    // Kitchen ticket, cancellation and test ticket of the kitchen slot, as decoded text.
    void OtrosTickets_data() {
        // Columns: the ticket kind, the printer slot and the expected start of the decoded output,
        // where an empty start means no output at all.
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<int>("impresora");
        QTest::addColumn<QString>("inicio");
        // Only the ham, in category 3, appears between the delivery line and the separator, as the
        // kitchen slot takes only that category.
        QTest::newRow("cocina")
            << u"cocina"_s << 2
            << u"[INICIO][TABLA 16][NORMAL]05/08/2022 9:07:03\n"
               "[GRANDE]Ped. Nº: 8001\n[NORMAL]Envío a domicilio\n"
               "[NORMAL]2 X Jamón\n[NORMAL][NORMAL]====\nComentarios:\nsin cebolla\n"_s;
        QTest::newRow("cancelación")
            << u"cancelacion"_s << 2
            << u"[INICIO][TABLA 16]05/08/2022 9:07:03\n"
               "[GRANDE]ATENCIÓN: SE HA CANCELADO EL PEDIDO 8001\n[NORMAL][CORTE]"_s;
        // A cancellation on the customer slot exits 0 and writes no bytes.
        QTest::newRow("cancelación en la impresora de cliente")
            << u"cancelacion"_s << 1 << QString();
        QTest::newRow("prueba") << u"prueba"_s << 2
                                << u"[INICIO][TABLA 16][GRANDE]Horno\n"
                                   "[NORMAL]05/08/2022 9:07:03\n1234567890"_s;
    }
    void OtrosTickets() {
        QFETCH(QString, ticket);
        QFETCH(int, impresora);
        QFETCH(QString, inicio);
        const Resultado r = Ejecutar(u"ticket-escpos"_s, Argumentos(ticket, impresora));
        QCOMPARE(r.stderrTexto, QString());
        QCOMPARE(r.salida, 0);
        const QString texto = DecodificarESCPOS(r.stdoutBytes);
        // On failure the decoded text is printed.
        QVERIFY2(inicio.isEmpty() ? texto.isEmpty() : texto.startsWith(inicio), qPrintable(texto));
    }

    // Bad input ends with a Spanish message on stderr, a non-zero status and no ticket bytes.
    void EntradaErronea_data() {
        QTest::addColumn<QStringList>("cambios"); // option, value pairs replacing the good ones
        QTest::addColumn<QByteArray>("configuracion");
        QTest::addColumn<QByteArray>("textoPedido");
        QTest::addColumn<QString>("mensaje");
        const QByteArray bien = QJsonDocument(ConfigTresImpresoras).toJson();
        const QByteArray pedidoBien = PedidoAceptado;
        // Two broken configurations are built from copies: nulo sets the first printer's
        // epnumcolumnas to JSON null, comando sets its initialization command to "27,300".
        QJsonObject nulo = ConfigTresImpresoras;
        // toArray and toObject return copies, so each edited object is written back into the array
        // and the array back into the configuration; ConfigTresImpresoras itself is unchanged.
        QJsonArray impresoras = nulo[u"configimpresoras"_s].toArray();
        QJsonObject primera = impresoras.at(0).toObject();
        primera[u"epnumcolumnas"_s] = QJsonValue::Null;
        impresoras[0] = primera;
        nulo[u"configimpresoras"_s] = impresoras;
        QJsonObject comando = ConfigTresImpresoras;
        impresoras = comando[u"configimpresoras"_s].toArray();
        primera = impresoras.at(0).toObject();
        // 300 is outside 0 to 255, the out-of-range case the last row expects as error type 6.
        primera[u"epcominicializar"_s] = u"27,300"_s;
        impresoras[0] = primera;
        comando[u"configimpresoras"_s] = impresoras;

        // "--copias" is not in the good list, so EntradaErronea appends it and the tool rejects
        // it.
        QTest::newRow("opción desconocida") << QStringList{u"--copias"_s, u"2"_s} << bien
                                            << pedidoBien << u"Opción desconocida: --copias"_s;
        QTest::newRow("ticket desconocido") << QStringList{u"--ticket"_s, u"historial"_s} << bien
                                            << pedidoBien << u"Indique --ticket cliente"_s;
        // Slots run from 1 to 10; slot 5 is in range but missing from the configuration, and slot
        // 3 is the driver printer.
        QTest::newRow("impresora 11")
            << QStringList{u"--impresora"_s, u"11"_s} << bien << pedidoBien
            << u"La impresora debe ser un número de 1 a 10: 11"_s;
        QTest::newRow("impresora vacía")
            << QStringList{u"--impresora"_s, u"5"_s} << bien << pedidoBien
            << u"La configuración no tiene ninguna impresora 5."_s;
        QTest::newRow("impresora de driver")
            << QStringList{u"--impresora"_s, u"3"_s} << bien << pedidoBien
            << u"La impresora 3 no es ESC/POS: su tipo de impresión es \"DW\"."_s;
        // "--ahora" takes the ISO form Argumentos uses; a day-first date is refused.
        QTest::newRow("fecha") << QStringList{u"--ahora"_s, u"05/08/2022"_s} << bien << pedidoBien
                               << u"Fecha y hora no válidas"_s;
        QTest::newRow("configuración inexistente")
            << QStringList{u"--config"_s, u"/no/existe.json"_s} << bien << pedidoBien
            << u"No se puede leer la configuración /no/existe.json"_s;
        QTest::newRow("configuración no JSON") << QStringList() << QByteArray("<html>502</html>")
                                               << pedidoBien << u"no es un objeto JSON"_s;
        QTest::newRow("columnas nulas")
            << QStringList() << QJsonDocument(nulo).toJson() << pedidoBien
            << u"Error en la configuración recibida: el valor de 'epnumcolumnas' de la "
               "impresora 1 es nulo"_s;
        // The order text lacks the "#" markers the next row's text has.
        QTest::newRow("pedido sin marco")
            << QStringList() << bien << QByteArray("0*1*8001*") << u"no contiene un pedido"_s;
        // A non-numeric unit count yields error type 13.
        QTest::newRow("unidades no numéricas")
            << QStringList() << bien << QByteArray("#0*1*8001*x%Pizza%9,50%1%2;*2,00*0#")
            << u"Se ha producido un error. Tipo de error = 13. Descripción: "_s;
        // "--ticket cliente" on slot 1 makes the ticket start with the broken initialization
        // command.
        QTest::newRow("comando erróneo")
            << QStringList{u"--ticket"_s, u"cliente"_s} << QJsonDocument(comando).toJson()
            << pedidoBien << u"Se ha producido un error. Tipo de error = 6."_s;
    }
    void EntradaErronea() {
        QFETCH(QStringList, cambios);
        QFETCH(QByteArray, configuracion);
        QFETCH(QByteArray, textoPedido);
        QFETCH(QString, mensaje);
        const QString otraConfig = carpeta.filePath(u"config-mala.json"_s);
        const QString otroPedido = carpeta.filePath(u"pedido-malo.txt"_s);
        QVERIFY(Escribir(otraConfig, configuracion));
        QVERIFY(Escribir(otroPedido, textoPedido));
        QStringList argumentos = Argumentos(u"pedido"_s, 1);
        argumentos[1] = otraConfig;
        argumentos[5] = otroPedido;
        // Changes come in option, value pairs; an existing option has its value replaced, a new
        // one is appended, and an odd last item is skipped by the i + 1 bound.
        for (qsizetype i = 0; i + 1 < cambios.size(); i += 2) {
            const qsizetype donde = argumentos.indexOf(cambios.at(i));
            if (donde >= 0) {
                argumentos[donde + 1] = cambios.at(i + 1);
            } else {
                argumentos << cambios.at(i) << cambios.at(i + 1);
            }
        }
        const Resultado r = Ejecutar(u"ticket-escpos"_s, argumentos);
        // > 0 also rules out the -1 that Ejecutar leaves when the tool did not finish.
        QVERIFY2(r.salida > 0, qPrintable(r.stderrTexto));
        QVERIFY2(r.stderrTexto.contains(mensaje), qPrintable(r.stderrTexto));
        // A bad command still lets out what the printer received before it.
        if (!mensaje.contains(u"error = 6"_s)) {
            QCOMPARE(r.stdoutBytes, QByteArray());
        }
    }

    // The summary's bytes from a totals answer, and a driver slot's ticket drawn into a PDF.
    void ResumenYPdf() {
        // The totals give the order count, the amount and the session start, as the summary prints
        // them.
        const QString totales = carpeta.filePath(u"totales.json"_s);
        QVERIFY(Escribir(totales, R"({"totalnumpedidos":6,"totalimportepedidos":87.75,
            "fechaHoraInicioSesion":"05/08/2022 12:00:00"})"));
        const QStringList resumen = {u"--config"_s, config,        u"--impresora"_s,
                                     u"1"_s,        u"--ticket"_s, u"resumen"_s,
                                     u"--opcion"_s, u"1"_s,        u"--totales"_s,
                                     totales,       u"--ahora"_s,  u"2022-08-05T09:07:03"_s};
        const Resultado bytes = Ejecutar(u"ticket-escpos"_s, resumen);
        QVERIFY2(bytes.salida == 0, qPrintable(bytes.stderrTexto));
        const QString texto = DecodificarESCPOS(bytes.stdoutBytes);
        QVERIFY2(texto.startsWith(u"[INICIO][TABLA 16][GRANDE]RESUMEN VENTAS\n[NORMAL]Hora: "
                                  "05/08/2022 9:07:03\nPeriodo: Ayer (05/08/2022 12:00:00)\n"_s),
                 qPrintable(texto));
        // The amount 87.75 prints with a decimal comma as "87,75€".
        QVERIFY(texto.endsWith(u"Pedidos: 6\nImporte: 87,75€\n[CORTE]"_s));

        const QString pdf = carpeta.filePath(u"ticket.pdf"_s);
        // Slot 3 is the driver printer; with --pdf the ticket goes into the PDF and stdout stays
        // empty.
        QStringList cliente = Argumentos(u"cliente"_s, 3);
        cliente << u"--pdf"_s << pdf;
        const Resultado dibujo = Ejecutar(u"ticket-escpos"_s, cliente);
        QVERIFY2(dibujo.salida == 0, qPrintable(dibujo.stderrTexto));
        QVERIFY(dibujo.stdoutBytes.isEmpty());
        QFile archivo(pdf);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QVERIFY(archivo.readAll().startsWith("%PDF"));
        QProcess pdftotext;
        // With "-" as output pdftotext writes the PDF's text to stdout; it must be on PATH.
        pdftotext.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString dibujado = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(dibujado.contains(u"Ped. Nº: 8001"_s), qPrintable(dibujado));
        QVERIFY(dibujado.contains(u"2 X Jamón"_s));

        // Without --pdf a driver slot has no bytes; with it an ESC/POS slot has no drawing.
        cliente = Argumentos(u"cliente"_s, 1);
        cliente << u"--pdf"_s << pdf;
        const Resultado malo = Ejecutar(u"ticket-escpos"_s, cliente);
        // This error exits with 1, while impresora-virtual's bad port below exits with 2.
        QCOMPARE(malo.salida, 1);
        QVERIFY2(malo.stderrTexto.contains(u"La impresora 1 no es de controlador"_s),
                 qPrintable(malo.stderrTexto));
    }

    void Ayuda() {
        for (const QString& nombre : {u"ticket-escpos"_s, u"impresora-virtual"_s}) {
            // --ayuda prints usage to stdout beginning with "Uso: " and the tool's name, and exits
            // 0.
            const Resultado r = Ejecutar(nombre, {u"--ayuda"_s});
            QCOMPARE(r.salida, 0);
            QVERIFY(r.stdoutBytes.startsWith("Uso: " + nombre.toUtf8()));
        }
        const Resultado malo = Ejecutar(u"impresora-virtual"_s, {u"--puerto"_s, u"nueve"_s});
        QCOMPARE(malo.salida, 2);
        QVERIFY2(malo.stderrTexto.contains(u"El puerto debe ser un número de 0 a 65535: nueve"_s),
                 qPrintable(malo.stderrTexto));
    }

    // The desk prints over TCP, through its own port code, on the virtual printer: each ticket
    // becomes a file, under the table the ticket selected, and is echoed on stdout.
    void ImpresoraVirtualPorTcp() {
        const QString tickets = carpeta.filePath(u"tickets"_s);
        QProcess impresora;
        // Port 0 lets the system choose a free port, which the tool then reports on stderr.
        impresora.start(Herramienta(u"impresora-virtual"_s),
                        {u"--puerto"_s, u"0"_s, u"--carpeta"_s, tickets});
        QVERIFY(impresora.waitForStarted());
        // Stops the virtual printer on every way out of the slot, including a failed check:
        // terminate first, kill if it has not ended within 5 seconds.
        const auto parar = qScopeGuard([&] {
            impresora.terminate();
            if (!impresora.waitForFinished(5000)) {
                impresora.kill();
                impresora.waitForFinished();
            }
        });
        static const QRegularExpression escuchando(u"Escuchando en 127\\.0\\.0\\.1:(\\d+)"_s);
        QString aviso;
        // The comma expression appends whatever stderr holds so far and then tests the pattern;
        // QTRY_VERIFY_WITH_TIMEOUT repeats it, processing events, until it holds or 20 seconds
        // pass.
        QTRY_VERIFY_WITH_TIMEOUT((aviso += QString::fromUtf8(impresora.readAllStandardError()),
                                  escuchando.match(aviso).hasMatch()),
                                 20000);
        const QString conexion = u"127.0.0.1:"_s + escuchando.match(aviso).captured(1);

        Pedido pedidoCancelado;
        pedidoCancelado.NumeroPedido = u"8001"_s;
        pedidoCancelado.Productos = {{1, u"Pizza"_s, u"9,50"_s, 1, 2, {}}};
        // The kitchen slot points at the TCP address, so the desk's own port code connects to the
        // virtual printer.
        ClassConfigImpresora horno = ImpresoraDePrueba(conexion);
        horno.Cocina = true;
        RelojFijo reloj;
        RegistroDialogos dialogos;
        PuertoImpresoraLinux puerto(std::chrono::milliseconds(5000));
        QVERIFY(
            !TicketCancelacionESCPOS(horno, pedidoCancelado, {puerto, reloj, dialogos}).HayError());
        // The second ticket selects table 19 and turns on the 858 mapping, so it should be filed
        // under table 19 where the first is under 16.
        horno.EPComConfigCaracteres = u"27,116,19"_s;
        horno.ReemplazarCaracEscPosPC858 = true;
        QVERIFY(
            !TicketCancelacionESCPOS(horno, pedidoCancelado, {puerto, reloj, dialogos}).HayError());

        const QString texto = u"[INICIO][TABLA %1]05/08/2022 9:07:03\n"
                              "[GRANDE]ATENCIÓN: SE HA CANCELADO EL PEDIDO 8001\n"
                              "[NORMAL][CORTE]"_s;
        const QString primero = QDir(tickets).filePath(u"ticket-0001.txt"_s);
        const QString segundo = QDir(tickets).filePath(u"ticket-0002.txt"_s);
        // Files are numbered in arrival order; the second must exist before either is read.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(segundo), 20000);
        QCOMPARE(QString::fromUtf8(LeerArchivoImpresora(primero)), texto.arg(16));
        QCOMPARE(QString::fromUtf8(LeerArchivoImpresora(segundo)), texto.arg(19));
        QByteArray eco;
        // The echo may arrive in pieces, so stdout is accumulated until the second header shows.
        QTRY_VERIFY_WITH_TIMEOUT(
            (eco += impresora.readAllStandardOutput(), eco.contains("==== ticket-0002.txt ====")),
            10000);
        // Each echoed ticket is its file name between "====" markers, a line feed, the decoded
        // text and another line feed.
        QVERIFY(eco.contains((u"==== ticket-0001.txt ====\n"_s + texto.arg(16) + u'\n').toUtf8()));
    }

    // ticket-escpos's bytes read back from a file by the virtual printer: one ticket per copy.
    void ImpresoraVirtualDesdeArchivo() {
        // The same two-copy customer ticket as in PedidoComoElEscritorio.
        const Resultado bytes = Ejecutar(u"ticket-escpos"_s, Argumentos(u"pedido"_s, 1));
        QCOMPARE(bytes.salida, 0);
        const QString archivo = carpeta.filePath(u"trabajo.bin"_s);
        QVERIFY(Escribir(archivo, bytes.stdoutBytes));
        // --tabla 16 tells the virtual printer which table to decode the bytes with.
        const Resultado r =
            Ejecutar(u"impresora-virtual"_s, {u"--archivo"_s, archivo, u"--tabla"_s, u"16"_s});
        QCOMPARE(r.stderrTexto, QString());
        QCOMPARE(r.salida, 0);
        const QString salida = QString::fromUtf8(r.stdoutBytes);
        // Two copies give exactly two tickets and no third.
        QCOMPARE(salida.count(u"Ped. Nº: 8001"_s), 2);
        QVERIFY(salida.contains(u"==== ticket-0002.txt ===="_s));
        QVERIFY(!salida.contains(u"ticket-0003"_s));
    }
};

// Declared in this .cpp, the Q_OBJECT class needs its moc output included here; QTEST_GUILESS_MAIN
// runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestHerramientas)
#include "tst_herramientas.moc"
