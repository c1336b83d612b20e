// Conversions of the general configuration's keys: types, defaults, nulls, ranges and the rules
// of the keys that have their own.

#include "core/ConversionConfig.h"
#include "core/Json.h"

#include <QHash>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Expected outcome of a conversion that fails.
const QString Falla = u"<falla>"_s;

// The kind of a key decides which shared cases it runs through in CasosDeForma and which starting
// value ValorPrevio writes before each case.
enum class Forma { Texto, Entero32, Entero16, Bandera };

// One row of the key table; ausente and nulo are the expected field values, written as text, after
// a missing key and after a JSON null.
struct Clave {
    QString nombre;
    Forma forma;
    QString ausente; // field value when the key is missing
    QString nulo;    // field value when the key is null, or Falla
};

// The configuration keys in the order the download reads them, with their types and defaults.
const QList<Clave>& Claves() {
    // The order and the count must match ClavesConfigGeneral() exactly, because
    // clavesEnElOrdenDeLectura compares whole lists. Where nulo equals ausente, a null is read as
    // if the key were missing. Where nulo is Falla, a null must fail with an error of type Nulo.
    static const QList<Clave> claves = {
        {u"pgprs"_s, Forma::Texto, u""_s, Falla},
        {u"nombre"_s, Forma::Texto, u""_s, Falla},
        {u"reparto"_s, Forma::Texto, u""_s, Falla},
        {u"intervaloescaneopedido"_s, Forma::Entero32, u"0"_s, Falla},
        {u"intervaloescaneoconfiguracion"_s, Forma::Entero32, u"0"_s, Falla},
        {u"numeropedidoshistorico"_s, Forma::Entero32, u"0"_s, Falla},
        {u"textocabecera"_s, Forma::Texto, u""_s, Falla},
        {u"textopiepagina"_s, Forma::Texto, u""_s, Falla},
        {u"mostrarquiena"_s, Forma::Bandera, u"false"_s, Falla},
        {u"mostrarcpr"_s, Forma::Bandera, u"false"_s, Falla},
        {u"mostrarcprtic"_s, Forma::Bandera, u"false"_s, Falla},
        {u"minimizartrasresp"_s, Forma::Bandera, u"false"_s, Falla},
        {u"cancelarsonido"_s, Forma::Bandera, u"false"_s, Falla},
        {u"parpadeopednuevo"_s, Forma::Bandera, u"false"_s, Falla},
        {u"intensidadparpadeo"_s, Forma::Entero16, u"160"_s, u"160"_s},
        {u"intervaloescaneopedactualizado"_s, Forma::Entero32, u"0"_s, u"0"_s},
        {u"metcon"_s, Forma::Entero16, u"0"_s, u"0"_s},
        {u"tamannofuenteprincipales"_s, Forma::Entero16, u"8"_s, u"8"_s},
        {u"tamannofuentelistascheck"_s, Forma::Entero16, u"10"_s, u"10"_s},
        {u"tiporeproaudio"_s, Forma::Entero16, u"0"_s, u"0"_s},
        {u"melodiapednuevo"_s, Forma::Texto, u"aviso_pedido.mp3"_s, u"aviso_pedido.mp3"_s},
        {u"volumenmelodiawmp"_s, Forma::Entero16, u"100"_s, u"100"_s},
        {u"webparticular"_s, Forma::Bandera, u"false"_s, Falla},
        {u"ocultardatosperson"_s, Forma::Bandera, u"false"_s, Falla},
        {u"printresumenauto"_s, Forma::Bandera, u"false"_s, Falla},
        {u"aceptarautodomicilio"_s, Forma::Entero16, u"-1"_s, u"-1"_s},
        {u"aceptarautorecoger"_s, Forma::Entero16, u"-1"_s, u"-1"_s},
        {u"actualizarconfigconpedido"_s, Forma::Bandera, u"false"_s, Falla},
        {u"comprobaractualizar"_s, Forma::Bandera, u"false"_s, Falla},
        {u"mostrarsintiempo"_s, Forma::Bandera, u"false"_s, Falla},
        {u"rechazaraceptado"_s, Forma::Entero16, u"0"_s, u"0"_s},
        {u"imprimirantesaceptar"_s, Forma::Bandera, u"false"_s, Falla},
        {u"comprobarpedidotrasaceptar"_s, Forma::Bandera, u"false"_s, Falla},
        {u"modo"_s, Forma::Entero16, u"0"_s, u"0"_s},
    };
    // The static list is built once, so every caller gets a reference to the same list.
    return claves;
}

