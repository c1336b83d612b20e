// Driver tickets and summaries printed through real CUPS queues of this computer: the document
// that reaches the queue's device is read back as PDF text.

#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "platform/PuertoImpresora.h"
#include "printing/DecodificadorESCPOS.h"
#include "printing/FlujoESCPOS.h"
#include "printing/TicketClienteDriver.h"
#include "printing/ui/PaginaImpresoraQt.h"
#include "reports/ResumenVentas.h"
#include "support/AdministracionCups.h"
#include "support/DatosImpresora.h"
#include "support/DatosPedido.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Salida {
    int codigo = -1;
    QString texto;
};

Salida Ejecutar(const QString& programa, const QStringList& argumentos) {
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    proceso.setProcessEnvironment(entorno);
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(programa, argumentos);
    if (!proceso.waitForFinished(30000)) {
        proceso.kill();
        proceso.waitForFinished();
        return {-1, programa + u": "_s + proceso.errorString()};
    }
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromUtf8(proceso.readAll())};
}

// The driver printer that prints on queue cola.
ClassConfigImpresora DriverEnCola(const QString& cola) {
    return ConstructorImpresora::Driver(cola)
        .Separador(u"--------------------------------------"_s)
        .Inicio(60, 60)
        .Valor();
}

const Pedido PedidoImpreso = ConstructorPedido::PagadoConTarjeta()
                                 .Producto(1, u"Ensalada de la casa"_s, u"9,00"_s, 2, 7)
                                 .Total(u"36,00€"_s)
                                 .Cliente(u"Luis Ñúñez"_s)
                                 .Entrega(u"Calle Mayor 5, 2º B"_s)
                                 .Valor();

// Summaries on a driver printer never reach a port.
class PuertoNulo final : public PuertoImpresora {
public:
    ErrorEjecucion Enviar(const QString&, const QByteArray&) override { return {}; }
};

} // namespace

// The queues print through CUPS's parallel-port backend onto a plain file. A queue without a
// driver passes the job's document unchanged, so the file receives the PDF the desk drew.
class TestCupsDriver : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    QStringList colas;
    RelojFijo reloj;

    QString CrearCola(const QString& sufijo, QString* archivo) {
        const QString nombre =
            u"brinzola_driver_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(sufijo);
        *archivo = carpeta.filePath(nombre + u".pdf"_s);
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

    // The whole PDF once CUPS has printed it.
    static QByteArray Esperar(const QString& archivo) {
        QByteArray bytes;
        QDeadlineTimer plazo(30000);
        while (!plazo.hasExpired()) {
            bytes = LeerArchivoImpresora(archivo);
            if (bytes.trimmed().endsWith("%%EOF")) {
                break;
            }
            QTest::qWait(100);
        }
        return bytes;
    }

    // The text of the PDF, laid out as printed.
    static QString TextoPdf(const QString& archivo) {
        const Salida salida = Ejecutar(u"pdftotext"_s, {u"-layout"_s, archivo, u"-"_s});
        return salida.codigo == 0 ? salida.texto : QString();
    }

    // Page width and height in points.
    static QSizeF TamannoPagina(const QString& archivo) {
        const Salida salida = Ejecutar(u"pdfinfo"_s, {archivo});
        const QRegularExpressionMatch m =
            QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+) pts"_s).match(salida.texto);
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }

