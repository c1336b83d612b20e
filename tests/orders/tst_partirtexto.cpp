// Cutting product names into lines, the rounding behind the wrap width, and the blink colour.

#include "orders/ContenidoPedido.h"
#include "orders/Parpadeo.h"
#include "orders/PartirTexto.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets ColorRgb serve as a QTest data column, so colorAlerta_data can add it and colorAlerta can
// read it back with QFETCH.
Q_DECLARE_METATYPE(ColorRgb)

class TestPartirTexto : public QObject {
    Q_OBJECT

private slots:
    void partir_data();
    void partir();
    void nuncaPierdeNiSeAtasca();
    void redondeoPar_data();
    void redondeoPar();
    void anchoSinTamanno();
    void colorAlerta_data();
    void colorAlerta();
};

// The rows pin the cutting rule. A text that fits in ancho characters stays whole. Otherwise the
// line ends just after the last blank among its first ancho characters, or after exactly ancho
// characters if none of them is a blank, and the rest is cut the same way. For "abcdefg hi jk" at
// 5: "abcde" has no blank, so it is cut hard; "fg hi" has its blank at position 2, giving "fg ";
// "hi jk" then fits whole.
void TestPartirTexto::partir_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QStringList>("lineas");

    QTest::newRow("vacío") << QString() << 10 << QStringList();
    QTest::newRow("un carácter") << u"X"_s << 90 << QStringList{u"X"_s};
    QTest::newRow("cabe justo") << u"abcde"_s << 5 << QStringList{u"abcde"_s};
    QTest::newRow("queda menos que el ancho") << u"abc de"_s << 10 << QStringList{u"abc de"_s};
    // The blank stays at the end of its line; the next one starts right after it.
    QTest::newRow("corta tras el último blanco")
        << u"Pizza cuatro quesos grande"_s << 12
        << QStringList{u"Pizza "_s, u"cuatro "_s, u"quesos "_s, u"grande"_s};
    QTest::newRow("blanco justo en el límite")
        << u"abcd efgh"_s << 5 << QStringList{u"abcd "_s, u"efgh"_s};
    // The blank is the sixth character, outside the first five, so the cut is hard and the blank
    // opens the next line.
    QTest::newRow("blanco justo después del límite")
        << u"abcde fgh"_s << 5 << QStringList{u"abcde"_s, u" fgh"_s};
    QTest::newRow("varios blancos elige el último")
        << u"a b c d e f"_s << 6 << QStringList{u"a b c "_s, u"d e f"_s};
    QTest::newRow("sin blancos corta al ancho")
        << u"abcdefghij"_s << 4 << QStringList{u"abcd"_s, u"efgh"_s, u"ij"_s};
    QTest::newRow("sin blanco y luego con blanco")
        << u"abcdefg hi jk"_s << 5 << QStringList{u"abcde"_s, u"fg "_s, u"hi jk"_s};
    QTest::newRow("ancho uno") << u"a b"_s << 1 << QStringList{u"a"_s, u" "_s, u"b"_s};
    QTest::newRow("acentos cuentan como un carácter")
        << u"Jamón ibérico ñora"_s << 8 << QStringList{u"Jamón "_s, u"ibérico "_s, u"ñora"_s};
    // A blank is cut after like any other character, so a run of blanks splits into pieces of the
    // full width.
    QTest::newRow("solo blancos") << u"     "_s << 2 << QStringList{u"  "_s, u"  "_s, u" "_s};
    // A width of zero returns the whole text as one line rather than producing empty lines without
    // end.
    QTest::newRow("ancho cero no se atasca") << u"abc"_s << 0 << QStringList{u"abc"_s};
}

void TestPartirTexto::partir() {
    QFETCH(QString, texto);
    QFETCH(int, ancho);
    QFETCH(QStringList, lineas);
    QCOMPARE(PartirTexto(texto, ancho), lineas);
}

