// A busy hour at the counter, on the whole desk: real windows, the fake backend over loopback and
// real printer ports (one on the network that prints, one that refuses every job, one that never
// answers). Whatever happens meanwhile (a poll, a withdrawal, a click on another window), an
// answer and its tickets belong to the order they were decided for, no printer holds the desk,
// nothing waits for a box nobody closes, and no order or ticket is lost.

#include "core/AlmacenCredenciales.h"
#include "core/ui/FormAdmin.h"
#include "history/ui/FormPedidoAnterior.h"
#include "messages/ui/FormMensajeAnterior.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "opening/ui/FormCerrarEstablec.h"
#include "orders/RespuestaPedido.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/FormRechazarPedido.h"
#include "printing/ColaImpresion.h"
#include "printing/PaginaGrabada.h"
#include "printing/ui/AvisoFallosImpresion.h"
#include "printing/ui/FormTicketsNoImpresos.h"
#include "printing/ui/PanelImpresoras.h"
#include "settings/ui/FormImpresoras.h"
#include "settings/ui/PestannaImpresora.h"
#include "support/DatosImpresora.h"
#include "support/DatosMensaje.h"
#include "support/EsperarCola.h"
#include "support/EsperarHistorial.h"
#include "support/EsperarPeticion.h"
#include "support/EsperarRespuesta.h"
#include "support/ImpresoraPrueba.h"
#include "support/Mostrador.h"
#include "support/Pendientes.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A customer ticket printer on slot numero.
QJsonObject Impresora(int numero, const QString& nombre, const QString& conexion) {
    return ConstructorImpresoraJson::EscPos(numero, nombre, conexion).Copias(1, 1).Json();
}

} // namespace

