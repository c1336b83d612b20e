// The answer windows on the offscreen platform, sending to the fake backend over the real
// transports: the acceptance with minutes, scheduled or after choosing who delivers, the guard
// against a second click, and the reject window's checks.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/TextoURL.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormAceptarPedidoProg.h"
#include "orders/ui/FormQuienReparte.h"
#include "orders/ui/FormRechazarPedido.h"
#include "support/BackendFalso.h"
#include "support/EsperarRespuesta.h"
#include "support/Pendientes.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Fixed suffix that every expected answer query ends with; Aceptacion adds it after the "re"
// field, and the rejection query adds it right after "p".
const QString Sello = u"&fha=2022080590703"_s;
// The configured pgprs "pg&1 x" from the constructor as it appears in a query: '&' becomes %26 and
// the space becomes '+', so the tests also check that the window encodes this field.
const QString PgprsEnConsulta = u"pg%261+x"_s;

// Builds the exact acceptance query expected for order 55 of establishment 1234. For example,
// Aceptacion(15) yields "a=1234&o=55&ak=Accepted&m=15_Minutos&dt=nousado&u=nousado&p=pg%261+x&re="
// followed by Sello. With no reparto, "re" stays empty. Scheduled and no-time acceptances pass 0
// minutes.
QString Aceptacion(int minutos, const QString& reparto = QString()) {
    return u"a=1234&o=55&ak=Accepted&m="_s + QString::number(minutos) +
           u"_Minutos&dt=nousado&u=nousado&p="_s + PgprsEnConsulta + u"&re="_s + reparto + Sello;
}

// A pending order 55 and hooks that note, with the number of answers sent so far, what the
// windows asked of the rest of the desk.
class Entorno {
public:
    // Members are built in declaration order, so backend is built before estado, which takes its
    // URLs, and estado, reloj and both transports are built before cliente. Reordering the fields
    // would hand unbuilt objects to these constructors.
    Entorno()
        : estado(backend.URLRechazada(), backend.URLHttp()), cliente(estado, reloj, winInet, inet) {
        estado.PasarAHttp();
        // The order is still open at the backend: an answer that failed did not arrive.
        backend.Responder(RutaEstadoPedido, "#1#");
        estado.IdEstablecimientoActivo = 1234;
        // A value with '&' and a space, so a missing URL encoding would show up as a different "p"
        // field.
        estado.ConfigGeneral.pgprs = u"pg&1 x"_s;
        // Together with the placeholder, these two reasons fill the combo to 3 items: index 1
        // sends "Cerrado", and index 2 is the sold-out reason that sinIngredientesPasaAlAgotado
        // picks.
        estado.ConfigGeneral.motivosrechazo = {u"Cerrado"_s, u"No hay ingredientes."_s};
        estado.PedidoEnCurso = u"55"_s;
        estado.Pedido.NumeroPedido = u"55"_s;
        estado.AnunciarPedido();
        // A pending, paid order that is picked up: ventanaSegunPedido relies on it to get the
        // "Rechazar Pedido" wording and a visible refund note.
        estado.Pedido.FormaEntrega = u"Recogen"_s;
        estado.Pedido.Estado = u"Pendiente"_s;
        estado.Pedido.EstadoPago = u"PAGADO"_s;

        // Records the order's Estado at the moment of printing, so "imprimir Aceptado" shows that
        // the status changed before the print. The two flags are ignored, and the hook always
        // reports success.
        respuesta.ImprimirPedido = [this](const Pedido& p, bool, bool) {
            Anotar(u"imprimir "_s + p.Estado);
            return true;
        };
        // Using estado as the context object drops this connection when estado is destroyed,
        // before the rest of Entorno.
        QObject::connect(&estado, &Estado::PedidoEnPantallaRespondido, &estado,
                         [this](TipoRespuesta tipo) {
                             Anotar(tipo == TipoRespuesta::Aceptacion ? u"ocultar aceptacion"_s
                                                                      : u"ocultar rechazo"_s);
                         });
    }