private slots:
    void initTestCase() {
        // Every test here prints through a queue of its own.
        OMITIR_SIN_CUPS();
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

    // A customer ticket on an installed printer chosen by its name: every line reaches the
    // printer, on a page 80 mm wide and only as long as the ticket.
    void ticketCliente() {
        QString archivo;
        const QString cola = CrearCola(u"cliente"_s, &archivo);
        QVERIFY2(!cola.isEmpty(), "lpadmin no ha podido crear la cola");
        PaginaImpresoraQt pagina;
        QVERIFY(pagina.ImpresorasInstaladas().contains(cola));
        const PaginaGrabada ticket =
            TicketClienteDriver(DriverEnCola(cola), PedidoImpreso, ConfigGeneral(), reloj);
        const ErrorEjecucion error = ReproducirPagina(ticket, pagina);
        QVERIFY2(!error.HayError(), qPrintable(error.descripcion));
        QCOMPARE(pagina.ImpresoraSeleccionada(), cola);

        QVERIFY(Esperar(archivo).startsWith("%PDF"));
        const QString texto = TextoPdf(archivo);
        for (const QString& linea :
             {u"05/08/2022 9:07:03"_s, u"Ped. Nº: 8001"_s, u"2 X Hamburguesa completa con"_s,
              u"Mostaza"_s, u"12,50€"_s, u"Comentarios:"_s, u"Sin cebolla"_s,
              u"Teléfono: 611222333"_s, u"Luis Ñúñez"_s, u"Calle Mayor 5, 2º B"_s, u"Aceptado"_s,
              u"30 Minutos"_s, u"36,00€"_s}) {
            QVERIFY2(texto.contains(linea), qPrintable(linea + u" no está en:\n"_s + texto));
        }
        const QSizeF tamanno = TamannoPagina(archivo);
        QCOMPARE(qRound(tamanno.width() / 72 * 25.4), 80);
        QVERIFY2(tamanno.height() < 842, qPrintable(QString::number(tamanno.height())));
        QCOMPARE(qRound(tamanno.height() / 72 * 25.4),
                 static_cast<int>(std::ceil(ticket.LargoTwips() / 1440 * 25.4)));
    }

    // The summary on a driver slot 1, through the one way summaries leave the desk.
    void resumen() {
        QString archivo;
        const QString cola = CrearCola(u"resumen"_s, &archivo);
        QVERIFY(!cola.isEmpty());
        const ClassConfigImpresora imp = DriverEnCola(cola);
        const std::optional<TotalesVentas> totales = LeerTotales(
            uR"({"totalnumpedidos":6,"totalimportepedidos":87.75,"totalnumpedidosRecoger":4,
                 "fechaHoraInicioSesion":"05/08/2022 12:00:00"})"_s);
        QVERIFY(totales.has_value());
        ResumenImprimible resumen{
            imp, std::nullopt, ResumenVentasDriver(imp, LineasResumen(*totales, 0, reloj.Ahora()))};
        PaginaImpresoraQt pagina;
        PuertoNulo puerto;
        RegistroDialogos dialogos;
        QVERIFY(!EnviarResumen(resumen, {puerto, pagina, dialogos}).HayError());
        QVERIFY(dialogos.Cajas().isEmpty());
        QVERIFY(Esperar(archivo).startsWith("%PDF"));
        const QString texto = TextoPdf(archivo);
        for (const QString& linea :
             {u"RESUMEN VENTAS"_s, u"Hora: 05/08/2022 9:07:03"_s, u"Periodo: Hoy (05/08/2022"_s,
              u"=== TOTAL VENTAS RECOGER ==="_s, u"Pedidos: 4"_s, u"==== TOTAL VENTAS ===="_s,
              u"Importe: 87,75€"_s}) {
            QVERIFY2(texto.contains(linea), qPrintable(linea + u" no está en:\n"_s + texto));
        }
    }

    // A name that is not installed keeps the printer chosen before.
    void impresoraNoInstalada() {
        QString archivo;
        const QString cola = CrearCola(u"anterior"_s, &archivo);
        QVERIFY(!cola.isEmpty());
        PaginaImpresoraQt pagina;
        pagina.SeleccionarImpresora(cola);
        const PaginaGrabada ticket = TicketClienteDriver(DriverEnCola(u"brinzola_no_instalada"_s),
                                                         PedidoImpreso, ConfigGeneral(), reloj);
        QVERIFY(!ReproducirPagina(ticket, pagina).HayError());
        QCOMPARE(pagina.ImpresoraSeleccionada(), cola);
        QVERIFY(Esperar(archivo).startsWith("%PDF"));
        QVERIFY(TextoPdf(archivo).contains(u"Ped. Nº: 8001"_s));
    }

    // A paused queue takes the job at once (it prints when resumed); a queue that rejects jobs
    // fails the ticket at once, with the message naming the printer. Neither holds the desk.
    void colasQueNoImprimen() {
        QString archivo;
        const QString pausada = CrearCola(u"pausada"_s, &archivo);
        const QString rechaza = CrearCola(u"rechaza"_s, &archivo);
        QVERIFY(!pausada.isEmpty() && !rechaza.isEmpty());
        QCOMPARE(AdministrarCups(u"cupsdisable"_s, {pausada}).codigo, 0);
        QCOMPARE(AdministrarCups(u"cupsreject"_s, {rechaza}).codigo, 0);

        PaginaImpresoraQt pagina;
        QElapsedTimer cronometro;
        cronometro.start();
        QVERIFY(!ReproducirPagina(TicketClienteDriver(DriverEnCola(pausada), PedidoImpreso,
                                                      ConfigGeneral(), reloj),
                                  pagina)
                     .HayError());
        const ErrorEjecucion error = ReproducirPagina(
            TicketClienteDriver(DriverEnCola(rechaza), PedidoImpreso, ConfigGeneral(), reloj),
            pagina);
        QVERIFY(cronometro.elapsed() < 10000);
        QCOMPARE(error.numero, PaginaImpresoraQt::ErrorImpresora);
        QVERIFY2(error.descripcion.contains(rechaza), qPrintable(error.descripcion));
        QVERIFY(MensajeFalloTicket(error, rechaza)
                    .startsWith(u"Se ha producido un error. Tipo de error = 482. Descripción: "_s));
    }
};

QTEST_MAIN(TestCupsDriver)
#include "tst_cupsdriver.moc"
