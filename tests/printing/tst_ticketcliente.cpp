/*
 * Tests the customer ticket by printing orders through the real Linux printer port into a file,
 * reading the bytes back, and turning them into readable text with the ESC/POS decoder, where
 * commands appear as bracketed names such as [GRANDE] or [CORTE]. Each test starts from the shared
 * order and the test printer, changes a few fields, and compares either the whole ticket or a
 * slice cut out with Entre. The fixture keeps the temporary folder, a fixed clock, a dialog
 * recorder and the port. init gives each test a fresh file path. cleanup fails any test that
 * leaves an unexpected dialog behind.
 */
#include "DecodificadorESCPOS.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/TicketCliente.h"
#include "support/DatosConfiguracion.h"
#include "support/DatosPedido.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A home-delivery order with two products, which every test copies and then changes. The expected
// 9:30 delivery time in Domicilio is AceptadoEl (9:00) plus Minutos (30).
const Pedido PedidoDomicilio =
    ConstructorPedido()
        .Producto(2, u"Pizza Margarita"_s, u"18,00"_s, 10, 1)
        .Producto(1, u"Hamburguesa - Salsas: Ketchup, Mayonesa - Punto: Hecha"_s, u"9,50"_s, 20, 2)
        .Envio(u"2,00€"_s)
        .ComisionPaypal(u"0€"_s)
        .Descuento(u"0,00€"_s)
        .Total(u"29,50€"_s)
        .TotalBruto(u"31,00€"_s)
        .Telefono(u"600111222"_s)
        .Entrega(u"Calle de la Princesa 25, 3º izquierda"_s)
        .RealizadoEl(u"05/08/2022 8:50:00"_s)
        .Anteriores(u"3"_s)
        .EstadoPago(u"PAGADO"_s)
        .MetodoPago(u"Efectivo"_s)
        .Cambio(u"50€"_s)
        .Comentarios(u"Sin cebolla"_s)
        .Minutos(u"30"_s)
        .AceptadoEl(QDateTime(QDate(2022, 8, 5), QTime(9, 0, 0)))
        .Valor();

// General configuration shared by tests that do not change it; Importes and RecogidaConTodo copy
// it before switching mostrarcprtic.
const ConfigGeneral ConfigTicket = ConstructorConfigGeneral().Ticket().Valor();

// n spaces, used to write the padding before right-aligned prices without counting blanks by hand.
QString B(int n) {
    return QString(n, u' ');
}

// The text between the end of desde and the start of hasta; a marker that is missing gives a
// text that no expectation matches.
QString Entre(const QString& texto, const QString& desde, const QString& hasta) {
    // Searching hasta from desdeFin keeps a hasta that also occurs inside desde from matching.
    // Example: Entre("a[X]b[Y]", "[X]", "[Y]") gives "b".
    const qsizetype inicio = texto.indexOf(desde);
    if (inicio < 0) {
        return u"<falta: "_s + desde + u">"_s;
    }
    const qsizetype desdeFin = inicio + desde.size();
    const qsizetype fin = texto.indexOf(hasta, desdeFin);
    if (fin < 0) {
        return u"<falta: "_s + hasta + u">"_s;
    }
    return texto.mid(desdeFin, fin - desdeFin);
}

} // namespace

class TestTicketCliente : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    // Path of the printer file inside carpeta; init sets it again before every test.
    QString ruta;
    // Fixed clock; the header time 05/08/2022 9:07:03 is in none of the order's fields, so the
    // expectations depend on it.
    RelojFijo reloj;
    // Collects dialog texts; tests that expect a dialog set an answer with Responder and call
    // Olvidar at the end so cleanup sees an empty list.
    RegistroDialogos dialogos;
    // One port, built with a 2000 ms duration, shared by every print in the fixture.
    PuertoImpresoraLinux puerto{std::chrono::milliseconds(2000)};

    // Prints one copy through the real port on a fresh file and returns what the printer got.
    QByteArray Imprimir(const ClassConfigImpresora& imp, const Pedido& pedido,
                        const ConfigGeneral& config = ConfigTicket) {
        // Creating the file before each copy means the read-back holds only this ticket; failures
        // return marker bytes so the comparison fails with a readable cause.
        if (!CrearArchivoImpresora(ruta)) {
            return "<sin archivo>";
        }
        const ErrorEjecucion error =
            TicketClienteESCPOS(imp, pedido, config, EntornoTicket{puerto, reloj, dialogos});
        if (error.HayError()) {
            return "<error>";
        }
        return LeerArchivoImpresora(ruta);
    }
    // Same as Imprimir but decoded, so expectations can be written with command names instead of
    // raw bytes.
    QString Texto(const ClassConfigImpresora& imp, const Pedido& pedido,
                  const ConfigGeneral& config = ConfigTicket) {
        return DecodificarESCPOS(Imprimir(imp, pedido, config));
    }

