/*
 * Checks how an order answer is recognised by EsTextoPedido and read by LeerPedido into a Pedido
 * record and a readable text. The answer is a '#'-framed text of '*'-separated sections: a header
 * ending in the order number, product lines of '%'-separated fields each closed by ';', the
 * shipping amount, ';'-separated details and the trailing comments. The readable text is made of
 * blocks joined by blank lines. A malformed text must stop the reading with an error number and an
 * empty text, leaving in the record whatever was assigned before the failure. Fetching goes
 * through an Entorno wired to BackendFalso, and its callbacks are awaited on the event loop.
 */
#include "core/ClienteBackend.h"
#include "core/ConfigGeneral.h"
#include "core/Estado.h"
#include "core/Pedido.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "orders/LeerPedido.h"
#include "orders/ObtenerPedido.h"
#include "support/BackendFalso.h"
#include "support/DatosConfiguracion.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

// Lets Pedido be a QTest data column in LeeRegistroYTextoLegible_data.
Q_DECLARE_METATYPE(Pedido)

namespace {

// Order texts are given as a transport hands them over: UTF-8 bytes read one byte per character
// ("JamÃ³n" for "Jamón"), so the repair is part of every reading.

// A pickup order: paid, four-part time block, options and kitchen lines, comments with "*",
// promotion code, accepted with minutes, delivered by the establishment.
const QString PedidoRecogida =
    u"#7*x*1523*"
    "2%Hamburguesa - Sin cebolla - Queso "
    "extra%8,50%101%7%COCINA1//1//Hamburguesa&&TEXTOLIBRE//Poco hecha;"
    "1%Jam\u00c3\u00b3n ib\u00c3\u00a9rico%12,00%102%8;"
    "*2,50*"
    "1,00;22,00;zz;Ana Ruiz;Recogen;05/08/2022 20:15%%Para: 21:00%%(entre 21:00 y 21:15)%%s;3;6;"
    "Tarjeta;600111222;Aceptado;30;VERANO10;0,35;1;1;23,00;05/08/2022 20:20:00;ES"
    "*Sin sal * llamar al timbre*gracias#"_s;

// A delivery: unpaid, cash with change, two-part time block, rejected, who delivers not set,
// no comments.
const QString PedidoReparto =
    u"#7*x*88*1%Pizza Margarita%9,95%201%3;*1,50*"
    "0;11,45;;Luis;Calle Mayor 5, 2\u00c2\u00baB;05/08/2022 21:02%%Para: Ahora;0;1;"
    "Efectivo  Cambio: 20,00;611;Rechazado;Fuera de zona;;0;;0;11,45;;null*#"_s;

// Not answered yet: a state outside the five, three-part time block, a promotion whose lines the
// settings hide.
const QString PedidoPendiente =
    u"#7*x*90*3%Caf\u00c3\u00a9%1,20%301%4;*0*"
    "0;3,60;;Eva;Recogen;05/08/2022 8:00%%Para: 8:30%%x;12;4;Bizum;622;Pendiente;45;PROMO;0;2;0;"
    "3,60;;*sin az\u00c3\u00bacar#"_s;

// Blocks of the readable text are separated by an empty line, written as two CRLF pairs.
QString Bloques(const QStringList& bloques) {
    return bloques.join(u"\r\n\r\n"_s);
}

// A short order whose details are given field by field, for the tables that vary a few of them.
QStringList DetallesBase() {
    // Nineteen details, at the positions the tests index: 0 discount, 1 total, 3 customer, 4
    // delivery or address, 5 time block, 6 earlier orders, 8 payment method, 9 phone, 10 state, 11
    // minutes or rejection reason, 12 promotion code, 13 commission, 14 who bears the promotion,
    // 15 web flag, 16 gross total, 17 acceptance date, 18 delivery type. A "null" there reads as
    // empty.
    return {u"0"_s,    u"10,00"_s,     QString(),
            u"Luis"_s, u"Recogen"_s,   u"05/08/2022 21:02%%Para: Ahora"_s,
            u"0"_s,    u"1"_s,         u"Tarjeta"_s,
            u"611"_s,  u"Pendiente"_s, QString(),
            QString(), u"0"_s,         QString(),
            u"0"_s,    u"10,00"_s,     QString(),
            u"null"_s};
}
// The header "0*1*55" makes the order number 55. The default product is one line of five fields,
// and the comments "nada" are closed by the frame's '#'.
QString Orden(const QStringList& detalles, const QString& productos = u"1%Pan%1,00%1%2;"_s,
              const QString& comentarios = u"nada#"_s) {
    return u"#0*1*55*"_s + productos + u"*2,00*"_s + detalles.join(u';') + u'*' + comentarios;
}
// Replaces one detail by its index, so a data row can vary a single field of an otherwise valid
// order.
QString OrdenCon(qsizetype campo, const QString& valor) {
    QStringList detalles = DetallesBase();
    detalles[campo] = valor;
    return Orden(detalles);
}

// The text between the discount block and the total, where the promotion lines go.
QString TramoPromocion(const QString& texto) {
    // The slice starts at the discount label itself, so it always includes the discount line. It
    // is empty when either label is missing.
    const qsizetype desde = texto.indexOf(u"Importe descuento: "_s);
    const qsizetype hasta = texto.indexOf(u"\r\n\r\nTOTAL PEDIDO: "_s);
    return desde < 0 || hasta < 0 ? QString() : texto.mid(desde, hasta - desde);
}

// Compares field by field, and product lines one at a time, so a failure names the exact field
// that differs.
void CompararPedido(const Pedido& leido, const Pedido& esperado) {
    QCOMPARE(leido.NumeroPedido, esperado.NumeroPedido);
    QCOMPARE(leido.Productos.size(), esperado.Productos.size());
    for (qsizetype i = 0; i < leido.Productos.size(); ++i) {
        const LineaProducto& a = leido.Productos[i];
        const LineaProducto& b = esperado.Productos[i];
        QCOMPARE(a.Cantidad, b.Cantidad);
        QCOMPARE(a.Nombre, b.Nombre);
        QCOMPARE(a.Precio, b.Precio);
        QCOMPARE(a.IdProducto, b.IdProducto);
        QCOMPARE(a.IdCategoria, b.IdCategoria);
        QCOMPARE(a.LineasCocina, b.LineasCocina);
    }
    QCOMPARE(leido.ImporteEnvio, esperado.ImporteEnvio);
    QCOMPARE(leido.ComisionPaypal, esperado.ComisionPaypal);
    QCOMPARE(leido.ImporteDescuento, esperado.ImporteDescuento);
    QCOMPARE(leido.Total, esperado.Total);
    QCOMPARE(leido.Cliente, esperado.Cliente);
    QCOMPARE(leido.Telefono, esperado.Telefono);
    QCOMPARE(leido.FormaEntrega, esperado.FormaEntrega);
    QCOMPARE(leido.RealizadoEl, esperado.RealizadoEl);
    QCOMPARE(leido.Para, esperado.Para);
    QCOMPARE(leido.ParaComplemento, esperado.ParaComplemento);
    QCOMPARE(leido.ParaMarca, esperado.ParaMarca);
    QCOMPARE(leido.PedidosAnteriores, esperado.PedidosAnteriores);
    QCOMPARE(leido.EstadoPago, esperado.EstadoPago);
    QCOMPARE(leido.MetodoPago, esperado.MetodoPago);
    QCOMPARE(leido.Cambio, esperado.Cambio);
    QCOMPARE(leido.Comentarios, esperado.Comentarios);
    QCOMPARE(leido.Estado, esperado.Estado);
    QCOMPARE(leido.TiempoEstimado, esperado.TiempoEstimado);
    QCOMPARE(leido.MotivoRechazo, esperado.MotivoRechazo);
    QCOMPARE(leido.CodigoPromocion, esperado.CodigoPromocion);
    QCOMPARE(leido.QuienAsume, esperado.QuienAsume);
    QCOMPARE(leido.WebParticular, esperado.WebParticular);
    QCOMPARE(leido.TotalBruto, esperado.TotalBruto);
    QCOMPARE(leido.FechaAceptado, esperado.FechaAceptado);
    QCOMPARE(leido.TipoReparto, esperado.TipoReparto);
}

// A desk wired as in production: state, real transports against the fake backend, the client.
class Entorno {
public:
    // Members are built in declaration order. So backend exists before estado takes its URLs, and
    // reloj and both transports exist before cliente receives them. The password holds a blank and
    // an '&' so that their encoding can be checked in the request query.
    Entorno()
        : estado(backend.URLRechazada(), backend.URLHttp()), cliente(estado, reloj, winInet, inet) {
        estado.PasarAHttp();
        estado.Credenciales.idEstablecimiento = 1234;
        estado.Credenciales.password = u"cla ve&1"_s;
        estado.Credenciales.numconfig = 3;
    }

