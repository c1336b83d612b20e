/*
 * Unit tests for a JSON reader that accepts malformed and lenient input. The Describir helpers
 * turn a parsed tree into a one-line string, so each table row can state the whole expected
 * result. Most slots come in pairs: Qt Test runs each _data slot to build a table of rows, then
 * runs the matching slot once per row, fetching the columns with QFETCH. The other slots check
 * lookups, conversions, the nesting limit, truncated text and random input.
 */
#include "core/Json.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Entero = std::optional<qint64>;

// A compact, unambiguous picture of a parsed tree, so a table row can state a whole result:
// ~ Empty, null, true/false, numbers in their exact text, "strings" (controls as <code>),
// {"key":value,...} and [value,...]. No value at all is "nada".
QString Describir(const ValorJSON& v) {
    // Each case returns a form that cannot be mistaken for another type, so a whole tree compares
    // as one string.
    switch (v.Tipo()) {
    case TipoJSON::Vacio:
        return u"~"_s;
    case TipoJSON::Nulo:
        return u"null"_s;
    case TipoJSON::Booleano:
        return v.Booleano() ? u"true"_s : u"false"_s;
    case TipoJSON::Numero:
        return v.Texto();
    case TipoJSON::Texto: {
        QString s = u"\""_s;
        for (const QChar c : v.Texto()) {
            // Control characters are shown as their code in angle brackets, so a tab becomes <9>
            // and a NUL becomes <0>.
            if (c.unicode() < 32) {
                s += u'<' + QString::number(c.unicode()) + u'>';
            } else {
                s += c;
            }
        }
        return s + u'"';
    }
    case TipoJSON::Objeto: {
        QStringList miembros;
        // Members are visited in the order Claves gives, which the tests expect to be the order
        // they were read in.
        for (const QString& clave : v.Claves()) {
            miembros << u'"' + clave + u"\":"_s + Describir(v.Item(clave));
        }
        return u'{' + miembros.join(u',') + u'}';
    }
    case TipoJSON::Arreglo: {
        QStringList miembros;
        for (const ValorJSON& miembro : v) {
            miembros << Describir(miembro);
        }
        return u'[' + miembros.join(u',') + u']';
    }
    }
    // Reached only if Tipo returns a value that none of the cases above names.
    return u"?"_s;
}

QString Describir(const std::unique_ptr<ValorJSON>& raiz) {
    // A null pointer means the reader produced no root at all, shown as "nada".
    return raiz ? Describir(*raiz) : u"nada"_s;
}

// Levels reached by following the first member down from the root (the root counts as 1).
int ProfundidadPorElPrimero(const ValorJSON& raiz) {
    int niveles = 1;
    // Item(1) is the first member, because positions start at 1. The walk stops at a scalar or an
    // Empty value. For [[1]] the root counts 1, the inner array makes 2, and the number 1 stops
    // the walk, so the result is 2.
    for (const ValorJSON* v = &raiz; v->Item(1).EsObjeto() || v->Item(1).EsArreglo();
         v = &v->Item(1)) {
        ++niveles;
    }
    return niveles;
}

} // namespace

class TestJson : public QObject {
    Q_OBJECT

private slots:
    // Each _data slot fills the table that its twin slot runs over, one row at a time.
    void lectura_data();
    void lectura();
    void malformado_data();
    void malformado();
    void numeros_data();
    void numeros();
    void numerosIlegibles_data();
    void numerosIlegibles();
    void redondeo_data();
    void redondeo();
    void accesoPorClaveYPosicion();
    void vacioNoEsNulo();
    void conversionesDeValores();
    void objetoGrande();
    void anidamientoDentroDelLimite_data();
    void anidamientoDentroDelLimite();
    void anidamientoProfundoDeArreglos();
    void anidamientoProfundoDeObjetos();
    void anidamientoProfundoTruncado();
    void textoCortadoEnCualquierPunto();
    void entradaAleatoriaNoRompeNada();
};

