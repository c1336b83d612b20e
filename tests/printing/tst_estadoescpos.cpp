// The real-time status answers, byte by byte: which bytes are status answers at all, and what
// each bit of the answers to DLE EOT 1, 2 and 4 means for a ticket.

#include "printing/EstadoESCPOS.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr quint8 Listo = 0x12; // bits 1 and 4: the fixed part of every answer

} // namespace

class PruebaEstadoESCPOS : public QObject {
    Q_OBJECT

private slots:
    // The question is DLE EOT 1, DLE EOT 2, DLE EOT 4, in that order.
    void consulta() {
        QCOMPARE(ConsultaEstadoESCPOS(), QByteArray("\x10\x04\x01\x10\x04\x02\x10\x04\x04", 9));
        QCOMPARE(BytesRespuestaEstado, 3);
    }

    // Of all 256 bytes, exactly those with bits 1 and 4 set and bits 0 and 7 clear are answers:
    // 16 of them, none of them text, XON or XOFF.
    void soloBytesConLosBitsFijos() {
        int respuestas = 0;
        for (int b = 0; b < 256; ++b) {
            const bool esperado =
                (b & 0x01) == 0 && (b & 0x02) != 0 && (b & 0x10) != 0 && (b & 0x80) == 0;
            QCOMPARE(EsRespuestaEstado(static_cast<quint8>(b)), esperado);
            respuestas += esperado ? 1 : 0;
        }
        QCOMPARE(respuestas, 16);
        for (const quint8 b : {quint8{0x11}, quint8{0x13}, quint8{'A'}, quint8{'\n'}}) {
            QVERIFY(!EsRespuestaEstado(b));
        }
        QVERIFY(!LeerEstadoESCPOS(0x13, Listo, Listo));
        QVERIFY(!LeerEstadoESCPOS(Listo, 0x92, Listo)); // bit 7 set
        QVERIFY(!LeerEstadoESCPOS(Listo, Listo, 0x10)); // bit 1 clear
    }

    // Each bit alone, on the answer it belongs to.
    void cadaBit_data() {
        QTest::addColumn<quint8>("impresora");
        QTest::addColumn<quint8>("causa");
        QTest::addColumn<quint8>("papel");
        QTest::addColumn<bool>("lista");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("casiAgotado");
        QTest::newRow("lista") << Listo << Listo << Listo << true << QString() << false;
        QTest::newRow("1: cajón (bit 2), sin efecto")
            << quint8(Listo | 0x04) << Listo << Listo << true << QString() << false;
        QTest::newRow("1: fuera de línea (bit 3)") << quint8(Listo | 0x08) << Listo << Listo
                                                   << false << u"Impresora desconectada"_s << false;
        QTest::newRow("1: esperando recuperación (bit 5), sin efecto")
            << quint8(Listo | 0x20) << Listo << Listo << true << QString() << false;
        QTest::newRow("2: tapa abierta (bit 2)")
            << Listo << quint8(Listo | 0x04) << Listo << false << u"Tapa abierta"_s << false;
        QTest::newRow("2: avance con el botón (bit 3), sin efecto")
            << Listo << quint8(Listo | 0x08) << Listo << true << QString() << false;
        QTest::newRow("2: parada por fin de papel (bit 5)")
            << Listo << quint8(Listo | 0x20) << Listo << false << u"Sin papel"_s << false;
        QTest::newRow("2: error (bit 6)") << Listo << quint8(Listo | 0x40) << Listo << false
                                          << u"Error en la impresora"_s << false;
        QTest::newRow("4: casi agotado (bits 2 y 3)")
            << Listo << Listo << quint8(Listo | 0x0C) << true << QString() << true;
        QTest::newRow("4: casi agotado (solo bit 2)")
            << Listo << Listo << quint8(Listo | 0x04) << true << QString() << true;
        QTest::newRow("4: sin papel (bits 5 y 6)")
            << Listo << Listo << quint8(Listo | 0x60) << false << u"Sin papel"_s << false;
        QTest::newRow("4: sin papel (solo bit 6)")
            << Listo << Listo << quint8(Listo | 0x40) << false << u"Sin papel"_s << false;
        // A closed cover is what the staff must see first; paper end next.
        QTest::newRow("tapa abierta y sin papel, fuera de línea")
            << quint8(Listo | 0x08) << quint8(Listo | 0x24) << quint8(Listo | 0x6C) << false
            << u"Tapa abierta"_s << true;
        QTest::newRow("sin papel, fuera de línea")
            << quint8(Listo | 0x08) << quint8(Listo | 0x20) << quint8(Listo | 0x60) << false
            << u"Sin papel"_s << false;
    }
    void cadaBit() {
        QFETCH(quint8, impresora);
        QFETCH(quint8, causa);
        QFETCH(quint8, papel);
        QFETCH(bool, lista);
        QFETCH(QString, motivo);
        QFETCH(bool, casiAgotado);
        const std::optional<EstadoESCPOS> estado = LeerEstadoESCPOS(impresora, causa, papel);
        QVERIFY(estado);
        QCOMPARE(estado->Lista(), lista);
        QCOMPARE(estado->Motivo(), motivo);
        QCOMPARE(estado->papelCasiAgotado, casiAgotado);
    }
};

QTEST_GUILESS_MAIN(PruebaEstadoESCPOS)
#include "tst_estadoescpos.moc"