    // Notes what an answer window asks of the rest of the desk.
    template <class Aceptacion> void ConectarAceptacion(Aceptacion& ventana) {
        // Works for both FormAceptarPedido and FormAceptarPedidoProg, since both are used with the
        // same two signals. Inside it, the parameter name hides the Aceptacion helper function.
        QObject::connect(&ventana, &Aceptacion::PedidoAceptado,
                         [this] { Anotar(u"tras aceptar"_s); });
        QObject::connect(&ventana, &Aceptacion::AtrasElegido, [this] { Anotar(u"atras"_s); });
    }
    void ConectarRechazo(FormRechazarPedido& ventana) {
        QObject::connect(&ventana, &FormRechazarPedido::PedidoNuevoRechazado,
                         [this] { Anotar(u"tras rechazar nuevo"_s); });
        QObject::connect(&ventana, &FormRechazarPedido::PedidoAceptadoCancelado,
                         [this] { Anotar(u"tras cancelar aceptado"_s); });
        // AtrasElegido is noted as "mostrar nuevo". atrasDelRechazo expects it only when the order
        // is still pending.
        QObject::connect(&ventana, &FormRechazarPedido::AtrasElegido,
                         [this] { Anotar(u"mostrar nuevo"_s); });
    }

    // The "@n" suffix is the number of answer queries the backend had received at that moment.
    // "imprimir Aceptado @0" means the print came before any send, and "@1" means it came after
    // the first. The tests assert on this ordering.
    void Anotar(const QString& que) {
        llamadas.append(que + u" @"_s + QString::number(Consultas().size()));
    }

    // Only queries on RutaRespuesta are counted, so the status checks on RutaEstadoPedido never
    // change the "@n" numbers.
    QStringList Consultas() const { return backend.Consultas(RutaRespuesta); }

    BackendFalso backend;
    Estado estado;
    RelojFijo reloj;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    // Records the message boxes the windows show and answers them with whatever Responder set, so
    // no dialog blocks the test.
    RegistroDialogos dialogos;
    GanchosRespuesta respuesta;
    QStringList llamadas;
};

// Looks up a button by its object name. A missing button aborts the whole run through qFatal, so
// it is never used as null.
QPushButton* Boton(QWidget& ventana, const QString& nombre) {
    auto* boton = ventana.findChild<QPushButton*>(nombre);
    if (!boton) {
        qFatal("no button %s", qPrintable(nombre));
    }
    return boton;
}

} // namespace