// Well-formed and lenient input that reads completely.
void TestJson::lectura_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("objeto") << uR"({"a":1,"b":"x"})"_s << uR"({"a":1,"b":"x"})"_s;
    QTest::newRow("arreglo") << u"[1,2,3]"_s << u"[1,2,3]"_s;
    QTest::newRow("vacios") << u"[{},[],\"\"]"_s << uR"([{},[],""])"_s;
    QTest::newRow("anidado") << uR"({"a":[1,{"b":true}],"c":false,"d":null})"_s
                             << uR"({"a":[1,{"b":true}],"c":false,"d":null})"_s;
    QTest::newRow("orden de lectura") << uR"({"z":1,"a":2,"m":3})"_s << uR"({"z":1,"a":2,"m":3})"_s;
    QTest::newRow("claves distinguen mayúsculas") << uR"({"a":1,"A":2})"_s << uR"({"a":1,"A":2})"_s;
    // Blanks, tabs, CR and LF between tokens are skipped wherever they appear.
    QTest::newRow("blancos y saltos")
        << u"\r\n\t { \"a\" :\t1 ,\r\n \"b\" : [ 2 , 3 ] } "_s << uR"({"a":1,"b":[2,3]})"_s;
    QTest::newRow("comentarios") << u"/* c */ { // línea\n \"a\" : 1 /* x */ , \"b\":2 }"_s
                                 << uR"({"a":1,"b":2})"_s;
    // A line comment ends at CR as well as at LF, so the 2 after it is still read.
    QTest::newRow("comentario de línea hasta CR") << u"[1, // x\r2]"_s << u"[1,2]"_s;
    QTest::newRow("paréntesis") << uR"(({"a":(1)}))"_s << uR"({"a":1})"_s;
    // A lone slash or asterisk that does not open a comment is skipped like a blank, and so are
    // parentheses in the row above.
    QTest::newRow("barra y asterisco sueltos") << u"* / [1, * 2 /]"_s << u"[1,2]"_s;
    QTest::newRow("comentario de bloque sin cierre") << u"[1 /* resto"_s << u"[1]"_s;
    QTest::newRow("sin comas") << u"[1 2 \"x\"]"_s << uR"([1,2,"x"])"_s;
    QTest::newRow("comillas simples") << u"{'k':'v'}"_s << uR"({"k":"v"})"_s;
    QTest::newRow("clave sin comillas") << u"{k:1, otra : 2}"_s << uR"({"k":1,"otra":2})"_s;
    // Blanks are dropped from keys, inside quotes too: "a b" becomes ab.
    QTest::newRow("blancos fuera de la clave")
        << uR"({"a b":1, x y :2})"_s << uR"({"ab":1,"xy":2})"_s;
    QTest::newRow("dos puntos dentro de comillas") << uR"({"a:b":1})"_s << uR"({"a:b":1})"_s;
    QTest::newRow("clave sin dos puntos") << uR"({"a" 1})"_s << uR"({"a":1})"_s;
    QTest::newRow("comentario entre clave y dos puntos")
        << uR"({"a" /* c */ : 1})"_s << uR"({"a":1})"_s;
    // \' gives a single quote and an unknown escape such as \q gives its letter. The five control
    // escapes appear by code: backspace <8>, form feed <12>, LF <10>, CR <13>, tab <9>.
    QTest::newRow("escapes") << uR"(["\b\f\n\r\t\"\'\\\/\q"])"_s
                             << uR"(["<8><12><10><13><9>"'\/q"])"_s;
    QTest::newRow("barra escapada") << uR"({"s":"a\/b"})"_s << uR"({"s":"a/b"})"_s;
    QTest::newRow("comilla doble en texto simple") << uR"(['a"b'])"_s << uR"(["a"b"])"_s;
    QTest::newRow("unicode") << uR"(["\u00e9\u20AC"])"_s << u"[\"é€\"]"_s;
    QTest::newRow("par sustituto") << uR"(["\ud83d\ude00"])"_s << u"[\"😀\"]"_s;
    QTest::newRow("unicode no hexadecimal") << uR"(["a\u00zzb"])"_s << u"[\"a\uFFFDb\"]"_s;
    QTest::newRow("texto con acentos") << u"[\"ñandú, 12 €\"]"_s << u"[\"ñandú, 12 €\"]"_s;
    QTest::newRow("booleanos y nulo") << u"[true,false,null]"_s << u"[true,false,null]"_s;
    // Text after a complete root is ignored.
    QTest::newRow("resto tras la raíz") << u"[1] basura {"_s << u"[1]"_s;
    QTest::newRow("clave vacía") << uR"({"":1})"_s << uR"({"":1})"_s;
    QTest::newRow("coma inicial") << u"[,1]"_s << u"[1]"_s;
}

void TestJson::lectura() {
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    // The same comparison serves both tables: the description of the root must equal the expected
    // column.
    QCOMPARE(Describir(ParsearJSON(entrada)), esperado);
}

