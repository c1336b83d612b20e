// The alert slip: its bytes for one ESC/POS printer, the printers that get it, and the queue
// taking it to a printer on loopback TCP like any other ticket.

#include "avisos/AjustesAvisos.h"
#include "avisos/TicketAviso.h"
#include "core/ClassConfigImpresora.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/ColaImpresion.h"
#include "printing/DecodificadorESCPOS.h"
#include "support/EsperarCola.h"
#include "support/ImpresoraPrueba.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

ClassConfigImpresora Cocina(const QString& conexion) {
    ClassConfigImpresora imp = ImpresoraDePrueba(conexion);
    imp.NombreImpresora = u"Cocina"_s;
    imp.Cocina = true;
    imp.EPComSubirLineas = u"27,100,3"_s;
    return imp;
}

} // namespace

class PruebaTicketAviso : public QObject {
    Q_OBJECT

private slots:
    void textos_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("texto");
        QTest::newRow("pedido") << int(TipoEspera::Pedido) << u"1234"_s
                                << u"PEDIDO 1234 ESPERANDO RESPUESTA EN EL MOSTRADOR"_s;
        QTest::newRow("mensaje de un pedido")
            << int(TipoEspera::Mensaje) << u"1234"_s
            << u"MENSAJE DEL PEDIDO 1234 ESPERANDO RESPUESTA EN EL MOSTRADOR"_s;
        QTest::newRow("mensaje sin pedido") << int(TipoEspera::Mensaje) << QString()
                                            << u"MENSAJE ESPERANDO RESPUESTA EN EL MOSTRADOR"_s;
        // A number from the backend is data: an ESC byte in it never reaches the printer.
        QTest::newRow("número con control")
            << int(TipoEspera::Pedido)
            << u"12\x1b"
               u"d34"_s
            << u"PEDIDO 12 d34 ESPERANDO RESPUESTA EN EL MOSTRADOR"_s;
    }
    void textos() {
        QFETCH(int, tipo);
        QFETCH(QString, numero);
        QFETCH(QString, texto);
        QCOMPARE(TextoTicketAviso(TipoEspera(tipo), numero), texto);
    }

    // Initialisation, character table and large print first; the text in large print on the
    // printer's columns; the time; the buzzer; feed and cut last.
    void bytes() {
        RelojFijo reloj;
        RegistroDialogos dialogos;
        QByteArray bytes;
        const ErrorEjecucion error = BytesTicketAviso(
            Cocina(u"127.0.0.1:9"_s), TextoTicketAviso(TipoEspera::Pedido, u"1234"_s),
            u"27,66,3,2"_s, reloj, dialogos, &bytes);
        QVERIFY(!error.HayError());
        QVERIFY2(bytes.startsWith("\x1b@\x1bt\x10\x1b!0"), bytes.toHex(' ').constData());
        QVERIFY(bytes.endsWith("\x1b"
                               "d\x03\x1dVB" +
                               QByteArray(1, '\0')));
        const qsizetype normal = bytes.indexOf("\x1b!" + QByteArray(1, '\0'));
        const qsizetype zumbador = bytes.indexOf("\x1b"
                                                 "B\x03\x02");
        QVERIFY(normal > 0 && zumbador > normal);
        QCOMPARE(bytes.count("\x1b"
                             "B\x03\x02"),
                 1);

        // The large text, its lines joined again, is the whole sentence; then the time.
        const QByteArray grande = bytes.mid(8, normal - 8);
        for (const QByteArray& linea : grande.split('\n')) {
            QVERIFY2(linea.trimmed().size() <= 12, linea.constData());
        }
        QCOMPARE(QString::fromLatin1(grande).simplified(),
                 u"PEDIDO 1234 ESPERANDO RESPUESTA EN EL MOSTRADOR"_s);
        QVERIFY(bytes.mid(normal, zumbador - normal).contains("05/08/2022 9:07:03"));

        // Without a buzzer command there is no buzzer byte; a broken one builds nothing.
        QByteArray sinZumbador;
        QVERIFY(!BytesTicketAviso(Cocina(u"127.0.0.1:9"_s), u"X"_s, QString(), reloj, dialogos,
                                  &sinZumbador)
                     .HayError());
        QVERIFY(!sinZumbador.contains("\x1b"
                                      "B"));
        QByteArray roto;
        QVERIFY(
            BytesTicketAviso(Cocina(u"127.0.0.1:9"_s), u"X"_s, u"27,999"_s, reloj, dialogos, &roto)
                .HayError());
        QVERIFY(roto.isEmpty());
        QVERIFY(dialogos.Cajas().isEmpty());
    }

    // Which printers print it: every ESC/POS kitchen printer with a port when none is chosen;
    // the chosen ones otherwise, still only ESC/POS ones with a port.
    void impresoras_data() {
        QTest::addColumn<QList<int>>("elegidas");
        QTest::addColumn<QList<int>>("esperadas");
        QTest::newRow("ninguna elegida: las de cocina") << QList<int>{} << QList<int>{2, 5};
        QTest::newRow("elegidas") << QList<int>{1, 5} << QList<int>{1, 5};
        QTest::newRow("elegidas sin ESC/POS o sin puerto") << QList<int>{3, 4, 6} << QList<int>{};
    }
    void impresoras() {
        QFETCH(QList<int>, elegidas);
        QFETCH(QList<int>, esperadas);
        TablaImpresoras tabla;
        tabla[1] = ImpresoraDePrueba(u"127.0.0.1:9"_s);
        tabla[2] = Cocina(u"127.0.0.1:9"_s);
        tabla[3] = Cocina(u"127.0.0.1:9"_s);
        tabla[3].TipoImpresion = u"DW"_s;
        tabla[4] = Cocina(QString());
        tabla[5] = Cocina(u"127.0.0.1:9"_s);
        AjustesAvisos ajustes;
        ajustes.impresorasAviso = elegidas;
        QCOMPARE(ImpresorasTicketAviso(tabla, ajustes), esperadas);
    }

    // Through the print queue to a network printer: one job, the slip as the virtual printer
    // reads it; a printer that refuses the job puts the slip on the unprinted list like any
    // other ticket.
    void porLaCola() {
        ImpresoraTcp impresora;
        RelojFijo reloj;
        RegistroDialogos dialogos;
        PuertoImpresoraLinux puerto{std::chrono::seconds(3)};
        ColaImpresion cola(puerto, reloj, QString());
        TablaImpresoras tabla;
        tabla[2] = Cocina(impresora.Conexion());
        tabla[3] = Cocina(ConexionRechazada());
        Espera espera;
        espera.id = u"77"_s;
        espera.numeroPedido = u"77"_s;
        QStringList errores;
        QCOMPARE(
            EncolarTicketAviso(cola, tabla, AjustesAvisos{}, espera, reloj, dialogos, &errores), 2);
        QVERIFY(errores.isEmpty());
        QVERIFY(EsperarVacia(cola, 10000));
        QTRY_COMPARE(impresora.Trabajos().size(), 1);
        const QString ticket = impresora.Trabajos().constFirst();
        QVERIFY2(ticket.startsWith(u"[INICIO][TABLA 16][GRANDE]"_s), qPrintable(ticket));
        QVERIFY(ticket.simplified().contains(u"PEDIDO 77 ESPERANDO RESPUESTA EN EL MOSTRADOR"_s));
        QCOMPARE(ticket.count(u"[CORTE]"_s), 1);
        QCOMPARE(cola.NoImpresos().size(), 1);
        QCOMPARE(cola.NoImpresos().constFirst().tipo, TipoTicketAviso());
        QCOMPARE(cola.NoImpresos().constFirst().numeroPedido, u"77"_s);
        QVERIFY(dialogos.Cajas().isEmpty());
    }
};

QTEST_GUILESS_MAIN(PruebaTicketAviso)
#include "tst_ticketaviso.moc"
