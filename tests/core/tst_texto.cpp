#include "core/Texto1252.h"
#include "core/TextoURL.h"

#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text as a transport delivers it: one character per byte.
QString Bytes(const QByteArray& bytes) {
    // Lets rows write raw UTF-8 such as "Caf\xC3\xA9" and receive it as the one-character-per-byte
    // text that CorregirUTF8 is given.
    return DesdeWindows1252(bytes);
}

QByteArray TodosLosBytes() {
    // Leaving the buffer uninitialized is fine because the loop writes all 256 positions.
    QByteArray bytes(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i) {
        bytes[i] = static_cast<char>(i);
    }
    return bytes;
}

} // namespace

class TestTexto : public QObject {
    Q_OBJECT

private slots:
    // The mapping is one to one: 256 bytes give 256 characters, each one converts back to its
    // byte, and the single-character functions agree with the string ones.
    void CodecDevuelveCadaByte() {
        const QByteArray bytes = TodosLosBytes();
        const QString texto = DesdeWindows1252(bytes);
        QCOMPARE(texto.size(), 256);
        QCOMPARE(AWindows1252(texto), bytes);
        for (int i = 0; i < 256; ++i) {
            QCOMPARE(CodigoWindows1252(texto.at(i)), i);
            QCOMPARE(CaracterWindows1252(static_cast<unsigned char>(i)), texto.at(i));
        }
    }

    void CodecCoincideConLaTablaDeLaPaginaDeCodigos() {
        // ICU's table of the code page is an independent reference, undefined bytes included.
        QStringDecoder referencia("windows-1252");
        if (!referencia.isValid()) {
            QSKIP("this Qt has no Windows-1252 decoder to compare with");
        }
        const QByteArray bytes = TodosLosBytes();
        const QString esperado = referencia.decode(bytes);
        const QString obtenido = DesdeWindows1252(bytes);
        for (int i = 0; i < 256; ++i) {
            QVERIFY2(obtenido.at(i) == esperado.at(i), qPrintable(u"byte %1"_s.arg(i, 2, 16)));
        }
    }

    void CaracteresFueraDeLaPaginaSonInterrogacion_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        // Characters the page has map to their bytes, e.g. € to 0x80. Anything else becomes one
        // '?' per code point, so the surrogate pair of 😀 gives a single '?'.
        QTest::newRow("euro y tildes") << u"€ ñ Š œ Ÿ"_s << QByteArray("\x80 \xF1 \x8A \x9C \x9F");
        QTest::newRow("griego y chino") << u"aΩ中b"_s << QByteArray("a??b");
        QTest::newRow("fuera del plano basico") << u"x😀y"_s << QByteArray("x?y");
        // U+0080 is not the euro sign's byte: that byte belongs to "€".
        QTest::newRow("control C1 con otro caracter") << u"\u0080\u0081"_s << QByteArray("?\x81");
        QTest::newRow("suplente suelto") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void CaracteresFueraDeLaPaginaSonInterrogacion() {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        QCOMPARE(AWindows1252(texto), bytes);
    }

