// Closing the establishment for a while and reopening it, as the staff do it from the main
// window of a whole desk talking to the fake backend.

#include "core/ui/Form1.h"
#include "opening/ui/FormCerrarEstablec.h"
#include "support/Mostrador.h"

#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString Sello = u"&fha=2022080590703"_s;

bool Fondo(const QWidget& control, const QString& rgb) {
    return control.styleSheet().contains(rgb);
}

} // namespace

class PruebaApertura : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Bar Pepe"_s)));
        // The first poll reports the shop open, which enables "Cerrar Temporalmente".
        backend->ResponderEnCola(RutaNuevos, "estadoapertura:Abierto");
        backend->Responder(RutaNuevos, "sin novedad");
        m->Arrancar();
        QCOMPARE(m->TextoCaja(u"TextEstadoApertura"_s), u"Abierto"_s);
        QVERIFY(m->Principal().butCerrar().isEnabled());
    }
    void cleanup() {
        m.reset();
        backend.reset();
        carpeta.reset();
    }

    // "Cerrar Temporalmente" opens the close window on top; a period closes the shop until the
    // time the backend gives, and only reopening is offered.
    void cerrarPorUnPeriodo_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("consulta");
        QTest::newRow("90 minutos") << 4 << u"id=31&accion=C&minutos=90&dias="_s + Sello;
        QTest::newRow("resto del día") << 9 << u"id=31&accion=C&minutos=&dias=1"_s + Sello;
    }
    void cerrarPorUnPeriodo() {
        QFETCH(int, indice);
        QFETCH(QString, consulta);
        backend->Responder(RutaCierre, "\"10:37\"");

        QTest::mouseClick(&m->Principal().butCerrar(), Qt::LeftButton);
        FormCerrarEstablec* ventana = Ventana();
        QVERIFY(ventana && ventana->isVisible());
        QVERIFY(ventana->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTest::mouseClick(ventana->TiempoCerrar(indice), Qt::LeftButton);
        QVERIFY(EsperarApertura());

        const QList<BackendFalso::Peticion> peticiones = PeticionesA(*backend, RutaCierre);
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones[0].consulta, consulta);
        QCOMPARE(m->TextoCaja(u"TextEstadoApertura"_s), u"Cerrado hasta 10:37"_s);
        QVERIFY(Fondo(m->Principal().TextEstadoApertura(), u"rgb(255, 255, 0)"_s));
        QVERIFY(m->Principal().butCancelarCerrar().isVisibleTo(&m->Principal()));
        QVERIFY(m->Principal().butCancelarCerrar().isEnabled());
        QVERIFY(!m->Principal().butCerrar().isVisibleTo(&m->Principal()));
        QVERIFY(!ventana->isVisible());
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // An order on screen blocks closing: the message, nothing sent, the close window stays and
    // the shop's display is untouched.
    void cierreRechazadoConPedidoPendiente() {
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8101"_s));
        QTest::mouseClick(&m->Principal().butCerrar(), Qt::LeftButton);
        QVERIFY(m->Sondear());
        QVERIFY(m->estado.PedidoPendiente());
        FormCerrarEstablec* ventana = Ventana();
        QVERIFY(ventana && ventana->isVisible());

        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(ventana->TiempoCerrar(0), Qt::LeftButton);
        QCOMPARE(m->dialogos.Textos(),
                 QStringList{u"Hay un pedido o mensaje sin responder, por favor, atienda el "
                             "pedido/mensaje y luego cierre el programa si lo desea."_s});
        QVERIFY(PeticionesA(*backend, RutaCierre).isEmpty());
        QVERIFY(ventana->isVisible());
        QCOMPARE(m->TextoCaja(u"TextEstadoApertura"_s), u"Abierto"_s);
        QVERIFY(m->Principal().butCerrar().isVisibleTo(&m->Principal()));
    }

    // "Cancelar Cerrar" after a close: "Abierto" and "Cerrado" take their row of the display
    // rule; any other answer, a failure included, changes the text alone and leaves the button
    // there for another try.
    void reabrir_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("fondo");
        QTest::addColumn<bool>("reabierto");
        QTest::newRow("Abierto") << QByteArray("\"Abierto\"") << u"Abierto"_s << u"rgb(0, 255, 0)"_s
                                 << true;
        QTest::newRow("Cerrado") << QByteArray("Cerrado") << u"Cerrado"_s << u"rgb(255, 0, 0)"_s
                                 << true;
        // The failed request first shows the lost connection, which blanks the box ("??" on
        // white); the reopen answer then replaces the text alone.
        QTest::newRow("error") << QByteArray() << u"error"_s << u"rgb(255, 255, 255)"_s << false;
    }
    void reabrir() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, texto);
        QFETCH(QString, fondo);
        QFETCH(bool, reabierto);
        backend->Responder(RutaCierre, "\"10:37\"");
        QTest::mouseClick(&m->Principal().butCerrar(), Qt::LeftButton);
        QTest::mouseClick(Ventana()->TiempoCerrar(0), Qt::LeftButton);
        QVERIFY(EsperarApertura());
        QVERIFY(m->Principal().butCancelarCerrar().isVisibleTo(&m->Principal()));

        if (texto == u"error"_s) {
            backend->CerrarConexion(RutaCierre);
        } else {
            backend->Responder(RutaCierre, cuerpo);
        }
        QTest::mouseClick(&m->Principal().butCancelarCerrar(), Qt::LeftButton);
        QVERIFY(EsperarApertura());

        const QList<BackendFalso::Peticion> peticiones = PeticionesA(*backend, RutaCierre);
        QVERIFY(peticiones.size() >= 2);
        QCOMPARE(peticiones.constLast().consulta, u"id=31&accion=A"_s + Sello);
        QCOMPARE(m->TextoCaja(u"TextEstadoApertura"_s), texto);
        QVERIFY(Fondo(m->Principal().TextEstadoApertura(), fondo));
        QCOMPARE(m->Principal().butCancelarCerrar().isVisibleTo(&m->Principal()), !reabierto);
        QCOMPARE(m->Principal().butCerrar().isVisibleTo(&m->Principal()), reabierto);
        if (reabierto) {
            QVERIFY(m->Principal().butCerrar().isEnabled());
        }
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

private:
    // Waits until the close or reopen request has been answered and shown.
    [[nodiscard]] bool EsperarApertura() {
        return QTest::qWaitFor([this] { return !m->escritorio->Apertura().Enviando(); }, 20000);
    }

    FormCerrarEstablec* Ventana() {
        return m->escritorio->Ventanas().Cargada<FormCerrarEstablec>();
    }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<Mostrador> m;
};

QTEST_MAIN(PruebaApertura)
#include "tst_apertura.moc"
