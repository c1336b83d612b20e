// The history's search without windows: the request for each set of filters, exactly as the
// backend reads it, the reading of its answer (and of the answers that mean it failed), and
// which list lines name an order.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "history/BusquedaPedidos.h"
#include "support/BackendFalso.h"
#include "support/Rutas.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class PruebaBusqueda : public QObject {
    Q_OBJECT

private slots:
    // Each date option with its own keys, always in the same order; the password is encoded and
    // the pairs of check boxes become one digit.
    void consulta_data() {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<int>("fp");
        QTest::addColumn<int>("fe");
        QTest::addColumn<bool>("aceptados");
        QTest::addColumn<bool>("rechazados");
        QTest::addColumn<bool>("brinzola");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("continuacion");
        QTest::newRow("hoy, valores iniciales") << 0 << 0 << 0 << true << false << true << true
                                                << u"&opcion=0&fp=0&estado=1&fe=0&origen=0"_s;
        QTest::newRow("ayer, rechazados, recogen") << 1 << 1 << 2 << false << true << true << false
                                                   << u"&opcion=1&fp=1&estado=2&fe=2&origen=1"_s;
        QTest::newRow("por fecha")
            << 2 << 2 << 1 << true << true << false << true
            << u"&opcion=2&fp=2&fechaini=28072022&fechafin=05082022&estado=0&fe=1&origen=2"_s;
        QTest::newRow("ultimos 50") << 3 << 0 << 0 << true << false << true << true
                                    << u"&opcion=3&fp=0&numeroPedidos=50&estado=1&fe=0&origen=0"_s;
    }
    void consulta() {
        Estado estado(u"https://x/api/"_s, u"http://x/api/"_s);
        estado.Credenciales.idEstablecimiento = 31;
        estado.Credenciales.password = u"p&w #1"_s;
        estado.Credenciales.numconfig = 2;
        FiltrosBusqueda f;
        QFETCH(int, opcion);
        f.opcionFecha = opcion;
        QFETCH(int, fp);
        f.formaPago = fp;
        QFETCH(int, fe);
        f.formaEnvio = fe;
        QFETCH(bool, aceptados);
        f.aceptados = aceptados;
        QFETCH(bool, rechazados);
        f.rechazados = rechazados;
        QFETCH(bool, brinzola);
        f.origenBrinzola = brinzola;
        QFETCH(bool, web);
        f.origenWebParticular = web;
        f.desde = QDate(2022, 7, 28);
        f.hasta = QDate(2022, 8, 5);
        f.numeroPedidos = 50;
        QFETCH(QString, continuacion);
        QCOMPARE(ConsultaObtenerPedidos(estado, f),
                 RutaPedidos +
                     u"?idEstablecimiento=31&passwordconfig=p%26w+%231"
                     "&numconfig=2"_s +
                     continuacion);
    }

    // Totals, lines in order as sent (an empty text gives none, an empty piece is a line of
    // its own) and the status message; texts are repaired like every other answer.
    void respuestaLeida() {
        const QString respuesta = QString::fromLatin1(
            "{\"totalnumpedidos\":3,\"totalimportepedidos\":\"45,50\","
            "\"totalimportepedidosbruto\":51.25,\"pedidos\":\"1523 - 21:02 - Jos\xc3\xa9 - "
            "12,50#1524 - 21:10 - <b>Ana</b> - 20,00#\",\"mensaje\":\"M\xc3\xa1x. "
            "500\"}");
        const std::optional<ResultadoBusqueda> r = LeerResultadoBusqueda(respuesta);
        QVERIFY(r);
        QCOMPARE(r->numeroPedidos, u"3"_s);
        QCOMPARE(r->importeTotal, u"45,50€"_s);
        QCOMPARE(r->importeTotalBruto, u"51.25€"_s);
        QCOMPARE(r->lineas, (QStringList{u"1523 - 21:02 - José - 12,50"_s,
                                         u"1524 - 21:10 - <b>Ana</b> - 20,00"_s, QString()}));
        QCOMPARE(r->mensaje, u"Máx. 500"_s);

        const std::optional<ResultadoBusqueda> vacio =
            LeerResultadoBusqueda(u"{\"totalnumpedidos\":0,\"pedidos\":\"\"}"_s);
        QVERIFY(vacio);
        QVERIFY(vacio->lineas.isEmpty());
        QVERIFY(vacio->mensaje.isEmpty());
        QCOMPARE(vacio->importeTotal, u"€"_s);
    }

    // Anything that did not come from the search itself is a failed search.
    void respuestaFallida_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("sin conexion") << u"error"_s;
        QTest::newRow("vacia") << QString();
        QTest::newRow("error del servidor") << QString::fromLatin1(BackendFalso::Error500());
        QTest::newRow("pasarela") << QString::fromLatin1(BackendFalso::Pagina502());
        QTest::newRow("texto de pedido") << u"#0*1*1523*#"_s;
        QTest::newRow("arreglo") << u"[1,2]"_s;
    }
    void respuestaFallida() {
        QFETCH(QString, respuesta);
        QVERIFY(!LeerResultadoBusqueda(respuesta));
    }

    // Only a line of three or more " - " parts names an order: its first part.
    void numeroDeLinea_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("numero");
        QTest::newRow("linea de pedido") << u"1523 - 21:02 - José - 12,50€"_s << u"1523"_s;
        QTest::newRow("tres partes justas") << u"77 - a - b"_s << u"77"_s;
        QTest::newRow("cargando") << u"Cargando..."_s << QString();
        QTest::newRow("dos partes") << u"1523 - 21:02"_s << QString();
        QTest::newRow("guiones sin blancos") << u"1523-21:02-José"_s << QString();
        QTest::newRow("vacia") << QString() << QString();
    }
    void numeroDeLinea() {
        QFETCH(QString, linea);
        QFETCH(QString, numero);
        const std::optional<QString> leido = NumeroPedidoDeLinea(linea);
        QCOMPARE(leido.has_value(), !numero.isEmpty());
        if (leido) {
            QCOMPARE(*leido, numero);
        }
    }
};

QTEST_GUILESS_MAIN(PruebaBusqueda)
#include "tst_busqueda.moc"
