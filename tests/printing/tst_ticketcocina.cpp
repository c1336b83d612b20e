/*
 * Prints kitchen tickets over ESC/POS into a file in a temporary directory, decodes the bytes back
 * into tagged text, and compares it with the expected ticket. Each test builds a kitchen printer
 * record with `Horno`, changes its settings and the `PedidoCocina` order, then calls `Texto`,
 * which creates the printer file, runs the ticket and decodes what was written. `Cuerpo` cuts the
 * product lines out of that text. `init` removes the previous output and clears the dialog
 * registry. `cleanup` fails any test that leaves a dialog text behind, so tests that expect a
 * dialog must call `Olvidar` before they end.
 */
#include "DecodificadorESCPOS.h"
#include "core/Pedido.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/TicketCocina.h"
#include "support/DatosPedido.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Kitchen lines are separated by "&&". Each is "printer//units//text" or "TEXTOLIBRE//text". The
// tests show the units multiplied by the product's quantity: this menu has 2 units, so
// "Horno//3//Nuggets" prints as "6 X Nuggets" and "Plancha//1//Hamburguesita" as "2 X
// Hamburguesita".
const QString LineasMenu =
    u"Horno//3//Nuggets&&Plancha//1//Hamburguesita&&TEXTOLIBRE//Juguete aparte"_s;

// Four products in four categories; the last one goes to the kitchen by its own lines.
const Pedido PedidoCocina =
    ConstructorPedido()
        .Producto(2, u"Pizza Margarita - Masa: Fina"_s, u"18,00"_s, 10, 1)
        .Producto(1, u"Hamburguesa - Salsas: Ketchup, Mayonesa"_s, u"9,50"_s, 20, 2)
        .Producto(1, u"Agua"_s, u"1,00"_s, 30, 3)
        .Producto(2, u"Menú infantil"_s, u"12,00"_s, 40, 4, LineasMenu)
        .Total(u"40,50€"_s)
        .Telefono(u"600111222"_s)
        .Entrega(u"Calle de la Princesa 25, 3º izquierda"_s)
        .Minutos(u"30"_s)
        .AceptadoEl(QDateTime(QDate(2022, 8, 5), QTime(9, 0, 0)))
        .Valor();

// The test printer as a kitchen printer.
ConstructorImpresora Horno(const QString& ruta) {
    return ConstructorImpresora::EscPos(ruta).Nombre(u"Horno"_s).Cocina();
}

// Pads the expected text to the column where a price starts when prices are shown.
QString B(int n) {
    return QString(n, u' ');
}

// "Envío" loses its accent under the plain replacement.
const QString FinCabecera = u" a domicilio\n[NORMAL]"_s;

// The product lines: from the end of the header to the end block of a ticket that has none.
QString Cuerpo(const QString& texto) {
    // The body starts right after the delivery header. It ends at the last "[NORMAL][CORTE]", so
    // it suits only tickets with no end block before the cut.
    const qsizetype inicio = texto.indexOf(FinCabecera);
    const qsizetype fin = texto.lastIndexOf(u"[NORMAL][CORTE]"_s);
    // When either marker is missing, the whole text is returned behind a tag, so the QCOMPARE
    // failure shows what was actually printed.
    if (inicio < 0 || fin < inicio) {
        return u"<sin cuerpo> "_s + texto;
    }
    // For example, with the header ending at index 40 and the end block at 100, the body is the 60
    // - FinCabecera.size() characters after the header.
    return texto.mid(inicio + FinCabecera.size(), fin - inicio - FinCabecera.size());
}

} // namespace

// Holds one printer file, one fixed clock and one dialog registry, all shared by every test
// through `Ticket`.
class TestTicketCocina : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    QString ruta;
    // The fixed clock gives the "05/08/2022 9:07:03" print time that every expected ticket
    // carries.
    RelojFijo reloj;
    // Records each dialog text the ticket shows and answers dialogs with the response set through
    // `Responder`.
    RegistroDialogos dialogos;
    PuertoImpresoraLinux puerto{std::chrono::milliseconds(2000)};

    // Only runs the ticket and returns its error. The tests that read the printer file or check
    // failures call it directly.
    ErrorEjecucion Ticket(const ClassConfigImpresora& imp, const Pedido& pedido) {
        return TicketCocinaESCPOS(imp, pedido, EntornoTicket{puerto, reloj, dialogos});
    }
    // Returns a tag instead of failing, so a missing file or an error shows up as a text mismatch
    // in the caller's QCOMPARE.
    QString Texto(const ClassConfigImpresora& imp, const Pedido& pedido) {
        if (!CrearArchivoImpresora(ruta)) {
            return u"<sin archivo>"_s;
        }
        if (Ticket(imp, pedido).HayError()) {
            return u"<error>"_s;
        }
        // The decoded text tags size changes, cuts and advances, such as "[GRANDE]" and "[CORTE]".
        return DecodificarESCPOS(LeerArchivoImpresora(ruta));
    }