// Every width over a text mixing words, a long run without blanks and accents: each line fits,
// and the lines put together give the text back.
void TestPartirTexto::nuncaPierdeNiSeAtasca() {
    // The run "XXLconbaconyquesoextra" is longer than many of the widths tried, which forces hard
    // cuts, and each accented letter is a single QChar.
    const QString texto = u"Hamburguesa XXLconbaconyquesoextra doble ración de patatas ñ é"_s;
    // Going up to size + 1 includes widths at which the whole text fits on one line.
    for (int ancho = 1; ancho <= texto.size() + 1; ++ancho) {
        const QStringList lineas = PartirTexto(texto, ancho);
        // Joining the lines must give the text back, so no blank may be dropped or doubled at a
        // cut.
        QCOMPARE(lineas.join(QString()), texto);
        for (const QString& linea : lineas) {
            QVERIFY2(!linea.isEmpty() && linea.size() <= ancho,
                     qPrintable(u"ancho %1: «%2»"_s.arg(ancho).arg(linea)));
        }
    }
}

// Each expected width is 720 divided by tamanno, rounded to the nearest whole number with an exact
// half going to the even neighbour. So 720/32 = 22.5 gives 22, but 720/96 = 7.5 gives 8.
void TestPartirTexto::redondeoPar_data() {
    QTest::addColumn<int>("tamanno");
    QTest::addColumn<int>("ancho");
    QTest::newRow("8 por defecto") << 8 << 90;
    QTest::newRow("7 redondea arriba") << 7 << 103;     // 102,86
    QTest::newRow("11 redondea abajo") << 11 << 65;     // 65,45
    QTest::newRow("32 empate a par abajo") << 32 << 22; // 22,5
    QTest::newRow("96 empate a par arriba") << 96 << 8; // 7,5
    QTest::newRow("160 empate a par") << 160 << 4;      // 4,5
    QTest::newRow("1") << 1 << 720;
    QTest::newRow("1000") << 1000 << 1; // 0,72
}

void TestPartirTexto::redondeoPar() {
    QFETCH(int, tamanno);
    QFETCH(int, ancho);
    ErrorEjecucion error;
    QCOMPARE(AnchoPartido(tamanno, error), ancho);
    QVERIFY(!error.HayError());
}

// Sizes of zero and below are reported through the error record instead of being divided, and the
// two cases carry distinct numbers.
void TestPartirTexto::anchoSinTamanno() {
    ErrorEjecucion error;
    AnchoPartido(0, error);
    QCOMPARE(error.numero, 11);
    ErrorEjecucion negativo;
    AnchoPartido(-8, negativo);
    QCOMPARE(negativo.numero, 5);
    // The half-to-even rule also holds below zero: -2.5 goes to -2 and -3.5 goes to -4.
    QCOMPARE(DividirRedondeoPar(-5, 2), -2);
    QCOMPARE(DividirRedondeoPar(-7, 2), -4);
}

// Red stays 255 and blue equals the intensity. Green is 130 plus intensity × 125 / 255, rounded to
// the nearest: 160 gives 78.43, so green is 208; 254 gives 124.51, so green is 255.
void TestPartirTexto::colorAlerta_data() {
    QTest::addColumn<int>("intensidad");
    QTest::addColumn<ColorRgb>("color");
    QTest::newRow("160 por defecto") << 160 << ColorRgb{255, 208, 160};
    QTest::newRow("0") << 0 << ColorRgb{255, 130, 0};
    QTest::newRow("254") << 254 << ColorRgb{255, 255, 254}; // 124,51
    QTest::newRow("1") << 1 << ColorRgb{255, 130, 1};       // 0,49
    QTest::newRow("2") << 2 << ColorRgb{255, 131, 2};       // 0,98
    QTest::newRow("100") << 100 << ColorRgb{255, 179, 100}; // 49,02
    QTest::newRow("51") << 51 << ColorRgb{255, 155, 51};    // 25 exact
}

// The channels are compared one at a time, so a failure names the channel that differs.
void TestPartirTexto::colorAlerta() {
    QFETCH(int, intensidad);
    QFETCH(ColorRgb, color);
    const ColorRgb calculado = ColorAlerta(intensidad);
    QCOMPARE(calculado.rojo, color.rojo);
    QCOMPARE(calculado.verde, color.verde);
    QCOMPARE(calculado.azul, color.azul);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestPartirTexto)
#include "tst_partirtexto.moc"