private slots:
    // QTemporaryDir removes the folder when the fixture is destroyed; Olvidar drops dialogs left
    // by a previous test.
    void init() {
        QVERIFY(carpeta.isValid());
        ruta = carpeta.filePath(u"impresora.bin"_s);
        dialogos.Olvidar();
    }
    // Every test that shows a dialog must clear it itself; any leftover text fails here.
    void cleanup() { QCOMPARE(dialogos.Textos(), QStringList()); }

    // Full ticket for the delivery order with the delivery hour on. The expectations are built for
    // 24 columns: "2 X Pizza Margarita" (19) plus " 18,00€" (7) is 26, so the price moves to its
    // own line, padded with 17 spaces to end at column 24.
    void Domicilio() {
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        imp.MostrarHoraEntrega = true;
        const QString esperado = u"[INICIO][TABLA 16]"
                                 "[GRANDE]Brinzola\n"
                                 "[NORMAL]====\n"
                                 "05/08/2022 9:07:03\n"
                                 "[GRANDE]Gracias\n"
                                 "[NORMAL]====\n"
                                 "[GRANDE]Ped. Nº: 1234\n"
                                 "[NORMAL]2 X Pizza Margarita\n"_s +
                                 B(17) +
                                 u" 18,00€\n"
                                 "1 X Hamburguesa"_s +
                                 B(3) +
                                 u" 9,50€\n"
                                 " -Salsas: Ketchup, Mayonesa - Punto: Hecha\n"
                                 "[NORMAL]====\n"
                                 "Comentarios:\n"
                                 "Sin cebolla\n"
                                 "[NORMAL]====\n"
                                 "Importe envío: 2,00€\n"
                                 "Descuento: 0,00€\n"
                                 "[GRANDE]Total:29,50€\n"
                                 "[NORMAL]====\n"
                                 "[NORMAL]Cliente:\n"
                                 "Ana García\n"
                                 "600111222\n"
                                 "Calle de la Princesa \r\n25, 3º izquierda\n"
                                 "[NORMAL]====\n"
                                 "Realizado el:\n"
                                 "05/08/2022 8:50:00\n"
                                 "Para: Ahora\n"
                                 "[NORMAL]Pedidos anteriores: 3\n"
                                 "[GRANDE]PAGADO\n"
                                 "[NORMAL]Método de pago: Efectivo\n"
                                 "Cambio: 50€\n"
                                 "====\n"
                                 "Aceptado: 30 Minutos\n"
                                 "[GRANDE][GRANDE]9:30\n"
                                 "[NORMAL]====\n"
                                 "Vuelva pronto\n"
                                 "[CORTE]"_s;
        // The address breaks with "\r\n" at a word boundary when it does not fit the line.
        QCOMPARE(Texto(imp, PedidoDomicilio), esperado);
    }

    // Pickup with everything optional switched on: blank lines at both ends, large customer
    // data, gross total, commission, promotion, all three closing commands.
    void RecogidaConTodo() {
        // Removing the last product leaves only the pizza; "Recogen" prints in place of the
        // address, and clearing Cambio and Comentarios removes their lines and block.
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        imp.NumLineasBlancoInicio = 2;
        imp.NumLineasBlancoFinal = 3;
        imp.MostrarTotalBruto = true;
        imp.DatosClienteYEnvioGrande = true;
        imp.EPComSubirLineas = u"27,100,4"_s;
        imp.EPComExtrasFin = u"27,64"_s;
        Pedido p = PedidoDomicilio;
        p.Productos.removeLast();
        p.FormaEntrega = u"Recogen"_s;
        p.Comentarios.clear();
        p.Cambio.clear();
        p.ComisionPaypal = u"1,20€"_s;
        p.CodigoPromocion = u"VERANO"_s;
        p.Cliente = u"Ana García Fernández"_s;
        ConfigGeneral config = ConfigTicket;
        config.mostrarcprtic = true;
        // Without MostrarHoraEntrega the state and minutes go on two lines and no hour follows
        // [GRANDE]. The closing lines, [AVANCE 4] and the trailing [INICIO], are how the decoder
        // reads the two command strings set above.
        const QString esperado = u"[INICIO][TABLA 16]"
                                 "[NORMAL]\n\n"
                                 "[GRANDE]Brinzola\n"
                                 "[NORMAL]====\n"
                                 "05/08/2022 9:07:03\n"
                                 "[GRANDE]Gracias\n"
                                 "[NORMAL]====\n"
                                 "[GRANDE]Ped. Nº: 1234\n"
                                 "[NORMAL]2 X Pizza Margarita\n"_s +
                                 B(17) +
                                 u" 18,00€\n"
                                 "[NORMAL][NORMAL]====\n"
                                 "Importe envío: 2,00€\n"
                                 "Total Bruto: 31,00€\n"
                                 "Comisión Paypal: 1,20€\n"
                                 "Descuento: 0,00€\n"
                                 "Promoción: VERANO\n"
                                 "[GRANDE]Total:29,50€\n"
                                 "[NORMAL]====\n"
                                 "[GRANDE]Cliente:\n"
                                 "Ana García \r\nFernández\n"
                                 "600111222\n"
                                 "Recogen\n"
                                 "[NORMAL]====\n"
                                 "Realizado el:\n"
                                 "05/08/2022 8:50:00\n"
                                 "Para: Ahora\n"
                                 "[NORMAL]Pedidos anteriores: 3\n"
                                 "[GRANDE]PAGADO\n"
                                 "[NORMAL]Método de pago: Efectivo\n"
                                 "====\n"
                                 "Aceptado\n"
                                 "30 Minutos\n"
                                 "[GRANDE]"
                                 "[NORMAL]====\n"
                                 "Vuelva pronto\n"
                                 "\n\n\n"
                                 "[AVANCE 4][CORTE][INICIO]"_s;
        QCOMPARE(Texto(imp, p, config), esperado);
    }

    // Checks only the lines between the shipping amount and the total: which commission and
    // promotion lines appear.
    void Importes_data() {
        QTest::addColumn<QString>("comision");
        QTest::addColumn<QString>("promocion");
        QTest::addColumn<bool>("mostrarcprtic");
        QTest::addColumn<QString>("lineas");
        const QString descuento = u"Descuento: 0,00€\n"_s;
        // A commission of zero, not a number or negative is left out, even with mostrarcprtic on.
        QTest::newRow("comisión cero") << u"0€"_s << QString() << true << descuento;
        QTest::newRow("comisión no numérica") << u"n/d"_s << QString() << true << descuento;
        QTest::newRow("comisión negativa") << u"-1,00€"_s << QString() << true << descuento;
        // A dot-separated commission is printed as written, and its line does not depend on
        // mostrarcprtic.
        QTest::newRow("comisión con punto")
            << u"0.50€"_s << QString() << false << u"Comisión Paypal: 0.50€\n"_s + descuento;
        // The promotion line needs both a code and mostrarcprtic.
        QTest::newRow("promoción sin mostrarcprtic") << u"0€"_s << u"X1"_s << false << descuento;
        QTest::newRow("promoción")
            << u"0€"_s << u"X1"_s << true << descuento + u"Promoción: X1\n"_s;
    }
    void Importes() {
        QFETCH(QString, comision);
        QFETCH(QString, promocion);
        QFETCH(bool, mostrarcprtic);
        QFETCH(QString, lineas);
        Pedido p = PedidoDomicilio;
        p.ComisionPaypal = comision;
        p.CodigoPromocion = promocion;
        ConfigGeneral config = ConfigTicket;
        config.mostrarcprtic = mostrarcprtic;
        const QString texto = Texto(ImpresoraDePrueba(ruta), p, config);
        // Total Bruto never appears in these rows because the test printer leaves
        // MostrarTotalBruto off.
        QCOMPARE(Entre(texto, u"Importe envío: 2,00€\n"_s, u"[GRANDE]Total:"_s), lineas);
    }

    // From "Realizado el:" to the footer: scheduled time, payment and the state block.
    void Estado_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("tiempo");
        QTest::addColumn<bool>("mostrarHora");
        QTest::addColumn<QString>("bloque");
        const QString ahora = u"Para: Ahora"_s;
        const QString pago = u"[NORMAL]Pedidos anteriores: 3\n[GRANDE]PAGADO\n"
                             "[NORMAL]Método de pago: Efectivo\n====\n"_s;
        // With the hour on, the state and minutes share a line and the hour follows in large
        // print: 9:00 plus 30 gives 9:30, plus 45 gives 9:45.
        QTest::newRow("aceptado con hora")
            << u"Aceptado"_s << ahora << u"30"_s << true
            << ahora + u"\n"_s + pago + u"Aceptado: 30 Minutos\n[GRANDE][GRANDE]9:30\n"_s;
        QTest::newRow("en reparto con hora")
            << u"En reparto"_s << ahora << u"45"_s << true
            << ahora + u"\n"_s + pago + u"En reparto: 45 Minutos\n[GRANDE][GRANDE]9:45\n"_s;
        QTest::newRow("aceptado sin hora")
            << u"Preparado"_s << ahora << u"30"_s << false
            << ahora + u"\n"_s + pago + u"Preparado\n30 Minutos\n[GRANDE]"_s;
        // A zero or non-numeric estimate prints "No especificado" and no hour.
        QTest::newRow("tiempo cero")
            << u"Aceptado"_s << ahora << u"0"_s << true
            << ahora + u"\n"_s + pago + u"Aceptado: No especificado\n[GRANDE]"_s;
        QTest::newRow("tiempo no numérico")
            << u"Entregado"_s << ahora << u"pronto"_s << true
            << ahora + u"\n"_s + pago + u"Entregado: No especificado\n[GRANDE]"_s;
        // The time and its complement in large print, wrapped to the 12 large columns; the
        // estimate is never printed for a scheduled order.
        QTest::newRow("programado")
            << u"Aceptado"_s << u"Para: 21:30"_s << u"30"_s << true
            << u"[GRANDE]Para: 21:30\nSábado \r\n06/08/2022\n"_s + pago + u"Aceptado\n[GRANDE]"_s;
        // A rejected order prints the reason instead of the estimate; a pending one prints no
        // state text at all, only the large-print command.
        QTest::newRow("rechazado")
            << u"Rechazado"_s << ahora << u"30"_s << true
            << ahora + u"\n"_s + pago + u"Rechazado\nSin repartidores\n[GRANDE]"_s;
        QTest::newRow("pendiente")
            << u"Pendiente"_s << ahora << u"30"_s << true << ahora + u"\n"_s + pago + u"[GRANDE]"_s;
    }
    void Estado() {
        QFETCH(QString, estado);
        QFETCH(QString, para);
        QFETCH(QString, tiempo);
        QFETCH(bool, mostrarHora);
        QFETCH(QString, bloque);
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        imp.MostrarHoraEntrega = mostrarHora;
        Pedido p = PedidoDomicilio;
        p.Estado = estado;
        p.Para = para;
        // The complement is only set for scheduled orders, so "Para: Ahora" rows print a single
        // line.
        p.ParaComplemento = para == u"Para: Ahora"_s ? QString() : u"Sábado 06/08/2022"_s;
        p.TiempoEstimado = tiempo;
        p.MotivoRechazo = u"Sin repartidores"_s;
        p.Cambio.clear();
        const QString texto = Texto(imp, p);
        // The slice ends before the closing separator and footer, so the rows describe only the
        // scheduled time, payment and state block.
        QCOMPARE(Entre(texto, u"Realizado el:\n05/08/2022 8:50:00\n"_s,
                       u"[NORMAL]====\nVuelva pronto\n"_s),
                 bloque);
    }

    // The product lines of a one-product order without comments, under the product options.
    void Productos_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("opciones"); // S salto, M mayúsculas, G grande, R reemplazo
        QTest::addColumn<QString>("grande");   // EPComDobleAltoActivar
        QTest::addColumn<QString>("lineas");
        const QString dobleAncho = u"27,33,48"_s;
        const QString hamburguesa = u"Hamburguesa - Salsas: Ketchup, Mayonesa - Punto: Hecha"_s;
        // The name is split at its first " - ": the head prints with the quantity and price, the
        // rest on a " -" line. "1 X Hamburguesa" (15) + 3 spaces + " 9,50€" (6) fills 24 columns.
        QTest::newRow("opciones en una línea")
            << hamburguesa << u"9,50"_s << QString() << dobleAncho
            << u"[NORMAL]1 X Hamburguesa"_s + B(3) +
                   u" 9,50€\n -Salsas: Ketchup, Mayonesa - Punto: Hecha\n"_s;
        QTest::newRow("salto de línea en opciones")
            << hamburguesa << u"9,50"_s << u"S"_s << dobleAncho
            << u"[NORMAL]1 X Hamburguesa"_s + B(3) +
                   u" 9,50€\n -Salsas: \n  Ketchup\n  Mayonesa\n -Punto: Hecha\n"_s;
        QTest::newRow("salto con opciones de un valor")
            << u"Pizza - Masa: Fina - Borde: Queso"_s << u"9,00"_s << u"S"_s << dobleAncho
            << u"[NORMAL]1 X Pizza"_s + B(9) + u" 9,00€\n -Masa: Fina\n -Borde: Queso\n"_s;
        // Without options nothing follows the product line: "1 X Agua" (8) + 10 + " 1,00€" (6) is
        // 24.
        QTest::newRow("sin opciones") << u"Agua"_s << u"1,00"_s << u"S"_s << dobleAncho
                                      << u"[NORMAL]1 X Agua"_s + B(10) + u" 1,00€\n"_s;
        // The plain replacement drops "€" before the free columns are counted.
        QTest::newRow("mayúsculas y reemplazo")
            << u"Ñoquis - Salsa: Pesto, Nueces"_s << u"7,00"_s << u"MR"_s << dobleAncho
            << u"[NORMAL]1 X NOQUIS"_s + B(9) + u" 7,00\n -SALSA: PESTO, NUECES\n"_s;
        // 19 characters: on 12 large columns the printer's second line has 5 free, on 24 columns
        // (double height only) the first line has 5 free; the price goes below, right-aligned.
        QTest::newRow("grande: mitad de columnas")
            << u"Pizza Margarita"_s << u"18,00"_s << u"G"_s << dobleAncho
            << u"[GRANDE]1 X Pizza Margarita\n"_s + B(5) + u" 18,00€\n"_s;
        QTest::newRow("grande con doble alto solo")
            << u"Pizza Margarita"_s << u"18,00"_s << u"G"_s << u"27,33,16"_s
            << u"[GRANDE]1 X Pizza Margarita\n"_s + B(17) + u" 18,00€\n"_s;
        // "1 X Agua" (8) plus " 1,00€" (6) is 14, over 12 large columns, so even a short product
        // takes the price to the next line (6 + 6 = 12).
        QTest::newRow("separador entre productos")
            << u"Agua"_s << u"1,00"_s << u"GP"_s << dobleAncho
            << u"[GRANDE][NORMAL]====\n[GRANDE]1 X Agua\n"_s + B(6) + u" 1,00€\n"_s;
    }
    void Productos() {
        QFETCH(QString, nombre);
        QFETCH(QString, precio);
        QFETCH(QString, opciones);
        QFETCH(QString, grande);
        QFETCH(QString, lineas);
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        imp.SaltoLineaOpciones = opciones.contains(u'S');
        imp.ProductosYComentariosMayus = opciones.contains(u'M');
        imp.ProductosYComentariosGrande = opciones.contains(u'G');
        imp.ReemplazarCaracEsp = opciones.contains(u'R');
        imp.MostrarSeparadorProductos = opciones.contains(u'P');
        imp.EPComDobleAltoActivar = grande;
        Pedido p = PedidoDomicilio;
        // A single product with quantity 1, so the rows only test layout, not quantities or
        // totals.
        p.Productos = {{1, nombre, precio, 1, 1, {}}};
        p.Comentarios.clear();
        // With comments cleared the products are followed by two [NORMAL] commands and the
        // separator, which serves as the end marker.
        QCOMPARE(Entre(Texto(imp, p), u": 1234\n"_s, u"[NORMAL][NORMAL]====\nImporte env"_s),
                 lineas);
    }

    // Where a value list moves to its own line: after the ":" whose "," comes before the next
    // "-" and is not the last character; a list swallows the options up to the "-" after the
    // character that follows its last ",". A line end in the text leaves the rule to the regular
    // expression it is written as.
    void OpcionesEnLineas_data() {
        QTest::addColumn<QString>("opciones");
        QTest::addColumn<QString>("lineas");
        // Each list value goes on its own line with two leading spaces; a single value such as
        // "Pan: Integral" stays on the option line.
        QTest::newRow("dos listas y un valor")
            << u" -Extras: Queso, azul - Salsas: Brava, Alioli - Pan: Integral"_s
            << u" -Extras: \n  Queso\n  azul\n -Salsas: \n  Brava\n  Alioli\n -Pan: Integral"_s;
        QTest::newRow("la coma tras el guion no cuenta")
            << u" -Masa: Fina - Extras: Queso, Bacon"_s
            << u" -Masa: Fina\n -Extras: \n  Queso\n  Bacon"_s;
        // The comma just before "-" still opens a list, and the text that follows stays on the
        // value line.
        QTest::newRow("coma pegada al guion")
            << u" -Salsa: Brava,- Pan: Integral"_s << u" -Salsa: \n  Brava,- Pan: Integral"_s;
        // A lone trailing comma leaves the text unchanged; two trailing commas split before the
        // first.
        QTest::newRow("coma final sola") << u" -Extras: Queso,"_s << u" -Extras: Queso,"_s;
        QTest::newRow("dos comas finales") << u" -Extras: Queso,,"_s << u" -Extras: \n  Queso,,"_s;
        QTest::newRow("coma justo tras los dos puntos") << u" -Nota:,"_s << u" -Nota:,"_s;
        QTest::newRow("dos puntos dentro de la lista")
            << u" -Extras: Queso: curado, azul"_s << u" -Extras: \n  Queso: curado\n  azul"_s;
        // The line end already in the text stays, and the value after the comma still gets its own
        // line, which gives the empty line.
        QTest::newRow("con salto de línea")
            << u" -Extras: Queso\n, azul"_s << u" -Extras: \n  Queso\n\n  azul"_s;
    }
    void OpcionesEnLineas() {
        QFETCH(QString, opciones);
        QFETCH(QString, lineas);
        QCOMPARE(ReformarOpciones(opciones), lineas);
    }

    // With large print and uppercase on, the comment text changes too, but the "Comentarios:"
    // heading stays normal.
    void ComentariosGrandesEnMayusculas() {
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        imp.ProductosYComentariosGrande = true;
        imp.ProductosYComentariosMayus = true;
        QCOMPARE(
            Entre(Texto(imp, PedidoDomicilio), u"MAYONESA - PUNTO: HECHA\n"_s, u"Importe envío"_s),
            u"[NORMAL]====\nComentarios:\n[GRANDE]SIN CEBOLLA\n[NORMAL]====\n"_s);
    }

    // Checks the raw bytes instead of decoded text, since the mapping changes what is sent to the
    // printer.
    void PC858() {
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        imp.ReemplazarCaracEscPosPC858 = true;
        const QByteArray bytes = Imprimir(imp, PedidoDomicilio);
        QVERIFY(bytes.contains("Ped. N\xf8: 1234\n"));
        QVERIFY(bytes.contains("Total:29,50\xd5\n"));
        // The literal is split so the hex escape ends before the following "a".
        QVERIFY(bytes.contains("Ana Garc\xa1"
                               "a\n"));
    }

    // A Barcelona order, read back as the virtual printer reads it, says exactly what the order
    // says, whatever table the printer was set to and with or without the PC858 mapping.
    void LetrasComoEnElPedido_data() {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("pc858");
        QTest::newRow("PC858 con el mapeo") << u"27,116,19"_s << true;
        QTest::newRow("PC858") << u"27,116,19"_s << false;
        QTest::newRow("PC850") << u"27,116,2"_s << false;
        QTest::newRow("WPC1252") << u"27,116,16"_s << false;
    }
    void LetrasComoEnElPedido() {
        QFETCH(QString, tabla);
        QFETCH(bool, pc858);
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        // With 64 columns the long address and comment fit on one line, so no "\r\n" break is
        // inserted.
        imp.EPNumColumnas = 64;
        imp.EPComConfigCaracteres = tabla;
        imp.ReemplazarCaracEscPosPC858 = pc858;
        Pedido pedido = PedidoDomicilio;
        pedido.FormaEntrega = u"Carrer de l'Àngel 3, 1ª planta, Plaça Mercè"_s;
        pedido.Comentarios = u"Pà amb tomàquet, què més? Crème brûlée, Straße"_s;
        const QString texto = Texto(imp, pedido);
        // The order's text itself is the expectation, so each row passes only when every letter
        // returns unchanged through that table.
        QCOMPARE(Entre(texto, u"600111222\n"_s, u"[NORMAL]"_s), pedido.FormaEntrega + u'\n');
        QCOMPARE(Entre(texto, u"Comentarios:\n"_s, u"[NORMAL]"_s), pedido.Comentarios + u'\n');
        QCOMPARE(Entre(texto, u"Cliente:\n"_s, u"\n"_s), u"Ana García"_s);
    }

    // Under PC437, which has no capital "À", the letter prints without its accent.
    void SinLetraEnLaTabla() {
        // Only the character table changes; the letters other than "À" still come back as written.
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        imp.EPNumColumnas = 64;
        imp.EPComConfigCaracteres = u"27,116,0"_s;
        Pedido pedido = PedidoDomicilio;
        pedido.FormaEntrega = u"Carrer de l'Àngel 3, 1ª planta, Plaça Mercè"_s;
        QCOMPARE(Entre(Texto(imp, pedido), u"600111222\n"_s, u"[NORMAL]"_s),
                 u"Carrer de l'Angel 3, 1ª planta, Plaça Mercè\n"_s);
    }

    // The path points into a folder that does not exist inside the temporary folder, so the port
    // cannot be opened.
    void PuertoInexistente() {
        ClassConfigImpresora imp = ImpresoraDePrueba(carpeta.filePath(u"no/existe"_s));
        // The answer is queued before printing because the error shows a dialog.
        dialogos.Responder(RespuestaDialogo::Aceptar);
        const ErrorEjecucion error = TicketClienteESCPOS(imp, PedidoDomicilio, ConfigTicket,
                                                         EntornoTicket{puerto, reloj, dialogos});
        QCOMPARE(error.numero, ErrorEjecucion::ArchivoNoEncontrado);
        QCOMPARE(dialogos.Textos(),
                 QStringList{u"La conexión indicada para la impresora Barra no se corresponde "
                             "con ningún puerto de impresora."_s});
        // The connection string has a prefix of five characters, which mid removes to recover the
        // file path; the failed print must not create that file.
        QVERIFY(!QFile::exists(imp.EPConexion.mid(5))); // without "file:"
        // Clears the expected dialog so cleanup's empty check passes.
        dialogos.Olvidar();
    }

    // A bad command stops the copy: what came before it still reaches the printer.
    void ComandoErroneo() {
        // The file is created by hand since this test calls TicketClienteESCPOS directly instead
        // of going through Imprimir.
        QVERIFY(CrearArchivoImpresora(ruta));
        ClassConfigImpresora imp = ImpresoraDePrueba(ruta);
        // The third value, 300, in the double-height command is what makes the print stop with
        // ErrorComandoFueraDeRango.
        imp.EPComDobleAltoActivar = u"27,33,300"_s;
        dialogos.Responder(RespuestaDialogo::Aceptar);
        const ErrorEjecucion error = TicketClienteESCPOS(imp, PedidoDomicilio, ConfigTicket,
                                                         EntornoTicket{puerto, reloj, dialogos});
        QCOMPARE(error.numero, ErrorComandoFueraDeRango);
        QCOMPARE(dialogos.Textos().size(), 1);
        QVERIFY(dialogos.Textos().constFirst().startsWith(
            u"Se ha producido un error. Tipo de error = 6. Descripción: "_s));
        // Only the commands before the bad one were written; nothing after it reaches the file.
        QCOMPARE(DecodificarESCPOS(LeerArchivoImpresora(ruta)), u"[INICIO][TABLA 16]"_s);
        dialogos.Olvidar();
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestTicketCliente)
#include "tst_ticketcliente.moc"