// Malformed and truncated input: what was read before the fault is kept, and the enclosing
// levels go on from where the fault left the reader.
void TestJson::malformado_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");

    // The first four rows give no root: only text that opens with { or [ yields one.
    QTest::newRow("texto plano") << u"error"_s << u"nada"_s;
    QTest::newRow("vacío") << QString() << u"nada"_s;
    QTest::newRow("solo blancos y comentarios") << u" \n/* x */ // y"_s << u"nada"_s;
    QTest::newRow("texto JSON en la raíz") << u"\"ok\""_s << u"nada"_s;
    QTest::newRow("número en la raíz") << u"500"_s << u"nada"_s;

    QTest::newRow("objeto sin cerrar") << uR"({"a":"x")"_s << uR"({"a":"x"})"_s;
    // A number that runs to the end of the text is never converted, so the member is kept with an
    // Empty value.
    QTest::newRow("número hasta el final") << uR"({"a":1)"_s << uR"({"a":~})"_s;
    QTest::newRow("arreglo sin cerrar") << u"[1,2"_s << u"[1,~]"_s;
    QTest::newRow("solo llave") << u"{"_s << u"{}"_s;
    QTest::newRow("solo corchete") << u"["_s << u"[]"_s;
    QTest::newRow("clave sin valor") << uR"({"a")"_s << uR"({"a":~})"_s;
    QTest::newRow("dos puntos sin valor") << uR"({"a":)"_s << uR"({"a":~})"_s;
    QTest::newRow("texto sin cerrar") << uR"(["abc)"_s << uR"(["abc"])"_s;
    QTest::newRow("barra al final") << u"[\"ab\\"_s << uR"(["ab"])"_s;
    QTest::newRow("unicode cortado") << uR"(["\u00)"_s << u"[\"\uFFFD\"]"_s;
    QTest::newRow("anidado sin cerrar") << uR"({"a":[1,{"b":"c)"_s << uR"({"a":[1,{"b":"c"}]})"_s;

    // An unreadable value ends its container, keeping only the members read before it. The 2 after
    // x is lost.
    QTest::newRow("valor ilegible en arreglo") << u"[1,x,2]"_s << u"[1]"_s;
    QTest::newRow("valor ilegible en objeto") << uR"({"a":1,"b":-,"c":3})"_s << uR"({"a":1})"_s;
    // The inner array stops at x. The outer array then resumes at that same x, finds it unreadable
    // too, and also ends.
    QTest::newRow("el nivel exterior sigue") << u"[[1,x],2]"_s << u"[[1]]"_s;
    // The inner object ends empty at x. The outer object resumes there and reads x},"c up to the
    // colon as one key with its quotes dropped, then 1 as that key's value.
    QTest::newRow("el objeto exterior sigue desde el fallo")
        << uR"({"a":{"b":x},"c":1})"_s << uR"({"a":{},"x},c":1})"_s;
    QTest::newRow("coma final en arreglo") << u"[[1,],2]"_s << u"[[1]]"_s;
    // After the comma, the closing brace is read as an unquoted key. The text then ends with no
    // value, so the key gets Empty.
    QTest::newRow("coma final en objeto") << uR"({"a":1,})"_s << uR"({"a":1,"}":~})"_s;
    QTest::newRow("mayúsculas no son literales") << u"[1,True]"_s << u"[1]"_s;

    // A repeated key ends the object, and the first value of that key is the one kept.
    QTest::newRow("clave repetida") << uR"({"a":1,"a":2})"_s << uR"({"a":1})"_s;
    QTest::newRow("clave repetida termina el objeto")
        << uR"({"a":1,"b":2,"a":3,"c":4})"_s << uR"({"a":1,"b":2})"_s;
    // In this row the array resumes after the repeated member, reads "b" as its next element, and
    // keeps nothing after it.
    QTest::newRow("tras la clave repetida sigue el arreglo")
        << uR"([{"a":1,"a":{"x":[2]},"b":3},4])"_s << uR"([{"a":1},"b"])"_s;

    // A cut literal beginning with f becomes false without moving the reader, so the object then
    // reads fals} as an unquoted key with no value.
    QTest::newRow("literal falso incompleto")
        << uR"({"a":fals})"_s << uR"({"a":false,"fals}":~})"_s;
    // The cut literal tru is stored as false, and the array goes no further.
    QTest::newRow("literal en arreglo no avanza") << u"[true,tru,1]"_s << u"[true,false]"_s;
    QTest::newRow("nulo incompleto en arreglo") << u"[1,nul]"_s << u"[1,~]"_s;
    QTest::newRow("comilla de otro tipo en la clave") << uR"({"it's":1})"_s << uR"({"its:1}":~})"_s;
    QTest::newRow("barra invertida en clave") << uR"({"a\"b":1})"_s << u"{}"_s;
    QTest::newRow("carácter NUL dentro de un texto")
        << u"[\"a"_s + QChar(0) + u"b\"]"_s << uR"(["a<0>b"])"_s;
}

