// Driver tickets drawn onto a recording page: what is drawn, at which size and where, and the
// replay of a recording onto another page.

#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "printing/DibujoDriver.h"
#include "printing/TicketClienteDriver.h"
#include "printing/TicketCocinaDriver.h"
#include "support/DatosConfiguracion.h"
#include "support/DatosImpresora.h"
#include "support/DatosPedido.h"
#include "support/RelojFijo.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The separator as `Dibujado` lists it: it is drawn at 8 points.
const QString Sep = u"8 ------"_s;

// A customer printer. Its 60-twip margin, its origin at (100, 200) and its 3 blank lines at the
// end are the values behind the positions checked in `ticketCliente`.
const ClassConfigImpresora DriverBarra = ConstructorImpresora::Driver(u"Barra DW"_s)
                                             .Separador(u"------"_s)
                                             .MargenEntreLineas(60)
                                             .Inicio(100, 200)
                                             .LineasBlancoFinal(3)
                                             .Valor();

// The same layout as a kitchen printer on category "5", with the printer's name printed.
const ClassConfigImpresora DriverCocina = ConstructorImpresora::Driver(u"Cocina"_s)
                                              .Separador(u"------"_s)
                                              .MargenEntreLineas(60)
                                              .Inicio(100, 200)
                                              .LineasBlancoFinal(3)
                                              .Cocina(u"5"_s)
                                              .MostrarNombre(true)
                                              .Valor();

// The expected tickets show more than the salad (the burger, the comments, the phone), so the rest
// of the order comes from the PagadoConTarjeta preset.
const Pedido PedidoDibujado = ConstructorPedido::PagadoConTarjeta()
                                  .Producto(1, u"Ensalada de la casa grande"_s, u"9,00"_s, 2, 7)
                                  .ComisionPaypal(u"0€"_s)
                                  .Total(u"32,00€"_s)
                                  .Cliente(u"Luis"_s)
                                  .Entrega(u"Calle Mayor 5"_s)
                                  .Valor();

// Supplies the "Bar Pepe" heading drawn at the top of the customer ticket.
const ConfigGeneral ConfigBarPepe = ConstructorConfigGeneral().Ticket(u"Bar Pepe"_s).Valor();

// Each text drawn, after the font size in force when it was drawn.
QStringList Dibujado(const PaginaGrabada& pagina) {
    // A text drawn before any font operation is listed with size 0.
    QStringList lineas;
    double tamanno = 0;
    for (const OperacionPagina& op : pagina.Operaciones()) {
        // A font operation only changes the size used for later texts. Every other kind of
        // operation is left out of the list.
        if (op.tipo == OperacionPagina::Tipo::Fuente) {
            tamanno = op.tamanno;
        } else if (op.tipo == OperacionPagina::Tipo::Escribir) {
            lineas.append(QString::number(tamanno) + u" "_s + op.texto);
        }
    }
    return lineas;
}

// Keeps the text operations with their coordinates, so positions can be checked without the font
// and page operations in between.
QList<OperacionPagina> Escritos(const PaginaGrabada& pagina) {
    QList<OperacionPagina> escritos;
    for (const OperacionPagina& op : pagina.Operaciones()) {
        if (op.tipo == OperacionPagina::Tipo::Escribir) {
            escritos.append(op);
        }
    }
    return escritos;
}

} // namespace

