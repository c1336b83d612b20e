// Loading the printer table from the "configimpresoras" entries.

#include "core/CargarConfigImpresoras.h"
#include "core/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every field by name, so that two records compare with a readable difference.
QStringList Describir(const ClassConfigImpresora& r) {
    // Booleans as "true"/"false", so Campo results compare with plain strings.
    const auto b = [](bool v) {
        return v ? u"true"_s : u"false"_s;
    };
    // Generic, so it formats both the integer fields and the double FactorFuente.
    const auto n = [](auto v) {
        return QString::number(v);
    };
    // Fixed order, so a QCOMPARE of two lists points at the first field that differs.
    return {
        u"TipoImpresion="_s + r.TipoImpresion,
        u"NombreImpresora="_s + r.NombreImpresora,
        u"NumeroCopiasAceptado="_s + n(r.NumeroCopiasAceptado),
        u"NumeroCopiasAceptadoRecoger="_s + n(r.NumeroCopiasAceptadoRecoger),
        u"NumeroCopiasRechazado="_s + n(r.NumeroCopiasRechazado),
        u"AnchoPapel="_s + n(r.AnchoPapel),
        u"Font="_s + r.Font,
        u"FactorFuente="_s + n(r.FactorFuente),
        u"TamannoFuentePequenna="_s + n(r.TamannoFuentePequenna),
        u"TamannoFuenteGrande="_s + n(r.TamannoFuenteGrande),
        u"TamannoFuenteSeparador="_s + n(r.TamannoFuenteSeparador),
        u"SeparadorLineas="_s + r.SeparadorLineas,
        u"MargenEntreLineas="_s + n(r.MargenEntreLineas),
        u"InicioX="_s + n(r.InicioX),
        u"InicioY="_s + n(r.InicioY),
        u"EPConexion="_s + r.EPConexion,
        u"EPNumColumnas="_s + n(r.EPNumColumnas),
        u"EPComInicializar="_s + r.EPComInicializar,
        u"EPComDobleAltoActivar="_s + r.EPComDobleAltoActivar,
        u"EPComDobleAltoDesact="_s + r.EPComDobleAltoDesact,
        u"EPComSubirYCotarPapel="_s + r.EPComSubirYCotarPapel,
        u"EPComConfigCaracteres="_s + r.EPComConfigCaracteres,
        u"EPComSubirLineas="_s + r.EPComSubirLineas,
        u"EPComExtrasFin="_s + r.EPComExtrasFin,
        u"Cocina="_s + b(r.Cocina),
        u"CategoriasIds="_s + r.CategoriasIds,
        u"ProductosExcepIds="_s + r.ProductosExcepIds,
        u"ProductosIds="_s + r.ProductosIds,
        u"FormaEnvio="_s + n(r.FormaEnvio),
        u"MostrarNombreImpresora="_s + b(r.MostrarNombreImpresora),
        u"ReemplazarCaracEsp="_s + b(r.ReemplazarCaracEsp),
        u"ReemplazarCaracEscPosPC858="_s + b(r.ReemplazarCaracEscPosPC858),
        u"SaltoLineaOpciones="_s + b(r.SaltoLineaOpciones),
        u"NombreImpresoraGrande="_s + b(r.NombreImpresoraGrande),
        u"ProductosYComentariosGrande="_s + b(r.ProductosYComentariosGrande),
        u"DatosClienteYEnvioGrande="_s + b(r.DatosClienteYEnvioGrande),
        u"ProductosYComentariosMayus="_s + b(r.ProductosYComentariosMayus),
        u"DatosClienteCocina="_s + b(r.DatosClienteCocina),
        u"NumLineasBlancoInicio="_s + n(r.NumLineasBlancoInicio),
        u"NumLineasBlancoFinal="_s + n(r.NumLineasBlancoFinal),
        u"NumPedidoYFormaenvFinal="_s + n(r.NumPedidoYFormaenvFinal),
        u"MostrarPreciosProdCocina="_s + b(r.MostrarPreciosProdCocina),
        u"MostrarSeparadorProductos="_s + b(r.MostrarSeparadorProductos),
        u"MostrarTotalBruto="_s + b(r.MostrarTotalBruto),
        u"MostrarHoraEntrega="_s + b(r.MostrarHoraEntrega),
    };
}

