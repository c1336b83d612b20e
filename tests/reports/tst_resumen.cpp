// Sales summaries: the totals request per report option, the reading of the totals, the ticket on
// an ESC/POS printer and on a driver page, and what is printed (nothing) when the totals do not
// arrive, over real HTTP against the fake backend.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/DecodificadorESCPOS.h"
#include "reports/ResumenVentas.h"
#include "support/BackendFalso.h"
#include "support/DatosImpresora.h"
#include "support/EsperarAjustes.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Sello = u"&fha=2022080590703"_s;

const QByteArray Totales =
    R"({"totalnumpedidosOnlineRecoger":3,"totalimportepedidosOnlineRecoger":45.5,
"totalnumpedidosOnlineDomicilio":2,"totalimportepedidosOnlineDomicilio":30,
"totalnumpedidosOnline":5,"totalimportepedidosOnline":75.50,
"totalnumpedidosEfectivoRecoger":1,"totalimportepedidosEfectivoRecoger":12.25,
"totalnumpedidosEfectivoDomicilio":0,"totalimportepedidosEfectivoDomicilio":0,
"totalnumpedidosEfectivo":1,"totalimportepedidosEfectivo":12.25,
"totalnumpedidosRecoger":4,"totalimportepedidosRecoger":57.75,
"totalnumpedidosDomicilio":2,"totalimportepedidosDomicilio":30,
"totalnumpedidos":6,"totalimportepedidos":87.75,
"fechaHoraInicioSesion":"05/08/2022 12:00:00","fechaHoraFinSesion":"05/08/2022 16:30:00"})";

const QString MensajeSinConexion =
    u"No se ha podido obtener el resumen de ventas porque no hay conexión, por favor, compruebe "
    "su conexión a Internet y vuelva a intentarlo."_s;

const ClassConfigImpresora DriverCaja =
    ConstructorImpresora::Driver(u"Caja"_s).Separador(u"----------"_s).Valor();

// A desk's state and backend client against the fake backend, with the summaries it builds
// kept instead of printed.
struct Entorno {
    Entorno()
        : estado(backend.URLRechazada(), backend.URLHttp()), cliente(estado, reloj, winInet, inet) {
        estado.PasarAHttp();
        estado.Credenciales.idEstablecimiento = 1234;
        estado.Credenciales.password = u"clave&1 x"_s;
        estado.Credenciales.numconfig = 3;
        estado.CambiarImpresora(1, ImpresoraDePrueba(u"/dev/null"_s));
    }

    BackendFalso backend;
    Estado estado;
    RelojFijo reloj;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    RegistroDialogos dialogos;
    QList<ResumenImprimible> enviados;
    InformesVentas informes{estado, cliente, dialogos, reloj, [this](const ResumenImprimible& r) {
                                enviados.append(r);
                            }};
};

} // namespace

class TestResumen : public QObject {
    Q_OBJECT

private slots:
    // The query of each option: the credentials, the option, the fixed filters, and the dates
    // (day, month, year without separators) for the range only.
    void consultaPorOpcion_data() {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("final");
        const QString fijo = u"&fp=0&estado=1&fe=0&origen=0"_s;
        QTest::newRow("hoy") << 0 << u"&opcion=0"_s + fijo;
        QTest::newRow("ayer") << 1 << u"&opcion=1"_s + fijo;
        QTest::newRow("fechas") << 2
                                << u"&opcion=2"_s + fijo +
                                       u"&fechaini=29072022&fechafin=05082022"_s;
        QTest::newRow("sesion hoy") << 4 << u"&opcion=4"_s + fijo;
        QTest::newRow("sesion ayer") << 5 << u"&opcion=5"_s + fijo;
    }
    void consultaPorOpcion() {
        QFETCH(int, opcion);
        QFETCH(QString, final);
        Entorno e;
        e.backend.Responder(RutaTotales, Totales);
        e.informes.ImprimirResumenVentas(opcion, QDate(2022, 7, 29), QDate(2022, 8, 5));
        QVERIFY(EsperarResumen(e.informes));
        QCOMPARE(e.backend.Consultas(RutaTotales),
                 QStringList{u"idEstablecimiento=1234&passwordconfig=clave%261+x&numconfig=3"_s +
                             final + Sello});
        QCOMPARE(e.enviados.size(), 1);
        QVERIFY(e.enviados[0].escpos.has_value());
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // "Desde" after "Hasta:" is refused before anything is asked; equal dates are a range.
    void fechasDelRango() {
        Entorno e;
        e.backend.Responder(RutaTotales, Totales);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        e.informes.ImprimirResumenVentas(2, QDate(2022, 8, 6), QDate(2022, 8, 5));
        QVERIFY(!e.informes.Pidiendo());
        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"La fecha desde no puede ser mayor que la fecha hasta"_s});
        QCOMPARE(e.dialogos.Cajas()[0].icono, IconoDialogo::Exclamacion);
        QVERIFY(e.backend.Consultas(RutaTotales).isEmpty());
        QVERIFY(e.enviados.isEmpty());