class TestTicketDriver : public QObject {
    Q_OBJECT

private slots:
    // Every row fits columns = ancho × factor ÷ tamanno, rounded half to even. For example, 80 ×
    // 3.8448 = 307.584; divided by 10 that is 30.76, which gives 31, and divided by 14 it is
    // 21.97, which gives 22. 2.5 rounds to 2 and 3.5 to 4.
    void columnas_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("tamanno");
        QTest::addColumn<int>("columnas");
        QTest::newRow("80 mm a 10 puntos") << 80 << 3.8448 << 10.0 << 31;
        QTest::newRow("80 mm a 14 puntos") << 80 << 3.8448 << 14.0 << 22;
        QTest::newRow("media hacia el par, abajo") << 5 << 1.0 << 2.0 << 2;
        QTest::newRow("media hacia el par, arriba") << 7 << 1.0 << 2.0 << 4;
        // A size of 0 or a width of 0 gives 0 columns instead of a division by zero.
        QTest::newRow("tamaño 0: ancho desconocido") << 80 << 3.8448 << 0.0 << 0;
        QTest::newRow("sin papel") << 0 << 3.8448 << 10.0 << 0;
    }
    void columnas() {
        QFETCH(int, ancho);
        QFETCH(double, factor);
        QFETCH(double, tamanno);
        QFETCH(int, columnas);
        QCOMPARE(ColumnasDriver(static_cast<qint16>(ancho), factor, tamanno), columnas);
    }

    // A width of 0 wraps nothing and never loops.
    void ajusteSinAncho() {
        // With no width, nothing wraps, but each "\n" still comes back as "\r\n".
        QCOMPARE(AjustarLineasDriver(u"uno dos tres\ncuatro"_s, 0, 3.8448, 10),
                 u"uno dos tres\r\ncuatro"_s);
        // With size 0, the text comes back exactly as given, with no line ending change.
        QCOMPARE(AjustarLineasDriver(u"uno dos tres"_s, 80, 3.8448, 0), u"uno dos tres"_s);
    }

    // The whole customer ticket: sizes, wraps at 31 and 22 columns, prices ending at the right
    // margin or on a line of their own, "Comentarios:" 2 points above the small size, "Teléfono: "
    // before the number, and three empty lines and "." at the end.
    void ticketCliente() {
        const PaginaGrabada pagina =
            TicketClienteDriver(DriverBarra, PedidoDibujado, ConfigBarPepe, RelojFijo());
        const QStringList esperado = {
            u"14 Bar Pepe"_s,
            Sep,
            u"10 05/08/2022 9:07:03"_s,
            u"14 Gracias"_s,
            Sep,
            u"14 Ped. Nº: 8001"_s,
            u"10 2 X Hamburguesa completa con "_s,
            u"10 patatas - Salsas: Ketchup, "_s,
            u"10 Mostaza                  12,50€"_s,
            u"10 1 X Ensalada de la casa grande"_s,
            u"10                           9,00€"_s,
            Sep,
            u"12 Comentarios:"_s,
            u"10 Sin cebolla"_s,
            Sep,
            u"10 Importe envío: 2,00€"_s,
            u"10 Descuento: 0,00€"_s,
            u"14 Total:          32,00€"_s,
            Sep,
            u"10 Cliente: "_s,
            u"10 Luis"_s,
            u"10 Teléfono: 611222333"_s,
            u"10 Calle Mayor 5"_s,
            Sep,
            u"10 Realizado el:"_s,
            u"10 05/08/2022 21:02"_s,
            u"10 Para: Ahora"_s,
            u"10 Pedidos anteriores: 3"_s,
            u"14 PAGADO"_s,
            u"10 Método de pago: Tarjeta"_s,
            Sep,
            u"10 Aceptado"_s,
            u"10 30 Minutos"_s,
            Sep,
            u"10 Vuelva pronto"_s,
            u"10 "_s,
            u"10 "_s,
            u"10 "_s,
            u"10 ."_s,
        };
        QCOMPARE(Dibujado(pagina), esperado);

        // It starts on the record's printer, on its 80 mm roll, with its font.
        const QList<OperacionPagina>& ops = pagina.Operaciones();
        // The drawing opens by selecting the printer by name, then starts a page whose x holds the
        // 80 mm width, then sets the font.
        QCOMPARE(ops[0].tipo, OperacionPagina::Tipo::SeleccionarImpresora);
        QCOMPARE(ops[0].texto, u"Barra DW"_s);
        QCOMPARE(ops[1].tipo, OperacionPagina::Tipo::Empezar);
        QCOMPARE(ops[1].x, 80.0);
        QCOMPARE(ops[2].texto, u"Arial"_s);
        QVERIFY(pagina.Terminada());

        // Positions: the origin offset, 24 twips a point per line, the margins and separators.
        const QList<OperacionPagina> escritos = Escritos(pagina);
        for (const OperacionPagina& op : escritos) {
            // Every text starts at the origin's x of 100. Prices are aligned with spaces inside
            // the text, not by moving x.
            QCOMPARE(op.x, 100.0);
        }
        QCOMPARE(escritos[0].y, 200.0);
        // The heading at 14 points advances 14 × 24 = 336 twips, plus the 60-twip margin, which
        // puts the separator at 596.
        QCOMPARE(escritos[1].y, 200.0 + 14 * 24 + 60);        // separator after a margin
        QCOMPARE(escritos[2].y, escritos[1].y + 8 * 24 + 60); // date after a margin
        // A wrapped continuation advances only by its line height, 10 × 24 = 240, with no margin.
        QCOMPARE(escritos[7].y, escritos[6].y + 10 * 24);     // wrapped product line
        // The fifth text from the end is "Vuelva pronto". The three blank lines and "." follow it
        // at 240 twips each.
        QCOMPARE(escritos.last().y, escritos[escritos.size() - 5].y + 4 * 10 * 24);
        // The page is one small line longer than the position of the last text.
        QCOMPARE(pagina.LargoTwips(), escritos.last().y + 10 * 24);
    }

    // Options one a line with SaltoLineaOpciones, upper case with ProductosYComentariosMayus (the
    // price too), products and comments at the large size with ProductosYComentariosGrande.
    void productosReformados() {
        ClassConfigImpresora imp = DriverBarra;
        imp.SaltoLineaOpciones = true;
        imp.ProductosYComentariosMayus = true;
        imp.ProductosYComentariosGrande = true;
        Pedido pedido = PedidoDibujado;
        pedido.Productos = {
            {1, u"Pizza - Extras: atún, olivas - Masa: fina"_s, u"9,50"_s, 1, 5, {}}};
        pedido.Comentarios = u"Poco hecha"_s;
        const QStringList dibujado =
            Dibujado(TicketClienteDriver(imp, pedido, ConfigBarPepe, RelojFijo()));
        // The reshaped product starts right after the order number line.
        const qsizetype i = dibujado.indexOf(u"14 Ped. Nº: 8001"_s);
        QVERIFY(i > 0);
        // The price stays on the last option line, in upper case like the rest. The comment text
        // is at the large size, while its heading stays at 12 points.
        QCOMPARE(dibujado.mid(i + 1, 8),
                 (QStringList{u"14 1 X PIZZA"_s, u"14  -EXTRAS: "_s, u"14   ATÚN"_s,
                              u"14   OLIVAS"_s, u"14  -MASA: FINA     9,50€"_s, Sep,
                              u"12 Comentarios:"_s, u"14 POCO HECHA"_s}));
    }

    // A scheduled, rejected or on-time order: the state block and the expected time.
    void bloqueEstado_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("minutos");
        QTest::addColumn<QStringList>("lineas");
        // Accepted at 21:37 with 30 minutes, so the expected time is 22:07.
        QTest::newRow("a tiempo") << u"Aceptado"_s << u"Para: Ahora"_s << u"30"_s
                                  << QStringList{u"10 Aceptado: 30 Minutos"_s, u"14 22:07"_s};
        // With "0" minutes, "No especificado" is shown and no time is drawn.
        QTest::newRow("sin tiempo") << u"Aceptado"_s << u"Para: Ahora"_s << u"0"_s
                                    << QStringList{u"10 Aceptado: No especificado"_s};
        QTest::newRow("programado")
            << u"Aceptado"_s << u"Para: 22:30"_s << u"30"_s << QStringList{u"10 Aceptado"_s};
        // A rejected order shows its reason on a line of its own.
        QTest::newRow("rechazado") << u"Rechazado"_s << u"Para: Ahora"_s << u"30"_s
                                   << QStringList{u"10 Rechazado"_s, u"10 Cerrado"_s};
    }
    void bloqueEstado() {
        QFETCH(QString, estado);
        QFETCH(QString, para);
        QFETCH(QString, minutos);
        QFETCH(QStringList, lineas);
        ClassConfigImpresora imp = DriverBarra;
        imp.MostrarHoraEntrega = true;
        Pedido pedido = PedidoDibujado;
        pedido.Estado = estado;
        pedido.Para = para;
        pedido.TiempoEstimado = minutos;
        pedido.MotivoRechazo = u"Cerrado"_s;
        pedido.FechaAceptado = QDateTime(QDate(2022, 8, 5), QTime(21, 37, 0));
        const QStringList dibujado =
            Dibujado(TicketClienteDriver(imp, pedido, ConfigBarPepe, RelojFijo()));
        // The +2 skips the payment line and the separator after it. The block ends at the last
        // separator, before "Vuelva pronto".
        const qsizetype desde = dibujado.indexOf(u"10 Método de pago: Tarjeta"_s) + 2;
        const qsizetype hasta = dibujado.lastIndexOf(Sep);
        QCOMPARE(dibujado.mid(desde, hasta - desde), lineas);
    }

    // Kitchen: categories alone select (an excluded product and one with kitchen lines still
    // print when their category is listed), no prices, the printer's name in large print.
    void ticketCocina() {
        ClassConfigImpresora imp = DriverCocina;
        imp.ProductosExcepIds = u"1"_s;
        Pedido pedido = PedidoDibujado;
        // The cake is drawn as a product line of 1 × 3 units. Its kitchen lines name "Postres",
        // not this printer, and they are not used.
        pedido.Productos.append({3, u"Tarta"_s, u"4,00"_s, 9, 5, u"Postres//1//Tarta"_s});
        const std::optional<PaginaGrabada> pagina = TicketCocinaDriver(imp, pedido, RelojFijo());
        QVERIFY(pagina.has_value());
        const QStringList esperado = {
            u"14 Cocina"_s,
            u"10 05/08/2022 9:07:03"_s,
            u"14 Ped. Nº: 8001"_s,
            u"10 Envío a domicilio"_s,
            u"10 2 X Hamburguesa completa con "_s,
            u"10 patatas - Salsas: Ketchup, "_s,
            u"10 Mostaza"_s,
            u"10 3 X Tarta"_s,
            Sep,
            u"12 Comentarios:"_s,
            u"10 Sin cebolla"_s,
            u"10 "_s,
            u"10 "_s,
            u"10 "_s,
            u"10 ."_s,
        };
        QCOMPARE(Dibujado(*pagina), esperado);
        // The kitchen drawing selects the printer record's own name.
        QCOMPARE(pagina->Operaciones()[0].texto, u"Cocina"_s);
    }

    // No document at all when the kitchen has nothing of the order to prepare.
    void cocinaSinNadaQueImprimir_data() {
        QTest::addColumn<QString>("categorias");
        QTest::addColumn<int>("formaEnvio");
        // No category matches, and the "x" causes no error here: the test expects no page at all.
        QTest::newRow("otras categorias") << u"9,x"_s << 0;
        // FormaEnvio 2 with an order that has a delivery address.
        QTest::newRow("solo recogida") << u""_s << 2;
    }
    void cocinaSinNadaQueImprimir() {
        QFETCH(QString, categorias);
        QFETCH(int, formaEnvio);
        ClassConfigImpresora imp = DriverCocina;
        imp.CategoriasIds = categorias;
        imp.FormaEnvio = static_cast<qint16>(formaEnvio);
        QVERIFY(!TicketCocinaDriver(imp, PedidoDibujado, RelojFijo()).has_value());
        // The cancellation notice follows the same selection and prints nothing either.
        QVERIFY(!TicketCancelacionDriver(imp, PedidoDibujado, RelojFijo()).has_value());
    }

    // The cancellation warning wrapped at the large size; customer printers get none.
    void ticketCancelacion() {
        ClassConfigImpresora imp = DriverCocina;
        // A single blank line, drawn at the large size, comes before the closing ".".
        imp.NumLineasBlancoFinal = 1;
        const std::optional<PaginaGrabada> pagina =
            TicketCancelacionDriver(imp, PedidoDibujado, RelojFijo());
        QVERIFY(pagina.has_value());
        QCOMPARE(Dibujado(*pagina),
                 (QStringList{u"10 05/08/2022 9:07:03"_s, u"14 ATENCIÓN: SE HA "_s,
                              u"14 CANCELADO EL PEDIDO "_s, u"14 8001"_s, u"14 "_s, u"14 ."_s}));
        QVERIFY(pagina->Terminada());
        // A customer printer gets no cancellation page.
        QVERIFY(!TicketCancelacionDriver(DriverBarra, PedidoDibujado, RelojFijo()));
        ClassConfigImpresora escpos = DriverCocina;
        escpos.TipoImpresion = u"EP"_s;
        // The same kitchen record gets no cancellation page once its TipoImpresion is "EP".
        QVERIFY(!TicketCancelacionDriver(escpos, PedidoDibujado, RelojFijo()));
    }

    // A record whose sizes were never set draws at 10 points: its lines still follow one another.
    void sinTamannos() {
        ClassConfigImpresora imp = DriverCocina;
        // With both sizes 0, the text is drawn at 10 points, so it wraps wider than in
        // `ticketCancelacion`.
        imp.TamannoFuentePequenna = 0;
        imp.TamannoFuenteGrande = 0;
        const std::optional<PaginaGrabada> pagina =
            TicketCancelacionDriver(imp, PedidoDibujado, RelojFijo());
        QVERIFY(pagina.has_value());
        const QList<OperacionPagina> escritos = Escritos(*pagina);
        // The date, the wrapped warning, one blank line and the "." add up to seven texts.
        QCOMPARE(escritos.size(), 7);
        QCOMPARE(escritos[1].texto, u"ATENCIÓN: SE HA CANCELADO EL "_s);
        for (qsizetype i = 2; i < escritos.size(); ++i) {
            // Each line is 240 twips below the one before it, the 10-point height, with no margin
            // added.
            QCOMPARE(escritos[i].y, escritos[i - 1].y + 10 * 24);
        }
    }

    // A copy replays the same calls, the document's length now the drawing's.
    void reproducir() {
        const PaginaGrabada original =
            TicketClienteDriver(DriverBarra, PedidoDibujado, ConfigBarPepe, RelojFijo());
        // The copy is replayed instead of the original, so replaying a copied recording is what
        // gets checked.
        const PaginaGrabada copia = original;
        PaginaGrabada destino;
        QVERIFY(!ReproducirPagina(copia, destino).HayError());
        QCOMPARE(destino.Operaciones().size(), original.Operaciones().size());
        for (qsizetype i = 0; i < destino.Operaciones().size(); ++i) {
            OperacionPagina esperada = original.Operaciones()[i];
            if (esperada.tipo == OperacionPagina::Tipo::Empezar) {
                // The only expected difference is that the start operation now carries the
                // recording's full length in its y.
                esperada.y = original.LargoTwips();
            }
            QCOMPARE(destino.Operaciones()[i], esperada);
        }
    }
};

QTEST_GUILESS_MAIN(TestTicketDriver)
#include "tst_ticketdriver.moc"