// Matches on the prefix "name=", so "NumeroCopiasAceptado" does not pick up
// "NumeroCopiasAceptadoRecoger=3". An unknown name gives "<no existe>", which fails the comparison
// instead of looking like an empty field.
QString Campo(const ClassConfigImpresora& r, const QString& nombre) {
    for (const QString& campo : Describir(r)) {
        if (campo.startsWith(nombre + u'=')) {
            return campo.mid(nombre.size() + 1);
        }
    }
    return u"<no existe>"_s;
}

// An entry with every key, each with a value unlike a fresh record's.
QJsonObject ElementoCompleto(int numero, const QString& tipo, bool cocina) {
    // "Barra%20Principal+1" exercises both %20 and + as spaces. reemplazarcaracescpospc858 is
    // given as the number 1, and epcomcotarpapel is the key for EPComSubirYCotarPapel.
    return QJsonObject{
        {u"numeroimpresora"_s, numero},
        {u"nombreimpresora"_s, u"Barra%20Principal+1"_s},
        {u"tipoimpresion"_s, tipo},
        {u"numerocopiasaceptado"_s, 2},
        {u"numerocopiasaceptadorecoger"_s, 3},
        {u"numerocopiasrechazado"_s, 1},
        {u"anchopapel"_s, 80},
        {u"fuente"_s, u"Courier New"_s},
        {u"factorfuente"_s, 1.25},
        {u"tamannofuentepequenna"_s, 9},
        {u"tamannofuentegrande"_s, 14},
        {u"tamannofuenteseparador"_s, 7},
        {u"separadorlineas"_s, u"----"_s},
        {u"margenentrelineas"_s, 5},
        {u"iniciox"_s, 11},
        {u"inicioy"_s, 12},
        {u"epconexion"_s, u"Com1:9600,n,8,1"_s},
        {u"epnumcolumnas"_s, 42},
        {u"epcominicializar"_s, u"27,64"_s},
        {u"epcomdoblealtoactivar"_s, u"27,33,48"_s},
        {u"epcomdoblealtodesact"_s, u"27,33,0"_s},
        {u"epcomcotarpapel"_s, u"29,86,66,0"_s},
        {u"epcomconfigcaracteres"_s, u"27,116,19"_s},
        {u"epcomsubirlineas"_s, u"27,100,3"_s},
        {u"epcomextrasfin"_s, u"27,112,0,25,250"_s},
        {u"cocina"_s, cocina},
        {u"categoriasids"_s, u"12,15,31"_s},
        {u"productosexcepids"_s, u"7"_s},
        {u"productosids"_s, u"99,100"_s},
        {u"formaenvio"_s, 2},
        {u"mostrarnombreimpresora"_s, true},
        {u"reemplazarcaracesp"_s, true},
        {u"reemplazarcaracescpospc858"_s, 1},
        {u"saltolineaopciones"_s, true},
        {u"nombreimpresoragrande"_s, true},
        {u"productosycomentariosgrande"_s, true},
        {u"datosclienteyenviogrande"_s, true},
        {u"productosycomentariosmayus"_s, true},
        {u"datosclientecocina"_s, true},
        {u"numlineasblancoinicio"_s, 2},
        {u"numlineasblancofinal"_s, 4},
        {u"numpedidoyformaenvfinal"_s, 1},
        {u"mostrarpreciosprodcocina"_s, true},
        {u"mostrarseparadorproductos"_s, true},
        {u"mostrartotalbruto"_s, true},
        {u"mostrarhoraentrega"_s, true},
    };
}

