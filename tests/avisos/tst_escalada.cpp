// The escalation ladder on the desk's clock: which step comes when, once each, and nothing after
// the wait ends.

#include "avisos/EscaladaAvisos.h"
#include "support/RelojFijo.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every step the ladder took, in order, as "<step> <id>".
class Pasos {
public:
    explicit Pasos(EscaladaAvisos& escalada) {
        QObject::connect(&escalada, &EscaladaAvisos::Anunciar,
                         [this](const Espera& e) { lista << u"anunciar "_s + e.id; });
        QObject::connect(&escalada, &EscaladaAvisos::Insistir,
                         [this](const Espera& e) { lista << u"insistir "_s + e.id; });
        QObject::connect(&escalada, &EscaladaAvisos::ImprimirAviso,
                         [this](const Espera& e) { lista << u"ticket "_s + e.id; });
        QObject::connect(&escalada, &EscaladaAvisos::MinutosCambiados, [this](const Espera& e) {
            lista << u"minutos %1 %2"_s.arg(e.id).arg(e.minutos);
        });
        QObject::connect(&escalada, &EscaladaAvisos::Terminada,
                         [this](const Espera& e) { lista << u"fin "_s + e.id; });
    }
    QStringList Tomar() { return std::exchange(lista, {}); }

private:
    QStringList lista;
};

} // namespace

class PruebaEscalada : public QObject {
    Q_OBJECT

private slots:
    // The default ladder second by second around its steps: at once, at 60 s, at 3 min, and
    // nothing more however long the order waits.
    void pasosEnSuMomento_data() {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("59 s") << 59 << QStringList{};
        QTest::newRow("60 s") << 60 << QStringList{u"insistir 1234"_s, u"minutos 1234 1"_s};
        QTest::newRow("120 s") << 120 << QStringList{u"minutos 1234 2"_s};
        QTest::newRow("179 s") << 179 << QStringList{};
        QTest::newRow("180 s") << 180 << QStringList{u"ticket 1234"_s, u"minutos 1234 3"_s};
        QTest::newRow("1 h") << 3600 << QStringList{u"minutos 1234 60"_s};
    }
    void pasosEnSuMomento() {
        QFETCH(int, segundos);
        QFETCH(QStringList, esperado);
        RelojFijo reloj;
        const QDateTime inicio = reloj.Ahora();
        EscaladaAvisos escalada(reloj);
        Pasos pasos(escalada);
        escalada.Empezar(TipoEspera::Pedido, u"1234"_s, u"1234"_s);
        QCOMPARE(pasos.Tomar(), (QStringList{u"anunciar 1234"_s, u"minutos 1234 0"_s}));

        // Every earlier second has ticked: only this second's step is new.
        for (int s = 1; s < segundos; ++s) {
            reloj.Poner(inicio.addSecs(s));
            escalada.Comprobar();
        }
        pasos.Tomar();
        reloj.Poner(inicio.addSecs(segundos));
        escalada.Comprobar();
        QCOMPARE(pasos.Tomar(), esperado);
        escalada.Comprobar();
        QCOMPARE(pasos.Tomar(), QStringList{});
    }

    // A desk that was busy (or asleep) for a long time catches up with every step in order.
    void tickTardioDaTodosLosPasos() {
        RelojFijo reloj;
        EscaladaAvisos escalada(reloj);
        Pasos pasos(escalada);
        escalada.Empezar(TipoEspera::Mensaje, u"77"_s, u"1234"_s);
        pasos.Tomar();
        reloj.AvanzarSegundos(600);
        escalada.Comprobar();
        QCOMPARE(pasos.Tomar(),
                 (QStringList{u"insistir 77"_s, u"ticket 77"_s, u"minutos 77 10"_s}));
    }

    // An answer (here or elsewhere) ends the ladder at once: no later step, and a second end or
    // a start of the same wait while it runs changes nothing.
    void terminarParaLaEscalera() {
        RelojFijo reloj;
        EscaladaAvisos escalada(reloj);
        Pasos pasos(escalada);
        escalada.Empezar(TipoEspera::Pedido, u"1"_s, u"1"_s);
        escalada.Empezar(TipoEspera::Pedido, u"1"_s, u"1"_s);
        QCOMPARE(pasos.Tomar(), (QStringList{u"anunciar 1"_s, u"minutos 1 0"_s}));
        reloj.AvanzarSegundos(30);
        escalada.Comprobar();
        escalada.Terminar(TipoEspera::Pedido, u"1"_s);
        escalada.Terminar(TipoEspera::Pedido, u"1"_s);
        QCOMPARE(pasos.Tomar(), QStringList{u"fin 1"_s});
        reloj.AvanzarSegundos(600);
        escalada.Comprobar();
        QCOMPARE(pasos.Tomar(), QStringList{});
        QVERIFY(escalada.Esperas().isEmpty());
    }

