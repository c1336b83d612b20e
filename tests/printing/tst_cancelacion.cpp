#include "DecodificadorESCPOS.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/ImprimirCancelacion.h"
#include "support/DatosPedido.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Pizza and burger in categories 1 and 2; the children's menu reaches the kitchen by its lines
// only ("Plancha" and a free text).
Pedido PedidoCancelado(const QString& formaEntrega) {
    return ConstructorPedido()
        .Producto(2, u"Pizza Margarita"_s, u"18,00"_s, 10, 1)
        .Producto(1, u"Hamburguesa - Punto: Hecha"_s, u"9,50"_s, 20, 2)
        .Producto(1, u"Menú infantil"_s, u"6,00"_s, 40, 4,
                  u"Plancha//1//Hamburguesita&&TEXTOLIBRE//Juguete aparte"_s)
        .Total(u"34,50€"_s)
        .Telefono(u"600111222"_s)
        .Entrega(formaEntrega)
        .Comentarios(u"Sin cebolla"_s)
        .Valor();
}

} // namespace

class TestCancelacion : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    RelojFijo reloj;
    RegistroDialogos dialogos;
    PuertoImpresoraLinux puerto{std::chrono::milliseconds(2000)};
    TablaImpresoras tabla;
    ConfigGeneral config;

    QString Ruta(int numero) const { return carpeta.filePath(u"slot%1.bin"_s.arg(numero)); }
    QString Impreso(int numero) const {
        return DecodificarESCPOS(LeerArchivoImpresora(Ruta(numero)));
    }

    ClassConfigImpresora& Preparar(int numero, bool cocina) {
        ClassConfigImpresora& imp = tabla[numero];
        imp = ImpresoraDePrueba(Ruta(numero));
        imp.NombreImpresora = u"Impresora %1"_s.arg(numero);
        imp.Cocina = cocina;
        imp.NumeroCopiasAceptado = 2; // copy counts play no part in a cancellation
        CrearArchivoImpresora(Ruta(numero));
        return imp;
    }

    void Cancelar(const Pedido& pedido) {
        ImprimirCancelacion(tabla, {pedido, config, EntornoTicket{puerto, reloj, dialogos}});
    }

