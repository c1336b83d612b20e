// The product lists' data: reading the menu and the sold-out list, the rows each list shows,
// the row keys and the answers to a change.

#include "core/Json.h"
#include "products/ListaProductos.h"
#include "support/DatosPedido.h"
#include "support/Rutas.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Two categories in menu order, with each kind of "nocarro" and "fechahoraagotado".
const QString MenuRestaurante = uR"({"categorias":[
    {"nombre":"Pizzas","productos":[
        {"id":11,"nombre":"Pizza margarita","pvp":9.50,"nocarro":false,"fechahoraagotado":null},
        {"id":12,"nombre":"Pizza barbacoa","pvp":11,"nocarro":null,
         "fechahoraagotado":"2022-08-05T20:00:00"},
        {"id":13,"nombre":"Pizza del chef","pvp":14.25,"nocarro":true,"fechahoraagotado":null}]},
    {"nombre":"Bebidas","productos":[
        {"id":21,"nombre":"Agua","pvp":1.2,"nocarro":false,"fechahoraagotado":null},
        {"id":22,"nombre":"Caña - grande","pvp":"2,00","nocarro":false,
         "fechahoraagotado":null}]}]})"_s;

// Reduces the rows to their names, in row order, so a comparison checks which products are listed
// and in what order, ignoring key, price and mark.
QStringList Nombres(const QList<FilaListaProducto>& filas) {
    QStringList nombres;
    for (const FilaListaProducto& fila : filas) {
        nombres.append(fila.nombre);
    }
    return nombres;
}

} // namespace

// Each slot exercises one of the list's data functions directly, with no window or backend, which
// is why a GUI-less test main is enough.
class PruebaListaProductos : public QObject {
    Q_OBJECT

private slots:
    // For a list 9735 wide, the check column takes 500 and the price 850, and the product name
    // gets what is left after another 320: 9735 - 500 - 850 - 320 = 8065. The last field is set
    // only for the price column.
    void columnasSegunAnchoDeLista() {
        const QList<ColumnaProducto> columnas = ColumnasListaProductos(9735);
        const QList<ColumnaProducto> esperadas = {
            {u"Nula"_s, QString(), 500, false},
            {u"Producto"_s, u"Producto"_s, 9735 - 500 - 850 - 320, false},
            {u"Precio"_s, u"Precio(€)"_s, 850, true},
        };
        QCOMPARE(columnas, esperadas);
    }