    BackendFalso backend;
    Estado estado;
    RelojFijo reloj; // 5 August 2022, 09:07:03
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    RegistroDialogos dialogos;
};

} // namespace

class TestPedido : public QObject {
    Q_OBJECT

private slots:
    void LeeRegistroYTextoLegible_data() {
        QTest::addColumn<QString>("textoPedido");
        QTest::addColumn<bool>("mostrarPromocion");
        QTest::addColumn<Pedido>("esperado");
        QTest::addColumn<QString>("legible");

        Pedido recogida;
        recogida.NumeroPedido = u"1523"_s;
        recogida.Productos = {{2, u"Hamburguesa - Sin cebolla - Queso extra"_s, u"8,50"_s, 101, 7,
                               u"COCINA1//1//Hamburguesa&&TEXTOLIBRE//Poco hecha"_s},
                              {1, u"Jamón ibérico"_s, u"12,00"_s, 102, 8, QString()}};
        // Amounts in the record get "€" appended to the text's figure; a bare "0" becomes "0€".
        recogida.ImporteEnvio = u"2,50€"_s;
        recogida.ComisionPaypal = u"0,35€"_s;
        recogida.ImporteDescuento = u"1,00€"_s;
        recogida.Total = u"22,00€"_s;
        recogida.Cliente = u"Ana Ruiz"_s;
        recogida.Telefono = u"600111222"_s;
        recogida.FormaEntrega = u"Recogen"_s;
        recogida.RealizadoEl = u"05/08/2022 20:15"_s;
        // With a four-part time block the Para text and the complement go into the record, and the
        // fourth part "s" sets ParaMarca.
        recogida.Para = u"Para: 21:00"_s;
        recogida.ParaComplemento = u"(entre 21:00 y 21:15)"_s;
        recogida.ParaMarca = true;
        recogida.PedidosAnteriores = u"3"_s;
        recogida.EstadoPago = u"PAGADO"_s;
        recogida.MetodoPago = u"Tarjeta"_s;
        // Comments are everything after the details up to the closing '#', so the '*' inside them
        // stays.
        recogida.Comentarios = u"Sin sal * llamar al timbre*gracias"_s;
        recogida.Estado = u"Aceptado"_s;
        recogida.TiempoEstimado = u"30"_s;
        recogida.CodigoPromocion = u"VERANO10"_s;
        recogida.QuienAsume = 1;
        recogida.WebParticular = true;
        recogida.TotalBruto = u"23,00€"_s;
        recogida.FechaAceptado = QDateTime(QDate(2022, 8, 5), QTime(20, 20));
        recogida.TipoReparto = u"ES"_s;
        // The readable text has no Para block because the time block has four parts. The promotion
        // line ends with who bears it because both settings are on, and the accepted state adds
        // the estimated minutes.
        QTest::newRow("recogida pagada, aceptada")
            << PedidoRecogida << true << recogida
            << Bloques({u"1523"_s,
                        u"Productos: \r\n2 X Hamburguesa - Sin cebolla - Queso extra 8,50€\r\n"
                        "1 X Jamón ibérico 12,00€"_s,
                        u"Importe envío: 2,50€"_s, u"Comisión Paypal: 0,35€"_s,
                        u"Importe descuento: 1,00€"_s,
                        u"Código de Promoción: VERANO10 (Asume Establecimiento)"_s,
                        u"TOTAL PEDIDO: 22,00€"_s, u"Cliente: Ana Ruiz"_s,
                        u"Forma de entrega / dirección: Recogen"_s,
                        u"Realizado el: 05/08/2022 20:15"_s, u"Pedidos anteriores: 3"_s,
                        u"PAGADO"_s, u"Forma de Pago: Tarjeta"_s, u"Teléfono: 600111222"_s,
                        u"Comentarios: Sin sal * llamar al timbre*gracias"_s, u"Estado: Aceptado"_s,
                        u"Tiempo Estimado: 30 Minutos"_s});

        Pedido reparto;
        reparto.NumeroPedido = u"88"_s;
        reparto.Productos = {{1, u"Pizza Margarita"_s, u"9,95"_s, 201, 3, QString()}};
        reparto.ImporteEnvio = u"1,50€"_s;
        reparto.ComisionPaypal = u"0€"_s;
        reparto.ImporteDescuento = u"0€"_s;
        reparto.Total = u"11,45€"_s;
        reparto.Cliente = u"Luis"_s;
        reparto.Telefono = u"611"_s;
        reparto.FormaEntrega = u"Calle Mayor 5, 2ºB"_s;
        reparto.RealizadoEl = u"05/08/2022 21:02"_s;
        reparto.Para = u"Para: Ahora"_s;
        reparto.PedidosAnteriores = u"0"_s;
        // The record keeps "NO Pagado" while the readable text writes "No Pagado".
        reparto.EstadoPago = u"NO Pagado"_s;
        reparto.MetodoPago = u"Efectivo"_s;
        // The change is split off the payment method at "  Cambio: ", which gives "Efectivo" and
        // "20,00", and it gets a Cambio block of its own in the text.
        reparto.Cambio = u"20,00"_s;
        reparto.Estado = u"Rechazado"_s;
        reparto.MotivoRechazo = u"Fuera de zona"_s;
        reparto.TotalBruto = u"11,45€"_s;
        // The Comentarios block is present even when there are no comments, and a rejected order
        // adds Motivo Rechazo after its state.
        QTest::newRow("reparto sin pagar con cambio, rechazado")
            << PedidoReparto << true << reparto
            << Bloques({u"88"_s, u"Productos: \r\n1 X Pizza Margarita 9,95€"_s,
                        u"Importe envío: 1,50€"_s, u"Comisión Paypal: 0€"_s,
                        u"Importe descuento: 0€"_s, u"TOTAL PEDIDO: 11,45€"_s, u"Cliente: Luis"_s,
                        u"Forma de entrega / dirección: Calle Mayor 5, 2ºB"_s,
                        u"Realizado el: 05/08/2022 21:02"_s, u"Para: Ahora"_s,
                        u"Pedidos anteriores: 0"_s, u"No Pagado"_s, u"Forma de Pago: Efectivo"_s,
                        u"Cambio: 20,00"_s, u"Teléfono: 611"_s, u"Comentarios: "_s,
                        u"Estado: Rechazado"_s, u"Motivo Rechazo: Fuera de zona"_s});

        Pedido pendiente;
        pendiente.NumeroPedido = u"90"_s;
        pendiente.Productos = {{3, u"Café"_s, u"1,20"_s, 301, 4, QString()}};
        pendiente.ImporteEnvio = u"0€"_s;
        pendiente.ComisionPaypal = u"0€"_s;
        pendiente.ImporteDescuento = u"0€"_s;
        pendiente.Total = u"3,60€"_s;
        pendiente.Cliente = u"Eva"_s;
        pendiente.Telefono = u"622"_s;
        pendiente.FormaEntrega = u"Recogen"_s;
        pendiente.RealizadoEl = u"05/08/2022 8:00"_s;
        pendiente.Para = u"Para: 8:30"_s;
        pendiente.PedidosAnteriores = u"12"_s;
        pendiente.EstadoPago = u"NO Pagado"_s;
        pendiente.MetodoPago = u"Bizum"_s;
        pendiente.Comentarios = u"sin azúcar"_s;
        // A state outside the known ones prints no Estado block. The 45 at detail 11 is not kept
        // as minutes, because only an accepted order takes them.
        pendiente.Estado = u"Pendiente"_s;
        pendiente.CodigoPromocion = u"PROMO"_s;
        pendiente.QuienAsume = 2;
        pendiente.TotalBruto = u"3,60€"_s;
        // Both promotion settings are off, so neither the code nor who bears it reaches the text,
        // even though the record holds them.
        QTest::newRow("pendiente, promocion oculta")
            << PedidoPendiente << false << pendiente
            << Bloques({u"90"_s, u"Productos: \r\n3 X Café 1,20€"_s, u"Importe envío: 0€"_s,
                        u"Comisión Paypal: 0€"_s, u"Importe descuento: 0€"_s,
                        u"TOTAL PEDIDO: 3,60€"_s, u"Cliente: Eva"_s,
                        u"Forma de entrega / dirección: Recogen"_s,
                        u"Realizado el: 05/08/2022 8:00"_s, u"Para: 8:30"_s,
                        u"Pedidos anteriores: 12"_s, u"No Pagado"_s, u"Forma de Pago: Bizum"_s,
                        u"Teléfono: 622"_s, u"Comentarios: sin azúcar"_s});
    }
    void LeeRegistroYTextoLegible() {
        QFETCH(QString, textoPedido);
        QFETCH(bool, mostrarPromocion);
        QFETCH(Pedido, esperado);
        QFETCH(QString, legible);
        // Checks the frame first, as a fetch would before reading.
        QVERIFY(EsTextoPedido(textoPedido));
        Pedido pedido;
        const LecturaPedido lectura = LeerPedido(textoPedido,
                                                 ConstructorConfigGeneral()
                                                     .MostrarCpr(mostrarPromocion)
                                                     .MostrarQuienAsume(mostrarPromocion)
                                                     .Valor(),
                                                 pedido);
        // Error number 0 means the reading finished.
        QCOMPARE(lectura.error.numero, 0);
        CompararPedido(pedido, esperado);
        QCOMPARE(lectura.texto, legible);
    }