class TestVentanasRespuesta : public QObject {
    Q_OBJECT

private slots:
    void aceptarQuinceMinutos() {
        Entorno e;
        e.backend.Responder(RutaRespuesta, "ok");
        FormAceptarPedido ventana(e.estado, e.cliente, e.dialogos, e.reloj, e.respuesta);
        e.ConectarAceptacion(ventana);
        ventana.Abrir();
        QVERIFY(ventana.isVisible());
        QCOMPARE(ventana.windowTitle(), u"Aceptar Pedido"_s);
        EspiaPendientes reanudar(e.estado, ConsultaReanudada);

        // Button index 2 is the one that sends 15 minutes, as the expected Aceptacion(15) query
        // shows.
        QTest::mouseClick(ventana.AceptarMinutos(2), Qt::LeftButton);
        // Returns only when the desk is no longer answering. The QVERIFY fails the test if the
        // wait reports false.
        QVERIFY(EsperarSinRespuesta(e.estado));

        QCOMPARE(e.Consultas(), QStringList{Aceptacion(15)});
        QVERIFY(!ventana.isVisible());
        QVERIFY(!ventana.EjecutandoResponderPed());
        QVERIFY(!e.estado.PedidoPendiente());
        QCOMPARE(reanudar.size(), 1);
        QCOMPARE(e.estado.Pedido.TiempoEstimado, u"15"_s);
        QCOMPARE(e.estado.Pedido.FechaAceptado, e.reloj.Ahora());
        // Every note carries @1: hiding, printing and the follow-up signal all come after the one
        // successful send.
        QCOMPARE(e.llamadas, (QStringList{u"ocultar aceptacion @1"_s, u"imprimir Aceptado @1"_s,
                                          u"tras aceptar @1"_s}));
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // imprimirantesaceptar prints before the first try only: a failed send followed by a retry
    // prints once. The failure leaves the window open and the order pending.
    void imprimirAntesYReintento() {
        Entorno e;
        e.estado.ConfigGeneral.imprimirantesaceptar = true;
        // An "error" reply is treated like a lost connection: the expected dialog is the
        // no-connection text.
        e.backend.Responder(RutaRespuesta, "error");
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        FormAceptarPedido ventana(e.estado, e.cliente, e.dialogos, e.reloj, e.respuesta);
        e.ConectarAceptacion(ventana);
        ventana.Abrir();

        QTest::mouseClick(ventana.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));

        QCOMPARE(e.dialogos.Textos(), QStringList{TextoSinConexionRespuesta()});
        QCOMPARE(e.dialogos.Textos().first(),
                 u"No se ha podido responder al pedido porque no hay conexión, por favor, "
                 u"compruebe su conexión a Internet y vuelva a intentarlo."_s);
        // The acceptance window shows this message without an icon. The reject window uses
        // Exclamacion for the same failure.
        QCOMPARE(e.dialogos.Cajas().first().icono, IconoDialogo::Ninguno);
        QVERIFY(ventana.isVisible());
        QVERIFY(!ventana.EjecutandoResponderPed());
        QVERIFY(e.estado.PedidoPendiente());
        // "@0" shows the print came before the first query and before the failure. No hide or
        // follow-up note is recorded.
        QCOMPARE(e.llamadas, QStringList{u"imprimir Aceptado @0"_s});

        e.backend.Responder(RutaRespuesta, "ok");
        QTest::mouseClick(ventana.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));