// Renders a flag with the same words the expected columns use, so every check can compare text.
QString Texto(bool b) {
    return b ? u"true"_s : u"false"_s;
}

// The field of a key, written as text; an independent map from key to field.
QString Campo(const ConfigGeneral& c, const QString& clave) {
    // The map is rebuilt on each call and written separately from Claves(), so a key that is
    // misspelled in one of the two fails the test instead of passing unnoticed.
    const QHash<QString, QString> campos = {
        {u"pgprs"_s, c.pgprs},
        {u"nombre"_s, c.nombre},
        {u"reparto"_s, c.reparto},
        {u"intervaloescaneopedido"_s, QString::number(c.intervaloescaneopedido)},
        {u"intervaloescaneoconfiguracion"_s, QString::number(c.intervaloescaneoconfiguracion)},
        {u"numeropedidoshistorico"_s, QString::number(c.numeropedidoshistorico)},
        {u"textocabecera"_s, c.textocabecera},
        {u"textopiepagina"_s, c.textopiepagina},
        {u"mostrarquiena"_s, Texto(c.mostrarquiena)},
        {u"mostrarcpr"_s, Texto(c.mostrarcpr)},
        {u"mostrarcprtic"_s, Texto(c.mostrarcprtic)},
        {u"minimizartrasresp"_s, Texto(c.minimizartrasresp)},
        {u"cancelarsonido"_s, Texto(c.cancelarsonido)},
        {u"parpadeopednuevo"_s, Texto(c.parpadeopednuevo)},
        {u"intensidadparpadeo"_s, QString::number(c.intensidadparpadeo)},
        {u"intervaloescaneopedactualizado"_s, QString::number(c.intervaloescaneopedactualizado)},
        {u"metcon"_s, QString::number(c.metcon)},
        {u"tamannofuenteprincipales"_s, QString::number(c.tamannofuenteprincipales)},
        {u"tamannofuentelistascheck"_s, QString::number(c.tamannofuentelistascheck)},
        {u"tiporeproaudio"_s, QString::number(c.tiporeproaudio)},
        {u"melodiapednuevo"_s, c.melodiapednuevo},
        {u"volumenmelodiawmp"_s, QString::number(c.volumenmelodiawmp)},
        {u"webparticular"_s, Texto(c.webparticular)},
        {u"ocultardatosperson"_s, Texto(c.ocultardatosperson)},
        {u"printresumenauto"_s, Texto(c.printresumenauto)},
        {u"aceptarautodomicilio"_s, QString::number(c.aceptarautodomicilio)},
        {u"aceptarautorecoger"_s, QString::number(c.aceptarautorecoger)},
        {u"actualizarconfigconpedido"_s, Texto(c.actualizarconfigconpedido)},
        {u"comprobaractualizar"_s, Texto(c.comprobaractualizar)},
        {u"mostrarsintiempo"_s, Texto(c.mostrarsintiempo)},
        {u"rechazaraceptado"_s, QString::number(c.rechazaraceptado)},
        {u"imprimirantesaceptar"_s, Texto(c.imprimirantesaceptar)},
        {u"comprobarpedidotrasaceptar"_s, Texto(c.comprobarpedidotrasaceptar)},
        {u"modo"_s, QString::number(c.modo)},
    };
    // Q_ASSERT does nothing in builds with QT_NO_DEBUG; there, an unknown key falls through to
    // value(), which returns a null QString.
    Q_ASSERT(campos.contains(clave));
    return campos.value(clave);
}