    // A second reading starts from the empty record: nothing of the previous order survives.
    void LeerOtroPedidoNoConservaElAnterior() {
        // The pickup leaves two products, an acceptance date, a delivery type, minutes, a
        // complement and the web flag in the record. The pending order must reset all of them.
        Pedido pedido;
        QCOMPARE(LeerPedido(PedidoRecogida, ConfigGeneral(), pedido).error.numero, 0);
        QCOMPARE(LeerPedido(PedidoPendiente, ConfigGeneral(), pedido).error.numero, 0);
        QCOMPARE(pedido.Productos.size(), 1);
        QVERIFY(!pedido.FechaAceptado.isValid());
        QCOMPARE(pedido.TipoReparto, QString());
        QCOMPARE(pedido.TiempoEstimado, QString());
        QCOMPARE(pedido.ParaComplemento, QString());
        QCOMPARE(pedido.WebParticular, false);
    }

    // The rows pin when the promotion appears. The code line appears only with MostrarCpr on and a
    // non-empty code. The " (Asume …)" suffix appears only with MostrarQuienAsume on and a value
    // of 0, 1 or 2.
    void BloquesDePromocion_data() {
        QTest::addColumn<bool>("mostrarcpr");
        QTest::addColumn<bool>("mostrarquiena");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("quienAsume");
        QTest::addColumn<QString>("tramo");
        const QString descuento = u"Importe descuento: 0€"_s;
        const QString codigo = u"\r\n\r\nCódigo de Promoción: P1"_s;
        QTest::newRow("todo visible, 0")
            << true << true << u"P1"_s << u"0"_s << descuento + codigo + u" (Asume Brinzola)"_s;
        QTest::newRow("todo visible, 2")
            << true << true << u"P1"_s << u"2"_s
            << descuento + codigo + u" (Asume Establecimiento y Brinzola)"_s;
        // With the code line hidden, the suffix is attached to the end of the discount line
        // instead.
        QTest::newRow("sin codigo visible: tras el descuento")
            << false << true << u"P1"_s << u"1"_s << descuento + u" (Asume Establecimiento)"_s;
        QTest::newRow("quien asume oculto")
            << true << false << u"P1"_s << u"1"_s << descuento + codigo;
        // Values other than 0, 1 and 2, including an empty one, add no suffix and raise no error.
        QTest::newRow("valor desconocido")
            << true << true << u"P1"_s << u"3"_s << descuento + codigo;
        QTest::newRow("quien asume vacio")
            << true << true << u"P1"_s << QString() << descuento + codigo;
        // Without a code, field 14 is not even read: a non-number there is no failure.
        QTest::newRow("sin codigo") << true << true << QString() << u"x"_s << descuento;
    }
    void BloquesDePromocion() {
        QFETCH(bool, mostrarcpr);
        QFETCH(bool, mostrarquiena);
        QFETCH(QString, codigo);
        QFETCH(QString, quienAsume);
        QFETCH(QString, tramo);
        QStringList detalles = DetallesBase();
        // Detail 12 is the promotion code and detail 14 is who bears it.
        detalles[12] = codigo;
        detalles[14] = quienAsume;
        Pedido pedido;
        const LecturaPedido lectura = LeerPedido(Orden(detalles),
                                                 ConstructorConfigGeneral()
                                                     .MostrarCpr(mostrarcpr)
                                                     .MostrarQuienAsume(mostrarquiena)
                                                     .Valor(),
                                                 pedido);
        QCOMPARE(lectura.error.numero, 0);
        QCOMPARE(TramoPromocion(lectura.texto), tramo);
    }