// Same check as lectura, run over the malformed rows.
void TestJson::malformado() {
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    QCOMPARE(Describir(ParsearJSON(entrada)), esperado);
}

void TestJson::numeros_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("texto");
    // The entero column says whether the value fits in 64 bits. valorEntero is compared only when
    // it does.
    QTest::addColumn<bool>("entero");
    QTest::addColumn<qint64>("valorEntero");
    QTest::addColumn<double>("doble");

    QTest::newRow("decimal") << u"1.5"_s << u"1.5"_s << false << qint64{0} << 1.5;
    QTest::newRow("décima") << u"0.1"_s << u"0.1"_s << false << qint64{0} << 0.1;
    // The Texto column is the canonical form: no plus sign, no leading zeros and no trailing
    // zeros, the exponent written out, and -0.0 shown as 0.
    QTest::newRow("ceros finales") << u"12.50"_s << u"12.5"_s << false << qint64{0} << 12.5;
    QTest::newRow("negativo") << u"-0.25"_s << u"-0.25"_s << false << qint64{0} << -0.25;
    QTest::newRow("signo más") << u"+7"_s << u"7"_s << true << qint64{7} << 7.0;
    QTest::newRow("ceros iniciales") << u"007"_s << u"7"_s << true << qint64{7} << 7.0;
    QTest::newRow("cero negativo") << u"-0.0"_s << u"0"_s << true << qint64{0} << 0.0;
    QTest::newRow("exponente") << u"1e3"_s << u"1000"_s << true << qint64{1000} << 1000.0;
    QTest::newRow("exponente negativo") << u"1E-3"_s << u"0.001"_s << false << qint64{0} << 0.001;
    QTest::newRow("decimal que es entero") << u"2.50e1"_s << u"25"_s << true << qint64{25} << 25.0;
    QTest::newRow("sin parte entera") << u".5"_s << u"0.5"_s << false << qint64{0} << 0.5;
    QTest::newRow("sin decimales") << u"5."_s << u"5"_s << true << qint64{5} << 5.0;
    QTest::newRow("ceros intermedios")
        << u"100.001"_s << u"100.001"_s << false << qint64{0} << 100.001;
    QTest::newRow("máximo de 64 bits")
        << u"9223372036854775807"_s << u"9223372036854775807"_s << true
        << std::numeric_limits<qint64>::max() << 9223372036854775807.0;
    QTest::newRow("mínimo de 64 bits")
        << u"-9223372036854775808"_s << u"-9223372036854775808"_s << true
        << std::numeric_limits<qint64>::min() << -9223372036854775808.0;
    // One past the qint64 maximum keeps its exact text, but it has no 64-bit integer.
    QTest::newRow("uno más que el máximo") << u"9223372036854775808"_s << u"9223372036854775808"_s
                                           << false << qint64{0} << 9223372036854775808.0;
    QTest::newRow("veinte cifras") << u"12345678901234567890"_s << u"12345678901234567890"_s
                                   << false << qint64{0} << 12345678901234567890.0;
    QTest::newRow("más cifras que un double")
        << u"-123456789012345678901234567890.000000000000000000000000000001"_s
        << u"-123456789012345678901234567890.000000000000000000000000000001"_s << false << qint64{0}
        << -123456789012345678901234567890.0;
    QTest::newRow("cifras largas con ceros finales")
        << u"1234567890123456789012300"_s << u"1234567890123456789012300"_s << false << qint64{0}
        << 1234567890123456789012300.0;
    QTest::newRow("en el límite del exponente")
        << u"5e-1000"_s << u"0."_s + QString(999, u'0') + u'5' << false << qint64{0} << 0.0;
}

void TestJson::numeros() {
    QFETCH(QString, numero);
    QFETCH(QString, texto);
    QFETCH(bool, entero);
    QFETCH(qint64, valorEntero);
    QFETCH(double, doble);

    // The brackets give the number an array root and a character after it. A number at the very
    // end of the text would not be converted.
    const auto raiz = ParsearJSON(u"["_s + numero + u"]"_s);
    QVERIFY(raiz);
    const ValorJSON& v = raiz->Item(1);
    QVERIFY(v.EsNumero());
    QCOMPARE(v.Texto(), texto);
    QCOMPARE(v.Entero64().has_value(), entero);
    if (entero) {
        QCOMPARE(*v.Entero64(), valorEntero);
    }
    QCOMPARE(v.Doble(), doble);
    // A numeric text converts to the same number.
    QCOMPARE(DecimalJSON::Leer(numero), v.Numero());
}

