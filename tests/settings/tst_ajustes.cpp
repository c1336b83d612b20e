// The settings screens' logic without windows: the store requests, what a tab saves into its
// record, the checks before a save, the key filters and the kitchen categories.

#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/Credenciales.h"
#include "settings/CategoriasCocina.h"
#include "settings/PantallaImpresora.h"
#include "settings/PeticionesAjustes.h"
#include "support/Rutas.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Credentials shared by the query tests; the password holds '&', so every expected query shows it
// as "ta%26pas" right after idEstablecimiento.
Credenciales Login() {
    Credenciales c;
    c.idEstablecimiento = 7301;
    c.password = u"ta&pas"_s;
    c.numconfig = 3;
    return c;
}

// An ESC/POS tab that passes ComprobarPestannas as it stands; the driver-only fields keep their
// defaults.
ValoresPestanna TabEscPos(const QString& nombre) {
    ValoresPestanna v;
    v.nombre = nombre;
    v.tipo = u"EP"_s;
    v.copiasAceptado = u"1"_s;
    v.copiasRechazado = u"0"_s;
    v.conexion = u"127.0.0.1:9100"_s;
    v.numColumnas = u"32"_s;
    return v;
}

// A driver tab; the font factor uses a decimal comma, the only form LeerDecimalComa accepts (a
// point is refused).
ValoresPestanna TabDriver(const QString& nombre) {
    ValoresPestanna v;
    v.nombre = nombre;
    v.tipo = u"DW"_s;
    v.copiasAceptado = u"2"_s;
    v.copiasRechazado = u"0"_s;
    v.anchoPapel = u"80"_s;
    v.fuente = u"Lucida Console"_s;
    v.factorFuente = u"3,8448"_s;
    v.tamannoPeque = u"10"_s;
    v.tamannoGrande = u"14"_s;
    v.margenLineas = u"60"_s;
    v.inicioX = u"0"_s;
    v.inicioY = u"0"_s;
    return v;
}

// A slot with no printer chosen: its name is the text the printer list shows for "none", and every
// other field is empty.
ValoresPestanna TabVacia() {
    ValoresPestanna v;
    v.nombre = TextoNingunaImpresora();
    return v;
}

// Ten slots, as many as the printer screen has tabs; the checks name them from 1, so index 6 is
// "Impresora 7".
QList<ValoresPestanna> DiezVacias() {
    return QList<ValoresPestanna>(10, TabVacia());
}

// A record as the extra-options and kitchen windows leave it.
ClassConfigImpresora ConExtras() {
    // Every extra-options and kitchen field differs from its default, so a save that lost one
    // would show in camposQueSeConservan.
    ClassConfigImpresora r;
    r.NombreImpresora = u"Vieja"_s;
    r.TipoImpresion = u"EP"_s;
    r.EPConexion = u"/dev/lp0"_s;
    r.SeparadorLineas = u"==="_s;
    r.TamannoFuenteSeparador = 7;
    r.SaltoLineaOpciones = true;
    r.MostrarSeparadorProductos = true;
    r.NombreImpresoraGrande = true;
    r.ProductosYComentariosGrande = true;
    r.ProductosYComentariosMayus = true;
    r.DatosClienteCocina = true;
    r.DatosClienteYEnvioGrande = true;
    r.NumLineasBlancoInicio = 4;
    r.NumLineasBlancoFinal = 5;
    r.NumPedidoYFormaenvFinal = 6;
    r.MostrarPreciosProdCocina = true;
    r.MostrarTotalBruto = true;
    r.MostrarHoraEntrega = true;
    r.CategoriasIds = u"3,12"_s;
    r.ProductosExcepIds = u"40"_s;
    r.ProductosIds = u"41"_s;
    r.FormaEnvio = 2;
    r.MostrarNombreImpresora = true;
    r.Cocina = true;
    return r;
}

} // namespace