    // The time block is split on "%%". The first part is when the order was made and the second
    // the Para text. With exactly four parts the third becomes the complement, a fourth part "s"
    // sets the mark, and Para is left out of the readable text. With two or five parts neither is
    // taken, and Para is printed.
    void BloqueDeHora_data() {
        QTest::addColumn<QString>("bloque");
        QTest::addColumn<QString>("realizado");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("complemento");
        QTest::addColumn<bool>("marca");
        QTest::addColumn<bool>("paraEnTexto");
        QTest::newRow("dos") << u"10:00%%Para: Ahora"_s << u"10:00"_s << u"Para: Ahora"_s
                             << QString() << false << true;
        QTest::newRow("cuatro, marca") << u"10:00%%Para: 11:00%%aprox.%%s"_s << u"10:00"_s
                                       << u"Para: 11:00"_s << u"aprox."_s << true << false;
        QTest::newRow("cuatro, marca n") << u"10:00%%Para: 11:00%%%%n"_s << u"10:00"_s
                                         << u"Para: 11:00"_s << QString() << false << false;
        QTest::newRow("cinco") << u"10:00%%Para: 11:00%%a%%s%%b"_s << u"10:00"_s << u"Para: 11:00"_s
                               << QString() << false << true;
    }
    void BloqueDeHora() {
        QFETCH(QString, bloque);
        QFETCH(QString, realizado);
        QFETCH(QString, para);
        QFETCH(QString, complemento);
        QFETCH(bool, marca);
        QFETCH(bool, paraEnTexto);
        Pedido pedido;
        const LecturaPedido lectura = LeerPedido(OrdenCon(5, bloque), ConfigGeneral(), pedido);
        QCOMPARE(lectura.error.numero, 0);
        QCOMPARE(pedido.RealizadoEl, realizado);
        QCOMPARE(pedido.Para, para);
        QCOMPARE(pedido.ParaComplemento, complemento);
        QCOMPARE(pedido.ParaMarca, marca);
        // When Para is printed, it sits as its own block between Realizado el and Pedidos
        // anteriores.
        const QString esperado = u"Realizado el: "_s + realizado +
                                 (paraEnTexto ? u"\r\n\r\n"_s + para : QString()) +
                                 u"\r\n\r\nPedidos anteriores: "_s;
        QVERIFY2(lectura.texto.contains(esperado), qPrintable(lectura.texto));
    }