// Runs of number characters that are not a number make the value unreadable.
void TestJson::numerosIlegibles_data() {
    QTest::addColumn<QString>("numero");

    for (const QString& ilegible :
         {u"-"_s, u"+"_s, u"."_s, u"1e"_s, u"1e+"_s, u"e5"_s, u"1.2.3"_s, u"1-2"_s, u"--1"_s,
          u"1e1001"_s, u"1e-1001"_s, u"1e99999999999999999999"_s}) {
        QTest::newRow(qUtf8Printable(ilegible)) << ilegible;
    }
}

void TestJson::numerosIlegibles() {
    QFETCH(QString, numero);
    // Each run is tried inside an array and inside an object. In both, the container keeps only
    // the members before the unreadable value.
    QCOMPARE(Describir(ParsearJSON(u"[7,"_s + numero + u",8]"_s)), u"[7]"_s);
    QCOMPARE(Describir(ParsearJSON(u"{\"a\":0,\"b\":"_s + numero + u",\"c\":1}"_s)),
             uR"({"a":0})"_s);
    QVERIFY(!DecimalJSON::Leer(numero));
    // Reaching the end of the text, the run is not converted at all.
    QCOMPARE(Describir(ParsearJSON(u"[7,"_s + numero)), u"[7,~]"_s);
}

void TestJson::redondeo_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("cabe");
    QTest::addColumn<qint64>("redondeado");

    // Rounding is half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Anything past the half
    // rounds away from zero.
    QTest::newRow("mitad hacia par abajo") << u"2.5"_s << true << qint64{2};
    QTest::newRow("mitad hacia par arriba") << u"3.5"_s << true << qint64{4};
    QTest::newRow("mitad negativa") << u"-2.5"_s << true << qint64{-2};
    QTest::newRow("mitad en cero") << u"0.5"_s << true << qint64{0};
    QTest::newRow("pasada la mitad") << u"2.51"_s << true << qint64{3};
    QTest::newRow("negativo pasada la mitad") << u"-0.7"_s << true << qint64{-1};
    QTest::newRow("muy pequeño") << u"0.0009"_s << true << qint64{0};
    QTest::newRow("entero") << u"-42"_s << true << qint64{-42};
    QTest::newRow("máximo sin subir")
        << u"9223372036854775807.4"_s << true << std::numeric_limits<qint64>::max();
    // 9223372036854775807.5 rounds up to 2^63, one past the qint64 maximum, so no value is
    // returned.
    QTest::newRow("máximo al subir") << u"9223372036854775807.5"_s << false << qint64{0};
    // -9223372036854775808.2 rounds toward zero onto the qint64 minimum, so it still fits.
    QTest::newRow("mínimo") << u"-9223372036854775808.2"_s << true
                            << std::numeric_limits<qint64>::min();
    QTest::newRow("demasiado grande") << u"1e19"_s << false << qint64{0};
}

void TestJson::redondeo() {
    QFETCH(QString, numero);
    QFETCH(bool, cabe);
    QFETCH(qint64, redondeado);

    const auto decimal = DecimalJSON::Leer(numero);
    QVERIFY(decimal);
    const auto resultado = decimal->EnteroRedondeado64();
    QCOMPARE(resultado.has_value(), cabe);
    if (cabe) {
        QCOMPARE(*resultado, redondeado);
    }
}

void TestJson::accesoPorClaveYPosicion() {
    const auto raiz = ParsearJSON(uR"({"lista":[10,20,30],"x":"y"})"_s);
    QVERIFY(raiz);
    QVERIFY(raiz->EsObjeto());
    QCOMPARE(raiz->Claves(), QStringList({u"lista"_s, u"x"_s}));
    QCOMPARE(raiz->Cantidad(), 2);

    const ValorJSON& lista = raiz->Item(u"lista"_s);
    QVERIFY(lista.EsArreglo());
    QCOMPARE(lista.Cantidad(), 3);
    QCOMPARE(lista.Item(1).Entero64(), Entero(10));
    QCOMPARE(lista.Item(3).Entero64(), Entero(30));
    // Positions start at 1. Position 0, a negative position and one past the last member all give
    // Empty rather than failing.
    QVERIFY(lista.Item(0).EsVacio());
    QVERIFY(lista.Item(4).EsVacio());
    QVERIFY(lista.Item(-1).EsVacio());
    QVERIFY(lista.Item(u"x"_s).EsVacio()); // an array has no keys
    QVERIFY(lista.Claves().isEmpty());

    // Objects are walked in the order read, by position too.
    QCOMPARE(raiz->Item(2).Texto(), u"y"_s);
    QStringList vistos;
    // Iterating an object yields its values only, without their keys.
    for (const ValorJSON& miembro : *raiz) {
        vistos << Describir(miembro);
    }
    QCOMPARE(vistos, QStringList({u"[10,20,30]"_s, u"\"y\""_s}));

    // Scalars have no members.
    const ValorJSON& texto = raiz->Item(u"x"_s);
    QCOMPARE(texto.Cantidad(), 0);
    QVERIFY(texto.Item(1).EsVacio());
    QVERIFY(texto.Item(u"x"_s).EsVacio());
    // A scalar has no members to iterate, so begin equals end.
    QVERIFY(texto.begin() == texto.end());
}