// What ElementoCompleto loads, part by part.
void CamposComunes(ClassConfigImpresora& r, const QString& tipo) {
    // Fields every entry loads, whatever its type and whether it is a kitchen printer.
    r.TipoImpresion = tipo;
    // Decoded form of "Barra%20Principal+1": %20 and + both become spaces.
    r.NombreImpresora = u"Barra Principal 1"_s;
    r.NumeroCopiasAceptado = 2;
    r.NumeroCopiasAceptadoRecoger = 3;
    r.NumeroCopiasRechazado = 1;
    r.SeparadorLineas = u"----"_s;
    r.ReemplazarCaracEsp = true;
    // The number 1 in the entry loads as true.
    r.ReemplazarCaracEscPosPC858 = true;
    r.SaltoLineaOpciones = true;
    r.ProductosYComentariosGrande = true;
    r.DatosClienteYEnvioGrande = true;
    r.ProductosYComentariosMayus = true;
    r.NumLineasBlancoInicio = 2;
    r.NumLineasBlancoFinal = 4;
    r.MostrarSeparadorProductos = true;
    r.MostrarTotalBruto = true;
    r.MostrarHoraEntrega = true;
}

// Loaded only when the entry has cocina true; the expected record leaves them fresh otherwise.
void CamposCocina(ClassConfigImpresora& r) {
    r.Cocina = true;
    r.CategoriasIds = u"12,15,31"_s;
    r.ProductosExcepIds = u"7"_s;
    r.ProductosIds = u"99,100"_s;
    r.FormaEnvio = 2;
    r.MostrarNombreImpresora = true;
    r.NombreImpresoraGrande = true;
    r.DatosClienteCocina = true;
    r.MostrarPreciosProdCocina = true;
    r.NumPedidoYFormaenvFinal = 1;
}

// Loaded only when tipoimpresion is exactly "DW"; the "dw" rows expect none of them.
void CamposDriver(ClassConfigImpresora& r) {
    r.AnchoPapel = 80;
    r.Font = u"Courier New"_s;
    r.FactorFuente = 1.25;
    r.TamannoFuentePequenna = 9;
    r.TamannoFuenteGrande = 14;
    r.TamannoFuenteSeparador = 7;
    r.MargenEntreLineas = 5;
    r.InicioX = 11;
    r.InicioY = 12;
}

// Loaded only when tipoimpresion is exactly "EP".
void CamposEscPos(ClassConfigImpresora& r) {
    r.EPConexion = u"Com1:9600,n,8,1"_s;
    r.EPNumColumnas = 42;
    r.EPComInicializar = u"27,64"_s;
    r.EPComDobleAltoActivar = u"27,33,48"_s;
    r.EPComDobleAltoDesact = u"27,33,0"_s;
    // Filled from the key epcomcotarpapel.
    r.EPComSubirYCotarPapel = u"29,86,66,0"_s;
    r.EPComConfigCaracteres = u"27,116,19"_s;
    r.EPComSubirLineas = u"27,100,3"_s;
    r.EPComExtrasFin = u"27,112,0,25,250"_s;
}

std::unique_ptr<ValorJSON> Arreglo(const QJsonArray& elementos) {
    // The array goes through JSON text and ParsearJSON, so the loader receives the project's
    // ValorJSON as in real use.
    return ParsearJSON(QString::fromUtf8(QJsonDocument(elementos).toJson()));
}

// Loads elements into a table that held something before, so that "fresh" shows.
std::optional<ErrorConversion> Cargar(const QJsonArray& elementos, TablaImpresoras& tabla) {
    // A name and a width unlike a fresh record's, so any slot that compares to Fresco afterwards
    // was reset by the load.
    for (ClassConfigImpresora& r : tabla) {
        r.NombreImpresora = u"anterior"_s;
        r.AnchoPapel = 99;
    }
    const std::unique_ptr<ValorJSON> arreglo = Arreglo(elementos);
    return CargarConfigImpresoras(*arreglo, tabla);
}

