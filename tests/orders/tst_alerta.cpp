// The rule by which each tick of TimerMusica keeps the alert going.

#include "orders/AlertaSonora.h"

#include <QTest>

// Checks, row by row, the two decisions made from one SituacionAlerta: whether an alert is due
// (AlertaDebida) and whether the current tick plays it (ReproducirEnTick). Each data row sets the
// pending order and message, their separate silences, the answer window, the player type and its
// stopped flag, then gives both expected results. reglaDelTick builds the struct from the fetched
// columns and compares each function's result.
class TestAlerta : public QObject {
    Q_OBJECT

private slots:
    // Columns follow the field order that reglaDelTick's brace initialisation of SituacionAlerta
    // relies on, so adding or moving one means changing both places.
    void reglaDelTick_data() {
        QTest::addColumn<bool>("pedido");
        QTest::addColumn<bool>("silencioPedido");
        QTest::addColumn<bool>("ventanaRespuesta");
        QTest::addColumn<bool>("mensaje");
        QTest::addColumn<bool>("silencioMensaje");
        QTest::addColumn<qint16>("tipo");
        QTest::addColumn<bool>("detenido");
        QTest::addColumn<bool>("debida");
        QTest::addColumn<bool>("reproducir");

        // pedido, silencio, ventana, mensaje, silencio, tipo, detenido -> debida, reproducir
        QTest::newRow("nada pendiente")
            << false << false << false << false << false << qint16(0) << true << false << false;
        // With tipo 0 the stopped flag does not block playback: here detenido is false and
        // reproducir is still true.
        QTest::newRow("pedido, comandos")
            << true << false << false << false << false << qint16(0) << false << true << true;
        QTest::newRow("pedido silenciado")
            << true << true << false << false << false << qint16(0) << true << false << false;
        QTest::newRow("pedido con ventana de respuesta")
            << true << false << true << false << false << qint16(0) << true << false << false;
        QTest::newRow("mensaje") << false << false << false << true << false << qint16(0) << true
                                 << true << true;
        QTest::newRow("mensaje silenciado")
            << false << false << false << true << true << qint16(0) << true << false << false;
        // The answer windows belong to orders: they do not hold back a message's alert.
        QTest::newRow("mensaje con ventana de respuesta")
            << false << false << true << true << false << qint16(0) << true << true << true;
        // Silences are per kind: a silenced order does not mute an unsilenced message, and the
        // next row shows the reverse.
        QTest::newRow("pedido silenciado, mensaje no")
            << true << true << false << true << false << qint16(0) << true << true << true;
        QTest::newRow("mensaje silenciado, pedido no")
            << true << false << false << true << true << qint16(0) << true << true << true;
        // With tipo 1 a player that is not stopped blocks playback although the alert is due; the
        // next row shows the same case playing once detenido is true.
        QTest::newRow("reproductor sonando")
            << true << false << false << false << false << qint16(1) << false << true << false;
        QTest::newRow("reproductor detenido")
            << true << false << false << false << false << qint16(1) << true << true << true;
        // A stopped player alone plays nothing, because in every row reproducir is true only where
        // debida is true.
        QTest::newRow("reproductor detenido sin nada pendiente")
            << false << false << false << false << false << qint16(1) << true << false << false;
    }
    void reglaDelTick() {
        QFETCH(bool, pedido);
        QFETCH(bool, silencioPedido);
        QFETCH(bool, ventanaRespuesta);
        QFETCH(bool, mensaje);
        QFETCH(bool, silencioMensaje);
        QFETCH(qint16, tipo);
        QFETCH(bool, detenido);
        QFETCH(bool, debida);
        QFETCH(bool, reproducir);
        const SituacionAlerta s{pedido,          silencioPedido, ventanaRespuesta, mensaje,
                                silencioMensaje, tipo,           detenido};
        QCOMPARE(AlertaDebida(s), debida);
        QCOMPARE(ReproducirEnTick(s), reproducir);
    }
};

QTEST_GUILESS_MAIN(TestAlerta)
#include "tst_alerta.moc"
