/*
 * Checks the ESC/POS stream layer from command text to the bytes a printer receives: decimal
 * command strings turned into bytes, text lines encoded under the table that earlier ESC t
 * commands selected, the plain and code page 858 replacements, column counts under double width,
 * line wrapping and lines ending in an amount. Most slots open a ConexionESCPOS on a
 * PuertoImpresoraLinux with the path "/no/importa" and compare Bytes(), the stream built so far,
 * without ever closing it. The last three slots give the port a real path in a temporary folder
 * and read the file after CerrarConexionESCPOS, which is where ordering, error stops and port
 * failures show. Each *_data slot feeds the slot of the same name through named QFETCH columns.
 */
#include "platform/PuertoImpresoraLinux.h"
#include "printing/FlujoESCPOS.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Lets expectations be written as the bytes on the wire; for example "1b40" gives 0x1b 0x40, which
// is the command "27,64", since 27 is 0x1b and 64 is 0x40.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Returns an empty array when the file cannot be opened, so a missing printer file shows up as a
// byte mismatch in the comparison rather than as a separate failure.
QByteArray LeerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return {};
    }
    return archivo.readAll();
}

// A plain file stands in for the printer: the production port appends to it under "file:".
QString ImpresoraArchivo(const QTemporaryDir& carpeta) {
    // Opening with WriteOnly creates the file or empties it, so the port has a file to append to
    // and the test later reads only what this connection wrote.
    const QString ruta = carpeta.filePath(u"impresora.bin"_s);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        return {};
    }
    return ruta;
}

} // namespace

