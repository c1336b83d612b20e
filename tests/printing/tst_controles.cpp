// Control characters in an order, its settings or its printer record never reach the printer as
// commands: customer and kitchen tickets of an order stuffed with ESC/GS sequences carry exactly
// the bytes of the same order with a blank for each control character, and the printer reads
// only the record's own commands.

#include "DecodificadorESCPOS.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/FlujoESCPOS.h"
#include "printing/TicketCliente.h"
#include "printing/TicketCocina.h"
#include "support/DatosConfiguracion.h"
#include "support/DatosPedido.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Opens the cash drawer (ESC p 0 25 250), cuts the paper (GS V 0), switches the code page
// (ESC t 2), then DEL, two C1 controls Windows-1252 leaves undefined, a line break and a tab.
const QString Hostil = QString::fromUtf16(u"\x1B"
                                          u"p\x00\x19\u00FA\x1DV\x00\x1Bt\x02\x7F"
                                          u"\u0081\u009D\r\n\t",
                                          17);
// The same characters as a printed ticket may show them: each control character a blank.
const QString HostilLimpio = u" p  \u00FA V  t       "_s;

// Every text of an order carries the given sequence inside its usual value.
Pedido PedidoCon(const QString& x) {
    return ConstructorPedido()
        .Numero(u"12"_s + x + u"34"_s)
        .Producto(2, u"Pizza"_s + x + u" - Salsas: Ketchup"_s + x + u", Mayonesa"_s, u"18,00"_s, 10,
                  1)
        .Producto(1, u"Hamburguesa"_s + x, u"9,50"_s, 20, 2)
        .Envio(u"2,00€"_s + x)
        .ComisionPaypal(u"0,35€"_s + x)
        .Descuento(u"0,00€"_s + x)
        .Total(u"29,50€"_s + x)
        .TotalBruto(u"31,00€"_s + x)
        .Cliente(u"Ana"_s + x + u"García"_s)
        .Telefono(u"600"_s + x + u"111222"_s)
        .Entrega(u"Calle"_s + x + u"Mayor 5"_s)
        .RealizadoEl(u"05/08/2022 8:50:00"_s + x)
        .Para(u"Para: 21:00"_s + x)
        .ParaComplemento(u"(ENTRE"_s + x + u"21:00 Y 21:15)"_s)
        .Anteriores(u"3"_s + x)
        .EstadoPago(u"PAGADO"_s + x)
        .MetodoPago(u"Efectivo"_s + x)
        .Cambio(u"50€"_s + x)
        .Comentarios(u"Sin"_s + x + u"cebolla"_s)
        .Estado(u"Rechazado"_s)
        .MotivoRechazo(u"Cerrado"_s + x)
        .Promocion(u"VERANO"_s + x)
        .Valor();
}

ConfigGeneral ConfigCon(const QString& x) {
    return ConstructorConfigGeneral()
        .Nombre(u"Brinzola"_s + x)
        .Cabecera(u"Gracias"_s + x)
        .Pie(u"Vuelva"_s + x + u"pronto"_s)
        .MostrarCprTicket()
        .Valor();
}

ClassConfigImpresora ImpresoraCon(const QString& ruta, const QString& x) {
    return ConstructorImpresora::EscPos(ruta)
        .Nombre(u"Horno"_s + x)
        .Separador(u"=="_s + x + u"=="_s)
        .Cocina(u"1,2"_s)
        .MostrarNombre()
        .Con([](ClassConfigImpresora& imp) {
            imp.MostrarPreciosProdCocina = true;
            imp.DatosClienteCocina = true;
            imp.SaltoLineaOpciones = true;
            imp.MostrarTotalBruto = true;
        })
        .Valor();
}

} // namespace

class TestControles : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    QString ruta;
    RelojFijo reloj;
    RegistroDialogos dialogos;
    PuertoImpresoraLinux puerto{std::chrono::milliseconds(2000)};

    using Ticket = std::function<ErrorEjecucion(const QString& x, EntornoTicket)>;

    QByteArray Imprimir(const Ticket& ticket, const QString& x) {
        if (!CrearArchivoImpresora(ruta)) {
            return "<sin archivo>";
        }
        if (ticket(x, EntornoTicket{puerto, reloj, dialogos}).HayError()) {
            return "<error>";
        }
        return LeerArchivoImpresora(ruta);
    }