// A value unlike every default, so that a default can be told from a field left alone.
QString ValorPrevio(Forma forma) {
    // Texto writes "previo", which differs from the empty and "aviso_pedido.mp3" defaults. Bandera
    // writes 1, which reads as true, while every flag defaults to false. The integer kinds write
    // 2, which matches none of the defaults 0, -1, 8, 10, 100 and 160, and which "modo 2" and
    // intensidadparpadeo's 0..254 range both accept.
    switch (forma) {
    case Forma::Texto:
        return u"\"previo\""_s;
    case Forma::Bandera:
        return u"1"_s;
    default:
        return u"2"_s; // within every integer key's own range
    }
}

// Cases every key of a kind goes through: the JSON value (empty: key absent) and the result.
QList<std::pair<QString, QString>> CasosDeForma(Forma forma) {
    // Texto accepts numbers and stores them re-rendered, so 12.50 becomes "12.5", but it rejects
    // booleans, objects and arrays. Entero32 trims blanks inside quotes and fails at 2147483648,
    // one past the top of 32 bits. Entero16 holds -32768..32767. Bandera never fails: only a value
    // equal to 1 (1, "1", 1.0) gives true, while JSON true and the text "1.0" give false.
    switch (forma) {
    case Forma::Texto:
        return {{u"\"abc\""_s, u"abc"_s}, {u"\"\""_s, u""_s}, {u"12.50"_s, u"12.5"_s},
                {u"-3"_s, u"-3"_s},       {u"true"_s, Falla}, {u"{\"a\":1}"_s, Falla},
                {u"[\"a\"]"_s, Falla}};
    case Forma::Entero32:
        return {{u"42"_s, u"42"_s},
                {u"\"42\""_s, u"42"_s},
                {u"\" 42 \""_s, u"42"_s},
                {u"70000"_s, u"70000"_s},
                {u"-2147483648"_s, u"-2147483648"_s},
                {u"2147483648"_s, Falla},
                {u"\"abc\""_s, Falla},
                {u"\"\""_s, Falla},
                {u"\"1,5\""_s, Falla},
                {u"true"_s, Falla},
                {u"[1]"_s, Falla}};
    case Forma::Entero16:
        return {{u"42"_s, u"42"_s},       {u"\"42\""_s, u"42"_s}, {u"-32768"_s, u"-32768"_s},
                {u"32767"_s, u"32767"_s}, {u"70000"_s, Falla},    {u"-32769"_s, Falla},
                {u"\"abc\""_s, Falla},    {u"\"\""_s, Falla},     {u"true"_s, Falla}};
    case Forma::Bandera:
        return {{u"1"_s, u"true"_s},       {u"\"1\""_s, u"true"_s},    {u"1.0"_s, u"true"_s},
                {u"true"_s, u"false"_s},   {u"\"2\""_s, u"false"_s},   {u"2"_s, u"false"_s},
                {u"0"_s, u"false"_s},      {u"\"abc\""_s, u"false"_s}, {u"1.4"_s, u"false"_s},
                {u"\"1.0\""_s, u"false"_s}};
    }
    // Reached only for a value outside the four enumerators; it yields no cases.
    return {};
}

// Keys whose own rules change the result of a case of their kind.
const QHash<QString, QHash<QString, QString>>& Excepciones() {
    // Per key, a map from a shared case's JSON text to the result that replaces the generic one.
    // For example, intensidadparpadeo with 70000 would fail as a 16-bit value, but here it gives
    // 160. volumenmelodiawmp turns the empty text into 100 instead of a failure. modo sends every
    // value outside its own range to 0.
    static const QHash<QString, QHash<QString, QString>> excepciones = {
        {u"intensidadparpadeo"_s,
         {{u"32767"_s, u"160"_s},
          {u"-32768"_s, u"160"_s},
          {u"70000"_s, u"160"_s},
          {u"-32769"_s, u"160"_s}}},
        {u"volumenmelodiawmp"_s, {{u"\"\""_s, u"100"_s}}},
        {u"modo"_s,
         {{u"42"_s, u"0"_s}, {u"\"42\""_s, u"0"_s}, {u"32767"_s, u"0"_s}, {u"-32768"_s, u"0"_s}}},
    };
    return excepciones;
}