private slots:
    void init() {
        QVERIFY(carpeta.isValid());
        for (int numero = 1; numero <= TablaImpresoras::NumeroSlots; ++numero) {
            QFile::remove(Ruta(numero));
        }
        tabla.Vaciar();
        dialogos.Olvidar();
    }
    void cleanup() { QCOMPARE(dialogos.RespuestasPendientes(), 0); }

    // Date and time, the warning in large print and the closing commands: no separator, no
    // product, no customer data, whatever the record asks for on its kitchen tickets.
    void Ticket_data() {
        QTest::addColumn<bool>("reemplazar");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("acentos") << false
                                 << u"[INICIO][TABLA 16][NORMAL]\n"
                                    "05/08/2022 9:07:03\n"
                                    "[GRANDE]ATENCIÓN: SE HA CANCELADO EL PEDIDO 1234\n"
                                    "[NORMAL]\n\n"
                                    "[AVANCE 3][CORTE][INICIO]"_s;
        QTest::newRow("reemplazo") << true
                                   << u"[INICIO][TABLA 16][NORMAL]\n"
                                      "05/08/2022 9:07:03\n"
                                      "[GRANDE]ATENCION: SE HA CANCELADO EL PEDIDO 1234\n"
                                      "[NORMAL]\n\n"
                                      "[AVANCE 3][CORTE][INICIO]"_s;
    }
    void Ticket() {
        QFETCH(bool, reemplazar);
        QFETCH(QString, esperado);
        ClassConfigImpresora& imp = Preparar(3, true);
        imp.ReemplazarCaracEsp = reemplazar;
        imp.NumLineasBlancoInicio = 1;
        imp.NumLineasBlancoFinal = 2;
        imp.EPComSubirLineas = u"27,100,3"_s;
        imp.EPComExtrasFin = u"27,64"_s;
        imp.MostrarNombreImpresora = true;
        imp.MostrarSeparadorProductos = true;
        imp.DatosClienteCocina = true;
        imp.NumPedidoYFormaenvFinal = 2;
        Cancelar(PedidoCancelado(u"Calle Mayor 1"_s));
        QCOMPARE(Impreso(3), esperado);
    }

    // Without blank lines or closing commands: the ticket is just its two lines.
    void TicketMinimo() {
        ClassConfigImpresora& imp = Preparar(1, true);
        imp.EPComSubirYCotarPapel.clear();
        imp.ReemplazarCaracEscPosPC858 = true;
        Cancelar(PedidoCancelado(u"Recogen"_s));
        const QByteArray esperado =
            QByteArray("\x1b@\x1bt\x10"
                       "05/08/2022 9:07:03\n"
                       "\x1b!0ATENCI\xe0N: SE HA CANCELADO EL PEDIDO 1234\n") +
            QByteArray("\x1b!\x00", 3);
        QCOMPARE(LeerArchivoImpresora(Ruta(1)), esperado);
    }

    // Which printers had a part of the order: a customer printer never prints; a kitchen
    // printer prints when the delivery filter lets the order through and one product is its own,
    // by category, by extra product or by kitchen lines.
    void QuienImprime_data() {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QList<int>>("imprimen");
        QTest::newRow("a domicilio") << u"Calle Mayor 1"_s << QList<int>{2, 5, 6, 8};
        QTest::newRow("recogen") << u"Recogen"_s << QList<int>{2, 4, 6, 8};
    }
    void QuienImprime() {
        QFETCH(QString, forma);
        QFETCH(QList<int>, imprimen);
        Preparar(1, false);                       // customer printer
        Preparar(2, true).CategoriasIds = u"1"_s; // the pizza
        Preparar(3, true).CategoriasIds = u"9"_s; // nothing of this order
        ClassConfigImpresora& recogida = Preparar(4, true);
        recogida.FormaEnvio = 2; // pickup only
        ClassConfigImpresora& domicilio = Preparar(5, true);
        domicilio.FormaEnvio = 1; // delivery only
        ClassConfigImpresora& extra = Preparar(6, true);
        extra.CategoriasIds = u"9"_s;
        extra.ProductosIds = u"20"_s; // the burger by its id
        ClassConfigImpresora& excluidos = Preparar(7, true);
        excluidos.ProductosExcepIds = u"10,20"_s; // the menu is no category product either
        Preparar(8, true).NombreImpresora = u"Plancha"_s;
        ClassConfigImpresora& driver = Preparar(9, true);
        driver.TipoImpresion = u"DW"_s;
        Cancelar(PedidoCancelado(forma));
        for (int numero = 1; numero <= 9; ++numero) {
            const QString texto = Impreso(numero);
            QVERIFY2(texto.contains(u"SE HA CANCELADO EL PEDIDO 1234"_s) ==
                         imprimen.contains(numero),
                     qPrintable(u"impresora %1: %2"_s.arg(numero).arg(texto)));
            if (!imprimen.contains(numero)) {
                QCOMPARE(texto, QString());
            }
        }
        QCOMPARE(dialogos.Textos(), QStringList());
    }

    // Slots are served in order and each once, whatever their copy counts.
    void UnaCopiaPorImpresoraEnOrden() {
        QVERIFY(CrearArchivoImpresora(Ruta(1)));
        Preparar(6, true).EPConexion = u"file:"_s + Ruta(1);
        Preparar(2, true).EPConexion = u"file:"_s + Ruta(1);
        tabla[2].NumLineasBlancoInicio = 1;
        Cancelar(PedidoCancelado(u"Recogen"_s));
        const QStringList tickets = Impreso(1).split(u"[CORTE]"_s);
        QCOMPARE(tickets.size(), 3);
        QVERIFY(tickets.at(0).startsWith(u"[INICIO][TABLA 16][NORMAL]\n05/08"_s));
        QVERIFY(tickets.at(1).startsWith(u"[INICIO][TABLA 16]05/08"_s));
    }

    // A failing printer shows its message and the next one is still served; a bad id list
    // fails before the port is opened.
    void Fallos() {
        Preparar(1, true).EPConexion = carpeta.filePath(u"no-existe/lp0"_s);
        Preparar(2, true).CategoriasIds = u"x,1"_s;
        Preparar(3, true);
        dialogos.Responder(RespuestaDialogo::Aceptar);
        dialogos.Responder(RespuestaDialogo::Aceptar);
        Cancelar(PedidoCancelado(u"Recogen"_s));
        const QStringList textos = dialogos.Textos();
        QCOMPARE(textos.size(), 2);
        QCOMPARE(textos.at(0), u"La conexión indicada para la impresora Impresora 1 no se "
                               "corresponde con ningún puerto de impresora."_s);
        QVERIFY2(textos.at(1).startsWith(u"Se ha producido un error. Tipo de error = 13. "
                                         "Descripción: "_s),
                 qPrintable(textos.at(1)));
        QVERIFY(!QFile::exists(carpeta.filePath(u"no-existe/lp0"_s)));
        QCOMPARE(Impreso(2), QString());
        QVERIFY(Impreso(3).contains(u"SE HA CANCELADO EL PEDIDO 1234"_s));
    }
};

QTEST_GUILESS_MAIN(TestCancelacion)
#include "tst_cancelacion.moc"