void TestJson::vacioNoEsNulo() {
    const auto raiz = ParsearJSON(uR"({"a":null,"b":1})"_s);
    QVERIFY(raiz);
    const ValorJSON& nulo = raiz->Item(u"a"_s);
    QVERIFY(nulo.EsNulo());
    QVERIFY(!nulo.EsVacio());
    QCOMPARE(nulo.Tipo(), TipoJSON::Nulo);

    const ValorJSON& falta = raiz->Item(u"c"_s);
    QVERIFY(falta.EsVacio());
    QVERIFY(!falta.EsNulo());
    QCOMPARE(falta.Tipo(), TipoJSON::Vacio);
    // A missing key of a missing key is still Empty, so lookups can be chained.
    QVERIFY(falta.Item(u"d"_s).Item(2).EsVacio());
}

void TestJson::conversionesDeValores() {
    const auto raiz = ParsearJSON(uR"([true,false,0,0.0,-3,"1",null,{},[]])"_s);
    QVERIFY(raiz);
    const ValorJSON& verdadero = raiz->Item(1);
    QCOMPARE(verdadero.Texto(), u"true"_s);
    QVERIFY(verdadero.Booleano());
    QCOMPARE(raiz->Item(2).Texto(), u"false"_s);
    QVERIFY(!raiz->Item(2).Booleano());

    // Numbers count as true when not zero.
    QVERIFY(!raiz->Item(3).Booleano());
    QVERIFY(!raiz->Item(4).Booleano());
    QVERIFY(raiz->Item(5).Booleano());

    // A numeric text stays a text; its number is there for whoever wants it.
    const ValorJSON& textoNumerico = raiz->Item(6);
    QVERIFY(textoNumerico.EsTexto());
    QVERIFY(!textoNumerico.Numero());
    QVERIFY(!textoNumerico.Entero64());
    QVERIFY(!textoNumerico.Booleano());
    QCOMPARE(DecimalJSON::Leer(textoNumerico.Texto())->Entero64(), Entero(1));

    // Positions 7 to 9 are null, {} and [], and 10 is past the nine elements. All give an empty
    // text, no number and a Doble of 0.0.
    for (int posicion : {7, 8, 9, 10}) {
        QCOMPARE(raiz->Item(posicion).Texto(), QString());
        QVERIFY(!raiz->Item(posicion).Numero());
        QCOMPARE(raiz->Item(posicion).Doble(), 0.0);
    }

    // Numeric texts follow the number grammar exactly: no blanks, no comma.
    QVERIFY(!DecimalJSON::Leer(u" 1"_s));
    QVERIFY(!DecimalJSON::Leer(u"1,5"_s));
    QVERIFY(!DecimalJSON::Leer(QString()));
    // Decimals compare by value. 1.50 and 15e-1 both reduce to digits 15 with exponent -1.
    QCOMPARE(DecimalJSON::Leer(u"1.50"_s), DecimalJSON::Leer(u"15e-1"_s));
    QVERIFY(DecimalJSON::Leer(u"1.5"_s) != DecimalJSON::Leer(u"-1.5"_s));
    // The sign is kept apart from the digits. -12.5 is stored as digits 125 with exponent -1.
    QCOMPARE(DecimalJSON::Leer(u"-12.5"_s)->Digitos(), u"125"_s);
    QCOMPARE(DecimalJSON::Leer(u"-12.5"_s)->Exponente(), -1);
    // A value beyond the range of double converts to infinity rather than failing.
    QCOMPARE(DecimalJSON::Leer(u"1e400"_s)->Doble(), std::numeric_limits<double>::infinity());
}