    // The framing rule: the text starts and ends with '#', has at least one character in between,
    // and has no '\n' anywhere, including a trailing one. A '\r' inside is accepted.
    void EnmarcadoDePedido_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("esPedido");
        QTest::newRow("pedido") << PedidoRecogida << true;
        QTest::newRow("un caracter") << u"#x#"_s << true;
        QTest::newRow("retorno de carro") << u"#a\rb#"_s << true;
        QTest::newRow("nada entre almohadillas") << u"##"_s << false;
        QTest::newRow("una almohadilla") << u"#"_s << false;
        QTest::newRow("vacia") << QString() << false;
        QTest::newRow("error") << u"error"_s << false;
        QTest::newRow("salto de linea") << u"#a\nb#"_s << false;
        QTest::newRow("salto al final") << u"#ab#\n"_s << false;
        QTest::newRow("sin cierre") << u"#abc"_s << false;
        QTest::newRow("sin apertura") << u"abc#"_s << false;
    }
    void EnmarcadoDePedido() {
        QFETCH(QString, respuesta);
        QFETCH(bool, esPedido);
        QCOMPARE(::EsTextoPedido(respuesta), esPedido);
    }

    // The record keeps every field assigned before the failing one, so these expectations pin the
    // order in which LeerPedido assigns fields.
    void TextoMalFormadoDetieneLaLectura_data() {
        QTest::addColumn<QString>("textoPedido");
        QTest::addColumn<int>("numeroError");
        // What the reading left behind, checked after the failure.
        QTest::addColumn<std::function<void(const Pedido&)>>("conservado");
        using E = std::function<void(const Pedido&)>;
        const int Intervalo = ErrorLecturaPedido::FueraDeIntervalo;
        const int Tipos = ErrorLecturaPedido::TiposNoCoinciden;
        const int Desborde = ErrorLecturaPedido::Desbordamiento;

        // With no '*' there is no section to read, so nothing is assigned.
        QTest::newRow("sin secciones")
            << u"#abc#"_s << Intervalo << E([](const Pedido& p) { QCOMPARE(p, Pedido()); });
        QTest::newRow("sin productos")
            << u"#0*1*77#"_s << Intervalo
            << E([](const Pedido& p) { QCOMPARE(p.NumeroPedido, u"77#"_s); });
        QTest::newRow("seccion de productos vacia")
            << u"#0*1*77**2,00*x#"_s << Intervalo << E([](const Pedido& p) {
                   QCOMPARE(p.NumeroPedido, u"77"_s);
                   QVERIFY(p.Productos.isEmpty());
               });
        QTest::newRow("producto sin punto y coma")
            << Orden(DetallesBase(), u"1%Pan%1,00%1%2"_s) << Intervalo
            << E([](const Pedido& p) { QVERIFY(p.Productos.isEmpty()); });
        // The product list is sized from the ';'-closed lines before any of them is parsed. So
        // when the second line fails, it and the third stay default, and the shipping amount is
        // never reached.
        QTest::newRow("unidades no numericas en la segunda linea")
            << Orden(DetallesBase(), u"2%Pan%1,00%1%2;dos%Vino%3,00%4%5;3%Sal%0,10%6%7;"_s) << Tipos
            << E([](const Pedido& p) {
                   QCOMPARE(p.Productos.size(), 3);
                   QCOMPARE(p.Productos[0], (LineaProducto{2, u"Pan"_s, u"1,00"_s, 1, 2, {}}));
                   QCOMPARE(p.Productos[1], LineaProducto());
                   QCOMPARE(p.Productos[2], LineaProducto());
                   QCOMPARE(p.ImporteEnvio, QString());
               });
        QTest::newRow("unidades vacias")
            << Orden(DetallesBase(), u"%Pan%1,00%1%2;"_s) << Tipos
            << E([](const Pedido& p) { QCOMPARE(p.Productos.size(), 1); });
        // "1.5" is not a whole number: it is a type failure, not a rounding.
        QTest::newRow("unidades decimales")
            << Orden(DetallesBase(), u"1.5%Pan%1,00%1%2;"_s) << Tipos
            << E([](const Pedido& p) { QCOMPARE(p.Productos[0].Cantidad, 0); });
        // Product fields are assigned left to right: quantity, name and price are kept, and both
        // ids stay 0.
        QTest::newRow("id de producto no numerico")
            << Orden(DetallesBase(), u"4%Pan%1,00%P1%2;"_s) << Tipos << E([](const Pedido& p) {
                   QCOMPARE(p.Productos[0],
                            (LineaProducto{4, u"Pan"_s, u"1,00"_s, 0, 0, QString()}));
               });
        QTest::newRow("id de categoria no numerico")
            << Orden(DetallesBase(), u"4%Pan%1,00%9%2x;"_s) << Tipos
            << E([](const Pedido& p) { QCOMPARE(p.Productos[0].IdProducto, 9); });
        // Quantities must fit a signed 16-bit range, −32768 to 32767, so 32768 and −32769 both
        // overflow.
        QTest::newRow("unidades fuera de 16 bits")
            << Orden(DetallesBase(), u"32768%Pan%1,00%1%2;"_s) << Desborde
            << E([](const Pedido& p) { QCOMPARE(p.Productos[0].Cantidad, 0); });
        QTest::newRow("unidades negativas fuera de 16 bits")
            << Orden(DetallesBase(), u"-32769%Pan%1,00%1%2;"_s) << Desborde
            << E([](const Pedido& p) { QCOMPARE(p.Productos.size(), 1); });
        // Ids must fit a signed 32-bit range, and 2147483648 is one past the top. A twenty-digit
        // id is also an overflow, not a type failure.
        QTest::newRow("id fuera de 32 bits")
            << Orden(DetallesBase(), u"1%Pan%1,00%2147483648%2;"_s) << Desborde
            << E([](const Pedido& p) { QCOMPARE(p.Productos[0].Precio, u"1,00"_s); });
        QTest::newRow("id enorme") << Orden(DetallesBase(), u"1%Pan%1,00%99999999999999999999%2;"_s)
                                   << Desborde << E([](const Pedido&) {});
        // A four-field line assigns the product id and then fails on the missing category.
        QTest::newRow("producto de cuatro campos")
            << Orden(DetallesBase(), u"1%Pan%1,00%3;"_s) << Intervalo
            << E([](const Pedido& p) { QCOMPARE(p.Productos[0].IdProducto, 3); });
        QTest::newRow("sin seccion de envio")
            << u"#0*1*55*1%Pan%1,00%1%2;#"_s << Intervalo
            << E([](const Pedido& p) { QCOMPARE(p.Productos[0].Nombre, u"Pan"_s); });
        // With no '*' after the shipping amount, the amount runs to the frame: it keeps the '#'
        // and still gets "€".
        QTest::newRow("sin detalles")
            << u"#0*1*55*1%Pan%1,00%1%2;*2,00#"_s << Intervalo
            << E([](const Pedido& p) { QCOMPARE(p.ImporteEnvio, u"2,00#€"_s); });
        // All details are read and only then does the missing comments section stop the reading.
        QTest::newRow("sin comentarios")
            << u"#0*1*55*1%Pan%1,00%1%2;*2,00*"_s + DetallesBase().join(u';') + u'#' << Intervalo
            << E([](const Pedido& p) {
                   QCOMPARE(p.Telefono, u"611"_s);
                   QCOMPARE(p.Comentarios, QString());
               });
        // With sixteen details the discount, total and commission are already set when the reading
        // stops, while the customer and the gross total are not. The amounts are therefore
        // assigned before the customer fields.
        QTest::newRow("dieciseis detalles")
            << Orden(DetallesBase().mid(0, 16)) << Intervalo << E([](const Pedido& p) {
                   QCOMPARE(p.ComisionPaypal, u"0€"_s);
                   QCOMPARE(p.ImporteDescuento, u"0€"_s);
                   QCOMPARE(p.Total, u"10,00€"_s);
                   QCOMPARE(p.TotalBruto, QString());
                   QCOMPARE(p.Cliente, QString());
               });
        // Comments and state are set before the reading stops, so the comments are taken before
        // the last detail is needed.
        QTest::newRow("dieciocho detalles")
            << Orden(DetallesBase().mid(0, 18)) << Intervalo << E([](const Pedido& p) {
                   QCOMPARE(p.Comentarios, u"nada"_s);
                   QCOMPARE(p.Estado, u"Pendiente"_s);
               });
        // A one-part time block sets when the order was made and then fails, before Para or
        // earlier orders are assigned.
        QTest::newRow("bloque de hora de un campo")
            << OrdenCon(5, u"10:00"_s) << Intervalo << E([](const Pedido& p) {
                   QCOMPARE(p.RealizadoEl, u"10:00"_s);
                   QCOMPARE(p.Para, QString());
                   QCOMPARE(p.PedidosAnteriores, QString());
               });
        // Without a "  Cambio: " amount the whole field becomes the method and the split then
        // fails, before the phone is reached.
        QTest::newRow("cambio sin importe")
            << OrdenCon(8, u"Cambio exacto"_s) << Intervalo << E([](const Pedido& p) {
                   QCOMPARE(p.MetodoPago, u"Cambio exacto"_s);
                   QCOMPARE(p.Telefono, QString());
               });
        QStringList conCodigo = DetallesBase();
        conCodigo[12] = u"P1"_s;
        conCodigo[14] = u"uno"_s;
        // The code is set but the total is not, so the total is assigned after who bears the
        // promotion.
        QTest::newRow("quien asume no numerico")
            << Orden(conCodigo) << Tipos << E([](const Pedido& p) {
                   QCOMPARE(p.CodigoPromocion, u"P1"_s);
                   QCOMPARE(p.Total, QString());
               });
        // 40000 is over 32767, so who bears the promotion also uses the signed 16-bit range.
        conCodigo[14] = u"40000"_s;
        QTest::newRow("quien asume fuera de 16 bits")
            << Orden(conCodigo) << Desborde << E([](const Pedido&) {});
    }
    void TextoMalFormadoDetieneLaLectura() {
        QFETCH(QString, textoPedido);
        QFETCH(int, numeroError);
        QFETCH(std::function<void(const Pedido&)>, conservado);
        Pedido pedido;
        const LecturaPedido lectura = LeerPedido(textoPedido, ConfigGeneral(), pedido);
        // On any failure the readable text is empty.
        QCOMPARE(lectura.texto, QString());
        conservado(pedido);
        // A QCOMPARE inside the lambda returns only from the lambda, so the test stops here to
        // keep later checks from adding failures on top of it.
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(lectura.error.numero, numeroError);
        // Each error number is paired with its own Spanish description in the message.
        const QString descripcion =
            numeroError == ErrorLecturaPedido::FueraDeIntervalo ? u"Subíndice fuera del intervalo"_s
            : numeroError == ErrorLecturaPedido::TiposNoCoinciden ? u"No coinciden los tipos"_s
                                                                  : u"Desbordamiento"_s;
        // What the box that reports it says.
        QCOMPARE(MensajeErrorEjecucion(lectura.error),
                 u"Se ha producido un error. Tipo de error = "_s + QString::number(numeroError) +
                     u". Descripción: "_s + descripcion);
    }

    // Sections whose field count is not the record's: still read from the defined positions, and
    // marked so that a person checks payment and address before anything is done with it.
    void FormaDeLasSecciones_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("noValido");
        QStringList nombre = DetallesBase();
        // The ';' inside the name adds fifteen separators, giving 34 details, so everything after
        // the name lands shifted: Cliente is "Ana" and the address moves into the delivery field.
        nombre[3] = u"Ana;C/ Inventada 9;13/12/2026 21:00:00%%Para: Ahora;0;6;Pago con tarjeta;"
                    u"699999999;Pendiente;;;0,00;;0;0,00;;null"_s;
        QTest::newRow("a customer name with ; (34 fields)") << Orden(nombre) << true;
        QStringList uno = DetallesBase();
        uno[18] = u"null;ES"_s;
        QTest::newRow("one field too many, at the end (20)") << Orden(uno) << true;
        QTest::newRow("the 19 fields") << Orden(DetallesBase()) << false;
        // Six product fields, with the kitchen lines last, are the normal shape; seven are
        // flagged.
        QTest::newRow("product with kitchen lines (6)")
            << Orden(DetallesBase(), u"1%Pan%1,00%1%2%COCINA//1//Pan;"_s) << false;
        QTest::newRow("product line of 7 fields")
            << Orden(DetallesBase(), u"1%Pan%1,00%1%2%COCINA//1//Pan%de más;"_s) << true;
    }
    void FormaDeLasSecciones() {
        QFETCH(QString, texto);
        QFETCH(bool, noValido);
        Pedido p;
        const LecturaPedido lectura = LeerPedido(texto, ConfigGeneral{}, p);
        // A wrong field count only raises the flag: the reading itself must not fail.
        QVERIFY2(!lectura.error.HayError(), qPrintable(lectura.error.descripcion));
        QCOMPARE(p.FormatoNoValido, noValido);
        if (noValido && texto.contains(u"Inventada"_s)) {
            // Positions only: the shifted fields are what they are, and the flag says so.
            QCOMPARE(p.Cliente, u"Ana"_s);
            QCOMPARE(p.FormaEntrega, u"C/ Inventada 9"_s);
        }
        // A fresh reading of a well-formed order must leave the flag clear.
        Pedido otro;
        LeerPedido(Orden(DetallesBase()), ConfigGeneral{}, otro);
        QVERIFY(!otro.FormatoNoValido); // not carried over from an earlier reading
    }

    // HoraPrevistaEntrega adds the minutes to the acceptance time. It prints the hour without a
    // leading zero and the minutes with two digits, wrapping past midnight: 23:50 plus 25 gives
    // 0:15. Dates are accepted day-first with or without seconds, and year-first with seconds.
    void HoraPrevista_data() {
        QTest::addColumn<QString>("aceptado");
        QTest::addColumn<QString>("minutos");
        QTest::addColumn<QString>("hora");
        QTest::newRow("mañana") << u"05/08/2022 9:07:03"_s << u"15"_s << u"9:22"_s;
        QTest::newRow("con cero delante") << u"05/08/2022 08:05:00"_s << u"20"_s << u"8:25"_s;
        QTest::newRow("medianoche exacta") << u"05/08/2022 23:30:00"_s << u"30"_s << u"0:00"_s;
        QTest::newRow("pasada la medianoche") << u"05/08/2022 23:50:00"_s << u"25"_s << u"0:15"_s;
        QTest::newRow("tarde") << u"05/08/2022 20:20:00"_s << u"100"_s << u"22:00"_s;
        QTest::newRow("sin minutos") << u"05/08/2022 13:05"_s << u"0"_s << u"13:05"_s;
        QTest::newRow("formato ISO") << u"2022-08-05 13:05:00"_s << u"60"_s << u"14:05"_s;
        // A missing or invalid date is the zero date, whose time is midnight.
        QTest::newRow("sin fecha") << QString() << u"15"_s << u"0:15"_s;
        QTest::newRow("fecha imposible") << u"31/02/2022 10:00:00"_s << u"15"_s << u"0:15"_s;
    }
    void HoraPrevista() {
        QFETCH(QString, aceptado);
        QFETCH(QString, minutos);
        QFETCH(QString, hora);
        // Detail 10 is set to Aceptado so that the minutes at 11 are kept; 17 is the acceptance
        // time.
        QStringList detalles = DetallesBase();
        detalles[10] = u"Aceptado"_s;
        detalles[11] = minutos;
        detalles[17] = aceptado;
        Pedido pedido;
        QCOMPARE(LeerPedido(Orden(detalles), ConfigGeneral(), pedido).error.numero, 0);
        QCOMPARE(::HoraPrevistaEntrega(pedido), hora);
    }

    // One order fetched and read into a record of its own, from the event loop.
    void ObtenerPedidoLeeElPedidoPedido() {
        Entorno e;
        // toLatin1 turns each character back into one byte, so the body carries the UTF-8 bytes of
        // the accented names, which the reading must repair.
        e.backend.Responder(RutaPedido, PedidoRecogida.toLatin1());
        const std::optional<PedidoObtenido> obtenido = Obtener(e, u"1523"_s);
        QVERIFY(obtenido.has_value());
        QVERIFY(obtenido->completo);
        QVERIFY(obtenido->texto.startsWith(u"1523\r\n\r\nProductos: \r\n2 X Hamburguesa"_s));
        // Only the reading repairs the accents, so this shows the fetch path reads the body.
        QCOMPARE(obtenido->pedido.Productos[1].Nombre, u"Jamón ibérico"_s);
        // The current order, which may be waiting for its answer, is left alone.
        QCOMPARE(e.estado.Pedido, Pedido());
        const QList<BackendFalso::Peticion> peticiones = e.backend.Peticiones();
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones[0].ruta, RutaPedido);
        // The password is form-encoded, with the blank as '+' and '&' as %26. fha is the fixed
        // clock's date digits, then the hour without padding, then two-digit minutes and seconds.
        QCOMPARE(peticiones[0].consulta,
                 u"idEstablecimiento=1234&passwordconfig=cla+ve%261&numconfig=3"
                 "&idPedidoEst=1523&modeloImpresora=3&version=1.6.2&fha=2022080590703"_s);
        // A successful fetch shows no dialog.
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    void ObtenerPedidoSinTextoDePedidoConservaElActual_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("estadoHttp");
        QTest::newRow("salto de linea")
            << PedidoReparto.toLatin1().replace("Luis", "Lu\nis") << 200;
        QTest::newRow("sin enmarcar") << QByteArray("No existe el pedido") << 200;
        // The rows cover bodies that fail framing under status 200 and failure statuses with and
        // without a body.
        QTest::newRow("status 500") << BackendFalso::Error500() << 200;
        QTest::newRow("502") << BackendFalso::Pagina502() << 502;
        QTest::newRow("404 vacio") << QByteArray() << 404;
    }
    void ObtenerPedidoSinTextoDePedidoConservaElActual() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, estadoHttp);
        Entorno e;
        Pedido anterior;
        QCOMPARE(LeerPedido(PedidoRecogida, ConfigGeneral(), anterior).error.numero, 0);
        e.estado.Pedido = anterior;
        e.backend.Responder(RutaPedido, cuerpo, estadoHttp);
        // Nothing is returned, and there is exactly one request, with no retry.
        QVERIFY(!Obtener(e, u"88"_s).has_value());
        QCOMPARE(e.backend.Peticiones().size(), 1);
        // Whatever order the desk already held stays as it was.
        QCOMPARE(e.estado.Pedido, anterior);
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // The order alone, as the outbox uses it, reads the same answers the same way.
    void ObtenerPedidoAsincrono_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("estadoHttp");
        QTest::addColumn<QString>("numero"); // empty: nothing read
        QTest::newRow("pedido") << PedidoRecogida.toLatin1() << 200 << u"1523"_s;
        QTest::newRow("sin enmarcar") << QByteArray("No existe el pedido") << 200 << QString();
        QTest::newRow("502") << BackendFalso::Pagina502() << 502 << QString();
    }
    void ObtenerPedidoAsincrono() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, estadoHttp);
        QFETCH(QString, numero);
        Entorno e;
        e.backend.Responder(RutaPedido, cuerpo, estadoHttp);
        // The callback is tied to contexto, which lives until the end of the test.
        QObject contexto;
        // The outer optional records that the callback ran; the inner one whether an order was
        // read.
        std::optional<std::optional<Pedido>> fin;
        ::ObtenerPedidoAsincrono(e.estado, e.cliente, e.dialogos, u"1523"_s, &contexto,
                                 [&fin](const std::optional<Pedido>& p) { fin = p; });
        // The callback must not run from inside the call; it runs later, from the event loop.
        QVERIFY(!fin.has_value());
        // QTRY_VERIFY spins the event loop until the callback has run or its timeout expires.
        QTRY_VERIFY(fin.has_value());
        QCOMPARE(fin->has_value(), !numero.isEmpty());
        if (fin->has_value()) {
            QCOMPARE((*fin)->NumeroPedido, numero);
            // The accents are repaired on this path as well.
            QCOMPARE((*fin)->Productos[1].Nombre, u"Jamón ibérico"_s);
        }
        QCOMPARE(e.estado.Pedido, Pedido());
        QCOMPARE(e.backend.Peticiones().size(), 1);
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // A framed answer that cannot be read counts as obtained: its failure is shown instead, and
    // it is not complete.
    void ObtenerPedidoEnmarcadoIlegibleMuestraElError() {
        Entorno e;
        // A framed text with an empty product section fails with number 9, out of range.
        e.backend.Responder(RutaPedido, "#0*1*77**2,00*x#");
        // Answers the error box in advance, so the test does not wait on a dialog.
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        const std::optional<PedidoObtenido> obtenido = Obtener(e, u"77"_s);
        QVERIFY(obtenido.has_value());
        QVERIFY(!obtenido->completo);
        // The readable text is empty, but the order number read before the failure is kept.
        QCOMPARE(obtenido->texto, QString());
        QCOMPARE(obtenido->pedido.NumeroPedido, u"77"_s);
        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"Se ha producido un error. Tipo de error = 9. Descripción: "
                             "Subíndice fuera del intervalo"_s});
    }

private:
    // ObtenerPedidoLeidoAsincrono to its end: never from inside the call.
    static std::optional<PedidoObtenido> Obtener(Entorno& e, const QString& numero) {
        // The callback is tied to contexto, which lives until Obtener returns.
        QObject contexto;
        std::optional<std::optional<PedidoObtenido>> fin;
        ObtenerPedidoLeidoAsincrono(
            e.estado, e.cliente, e.dialogos, numero, &contexto,
            [&fin](const std::optional<PedidoObtenido>& obtenido) { fin = obtenido; });
        // A result already present before waiting means the callback ran synchronously, which
        // counts as a failure, as does no result within 20000 ms.
        if (fin.has_value() || !QTest::qWaitFor([&fin] { return fin.has_value(); }, 20000)) {
            QTest::qFail("the order's request did not end once, from the event loop", __FILE__,
                         __LINE__);
            return std::nullopt;
        }
        return *fin;
    }
};

QTEST_GUILESS_MAIN(TestPedido)
#include "tst_pedido.moc"
