/*
 * Checks the ESC/POS decoder through its two entry points: Texto renders bytes as text with
 * bracketed markers, and Tickets splits that rendering at each cut. Each _data slot builds named
 * rows that the slot of the same name reads back with QFETCH, so adding a case only takes a new
 * row. Rows for Texto also pick the character table the decoder starts with.
 */
#include "DecodificadorImpresora.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Bytes written as a literal, NUL bytes included.
template <qsizetype N> QByteArray B(const char (&bytes)[N]) {
    // N - 1 drops the terminating NUL the literal adds while keeping any NUL inside it;
    // B("a\x00b") has N = 4 and yields 3 bytes.
    return QByteArray(bytes, N - 1);
}

} // namespace

// The virtual printer's reading of ESC/POS bytes: the character tables, the commands shown as
// markers, commands cut short, and where one ticket ends.
class TestDecodificador : public QObject {
    Q_OBJECT

private slots:
    void Texto_data() {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("texto");
        // "ñ", "€" and "º" as each table writes them.
        QTest::newRow("tabla 0, PC437") << 0 << B("\xa4\xa7") << u"ñº"_s;
        QTest::newRow("tabla 2, PC850") << 0 << B("\x1bt\x02\xa4\xd5\xf8") << u"[TABLA 2]ñı°"_s;
        QTest::newRow("tabla 16, WPC1252") << 0 << B("\x1bt\x10\xf1\x80\xba") << u"[TABLA 16]ñ€º"_s;
        QTest::newRow("tabla 19, PC858") << 0 << B("\x1bt\x13\xa4\xd5\xf8") << u"[TABLA 19]ñ€°"_s;
        QTest::newRow("tabla desconocida") << 0 << B("\x1bt\x07\xa4z") << u"[TABLA 7][a4]z"_s;
        // Starting on table 16, a byte that table leaves without a character comes out as its hex
        // value in brackets.
        QTest::newRow("hueco de 1252") << 16 << B("a\x81") << u"a[81]"_s;
        // ESC @ returns to the table the printer started with.
        QTest::newRow("inicio restablece la tabla")
            << 16 << B("\x1bt\x13\xa4\x1b@\xa4") << u"[TABLA 19]ñ[INICIO]¤"_s;
        // The literals are split because a hex escape swallows every following hex digit: "\x10b"
        // would be one escape, not 0x10 then 'b'.
        QTest::newRow("tamaños") << 0
                                 << B("\x1b!0a\x1b!\x10"
                                      "b\x1b!\x08"
                                      "c\x1d!\x11"
                                      "d")
                                 << u"[GRANDE]a[GRANDE]b[NORMAL]c[GRANDE]d"_s;
        // "\x1b" "d" is split for the same reason, since 'd' is a hex digit.
        QTest::newRow("avance y líneas") << 0
                                         << B("a\r\nb\n\x1b"
                                              "d\x05")
                                         << u"a\r\nb\n[AVANCE 5]"_s;
        QTest::newRow("otros comandos") << 0
                                        << B("\x1b"
                                             "E\x01x\x1b"
                                             "a\x01\x1bp\x00\x19\xfa")
                                        << u"[ESC E 1]x[ESC a 1][ESC p 0 25 250]"_s;
        // ESC Z is not a known command, so the control bytes show as hex and the printable bytes
        // pass through as text.
        QTest::newRow("comando desconocido") << 0
                                             << B("\x1b"
                                                  "Zq\x07")
                                             << u"[1b]Zq[07]"_s;
        // ESC t has lost its parameter, so the decoder reports the leftover bytes as incomplete
        // instead of reading past the end.
        QTest::newRow("comando incompleto") << 0 << B("ab\x1bt") << u"ab[incompleto: 1b 74]"_s;
        QTest::newRow("escape al final") << 0 << B("ab\x1d") << u"ab[incompleto: 1d]"_s;
    }
    void Texto() {
        QFETCH(int, inicial);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, texto);
        // A new decoder for each row, so a table chosen in one row never carries into the next.
        QCOMPARE(DecodificadorImpresora(inicial).Texto(bytes), texto);
    }

    // Every form of GS V cuts, and the bytes after it are never taken for text.
    void Cortes_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Function A has only the mode byte; the B and C rows add a parameter byte, and none of
        // these bytes may show up in the second ticket.
        QTest::newRow("función A, 0") << B("a\x1dV\x00"
                                           "b");
        QTest::newRow("función A, 49") << B("a\x1dV1b");
        QTest::newRow("función B, 66 n") << B("a\x1dV\x42\x00"
                                              "b");
        QTest::newRow("función B, 65 n") << B("a\x1dVA\x03"
                                              "b");
        QTest::newRow("función C, 97 n") << B("a\x1dVa\x03"
                                              "b");
    }
    void Cortes() {
        QFETCH(QByteArray, bytes);
        QCOMPARE(DecodificadorImpresora().Tickets(bytes), QStringList({u"a[CORTE]"_s, u"b"_s}));
    }

    // One ticket per cut; what follows the last cut is a ticket only when it prints something.
    void Tickets_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("tickets");
        QTest::newRow("dos tickets")
            << B("\x1b@uno\n\x1dVB\x00\x1b@dos\n\x1dVB\x00")
            << QStringList{u"[INICIO]uno\n[CORTE]"_s, u"[INICIO]dos\n[CORTE]"_s};
        // Bytes after the last cut that print nothing stay with the previous ticket rather than
        // forming a new one.
        QTest::newRow("inicio tras el corte") << B("uno\n\x1dVB\x00\x1b@\x1bt\x10")
                                              << QStringList{u"uno\n[CORTE][INICIO][TABLA 16]"_s};
        QTest::newRow("sin corte") << B("\x1b@uno\n") << QStringList{u"[INICIO]uno\n"_s};
        // A feed prints something, so after the cut it forms a ticket of its own.
        QTest::newRow("avance tras el corte") << B("uno\x1dV1\x1b"
                                                   "d\x02")
                                              << QStringList{u"uno[CORTE]"_s, u"[AVANCE 2]"_s};
        QTest::newRow("solo marcas") << B("\x1b@") << QStringList{u"[INICIO]"_s};
        // Empty input gives an empty list, not one empty ticket.
        QTest::newRow("nada") << QByteArray() << QStringList{};
    }
    void Tickets() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, tickets);
        QCOMPARE(DecodificadorImpresora().Tickets(bytes), tickets);
    }
};

// The moc include that follows is needed because a Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDecodificador)
#include "tst_decodificador.moc"