        QCOMPARE(e.Consultas(), (QStringList{Aceptacion(15), Aceptacion(15)}));
        QVERIFY(!ventana.isVisible());
        QVERIFY(!e.estado.PedidoPendiente());
        // The tickets printed before the first try are not printed a second time.
        QCOMPARE(e.llamadas, (QStringList{u"imprimir Aceptado @0"_s, u"ocultar aceptacion @2"_s,
                                          u"tras aceptar @2"_s}));
    }

    // Both transports pump events while waiting: a second click then must not send again.
    void dobleClicEnviaUnaVez_data() {
        QTest::addColumn<qint16>("metcon");
        // metcon 0 picks the WinInet transport and 1 picks Qt Network, as the row names say.
        QTest::newRow("WinInet") << qint16(0);
        QTest::newRow("Qt Network") << qint16(1);
    }
    void dobleClicEnviaUnaVez() {
        QFETCH(qint16, metcon);
        Entorno e;
        e.estado.metcon = metcon;
        // The reply is held until Soltar, so the first request is still in flight when the timer
        // fires.
        e.backend.ResponderAlSoltar(RutaRespuesta, "ok");
        FormAceptarPedido ventana(e.estado, e.cliente, e.dialogos, e.reloj, e.respuesta);
        e.ConectarAceptacion(ventana);
        ventana.Abrir();
        bool guardaDurante = false;
        // After 200 ms, while the first send is waiting, this records whether the guard is set,
        // clicks a different button, and only then releases the reply. A single Aceptacion(15)
        // query proves the second click sent nothing.
        QTimer::singleShot(200, &ventana, [&] {
            guardaDurante = ventana.EjecutandoResponderPed();
            QTest::mouseClick(ventana.AceptarMinutos(5), Qt::LeftButton);
            e.backend.Soltar(RutaRespuesta);
        });

        QTest::mouseClick(ventana.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));

        QVERIFY(guardaDurante);
        QCOMPARE(e.Consultas(), QStringList{Aceptacion(15)});
        QVERIFY(!ventana.EjecutandoResponderPed());
    }

    void sinTiempoSegunConfiguracion() {
        Entorno e;
        e.backend.Responder(RutaRespuesta, "ok");
        FormAceptarPedido ventana(e.estado, e.cliente, e.dialogos, e.reloj, e.respuesta);
        e.ConectarAceptacion(ventana);
        ventana.Abrir();
        // The "No especificar" button stays hidden until mostrarsintiempo is set and
        // AplicarConfiguracion is called again. Clicking it sends 0 minutes and stores
        // TiempoEstimado "0".
        QPushButton* sinTiempo = ventana.AceptarMinutos(IndiceSinTiempo);
        QCOMPARE(sinTiempo->text(), u"No especificar"_s);
        QVERIFY(!sinTiempo->isVisible());
        QVERIFY(ventana.AceptarMinutos(15)->isVisible());

        e.estado.ConfigGeneral.mostrarsintiempo = true;
        ventana.AplicarConfiguracion();
        QVERIFY(sinTiempo->isVisible());
        QTest::mouseClick(sinTiempo, Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));

        QCOMPARE(e.Consultas(), QStringList{Aceptacion(0)});
        QCOMPARE(e.estado.Pedido.TiempoEstimado, u"0"_s);
    }

    void atrasVuelveAlPedidoNuevo() {
        Entorno e;
        FormAceptarPedido minutos(e.estado, e.cliente, e.dialogos, e.reloj, e.respuesta);
        e.ConectarAceptacion(minutos);
        FormAceptarPedidoProg programado(e.estado, e.cliente, e.dialogos, e.reloj, e.respuesta);
        e.ConectarAceptacion(programado);
        // Both windows run through the same checks: the back button hides the window, sends
        // nothing, and leaves the order pending.
        for (QWidget* ventana :
             {static_cast<QWidget*>(&minutos), static_cast<QWidget*>(&programado)}) {
            ventana->show();
            QPushButton* atras = Boton(*ventana, u"butCancelarAceptar"_s);
            QCOMPARE(atras->text(), u"<< Atrás"_s);
            QTest::mouseClick(atras, Qt::LeftButton);
            QVERIFY(!ventana->isVisible());
        }
        QCOMPARE(e.llamadas, (QStringList{u"atras @0"_s, u"atras @0"_s}));
        QVERIFY(e.Consultas().isEmpty());
        QVERIFY(e.estado.PedidoPendiente());
    }

    // With reparto 2 the who-delivers choice goes out as "re"; a scheduled order sends 0 minutes.
    void programadoTrasElegirReparto_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("reparto");
        // Each row pairs a button in the who-delivers window with the "re" value it must produce.
        QTest::newRow("mis repartidores") << u"butRepMisRepartidores"_s << u"ES"_s;
        QTest::newRow("plataforma") << u"butRepBrinzola"_s << u"BZ"_s;
    }
    void programadoTrasElegirReparto() {
        QFETCH(QString, boton);
        QFETCH(QString, reparto);
        Entorno e;
        e.backend.Responder(RutaRespuesta, "ok");
        FormAceptarPedidoProg programado(e.estado, e.cliente, e.dialogos, e.reloj, e.respuesta);
        e.ConectarAceptacion(programado);
        FormQuienReparte quien(e.estado);
        // Picking who delivers opens the scheduled window with a label text. The test checks that
        // this text is shown unchanged.
        QObject::connect(&quien, &FormQuienReparte::RepartoElegido,
                         [&] { programado.Abrir(u"Para: 21:30"_s); });
        QCOMPARE(quien.windowTitle(), u"Seleccionar reparto"_s);
        quien.Abrir();

        QTest::mouseClick(Boton(quien, boton), Qt::LeftButton);

        QVERIFY(quien.isVisible()); // stays behind the next window
        QVERIFY(programado.isVisible());
        QCOMPARE(programado.windowTitle(), u"Aceptar Pedido Programado"_s);
        QCOMPARE(programado.findChild<QLabel*>(u"LabelParaProg"_s)->text(), u"Para: 21:30"_s);
        QTest::mouseClick(Boton(programado, u"AceptarProgramado"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));

        // For example, the first row expects "...&re=ES" followed by Sello, with 0 minutes.
        QCOMPARE(e.Consultas(), QStringList{Aceptacion(0, reparto)});
        QVERIFY(!programado.isVisible());
        QCOMPARE(e.estado.Pedido.TiempoEstimado, u"0"_s);
    }

    void rechazoExigeMotivo() {
        Entorno e;
        e.backend.Responder(RutaRespuesta, "ok");
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        FormRechazarPedido ventana(e.estado, e.cliente, e.dialogos, e.respuesta);
        e.ConectarRechazo(ventana);
        ventana.Abrir(e.estado.Pedido);
        auto* texto = ventana.findChild<QLineEdit*>(u"txtMasInfoRechazo"_s);
        auto* motivos = ventana.findChild<QComboBox*>(u"comMotivoRechazo"_s);
        // The placeholder plus the two configured reasons. Index 0 means no reason is chosen.
        QCOMPARE(motivos->count(), 3);
        QCOMPARE(motivos->itemText(0), u"-- Seleccionar Motivo de Rechazo --"_s);
        QCOMPARE(motivos->currentIndex(), 0);

        // Nine characters and no reason: this falls one short of the 10 the warning asks for, so
        // nothing is sent and the window stays open.
        texto->setText(u"123456789"_s);
        QTest::mouseClick(Boton(ventana, u"butRechazar"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));
        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"Debe indicar un motivo de rechazo o escribir al menos 10 "
                             u"caracteres en el campo Más información"_s});
        QVERIFY(ventana.isVisible());
        QVERIFY(e.Consultas().isEmpty());

        // "Cerramos #1" has 11 characters, enough without a reason. Its '#' and space must reach
        // the query URL-encoded.
        texto->setText(u"Cerramos #1"_s);
        QTest::mouseClick(Boton(ventana, u"butRechazar"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));

        const QStringList consultas = e.Consultas();
        QCOMPARE(consultas.size(), 1);
        QCOMPARE(consultas[0], u"a=1234&o=55&ak=Rejected&m="_s + CodificarURL(u"Cerramos #1"_s) +
                                   u"&dt=nousado&u=nousado&p="_s + PgprsEnConsulta + Sello);
        QVERIFY(!ventana.isVisible());
        QVERIFY(!e.estado.PedidoPendiente());
        QCOMPARE(e.estado.Pedido.Estado, u"Rechazado"_s);
        QCOMPARE(e.llamadas, (QStringList{u"ocultar rechazo @1"_s, u"imprimir Rechazado @1"_s,
                                          u"tras rechazar nuevo @1"_s}));
    }

    void rechazoConMotivoElegidoYFallo() {
        Entorno e;
        // A failed rejection leaves the order Pendiente and the window open, and it triggers no
        // hook, so llamadas stays empty.
        e.backend.Responder(RutaRespuesta, "error");
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        FormRechazarPedido ventana(e.estado, e.cliente, e.dialogos, e.respuesta);
        e.ConectarRechazo(ventana);
        ventana.Abrir(e.estado.Pedido);
        ventana.findChild<QComboBox*>(u"comMotivoRechazo"_s)->setCurrentIndex(1);

        QTest::mouseClick(Boton(ventana, u"butRechazar"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));

        QCOMPARE(e.Consultas().size(), 1);
        QVERIFY(e.Consultas()[0].startsWith(u"a=1234&o=55&ak=Rejected&m=Cerrado&dt="_s));
        QCOMPARE(e.dialogos.Textos(), QStringList{TextoSinConexionRespuesta()});
        QCOMPARE(e.dialogos.Cajas().first().icono, IconoDialogo::Exclamacion);
        QVERIFY(ventana.isVisible());
        QVERIFY(e.estado.PedidoPendiente());
        QCOMPARE(e.estado.Pedido.Estado, u"Pendiente"_s);
        QVERIFY(e.llamadas.isEmpty());
    }

    // That reason is sent later from the sold-out window, not from here.
    void sinIngredientesPasaAlAgotado() {
        Entorno e;
        e.backend.Responder(RutaRespuesta, "ok");
        FormRechazarPedido ventana(e.estado, e.cliente, e.dialogos, e.respuesta);
        e.ConectarRechazo(ventana);
        QObject::connect(&ventana, &FormRechazarPedido::SinIngredientesElegido,
                         [&e] { e.Anotar(u"agotados"_s); });
        ventana.Abrir(e.estado.Pedido);
        // Index 2 is "No hay ingredientes.". The window hides and signals the sold-out path at @0
        // without sending any query, and the order stays pending.
        ventana.findChild<QComboBox*>(u"comMotivoRechazo"_s)->setCurrentIndex(2);

        QTest::mouseClick(Boton(ventana, u"butRechazar"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));

        QVERIFY(!ventana.isVisible());
        QCOMPARE(e.llamadas, QStringList{u"agotados @0"_s});
        QVERIFY(e.estado.PedidoPendiente());
    }

    // The window reads as a cancellation for an accepted order, and shows the refund note only
    // when the customer has paid.
    void ventanaSegunPedido() {
        Entorno e;
        FormRechazarPedido ventana(e.estado, e.cliente, e.dialogos, e.respuesta);
        e.ConectarRechazo(ventana);
        auto* info = ventana.findChild<QLabel*>(u"labInfoRechazoPago"_s);
        auto* texto = ventana.findChild<QLineEdit*>(u"txtMasInfoRechazo"_s);
        // Leftover text and a chosen reason from earlier use. Abrir must reset both.
        texto->setText(u"lo de antes"_s);
        ventana.findChild<QComboBox*>(u"comMotivoRechazo"_s)->setCurrentIndex(2);

        ventana.Abrir(e.estado.Pedido);
        QCOMPARE(ventana.windowTitle(), u"Rechazar Pedido"_s);
        QCOMPARE(Boton(ventana, u"butRechazar"_s)->text(), u"Rechazar"_s);
        QVERIFY(info->isVisible());
        QVERIFY(texto->text().isEmpty());
        QCOMPARE(ventana.findChild<QComboBox*>(u"comMotivoRechazo"_s)->currentIndex(), 0);

        ventana.hide();
        // An order out for delivery and unpaid turns the window into a cancellation, and the
        // refund note is hidden, though its text is still set.
        e.estado.Pedido.Estado = u"En reparto"_s;
        e.estado.Pedido.EstadoPago = u"NO Pagado"_s;
        ventana.Abrir(e.estado.Pedido);
        QCOMPARE(ventana.windowTitle(), u"Cancelar Pedido"_s);
        QCOMPARE(Boton(ventana, u"butRechazar"_s)->text(), u"Cancelar Pedido"_s);
        QVERIFY(info->text().startsWith(u"Al cancelar el pedido"_s));
        QVERIFY(!info->isVisible());
    }

    void atrasDelRechazo_data() {
        QTest::addColumn<bool>("pendiente");
        QTest::addColumn<QStringList>("llamadas");
        QTest::newRow("pedido nuevo") << true << QStringList{u"mostrar nuevo @0"_s};
        QTest::newRow("desde el historial") << false << QStringList{};
    }
    void atrasDelRechazo() {
        QFETCH(bool, pendiente);
        QFETCH(QStringList, llamadas);
        Entorno e;
        // Not pending here stands for opening the window from the history, where going back has no
        // new order to show again.
        PonerPendientePedido(e.estado, pendiente);
        // Drops whatever setting the order aside noted through the hooks, so only the back
        // button's notes are compared.
        e.llamadas.clear(); // what setting the order aside announced
        FormRechazarPedido ventana(e.estado, e.cliente, e.dialogos, e.respuesta);
        e.ConectarRechazo(ventana);
        ventana.Abrir(e.estado.Pedido);
        QTest::mouseClick(Boton(ventana, u"butCancelarRechazar"_s), Qt::LeftButton);
        QVERIFY(!ventana.isVisible());
        QCOMPARE(e.llamadas, llamadas);
    }
};

// QTEST_MAIN is used here, unlike the print list's GUI-less test, because these tests create and
// click widgets.
QTEST_MAIN(TestVentanasRespuesta)
#include "tst_ventanasrespuesta.moc"