    // An order and a message with the same id are different waits.
    void pedidoYMensajeSonDistintos() {
        RelojFijo reloj;
        EscaladaAvisos escalada(reloj);
        escalada.Empezar(TipoEspera::Pedido, u"5"_s, u"5"_s);
        escalada.Empezar(TipoEspera::Mensaje, u"5"_s, u"5"_s);
        QCOMPARE(escalada.Esperas().size(), 2);
        escalada.Terminar(TipoEspera::Mensaje, u"5"_s);
        QVERIFY(escalada.Esperando(TipoEspera::Pedido, u"5"_s));
        QVERIFY(!escalada.Esperando(TipoEspera::Mensaje, u"5"_s));
    }

    // The slip prints once per order for the whole run: an order offered again after a failed
    // answer waits again, is insisted on again, but prints no second slip.
    void ticketUnaVezPorPedido() {
        RelojFijo reloj;
        EscaladaAvisos escalada(reloj);
        QSignalSpy tickets(&escalada, &EscaladaAvisos::ImprimirAviso);
        QSignalSpy insistencias(&escalada, &EscaladaAvisos::Insistir);
        for (int vez = 0; vez < 2; ++vez) {
            escalada.Empezar(TipoEspera::Pedido, u"9"_s, u"9"_s);
            reloj.AvanzarSegundos(200);
            escalada.Comprobar();
            escalada.Terminar(TipoEspera::Pedido, u"9"_s);
        }
        QCOMPARE(tickets.size(), 1);
        QCOMPARE(insistencias.size(), 2);
    }

    // Local settings: other delays, and no slip while it is switched off (switching it on later
    // does not print one for a wait that already passed its moment).
    void ajustesPropios() {
        RelojFijo reloj;
        EscaladaAvisos escalada(reloj);
        AjustesAvisos ajustes;
        ajustes.segundosInsistir = 20;
        ajustes.segundosTicket = 40;
        ajustes.ticketAviso = false;
        escalada.PonerAjustes(ajustes);
        Pasos pasos(escalada);
        escalada.Empezar(TipoEspera::Pedido, u"3"_s, u"3"_s);
        pasos.Tomar();
        reloj.AvanzarSegundos(20);
        escalada.Comprobar();
        QCOMPARE(pasos.Tomar(), QStringList{u"insistir 3"_s});
        reloj.AvanzarSegundos(20);
        escalada.Comprobar();
        QCOMPARE(pasos.Tomar(), QStringList{});
        ajustes.ticketAviso = true;
        escalada.PonerAjustes(ajustes);
        reloj.AvanzarSegundos(20);
        escalada.Comprobar();
        QCOMPARE(pasos.Tomar(), QStringList{u"minutos 3 1"_s});
    }

    // A clock set back an hour restarts the count from the new time: the steps come after the
    // full delays again, not an hour late.
    void relojAtrasado() {
        RelojFijo reloj;
        EscaladaAvisos escalada(reloj);
        QSignalSpy insistencias(&escalada, &EscaladaAvisos::Insistir);
        escalada.Empezar(TipoEspera::Pedido, u"4"_s, u"4"_s);
        reloj.AvanzarSegundos(-3600);
        escalada.Comprobar();
        reloj.AvanzarSegundos(59);
        escalada.Comprobar();
        QCOMPARE(insistencias.size(), 0);
        reloj.AvanzarSegundos(1);
        escalada.Comprobar();
        QCOMPARE(insistencias.size(), 1);
    }

    // A step's handler may end the wait (an answer that arrives meanwhile): later steps of the
    // same tick do not run for it.
    void terminarDesdeUnPaso() {
        RelojFijo reloj;
        EscaladaAvisos escalada(reloj);
        QSignalSpy tickets(&escalada, &EscaladaAvisos::ImprimirAviso);
        connect(&escalada, &EscaladaAvisos::Insistir, this,
                [&](const Espera& e) { escalada.Terminar(e.tipo, e.id); });
        escalada.Empezar(TipoEspera::Pedido, u"6"_s, u"6"_s);
        reloj.AvanzarSegundos(600);
        escalada.Comprobar();
        QCOMPARE(tickets.size(), 0);
        QVERIFY(escalada.Esperas().isEmpty());
    }
};

QTEST_GUILESS_MAIN(PruebaEscalada)
#include "tst_escalada.moc"