// The description of a default record, compared against every slot no element filled.
const QStringList Fresco = Describir(ClassConfigImpresora{});

} // namespace

class TestImpresoras : public QObject {
    Q_OBJECT

private slots:
    // Kitchen keys only for kitchen printers, driver keys only for "DW", ESC/POS keys only for
    // "EP"; each key lands in its own field.
    void camposSegunTipoYCocina_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("cocina");
        // Exact "DW" and "EP", lowercase "dw", and an empty type, each for client and kitchen:
        // eight rows.
        for (const QString& tipo : {u"DW"_s, u"EP"_s, u"dw"_s, u""_s}) {
            for (const bool cocina : {false, true}) {
                QTest::addRow("%s %s", qPrintable(tipo.isEmpty() ? u"sin tipo"_s : tipo),
                              cocina ? "cocina" : "cliente")
                    << tipo << cocina;
            }
        }
    }
    void camposSegunTipoYCocina() {
        QFETCH(QString, tipo);
        QFETCH(bool, cocina);
        TablaImpresoras tabla;
        QVERIFY(!Cargar({ElementoCompleto(4, tipo, cocina)}, tabla));

        ClassConfigImpresora esperado;
        CamposComunes(esperado, tipo);
        if (cocina) {
            CamposCocina(esperado);
        }
        if (tipo == u"DW") {
            CamposDriver(esperado);
        } else if (tipo == u"EP") {
            CamposEscPos(esperado);
        }
        QCOMPARE(Describir(tabla[4]), Describir(esperado));
        // Every other slot 1 to 10 must be reset by the load, even though Cargar dirtied it first.
        for (const int otro : {1, 2, 3, 5, 6, 7, 8, 9, 10}) {
            QCOMPARE(Describir(tabla[otro]), Fresco);
        }
    }

    void copiasRecoger_data() {
        QTest::addColumn<QJsonValue>("valor"); // Undefined: key missing
        QTest::addColumn<int>("copias");
        // A null value expects -1 while a missing key expects 0; the two are loaded differently.
        QTest::newRow("null: las de aceptado") << QJsonValue(QJsonValue::Null) << -1;
        QTest::newRow("0: ninguna") << QJsonValue(0) << 0;
        QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << 0;
        QTest::newRow("3") << QJsonValue(3) << 3;
    }
    void copiasRecoger() {
        QFETCH(QJsonValue, valor);
        QFETCH(int, copias);
        QJsonObject elemento = ElementoCompleto(1, u"EP"_s, false);
        elemento.remove(u"numerocopiasaceptadorecoger"_s);
        if (!valor.isUndefined()) {
            elemento.insert(u"numerocopiasaceptadorecoger"_s, valor);
        }
        TablaImpresoras tabla;
        QVERIFY(!Cargar({elemento}, tabla));
        QCOMPARE(tabla[1].NumeroCopiasAceptadoRecoger, copias);
        // NumeroCopiasAceptado stays 2 whatever happens to the pick-up count.
        QCOMPARE(tabla[1].NumeroCopiasAceptado, 2);
    }

    void nombreDecodificado_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("nombre");
        // %20 and + give spaces. %E9 is read as a windows-1252 byte (é) and %2D as '-'. A lone %
        // stays, and lowercase hex "%2f" is left undecoded.
        QTest::newRow("%20") << u"a%20b"_s << u"a b"_s;
        QTest::newRow("+") << u"a+b"_s << u"a b"_s;
        QTest::newRow("windows-1252") << u"Caf%E9%2DBar"_s << u"Café-Bar"_s;
        QTest::newRow("% suelto") << u"50%"_s << u"50%"_s;
        QTest::newRow("minusculas") << u"%2f"_s << u"%2f"_s;
    }
    void nombreDecodificado() {
        QFETCH(QString, valor);
        QFETCH(QString, nombre);
        QJsonObject elemento = ElementoCompleto(1, u"DW"_s, false);
        elemento.insert(u"nombreimpresora"_s, valor);
        TablaImpresoras tabla;
        QVERIFY(!Cargar({elemento}, tabla));
        QCOMPARE(tabla[1].NombreImpresora, nombre);
    }

    void numeroDeImpresora_data() {
        QTest::addColumn<QJsonValue>("numero"); // Undefined: key missing
        // Only numbers 1 to 10 name a slot; the text "3" counts and 2.5 loads into slot 2.
        // Out-of-range, missing and null numbers skip the element without error. Only non-numeric
        // text stops the load.
        QTest::addColumn<int>("slot");          // 0: the element is skipped
        QTest::addColumn<bool>("falla");
        QTest::newRow("1") << QJsonValue(1) << 1 << false;
        QTest::newRow("10") << QJsonValue(10) << 10 << false;
        QTest::newRow("texto 3") << QJsonValue(u"3"_s) << 3 << false;
        QTest::newRow("2.5 redondea a 2") << QJsonValue(2.5) << 2 << false;
        QTest::newRow("11") << QJsonValue(11) << 0 << false;
        QTest::newRow("0") << QJsonValue(0) << 0 << false;
        QTest::newRow("-1") << QJsonValue(-1) << 0 << false;
        QTest::newRow("65537") << QJsonValue(65537) << 0 << false;
        QTest::newRow("1e30") << QJsonValue(1e30) << 0 << false;
        QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << 0 << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0 << false;
        QTest::newRow("texto no numerico") << QJsonValue(u"tres"_s) << 0 << true;
    }
    void numeroDeImpresora() {
        QFETCH(QJsonValue, numero);
        QFETCH(int, slot);
        QFETCH(bool, falla);
        QJsonObject elemento = ElementoCompleto(1, u"EP"_s, false);
        elemento.remove(u"numeroimpresora"_s);
        if (!numero.isUndefined()) {
            elemento.insert(u"numeroimpresora"_s, numero);
        }
        TablaImpresoras tabla;
        const std::optional<ErrorConversion> error = Cargar({elemento}, tabla);
        QCOMPARE(error.has_value(), falla);
        if (falla) {
            QCOMPARE(error->clave, u"numeroimpresora"_s);
        }
        // Only the expected slot gets the name; with slot 0 no k from 1 matches, so every slot
        // must stay empty.
        for (int k = 1; k <= TablaImpresoras::NumeroSlots; ++k) {
            QCOMPARE(Campo(tabla[k], u"NombreImpresora"_s),
                     k == slot ? u"Barra Principal 1"_s : QString());
        }
    }

    // Elements that are not objects name no slot.
    void elementosQueNoSonObjetos() {
        TablaImpresoras tabla;
        // A number, a string, a null and an array come before the object and are skipped without
        // error. The bare 5 does not fill slot 5.
        QVERIFY(!Cargar(
            {5, u"x"_s, QJsonValue(), QJsonArray{1}, ElementoCompleto(2, u"EP"_s, false)}, tabla));
        QCOMPARE(tabla[2].EPNumColumnas, 42);
        QCOMPARE(Describir(tabla[5]), Fresco);
    }

    // A second element with the same number overwrites what it loads and leaves the rest.
    void duplicadosSobrescribenEnSuSitio() {
        QJsonObject segundo = ElementoCompleto(6, u"EP"_s, true);
        segundo.insert(u"nombreimpresora"_s, u"Segunda"_s);
        segundo.insert(u"numerocopiasaceptado"_s, 5);
        segundo.insert(u"epnumcolumnas"_s, 32);
        segundo.insert(u"epcomsubirlineas"_s, QJsonValue::Null);       // null: keeps the first's
        segundo.remove(u"epcomextrasfin"_s);                           // missing: empty
        segundo.insert(u"categoriasids"_s, QJsonValue::Null);          // null: keeps the first's
        segundo.remove(u"productosids"_s);                             // missing: empty
        segundo.insert(u"formaenvio"_s, QJsonValue::Null);             // null: 0
        segundo.insert(u"mostrarnombreimpresora"_s, QJsonValue::Null); // null: false
        QJsonObject tercero = ElementoCompleto(6, u"DW"_s, false);
        tercero.insert(u"anchopapel"_s, 58);
        tercero.insert(u"reemplazarcaracesp"_s, false);

        TablaImpresoras tabla;
        // Three entries for slot 6: first EP kitchen, then the altered EP kitchen one, then DW
        // non-kitchen. Each overwrites only the keys its own type and cocina flag load.
        QVERIFY(!Cargar({ElementoCompleto(6, u"EP"_s, true), segundo, tercero}, tabla));

        ClassConfigImpresora esperado;
        CamposComunes(esperado, u"DW"_s); // every-entry keys: the third's
        esperado.ReemplazarCaracEsp = false;
        CamposCocina(esperado);  // kitchen keys: the second's over the first's
        esperado.Cocina = false; // ... but "cocina" itself is read for every entry
        esperado.ProductosIds.clear();
        esperado.FormaEnvio = 0;
        esperado.MostrarNombreImpresora = false;
        CamposEscPos(esperado); // ESC/POS keys: the second's
        esperado.EPNumColumnas = 32;
        esperado.EPComExtrasFin.clear();
        CamposDriver(esperado); // driver keys: the third's
        esperado.AnchoPapel = 58;
        QCOMPARE(Describir(tabla[6]), Describir(esperado));
    }

    // A faulty value stops the load where it stands.
    void valorQueNoSeConvierteDetieneLaCarga_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<bool>("nulo");
        const QJsonValue null(QJsonValue::Null);
        // The null flag comes from the value itself, so null rows expect Tipo::Nulo and every
        // other row Tipo::NoValido.
        const auto fila = [](const char* nombre, const QString& tipo, const QString& clave,
                             const QJsonValue& valor) {
            QTest::newRow(nombre) << tipo << clave << valor << valor.isNull();
        };
        fila("nombreimpresora null", u"DW"_s, u"nombreimpresora"_s, null);
        fila("tipoimpresion null", u"DW"_s, u"tipoimpresion"_s, null);
        fila("numerocopiasaceptado null", u"DW"_s, u"numerocopiasaceptado"_s, null);
        fila("numerocopiasaceptado texto", u"DW"_s, u"numerocopiasaceptado"_s, u"dos"_s);
        // Numbers the field cannot hold (70000, -40000 and 1e5 in other rows) count as not valid,
        // just as text does.
        fila("numerocopiasrechazado 70000", u"EP"_s, u"numerocopiasrechazado"_s, 70000);
        fila("separadorlineas null", u"EP"_s, u"separadorlineas"_s, null);
        fila("booleano texto", u"EP"_s, u"mostrartotalbruto"_s, u"quizá"_s);
        fila("numlineasblancofinal texto", u"EP"_s, u"numlineasblancofinal"_s, u"x"_s);
        fila("formaenvio texto", u"EP"_s, u"formaenvio"_s, u"x"_s);
        fila("anchopapel null", u"DW"_s, u"anchopapel"_s, null);
        fila("factorfuente null", u"DW"_s, u"factorfuente"_s, null);
        fila("factorfuente texto", u"DW"_s, u"factorfuente"_s, u"grande"_s);
        fila("fuente null", u"DW"_s, u"fuente"_s, null);
        fila("inicioy -40000", u"DW"_s, u"inicioy"_s, -40000);
        fila("tamannofuentepequenna null", u"DW"_s, u"tamannofuentepequenna"_s, null);
        fila("epconexion null", u"EP"_s, u"epconexion"_s, null);
        fila("epnumcolumnas 1e5", u"EP"_s, u"epnumcolumnas"_s, 1e5);
        fila("epcomcotarpapel null", u"EP"_s, u"epcomcotarpapel"_s, null);
        fila("epcomsubirlineas objeto", u"EP"_s, u"epcomsubirlineas"_s, QJsonObject{});
    }
    void valorQueNoSeConvierteDetieneLaCarga() {
        QFETCH(QString, tipo);
        QFETCH(QString, clave);
        QFETCH(QJsonValue, valor);
        QFETCH(bool, nulo);
        // Slot 2 is a kitchen entry, so kitchen keys such as formaenvio are read. Its name is set
        // to "Dos" to show how far the element got before the fault.
        QJsonObject faltoso = ElementoCompleto(2, tipo, true);
        faltoso.insert(u"nombreimpresora"_s, u"Dos"_s);
        faltoso.insert(clave, valor);

        TablaImpresoras tabla;
        // A sound entry before the faulty one and another after, to see where the load stopped.
        const std::optional<ErrorConversion> error = Cargar(
            {ElementoCompleto(1, u"EP"_s, false), faltoso, ElementoCompleto(3, u"EP"_s, false)},
            tabla);

        QVERIFY(error.has_value());
        QCOMPARE(error->clave, clave);
        // The error names the element by its printer number, not by its place in the array.
        QCOMPARE(error->impresora, 2);
        QCOMPARE(error->tipo, nulo ? ErrorConversion::Tipo::Nulo : ErrorConversion::Tipo::NoValido);
        QCOMPARE(tabla[1].EPNumColumnas, 42);  // filled before the fault
        QCOMPARE(Describir(tabla[3]), Fresco); // never reached
        if (clave != u"nombreimpresora") {
            QCOMPARE(tabla[2].NombreImpresora, u"Dos"_s); // read before the faulty key
        }
    }

    // Nulls where the key has a value for them do not stop the load.
    void nulosConValor_data() {
        // For these keys null loads the type's empty value (false, 0 or an empty string) instead
        // of failing.
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::newRow("cocina") << u"cocina"_s << u"Cocina"_s << u"false"_s;
        QTest::newRow("booleano") << u"saltolineaopciones"_s << u"SaltoLineaOpciones"_s
                                  << u"false"_s;
        QTest::newRow("lineas en blanco")
            << u"numlineasblancoinicio"_s << u"NumLineasBlancoInicio"_s << u"0"_s;
        QTest::newRow("numpedidoyformaenvfinal")
            << u"numpedidoyformaenvfinal"_s << u"NumPedidoYFormaenvFinal"_s << u"0"_s;
        QTest::newRow("productosexcepids")
            << u"productosexcepids"_s << u"ProductosExcepIds"_s << u""_s;
        QTest::newRow("epcomextrasfin") << u"epcomextrasfin"_s << u"EPComExtrasFin"_s << u""_s;
    }
    void nulosConValor() {
        QFETCH(QString, clave);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QJsonObject elemento = ElementoCompleto(7, u"EP"_s, true);
        elemento.insert(clave, QJsonValue::Null);
        TablaImpresoras tabla;
        QVERIFY(!Cargar({elemento}, tabla));
        QCOMPARE(Campo(tabla[7], campo), valor);
        // Slot 7's ESC/POS keys still loaded, so the null did not end the load.
        QCOMPARE(tabla[7].EPNumColumnas, 42); // the load went on
    }

    void booleanos_data() {
        QTest::addColumn<QJsonValue>("valor"); // Undefined: key missing
        QTest::addColumn<QString>("resultado");
        // A sentinel telling booleanos to expect an error naming the key.
        const QString falla = u"falla"_s;
        QTest::newRow("true") << QJsonValue(true) << u"true"_s;
        QTest::newRow("false") << QJsonValue(false) << u"false"_s;
        // Any non-zero number is true (2, -1, 0.5). Text "1"/"0" and true/false in any case are
        // accepted. Empty text, "si" and arrays fail, while null and a missing key give false.
        QTest::newRow("2") << QJsonValue(2) << u"true"_s;
        QTest::newRow("-1") << QJsonValue(-1) << u"true"_s;
        QTest::newRow("0.5") << QJsonValue(0.5) << u"true"_s;
        QTest::newRow("0") << QJsonValue(0) << u"false"_s;
        QTest::newRow("texto 1") << QJsonValue(u"1"_s) << u"true"_s;
        QTest::newRow("texto 0") << QJsonValue(u"0"_s) << u"false"_s;
        QTest::newRow("texto true") << QJsonValue(u"True"_s) << u"true"_s;
        QTest::newRow("texto FALSE") << QJsonValue(u"FALSE"_s) << u"false"_s;
        QTest::newRow("texto vacio") << QJsonValue(u""_s) << falla;
        QTest::newRow("texto si") << QJsonValue(u"si"_s) << falla;
        QTest::newRow("arreglo") << QJsonValue(QJsonArray{}) << falla;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << u"false"_s;
        QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << u"false"_s;
    }
    void booleanos() {
        QFETCH(QJsonValue, valor);
        QFETCH(QString, resultado);
        QJsonObject elemento = ElementoCompleto(1, u"DW"_s, false);
        elemento.remove(u"mostrartotalbruto"_s);
        if (!valor.isUndefined()) {
            elemento.insert(u"mostrartotalbruto"_s, valor);
        }
        TablaImpresoras tabla;
        const std::optional<ErrorConversion> error = Cargar({elemento}, tabla);
        if (resultado == u"falla") {
            QVERIFY(error.has_value());
            QCOMPARE(error->clave, u"mostrartotalbruto"_s);
        } else {
            QVERIFY(!error.has_value());
            QCOMPARE(Campo(tabla[1], u"MostrarTotalBruto"_s), resultado);
        }
    }

    void factorFuente_data() {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<double>("factor");
        QTest::newRow("fraccion") << QJsonValue(1.25) << 1.25;
        QTest::newRow("entero") << QJsonValue(2) << 2.0;
        // Numeric text is parsed, and a missing key leaves 0.
        QTest::newRow("texto") << QJsonValue(u"0.8"_s) << 0.8;
        QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << 0.0;
    }
    void factorFuente() {
        QFETCH(QJsonValue, valor);
        QFETCH(double, factor);
        QJsonObject elemento = ElementoCompleto(1, u"DW"_s, false);
        elemento.remove(u"factorfuente"_s);
        if (!valor.isUndefined()) {
            elemento.insert(u"factorfuente"_s, valor);
        }
        TablaImpresoras tabla;
        QVERIFY(!Cargar({elemento}, tabla));
        QCOMPARE(tabla[1].FactorFuente, factor);
    }

    void cadaCargaReemplazaLaTabla() {
        TablaImpresoras tabla;
        QVERIFY(!Cargar({ElementoCompleto(3, u"DW"_s, true)}, tabla));
        QCOMPARE(tabla[3].AnchoPapel, 80);

        // An empty array resets every slot, including slot 3 loaded by the first call, because
        // Cargar dirtied them all first.
        QVERIFY(!Cargar({}, tabla));
        for (const ClassConfigImpresora& r : tabla) {
            QCOMPARE(Describir(r), Fresco);
        }
    }

    void loQueNoEsUnArregloNoTocaLaTabla() {
        TablaImpresoras tabla;
        tabla[1].NombreImpresora = u"anterior"_s;
        const std::unique_ptr<ValorJSON> objeto = ParsearJSON(u"{\"numeroimpresora\":1}"_s);
        // Called directly rather than through Cargar, so the table keeps "anterior". An object
        // instead of an array fails with the key "configimpresoras" and changes nothing.
        const std::optional<ErrorConversion> error = CargarConfigImpresoras(*objeto, tabla);
        QVERIFY(error.has_value());
        QCOMPARE(error->clave, u"configimpresoras"_s);
        QCOMPARE(tabla[1].NombreImpresora, u"anterior"_s);
    }
};

// GUI-less main; these tests create no widgets.
QTEST_GUILESS_MAIN(TestImpresoras)
#include "tst_impresoras.moc"
