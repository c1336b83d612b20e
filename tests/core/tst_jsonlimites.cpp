// What a hostile or broken backend can make the JSON reader spend: the answers the transports
// accept (32 MiB) in the shapes that cost the most, and the caps that refuse the rest.

#include "core/Json.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Under AddressSanitizer freed memory waits in a quarantine before it is reused, which a release
// build does not do: without it, the peak measured here is the reader's own (redzones still add
// a little).
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0";
}

namespace {

constexpr qsizetype TopeTransporte = qsizetype(32) * 1024 * 1024;
constexpr qint64 MaxMemoriaBytes = qint64(64) * 1024 * 1024;

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 MemoriaKiB(const QByteArray& campo) {
    QFile estado(u"/proc/self/status"_s);
    if (!estado.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& linea : estado.readAll().split('\n')) {
        if (linea.startsWith(campo + ':')) {
            return linea.mid(campo.size() + 1).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

// Resets the peak resident size, so that the next peak is this parse's own.
bool ReiniciarPico() {
    QFile refs(u"/proc/self/clear_refs"_s);
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// pieza repeated until the text reaches the transports' cap, between apertura and cierre.
QString Relleno(const QString& apertura, const QString& pieza, const QString& cierre) {
    const qsizetype veces = (TopeTransporte - apertura.size() - cierre.size()) / pieza.size();
    return apertura + pieza.repeated(veces) + cierre;
}

// An object of members antes + number + despues, up to the cap.
QString Miembros(const QString& antes, const QString& despues) {
    QString texto;
    texto.reserve(TopeTransporte);
    texto.append(u'{');
    for (qsizetype i = 0;; ++i) {
        const QString numero = QString::number(i);
        if (texto.size() + antes.size() + numero.size() + despues.size() + 8 > TopeTransporte) {
            break;
        }
        texto.append(antes).append(numero).append(despues);
    }
    texto.append(u"\"z\":0}"_s);
    return texto;
}

QString Caso(int caso) {
    // Just under the value cap, each value as large as the text allows.
    const qsizetype largo = TopeTransporte / (MaxValoresJSON - 1000);
    switch (caso) {
    case 0:
        return Relleno(u"["_s, u"0,"_s, u"0]"_s);
    case 1:
        return Miembros(u"\"k"_s, u"\":1,"_s);
    case 2:
        return Relleno(u"["_s, u"\""_s + QString(largo, u'x') + u"\","_s, u"0]"_s);
    case 3:
        return Relleno(u"["_s,
                       u"\""_s + QString(largo / 2, u'x').replace(u"x"_s, u"\\n"_s) + u"\","_s,
                       u"0]"_s);
    case 4:
        return Miembros(u"\"k"_s, u" "_s + QString(3000, u'x') + u" y\":1,"_s);
    case 5:
        return Relleno(u"[\""_s, u"\\t"_s, u"\"]"_s);
    case 6:
        return Relleno(u"[1"_s, u"1"_s, u" ]"_s);
    default:
        return Relleno(u"{\""_s, u"k"_s, u"\":1}"_s);
    }
}

} // namespace

class TestJsonLimites : public QObject {
    Q_OBJECT

private slots:
    // Peak memory above what the process held before the parse, for the costliest shapes. Each
    // text is made in the test itself: a table of them would hold them all at once.
    void memoriaAcotada_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("leido");
        QTest::newRow("array of zeros: 16.7 million values") << 0 << false;
        QTest::newRow("object of small members") << 1 << false;
        QTest::newRow("largest values under the cap, views into the text") << 2 << true;
        QTest::newRow("the same with escapes, copies past their cap") << 3 << false;
        QTest::newRow("long keys broken by blanks, copied") << 4 << false;
        QTest::newRow("one string, every character an escape") << 5 << false;
        QTest::newRow("one long number") << 6 << true;
        QTest::newRow("one long key") << 7 << true;
    }
    void memoriaAcotada() {
        QFETCH(int, caso);
        QFETCH(bool, leido);
        const QString texto = Caso(caso);
        QVERIFY(texto.size() > TopeTransporte - 8192);
        if (!ReiniciarPico()) {
            QSKIP("this kernel cannot reset the peak resident size");
        }
        const qint64 antes = MemoriaKiB("VmRSS");
        qint64 pico = 0;
        {
            const std::unique_ptr<ValorJSON> raiz = ParsearJSON(texto);
            pico = MemoriaKiB("VmHWM");
            QCOMPARE(raiz != nullptr, leido);
        }
        const qint64 usados = (pico - antes) * 1024;
        qInfo() << "peak above idle:" << usados / (1024 * 1024) << "MiB";
        QVERIFY2(usados <= MaxMemoriaBytes, qPrintable(QString::number(usados)));
    }

    // The value cap: a text with exactly MaxValoresJSON values below its root is read, one more
    // refuses it.
    void topeDeValores() {
        const auto arreglo = [](qsizetype n) {
            return u"["_s + u"1,"_s.repeated(n - 1) + u"1]"_s;
        };
        const std::unique_ptr<ValorJSON> justo = ParsearJSON(arreglo(MaxValoresJSON));
        QVERIFY(justo);
        QCOMPARE(justo->Cantidad(), int(MaxValoresJSON));
        QVERIFY(!ParsearJSON(arreglo(MaxValoresJSON + 1)));
    }

    // Escapes decode as before, now straight into the tree.
    void escapesSeDecodifican_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("valor");
        QTest::newRow("mixed") << u"[\"a\\nb\\t\\\"c\\\"\\\\\\/\\u00e9\\b\\f\\r\"]"_s
                               << u"a\nb\t\"c\"\\/é\b\f\r"_s;
        QTest::newRow("escape at the start") << u"[\"\\u0041BC\"]"_s << u"ABC"_s;
        QTest::newRow("cut inside an escape")
            << u"[\"ab\\u00"_s << u"ab"_s + QChar(QChar::ReplacementCharacter);
        QTest::newRow("backslash at the end") << u"[\"ab\\"_s << u"ab"_s;
        QTest::newRow("single quotes") << u"['x\\'y']"_s << u"x'y"_s;
    }
    void escapesSeDecodifican() {
        QFETCH(QString, texto);
        QFETCH(QString, valor);
        const std::unique_ptr<ValorJSON> raiz = ParsearJSON(texto);
        QVERIFY(raiz);
        QCOMPARE(raiz->Item(1).Texto(), valor);
    }

    // A key or a number longer than any real one is unreadable, like any bad value: the object
    // or array ends there and keeps what came before.
    void clavesYNumerosDemasiadoLargos() {
        const QString clave(MaxLargoClaveJSON + 1, u'k');
        const std::unique_ptr<ValorJSON> objeto =
            ParsearJSON(u"{\"a\":1,\""_s + clave + u"\":2,\"b\":3}"_s);
        QVERIFY(objeto);
        QCOMPARE(objeto->Claves(), QStringList{u"a"_s});
        const std::unique_ptr<ValorJSON> arreglo =
            ParsearJSON(u"[1,"_s + QString(MaxLargoNumeroJSON + 1, u'7') + u",3]"_s);
        QVERIFY(arreglo);
        QCOMPARE(arreglo->Cantidad(), 1);
        const QString justa(MaxLargoClaveJSON, u'k');
        QCOMPARE(ParsearJSON(u"{\""_s + justa + u"\":2}"_s)->Claves(), QStringList{justa});
    }
};

QTEST_GUILESS_MAIN(TestJsonLimites)
#include "tst_jsonlimites.moc"