// Each private slot is one test; a slot ending in _data builds a table whose named, typed columns
// the matching slot reads with QFETCH, so names and types must agree within each pair.
class TestFlujoESCPOS : public QObject {
    Q_OBJECT

private slots:
    // Columns: the command text, the bytes it should append, and the expected error number, 0
    // meaning success. Values are separated by commas, blanks around them are ignored, and each
    // must be a whole number from 0 to 255.
    void Comandos_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::newRow("inicializar") << u"27,64"_s << Hex("1b40") << 0;
        QTest::newRow("doble alto") << u"27,33,48"_s << Hex("1b2130") << 0;
        QTest::newRow("corte") << u"29,86,66,0"_s << Hex("1d564200") << 0;
        QTest::newRow("seis valores") << u"0,1,2,3,4,255"_s << Hex("0001020304ff") << 0;
        QTest::newRow("blancos alrededor") << u" 27, 64 "_s << Hex("1b40") << 0;
        // An empty command appends nothing and succeeds, whereas a lone blank, further down, is
        // reported as non-numeric.
        QTest::newRow("vacío") << QString() << QByteArray() << 0;
        // Six values is the most a command may hold; with seven the command appends nothing and
        // still reports no error.
        QTest::newRow("siete valores") << u"1,2,3,4,5,6,7"_s << QByteArray() << 0;
        // With more than six values nothing is read, so a bad value there is no failure.
        QTest::newRow("siete con letra") << u"1,2,x,4,5,6,7"_s << QByteArray() << 0;
        QTest::newRow("256") << u"27,256"_s << QByteArray() << ErrorComandoFueraDeRango;
        QTest::newRow("negativo") << u"27,-1"_s << QByteArray() << ErrorComandoFueraDeRango;
        // Twenty digits exceed any integer type, and the expected error is the range one, not the
        // non-numeric one.
        QTest::newRow("enorme") << u"99999999999999999999"_s << QByteArray()
                                << ErrorComandoFueraDeRango;
        QTest::newRow("letra") << u"27,abc"_s << QByteArray() << ErrorComandoNoNumerico;
        // An empty item between two commas counts as non-numeric, and so does a decimal point.
        QTest::newRow("hueco") << u"27,,64"_s << QByteArray() << ErrorComandoNoNumerico;
        QTest::newRow("decimal") << u"27,6.4"_s << QByteArray() << ErrorComandoNoNumerico;
        QTest::newRow("solo blancos") << u" "_s << QByteArray() << ErrorComandoNoNumerico;
    }
    void Comandos() {
        QFETCH(QString, comando);
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        // Pre-filled so the final comparison proves that BytesDeComando appends to the buffer
        // rather than replacing it, and that a failing command appends nothing, since error rows
        // expect empty bytes.
        QByteArray salida = "previo";
        const ErrorEjecucion resultado = BytesDeComando(comando, &salida);
        QCOMPARE(resultado.numero, error);
        QCOMPARE(salida, "previo" + bytes);
        if (error != 0) {
            // On failure the description must quote the command text as it was given.
            QVERIFY(resultado.descripcion.contains(comando));
        }
    }

    // Columns: the text, whether the plain replacement applies, whether the code page 858 mapping
    // applies, and the expected bytes before the line feed EnviarLinea adds. No ESC t is sent, so
    // the first row shows the default table, the same 1252 that the "sin ESC t" row of
    // TablasCaracteres expects.
    void Texto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("sencillo");
        QTest::addColumn<bool>("pc858");
        QTest::addColumn<QByteArray>("bytes");
        const QString anno = u"Año 2€"_s;
        QTest::newRow("sin cambios en 1252") << anno << false << false << Hex("41f16f203280");
        QTest::newRow("sencillo") << anno << true << false << QByteArray("Ano 2");
        QTest::newRow("pc858") << anno << false << true << Hex("41a46f2032d5");
        // With both flags the plain replacement wins and the output matches the plain row exactly.
        QTest::newRow("ambos: el sencillo primero") << anno << true << true << QByteArray("Ano 2");
        QTest::newRow("grados pc858") << u"º°"_s << false << true << Hex("f8f8");
        QTest::newRow("grados sencillo") << u"1º 2°"_s << true << false << QByteArray("1 2");
        QTest::newRow("tabla pc858") << u"€çÇ¡¿áéíóúÁÉÍÓÚñÑüÜ"_s << false << true
                                     << Hex("d58780ada8a082a1a2a3b590d6e0e9a4a5819a");
        // "í" leaves as 161, the position of "¡"; "Ú" as 233, the position of "é".
        QTest::newRow("cada carácter una vez") << u"íÚ¡é"_s << false << true << Hex("a1e9ad82");
        // The plain replacement drops the accents, turns the inverted marks into "!" and "?",
        // removes "º", "°" and "€", and turns "´" into a blank, leaving only ASCII.
        QTest::newRow("sencillo completo")
            << u"çÇ€áéíóúÁÉÍÓÚñÑüÜº°¡¿´"_s << true << false << QByteArray("cCaeiouAEIOUnNuU!? ");
        // What code page 858 lacks leaves as its nearest character.
        QTest::newRow("fuera de 858") << u"aĉb"_s << false << true << QByteArray("acb");
        // A character outside the Basic Multilingual Plane takes two UTF-16 units in a QString,
        // yet it leaves as a single "?".
        QTest::newRow("fuera del plano básico")
            << u"a\U0001F355b"_s << false << false << QByteArray("a?b");
        QTest::newRow("resto en 858 con pc858") << u"ß…"_s << false << true << Hex("e12e");
        // Characters the plain replacement does not list follow the table in force.
        QTest::newRow("sencillo y el resto en 858")
            << u"Pà 3€ ñ"_s << true << true << QByteArray("P\x85 3 n");
    }
    // Nothing else has been written to the connection, so Bytes() must hold exactly the encoded
    // line plus one bare line feed, not CR LF.
    void Texto() {
        QFETCH(QString, texto);
        QFETCH(bool, sencillo);
        QFETCH(bool, pc858);
        QFETCH(QByteArray, bytes);
        PuertoImpresoraLinux puerto;
        ConexionESCPOS conexion = AbrirConexionESCPOS(puerto, u"/no/importa"_s);
        conexion.EnviarLinea(texto, sencillo, pc858);
        QCOMPARE(conexion.Bytes(), bytes + '\n');
    }

    // Every Spanish, Catalan, Galician and Basque letter, the ordinals, "·" of "l·l", "€", the
    // inverted marks and the typographic signs, in the table the ticket's commands select. The
    // bytes are the code pages as Python's codecs write them (cp437, cp850, cp1252, cp858);
    // where a code page lacks a character, the byte of its nearest one ("Á" "A", "€" "E", "“"
    // '"', "–" "-", "…" ".", "•" "·").
    void TablasCaracteres_data() {
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<bool>("pc858");
        QTest::addColumn<QByteArray>("bytes");
        // Each table holds one byte per character of the letters in TablasCaracteres, in the same
        // order, so a position in the table matches a position in the text.
        const QByteArray pc437 =
            Hex("a0858384828a8889a18d8ba2959394a3979681a4874141418e904545454949494f4f4f995555559a"
                "a580a6a7f86cfa6c45ada827272222aeaf2d2d2efa");
        const QByteArray pc850 =
            Hex("a0858384828a8889a18d8ba2959394a3979681a487b5b7b68e90d4d2d3d6ded8e0e3e299e9ebea9a"
                "a580a6a7f86cfa6c45ada827272222aeaf2d2d2efa");
        const QByteArray wpc1252 =
            Hex("e1e0e2e4e9e8eaebedeceff3f2f4f6faf9fbfcf1e7c1c0c2c4c9c8cacbcdcccfd3d2d4d6dad9dbdc"
                "d1c7aabab06cb76c80a1bf91929394abbb96978595");
        const QByteArray pc858 =
            Hex("a0858384828a8889a18d8ba2959394a3979681a487b5b7b68e90d4d2d3d6ded8e0e3e299e9ebea9a"
                "a580a6a7f86cfa6cd5ada827272222aeaf2d2d2efa");
        // The mapping's own table keeps "º" at 248, the degree sign, whatever the table.
        QByteArray mapeo = pc858;
        mapeo[mapeo.indexOf('\xa7')] = '\xf8';
        // The ESC t argument picks the table: 0 gives 437, 2 gives 850, 16 gives 1252 and 19 gives
        // 858, as these rows pair them.
        QTest::newRow("PC437") << QStringList{u"27,64"_s, u"27,116,0"_s} << false << pc437;
        QTest::newRow("PC850") << QStringList{u"27,64"_s, u"27,116,2"_s} << false << pc850;
        QTest::newRow("WPC1252") << QStringList{u"27,64"_s, u"27,116,16"_s} << false << wpc1252;
        QTest::newRow("PC858") << QStringList{u"27,64"_s, u"27,116,19"_s} << false << pc858;
        QTest::newRow("mapeo PC858") << QStringList{u"27,64"_s, u"27,116,19"_s} << true << mapeo;
        // With the mapping on, the mapping table is used even though ESC t 2 selected 850, so the
        // flag takes precedence over the selected table.
        QTest::newRow("mapeo PC858 con otra tabla") << QStringList{u"27,116,2"_s} << true << mapeo;
        QTest::newRow("sin ESC t") << QStringList{u"27,64"_s} << false << wpc1252;
        // The last ESC t counts, and an argument outside the four known ones falls back to 1252
        // even after 19 was selected.
        QTest::newRow("tabla que no se conoce")
            << QStringList{u"27,116,19"_s, u"27,116,3"_s} << false << wpc1252;
        // ESC t is still seen when it follows ESC @ inside one command string.
        QTest::newRow("ESC t en la inicialización")
            << QStringList{u"27,64,27,116,2"_s} << false << pc850;
        // ESC @ returns the printer to its own start table, which the desk does not know.
        QTest::newRow("ESC @ tras ESC t")
            << QStringList{u"27,116,2"_s, u"27,64"_s} << false << wpc1252;
    }
    // Compares byte by byte and collects every mismatch as the character, the byte written and the
    // byte expected in hex, so one failure names all wrong characters at once.
    void TablasCaracteres() {
        QFETCH(QStringList, comandos);
        QFETCH(bool, pc858);
        QFETCH(QByteArray, bytes);
        const QString letras = u"áàâäéèêëíìïóòôöúùûüñçÁÀÂÄÉÈÊËÍÌÏÓÒÔÖÚÙÛÜÑÇªº°l·l€¡¿‘’“”«»–—…•"_s;
        // Every letter here lies in the Basic Multilingual Plane, so letras.size() counts
        // characters and must equal the table length.
        QCOMPARE(bytes.size(), letras.size());
        PuertoImpresoraLinux puerto;
        ConexionESCPOS conexion = AbrirConexionESCPOS(puerto, u"/no/importa"_s);
        for (const QString& comando : comandos) {
            conexion.EnviarComando(comando);
        }
        // Marks where the command bytes end, so only the line's bytes are compared.
        const qsizetype inicio = conexion.Bytes().size();
        conexion.EnviarLinea(letras, false, pc858);
        const QByteArray escritos = conexion.Bytes().mid(inicio);
        QCOMPARE(escritos.size(), bytes.size() + 1);
        QString distintos;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (escritos.at(i) != bytes.at(i)) {
                distintos += letras.at(i) + u' ' + QString::number(uchar(escritos.at(i)), 16) +
                             u" en vez de "_s + QString::number(uchar(bytes.at(i)), 16) + u"; "_s;
            }
        }
        QVERIFY2(distintos.isEmpty(), qPrintable(distintos));
        QCOMPARE(escritos.back(), '\n');
    }

    // The nearest character where a table lacks one: one column each, "?" only when there is
    // none; text in decomposed form prints as its composed letters.
    void CaracterCercano_data() {
        // Each row sends a single ESC t and the line goes out with both replacements off, so only
        // the fallback to a near character is exercised.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("acento circunflejo") << u"ŝĉĝ"_s << u"27,116,16"_s << QByteArray("scg");
        // "ǘ" has no byte in 437, yet it gives one byte rather than "?".
        QTest::newRow("dos pasos") << u"ǘ"_s << u"27,116,0"_s << Hex("81");
        QTest::newRow("ele geminada antigua") << u"ŀŁ"_s << u"27,116,2"_s << QByteArray("lL");
        QTest::newRow("ligadura") << u"Œuf"_s << u"27,116,2"_s << QByteArray("Ouf");
        // Under 1252 the ligature keeps a byte of its own instead of becoming "O", so the fallback
        // applies only to characters the current table lacks.
        QTest::newRow("ligadura en 1252") << u"Œuf"_s << u"27,116,16"_s << Hex("8c7566");
        // 850 and 858 disagree here: the same character keeps a byte under 850 but becomes "i"
        // under 858.
        QTest::newRow("i sin punto en 850") << u"ı"_s << u"27,116,2"_s << Hex("d5");
        QTest::newRow("i sin punto en 858") << u"ı"_s << u"27,116,19"_s << QByteArray("i");
        // Fullwidth letters and digits come out as their ordinary ASCII forms.
        QTest::newRow("ancho completo") << u"Ａ１"_s << u"27,116,0"_s << QByteArray("A1");
        // Characters whose nearest form would need two columns become "?", so each character still
        // takes one column.
        QTest::newRow("más de una columna") << u"ǆ™"_s << u"27,116,0"_s << QByteArray("??");
        QTest::newRow("sin parecido") << u"中\U0001F355"_s << u"27,116,2"_s << QByteArray("??");
        // A base letter followed by a combining accent is printed as the single composed letter,
        // one byte each under 850.
        QTest::newRow("descompuesto")
            << u"Pa\u0300 i me\u0301s"_s << u"27,116,2"_s << QByteArray("P\x85 i m\x82s");
        // A combining accent with no letter before it produces no byte at all.
        QTest::newRow("acento suelto") << u"\u0301x"_s << u"27,116,2"_s << QByteArray("x");
    }
    void CaracterCercano() {
        QFETCH(QString, texto);
        QFETCH(QString, comando);
        QFETCH(QByteArray, bytes);
        PuertoImpresoraLinux puerto;
        ConexionESCPOS conexion = AbrirConexionESCPOS(puerto, u"/no/importa"_s);
        conexion.EnviarComando(comando);
        const qsizetype inicio = conexion.Bytes().size();
        conexion.EnviarLinea(texto, false, false);
        QCOMPARE(conexion.Bytes().mid(inicio), bytes + '\n');
    }

    // Named with a trailing underscore because a member called Espacios would hide the free
    // function inside the class, and the calls below would then resolve to this slot.
    void Espacios_() {
        QCOMPARE(Espacios(3), u"   "_s);
        QCOMPARE(Espacios(0), QString());
        QCOMPARE(Espacios(-4), QString());
    }

    // Columns: the printer's column count, the ESC ! command, whether large text is in use, and
    // the expected count. The count is halved only when large text is on and the ESC ! value has
    // bit 32, the double-width bit, set.
    void Columnas_data() {
        QTest::addColumn<int>("columnas");
        QTest::addColumn<QString>("comando");
        QTest::addColumn<bool>("grande");
        QTest::addColumn<int>("efectivas");
        QTest::newRow("doble ancho") << 48 << u"27,33,48"_s << true << 24;
        QTest::newRow("solo doble alto") << 48 << u"27,33,16"_s << true << 48;
        QTest::newRow("112") << 48 << u"27,33,112"_s << true << 24;
        QTest::newRow("32") << 48 << u"27,33,32"_s << true << 24;
        // 63 is 32 + 31 and has bit 32, so 48 halves to 24; 64 lacks it, 95 is 64 + 31 and lacks
        // it, 96 is 64 + 32 and has it.
        QTest::newRow("63") << 48 << u"27,33,63"_s << true << 24;
        QTest::newRow("64") << 48 << u"27,33,64"_s << true << 48;
        QTest::newRow("95") << 48 << u"27,33,95"_s << true << 48;
        QTest::newRow("96") << 48 << u"27,33,96"_s << true << 24;
        // The halving rounds down: 33 / 2 gives 16.
        QTest::newRow("impar") << 33 << u"27,33,48"_s << true << 16;
        QTest::newRow("sin grande") << 48 << u"27,33,48"_s << false << 48;
        QTest::newRow("sin comando") << 48 << QString() << true << 48;
        // Nothing follows ESC ! here, so no value is read and nothing is halved.
        QTest::newRow("último no numérico") << 48 << u"27,33,"_s << true << 48;
        // One column halved is 0; there is no lower limit of one.
        QTest::newRow("una columna") << 1 << u"27,33,48"_s << true << 0;
    }
    void Columnas() {
        QFETCH(int, columnas);
        QFETCH(QString, comando);
        QFETCH(bool, grande);
        QFETCH(int, efectivas);
        QCOMPARE(ColumnasEfectivas(columnas, comando, grande), efectivas);
    }

    // Columns: the text, the column count, whether large text is on, and the expected wrapped
    // text. Breaks are inserted as CR LF; a blank stays at the end of the line it closes, and a
    // word longer than the line is cut at the column count.
    void Ajustar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<bool>("grande");
        QTest::addColumn<QString>("ajustado");
        QTest::newRow("sin blancos") << u"abcdefghij"_s << 4 << false << u"abcd\r\nefgh\r\nij"_s;
        // "uno dos " fills exactly 8 columns with its trailing blank, so "tres" opens the next
        // line.
        QTest::newRow("palabras") << u"uno dos tres"_s << 8 << false << u"uno dos \r\ntres"_s;
        QTest::newRow("un carácter") << u"x"_s << 4 << false << u"x"_s;
        QTest::newRow("cinco letras") << u"abcde"_s << 4 << false << u"abcd\r\ne"_s;
        QTest::newRow("cabe justo") << u"abcd"_s << 4 << false << u"abcd"_s;
        // The leading blank is a break point of its own, then the eight letters are cut into two
        // lines of four.
        QTest::newRow("blanco al principio")
            << u" abcdefgh"_s << 4 << false << u" \r\nabcd\r\nefgh"_s;
        QTest::newRow("líneas y vacías")
            << u"ab cd\r\n\r\nef"_s << 3 << false << u"ab \r\ncd\r\nef"_s;
        // Only CR LF counts as an existing line break; a lone LF is ordinary text.
        QTest::newRow("LF suelto no corta") << u"ab\ncd"_s << 10 << false << u"ab\ncd"_s;
        // Ajustar always passes "27,33,48", which has the double-width bit, so 16 columns become 8
        // and the result equals the 8-column row above.
        QTest::newRow("grande divide") << u"uno dos tres"_s << 16 << true << u"uno dos \r\ntres"_s;
        QTest::newRow("vacío") << QString() << 4 << false << QString();
        // Below one column nothing is wrapped.
        QTest::newRow("cero columnas")
            << u"uno dos\r\n\r\ntres"_s << 0 << false << u"uno dos\r\ntres"_s;
        // One column halved is 0, below one, so nothing is wrapped.
        QTest::newRow("una columna a la mitad") << u"uno dos"_s << 1 << true << u"uno dos"_s;
        QTest::newRow("negativas") << u"uno dos"_s << -8 << false << u"uno dos"_s;
    }
    void Ajustar() {
        QFETCH(QString, texto);
        QFETCH(int, columnas);
        QFETCH(bool, grande);
        QFETCH(QString, ajustado);
        QCOMPARE(AjustarLineasESCPOS(texto, columnas, u"27,33,48"_s, grande), ajustado);
    }

    // Columns: the text, the amount, the line width, both replacement flags and the expected
    // bytes. The amount is right-aligned on the text's last printed line when it fits after the
    // text; otherwise the text ends its line and the amount follows on a new one, padded with
    // blanks to the right edge.
    void LineaConImporte_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<bool>("sencillo");
        QTest::addColumn<bool>("pc858");
        QTest::addColumn<QByteArray>("bytes");
        const QString importe = u" 12,5€"_s;
        // "Pizza 4" is 7 columns and the amount 6, 13 in all, more than 10, so the amount moves
        // down with 10 - 6 = 4 blanks before it.
        QTest::newRow("no cabe: línea propia")
            << u"Pizza 4"_s << importe << 10 << false << false
            << QByteArray("Pizza 4\n    ") + Hex("2031322c3580") + '\n';
        // 3 + 6 = 9 fits in 10, so one blank pads the line.
        QTest::newRow("cabe al final") << u"Caf"_s << importe << 10 << false << false
                                       << QByteArray("Caf ") + Hex("2031322c3580") + '\n';
        QTest::newRow("justo") << u"Pan"_s << u"1234567"_s << 10 << false << false
                               << QByteArray("Pan1234567\n");
        // The text fills all 10 columns, so the amount cannot share the line: 6 blanks and "1,00".
        QTest::newRow("texto múltiplo del ancho")
            << u"abcdefghij"_s << u"1,00"_s << 10 << false << false
            << QByteArray("abcdefghij\n      1,00\n");
        // Even an empty text sends its own line feed before the amount line.
        QTest::newRow("texto vacío")
            << QString() << u"1,00"_s << 10 << false << false << QByteArray("\n      1,00\n");
        // The printer itself wraps 12 characters at 10, leaving "kl" on its second line; 2 + 4 =
        // 6, so 4 blanks pad to the edge and no line feed is sent between text and amount.
        QTest::newRow("segunda línea de la impresora")
            << u"abcdefghijkl"_s << u"1,00"_s << 10 << false << false
            << QByteArray("abcdefghijkl    1,00\n");
        QTest::newRow("importe más ancho que la línea")
            << u"ab"_s << u"123456789012"_s << 10 << false << false
            << QByteArray("ab\n123456789012\n");
        // The plain replacement shortens the text before it is measured.
        QTest::newRow("longitud tras reemplazo")
            << u"Piñas€€€"_s << u"1,00"_s << 10 << true << false << QByteArray("Pinas 1,00\n");
        // Under the mapping each character is still one byte: 4 + 3 blanks + 3 = 10.
        QTest::newRow("pc858 no cambia la longitud")
            << u"Piña"_s << u" 3€"_s << 10 << false << true
            << Hex("5069a461") + "   " + Hex("2033d5") + '\n';
        // With no positive width the text and the amount go on separate lines, unpadded.
        QTest::newRow("cero columnas")
            << u"Pan"_s << u"1,00"_s << 0 << false << false << QByteArray("Pan\n1,00\n");
        QTest::newRow("columnas negativas")
            << u"Pan"_s << u"1,00"_s << -3 << false << false << QByteArray("Pan\n1,00\n");
    }
    void LineaConImporte() {
        QFETCH(QString, texto);
        QFETCH(QString, importe);
        QFETCH(int, columnas);
        QFETCH(bool, sencillo);
        QFETCH(bool, pc858);
        QFETCH(QByteArray, bytes);
        PuertoImpresoraLinux puerto;
        ConexionESCPOS conexion = AbrirConexionESCPOS(puerto, u"/no/importa"_s);
        conexion.LineaConImporte(texto, importe, columnas, sencillo, pc858);
        QCOMPARE(conexion.Bytes(), bytes);
    }

    // The bytes of a whole ticket reach the port in order, with CR LF from wrapping kept.
    void TicketLlegaAlPuerto() {
        QTemporaryDir carpeta;
        const QString ruta = ImpresoraArchivo(carpeta);
        PuertoImpresoraLinux puerto(std::chrono::milliseconds(2000));
        // The "file:" prefix makes the port append to that file.
        ConexionESCPOS conexion = AbrirConexionESCPOS(puerto, u"file:"_s + ruta);
        conexion.EnviarComando(u"27,64"_s);
        conexion.EnviarComando(u"27,116,19"_s);
        // The wrapper's CR LF travels inside one line, and EnviarLinea adds only the final LF, as
        // the expected bytes show.
        conexion.EnviarLinea(AjustarLineasESCPOS(u"uno dos tres"_s, 8, QString(), false), false,
                             false);
        conexion.LineaEnBlanco();
        conexion.EnviarLinea(u"Año"_s, false, true);
        conexion.EnviarComando(u"29,86,66,0"_s);
        QVERIFY(!conexion.CerrarConexionESCPOS().HayError());
        // ESC t 19 appears as 1b 74 13 because 116 is 0x74 and 19 is 0x13.
        const QByteArray esperado = Hex("1b40") + Hex("1b7413") + "uno dos \r\ntres\n" + "\n" +
                                    Hex("41a46f") + "\n" + Hex("1d564200");
        QCOMPARE(LeerArchivo(ruta), esperado);
        // Closing twice sends nothing more.
        QVERIFY(!conexion.CerrarConexionESCPOS().HayError());
        QCOMPARE(LeerArchivo(ruta), esperado);
    }

    // A bad command stops the ticket: what came before it is printed, nothing after it.
    void ComandoMaloDetieneTicket() {
        QTemporaryDir carpeta;
        const QString ruta = ImpresoraArchivo(carpeta);
        PuertoImpresoraLinux puerto(std::chrono::milliseconds(2000));
        ConexionESCPOS conexion = AbrirConexionESCPOS(puerto, u"file:"_s + ruta);
        conexion.EnviarComando(u"27,64"_s);
        conexion.EnviarLinea(u"antes"_s, false, false);
        // From here the connection is in error: every later call, valid or not, adds nothing.
        conexion.EnviarComando(u"27,256"_s);
        // The error is visible at once, before the connection is closed.
        QVERIFY(conexion.HayError());
        conexion.EnviarLinea(u"después"_s, false, false);
        conexion.LineaEnBlanco();
        conexion.LineaConImporte(u"a"_s, u"1"_s, 10, false, false);
        conexion.EnviarComando(u"27,64"_s);
        // Closing still writes what was buffered before the bad command and returns that command's
        // error.
        const ErrorEjecucion error = conexion.CerrarConexionESCPOS();
        QCOMPARE(error.numero, ErrorComandoFueraDeRango);
        QCOMPARE(LeerArchivo(ruta), Hex("1b40") + "antes\n");
        // For this error the message carries the error number and description but not the printer
        // name.
        QCOMPARE(MensajeFalloTicket(error, u"Cocina"_s),
                 u"Se ha producido un error. Tipo de error = 6. Descripción: El comando ESC/POS "
                 u"\"27,256\" tiene un valor fuera de 0 a 255: 256"_s);
    }

    // The port is opened before anything is written, so a missing port is what gets reported,
    // and it is never created.
    void PuertoInexistenteAntesQueComando() {
        QTemporaryDir carpeta;
        // A path inside the temporary folder that does not exist and has no "file:" prefix.
        const QString ruta = carpeta.filePath(u"lp0"_s);
        PuertoImpresoraLinux puerto(std::chrono::milliseconds(2000));
        ConexionESCPOS conexion = AbrirConexionESCPOS(puerto, ruta);
        conexion.EnviarLinea(u"hola"_s, false, false);
        // "x" would be a non-numeric command, yet the port error is the one reported.
        conexion.EnviarComando(u"x"_s);
        const ErrorEjecucion error = conexion.CerrarConexionESCPOS();
        QCOMPARE(error.numero, ErrorEjecucion::ArchivoNoEncontrado);
        QVERIFY(!QFile::exists(ruta));
        // For a missing port the message names the printer instead of giving an error number.
        QCOMPARE(MensajeFalloTicket(error, u"Cocina 1"_s),
                 u"La conexión indicada para la impresora Cocina 1 no se corresponde con ningún "
                 "puerto de impresora."_s);
    }
};

// The test class is declared in this .cpp, so its moc output is included at the end;
// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication.
QTEST_GUILESS_MAIN(TestFlujoESCPOS)
#include "tst_flujoescpos.moc"