// Large objects are indexed by key; lookups and the duplicate rule must hold there too.
void TestJson::objetoGrande() {
    QString texto = u"{"_s;
    QStringList claves;
    for (int i = 1; i <= 200; ++i) {
        claves << u"k"_s + QString::number(i);
        texto += u"\"k"_s + QString::number(i) + u"\":"_s + QString::number(i * 10) + u',';
    }
    // The repeated k150 ends the object, so k150 keeps its first value 1500 and despues is never
    // read.
    texto += u"\"k150\":0,\"despues\":1}"_s;

    const auto raiz = ParsearJSON(texto);
    QVERIFY(raiz);
    QCOMPARE(raiz->Claves(), claves);
    for (int i = 1; i <= 200; ++i) {
        QCOMPARE(raiz->Item(u"k"_s + QString::number(i)).Entero64(), Entero(i * 10));
    }
    QVERIFY(raiz->Item(u"despues"_s).EsVacio());
    // Lookups by key are case-sensitive: K1 is not k1.
    QVERIFY(raiz->Item(u"K1"_s).EsVacio());
}

void TestJson::anidamientoDentroDelLimite_data() {
    QTest::addColumn<QString>("abre");
    QTest::addColumn<QString>("cierra");

    QTest::newRow("arreglos") << u"["_s << u"]"_s;
    QTest::newRow("objetos") << u"{\"a\":"_s << u"}"_s;
}

// Nesting up to the limit reads completely, down to the innermost value; one level more is not
// read.
void TestJson::anidamientoDentroDelLimite() {
    QFETCH(QString, abre);
    QFETCH(QString, cierra);
    // n-1 openers around the innermost ["fondo"] give n levels in all, counting that innermost
    // array.
    const auto anidar = [&](int niveles) {
        return ParsearJSON(abre.repeated(niveles - 1) + u"[\"fondo\"]"_s +
                           cierra.repeated(niveles - 1));
    };

    // At exactly the limit, each level holds one member down to the innermost array, which keeps
    // its text.
    const auto justo = anidar(ProfundidadMaximaJSON);
    QVERIFY(justo);
    const ValorJSON* v = justo.get();
    for (int nivel = 1; nivel < ProfundidadMaximaJSON; ++nivel) {
        QCOMPARE(v->Cantidad(), 1);
        v = &v->Item(1);
    }
    QCOMPARE(Describir(*v), u"[\"fondo\"]"_s);

    // One level more still yields a root, but the array at the limit ends empty instead of holding
    // the level beyond it.
    const auto demasiado = anidar(ProfundidadMaximaJSON + 1);
    QVERIFY(demasiado);
    QCOMPARE(ProfundidadPorElPrimero(*demasiado), ProfundidadMaximaJSON);
    v = demasiado.get();
    for (int nivel = 1; nivel < ProfundidadMaximaJSON; ++nivel) {
        v = &v->Item(1);
    }
    QCOMPARE(v->Cantidad(), 0);
}

// 10,000 nested arrays: the level at the limit ends at each array too many, and the level above
// it goes on reading from there, so every opening bracket is read exactly once.
void TestJson::anidamientoProfundoDeArreglos() {
    constexpr int niveles = 10000;
    const auto raiz = ParsearJSON(u"["_s.repeated(niveles) + u"]"_s.repeated(niveles));
    QVERIFY(raiz);
    QCOMPARE(ProfundidadPorElPrimero(*raiz), ProfundidadMaximaJSON);

    // With limit L, levels 1 to L-2 each hold one array. The array at level L-1 receives every
    // remaining opener as its own member.
    const ValorJSON* penultimo = raiz.get();
    for (int nivel = 1; nivel < ProfundidadMaximaJSON - 1; ++nivel) {
        QCOMPARE(penultimo->Cantidad(), 1);
        penultimo = &penultimo->Item(1);
    }
    // Each extra opener becomes an empty array at the limit. Level L-1 then reads the next one, so
    // it ends up with 10000-(L-1) members.
    QCOMPARE(penultimo->Cantidad(), niveles - (ProfundidadMaximaJSON - 1));
    for (const ValorJSON& hijo : *penultimo) {
        QVERIFY(hijo.EsArreglo());
        QCOMPARE(hijo.Cantidad(), 0);
    }
}

void TestJson::anidamientoProfundoDeObjetos() {
    constexpr int niveles = 10000;
    const auto raiz =
        ParsearJSON(u"{\"a\":"_s.repeated(niveles) + u"1"_s + u"}"_s.repeated(niveles));
    QVERIFY(raiz);
    QVERIFY(raiz->EsObjeto());
    // Following "a" down stops at the limit, on an object that ended at the one too many.
    int niveles_a = 1;
    const ValorJSON* v = raiz.get();
    // Each level stores its child under the key "a", so the walk follows that key rather than a
    // position.
    while (v->Item(u"a"_s).EsObjeto()) {
        v = &v->Item(u"a"_s);
        ++niveles_a;
    }
    QCOMPARE(niveles_a, ProfundidadMaximaJSON);
    QCOMPARE(v->Cantidad(), 0);
}