        e.informes.ImprimirResumenVentas(2, QDate(2022, 8, 5), QDate(2022, 8, 5));
        QVERIFY(EsperarResumen(e.informes));
        QCOMPARE(e.backend.Consultas(RutaTotales).size(), 1);
        QVERIFY(e.backend.Consultas(RutaTotales)[0].contains(
            u"&fechaini=05082022&fechafin=05082022"_s));
        QCOMPARE(e.enviados.size(), 1);
    }

    // Totals that did not arrive print nothing: blank figures would read like a day without
    // sales. The staff are told instead.
    void totalesQueNoLlegan_data() {
        QTest::addColumn<int>("fallo");
        QTest::newRow("conexion cortada") << 0;
        QTest::newRow("pagina 502") << 1;
        QTest::newRow("status 500") << 2;
        QTest::newRow("texto que no es JSON") << 3;
    }
    void totalesQueNoLlegan() {
        QFETCH(int, fallo);
        Entorno e;
        switch (fallo) {
        case 0:
            e.backend.CerrarConexion(RutaTotales);
            break;
        case 1:
            e.backend.Responder(RutaTotales, BackendFalso::Pagina502(), 502);
            break;
        case 2:
            e.backend.Responder(RutaTotales, BackendFalso::Error500());
            break;
        default:
            e.backend.Responder(RutaTotales, "Totales no disponibles");
            break;
        }
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        e.informes.ImprimirResumenVentas(0);
        QVERIFY(EsperarResumen(e.informes));
        QVERIFY(e.enviados.isEmpty());
        QCOMPARE(e.dialogos.Textos(), QStringList{MensajeSinConexion});
    }

    // Slot 1 changes (a configuration download) while the totals are on their way: the summary
    // goes to the printer it was asked for, as slot 1 was when the request left. A second
    // summary asked for meanwhile sends nothing.
    void impresoraCambiadaDuranteLaPeticion() {
        Entorno e;
        const ClassConfigImpresora pedida = e.estado.ImpresorasConfiguradas()[1];
        e.backend.ResponderAlSoltar(RutaTotales, Totales);
        e.informes.ImprimirResumenVentas(0);
        QVERIFY(e.informes.Pidiendo());
        QVERIFY(QTest::qWaitFor([&e] { return e.backend.Consultas(RutaTotales).size() == 1; }));
        e.informes.ImprimirResumenVentas(1);
        e.estado.CambiarImpresora(1, DriverCaja);
        e.backend.Soltar(RutaTotales);
        QVERIFY(EsperarResumen(e.informes));
        QCOMPARE(e.enviados.size(), 1);
        QVERIFY(e.enviados[0].impresora == pedida);
        QVERIFY(e.enviados[0].escpos.has_value());
        QVERIFY(!e.enviados[0].pagina.has_value());
        QVERIFY(e.dialogos.Cajas().isEmpty());

        // One more, answered: a request sent by the ignored call would have arrived before it.
        e.informes.ImprimirResumenVentas(4);
        QVERIFY(EsperarResumen(e.informes));
        const QStringList consultas = e.backend.Consultas(RutaTotales);
        QCOMPARE(consultas.size(), 2);
        QVERIFY(consultas[0].contains(u"&opcion=0&"_s));
        QVERIFY(consultas[1].contains(u"&opcion=4&"_s));
        QVERIFY(e.enviados[1].pagina.has_value());
    }

    // Summaries the backend orders are never dropped: one ordered while another's totals are on
    // their way is asked for after them, and both print in order. One that cannot be asked for
    // (no printer on slot 1 by then) says so and lets the next one go.
    void resumenesEncargados() {
        Entorno e;
        e.backend.ResponderAlSoltar(RutaTotales, Totales);
        e.informes.EncolarResumenVentas(0);
        QVERIFY(QTest::qWaitFor([&e] { return e.backend.Consultas(RutaTotales).size() == 1; }));
        e.informes.EncolarResumenVentas(4);
        e.informes.EncolarResumenVentas(0);
        QVERIFY(e.informes.Pidiendo());
        e.backend.Soltar(RutaTotales);
        QVERIFY(EsperarResumen(e.informes));
        QStringList opciones;
        for (const QString& consulta : e.backend.Consultas(RutaTotales)) {
            opciones.append(consulta.section(u"&opcion="_s, 1).section(u'&', 0, 0));
        }
        QCOMPARE(opciones, (QStringList{u"0"_s, u"4"_s, u"0"_s}));
        QCOMPARE(e.enviados.size(), 3);

        // The second waits for the first's answer, which always comes after this test's next
        // lines: slot 1 is empty by the time it is its turn.
        e.informes.EncolarResumenVentas(0);
        e.informes.EncolarResumenVentas(4);
        e.estado.CambiarImpresora(1, ClassConfigImpresora{});
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(EsperarResumen(e.informes));
        QCOMPARE(e.enviados.size(), 4);
        QCOMPARE(e.dialogos.Textos().size(), 1);
        QVERIFY(e.dialogos.Textos()[0].startsWith(u"No se puede imprimir el resumen de ventas"_s));
        QCOMPARE(e.backend.Consultas(RutaTotales).size(), 4);
    }

    // Slot 1 without a printer: a message, and no request whose answer could not be printed.
    void sinImpresoraPrincipal() {
        Entorno e;
        e.estado.CambiarImpresora(1, ClassConfigImpresora{});
        e.estado.CambiarImpresora(2, DriverCaja);
        e.backend.Responder(RutaTotales, Totales);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        e.informes.ImprimirResumenVentas(0);
        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"No se puede imprimir el resumen de ventas porque la impresora 1 no "
                             "está configurada. Configúrela en configuración de impresoras."_s});
        QVERIFY(e.backend.Consultas(RutaTotales).isEmpty());
        QVERIFY(e.enviados.isEmpty());
    }

    void etiquetaPeriodo_data() {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("hoy") << 0 << u"x"_s << u"Hoy (01/08/2022)"_s;
        QTest::newRow("ayer") << 1 << QString() << u"Ayer (01/08/2022)"_s;
        QTest::newRow("fechas distintas") << 2 << u"05/08/2022"_s << u"01/08/2022 - 05/08/2022"_s;
        QTest::newRow("fechas iguales") << 2 << u"01/08/2022"_s << u"01/08/2022"_s;
        QTest::newRow("sesion hoy con fin")
            << 4 << u"02/08/2022"_s << u"Última sesión hoy (01/08/2022 - 02/08/2022)"_s;
        QTest::newRow("sesion hoy sin fin")
            << 4 << QString() << u"Última sesión hoy (01/08/2022)"_s;
        QTest::newRow("sesion ayer con fin")
            << 5 << u"02/08/2022"_s << u"Última sesión ayer (01/08/2022 - 02/08/2022)"_s;
    }
    void etiquetaPeriodo() {
        QFETCH(int, opcion);
        QFETCH(QString, fin);
        QFETCH(QString, etiqueta);
        QCOMPARE(EtiquetaPeriodo(opcion, u"01/08/2022"_s, fin), etiqueta);
    }

    // Amounts as sent, with a decimal comma; a missing count is blank, except the three
    // home-delivery counts, which are whole numbers.
    void lecturaDeTotales() {
        const std::optional<TotalesVentas> t = LeerTotales(
            uR"({"totalnumpedidosOnlineRecoger":3,"totalimportepedidosOnlineRecoger":1234.50,
                 "totalnumpedidosDomicilio":"7","totalimportepedidos":"87,75",
                 "fechaHoraInicioSesion":"05/08/2022 12:00:00"})"_s);
        QVERIFY(t.has_value());
        QCOMPARE(t->bloques.size(), 9);
        QCOMPARE(t->bloques[0],
                 (BloqueVentas{u"= VENTAS P. ONLINE RECOGER ="_s, u"3"_s, u"1234,5"_s}));
        QCOMPARE(t->bloques[1].pedidos, u"0"_s); // online, home delivery
        QCOMPARE(t->bloques[3].pedidos, QString());
        QCOMPARE(t->bloques[4].pedidos, u"0"_s); // cash, home delivery
        QCOMPARE(t->bloques[7].pedidos, u"7"_s); // all, home delivery
        QCOMPARE(t->bloques[8].importe, u"87,75"_s);
        QCOMPARE(t->inicio, u"05/08/2022 12:00:00"_s);
        QCOMPARE(t->fin, QString());
    }

    // The ESC/POS summary: title in large print, time and period, nine blocks with their empty
    // lines and separators, the closing commands.
    void ticketESCPOS() {
        ClassConfigImpresora imp = ImpresoraDePrueba(u"/dev/null"_s);
        imp.NumLineasBlancoInicio = 1;
        imp.NumLineasBlancoFinal = 2;
        const std::optional<TotalesVentas> t = LeerTotales(QString::fromUtf8(Totales));
        QVERIFY(t.has_value());
        const ResumenESCPOS r = ResumenVentasESCPOS(imp, LineasResumen(*t, 4, RelojFijo().Ahora()));
        QVERIFY(!r.error.HayError());
        const QString esperado =
            u"[INICIO][TABLA 16][NORMAL]\n"
            "[GRANDE]RESUMEN VENTAS\n"
            "[NORMAL]Hora: 05/08/2022 9:07:03\n"
            "Periodo: Última sesión hoy (05/08/2022 12:00:00 - 05/08/2022 16:30:00)\n"
            "\n= VENTAS P. ONLINE RECOGER =\nPedidos: 3\nImporte: 45,5€\n"
            "\n= VENTAS P. ONLINE DOMICILIO =\nPedidos: 2\nImporte: 30€\n"
            "====\n== TOTAL VENTAS P. ONLINE ==\nPedidos: 5\nImporte: 75,5€\n"
            "\n"
            "\n= VENTAS EFECTIVO RECOGER =\nPedidos: 1\nImporte: 12,25€\n"
            "\n= VENTAS EFECTIVO DOMICILIO =\nPedidos: 0\nImporte: 0€\n"
            "====\n== TOTAL VENTAS EFECTIVO ==\nPedidos: 1\nImporte: 12,25€\n"
            "\n====\n====\n"
            "\n=== TOTAL VENTAS RECOGER ===\nPedidos: 4\nImporte: 57,75€\n"
            "\n=== TOTAL VENTAS DOMICILIO ===\nPedidos: 2\nImporte: 30€\n"
            "====\n==== TOTAL VENTAS ====\nPedidos: 6\nImporte: 87,75€\n"
            "\n\n[CORTE]"_s;
        QCOMPARE(DecodificarESCPOS(r.bytes), esperado);
    }

    // The driver summary: the same lines, "RESUMEN VENTAS" at the large size and the rest at the
    // small one, separators at theirs, and the final "." after the blank lines.
    void ticketDriver() {
        const ClassConfigImpresora imp = DriverCaja;
        const std::optional<TotalesVentas> t = LeerTotales(QString::fromUtf8(Totales));
        QVERIFY(t.has_value());
        const QList<LineaResumen> lineas = LineasResumen(*t, 0, RelojFijo().Ahora());
        const PaginaGrabada pagina = ResumenVentasDriver(imp, lineas);
        QVERIFY(pagina.Terminada());

        QStringList dibujado;
        double tamanno = 0;
        for (const OperacionPagina& op : pagina.Operaciones()) {
            if (op.tipo == OperacionPagina::Tipo::Fuente) {
                QCOMPARE(op.texto, u"Arial"_s);
                tamanno = op.tamanno;
            } else if (op.tipo == OperacionPagina::Tipo::Escribir) {
                dibujado.append(QString::number(tamanno) + u" "_s + op.texto);
            }
        }
        // Every text wraps at the 31 columns of the small size.
        QCOMPARE(dibujado.mid(0, 7),
                 (QStringList{u"14 RESUMEN VENTAS"_s, u"10 Hora: 05/08/2022 9:07:03"_s,
                              u"10 Periodo: Hoy (05/08/2022 "_s, u"10 12:00:00)"_s, u"10 "_s,
                              u"10 = VENTAS P. ONLINE RECOGER ="_s, u"10 Pedidos: 3"_s}));
        QCOMPARE(dibujado.count(u"8 ----------"_s), 5);
        QCOMPARE(dibujado.mid(dibujado.size() - 5),
                 (QStringList{u"10 Pedidos: 6"_s, u"10 Importe: 87,75€"_s, u"10 "_s, u"10 "_s,
                              u"10 ."_s}));
    }

    // An "EP" slot 1 whose port does not exist: the summary's own message, naming no printer.
    void puertoInexistente() {
        QTemporaryDir carpeta;
        ClassConfigImpresora imp = ImpresoraDePrueba(carpeta.filePath(u"no/existe"_s));
        PuertoImpresoraLinux puerto{std::chrono::seconds(3)};
        PaginaGrabada pagina;
        RegistroDialogos dialogos;
        dialogos.Responder(RespuestaDialogo::Aceptar);
        const std::optional<TotalesVentas> t = LeerTotales(QString::fromUtf8(Totales));
        ResumenImprimible resumen{imp, ResumenVentasESCPOS(imp, LineasResumen(*t, 0, {})),
                                  std::nullopt};
        const ErrorEjecucion error = EnviarResumen(resumen, {puerto, pagina, dialogos});
        QCOMPARE(error.numero, ErrorEjecucion::ArchivoNoEncontrado);
        QCOMPARE(dialogos.Textos(),
                 QStringList{u"La conexión indicada para la impresora no se corresponde con "
                             "ningún puerto de impresora."_s});
        QVERIFY(pagina.Operaciones().isEmpty());
    }

    // A bad command string fails the summary with the generic message after the port got what
    // came before it.
    void comandoErroneo() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"impresora"_s);
        QVERIFY(CrearArchivoImpresora(ruta));
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        imp.EPComSubirYCotarPapel = u"29,86,300"_s;
        PuertoImpresoraLinux puerto{std::chrono::seconds(3)};
        PaginaGrabada pagina;
        RegistroDialogos dialogos;
        dialogos.Responder(RespuestaDialogo::Aceptar);
        const std::optional<TotalesVentas> t = LeerTotales(QString::fromUtf8(Totales));
        const ResumenImprimible resumen{imp, ResumenVentasESCPOS(imp, LineasResumen(*t, 0, {})),
                                        std::nullopt};
        EnviarResumen(resumen, {puerto, pagina, dialogos});
        QCOMPARE(dialogos.Textos().size(), 1);
        QVERIFY(
            dialogos.Textos()[0].startsWith(u"Se ha producido un error. Tipo de error = 6. "_s));
        QVERIFY(DecodificarESCPOS(LeerArchivoImpresora(ruta)).endsWith(u"Importe: 87,75€\n"_s));
    }
};

QTEST_GUILESS_MAIN(TestResumen)
#include "tst_resumen.moc"