    // JSON numbers come out with a decimal comma, trailing zeros dropped, the exponent expanded
    // and no thousands separator. A JSON string is shown exactly as sent, dot included. A null
    // gives a null QString.
    void precios_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("texto");
        QTest::newRow("decimales propios") << u"9.50"_s << u"9,5"_s;
        QTest::newRow("entero") << u"12"_s << u"12"_s;
        QTest::newRow("entero con ceros") << u"12.00"_s << u"12"_s;
        QTest::newRow("negativo") << u"-0.25"_s << u"-0,25"_s;
        QTest::newRow("exponente") << u"1.5e3"_s << u"1500"_s;
        QTest::newRow("sin separador de miles") << u"1234567.891"_s << u"1234567,891"_s;
        QTest::newRow("texto tal cual") << u"\"2.00\""_s << u"2.00"_s;
        QTest::newRow("nulo") << u"null"_s << QString();
    }
    void precios() {
        QFETCH(QString, json);
        QFETCH(QString, texto);
        // The value is wrapped in an object so the parser gets a whole document, then read back
        // through Item as a product's "pvp" would be.
        const std::unique_ptr<ValorJSON> raiz = ParsearJSON(u"{\"pvp\":"_s + json + u"}"_s);
        // Stops the row on a parse failure before the null root is dereferenced.
        QVERIFY(raiz);
        QCOMPARE(TextoPrecio(raiz->Item(u"pvp"_s)), texto);
    }

    // A key is "pr-" plus a signed decimal within qint32. "pr-pr-5" gives 5, so every "pr-" is
    // removed, not only the leading one. 2147483648 is one past the maximum and is refused. Plus
    // signs, blanks, hex and non-Latin digits are also refused.
    void idDeClave_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<int>("id");
        QTest::newRow("normal") << u"pr-15"_s << true << 15;
        QTest::newRow("cero") << u"pr-0"_s << true << 0;
        QTest::newRow("negativo") << u"pr--7"_s << true << -7;
        QTest::newRow("máximo") << u"pr-2147483647"_s << true << 2147483647;
        // 2147483648 does not fit in an int literal, so it is negated as a long long and then
        // narrowed to INT_MIN.
        QTest::newRow("mínimo") << u"pr--2147483648"_s << true << int(-2147483648LL);
        QTest::newRow("cada pr- se quita") << u"pr-pr-5"_s << true << 5;
        QTest::newRow("fuera de rango") << u"pr-2147483648"_s << false << 0;
        QTest::newRow("muy largo") << u"pr-99999999999999999999999"_s << false << 0;
        QTest::newRow("vacía") << u"pr-"_s << false << 0;
        QTest::newRow("solo signo") << u"pr--"_s << false << 0;
        QTest::newRow("letras detrás") << u"pr-5a"_s << false << 0;
        QTest::newRow("blanco") << u"pr- 5"_s << false << 0;
        QTest::newRow("signo más") << u"pr-+5"_s << false << 0;
        QTest::newRow("decimal") << u"pr-1.5"_s << false << 0;
        QTest::newRow("hexadecimal") << u"pr-0x1F"_s << false << 0;
        QTest::newRow("cifras no latinas") << u"pr-٣"_s << false << 0;
    }
    void idDeClave() {
        QFETCH(QString, clave);
        QFETCH(bool, valida);
        QFETCH(int, id);
        const std::optional<qint32> leido = IdProductoDeClave(clave);
        QCOMPARE(leido.has_value(), valida);
        // The id is compared only for valid keys; dereferencing an empty optional would be
        // undefined.
        if (valida) {
            QCOMPARE(*leido, id);
        }
    }

    // A line matches when it equals the name or starts with the name followed by " - ". The
    // comparison is case-sensitive, and only the part before the first " - " counts: "Pizza
    // margarita - Extra queso" does not match. "Tarta-Queso" has no spaced separator, so it does
    // not match "Tarta".
    void productoEnPedido_data() {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("esta");
        const QStringList pedido = {u"Agua"_s, u"Pizza margarita - Extra queso - Sin aceitunas"_s};
        QTest::newRow("nombre exacto") << pedido << u"Agua"_s << true;
        QTest::newRow("nombre con opciones") << pedido << u"Pizza margarita"_s << true;
        QTest::newRow("otra caja de letras") << pedido << u"pizza margarita"_s << false;
        QTest::newRow("solo el principio") << pedido << u"Pizza"_s << false;
        QTest::newRow("con la primera opción")
            << pedido << u"Pizza margarita - Extra queso"_s << false;
        QTest::newRow("blanco de más") << pedido << u"Agua "_s << false;
        QTest::newRow("guion sin blancos") << QStringList{u"Tarta-Queso"_s} << u"Tarta"_s << false;
        QTest::newRow("pedido vacío") << QStringList() << u"Agua"_s << false;
    }
    void productoEnPedido() {
        QFETCH(QStringList, lineas);
        QFETCH(QString, nombre);
        QFETCH(bool, esta);
        // The builder adds one order line per string. With an empty list, the order has no lines
        // and nothing matches.
        QCOMPARE(ProductoEnPedido(ConstructorPedido::Vacio().UnoDeCada(lineas).Valor(), nombre),
                 esta);
    }

    // The menu keeps menu order, reads its marks and repairs its text; the menu window lists
    // every product offered online and the per-order window only the order's, priced with " €".
    void cartaYSusListas() {
        // "Caña" as UTF-8 bytes read one per character, as the transports deliver them.
        QString respuesta = MenuRestaurante;
        // The literal is split after \xb1 because a hex escape would otherwise swallow the
        // following "a" as another digit. LeerCarta must turn the two Latin-1 characters back into
        // "ñ".
        respuesta.replace(u"Caña"_s, QString::fromLatin1("Ca\xc3\xb1"
                                                         "a"));
        const Carta carta = LeerCarta(respuesta);
        QVERIFY(!carta.Vacia());
        QCOMPARE(carta.categorias.size(), 2);
        // Products are indexed as [category][position in menu]. The sold-out timestamp is kept as
        // the text received.
        QCOMPARE(carta.categorias[0][1].fechahoraagotado, u"2022-08-05T20:00:00"_s);
        QCOMPARE(carta.categorias[1][1].nombre, u"Caña - grande"_s);

        // The chef's pizza (nocarro true) is left out, but the barbecue pizza with a null nocarro
        // stays. The mark is true only where fechahoraagotado is not null. A price sent as the
        // string "2,00" stays as text.
        const QList<FilaListaProducto> general = FilasCarta(carta, TipoListaProductos::Carta, {});
        const QList<FilaListaProducto> esperadas = {
            {u"pr-11"_s, u"Pizza margarita"_s, u"9,5"_s, false},
            {u"pr-12"_s, u"Pizza barbacoa"_s, u"11"_s, true},
            {u"pr-21"_s, u"Agua"_s, u"1,2"_s, false},
            {u"pr-22"_s, u"Caña - grande"_s, u"2,00"_s, false},
        };
        QCOMPARE(general, esperadas);

        const Pedido pedido = ConstructorPedido::Vacio()
                                  .UnoDeCada({u"Pizza barbacoa - Sin cebolla"_s,
                                              u"Pizza del chef"_s, u"Caña - grande"_s, u"Agua"_s})
                                  .Valor();
        // The fill is given the order here, so per-order rows depend on its lines, not on the
        // current state's order.
        const QList<FilaListaProducto> delPedido =
            FilasCarta(carta, TipoListaProductos::Pedido, pedido);
        // The chef's pizza is not offered online; "Caña - grande" is "Caña" in an order line.
        QCOMPARE(Nombres(delPedido), (QStringList{u"Pizza barbacoa"_s, u"Agua"_s}));
        // Only the per-order list appends " €" to the price. The menu list above shows bare "11".
        QCOMPARE(delPedido[0].precio, u"11 €"_s);
        QVERIFY(delPedido[0].agotado);
    }

    // Anything other than an object whose "categorias" is an array leaves the menu empty: error
    // text, HTML, a top-level array, or a number in that field.
    void cartaIlegibleQuedaVacia_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("error") << u"error"_s;
        QTest::newRow("vacía") << QString();
        QTest::newRow("status 500") << u"{\"status\":500}"_s;
        QTest::newRow("página 502") << u"<html><title>502 Bad Gateway</title></html>"_s;
        QTest::newRow("arreglo") << u"[{\"id\":1}]"_s;
        QTest::newRow("categorías no es arreglo") << u"{\"categorias\":5}"_s;
    }
    void cartaIlegibleQuedaVacia() {
        QFETCH(QString, respuesta);
        const Carta carta = LeerCarta(respuesta);
        QVERIFY(carta.Vacia());
        QVERIFY(carta.categorias.isEmpty());
    }

    void listaAgotadosIlegible_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("error") << u"error"_s;
        QTest::newRow("vacía") << QString();
        QTest::newRow("objeto") << u"{\"status\":500}"_s;
        QTest::newRow("texto") << u"\"ok\""_s;
    }
    // Only a JSON array is read as a list. An object or a string gives nullopt, while "[]" is a
    // valid, empty list.
    void listaAgotadosIlegible() {
        QFETCH(QString, respuesta);
        QVERIFY(!LeerListaAgotados(respuesta).has_value());
    }

    // The sold-out list's rows are every entry in the answer's order, menu flags aside; its
    // marks replace those of the menu, matched by id.
    void agotadosMarcanLaCarta() {
        Carta carta = LeerCarta(MenuRestaurante);
        // The trailing 7 is not an object and yields no row, so three rows remain. Id 99 is not on
        // the menu but is still listed, unmarked because its timestamp is null.
        const std::optional<QList<ProductoCarta>> agotados = LeerListaAgotados(uR"([
            {"id":13,"nombre":"Pizza del chef","pvp":14.25,"fechahoraagotado":"ayer"},
            {"id":21,"nombre":"Agua","pvp":1.2,"fechahoraagotado":"hoy"},
            {"id":99,"nombre":"Fuera de carta","pvp":3,"fechahoraagotado":null},
            7])"_s);
        QVERIFY(agotados);

        const QList<FilaListaProducto> filas = FilasAgotados(*agotados);
        const QList<FilaListaProducto> esperadas = {
            {u"pr-13"_s, u"Pizza del chef"_s, u"14,25"_s, true},
            {u"pr-21"_s, u"Agua"_s, u"1,2"_s, true},
            {u"pr-99"_s, u"Fuera de carta"_s, u"3"_s, false},
        };
        QCOMPARE(filas, esperadas);

        // Each menu product takes its mark from the list entry with the same id. A product missing
        // from the list loses its mark, as the barbecue pizza does.
        AplicarAgotadosACarta(carta, *agotados);
        // The barbecue pizza is no longer listed as sold out: its mark goes.
        QVERIFY(!carta.categorias[0][1].fechahoraagotado);
        QCOMPARE(carta.categorias[0][2].fechahoraagotado, u"ayer"_s);
        QCOMPARE(carta.categorias[1][0].fechahoraagotado, u"hoy"_s);
        QVERIFY(!carta.categorias[0][0].fechahoraagotado);
        // Sold out or not, a product not offered online is never listed.
        QVERIFY(!Nombres(FilasCarta(carta, TipoListaProductos::Carta, {}))
                     .contains(u"Pizza del chef"_s));

        // Applying marks to an empty menu adds no categories, so it stays empty.
        Carta vacia;
        AplicarAgotadosACarta(vacia, *agotados);
        QVERIFY(vacia.Vacia());
        QVERIFY(vacia.categorias.isEmpty());
    }

    // Only the JSON string "ok" counts, with blanks allowed around it but not inside it. Case
    // matters, and a second value after it fails.
    void respuestaAlCambio_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("correcto");
        QTest::newRow("ok entre comillas") << u"\"ok\""_s << true;
        QTest::newRow("con espacios") << u"  \"ok\"   "_s << true;
        QTest::newRow("sin comillas") << u"ok"_s << false;
        QTest::newRow("mayúsculas") << u"\"OK\""_s << false;
        QTest::newRow("espacio dentro") << u"\" ok\""_s << false;
        QTest::newRow("error") << u"error"_s << false;
        QTest::newRow("vacía") << QString() << false;
        QTest::newRow("más texto") << u"\"ok\" \"ok\""_s << false;
    }
    void respuestaAlCambio() {
        QFETCH(QString, respuesta);
        QFETCH(bool, correcto);
        QCOMPARE(MarcadoCorrecto(respuesta), correcto);
    }

    // The password is form-encoded: "&" becomes %26, space becomes "+", "#" becomes %23. The
    // negative id -8 is sent as written, and the parameters follow a fixed order after the route.
    void consultaDelCambio() {
        Credenciales c;
        c.idEstablecimiento = 42;
        c.password = u"a&b c#"_s;
        c.numconfig = 3;
        QCOMPARE(ConsultaMarcarDesmarcar(c, -8, u"n"_s),
                 RutaMarcar + u"?idEstablecimiento=42"
                              "&passwordconfig=a%26b+c%23&numconfig=3&idProducto=-8&agotado=n"_s);
    }
};

// No widgets are created here, so the test runs without a QApplication.
QTEST_GUILESS_MAIN(PruebaListaProductos)
#include "tst_listaproductos.moc"