void TestJson::anidamientoProfundoTruncado() {
    constexpr int niveles = 10000;
    // Text made only of openers, with no closers at all, must still stop at the limit.
    const auto arreglos = ParsearJSON(u"["_s.repeated(niveles));
    QVERIFY(arreglos);
    QCOMPARE(ProfundidadPorElPrimero(*arreglos), ProfundidadMaximaJSON);

    // Objects and arrays alternate, and the text is cut inside an open string.
    const auto mezcla = ParsearJSON(u"{\"a\":[{\"b\":"_s.repeated(niveles / 2) + u"\"x"_s);
    QVERIFY(mezcla);
    QVERIFY(mezcla->EsObjeto());
    QCOMPARE(ProfundidadPorElPrimero(*mezcla), ProfundidadMaximaJSON);
}

// A response cut anywhere still gives a root, and keeps every member that was complete before
// the cut.
void TestJson::textoCortadoEnCualquierPunto() {
    struct Miembro {
        QString texto; // as written, after the separator
        QString clave;
        QString esperado;
    };
    // Members mix quote styles, an unquoted key, a comment, escapes and nested containers, so each
    // truncation crosses a different construct.
    const QList<Miembro> miembros = {
        {uR"("id":17)"_s, u"id"_s, u"17"_s},
        {uR"( "nombre" : "Café \"Sol\"")"_s, u"nombre"_s, uR"("Café "Sol"")"_s},
        {uR"('precio':12.50)"_s, u"precio"_s, u"12.5"_s},
        {u"/* c */ activo:true"_s, u"activo"_s, u"true"_s},
        {uR"("notas":null)"_s, u"notas"_s, u"null"_s},
        {uR"("opciones":[{"n":'a'},[1,2]])"_s, u"opciones"_s, uR"([{"n":"a"},[1,2]])"_s},
        {uR"("fin":"z")"_s, u"fin"_s, uR"("z")"_s},
    };
    QString documento = u"{"_s;
    QList<qsizetype> finales;
    for (const Miembro& m : miembros) {
        // A comma goes before every member but the first. finales records the document length
        // right after each member.
        if (documento.size() > 1) {
            documento += u',';
        }
        documento += m.texto;
        finales << documento.size();
    }
    documento += u'}';

    for (qsizetype corte = 1; corte <= documento.size(); ++corte) {
        const QString trozo = documento.first(corte);
        const auto raiz = ParsearJSON(trozo);
        QVERIFY2(raiz && raiz->EsObjeto(), qUtf8Printable(trozo));
        for (qsizetype i = 0; i < miembros.size(); ++i) {
            // A number needs one character after it, or it runs to the end of the text.
            if (corte > finales.at(i)) {
                QCOMPARE(Describir(raiz->Item(miembros.at(i).clave)), miembros.at(i).esperado);
            }
        }
    }
    // The complete document must keep all seven members.
    QCOMPARE(ParsearJSON(documento)->Cantidad(), miembros.size());
}

// Random text made of the characters that steer the reader: it must always end, never touch
// memory it should not (the sanitizers watch), and give a root exactly for "{" and "[".
void TestJson::entradaAleatoriaNoRompeNada() {
    const QString alfabeto = u"{}[]\"':,\\/*()tfnrul0123456789eE.+- \n\tabx"_s;
    // A fixed seed makes every run produce the same 20000 texts, so a failure can be repeated.
    QRandomGenerator azar(20240611);
    for (int prueba = 0; prueba < 20000; ++prueba) {
        // bounded(1, 60) gives 1 to 59 characters after the first one.
        const int largo = azar.bounded(1, 60);
        QString texto;
        texto.reserve(largo + 1);
        // The first character decides the outcome: 0 gives {, 1 gives [, and 2 gives x, which must
        // yield no root.
        const int comienzo = azar.bounded(3);
        texto += comienzo == 0 ? u'{' : comienzo == 1 ? u'[' : u'x';
        for (int i = 0; i < largo; ++i) {
            texto += alfabeto.at(azar.bounded(alfabeto.size()));
        }
        const auto raiz = ParsearJSON(texto);
        QVERIFY2(bool(raiz) == (comienzo != 2), qUtf8Printable(texto));
        if (raiz) {
            // Walking the whole tree must be safe as well, and the root is the container that
            // the text opens.
            QCOMPARE(Describir(*raiz).front(), texto.front());
        }
    }
}

// Runs the tests without creating a GUI application. The moc include below is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