    void CorregirUTF8_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("salida");
        // A well-formed sequence of two or three bytes becomes its character. Any other run of
        // bytes of 0x80 and above, whether a lone start byte, a stray continuation or a four-byte
        // sequence, collapses into a single '€'.
        QTest::newRow("vacio") << QString() << QString();
        QTest::newRow("ascii") << u"Pedido #12; total 3.50"_s << u"Pedido #12; total 3.50"_s;
        QTest::newRow("e acentuada") << Bytes("Caf\xC3\xA9 solo") << u"Café solo"_s;
        QTest::newRow("par al final") << Bytes("Caf\xC3\xA9") << u"Café"_s;
        QTest::newRow("ordinal") << Bytes("1\xC2\xBA piso") << u"1º piso"_s;
        QTest::newRow("varios seguidos") << Bytes("\xC3\xB1\xC3\xA1\xC3\x91") << u"ñáÑ"_s;
        QTest::newRow("euro de tres bytes") << Bytes("3,50 \xE2\x82\xAC") << u"3,50 €"_s;
        QTest::newRow("continuacion suelta") << Bytes("a\xA9z") << u"a€z"_s;
        QTest::newRow("inicio suelto al final") << Bytes("a\xC3") << u"a€"_s;
        QTest::newRow("inicio seguido de ascii") << Bytes("\xC3z") << u"€z"_s;
        QTest::newRow("cuatro bytes") << Bytes("\xF0\x9F\x98\x80!") << u"€!"_s;
        QTest::newRow("dos bytes con otro inicio") << Bytes("\xE2\x82x") << u"€x"_s;
        QTest::newRow("dos continuaciones sueltas") << Bytes("\xA9\xA9") << u"€"_s;
        // The count takes every continuation byte that follows, so a pair followed by a stray
        // continuation is one long sequence.
        QTest::newRow("par y continuacion de mas") << Bytes("\xC3\xA9\xA9") << u"€"_s;
        QTest::newRow("continuacion tras ascii") << Bytes("\xC3\xA9x\xA9") << u"éx€"_s;
        // Latin-1 already in the code page is not UTF-8 and does not survive.
        QTest::newRow("latin1 sin codificar") << u"Ñandú"_s << u"€and€"_s;
    }
    void CorregirUTF8() {
        QFETCH(QString, entrada);
        QFETCH(QString, salida);
        QCOMPARE(::CorregirUTF8(entrada), salida);
    }

    void CodificarURL_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("salida");
        // Only letters, digits and the space survive unescaped. A space becomes '+', and every
        // other character, even '-', '.', '_' and '~', becomes %XX of its Windows-1252 byte in
        // uppercase hex. A character outside the page is first turned into '?', which gives %3F.
        QTest::newRow("mesa") << u"Mesa 1 ñ"_s << u"Mesa+1+%F1"_s;
        QTest::newRow("guion") << u"a-b"_s << u"a%2Db"_s;
        QTest::newRow("vacio") << QString() << QString();
        QTest::newRow("signos reservados") << u"a+b&c=d%e/f?"_s << u"a%2Bb%26c%3Dd%25e%2Ff%3F"_s;
        QTest::newRow("no reservados tambien") << u"._~"_s << u"%2E%5F%7E"_s;
        QTest::newRow("euro") << u"5 €"_s << u"5+%80"_s;
        QTest::newRow("salto de linea") << u"a\r\nb"_s << u"a%0D%0Ab"_s;
        QTest::newRow("fuera de la pagina") << u"中"_s << u"%3F"_s;
    }
    void CodificarURL() {
        QFETCH(QString, entrada);
        QFETCH(QString, salida);
        QCOMPARE(::CodificarURL(entrada), salida);
    }

    void DecodificarURL_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("salida");
        // Only '%' followed by two uppercase hex digits is decoded, through Windows-1252, so %80
        // gives € and %81 gives U+0081. Lowercase, short or non-hex escapes stay as written, and
        // '+' becomes a space. In "%%41" the first '%' is literal and "%41" gives 'A'.
        QTest::newRow("mesa") << u"Mesa+1+%F1"_s << u"Mesa 1 ñ"_s;
        QTest::newRow("porcentaje al final") << u"50%"_s << u"50%"_s;
        QTest::newRow("minusculas") << u"%2f"_s << u"%2f"_s;
        QTest::newRow("un digito al final") << u"a%4"_s << u"a%4"_s;
        QTest::newRow("escape tras porcentaje suelto") << u"%%41"_s << u"%A"_s;
        QTest::newRow("digito no hexadecimal") << u"%G1+x"_s << u"%G1 x"_s;
        QTest::newRow("euro y suma") << u"%80%2B"_s << u"€+"_s;
        QTest::newRow("control indefinido") << u"%81"_s << u"\u0081"_s;
        QTest::newRow("texto sin escapes") << u"abc-ñ"_s << u"abc-ñ"_s;
    }
    void DecodificarURL() {
        QFETCH(QString, entrada);
        QFETCH(QString, salida);
        QCOMPARE(::DecodificarURL(entrada), salida);
    }

    void CodificarYDecodificarDevuelvenElTexto() {
        const QString todos = DesdeWindows1252(TodosLosBytes());
        // Holds because every byte is either kept or escaped, and a literal '+' or '%' is always
        // escaped, so decoding cannot misread it.
        QCOMPARE(::DecodificarURL(::CodificarURL(todos)), todos);
    }

    void URLParaEnviar_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("bytes");
        // Existing %XX escapes and '+' pass through, and surrounding blanks are trimmed. Other
        // characters become escaped Windows-1252 bytes, with a space as %20 rather than '+'. A '%'
        // not followed by two hex digits becomes %25, as in "%4" giving "%254".
        QTest::newRow("ya codificada") << u"http://h/api/x?a=Mesa+1+%F1&b=a%2Db"_s
                                       << QByteArray("http://h/api/x?a=Mesa+1+%F1&b=a%2Db");
        QTest::newRow("blancos alrededor")
            << u"  http://h/api/x?a=1 "_s << QByteArray("http://h/api/x?a=1");
        QTest::newRow("sin codificar")
            << u"http://h/api/x?p=ñ a€\"{"_s << QByteArray("http://h/api/x?p=%F1%20a%80%22%7B");
        QTest::newRow("porcentaje suelto") << u"http://h/api/x?p=50%&q=%zz%4"_s
                                           << QByteArray("http://h/api/x?p=50%25&q=%25zz%254");
    }
    void URLParaEnviar() {
        QFETCH(QString, url);
        QFETCH(QByteArray, bytes);
        QCOMPARE(::URLParaEnviar(url), bytes);
    }
};

QTEST_GUILESS_MAIN(TestTexto)
#include "tst_texto.moc"