class PruebaAjustes : public QObject {
    Q_OBJECT

private slots:
    // Typed texts are encoded, so no value can add or cut a key of the query; the remove
    // request carries only the identification and the number.
    void consultasDeImpresora() {
        ClassConfigImpresora r;
        // '&', '=' and '#' in a name could add a key or end the query if sent raw.
        r.NombreImpresora = u"Barra&numeroimpresora=1#"_s;
        r.TipoImpresion = u"EP"_s;
        r.EPConexion = u"\\\\caja\\tickets"_s;
        r.EPComInicializar = u"27,64"_s;
        const QString q = ConsultaGuardarImpresora(Login(), 4, r);
        // The prefix fixes the key order; the name arrives as %26, %3D and %23, and a version key
        // sits between numconfig and numeroimpresora.
        QVERIFY2(q.startsWith(RutaGuardarImpresora +
                              u"?idEstablecimiento=7301&"
                              "passwordconfig=ta%26pas&numconfig=3&version=1.6.2&"
                              "numeroimpresora=4&nombreimpresora=Barra%26numeroimpresora%3D1%23&"
                              "tipoimpresion=EP&"_s),
                 qPrintable(q));
        // Each backslash of the network path becomes %5C.
        QVERIFY(q.contains(u"&epconexion=%5C%5Ccaja%5Ctickets&"_s));
        QVERIFY(q.contains(u"&epcominicializar=27%2C64&"_s));
        // A single numeroimpresora key shows the name's "&numeroimpresora=1" added no second one.
        QCOMPARE(q.count(u"numeroimpresora="_s), 1);
        // For this ESC/POS record the query names no kitchen product lists and no paper width.
        QVERIFY(!q.contains(u"productosexcepids"_s) && !q.contains(u"productosids"_s));
        QVERIFY(!q.contains(u"anchopapel"_s));

        // Slot 10, the last one, removed with only the credentials and its number.
        QCOMPARE(ConsultaEliminarImpresora(Login(), 10),
                 RutaEliminarImpresora + u"?idEstablecimiento=7301&passwordconfig="
                                         "ta%26pas&numconfig=3&numeroimpresora=10"_s);
    }

    void consultaConfigGeneral() {
        ConfigGeneral c;
        c.tamannofuenteprincipales = 12;
        c.tamannofuentelistascheck = 9;
        c.tiporeproaudio = 1;
        // A space and an accented letter test the encoding of the melody name.
        c.melodiapednuevo = u"mi melodía.mp3"_s;
        c.volumenmelodiawmp = 35;
        c.minimizartrasresp = true;
        // The space becomes '+', 'í' the single byte %ED and '.' %2E; the true flag is sent as 1.
        QCOMPARE(ConsultaGuardarConfigGeneral(Login(), c),
                 RutaGuardarConfig +
                     u"?idEstablecimiento=7301&passwordconfig="
                     "ta%26pas&numconfig=3&tamannofuenteprincipales=12&tamannofuentelistascheck=9&"
                     "tiporeproaudio=1&melodiapednuevo=mi+melod%EDa%2Emp3&volumenmelodiawmp=35&"
                     "minimizartrasresp=1"_s);
        c.minimizartrasresp = false;
        QVERIFY(ConsultaGuardarConfigGeneral(Login(), c).endsWith(u"&minimizartrasresp=0"_s));
    }