// A null valor gives "{}", so the key is absent. Any other valor is pasted in as raw JSON, so
// clave "modo" with valor "2" gives {"modo":2}.
std::unique_ptr<ValorJSON> Objeto(const QString& clave, const QString& valor) {
    return ParsearJSON(valor.isNull() ? u"{}"_s : u"{\"%1\":%2}"_s.arg(clave, valor));
}

} // namespace

// Every slot is run by QtTest. Each slot ending in _data fills a table, and the slot of the same
// name without the suffix runs once per row of it.
class TestConversionConfig : public QObject {
    Q_OBJECT

private slots:
    // Compares full lists, so a wrong order, a missing key or an extra key all fail.
    void clavesEnElOrdenDeLectura() {
        QStringList esperadas;
        for (const Clave& c : Claves()) {
            esperadas.append(c.nombre);
        }
        QCOMPARE(ClavesConfigGeneral(), esperadas);
    }

    // For each key, adds one row for the missing key, one for null and one per shared case of its
    // kind; an entry in Excepciones() overrides the generic result.
    void conversionDeCadaClave_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor"); // null QString: the key is missing
        QTest::addColumn<QString>("esperado");

        for (const Clave& c : Claves()) {
            // Tags rows as "key case", for example "modo 42", so a failure names both the key and
            // the value.
            const auto fila = [&c](const QString& nombre) -> QTestData& {
                return QTest::addRow("%s %s", qPrintable(c.nombre), qPrintable(nombre));
            };
            fila(u"ausente"_s) << c.nombre << QString() << c.ausente;
            fila(u"null"_s) << c.nombre << u"null"_s << c.nulo;
            // value() on a key without its own rules returns an empty map, so every case keeps its
            // generic result.
            const QHash<QString, QString> propias = Excepciones().value(c.nombre);
            for (const auto& [valor, resultado] : CasosDeForma(c.forma)) {
                fila(valor) << c.nombre << valor << propias.value(valor, resultado);
            }
        }

        // Rules of single keys beyond their kind.
        QTest::newRow("intensidadparpadeo 255") << u"intensidadparpadeo"_s << u"255"_s << u"160"_s;
        // intensidadparpadeo keeps values from 0 to 254 and gives 160 for anything outside that
        // range, even 1e30; only text that is not a number still fails.
        QTest::newRow("intensidadparpadeo -1") << u"intensidadparpadeo"_s << u"-1"_s << u"160"_s;
        QTest::newRow("intensidadparpadeo 0") << u"intensidadparpadeo"_s << u"0"_s << u"0"_s;
        QTest::newRow("intensidadparpadeo 254") << u"intensidadparpadeo"_s << u"254"_s << u"254"_s;
        QTest::newRow("intensidadparpadeo 1e30")
            << u"intensidadparpadeo"_s << u"1e30"_s << u"160"_s;
        QTest::newRow("intensidadparpadeo texto")
            << u"intensidadparpadeo"_s << u"\"alta\""_s << Falla;
        // Quoted numbers are accepted, as for any integer key.
        QTest::newRow("volumenmelodiawmp texto")
            << u"volumenmelodiawmp"_s << u"\"55\""_s << u"55"_s;
        QTest::newRow("modo 1") << u"modo"_s << u"1"_s << u"1"_s;
        QTest::newRow("modo 2") << u"modo"_s << u"2"_s << u"2"_s;
        // modo keeps only 0, 1 and 2; other 16-bit values become 0. Yet 70000 fails, so the 16-bit
        // range check is applied before modo's own rule.
        QTest::newRow("modo 3") << u"modo"_s << u"3"_s << u"0"_s;
        QTest::newRow("modo -1") << u"modo"_s << u"-1"_s << u"0"_s;
        QTest::newRow("modo 70000") << u"modo"_s << u"70000"_s << Falla;