class PruebaIntegridad : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        buena = std::make_unique<ImpresoraTcp>();
        config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        config.insert(u"rechazaraceptado"_s, 2);
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaEstadoPedido, "#1#");
        backend->Responder(RutaRespuesta, "ok");
    }
    void cleanup() {
        m.reset();
        buena.reset();
        backend.reset();
        carpeta.reset();
    }

    // Slot 1 is out of order while an order is accepted and the next poll brings a new one: the
    // new order is announced at once (no printer holds the desk, no box waits for a click), the
    // accepted order's ticket on slot 2 is its own, its ticket for slot 1 waits in the unprinted
    // list with the order's number, the failure is told without blocking, and the new order's
    // window and alert stay.
    void impresoraFallandoYPedidoSiguiente_data() {
        QTest::addColumn<bool>("colgada");
        QTest::newRow("impresora que rechaza") << false;
        QTest::newRow("impresora que no contesta") << true;
    }
    void impresoraFallandoYPedidoSiguiente() {
        QFETCH(bool, colgada);
        ImpresoraColgada sinRespuesta;
        const QString conexion1 = colgada ? sinRespuesta.Conexion() : ConexionRechazada();
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, conexion1),
                                 Impresora(2, u"Caja"_s, buena->Conexion())});
        Anunciar(TextoPedido(u"8301"_s));

        FormAceptarPedido& aceptar = AbrirAceptar();
        QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QCOMPARE(Respuestas().size(), 1);
        QVERIFY(!m->estado.PedidoPendiente());

        // The next poll, while slot 1 is still failing (or still waiting for its port).
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8302"_s));
        QVERIFY(m->Sondear());
        QVERIFY(m->estado.PedidoPendiente());
        QCOMPARE(m->estado.Pedido.NumeroPedido, u"8302"_s);
        QVERIFY(Visible<FormPedidoNuevo>());
        if (colgada) {
            QCOMPARE(m->escritorio->Cola().NoImpresos().size(), 0); // still on its way
        }

        QTRY_COMPARE(buena->Trabajos().size(), 1);
        QVERIFY2(buena->Trabajos().first().contains(u"8301"_s), qPrintable(buena->Trabajos()[0]));
        QVERIFY(!buena->Trabajos().first().contains(u"8302"_s));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        const QList<TicketEnCola> noImpresos = m->escritorio->Cola().NoImpresos();
        QCOMPARE(noImpresos.size(), 1);
        QCOMPARE(noImpresos.first().numeroPedido, u"8301"_s);
        QCOMPARE(noImpresos.first().nombreImpresora, u"Barra"_s);

        // Told without blocking, counted on the main window.
        QMessageBox* aviso = m->escritorio->AvisoFallos().Caja();
        QVERIFY(aviso);
        QVERIFY(!aviso->isModal());
        QVERIFY(aviso->text().contains(u"Barra"_s));
        QVERIFY(aviso->text().contains(u"8301"_s));
        QVERIFY(m->Principal().butTicketsNoImpresos().isVisible());
        QCOMPARE(m->Principal().butTicketsNoImpresos().text(), u"1 ticket sin imprimir"_s);
        QVERIFY(m->dialogos.Cajas().isEmpty());

        // The new order is still the one on screen, ringing, and the one answered next.
        QVERIFY(Visible<FormPedidoNuevo>());
        QVERIFY(m->estado.PedidoPendiente());
        QTest::mouseClick(AbrirAceptar().AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QCOMPARE(Respuestas().size(), 2);
        QVERIFY(Respuestas()[1].startsWith(u"a=31&o=8302&"_s));
        QTRY_COMPARE(buena->Trabajos().size(), 2);
        QVERIFY(buena->Trabajos()[1].contains(u"8302"_s));
    }

    // The unprinted list from the main window: a retry leaves the list at once and prints when
    // the printer is back; the count follows.
    void ticketsSinImprimirSeReintentan() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, ConexionRechazada())});
        Anunciar(TextoPedido(u"8311"_s));
        QTest::mouseClick(AbrirAceptar().AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(m->escritorio->Cola().NoImpresos().size(), 1);

        QTest::mouseClick(&m->Principal().butTicketsNoImpresos(), Qt::LeftButton);
        FormTicketsNoImpresos& lista = m->escritorio->VentanaTicketsNoImpresos();
        QVERIFY(lista.isVisible());
        QCOMPARE(lista.Lista().topLevelItemCount(), 1);
        QCOMPARE(lista.Lista().topLevelItem(0)->text(2), u"8311"_s);

        // Discarding asks first; "No" keeps the ticket.
        m->dialogos.Retener(true);
        lista.Lista().topLevelItem(0)->setSelected(true);
        QTest::mouseClick(lista.findChild<QPushButton*>(u"butDescartar"_s), Qt::LeftButton);
        QCOMPARE(m->dialogos.CajasAbiertas(), 1);
        QVERIFY(m->dialogos.CerrarCaja(RespuestaDialogo::No));
        QCOMPARE(m->escritorio->Cola().NoImpresos().size(), 1);

        // "Descartar todos" discards what was listed when it asked: the queue goes on while the
        // question is open, and a ticket that fails meanwhile stays.
        QTest::mouseClick(lista.findChild<QPushButton*>(u"butDescartarTodos"_s), Qt::LeftButton);
        QCOMPARE(m->dialogos.CajasAbiertas(), 1);
        TicketEnCola otro;
        otro.slot = 1;
        otro.nombreImpresora = u"Barra"_s;
        otro.conexion = ConexionRechazada();
        otro.tipo = u"Cocina"_s;
        otro.numeroPedido = u"8312"_s;
        otro.bytes = "8312\n";
        m->escritorio->Cola().Encolar(otro);
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(m->escritorio->Cola().NoImpresos().size(), 2);
        QVERIFY(m->dialogos.CerrarCaja(RespuestaDialogo::Si));
        QCOMPARE(m->escritorio->Cola().NoImpresos().size(), 1);
        QCOMPARE(m->escritorio->Cola().NoImpresos().first().numeroPedido, u"8312"_s);
        QCOMPARE(lista.Lista().topLevelItemCount(), 1);
        m->dialogos.Retener(false);

        // Retried: out of the list at once, back when the printer still refuses.
        QTest::mouseClick(lista.findChild<QPushButton*>(u"butReintentarTodos"_s), Qt::LeftButton);
        QCOMPARE(lista.Lista().topLevelItemCount(), 0);
        QVERIFY(!m->Principal().butTicketsNoImpresos().isVisible());
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(m->escritorio->Cola().NoImpresos().size(), 1);
        QCOMPARE(lista.Lista().topLevelItemCount(), 1);
        QVERIFY(m->Principal().butTicketsNoImpresos().isVisible());
    }

    // "Último Mensaje" -> "Ver Pedido" while a new order waits: the message's order is shown from
    // a copy of its own; the new order stays the current one, is never withdrawn by the old
    // order's status, and is the one accepted and printed.
    void pedidoDeMensajeConPedidoPendiente() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, buena->Conexion())});
        backend->ResponderEnCola(RutaNuevos, ConstructorMensaje(41)
                                                 .Pedido(u"77"_s)
                                                 .Texto(u"¿Lleva cebolla?"_s)
                                                 .Quien(u"cliente"_s)
                                                 .Bytes());
        backend->Responder(RutaMensajes, "ok");
        Arrancar();
        QVERIFY(m->estado.MensajePendiente());
        // "Visto" waits for the message's order.
        QVERIFY(EsperarPedido(m->escritorio->VentanaMensajeNuevo()));
        QTest::mouseClick(
            m->escritorio->VentanaMensajeNuevo().findChild<QPushButton*>(u"butVisto"_s),
            Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QVERIFY(!m->estado.MensajePendiente());

        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8401"_s));
        QVERIFY(m->Sondear());
        QVERIFY(m->estado.PedidoPendiente());

        backend->Responder(RutaPedido,
                           ConstructorTextoPedido(u"77"_s).Estado(u"Aceptado"_s).Bytes());
        QTest::mouseClick(m->Principal().findChild<QPushButton*>(u"butUltimoMensaje"_s),
                          Qt::LeftButton);
        FormMensajeAnterior& anterior = m->escritorio->VentanaMensajeAnterior();
        QVERIFY(EsperarPedido(anterior));
        QTest::mouseClick(anterior.findChild<QPushButton*>(u"butVerPedido"_s), Qt::LeftButton);
        QVERIFY(EsperarPedido(anterior));
        auto* pedidoAnterior = Cargada<FormPedidoAnterior>();
        QVERIFY(pedidoAnterior && pedidoAnterior->isVisible());
        QCOMPARE(pedidoAnterior->PedidoMostrado().NumeroPedido, u"77"_s);
        QCOMPARE(m->estado.Pedido.NumeroPedido, u"8401"_s);
        QCOMPARE(m->estado.PedidoEnCurso, u"8401"_s);

        // The status check asks for the order on screen, not the one viewed.
        m->Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));
        const QStringList estados = backend->Consultas(RutaEstadoPedido);
        QVERIFY(!estados.isEmpty());
        QVERIFY2(estados.last().contains(u"idPedidoEst=8401&"_s), qPrintable(estados.last()));
        QVERIFY(m->estado.PedidoPendiente());

        QTest::mouseClick(AbrirAceptar().AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QCOMPARE(Respuestas().size(), 1);
        QVERIFY(Respuestas().first().startsWith(u"a=31&o=8401&"_s));
        QTRY_COMPARE(buena->Trabajos().size(), 1);
        QVERIFY(buena->Trabajos().first().contains(u"8401"_s));
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // While an acceptance waits for the backend, nothing can answer the order again: the other
    // buttons are disabled, and clicks that reach their handlers anyway (a reopened window, the
    // reject window) send nothing. One answer reaches the backend, one set of tickets prints.
    void respuestaEnCursoBloqueaLasDemas() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, buena->Conexion())});
        Anunciar(TextoPedido(u"8501"_s));
        backend->ResponderAlSoltar(RutaRespuesta, "ok");
        FormAceptarPedido& aceptar = AbrirAceptar();
        FormPedidoNuevo& nuevo = *m->escritorio->PedidoNuevoCargado();
        FormRechazarPedido& rechazar = m->escritorio->VentanaRechazar();

        bool bloqueado = false;
        QTimer::singleShot(0, &aceptar, [&] {
            bloqueado = !aceptar.findChild<QPushButton*>(u"butCancelarAceptar"_s)->isEnabled() &&
                        !aceptar.AceptarMinutos(3)->isEnabled() &&
                        !nuevo.findChild<QPushButton*>(u"Rechazar"_s)->isEnabled() &&
                        !nuevo.findChild<QPushButton*>(u"Aceptar"_s)->isEnabled();
            // Handlers reached directly, and a window opened again, still send nothing.
            aceptar.Abrir();
            aceptar.AceptarMinutos_Click(5);
            aceptar.butCancelarAceptar_Click();
            nuevo.Rechazar_Click();
            rechazar.Abrir(m->estado.Pedido);
            rechazar.findChild<QLineEdit*>(u"txtMasInfoRechazo"_s)
                ->setText(u"Sin repartidor hoy"_s);
            rechazar.butRechazar_Click();
            backend->Soltar(RutaRespuesta);
        });
        QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));

        QVERIFY(bloqueado);
        QCOMPARE(Respuestas().size(), 1);
        QVERIFY(Respuestas().first().contains(u"&ak=Accepted&m=15_Minutos&"_s));
        QVERIFY(!m->estado.RespuestaEnCurso());
        QVERIFY(!m->estado.PedidoPendiente());
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(buena->Trabajos().size(), 1);
        QVERIFY(buena->Trabajos().first().contains(u"Aceptado"_s));
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // An acceptance that reached the backend but whose answer was lost on the way back (a gateway
    // gave up waiting): the order's status says answered, so it counts as delivered, prints once
    // and shows nothing; no second answer.
    void respuestaSinConfirmarQueLlego() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, buena->Conexion())});
        Anunciar(TextoPedido(u"8511"_s));
        backend->Responder(RutaRespuesta, BackendFalso::Pagina502(), 502);
        backend->Responder(RutaEstadoPedido, "#2#");
        QTest::mouseClick(AbrirAceptar().AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QCOMPARE(Respuestas().size(), 1);
        QVERIFY(!m->estado.PedidoPendiente());
        QVERIFY(!Visible<FormPedidoNuevo>());
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(buena->Trabajos().size(), 1);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // An acceptance cut on its way back while the status request fails too: the staff are told it
    // could not be confirmed, the information line says it is being checked, nothing prints.
    // The withdrawal check's "answered" is this desk's own acceptance: the ticket prints once and
    // the order goes, instead of being withdrawn unprinted.
    void aceptacionDesconocidaConfirmadaPorLaRetirada() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, buena->Conexion())});
        Anunciar(TextoPedido(u"8521"_s));
        backend->CerrarConexion(RutaRespuesta);
        backend->CerrarConexion(RutaEstadoPedido);
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(AbrirAceptar().AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QCOMPARE(m->dialogos.Textos(),
                 QStringList{u"No se ha podido confirmar si el pedido 8521 se ha aceptado. "
                             u"Compruébelo en Últimos Pedidos antes de volver a intentarlo."_s});
        QVERIFY(m->estado.PedidoPendiente());
        QCOMPARE(m->Principal().findChild<QLabel*>(u"LabelInfo"_s)->text(),
                 u"Pedido 8521: comprobando si la respuesta ha llegado…"_s);

        backend->Responder(RutaEstadoPedido, "#2#");
        m->Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));
        QVERIFY(!m->estado.PedidoPendiente());
        QVERIFY(!Visible<FormPedidoNuevo>());
        QVERIFY(!Visible<FormAceptarPedido>());
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(buena->Trabajos().size(), 1);
        QVERIFY(buena->Trabajos().first().contains(u"8521"_s));
        m->Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));
        QVERIFY(m->Sondear());
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(buena->Trabajos().size(), 1);
        QCOMPARE(Respuestas().size(), 1);
        const QString info = m->Principal().findChild<QLabel*>(u"LabelInfo"_s)->text();
        QVERIFY2(!info.contains(u"comprobando"_s), qPrintable(info));
        QVERIFY2(info.endsWith(u"La respuesta al pedido 8521 ha llegado."_s), qPrintable(info));
    }

    // The desk ends while an answer's fate is unknown. The next start asks the order's status
    // before polling, and the answer that arrived takes effect once: its ticket prints, nothing
    // is sent again.
    void reinicioConRespuestaDesconocida() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, buena->Conexion())});
        Anunciar(TextoPedido(u"8531"_s));
        backend->CerrarConexion(RutaRespuesta);
        backend->CerrarConexion(RutaEstadoPedido);
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(AbrirAceptar().AceptarMinutos(5), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QVERIFY(m->estado.PedidoPendiente());
        m.reset();
        QVERIFY(buena->Trabajos().isEmpty());

        backend->Responder(RutaEstadoPedido, "#2#");
        backend->Responder(RutaPedido,
                           ConstructorTextoPedido(u"8531"_s).Estado(u"Aceptado"_s).Bytes());
        backend->OlvidarPeticiones();
        Arrancar();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QTRY_COMPARE(buena->Trabajos().size(), 1);
        QVERIFY(buena->Trabajos().first().contains(u"8531"_s));
        QVERIFY(buena->Trabajos().first().contains(u"30"_s)); // its own minutes
        QVERIFY(m->Sondear());
        // The status was asked for before any poll went out.
        QStringList rutas;
        for (const BackendFalso::Peticion& p : backend->Peticiones()) {
            if (p.ruta == RutaEstadoPedido || p.ruta == RutaNuevos) {
                rutas.append(p.ruta);
            }
        }
        QVERIFY2(!rutas.isEmpty() && rutas.first() == RutaEstadoPedido,
                 qPrintable(rutas.join(u' ')));
        QCOMPARE(rutas.count(RutaEstadoPedido), 1);
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(buena->Trabajos().size(), 1);
        QVERIFY(Respuestas().isEmpty()); // nothing sent again since the restart
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // An order with automatic acceptance arrives while another answer (a past order's
    // cancellation) is on its way: the poll waits for it, and the order is accepted at the next
    // poll, never dropped.
    void aceptacionAutomaticaEsperaSuTurno() {
        config.insert(u"aceptarautodomicilio"_s, 20);
        Arrancar();
        backend->ResponderAlSoltar(RutaRespuesta, "ok");
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8661"_s));
        Pedido anterior;
        anterior.NumeroPedido = u"8001"_s;
        anterior.Estado = u"Aceptado"_s;
        bool consultado = false;
        QTimer::singleShot(0, [&] {
            m->Principal().TimerPedidos_Timer(); // the poll timer ticks during the wait
            consultado = true;
            backend->Soltar(RutaRespuesta);
        });
        EsperarRespuesta([&](std::function<void(bool)> fin) {
            RechazarPedidoAsincrono(m->estado, m->cliente, m->dialogos, GanchosRespuesta{},
                                    anterior, u"Cliente cancela"_s, u"Cliente cancela"_s,
                                    std::move(fin));
        });
        QVERIFY(consultado);
        QCOMPARE(Respuestas().size(), 1);
        backend->Responder(RutaRespuesta, "ok");
        QVERIFY(m->Sondear());
        // Sent without any wait: the poll's tick has already ended.
        QVERIFY(m->estado.RespuestaEnCurso());
        QTRY_VERIFY(!m->estado.RespuestaEnCurso());
        const QStringList r = Respuestas();
        QCOMPARE(r.size(), 2);
        QVERIFY(r[1].contains(u"&o=8661&ak=Accepted&m=20_Minutos"_s));
        QVERIFY(!m->estado.PedidoPendiente());
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // The poll's IMPDIA whose totals do not arrive opens no box: a notice, and the poll goes on.
    void resumenAutomaticoSinCajas() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, buena->Conexion())});
        Arrancar();
        QSignalSpy avisos(&m->estado, &Estado::Notificacion);
        backend->ResponderEnCola(RutaNuevos, "IMPDIA");
        backend->CerrarConexion(RutaTotales);
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8671"_s));
        QVERIFY(m->Sondear());
        QVERIFY(QTest::qWaitFor([&avisos] { return !avisos.isEmpty(); }, 20000));
        QVERIFY(m->dialogos.Cajas().isEmpty());
        QCOMPARE(avisos.size(), 1);
        QVERIFY(m->Sondear());
        QVERIFY(m->estado.PedidoPendiente());
        QCOMPARE(m->estado.Pedido.NumeroPedido, u"8671"_s);
    }

    // The poll's IMPDIA does not hold the poll while its totals are on their way: the next
    // order is announced meanwhile, and the summary prints when the totals arrive.
    void resumenAutomaticoSinDetenerLaConsulta() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, buena->Conexion())});
        Arrancar();
        backend->ResponderAlSoltar(RutaTotales,
                                   R"({"totalnumpedidos":6,"totalimportepedidos":87.75})");
        backend->ResponderEnCola(RutaNuevos, "IMPDIA");
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8681"_s));
        QVERIFY(m->Sondear());
        QVERIFY(QTest::qWaitFor([this] { return backend->Consultas(RutaTotales).size() == 1; }));
        QVERIFY(m->Sondear());
        QVERIFY(m->estado.PedidoPendiente());
        QCOMPARE(m->estado.Pedido.NumeroPedido, u"8681"_s);
        QVERIFY(Visible<FormPedidoNuevo>());

        backend->Soltar(RutaTotales);
        QTRY_COMPARE_WITH_TIMEOUT(buena->Trabajos().size(), 1, 20000);
        QVERIFY2(buena->Trabajos().first().contains(u"RESUMEN VENTAS"_s) &&
                     buena->Trabajos().first().contains(u"Pedidos: 6"_s),
                 qPrintable(buena->Trabajos().first()));
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // The print-only desk: a printer that refuses the job never stops the poll or opens a box;
    // the order is recorded once its tickets were handed over and its failed ticket waits in the
    // unprinted list, so a resend cannot print it twice. An order read only in part is neither
    // printed nor recorded: the backend offers it again.
    void escritorioDeImpresion() {
        config.insert(u"modo"_s, 1);
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, ConexionRechazada()),
                                 Impresora(2, u"Caja"_s, buena->Conexion())});
        QByteArray aceptado = ConstructorTextoPedido(u"8601"_s).Estado(u"Aceptado"_s).Bytes();
        backend->ResponderEnCola(RutaAceptados, aceptado);
        backend->Responder(RutaAceptados, "sin novedad");
        Arrancar();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(m->estado.PedidosImpresos, u"8601"_s);
        QCOMPARE(LeerArchivo(carpeta->Archivo(u"ultpedim.txt"_s)), QByteArray("8601"));
        QCOMPARE(buena->Trabajos().size(), 1);
        QCOMPARE(m->escritorio->Cola().NoImpresos().size(), 1);
        QCOMPARE(m->escritorio->Cola().NoImpresos().first().numeroPedido, u"8601"_s);

        // Read only in part: a notice, nothing printed, nothing recorded, and the poll goes on.
        QSignalSpy avisos(&m->estado, &Estado::Notificacion);
        backend->ResponderEnCola(RutaAceptados, "#0*1*8602*#");
        QVERIFY(m->Sondear());
        QVERIFY(!avisos.isEmpty());
        QCOMPARE(m->estado.PedidosImpresos, u"8601"_s);
        QVERIFY(m->Sondear());
        const QStringList polls = backend->Consultas(RutaAceptados);
        QVERIFY(polls.last().contains(u"&pedexec=8601&"_s));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(buena->Trabajos().size(), 1);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // The print-only desk with a mistyped cut command on one printer: the command is a notice,
    // the ticket goes out up to it and counts by what the printer did, so the order is printed
    // once on each printer and recorded once; the next poll names it.
    void escritorioDeImpresionComandoRoto() {
        config.insert(u"modo"_s, 1);
        QJsonObject rota = Impresora(1, u"Barra"_s, buena->Conexion());
        rota.insert(u"epcomcotarpapel"_s, u"29,86,x"_s);
        ImpresoraTcp caja;
        config.insert(u"configimpresoras"_s,
                      QJsonArray{rota, Impresora(2, u"Caja"_s, caja.Conexion())});
        backend->ResponderEnCola(RutaAceptados,
                                 ConstructorTextoPedido(u"8651"_s).Estado(u"Aceptado"_s).Bytes());
        backend->Responder(RutaAceptados, "sin novedad");
        Arrancar();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(m->estado.PedidosImpresos, u"8651"_s);
        QCOMPARE(LeerArchivo(carpeta->Archivo(u"ultpedim.txt"_s)), QByteArray("8651"));
        QVERIFY(m->Sondear());
        QVERIFY(backend->Consultas(RutaAceptados).last().contains(u"&pedexec=8651&"_s));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QTRY_COMPARE(caja.Trabajos().size(), 1);
        QCOMPARE(buena->Trabajos().size(), 1);
        QVERIFY(m->escritorio->Cola().NoImpresos().isEmpty());
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // The port of a printer was wrong; the staff correct it in the settings and press
    // "Reintentar": the window says where the ticket will go now, and it prints there.
    void reintentarTrasCorregirLaConexion() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, ConexionRechazada())});
        Anunciar(TextoPedido(u"8321"_s));
        QTest::mouseClick(AbrirAceptar().AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(m->escritorio->Cola().NoImpresos().size(), 1);

        // The printer has been fixed in the printer settings.
        ClassConfigImpresora barra = m->estado.ImpresorasConfiguradas()[1];
        barra.EPConexion = buena->Conexion();
        m->estado.CambiarImpresora(1, barra);
        QTest::mouseClick(&m->Principal().butTicketsNoImpresos(), Qt::LeftButton);
        FormTicketsNoImpresos& lista = m->escritorio->VentanaTicketsNoImpresos();
        QCOMPARE(lista.Lista().topLevelItemCount(), 1);
        QVERIFY2(lista.Lista().topLevelItem(0)->text(5).contains(buena->Conexion()),
                 qPrintable(lista.Lista().topLevelItem(0)->text(5)));
        lista.Lista().topLevelItem(0)->setSelected(true);
        QTest::mouseClick(lista.findChild<QPushButton*>(u"butReintentar"_s), Qt::LeftButton);
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QVERIFY(m->escritorio->Cola().NoImpresos().isEmpty());
        QTRY_COMPARE(buena->Trabajos().size(), 1);
        QVERIFY(buena->Trabajos().first().contains(u"8321"_s));
    }

    // The settings screen's "Test" goes through the printer's worker: the screen never waits
    // for the port, the ticket takes its turn behind the printer's other tickets, and a failure
    // is told when the port gives it, without joining the unprinted list.
    void ticketDePruebaPorLaCola() {
        Arrancar();
        FormImpresoras& ventana = m->escritorio->VentanaImpresoras();
        PestannaImpresora& uno = ventana.Pestanna(1);
        uno.findChild<QLineEdit*>(u"txtConexion"_s)->setText(buena->Conexion());
        uno.findChild<QLineEdit*>(u"txtNColumnas"_s)->setText(u"42"_s);
        uno.findChild<QPushButton*>(u"TestImprimirESCPOS"_s)->click();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QTRY_COMPARE(buena->Trabajos().size(), 1);
        QVERIFY(buena->Trabajos().first().contains(u"1234567890"_s));
        QVERIFY(m->dialogos.Cajas().isEmpty());

        ImpresoraColgada colgada;
        uno.findChild<QLineEdit*>(u"txtConexion"_s)->setText(colgada.Conexion());
        QElapsedTimer tiempo;
        tiempo.start();
        uno.findChild<QPushButton*>(u"TestImprimirESCPOS"_s)->click();
        QVERIFY(tiempo.elapsed() < 1000); // the port's limit is 3 s
        QCOMPARE(m->escritorio->Cola().EnCurso(), 1);
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QTRY_COMPARE(m->dialogos.Cajas().size(), 1);
        QVERIFY(m->dialogos.Textos().first().contains(u"Se ha producido un error"_s));
        QVERIFY(m->escritorio->Cola().NoImpresos().isEmpty());
    }

    // The main window shows one indicator per printer; a click opens that printer's tickets.
    void panelDeImpresoras() {
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Barra"_s, ConexionRechazada()),
                                 Impresora(2, u"Caja"_s, buena->Conexion())});
        Anunciar(TextoPedido(u"8331"_s));
        QTest::mouseClick(AbrirAceptar().AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        PanelImpresoras& panel = m->escritorio->Panel();
        QToolButton* barra = panel.Indicador(1);
        QToolButton* caja = panel.Indicador(2);
        QVERIFY(barra && caja && !panel.Indicador(3));
        QVERIFY(barra->isVisible());
        QCOMPARE(barra->text(), u"Barra (1)"_s);
        QCOMPARE(barra->property("nivel").toInt(),
                 static_cast<int>(EstadoImpresora::Nivel::Detenida));
        QCOMPARE(caja->text(), u"Caja"_s);
        QCOMPARE(caja->property("nivel").toInt(),
                 static_cast<int>(EstadoImpresora::Nivel::SinEstado));

        QTest::mouseClick(barra, Qt::LeftButton);
        FormTicketsNoImpresos& lista = m->escritorio->VentanaTicketsNoImpresos();
        QVERIFY(lista.isVisible());
        QCOMPARE(lista.Lista().topLevelItemCount(), 1);
        QTest::mouseClick(caja, Qt::LeftButton);
        QCOMPARE(lista.Lista().topLevelItemCount(), 0);
        QTest::mouseClick(lista.findChild<QPushButton*>(u"butVerTodos"_s), Qt::LeftButton);
        QCOMPARE(lista.Lista().topLevelItemCount(), 1);
    }

    // A login while a configuration refresh waits for its answer says the desk is busy: it does
    // not report wrong credentials that may be right, and leaves the credentials alone.
    void loginDuranteDescarga() {
        Arrancar();
        const qint32 antes = m->estado.Credenciales.idEstablecimiento;
        backend->ResponderAlSoltar(RutaConfig, Cuerpo(config));
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        m->Principal().Actualizar_Click();
        QVERIFY(QTest::qWaitFor([&] { return !backend->Consultas(RutaConfig).isEmpty(); }));
        FormAdmin& admin = m->escritorio->VentanaAdmin();
        admin.findChild<QLineEdit*>(u"txtIdEstablecimiento"_s)->setText(u"99"_s);
        admin.findChild<QLineEdit*>(u"txtPassword"_s)->setText(u"otra"_s);
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        admin.butAceptar_Click();
        QCOMPARE(m->dialogos.Textos(), QStringList{TextoDescargaEnCurso()});
        backend->Soltar(RutaConfig);
        QVERIFY(m->EsperarConfiguracion());
        QCOMPARE(m->dialogos.Textos(),
                 (QStringList{TextoDescargaEnCurso(),
                              u"Se ha actualizado la configuración correctamente"_s}));
        QCOMPARE(m->estado.Credenciales.idEstablecimiento, antes);
    }

    // A status check is on its way while the order waits; around its response come a poll tick,
    // a print result (a ticket refused by its printer) and the staff's acceptance, in every
    // order. The outcome is the same in each: the order accepted once, its ticket printed once,
    // the refused ticket in the unprinted list, the "still pending" status changing nothing,
    // and at most one poll, sent once nothing waited.
    void lineaTemporalDeUnaComprobacion_data() {
        // S: the status response, P: a poll tick, I: a print result, C: the click.
        FilasEnCadaOrden(u"CIPS"_s);
    }
    void lineaTemporalDeUnaComprobacion() {
        QFETCH(QString, orden);
        config.insert(u"configimpresoras"_s,
                      QJsonArray{Impresora(1, u"Caja"_s, buena->Conexion())});
        Anunciar(TextoPedido(u"8801"_s));
        FormAceptarPedido& aceptar = AbrirAceptar();
        backend->ResponderAlSoltar(RutaEstadoPedido, "#1#");
        m->Principal().TimerPedActualizado_Timer();
        QTRY_COMPARE(backend->Consultas(RutaEstadoPedido).size(), 1);
        const qsizetype sondeos = backend->Consultas(RutaNuevos).size();
        ColaImpresion& cola = m->escritorio->Cola();

        for (const QChar evento : orden) {
            switch (evento.toLatin1()) {
            case 'S':
                backend->Soltar(RutaEstadoPedido);
                QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));
                break;
            case 'P':
                QVERIFY(m->Sondear());
                break;
            case 'I':
                QVERIFY(ImprimirRechazado(cola));
                break;
            case 'C':
                QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
                break;
            }
        }

        QVERIFY(EsperarSinRespuesta(m->estado));
        QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));
        QVERIFY(EsperarConsulta(m->escritorio->ConsultaPedidos()));
        QCOMPARE(Respuestas().size(), 1);
        QVERIFY2(Respuestas().first().contains(u"&o=8801&ak=Accepted&"_s),
                 qPrintable(Respuestas().first()));
        QVERIFY(!m->estado.PedidoPendiente());
        QVERIFY(!Visible<FormPedidoNuevo>());
        QVERIFY(!Visible<FormAceptarPedido>());
        QVERIFY(EsperarVacia(cola, 10000));
        QTRY_COMPARE(buena->Trabajos().size(), 1);
        QVERIFY(buena->Trabajos().first().contains(u"8801"_s));
        QCOMPARE(cola.NoImpresos().size(), 1);
        QCOMPARE(cola.NoImpresos().first().numeroPedido, u"7001"_s);
        QCOMPARE(backend->Consultas(RutaEstadoPedido).size(), 1);
        QVERIFY(backend->Consultas(RutaNuevos).size() - sondeos <= 1);
    }

    // A poll that brings an order is on its way; around its response come a status tick, a
    // print result and the staff opening the unprinted tickets, in every order. The outcome is
    // the same in each: the order announced once and left pending, its window shown, the refused
    // ticket in the unprinted list and its window, no second poll, and nothing answered.
    void lineaTemporalDeUnSondeo_data() {
        // R: the poll's response, T: a status tick, I: a print result, C: the click.
        FilasEnCadaOrden(u"CIRT"_s);
    }
    void lineaTemporalDeUnSondeo() {
        QFETCH(QString, orden);
        Arrancar();
        const qsizetype sondeos = backend->Consultas(RutaNuevos).size();
        backend->ResponderAlSoltar(RutaNuevos, TextoPedido(u"8802"_s));
        EspiaPendientes anuncios(m->estado, Anuncios);
        m->Principal().TimerPedidos_Timer();
        QTRY_COMPARE(backend->Consultas(RutaNuevos).size(), sondeos + 1);
        ColaImpresion& cola = m->escritorio->Cola();

        for (const QChar evento : orden) {
            switch (evento.toLatin1()) {
            case 'R':
                backend->Soltar(RutaNuevos);
                QVERIFY(EsperarConsulta(m->escritorio->ConsultaPedidos()));
                break;
            case 'T':
                m->Principal().TimerPedActualizado_Timer();
                QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));
                break;
            case 'I':
                QVERIFY(ImprimirRechazado(cola));
                break;
            case 'C':
                QVERIFY(AbrirNoImpresos());
                break;
            }
        }

        QVERIFY(EsperarConsulta(m->escritorio->ConsultaPedidos()));
        QVERIFY(m->estado.PedidoPendiente());
        QCOMPARE(m->estado.PedidoEnCurso, u"8802"_s);
        QCOMPARE(anuncios.size(), 1);
        QVERIFY(Visible<FormPedidoNuevo>());
        QVERIFY(Visible<FormTicketsNoImpresos>());
        QCOMPARE(m->escritorio->VentanaTicketsNoImpresos().Lista().topLevelItemCount(), 1);
        QCOMPARE(cola.NoImpresos().size(), 1);
        QCOMPARE(cola.NoImpresos().first().numeroPedido, u"7001"_s);
        m->Principal().TimerPedidos_Timer();
        QCOMPARE(backend->Consultas(RutaNuevos).size(), sondeos + 1);
        QVERIFY(Respuestas().isEmpty());
    }

    // A staff request on its way: the close for a while, its window's buttons disabled. Around
    // its response come a poll tick bringing an order, a print result (a ticket refused by its
    // printer) and the staff opening the unprinted tickets, in every order. The outcome is the
    // same in each: one close sent and shown, its window gone, the order announced once, the
    // refused ticket listed, and nothing else sent.
    void lineaTemporalDeUnCierre_data() {
        // R: the close's response, P: a poll tick, I: a print result, C: the click.
        FilasEnCadaOrden(u"CIPR"_s);
    }
    void lineaTemporalDeUnCierre() {
        QFETCH(QString, orden);
        Arrancar();
        const qsizetype sondeos = backend->Consultas(RutaNuevos).size();
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8804"_s));
        backend->ResponderAlSoltar(RutaCierre, "\"22:30\"");
        EspiaPendientes anuncios(m->estado, Anuncios);
        m->Principal().butCerrar_Click();
        auto* cierre = m->escritorio->Ventanas().Cargada<FormCerrarEstablec>();
        QVERIFY(cierre && cierre->isVisible());
        QTest::mouseClick(cierre->TiempoCerrar(3), Qt::LeftButton);
        QTRY_COMPARE(backend->Consultas(RutaCierre).size(), 1);
        QVERIFY(!cierre->TiempoCerrar(0)->isEnabled());
        ColaImpresion& cola = m->escritorio->Cola();

        for (const QChar evento : orden) {
            switch (evento.toLatin1()) {
            case 'R':
                backend->Soltar(RutaCierre);
                QVERIFY(QTest::qWaitFor([&] { return !m->escritorio->Apertura().Enviando(); }));
                break;
            case 'P':
                QVERIFY(m->Sondear());
                break;
            case 'I':
                QVERIFY(ImprimirRechazado(cola));
                break;
            case 'C':
                QVERIFY(AbrirNoImpresos());
                break;
            }
        }

        const QStringList cierres = backend->Consultas(RutaCierre);
        QCOMPARE(cierres.size(), 1);
        QVERIFY2(cierres.first().startsWith(u"id=31&accion=C&minutos=60&dias=&fha="_s),
                 qPrintable(cierres.first()));
        QCOMPARE(m->TextoCaja(u"TextEstadoApertura"_s), u"Cerrado hasta 22:30"_s);
        QVERIFY(!cierre->isVisible());
        QVERIFY(cierre->TiempoCerrar(0)->isEnabled());
        QVERIFY(m->estado.PedidoPendiente());
        QCOMPARE(m->estado.PedidoEnCurso, u"8804"_s);
        QCOMPARE(anuncios.size(), 1);
        QVERIFY(Visible<FormPedidoNuevo>());
        QVERIFY(Visible<FormTicketsNoImpresos>());
        QCOMPARE(m->escritorio->VentanaTicketsNoImpresos().Lista().topLevelItemCount(), 1);
        QCOMPARE(backend->Consultas(RutaNuevos).size(), sondeos + 1);
        QVERIFY(Respuestas().isEmpty());
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // The staff's question "Descartar todos" is open, and nothing waits for it: its answer, a
    // poll tick bringing an order, a ticket failing and the staff opening the unprinted list
    // again arrive in every order, with the same outcome each time: what was listed when asked
    // is discarded, the ticket that failed meanwhile stays, the order is announced once.
    void lineaTemporalDeUnaPregunta_data() {
        // R: the answer "Sí", P: a poll tick, I: a print result, C: the click.
        FilasEnCadaOrden(u"CIPR"_s);
    }
    void lineaTemporalDeUnaPregunta() {
        QFETCH(QString, orden);
        Arrancar();
        const qsizetype sondeos = backend->Consultas(RutaNuevos).size();
        ColaImpresion& cola = m->escritorio->Cola();
        QVERIFY(ImprimirRechazado(cola));
        QVERIFY(AbrirNoImpresos());
        FormTicketsNoImpresos& lista = m->escritorio->VentanaTicketsNoImpresos();
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8806"_s));
        EspiaPendientes anuncios(m->estado, Anuncios);
        m->dialogos.Retener(true);
        QTest::mouseClick(lista.findChild<QPushButton*>(u"butDescartarTodos"_s), Qt::LeftButton);
        QCOMPARE(m->dialogos.CajasAbiertas(), 1);
        TicketEnCola otro = TicketRechazado();
        otro.numeroPedido = u"7002"_s;
        otro.bytes = "Pedido 7002\n";

        for (const QChar evento : orden) {
            switch (evento.toLatin1()) {
            case 'R':
                QVERIFY(m->dialogos.CerrarCaja(RespuestaDialogo::Si));
                break;
            case 'P':
                QVERIFY(m->Sondear());
                break;
            case 'I': {
                const qsizetype antes = cola.NoImpresos().size();
                cola.Encolar(otro);
                QVERIFY(
                    QTest::qWaitFor([&] { return cola.NoImpresos().size() == antes + 1; }, 5000));
                break;
            }
            case 'C':
                QVERIFY(AbrirNoImpresos());
                break;
            }
        }

        QCOMPARE(cola.NoImpresos().size(), 1);
        QCOMPARE(cola.NoImpresos().first().numeroPedido, u"7002"_s);
        QCOMPARE(lista.Lista().topLevelItemCount(), 1);
        QCOMPARE(lista.Lista().topLevelItem(0)->text(2), u"7002"_s);
        QVERIFY(m->estado.PedidoPendiente());
        QCOMPARE(m->estado.PedidoEnCurso, u"8806"_s);
        QCOMPARE(anuncios.size(), 1);
        QVERIFY(Visible<FormPedidoNuevo>());
        QCOMPARE(backend->Consultas(RutaNuevos).size(), sondeos + 1);
        QVERIFY(Respuestas().isEmpty());
        QCOMPARE(m->dialogos.Textos(),
                 QStringList{u"¿Descartar todos los tickets sin imprimir? No se imprimirán."_s});
    }

    // With actualizarconfigconpedido the configuration is downloaded again before an order is
    // read. While that download is on its way the order is not announced, and a poll tick sends
    // nothing: the poll is not over until the order has been handled.
    void configuracionAntesDelPedido() {
        config.insert(u"actualizarconfigconpedido"_s, 1);
        Arrancar();
        const qsizetype sondeos = backend->Consultas(RutaNuevos).size();
        const qsizetype descargas = backend->Consultas(RutaConfig).size();
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8803"_s));
        backend->ResponderAlSoltar(RutaConfig, Cuerpo(config));
        m->Principal().TimerPedidos_Timer();
        QTRY_COMPARE(backend->Consultas(RutaConfig).size(), descargas + 1);
        QVERIFY(m->escritorio->ConsultaPedidos().Consultando());
        m->Principal().TimerPedidos_Timer();
        QVERIFY(!m->estado.PedidoPendiente());

        backend->Soltar(RutaConfig);
        QVERIFY(EsperarConsulta(m->escritorio->ConsultaPedidos()));
        QVERIFY(m->estado.PedidoPendiente());
        QCOMPARE(m->estado.PedidoEnCurso, u"8803"_s);
        QVERIFY(Visible<FormPedidoNuevo>());
        QCOMPARE(backend->Consultas(RutaNuevos).size(), sondeos + 1);
        QCOMPARE(backend->Consultas(RutaConfig).size(), descargas + 1);
    }

    // An order announced while the close request is on its way keeps the desk open.
    void cierreConPedidoAnunciadoMientras() {
        Arrancar();
        backend->ResponderAlSoltar(RutaCierre, "ok");
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8701"_s));
        m->dialogos.Responder(RespuestaDialogo::Si);
        m->Principal().Form_QueryUnload();
        QVERIFY(QTest::qWaitFor([&] { return !backend->Consultas(RutaCierre).isEmpty(); }));
        // The order is announced before the close request's response comes back.
        QVERIFY(Sondear(m->escritorio->ConsultaPedidos()));
        QVERIFY(m->estado.PedidoPendiente());
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        backend->Soltar(RutaCierre);
        QVERIFY(QTest::qWaitFor([&] { return !m->Principal().CerrandoPrograma(); }));
        QVERIFY(!m->Principal().EstaDescargado());
        QVERIFY(m->estado.PedidoPendiente());
        QCOMPARE(m->dialogos.Cajas().size(), 2);
        QVERIFY(m->dialogos.Textos()[1].startsWith(u"Hay un pedido o mensaje sin responder"_s));
    }

    // The first download's retry timer ticks while that download is on its way: it sends
    // nothing more, and the rest of the first activation runs once, when the download ends.
    void reintentoDuranteLaPrimeraDescarga() {
        Preparar();
        backend->ResponderAlSoltar(RutaConfig, Cuerpo(config));
        m->Principal().show();
        QTRY_COMPARE(backend->Consultas(RutaConfig).size(), 1);
        m->Principal().TimerPrimeraConfig_Timer();
        m->Principal().TimerPrimeraConfig_Timer();
        QVERIFY(!m->estado.Inicializado);

        backend->Soltar(RutaConfig);
        QTRY_VERIFY_WITH_TIMEOUT(m->estado.Inicializado, 10000);
        QVERIFY(EsperarConsulta(m->escritorio->ConsultaPedidos()));
        QVERIFY(m->EsperarConfiguracion());
        QCOMPARE(backend->Consultas(RutaConfig).size(), 1);
        QCOMPARE(backend->Consultas(RutaNuevos).size(), 1);
        QVERIFY(!m->Principal().TimerPrimeraConfig().isActive());
    }

    // The same while the question itself is open: the box holds nothing, the poll goes on and
    // brings the order, and the "Sí" given afterwards closes nothing.
    void cierreConPedidoAnunciadoDuranteLaPregunta() {
        Arrancar();
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8702"_s));
        m->dialogos.Retener(true);
        m->Principal().Form_QueryUnload();
        QCOMPARE(m->dialogos.CajasAbiertas(), 1);
        QVERIFY(m->Principal().CerrandoPrograma());
        QVERIFY(m->Principal().TimerPedidos().isActive());

        QVERIFY(Sondear(m->escritorio->ConsultaPedidos()));
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(Visible<FormPedidoNuevo>());

        QVERIFY(m->dialogos.CerrarCaja(RespuestaDialogo::Si));
        QCOMPARE(m->dialogos.CajasAbiertas(), 1);
        QVERIFY(m->dialogos.Textos().constLast().startsWith(
            u"Hay un pedido o mensaje sin responder"_s));
        QVERIFY(m->dialogos.CerrarCaja(RespuestaDialogo::Aceptar));
        QVERIFY(!m->Principal().CerrandoPrograma());
        QVERIFY(!m->Principal().EstaDescargado());
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(backend->Consultas(RutaCierre).isEmpty());
    }

    // A driver printer's ticket is drawn when the order is answered and printed by the queue.
    void ticketDeControladorPorLaCola() {
        QJsonObject driver =
            ConstructorImpresoraJson::Driver(1, u"Caja"_s).Con(u"numerocopiasaceptado"_s, 1).Json();
        config.insert(u"configimpresoras"_s, QJsonArray{driver});
        Anunciar(TextoPedido(u"8801"_s));
        auto pagina = std::make_unique<PaginaGrabada>();
        const PaginaGrabada& grabada = *pagina;
        m->escritorio->PonerPaginaDriver(std::move(pagina));
        QTest::mouseClick(AbrirAceptar().AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QVERIFY(grabada.Terminada());
        QVERIFY(grabada.Textos().join(u'\n').contains(u"8801"_s));
        QVERIFY(m->escritorio->Cola().NoImpresos().isEmpty());
    }

private:
    // A logged-in desk, not started yet.
    void Preparar() {
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        // Both forms of the address are the same server: no fallback doubles a failed request.
        m->estado.PasarAHttp();
    }

    void Arrancar() {
        Preparar();
        backend->Responder(RutaConfig, Cuerpo(config));
        m->Arrancar();
    }

    void Anunciar(const QByteArray& pedido) {
        backend->ResponderEnCola(RutaNuevos, pedido);
        Arrancar();
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(Visible<FormPedidoNuevo>());
    }

    // The rows of a timeline test: the events (one letter each) in every order.
    static void FilasEnCadaOrden(QString eventos) {
        QTest::addColumn<QString>("orden");
        std::sort(eventos.begin(), eventos.end());
        do {
            QTest::newRow(qPrintable(eventos)) << eventos;
        } while (std::next_permutation(eventos.begin(), eventos.end()));
    }

    // A timeline's print result: a ticket refused by its printer reaches the unprinted list.
    [[nodiscard]] bool ImprimirRechazado(ColaImpresion& cola) const {
        cola.Encolar(TicketRechazado());
        return QTest::qWaitFor([&cola] { return cola.NoImpresos().size() == 1; }, 5000);
    }

    // A timeline's click: the staff open the unprinted tickets.
    [[nodiscard]] bool AbrirNoImpresos() {
        m->Principal().TicketsNoImpresos_Click();
        return Visible<FormTicketsNoImpresos>();
    }

    // An earlier order's ticket for a printer that refuses it.
    TicketEnCola TicketRechazado() const {
        TicketEnCola ticket;
        ticket.slot = 2;
        ticket.tipo = u"Cliente"_s;
        ticket.numeroPedido = u"7001"_s;
        ticket.nombreImpresora = u"Barra"_s;
        ticket.conexion = ConexionRechazada();
        ticket.bytes = "Pedido 7001\n";
        ticket.creado = m->reloj.Ahora();
        return ticket;
    }

    FormAceptarPedido& AbrirAceptar() {
        auto* aceptar = m->escritorio->PedidoNuevoCargado()->findChild<QPushButton*>(u"Aceptar"_s);
        QTest::mouseClick(aceptar, Qt::LeftButton);
        [&] {
            QVERIFY(Visible<FormAceptarPedido>());
        }();
        return m->escritorio->VentanaAceptar();
    }

    QStringList Respuestas() const { return backend->Consultas(RutaRespuesta); }
    template <class T> T* Cargada() const { return m->escritorio->Ventanas().Cargada<T>(); }
    template <class T> bool Visible() const {
        const T* ventana = Cargada<T>();
        return ventana != nullptr && ventana->isVisible();
    }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<ImpresoraTcp> buena;
    std::unique_ptr<Mostrador> m;
    QJsonObject config;
};

QTEST_MAIN(PruebaIntegridad)
#include "tst_integridad.moc"