private slots:
    void init() {
        QVERIFY(carpeta.isValid());
        ruta = carpeta.filePath(u"impresora.bin"_s);
        dialogos.Olvidar();
    }
    void cleanup() { QCOMPARE(dialogos.Textos(), QStringList()); }

    void limpieza_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("saltos");
        QTest::addColumn<QString>("limpio");
        QTest::newRow("ESC, GS, NUL") << QString::fromUtf16(u"a\x1B@b\x1DV\x00"
                                                            u"c",
                                                            8)
                                      << false << u"a @b V c"_s;
        QTest::newRow("DEL y C1") << u"x\x7Fy\u0081z\u009D"_s << false << u"x y z "_s;
        QTest::newRow("orden hostil") << Hostil << false << HostilLimpio;
        QTest::newRow("saltos fuera") << u"a\r\nb\tc"_s << false << u"a  b c"_s;
        QTest::newRow("saltos del diseño") << u"a\r\nb\tc\n"_s << true << u"a\r\nb c\n"_s;
        // Printable Windows-1252 and Spanish characters stay as they are.
        QTest::newRow("imprimibles") << u"Ñandú 5€ ‰ “ok” ~"_s << false << u"Ñandú 5€ ‰ “ok” ~"_s;
    }
    void limpieza() {
        QFETCH(QString, texto);
        QFETCH(bool, saltos);
        QFETCH(QString, limpio);
        QCOMPARE(LimpiarControles(texto, saltos), limpio);
    }

    // The customer and the kitchen ticket, with and without the character replacements: the
    // hostile order prints byte for byte as the order with blanks, and the printer sees only the
    // record's commands.
    void ticketsSinComandosAjenos_data() {
        QTest::addColumn<bool>("cocina");
        QTest::addColumn<bool>("reemplazar");
        QTest::addColumn<bool>("pc858");
        QTest::newRow("cliente") << false << false << false;
        QTest::newRow("cliente, reemplazos") << false << true << true;
        QTest::newRow("cocina") << true << false << false;
        QTest::newRow("cocina, PC858") << true << false << true;
    }
    void ticketsSinComandosAjenos() {
        QFETCH(bool, cocina);
        QFETCH(bool, reemplazar);
        QFETCH(bool, pc858);
        const Ticket ticket = [&](const QString& x, EntornoTicket entorno) {
            ClassConfigImpresora imp = ImpresoraCon(ruta, x);
            imp.ReemplazarCaracEsp = reemplazar;
            imp.ReemplazarCaracEscPosPC858 = pc858;
            return cocina ? TicketCocinaESCPOS(imp, PedidoCon(x), entorno)
                          : TicketClienteESCPOS(imp, PedidoCon(x), ConfigCon(x), entorno);
        };

        const QByteArray hostil = Imprimir(ticket, Hostil);
        const QByteArray esperado = Imprimir(ticket, HostilLimpio);
        QVERIFY(esperado.size() > 200);
        QCOMPARE(hostil, esperado);

        const QString leido = DecodificarESCPOS(hostil);
        // Every mark the printer read, in order: only the record's commands.
        QStringList marcas;
        const QRegularExpression marca(u"\\[[^\\]]*\\]"_s);
        for (const QRegularExpressionMatch& m : marca.globalMatch(leido)) {
            marcas.append(m.captured());
        }
        QVERIFY(!marcas.isEmpty());
        QCOMPARE(marcas.first(), u"[INICIO]"_s);
        QCOMPARE(marcas.at(1), u"[TABLA 16]"_s);
        QCOMPARE(marcas.last(), u"[CORTE]"_s);
        for (qsizetype i = 2; i + 1 < marcas.size(); ++i) {
            QVERIFY2(marcas[i] == u"[GRANDE]"_s || marcas[i] == u"[NORMAL]"_s,
                     qPrintable(marcas[i]));
        }
        // The drawer, the cut and the code page of the customer's text are plain letters now.
        QVERIFY(leido.contains(u"Ana p  "_s));
    }
};

QTEST_GUILESS_MAIN(TestControles)
#include "tst_controles.moc"
