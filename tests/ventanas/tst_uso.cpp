// The desk at the counter: the buttons pressed during service are big enough for a finger, and an
// order can be answered from the keyboard alone, Escape going back where a window has a way back.

#include "core/AlmacenCredenciales.h"
#include "core/ui/AdaptarVentana.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "messages/ui/FormNoCancelarPed.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/FormRechazarPedido.h"
#include "printing/ui/FormTicketsNoImpresos.h"
#include "support/EsperarRespuesta.h"
#include "support/Mostrador.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class PruebaUso : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"mostrarsintiempo"_s, 1);
        config.insert(u"motivosrechazo"_s,
                      QJsonArray{u"Cerrado"_s, u"No hay repartidores disponibles"_s});
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"9101"_s));
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaRespuesta, "ok");
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        m->Arrancar();
        QVERIFY(m->estado.PedidoPendiente());
    }
    void cleanup() {
        m.reset();
        backend.reset();
        carpeta.reset();
    }

    // Accept, every minute button, reject, the reasons, silence, the answers to a cancellation
    // and retry: at least 40 pixels high at scale 1, in every window they appear in.
    void botonesDeServicioTactiles() {
        Escritorio& e = *m->escritorio;
        e.VentanaAceptar().Abrir();
        e.VentanaRechazar().Abrir(m->estado.Pedido);
        e.VentanaNoCancelarPed().Abrir();
        e.VentanaMensajeNuevo().show();
        e.VentanaTicketsNoImpresos().Mostrar();
        QTest::qWait(1);
        const double escala = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                  ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                  : 1.0;
        QStringList bajos;
        int revisados = 0;
        for (const QString& nombre :
             {u"FormPedidoNuevo"_s, u"FormAceptarPedido"_s, u"FormRechazarPedido"_s,
              u"FormNoCancelarPed"_s, u"FormMensajeNuevo"_s, u"FormTicketsNoImpresos"_s}) {
            QWidget* ventana = e.Ventanas().Cargada(nombre);
            QVERIFY2(ventana && ventana->isVisible(), qPrintable(nombre));
            QList<QWidget*> controles;
            for (QPushButton* b : ventana->findChildren<QPushButton*>()) {
                controles.append(b);
            }
            for (QComboBox* c : ventana->findChildren<QComboBox*>()) {
                controles.append(c);
            }
            for (QWidget* c : controles) {
                if (!c->isVisible()) {
                    continue;
                }
                ++revisados;
                // Device pixels over the scale: what the same screen would show at scale 1.
                const double alto = c->height() * c->devicePixelRatioF() / escala;
                if (alto < AltoTactil - 0.5) {
                    bajos.append(nombre + u"."_s + c->objectName() + u" "_s +
                                 QString::number(alto));
                }
            }
        }
        QVERIFY(revisados >= 20);
        QVERIFY2(bajos.isEmpty(), qPrintable(bajos.join(u", "_s)));
    }

    // Reached from the taskbar (the window manager activates it), the order is accepted with 20
    // minutes by keys alone; Escape on the accept window goes back to the order first.
    void aceptarCon20MinutosSinRaton() {
        FormPedidoNuevo& pedido = *m->escritorio->PedidoNuevoCargado();
        Activar(pedido);
        Tecla(Qt::Key_Return);
        FormAceptarPedido& aceptar = m->escritorio->VentanaAceptar();
        QTRY_VERIFY(aceptar.isActiveWindow());

        Tecla(Qt::Key_Escape);
        QTRY_VERIFY(!aceptar.isVisible());
        QVERIFY(pedido.isVisible());
        QVERIFY(Respuestas().isEmpty());

        Activar(pedido);
        Tecla(Qt::Key_Return);
        QTRY_VERIFY(aceptar.isActiveWindow());
        for (int i = 0; i < 30 && Enfocado() != u"20 minutos"_s; ++i) {
            Tecla(Qt::Key_Tab);
        }
        QCOMPARE(Enfocado(), u"20 minutos"_s);
        Tecla(Qt::Key_Return);

        QTRY_COMPARE(Respuestas().size(), 1);
        QVERIFY2(Respuestas()[0].contains(u"o=9101&ak=Accepted&m=20_Minutos"_s),
                 qPrintable(Respuestas()[0]));
        QTRY_VERIFY(!m->estado.PedidoPendiente());
        QVERIFY(!pedido.isVisible() && !aceptar.isVisible());
    }

    // Tab to "Rechazar", Enter; the reason is chosen with the arrow keys and Enter rejects.
    // Enter with neither a reason nor enough text only says so.
    void rechazarConMotivoSinRaton() {
        FormPedidoNuevo& pedido = *m->escritorio->PedidoNuevoCargado();
        Activar(pedido);
        for (int i = 0; i < 30 && Enfocado() != u"Rechazar"_s; ++i) {
            Tecla(Qt::Key_Tab);
        }
        QCOMPARE(Enfocado(), u"Rechazar"_s);
        Tecla(Qt::Key_Return);
        FormRechazarPedido& rechazar = m->escritorio->VentanaRechazar();
        QTRY_VERIFY(rechazar.isActiveWindow());

        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        Tecla(Qt::Key_Return);
        QCOMPARE(m->dialogos.Cajas().size(), 1);
        QVERIFY(Respuestas().isEmpty());

        auto* motivo = rechazar.findChild<QComboBox*>(u"comMotivoRechazo"_s);
        for (int i = 0; i < 10 && QApplication::focusWidget() != motivo; ++i) {
            Tecla(Qt::Key_Backtab);
        }
        QCOMPARE(QApplication::focusWidget(), motivo);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Down);
        QCOMPARE(motivo->currentText(), u"No hay repartidores disponibles"_s);
        Tecla(Qt::Key_Return);

        QTRY_COMPARE(Respuestas().size(), 1);
        QVERIFY2(
            Respuestas()[0].contains(
                u"o=9101&ak=Rejected&m=No%20hay%20repartidores%20disponibles"_s) ||
                Respuestas()[0].contains(u"o=9101&ak=Rejected&m=No+hay+repartidores+disponibles"_s),
            qPrintable(Respuestas()[0]));
        QTRY_VERIFY(!m->estado.PedidoPendiente());
        QVERIFY(!rechazar.isVisible());
    }

    // Escape leaves the windows that have "Cerrar" or "Cancelar".
    void escapeCierra() {
        FormTicketsNoImpresos& tickets = m->escritorio->VentanaTicketsNoImpresos();
        tickets.Mostrar();
        Activar(tickets);
        Tecla(Qt::Key_Escape);
        QTRY_VERIFY(!tickets.isVisible());
    }