        // Fractions round to the nearest whole number, halves to the even one.
        const QString intervalo = u"intervaloescaneopedido"_s;
        // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Anything past
        // the half rounds up, so 2.5001 gives 3.
        QTest::newRow("redondeo 2.5") << intervalo << u"2.5"_s << u"2"_s;
        QTest::newRow("redondeo 3.5") << intervalo << u"3.5"_s << u"4"_s;
        QTest::newRow("redondeo -2.5") << intervalo << u"-2.5"_s << u"-2"_s;
        QTest::newRow("redondeo 2.5001") << intervalo << u"2.5001"_s << u"3"_s;
        QTest::newRow("redondeo texto 2.5") << intervalo << u"\"2.5\""_s << u"2"_s;
        QTest::newRow("redondeo 1e3") << intervalo << u"1e3"_s << u"1000"_s;
        QTest::newRow("redondeo al limite") << intervalo << u"2147483647.4"_s << u"2147483647"_s;
        // 2147483647.5 rounds to the even 2147483648, which lies past the 32-bit maximum, so the
        // key fails even though the value before rounding is below the limit.
        QTest::newRow("redondeo pasa el limite") << intervalo << u"2147483647.5"_s << Falla;
        // The same rule at 16 bits: 32767.5 rounds to the even 32768, which is past the 16-bit
        // maximum.
        QTest::newRow("16 bits redondeo al limite")
            << u"metcon"_s << u"32767.5"_s << Falla; // rounds to 32768
    }
    // Runs in two steps: first a known value is read into the field, then the case under test is
    // read into the same config, so a case that leaves the field alone can be told apart from one
    // that writes the default.
    void conversionDeCadaClave() {
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);

        // A value unlike every default first, so that "left alone" shows.
        ConfigGeneral config;
        const auto& claves = Claves();
        // Looks up the tag's key in the table to learn its kind; a row whose key is not in the
        // table stops here.
        const auto definicion = std::find_if(claves.begin(), claves.end(),
                                             [&](const Clave& c) { return c.nombre == clave; });
        QVERIFY(definicion != claves.end());
        const QString previo = ValorPrevio(definicion->forma);
        // An empty optional means success, so this checks that the starting value was read without
        // error.
        QVERIFY(!LeerClaveConfigGeneral(*Objeto(clave, previo), clave, config));
        const QString campoPrevio = Campo(config, clave);
        // Without this check, a missing-key row could pass just because the field already held the
        // default.
        QVERIFY(campoPrevio != definicion->ausente);

        const std::unique_ptr<ValorJSON> raiz = Objeto(clave, valor);
        // Guards the dereference below: the case's JSON must parse into an object.
        QVERIFY(raiz && raiz->EsObjeto());
        const std::optional<ErrorConversion> error = LeerClaveConfigGeneral(*raiz, clave, config);
        if (esperado == Falla) {
            QVERIFY(error.has_value());
            QCOMPARE(error->clave, clave);
            // A JSON null reports Nulo; any other failure reports NoValido.
            QCOMPARE(error->tipo, valor == u"null" ? ErrorConversion::Tipo::Nulo
                                                   : ErrorConversion::Tipo::NoValido);
            // On failure the field must still hold the starting value, not a default and not a
            // partial result.
            QCOMPARE(Campo(config, clave), campoPrevio); // a failed key changes nothing
        } else {
            // When an unexpected error appears, its description is shown in the failure message.
            QVERIFY2(!error.has_value(), qPrintable(error ? error->Descripcion() : QString()));
            QCOMPARE(Campo(config, clave), esperado);
        }
    }

    // The list is kept only when it is a non-empty array of strings or numbers, with numbers
    // stored as text. An empty array, a null element or an object element fails the whole key.
    void motivosRechazo_data() {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QStringList>("esperados"); // empty: the key fails
        QTest::newRow("dos") << u"{\"motivosrechazo\":[\"Cerrado\",\"Sin stock\"]}"_s
                             << QStringList{u"Cerrado"_s, u"Sin stock"_s};
        QTest::newRow("uno") << u"{\"motivosrechazo\":[\"Cerrado\"]}"_s
                             << QStringList{u"Cerrado"_s};
        QTest::newRow("numero como texto")
            << u"{\"motivosrechazo\":[\"a\",15]}"_s << QStringList{u"a"_s, u"15"_s};
        QTest::newRow("vacio") << u"{\"motivosrechazo\":[]}"_s << QStringList();
        QTest::newRow("ausente") << u"{}"_s << QStringList();
        QTest::newRow("null") << u"{\"motivosrechazo\":null}"_s << QStringList();
        QTest::newRow("texto") << u"{\"motivosrechazo\":\"Cerrado\"}"_s << QStringList();
        QTest::newRow("objeto") << u"{\"motivosrechazo\":{\"a\":\"b\"}}"_s << QStringList();
        QTest::newRow("elemento null") << u"{\"motivosrechazo\":[\"a\",null]}"_s << QStringList();
        QTest::newRow("elemento objeto") << u"{\"motivosrechazo\":[{}]}"_s << QStringList();
    }
    void motivosRechazo() {
        QFETCH(QString, documento);
        QFETCH(QStringList, esperados);
        const QStringList previos = {u"previo"_s};
        // Starts from a known list so that a failed read can be seen to leave it unchanged.
        QStringList motivos = previos;
        const std::optional<ErrorConversion> error =
            LeerMotivosRechazo(*ParsearJSON(documento), motivos);
        if (esperados.isEmpty()) {
            QVERIFY(error.has_value());
            QCOMPARE(error->clave, u"motivosrechazo"_s);
            QCOMPARE(motivos, previos);
        } else {
            QVERIFY(!error.has_value());
            QCOMPARE(motivos, esperados);
        }
    }

    // Unlike the general flags, a missing key or a null gives false without error, while the text
    // "si" and JSON true fail instead of reading as false.
    void actualizarAgotados_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("1") << u"1"_s << u"true"_s;
        QTest::newRow("texto 1") << u"\"1\""_s << u"true"_s;
        QTest::newRow("0") << u"0"_s << u"false"_s;
        QTest::newRow("2") << u"2"_s << u"false"_s;
        QTest::newRow("ausente") << QString() << u"false"_s;
        QTest::newRow("null") << u"null"_s << u"false"_s;
        QTest::newRow("texto") << u"\"si\""_s << Falla;
        QTest::newRow("true") << u"true"_s << Falla;
    }
    void actualizarAgotados() {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        // Starts from the opposite of the expected value, so a passing row proves the value was
        // written. On Falla rows it starts as true, and that value is not checked.
        bool descargar = !(esperado == u"true"); // the opposite, to see it written
        const std::optional<ErrorConversion> error =
            LeerActualizarAgotados(*Objeto(u"actualizaragotados"_s, valor), descargar);
        if (esperado == Falla) {
            QVERIFY(error.has_value());
        } else {
            QVERIFY(!error.has_value());
            QCOMPARE(Texto(descargar), esperado);
        }
    }

    // Only an array is accepted, even an empty one; a missing key, null, an object and the text
    // "[]" are all rejected.
    void configImpresorasDebeSerUnArreglo_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("valido");
        QTest::newRow("vacio") << u"[]"_s << true;
        QTest::newRow("con objetos") << u"[{\"numeroimpresora\":1}]"_s << true;
        QTest::newRow("ausente") << QString() << false;
        QTest::newRow("null") << u"null"_s << false;
        QTest::newRow("objeto") << u"{}"_s << false;
        QTest::newRow("texto") << u"\"[]\""_s << false;
    }
    void configImpresorasDebeSerUnArreglo() {
        QFETCH(QString, valor);
        QFETCH(bool, valido);
        const std::optional<ErrorConversion> error =
            ComprobarConfigImpresoras(*Objeto(u"configimpresoras"_s, valor));
        // A row is valid exactly when no error comes back.
        QCOMPARE(!error.has_value(), valido);
    }

    // The old printer answer carries its numbers as texts.
    void numerosEnTexto_data() {
        // Each text is checked by two parsers: one into a bounded integer and one into a double.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("entero16"); // Falla when it cannot be converted
        QTest::addColumn<double>("doble");     // NaN when it cannot be converted
        // NaN marks "no double expected"; the test checks for it with isnan, because NaN never
        // compares equal.
        const double nada = std::nan("");
        QTest::newRow("entero") << u"80"_s << u"80"_s << 80.0;
        QTest::newRow("blancos") << u" 12 "_s << u"12"_s << 12.0;
        // The integer parser rounds halves to even, like the key conversion: 1.25 gives 1 and 0.5
        // gives 0.
        QTest::newRow("decimal punto") << u"1.25"_s << u"1"_s << 1.25;
        QTest::newRow("mitad par") << u"0.5"_s << u"0"_s << 0.5;
        QTest::newRow("negativo") << u"-3"_s << u"-3"_s << -3.0;
        QTest::newRow("exponente") << u"1e2"_s << u"100"_s << 100.0;
        // 70000 parses as a double but fails the 16-bit integer range. A decimal comma,
        // hexadecimal and 1e400, which exceeds the range of a double, fail both parsers.
        QTest::newRow("fuera de 16 bits") << u"70000"_s << Falla << 70000.0;
        QTest::newRow("coma decimal") << u"1,5"_s << Falla << nada;
        QTest::newRow("vacio") << u""_s << Falla << nada;
        QTest::newRow("letras") << u"abc"_s << Falla << nada;
        QTest::newRow("hexadecimal") << u"0x10"_s << Falla << nada;
        QTest::newRow("sin limite") << u"1e400"_s << Falla << nada;
    }
    void numerosEnTexto() {
        QFETCH(QString, texto);
        QFETCH(QString, entero16);
        QFETCH(double, doble);
        // The bounds passed here give the 16-bit range; an empty optional means the text failed to
        // parse or fell outside the bounds.
        const std::optional<qint64> n = EnteroDeTexto(texto, -32768, 32767);
        QCOMPARE(n ? QString::number(*n) : Falla, entero16);
        const std::optional<double> d = DobleDeTexto(texto);
        if (std::isnan(doble)) {
            QVERIFY(!d.has_value());
        } else {
            QVERIFY(d.has_value());
            QCOMPARE(*d, doble);
        }
    }

    // Rows cover plain decimal notation: no exponent even for 1e-7 or 1e20 (written as a 1 and
    // twenty zeros), no trailing zeros, "3" for 3.0 and "0" for negative zero.
    void decimalEnConsulta_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("fraccion") << 1.25 << u"1.25"_s;
        QTest::newRow("entero") << 3.0 << u"3"_s;
        QTest::newRow("decima") << 0.1 << u"0.1"_s;
        QTest::newRow("pequenno sin exponente") << 0.0000001 << u"0.0000001"_s;
        QTest::newRow("grande sin exponente") << 1e20 << u"100000000000000000000"_s;
        QTest::newRow("negativo") << -0.75 << u"-0.75"_s;
        QTest::newRow("cero negativo") << -0.0 << u"0"_s;
    }
    void decimalEnConsulta() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(TextoDecimalConsulta(valor), texto);
    }

    // Texts must match character for character, accents included. Printer number 0 leaves the
    // printer out of the message, while 3 adds "de la impresora 3". FormatoRespuesta names no key.
    void descripcionDelError_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<int>("impresora");
        QTest::addColumn<QString>("texto");
        QTest::newRow("no valido")
            << int(ErrorConversion::Tipo::NoValido) << u"nombre"_s << 0
            << u"Error en la configuración recibida: el valor de 'nombre' no es válido"_s;
        QTest::newRow("nulo")
            << int(ErrorConversion::Tipo::Nulo) << u"pgprs"_s << 0
            << u"Error en la configuración recibida: el valor de 'pgprs' es nulo"_s;
        QTest::newRow("impresora")
            << int(ErrorConversion::Tipo::NoValido) << u"anchopapel"_s << 3
            << u"Error en la configuración recibida: el valor de 'anchopapel' de la impresora 3 "
               "no es válido"_s;
        QTest::newRow("formato")
            << int(ErrorConversion::Tipo::FormatoRespuesta) << QString() << 0
            << u"Error en la configuración recibida: la respuesta no tiene el formato esperado"_s;
    }
    void descripcionDelError() {
        QFETCH(int, tipo);
        QFETCH(QString, clave);
        QFETCH(int, impresora);
        QFETCH(QString, texto);
        // Built by aggregate initialization in the field order tipo, clave, impresora.
        const ErrorConversion error{static_cast<ErrorConversion::Tipo>(tipo), clave, impresora};
        QCOMPARE(error.Descripcion(), texto);
    }
};

// Supplies a main that runs the class without a GUI application; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestConversionConfig)
#include "tst_conversionconfig.moc"