private slots:
    void init() {
        QVERIFY(carpeta.isValid());
        ruta = carpeta.filePath(u"impresora.bin"_s);
        // Removes any previous output, so a test whose ticket prints nothing finds no file left by
        // an earlier test.
        QFile::remove(ruta);
        dialogos.Olvidar();
    }
    // A dialog a test does not expect fails it here, after the test body has run.
    void cleanup() { QCOMPARE(dialogos.Textos(), QStringList()); }

    // A scheduled delivery with every optional block: printer name, prices, reshaped options,
    // separators, comments, customer data, the final order line and the delivery time.
    void Completo() {
        ClassConfigImpresora imp = Horno(ruta).Valor();
        // Categories 1 and 2 select the pizza and the burger. The water, in category 3, stays out,
        // and the menu is removed below.
        imp.CategoriasIds = u"1,2"_s;
        imp.NumLineasBlancoInicio = 1;
        imp.MostrarNombreImpresora = true;
        imp.NombreImpresoraGrande = true;
        imp.MostrarPreciosProdCocina = true;
        imp.SaltoLineaOpciones = true;
        imp.MostrarSeparadorProductos = true;
        imp.DatosClienteCocina = true;
        // With 2, the expected ticket ends with a blank line and "1234 Envío a Dom." in large
        // print.
        imp.NumPedidoYFormaenvFinal = 2;
        // The delivery time is the acceptance time plus the minutes: 9:00 plus 30 gives the "9:30"
        // at the end.
        imp.MostrarHoraEntrega = true;
        imp.MostrarTotalBruto = true; // not a kitchen setting
        Pedido p = PedidoCocina;
        p.Productos.removeLast();
        p.Para = u"Para: 21:30"_s;
        p.Comentarios = u"Sin cebolla"_s;
        // The free columns count the reshaped text whole, line feeds included, as the
        // printer's own line breaks are not tracked.
        const QString esperado = u"[INICIO][TABLA 16]"
                                 "[NORMAL]\n"
                                 "[GRANDE]Horno\n"
                                 "[NORMAL]05/08/2022 9:07:03\n"
                                 "[GRANDE]====\n"
                                 "Para: 21:30\n"
                                 "====\n"
                                 "Ped. Nº: 1234\n"
                                 "[NORMAL]Envío a domicilio\n"
                                 "[NORMAL]====\n"
                                 "2 X Pizza Margarita\n -Masa: Fina"_s +
                                 B(9) +
                                 u" 18,00€\n"
                                 "[NORMAL]====\n"
                                 "1 X Hamburguesa\n -Salsas: \n  Ketchup\n  Mayonesa\n"_s +
                                 B(18) +
                                 u" 9,50€\n"
                                 "[NORMAL][NORMAL]====\n"
                                 "Comentarios:\n"
                                 "Sin cebolla\n"
                                 "[NORMAL][NORMAL]====\n"
                                 "[NORMAL]Cliente:\n"
                                 "Ana García\n"
                                 "600111222\n"
                                 "Calle de la Princesa \r\n25, 3º izquierda\n"
                                 "[NORMAL][NORMAL]====\n"
                                 "\n"
                                 "[GRANDE]1234 Envío a Dom.\n"
                                 "[NORMAL]====\n"
                                 "[GRANDE]9:30\n"
                                 "[NORMAL][CORTE]"_s;
        QCOMPARE(Texto(imp, p), esperado);
    }

    void Recogida() {
        ClassConfigImpresora imp = Horno(ruta).Valor();
        // The water (product 30) prints even though category 99 matches nothing. The menu prints
        // through its own Horno lines, so this ticket has both kinds of line.
        imp.ProductosIds = u"30"_s;
        imp.CategoriasIds = u"99"_s;
        // With 1, the final line "1234 Recogen" comes with no blank line before it.
        imp.NumPedidoYFormaenvFinal = 1;
        imp.ProductosYComentariosGrande = true;
        imp.ProductosYComentariosMayus = true;
        imp.NumLineasBlancoFinal = 2;
        imp.EPComSubirLineas = u"27,100,3"_s;
        Pedido p = PedidoCocina;
        p.FormaEntrega = u"Recogen"_s;
        // With an estimated time of "0", no delivery time is printed, even though
        // MostrarHoraEntrega is set below.
        p.TiempoEstimado = u"0"_s;
        imp.MostrarHoraEntrega = true;
        const QString esperado = u"[INICIO][TABLA 16]"
                                 "[NORMAL]05/08/2022 9:07:03\n"
                                 "[GRANDE]Ped. Nº: 1234\n"
                                 "[NORMAL]Recogen\n"
                                 "[NORMAL][GRANDE]1 X AGUA\n"
                                 "[NORMAL][GRANDE]6 X NUGGETS\n"
                                 "[NORMAL][GRANDE]JUGUETE APARTE\n"
                                 "[NORMAL][NORMAL]====\n"
                                 "[GRANDE]1234 Recogen\n"
                                 "[NORMAL]\n\n"
                                 "[AVANCE 3][CORTE]"_s;
        QCOMPARE(Texto(imp, p), esperado);
    }

    // The expected lines are not reshaped: options stay on the product line, since
    // SaltoLineaOpciones is off.
    void Seleccion_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("categorias");
        QTest::addColumn<QString>("excepciones");
        QTest::addColumn<QString>("productos");
        QTest::addColumn<QString>("lineas");
        // Each product line is followed by "[NORMAL]". The menu prints its Horno or Plancha lines,
        // never its own name.
        const QString pizza = u"2 X Pizza Margarita - Masa: Fina\n[NORMAL]"_s;
        const QString hamburguesa = u"1 X Hamburguesa - Salsas: Ketchup, Mayonesa\n[NORMAL]"_s;
        const QString agua = u"1 X Agua\n[NORMAL]"_s;
        const QString menuHorno = u"6 X Nuggets\n[NORMAL]Juguete aparte\n[NORMAL]"_s;
        const QString menuPlancha = u"2 X Hamburguesita\n[NORMAL]Juguete aparte\n[NORMAL]"_s;
        QTest::newRow("sin listas: todo") << u"Horno"_s << QString() << QString() << QString()
                                          << pizza + hamburguesa + agua + menuHorno;
        QTest::newRow("categorías")
            << u"Horno"_s << u"1,2"_s << QString() << QString() << pizza + hamburguesa + menuHorno;
        QTest::newRow("productos añadidos")
            << u"Horno"_s << u"1"_s << QString() << u"30"_s << pizza + agua + menuHorno;
        // The burger (20) is both listed and excluded, and it does not print: exceptions win.
        QTest::newRow("excepción gana a categoría y producto")
            << u"Horno"_s << u"1,2"_s << u"20"_s << u"20"_s << pizza + menuHorno;
        // With no categories every product is selected, and the exceptions then drop the pizza
        // (10) and the water (30).
        QTest::newRow("excepciones sin categorías")
            << u"Horno"_s << QString() << u"10,30"_s << QString() << hamburguesa + menuHorno;
        // The menu's own category selects nothing: it goes by its kitchen lines only.
        QTest::newRow("líneas de cocina mandan sobre la categoría")
            << u"Plancha"_s << u"4"_s << QString() << u"30"_s << agua + menuPlancha;
        // The menu is listed by category and by id, yet it prints nothing, because none of its
        // kitchen lines names this printer.
        QTest::newRow("impresora no nombrada en las líneas")
            << u"Bebidas"_s << u"3,4"_s << QString() << u"40"_s << agua;
    }
    void Seleccion() {
        QFETCH(QString, nombre);
        QFETCH(QString, categorias);
        QFETCH(QString, excepciones);
        QFETCH(QString, productos);
        QFETCH(QString, lineas);
        // The printer name decides which of the menu's kitchen lines apply.
        ClassConfigImpresora imp = Horno(ruta).Nombre(nombre).Valor();
        imp.CategoriasIds = categorias;
        imp.ProductosExcepIds = excepciones;
        imp.ProductosIds = productos;
        QCOMPARE(Cuerpo(Texto(imp, PedidoCocina)), lineas);
    }

    // Each row is one product with quantity 2 whose kitchen lines are the first column.
    void LineasCocina_data() {
        QTest::addColumn<QString>("lineasCocina");
        QTest::addColumn<QString>("opciones"); // S salto, M mayúsculas, R reemplazo, G grande,
                                               // P separador
        QTest::addColumn<QString>("lineas");
        // The free text comes first because it comes first in the kitchen lines. The named line
        // gets 1 × 2 = 2 units.
        QTest::newRow("texto libre antes de la línea nombrada")
            << u"TEXTOLIBRE//Sin gluten&&Horno//1//Pizza - Masa: Fina"_s << QString()
            << u"Sin gluten\n[NORMAL]2 X Pizza - Masa: Fina\n[NORMAL]"_s;
        // Both Horno lines print in their own order, 2 × 2 = 4 and 1 × 2 = 2. The Plancha line is
        // skipped.
        QTest::newRow("varias líneas para la misma impresora")
            << u"Horno//2//Pizza&&Plancha//1//Carne&&Horno//1//Pan"_s << QString()
            << u"4 X Pizza\n[NORMAL]2 X Pan\n[NORMAL]"_s;
        // Named lines are reshaped and cleaned; free texts keep their characters.
        QTest::newRow("opciones, mayúsculas, reemplazo, grande y separador")
            << u"Horno//1//Piña - Salsas: Tomate, Pesto&&TEXTOLIBRE//Sin ñ"_s << u"SMRGP"_s
            << u"====\n[GRANDE]2 X PINA\n -SALSAS: \n  TOMATE\n  PESTO\n[NORMAL]"
               "====\n[GRANDE]SIN Ñ\n[NORMAL]"_s;
    }
    void LineasCocina() {
        QFETCH(QString, lineasCocina);
        QFETCH(QString, opciones);
        QFETCH(QString, lineas);
        ClassConfigImpresora imp = Horno(ruta).Valor();
        // Category 99 selects nothing, so the product prints only through its kitchen lines.
        imp.CategoriasIds = u"99"_s;
        imp.SaltoLineaOpciones = opciones.contains(u'S');
        imp.ProductosYComentariosMayus = opciones.contains(u'M');
        imp.ReemplazarCaracEsp = opciones.contains(u'R');
        imp.ProductosYComentariosGrande = opciones.contains(u'G');
        imp.MostrarSeparadorProductos = opciones.contains(u'P');
        Pedido p = PedidoCocina;
        // A single product with quantity 2, which multiplies the units of each named line.
        p.Productos = {{2, u"Menú"_s, u"10,00"_s, 40, 4, lineasCocina}};
        QCOMPARE(Cuerpo(Texto(imp, p)), lineas);
    }

    // Nothing concerns the printer: the port is never opened, so a device that does not exist
    // is no error, even with comments and customer data to print.
    void NadaQueImprimir_data() {
        // The rows use FormaEnvio 0 for any delivery, 1 for home delivery only and 2 for pickup
        // only.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("categorias");
        QTest::addColumn<int>("formaEnvio");
        QTest::addColumn<QString>("formaEntrega");
        const QString domicilio = u"Calle Mayor 1"_s;
        QTest::newRow("ningún producto seleccionado") << u"Postres"_s << u"9"_s << 0 << domicilio;
        QTest::newRow("solo recogida, pedido a domicilio")
            << u"Horno"_s << QString() << 2 << domicilio;
        QTest::newRow("solo domicilio, pedido a recoger")
            << u"Horno"_s << QString() << 1 << u"Recogen"_s;
    }
    void NadaQueImprimir() {
        QFETCH(QString, nombre);
        QFETCH(QString, categorias);
        QFETCH(int, formaEnvio);
        QFETCH(QString, formaEntrega);
        // The device lies under a folder that does not exist. Any attempt to open the port would
        // return an error and show a dialog.
        ClassConfigImpresora imp = Horno(carpeta.filePath(u"no/existe"_s)).Nombre(nombre).Valor();
        imp.CategoriasIds = categorias;
        imp.FormaEnvio = static_cast<qint16>(formaEnvio);
        imp.DatosClienteCocina = true;
        Pedido p = PedidoCocina;
        p.Comentarios = u"Sin cebolla"_s;
        p.FormaEntrega = formaEntrega;
        // No error and no dialog, even with comments and customer data set.
        QVERIFY(!Ticket(imp, p).HayError());
        QCOMPARE(dialogos.Textos(), QStringList());

        // The same printer with a device that exists prints for the other kind of delivery.
        imp.EPConexion = u"file:"_s + ruta;
        // The row with FormaEnvio 0 selects no product at all, so changing the delivery would not
        // give it anything to print.
        if (formaEnvio != 0) {
            // Swaps the delivery kind, so the order now matches what the printer accepts.
            p.FormaEntrega = formaEntrega == u"Recogen"_s ? u"Calle Mayor 1"_s : u"Recogen"_s;
            QVERIFY(Texto(imp, p).contains(u"6 X Nuggets\n"_s));
        }
    }

    void Fallos_data() {
        QTest::addColumn<QString>("categorias");
        QTest::addColumn<QString>("lineasMenu");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("descripcion");
        // The expected error number and dialog description go with each malformed category list or
        // kitchen line.
        QTest::addColumn<bool>("impreso"); // the header came before the failure
        // "1" matches the pizza's category before "x" is read; the burger reaches it.
        QTest::newRow("id no numérico tras la cabecera")
            << u"1,x"_s << LineasMenu << ErrorIdNoNumerico
            << u"La categoría \"x\" no es un número entero"_s << true;
        QTest::newRow("id no numérico antes de nada")
            << u"x,1"_s << LineasMenu << ErrorIdNoNumerico
            << u"La categoría \"x\" no es un número entero"_s << false;
        // The error number for this row is ErrorIdDesbordamiento, not ErrorIdNoNumerico.
        QTest::newRow("id desbordado")
            << u"99999999999"_s << LineasMenu << ErrorIdDesbordamiento
            << u"La categoría \"99999999999\" está fuera de intervalo"_s << false;
        QTest::newRow("unidades no numéricas")
            << u"99"_s << u"Horno//tres//Nuggets"_s << ErrorIdNoNumerico
            << u"Las unidades de la línea de cocina \"tres\" no es un número entero"_s << false;
        // "Horno//3" has units but no text, so the entry is reported as incomplete.
        QTest::newRow("entrada incompleta")
            << u"99"_s << u"Horno//3"_s << ErrorEntradaIncompleta
            << u"La línea de cocina \"Horno//3\" está incompleta"_s << false;
    }
    void Fallos() {
        QFETCH(QString, categorias);
        QFETCH(QString, lineasMenu);
        QFETCH(int, numero);
        QFETCH(QString, descripcion);
        QFETCH(bool, impreso);
        ClassConfigImpresora imp = Horno(ruta).Valor();
        imp.CategoriasIds = categorias;
        Pedido p = PedidoCocina;
        // Only the menu's kitchen lines change. The other products keep their ids and categories.
        p.Productos.last().LineasCocina = lineasMenu;
        p.Comentarios = u"Sin cebolla"_s;
        // The file is created by hand because `Texto` is not used, so whatever the ticket writes
        // before failing can be read back.
        QVERIFY(CrearArchivoImpresora(ruta));
        // The dialog is answered before the ticket runs, since the error dialog appears during the
        // call.
        dialogos.Responder(RespuestaDialogo::Aceptar);
        const ErrorEjecucion error = Ticket(imp, p);
        QCOMPARE(error.numero, numero);
        // The dialog text combines the error number and the description in one fixed sentence.
        QCOMPARE(dialogos.Textos(),
                 QStringList{u"Se ha producido un error. Tipo de error = "_s +
                             QString::number(numero) + u". Descripción: "_s + descripcion});
        // The copy stops at the failure: what came before it reaches the printer, no more.
        const QString texto = DecodificarESCPOS(LeerArchivoImpresora(ruta));
        // The pizza line is the last thing written before the failure, because the burger's check
        // reaches the "x".
        if (impreso) {
            QVERIFY2(texto.endsWith(u"2 X Pizza Margarita - Masa: Fina\n[NORMAL]"_s),
                     qPrintable(texto));
        } else {
            QCOMPARE(texto, QString());
        }
        // Clears the expected dialog so that `cleanup` passes.
        dialogos.Olvidar();
    }

    void PuertoInexistente() {
        const ClassConfigImpresora imp = Horno(carpeta.filePath(u"no/existe"_s)).Valor();
        dialogos.Responder(RespuestaDialogo::Aceptar);
        // A device that cannot be found gives ArchivoNoEncontrado, and the dialog names the
        // printer.
        QCOMPARE(Ticket(imp, PedidoCocina).numero, ErrorEjecucion::ArchivoNoEncontrado);
        QCOMPARE(dialogos.Textos(),
                 QStringList{u"La conexión indicada para la impresora Horno no se corresponde "
                             "con ningún puerto de impresora."_s});
        dialogos.Olvidar();
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestTicketCocina)
#include "tst_ticketcocina.moc"