    void separadores_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("columnas");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<int>("tamanno");
        // A driver printer with no stored separator gets 42 hyphens and size 4, whatever its 48
        // columns.
        QTest::newRow("driver sin separador")
            << u"DW"_s << QString() << u"48"_s << QString(42, u'-') << 4;
        // A stored separator is kept as typed, with size 7 from the previous record.
        QTest::newRow("driver con el suyo") << u"DW"_s << u"*~*"_s << u"48"_s << u"*~*"_s << 7;
        // ESC/POS without a separator: 32 hyphens, one per column, and size 0.
        QTest::newRow("escpos sin separador")
            << u"EP"_s << QString() << u"32"_s << QString(32, u'-') << 0;
        // Only the first character of "=-=" counts: '=' repeated 32 times.
        QTest::newRow("escpos con iguales")
            << u"EP"_s << u"=-="_s << u"32"_s << QString(32, u'=') << 0;
    }
    // A driver printer without a separator gets 42 hyphens and size 4; an ESC/POS printer the
    // first character of its separator repeated to its column count.
    void separadores() {
        QFETCH(QString, tipo);
        QFETCH(QString, guardado);
        QFETCH(QString, columnas);
        ClassConfigImpresora anterior;
        anterior.SeparadorLineas = guardado;
        // The size is set only when a separator was stored, so the "kept" row can show it carried
        // over.
        anterior.TamannoFuenteSeparador = guardado.isEmpty() ? 0 : 7;
        ValoresPestanna tab = tipo == u"DW"_s ? TabDriver(u"X"_s) : TabEscPos(u"X"_s);
        tab.numColumnas = columnas;
        // Slot 3, so the printer-1 kitchen rule plays no part.
        const ClassConfigImpresora r = RegistroDesdePestanna(anterior, 3, tab);
        QTEST(r.SeparadorLineas, "esperado");
        QTEST(int(r.TamannoFuenteSeparador), "tamanno");
    }

    // Every printer keeps the options of the two small windows across a save; printer 1 is never
    // a kitchen printer and keeps no kitchen list; a tab without a printer clears the kitchen
    // choices but keeps the layout options.
    void camposQueSeConservan() {
        const ClassConfigImpresora anterior = ConExtras();
        ValoresPestanna tab = TabEscPos(u"Cocina"_s);
        tab.cocina = true;
        // An empty "A Recoger" is stored as -1, checked a few lines below.
        tab.copiasAceptadoRecoger = QString();
        const ClassConfigImpresora dos = RegistroDesdePestanna(anterior, 2, tab);
        QCOMPARE(dos.NumPedidoYFormaenvFinal, qint16(6));
        QCOMPARE(dos.NumLineasBlancoInicio, qint16(4));
        QVERIFY(dos.MostrarPreciosProdCocina && dos.DatosClienteCocina && dos.MostrarTotalBruto);
        QCOMPARE(dos.CategoriasIds, u"3,12"_s);
        QCOMPARE(dos.ProductosExcepIds, u"40"_s);
        QCOMPARE(dos.FormaEnvio, qint16(2));
        QVERIFY(dos.MostrarNombreImpresora && dos.Cocina);
        QCOMPARE(dos.NumeroCopiasAceptadoRecoger, qint16(-1));
        // The tab's connection replaces the previous "/dev/lp0".
        QCOMPARE(dos.EPConexion, u"127.0.0.1:9100"_s);
        // ESC/POS gets size 0 even though the previous record had 7.
        QCOMPARE(dos.TamannoFuenteSeparador, qint16(0));

        // The same tab in slot 1 loses the kitchen flag and lists.
        const ClassConfigImpresora uno = RegistroDesdePestanna(anterior, 1, tab);
        QVERIFY(!uno.Cocina);
        QVERIFY(uno.CategoriasIds.isEmpty() && uno.ProductosIds.isEmpty());
        QCOMPARE(uno.FormaEnvio, qint16(0));
        QVERIFY(!uno.MostrarNombreImpresora);
        // The layout options still survive on printer 1.
        QVERIFY(uno.NombreImpresoraGrande && uno.MostrarHoraEntrega);

        const ClassConfigImpresora vacia = RegistroDesdePestanna(anterior, 5, TabVacia());
        QVERIFY(vacia.NombreImpresora.isEmpty() && vacia.TipoImpresion.isEmpty());
        QVERIFY(vacia.CategoriasIds.isEmpty());
        QCOMPARE(vacia.FormaEnvio, qint16(0));
        QVERIFY(!vacia.MostrarNombreImpresora && !vacia.Cocina);
        // ProductosIds stays "41" while CategoriasIds is cleared.
        QCOMPARE(vacia.ProductosIds, u"41"_s);
        QCOMPARE(vacia.NumLineasBlancoFinal, qint16(5));
        // An empty slot gets no separator, not the 42 or 32 character fill.
        QVERIFY(vacia.SeparadorLineas.isEmpty());

        ValoresPestanna driver = TabDriver(u"HP"_s);
        // "3,8448" is read as 3.8448 for the FactorFuente field.
        driver.factorFuente = u"3,8448"_s;
        driver.reempCEsp = true;
        const ClassConfigImpresora dw = RegistroDesdePestanna(anterior, 2, driver);
        QCOMPARE(dw.FactorFuente, 3.8448);
        QVERIFY(dw.ReemplazarCaracEsp);
        // A driver record keeps no ESC/POS connection, though the previous one had "/dev/lp0".
        QVERIFY(dw.EPConexion.isEmpty());
        QCOMPARE(dw.Font, u"Lucida Console"_s);
    }

    // An empty message means the checks found nothing (see value_or in comprobaciones).
    void comprobaciones_data() {
        QTest::addColumn<QList<ValoresPestanna>>("tabs");
        QTest::addColumn<QString>("mensaje");
        QList<ValoresPestanna> tabs = DiezVacias();
        QTest::newRow("todo vacío") << tabs << QString();

        tabs = DiezVacias();
        tabs[2] = TabEscPos(u"Barra"_s);
        // A name without a type: the message names the printer, not the tab.
        tabs[2].tipo.clear();
        QTest::newRow("impresora sin tipo")
            << tabs << u"Debe seleccionar Tipo de impresión para la Impresora Barra"_s;

        tabs = DiezVacias();
        // A type on index 6 with no printer is reported as "Impresora 7".
        tabs[6].tipo = u"DW"_s;
        QTest::newRow("tipo sin impresora") << tabs << u"Debe seleccionar una Impresora 7"_s;

        tabs = DiezVacias();
        tabs[1].tipo = u"EP"_s;
        tabs[4] = TabEscPos(u"Barra"_s);
        tabs[4].tipo.clear();
        // Index 1 fails before index 4, so the message is about tab 2 only.
        QTest::newRow("el primer fallo en orden") << tabs << u"Debe seleccionar una Impresora 2"_s;

        tabs = DiezVacias();
        tabs[0] = TabEscPos(u"Caja"_s);
        tabs[0].numColumnas = u"40000"_s;
        tabs[3] = TabEscPos(u"Barra"_s);
        tabs[3].tipo.clear();
        // The type problem on index 3 is reported ahead of the too-large column count on index 0:
        // the type checks run over all tabs before any number is read.
        QTest::newRow("los mensajes de tipo antes que los números")
            << tabs << u"Debe seleccionar Tipo de impresión para la Impresora Barra"_s;

        tabs = DiezVacias();
        tabs[6] = TabEscPos(u"Caja"_s);
        // 40000 is above 32767, the largest qint16.
        tabs[6].numColumnas = u"40000"_s;
        QTest::newRow("columnas fuera de 16 bits")
            << tabs
            << u"El campo \"Nº de columnas\" de la pestaña \"Impresora7\" debe ser un número "
               "entero entre 0 y 32767"_s;

        tabs = DiezVacias();
        tabs[1] = TabDriver(u"HP"_s);
        // An empty paper width is refused like an out-of-range one.
        tabs[1].anchoPapel.clear();
        QTest::newRow("ancho vacío")
            << tabs
            << u"El campo \"Ancho papel (mm)\" de la pestaña \"Impresora 2\" debe ser un número "
               "entero entre 0 y 32767"_s;

        tabs = DiezVacias();
        tabs[1] = TabDriver(u"HP"_s);
        // A lone comma passes the key filter but is not a number.
        tabs[1].factorFuente = u","_s;
        QTest::newRow("factor sin número")
            << tabs
            << u"El campo \"Factor Fuente\" de la pestaña \"Impresora 2\" debe ser un número, con "
               "coma decimal (por ejemplo 3,8448)"_s;

        tabs = DiezVacias();
        tabs[1] = TabDriver(u"HP"_s);
        tabs[1].numColumnas = u"abc"_s; // not stored for a driver printer
        // An empty "A Recoger" is allowed; it is saved as -1.
        tabs[1].copiasAceptadoRecoger.clear();
        QTest::newRow("campos del otro tipo no cuentan") << tabs << QString();

        tabs = DiezVacias();
        tabs[0] = TabEscPos(u"Caja"_s);
        // 99999 does not fit in 16 bits.
        tabs[0].copiasAceptadoRecoger = u"99999"_s;
        QTest::newRow("a recoger escrito debe caber")
            << tabs
            << u"El campo \"A Recoger\" de la pestaña \"Impresora 1\" debe ser un número entero "
               "entre 0 y 32767"_s;
    }
    void comprobaciones() {
        QFETCH(QList<ValoresPestanna>, tabs);
        QFETCH(QString, mensaje);
        // A missing message turns into an empty string, so the rows with no error compare equal.
        QCOMPARE(ComprobarPestannas(tabs).value_or(QString()), mensaje);
    }

    void teclas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tecla");
        // Either column is the character the filter lets through.
        QTest::addColumn<QString>("entero");  // "" when refused
        QTest::addColumn<QString>("decimal"); // "" when refused
        QTest::newRow("dígito") << u"3"_s << u"7"_s << u"7"_s << u"7"_s;
        QTest::newRow("retroceso") << u"3"_s << u"\b"_s << u"\b"_s << u"\b"_s;
        QTest::newRow("letra") << u""_s << u"a"_s << u""_s << u""_s;
        QTest::newRow("menos") << u""_s << u"-"_s << u""_s << u""_s;
        // A typed point is turned into a comma in decimal fields.
        QTest::newRow("punto es coma") << u"3"_s << u"."_s << u""_s << u","_s;
        QTest::newRow("coma") << u"3"_s << u","_s << u""_s << u","_s;
        // A second comma is refused because the text already holds one, and a point after a comma
        // is refused for the same reason.
        QTest::newRow("segunda coma") << u"3,8"_s << u","_s << u""_s << u""_s;
        QTest::newRow("punto tras coma") << u"3,8"_s << u"."_s << u""_s << u""_s;
    }
    void teclas() {
        QFETCH(QString, texto);
        QFETCH(QString, tecla);
        QFETCH(QString, entero);
        QFETCH(QString, decimal);
        // The integer filter looks at the key alone; the decimal one also at the text so far.
        QCOMPARE(FiltrarTeclaEntero(tecla.at(0)), !entero.isEmpty());
        const std::optional<QChar> d = FiltrarTeclaDecimal(texto, tecla.at(0));
        QCOMPARE(d ? QString(*d) : QString(), decimal);
    }

    void numeros() {
        // 32767 is the largest qint16; 32768, an empty text and a leading space all give nothing.
        QCOMPARE(LeerEntero16(u"32767"_s), std::optional<qint16>(32767));
        QVERIFY(!LeerEntero16(u"32768"_s));
        QVERIFY(!LeerEntero16(u""_s));
        QVERIFY(!LeerEntero16(u" 5"_s));
        QCOMPARE(LeerDecimalComa(u"3,8448"_s), std::optional<double>(3.8448));
        QVERIFY(!LeerDecimalComa(u"3.8448"_s));
        QCOMPARE(DecimalConComa(3.8448), u"3,8448"_s);
        // DecimalConComa writes as many digits as the double needs: 0.1 + 0.2 is not exactly 0.3,
        // so seventeen digits appear.
        QCOMPARE(DecimalConComa(0.1 + 0.2), u"0,30000000000000004"_s);
        QCOMPARE(TituloPestanna(7), u"Impresora7"_s);
        QCOMPARE(TituloPestanna(10), u"Impresora 10"_s);
        QVERIFY(!TieneImpresora(u"-- Ninguna --"_s));
    }

    // Withdrawn categories and malformed elements are left out; an answer that is not an
    // array gives nothing; ticks follow the stored list compared as integers.
    void categorias() {
        // Of four elements, the withdrawn one (non-null fechabaja) and the one with a text id are
        // dropped; the markup in "Postres <b>" is kept as plain text.
        const auto lista = LeerCategoriasCocina(uR"([{"id":3,"nombre":"Pizzas","fechabaja":null},
                 {"id":5,"nombre":"Bebidas","fechabaja":"2024-01-01"},
                 {"id":"x","nombre":"Rara","fechabaja":null},
                 {"id":12,"nombre":"Postres <b>","fechabaja":null}])"_s);
        QVERIFY(lista);
        QCOMPARE(*lista, (QList<CategoriaCocina>{{3, u"Pizzas"_s}, {12, u"Postres <b>"_s}}));
        // Text that is not JSON and a JSON object both give nothing.
        QVERIFY(!LeerCategoriasCocina(u"error"_s));
        QVERIFY(!LeerCategoriasCocina(uR"({"id":3})"_s));

        // An empty stored list ticks every category, 99 included.
        QVERIFY(CategoriaMarcada(QString(), 99));
        QVERIFY(CategoriaMarcada(u"5,9"_s, 9));
        // Ids are compared as integers: 59 is not in "5,9" though "5,9" contains the digits 5 and
        // 9, and "05" matches 5.
        QVERIFY(!CategoriaMarcada(u"5,9"_s, 59));
        QVERIFY(CategoriaMarcada(u"05,9"_s, 5));

        // The first box alone gives 1, the second alone 2, both 0; with neither there is no value
        // and the choice is refused.
        QCOMPARE(FormaEnvioDesdeCasillas(true, true), std::optional<qint16>(0));
        QCOMPARE(FormaEnvioDesdeCasillas(true, false), std::optional<qint16>(1));
        QCOMPARE(FormaEnvioDesdeCasillas(false, true), std::optional<qint16>(2));
        QVERIFY(!FormaEnvioDesdeCasillas(false, false));
    }
};

QTEST_GUILESS_MAIN(PruebaAjustes)
#include "tst_ajustes.moc"