private:
    static void Activar(QWidget& ventana) {
        // As the window manager does when the staff pick the window, once the desk's own
        // hand-back of an unasked activation is over.
        const auto devolviendo = [] {
            for (const QWidget* w : QApplication::topLevelWidgets()) {
                if (w->findChild<QObject*>(u"DevolverActivacion"_s) != nullptr) {
                    return true;
                }
            }
            return false;
        };
        QTRY_VERIFY(!devolviendo());
        ventana.activateWindow();
        const bool activa = QTest::qWaitForWindowActive(&ventana);
        QVERIFY2(activa, qPrintable(QApplication::activeWindow()
                                        ? QApplication::activeWindow()->objectName()
                                        : u"none"_s));
    }
    // A key as the keyboard sends it: to the widget with the focus, or to the active window.
    static void Tecla(Qt::Key tecla) {
        QWidget* destino = QApplication::focusWidget();
        if (destino == nullptr) {
            destino = QApplication::activeWindow();
        }
        QVERIFY(destino != nullptr);
        QTest::keyClick(destino, tecla);
    }
    static QString Enfocado() {
        const auto* boton = qobject_cast<QPushButton*>(QApplication::focusWidget());
        return boton != nullptr ? boton->text() : QString();
    }
    QStringList Respuestas() const {
        QStringList consultas;
        for (const BackendFalso::Peticion& p : PeticionesA(*backend, RutaRespuesta)) {
            consultas.append(p.consulta);
        }
        return consultas;
    }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<Mostrador> m;
};

QTEST_MAIN(PruebaUso)
#include "tst_uso.moc"
