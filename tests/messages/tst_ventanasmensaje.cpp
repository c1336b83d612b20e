// The message windows on the offscreen platform, fetching orders from and answering to the fake
// backend over the real transports: how a message is shown, the reply rules, a failed reply and
// its retry, the silence, the previous-message window, the reasons for refusing a cancellation,
// the reject window cancelling an accepted order for a customer's request, and what happens
// while a message's order is on its way.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/Texto1252.h"
#include "history/ui/FormPedidoAnterior.h"
#include "messages/Mensaje.h"
#include "messages/RespuestaMensaje.h"
#include "messages/ui/FormMensajeAnterior.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "messages/ui/FormNoCancelarPed.h"
#include "orders/ui/FormRechazarPedido.h"
#include "support/BackendFalso.h"
#include "support/DatosMensaje.h"
#include "support/DatosPedido.h"
#include "support/EsperarHistorial.h"
#include "support/EsperarRespuesta.h"
#include "support/Pendientes.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

const QString Sello = u"&fha=2022080590703"_s;

// Message 501: a customer asks how long the order takes.
ConstructorMensaje FaltaMucho() {
    return ConstructorMensaje(501).Asunto(u"Mi pedido"_s).Texto(u"¿Falta mucho?"_s);
}

// A pending message and hooks that note what the windows asked of the rest of the desk.
class Entorno {
public:
    Entorno()
        : estado(backend.URLRechazada(), backend.URLHttp()), cliente(estado, reloj, winInet, inet) {
        estado.PasarAHttp();
        // Still open at the backend: an answer that failed did not arrive.
        backend.Responder(RutaEstadoPedido, "#1#");
        backend.Responder(RutaEstadoMensaje, "#1;#");
        estado.IdEstablecimientoActivo = 31;
        estado.ConfigGeneral.pgprs = u"pg"_s;
        estado.AnunciarMensaje();
    }

    // Notes what the window asks of the rest of the desk.
    void Anotar(FormMensajeNuevo& v) {
        QObject::connect(&v, &FormMensajeNuevo::SilencioTerminado,
                         [this] { llamadas.append(u"reproducir"_s); });
        QObject::connect(&v, &FormMensajeNuevo::Silenciado,
                         [this] { llamadas.append(u"detener"_s); });
        QObject::connect(&v, &FormMensajeNuevo::PedidoElegido, [this](const Pedido& pedido) {
            llamadas.append(u"ver "_s + pedido.NumeroPedido);
        });
        QObject::connect(&v, &FormMensajeNuevo::CancelacionElegida,
                         [this](const Pedido& pedido, const QString& masInfo) {
                             llamadas.append(u"cancelar "_s + pedido.NumeroPedido + u" "_s +
                                             masInfo);
                         });
        QObject::connect(&v, &FormMensajeNuevo::NoCancelarElegido,
                         [this] { llamadas.append(u"motivos"_s); });
    }

    // As the poll reads it: UTF-8 bytes taken one per character.
    void Recibir(const QString& json) { mensaje = LeerMensaje(DesdeWindows1252(json.toUtf8())); }

    QStringList Consultas(const QString& ruta) const { return backend.Consultas(ruta); }

    BackendFalso backend;
    Estado estado;
    RelojFijo reloj;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    RegistroDialogos dialogos;
    std::optional<Mensaje> mensaje;
    QStringList llamadas;
};

template <class T = QPushButton> T* Control(QWidget& ventana, const QString& nombre) {
    T* control = ventana.findChild<T*>(nombre);
    if (control == nullptr) {
        qFatal("missing control %s", qPrintable(nombre));
    }
    return control;
}

QString Texto(QWidget& ventana, const QString& nombre) {
    return Control<QLabel>(ventana, nombre)->text();
}

QPlainTextEdit* Respuesta(QWidget& ventana) {
    return Control<QPlainTextEdit>(ventana, u"TextRespuesta"_s);
}

bool ParRespuesta(QWidget& v) {
    return !Control(v, u"butResponder"_s)->isHidden() && !Control(v, u"butVisto"_s)->isHidden() &&
           Control(v, u"butCancelarPed"_s)->isHidden() &&
           Control(v, u"butNoCancelarPed"_s)->isHidden();
}

bool ParCancelacion(QWidget& v) {
    return Control(v, u"butResponder"_s)->isHidden() && Control(v, u"butVisto"_s)->isHidden() &&
           !Control(v, u"butCancelarPed"_s)->isHidden() &&
           !Control(v, u"butNoCancelarPed"_s)->isHidden();
}

} // namespace

class PruebaVentanasMensaje : public QObject {
    Q_OBJECT

private slots:
    // A customer asks to cancel an accepted order: the order is fetched and summarised, the
    // cancellation pair replaces the reply pair, and "Cancelar Pedido" hands the order and the
    // typed text to the reject window.
    void cancelacionDePedidoAceptado() {
        Entorno e;
        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                            .Estado(u"Aceptado"_s)
                                            .Minutos(u"30"_s)
                                            .Pagado()
                                            .AceptadoEl(u"05/08/2022 21:00"_s)
                                            .Bytes());
        e.Recibir(FaltaMucho().Pedido(u"77"_s).Tipo(2).Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        v.MostrarMensaje();
        QVERIFY(EsperarPedido(v));

        QCOMPARE(v.windowTitle(), u"MENSAJE NUEVO"_s);
        QCOMPARE(Texto(v, u"labAsunto"_s), u"Mi pedido"_s);
        QCOMPARE(Control<QPlainTextEdit>(v, u"TextMensaje"_s)->toPlainText(), u"¿Falta mucho?"_s);
        auto* marco = Control<QGroupBox>(v, u"frmPedido"_s);
        QVERIFY(!marco->isHidden());
        QCOMPARE(marco->title(),
                 u"Pedido 77 (Aceptado - 30 minutos - Hora prev. entrega: 21:30)"_s);
        QCOMPARE(Texto(v, u"LabCliente"_s), u"Luis"_s);
        QCOMPARE(Texto(v, u"LabTelefono"_s), u"611"_s);
        QCOMPARE(Control<QPlainTextEdit>(v, u"TxtDireccion"_s)->toPlainText(), u"Calle Mayor 3"_s);
        QCOMPARE(Texto(v, u"LabTotal"_s), u"11,50€"_s);
        QCOMPARE(Texto(v, u"LabMetodoPago"_s), u"Tarjeta"_s);
        QCOMPARE(Texto(v, u"LabRealizadoEl"_s), u"05/08/2022 20:40"_s);
        QVERIFY(ParCancelacion(v));
        QCOMPARE(Texto(v, u"labCabInfoMensaje"_s), u"MENSAJE DE CLIENTE"_s);
        QVERIFY(Texto(v, u"labInfoMensaje"_s).startsWith(u"Puedes cancelar el pedido"_s));
        QCOMPARE(e.Consultas(RutaPedido).size(), 1);
        QVERIFY(e.Consultas(RutaPedido)[0].contains(u"&idPedidoEst=77&"_s));

        // Blanks typed into a cancellation request change nothing.
        Respuesta(v)->setPlainText(u"   "_s);
        QVERIFY(ParCancelacion(v));

        Respuesta(v)->setPlainText(u"Perdona las molestias"_s);
        QTest::mouseClick(Control(v, u"butCancelarPed"_s), Qt::LeftButton);
        QCOMPARE(e.llamadas, (QStringList{u"detener"_s, u"cancelar 77 Perdona las molestias"_s}));
        QVERIFY(v.TimerSilenciarMensaje().isActive());
        QVERIFY(e.Consultas(RutaMensajes).isEmpty());
    }

    // One window serves message after message: a cancellation of a rejected order gets its
    // reply pre-filled; a message without an order (from a sender the desk does not know) keeps
    // the header, loses the previous reply and can still be acknowledged; an order that cannot
    // be fetched leaves the frame hidden.
    void rellenoDeUnMensajeTrasOtro() {
        Entorno e;
        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"78"_s)
                                            .Estado(u"Rechazado"_s)
                                            .Minutos(u"Cerrado"_s)
                                            .Bytes());
        e.Recibir(FaltaMucho().Pedido(u"78"_s).Tipo(2).Quien(u"RE"_s).Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        v.MostrarMensaje();
        QVERIFY(EsperarPedido(v));
        QCOMPARE(Control<QGroupBox>(v, u"frmPedido"_s)->title(), u"Pedido 78 (Rechazado)"_s);
        QVERIFY(Control(v, u"butCancelarPed"_s)->isHidden());
        QCOMPARE(Respuesta(v)->toPlainText(),
                 u"El pedido ya está rechazado/cancelado, no se puede cancelar"_s);
        QVERIFY(ParRespuesta(v));
        QVERIFY(Control(v, u"butResponder"_s)->isEnabled());
        QVERIFY(!Control(v, u"butVisto"_s)->isEnabled());
        QCOMPARE(Texto(v, u"labCabInfoMensaje"_s), u"MENSAJE DE CLIENTE"_s);

        e.Recibir(FaltaMucho().Quien(u"XX"_s).Json());
        v.MostrarMensaje();
        QVERIFY(Control<QGroupBox>(v, u"frmPedido"_s)->isHidden());
        QCOMPARE(Texto(v, u"labCabInfoMensaje"_s), u"MENSAJE DE CLIENTE"_s);
        QVERIFY(Respuesta(v)->toPlainText().isEmpty());
        QVERIFY(ParRespuesta(v));
        QVERIFY(!Control(v, u"butResponder"_s)->isEnabled());
        QVERIFY(Control(v, u"butVisto"_s)->isEnabled());
        QCOMPARE(e.Consultas(RutaPedido).size(), 1);

        e.backend.Responder(RutaPedido, "no existe", 404);
        e.Recibir(FaltaMucho().Pedido(u"99"_s).Tipo(2).Quien(u"BZ"_s).Json());
        v.MostrarMensaje();
        QVERIFY(EsperarPedido(v));
        QVERIFY(Control<QGroupBox>(v, u"frmPedido"_s)->isHidden());
        QVERIFY(ParRespuesta(v));
        QCOMPARE(Texto(v, u"labCabInfoMensaje"_s), u"MENSAJE DE BRINZOLA"_s);
        QVERIFY(Texto(v, u"labInfoMensaje"_s).startsWith(u"Puedes respondernos"_s));
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // A reply that cannot reach the backend says so and changes nothing; sent again, it goes,
    // encoded, and the message is answered.
    void respuestaQueFallaSeReintenta() {
        Entorno e;
        e.Recibir(FaltaMucho().Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        v.MostrarMensaje();
        v.Mostrar();
        v.SilenciarMensajeNuevo();
        e.llamadas.clear();
        EspiaPendientes reanudar(e.estado, ConsultaReanudada);

        e.backend.CerrarConexion(RutaMensajes);
        Respuesta(v)->setPlainText(u"Sale en 5' & llega pronto"_s);
        QVERIFY(Control(v, u"butResponder"_s)->isEnabled());
        QVERIFY(!Control(v, u"butVisto"_s)->isEnabled());
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(Control(v, u"butResponder"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));
        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"No se ha podido responder al mensaje porque no hay conexión, por "
                             "favor, compruebe su conexión a Internet y vuelva a intentarlo."_s});
        QVERIFY(v.isVisible());
        QVERIFY(e.estado.MensajePendiente());
        QCOMPARE(Respuesta(v)->toPlainText(), u"Sale en 5' & llega pronto"_s);
        QVERIFY(e.mensaje->respuesta.isEmpty());
        QVERIFY(v.TimerSilenciarMensaje().isActive());
        QCOMPARE(reanudar.size(), 0);

        e.backend.Responder(RutaMensajes, "ok");
        QTest::mouseClick(Control(v, u"butResponder"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));
        const QStringList consultas = e.Consultas(RutaMensajes);
        QCOMPARE(consultas.constLast(),
                 u"a=31&im=501&mr=Sale+en+5%27+%26+llega+pronto&p=pg"_s + Sello);
        QVERIFY(!v.isVisible());
        QVERIFY(!e.estado.MensajePendiente());
        QCOMPARE(e.mensaje->respuesta, u"Sale en 5' & llega pronto"_s);
        QVERIFY(Respuesta(v)->toPlainText().isEmpty());
        QVERIFY(!Control(v, u"butResponder"_s)->isEnabled());
        QVERIFY(Control(v, u"butVisto"_s)->isEnabled());
        QVERIFY(!v.TimerSilenciarMensaje().isActive());
        QCOMPARE(e.llamadas, QStringList{u"detener"_s});
        QCOMPARE(reanudar.size(), 1);
        QCOMPARE(e.dialogos.Cajas().size(), 1);
    }

    // Blanks only do not make a reply; "Visto" sends an empty reply and is kept as "Visto".
    void vistoConRespuestaEnBlanco() {
        Entorno e;
        QSignalSpy entregadas(&e.estado, &Estado::RespuestaEntregada);
        e.Recibir(FaltaMucho().Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        v.MostrarMensaje();
        e.backend.Responder(RutaMensajes, "");
        Respuesta(v)->setPlainText(u" \n\t "_s);
        QVERIFY(!Control(v, u"butResponder"_s)->isEnabled());
        QVERIFY(Control(v, u"butVisto"_s)->isEnabled());
        QTest::mouseClick(Control(v, u"butVisto"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));
        QCOMPARE(e.Consultas(RutaMensajes), QStringList{u"a=31&im=501&mr=&p=pg"_s + Sello});
        QCOMPARE(e.mensaje->respuesta, u"Visto"_s);
        QVERIFY(!e.estado.MensajePendiente());
        QCOMPARE(entregadas.size(), 1);
    }

    // "NO Cancelar Pedido" sends a typed reply as it stands; with nothing typed it hands over to
    // the reasons window and sends nothing.
    void noCancelar() {
        Entorno e;
        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                            .Estado(u"En reparto"_s)
                                            .Minutos(u"null"_s)
                                            .Bytes());
        e.backend.Responder(RutaMensajes, "ok");
        e.Recibir(FaltaMucho().Pedido(u"77"_s).Tipo(2).Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        v.MostrarMensaje();
        v.Mostrar();
        QVERIFY(EsperarPedido(v));
        QTest::mouseClick(Control(v, u"butNoCancelarPed"_s), Qt::LeftButton);
        QVERIFY(!v.isVisible());
        QCOMPARE(e.llamadas, QStringList{u"motivos"_s});
        QVERIFY(e.Consultas(RutaMensajes).isEmpty());
        QVERIFY(e.estado.MensajePendiente());

        v.Mostrar();
        Respuesta(v)->setPlainText(u" Ya ha salido "_s);
        QTest::mouseClick(Control(v, u"butNoCancelarPed"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));
        QCOMPARE(e.Consultas(RutaMensajes),
                 QStringList{u"a=31&im=501&mr=+Ya+ha+salido+&p=pg"_s + Sello});
        QCOMPARE(e.llamadas, (QStringList{u"motivos"_s, u"detener"_s}));
        QVERIFY(!e.estado.MensajePendiente());
    }

    // The cancellation's own answer that cannot be sent: the order is cancelled already, so the
    // window comes back with that answer ready to send, and the message stays pending.
    void respuestaDeCancelacionQueFalla() {
        Entorno e;
        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                            .Estado(u"Aceptado"_s)
                                            .Minutos(u"20"_s)
                                            .Pagado()
                                            .AceptadoEl(u"05/08/2022 21:00"_s)
                                            .Bytes());
        e.Recibir(FaltaMucho().Pedido(u"77"_s).Tipo(2).Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        v.MostrarMensaje();
        QVERIFY(EsperarPedido(v));
        v.hide();
        e.backend.CerrarConexion(RutaMensajes);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        const QString texto = u"Se ha cancelado el pedido. Sin cebolla no hay"_s;
        QVERIFY(!EsperarRespuesta(
            [&](std::function<void(bool)> fin) { v.ResponderCancelacion(texto, std::move(fin)); }));
        QVERIFY(e.estado.MensajePendiente());
        QVERIFY(v.isVisible());
        QVERIFY(ParRespuesta(v));
        QCOMPARE(Respuesta(v)->toPlainText(), texto);
        QVERIFY(Control(v, u"butResponder"_s)->isEnabled());

        e.backend.Responder(RutaMensajes, "ok");
        QTest::mouseClick(Control(v, u"butResponder"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));
        QVERIFY(!e.estado.MensajePendiente());
        QCOMPARE(e.mensaje->respuesta, texto);
    }

    // Minimising or closing the window silences it for a minute instead of closing it; at the
    // end of the minute it rings and comes back while the message is still pending.
    void silencioYCierre() {
        Entorno e;
        e.Recibir(FaltaMucho().Json());
        GanchosMensajeNuevo ganchos;
        ganchos.ProgramaTerminando = [] {
            return false;
        };
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje, ganchos);
        e.Anotar(v);
        v.MostrarMensaje();
        v.Mostrar();
        QVERIFY(!v.close());
        QVERIFY(v.isMinimized());
        QVERIFY(v.TimerSilenciarMensaje().isActive());
        QCOMPARE(v.TimerSilenciarMensaje().interval(), 60000);
        QCOMPARE(e.llamadas, QStringList{u"detener"_s});

        v.TimerSilenciarMensaje_Timer();
        QVERIFY(!v.TimerSilenciarMensaje().isActive());
        QVERIFY(!v.isMinimized());
        QCOMPARE(e.llamadas, (QStringList{u"detener"_s, u"reproducir"_s}));

        QTest::mouseClick(Control(v, u"Silenciar"_s), Qt::LeftButton);
        e.estado.ResolverMensaje();
        v.TimerSilenciarMensaje_Timer();
        QCOMPARE(e.llamadas, (QStringList{u"detener"_s, u"reproducir"_s, u"detener"_s}));
    }

    // "Ver Pedido" silences the window and shows the order only when it could be fetched.
    void verPedido() {
        Entorno e;
        e.Recibir(FaltaMucho().Pedido(u"77"_s).Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        QTest::mouseClick(Control(v, u"butVerPedido"_s), Qt::LeftButton);
        QVERIFY(EsperarPedido(v));
        QCOMPARE(e.llamadas, QStringList{u"detener"_s});
        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                            .Estado(u"Aceptado"_s)
                                            .Minutos(u"20"_s)
                                            .Pagado()
                                            .Bytes());
        QTest::mouseClick(Control(v, u"butVerPedido"_s), Qt::LeftButton);
        QVERIFY(EsperarPedido(v));
        QCOMPARE(e.llamadas, (QStringList{u"detener"_s, u"detener"_s, u"ver 77"_s}));
    }

    // "Ver Pedido" pressed again while the order is on its way sends nothing; an order that
    // comes in once the message has changed is not shown for the new one.
    void verPedidoMientrasLlega() {
        Entorno e;
        e.backend.ResponderAlSoltar(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                                    .Estado(u"Aceptado"_s)
                                                    .Minutos(u"20"_s)
                                                    .Pagado()
                                                    .Bytes());
        e.Recibir(FaltaMucho().Pedido(u"77"_s).Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        QTest::mouseClick(Control(v, u"butVerPedido"_s), Qt::LeftButton);
        QVERIFY(v.ObteniendoPedido());
        QTest::mouseClick(Control(v, u"butVerPedido"_s), Qt::LeftButton);
        QTRY_COMPARE(e.Consultas(RutaPedido).size(), 1);
        e.backend.Soltar(RutaPedido);
        QVERIFY(EsperarPedido(v));
        QCOMPARE(e.Consultas(RutaPedido).size(), 1);
        QCOMPARE(e.llamadas, (QStringList{u"detener"_s, u"detener"_s, u"ver 77"_s}));

        // Answers come in from the event loop: the message changes before this one can.
        QTest::mouseClick(Control(v, u"butVerPedido"_s), Qt::LeftButton);
        QVERIFY(v.ObteniendoPedido());
        // Another message about the same order: what was asked for the first one is dropped.
        e.mensaje->id = 502;
        QVERIFY(EsperarPedido(v));
        QCOMPARE(e.Consultas(RutaPedido).size(), 2);
        QCOMPARE(e.llamadas, (QStringList{u"detener"_s, u"detener"_s, u"ver 77"_s, u"detener"_s}));
    }

    // A message whose order is on its way shows without it and cannot be answered yet; an order
    // that comes in once another message is shown is not put beside that one, in either window.
    void pedidoQueLlegaTrasOtroMensaje() {
        Entorno e;
        e.backend.ResponderAlSoltar(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                                    .Estado(u"Aceptado"_s)
                                                    .Minutos(u"20"_s)
                                                    .Pagado()
                                                    .Bytes());
        e.Recibir(FaltaMucho().Pedido(u"77"_s).Tipo(2).Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        FormMensajeAnterior anterior(e.estado, e.cliente, e.dialogos, e.mensaje);
        v.MostrarMensaje();
        anterior.MostrarMensajeAnterior();
        QVERIFY(v.ObteniendoPedido() && anterior.ObteniendoPedido());
        QVERIFY(Control<QGroupBox>(v, u"frmPedido"_s)->isHidden());
        QVERIFY(ParRespuesta(v));
        QVERIFY(!Control(v, u"butResponder"_s)->isEnabled());
        QVERIFY(!Control(v, u"butVisto"_s)->isEnabled());
        QCOMPARE(Texto(v, u"labAsunto"_s), u"Mi pedido"_s);
        QTRY_COMPARE(e.Consultas(RutaPedido).size(), 2);

        e.Recibir(FaltaMucho().Quien(u"BZ"_s).Json());
        e.mensaje->id = 502;
        v.MostrarMensaje();
        anterior.MostrarMensajeAnterior();
        e.backend.Soltar(RutaPedido);
        QVERIFY(EsperarPedido(v));
        QVERIFY(EsperarPedido(anterior));
        for (QWidget* ventana : std::initializer_list<QWidget*>{&v, &anterior}) {
            QVERIFY(Control<QGroupBox>(*ventana, u"frmPedido"_s)->isHidden());
            QCOMPARE(Texto(*ventana, u"labCabInfoMensaje"_s), u"MENSAJE DE BRINZOLA"_s);
        }
        QVERIFY(ParRespuesta(v));
        QVERIFY(Control(v, u"butVisto"_s)->isEnabled());
        QVERIFY(Respuesta(v)->toPlainText().isEmpty());
        QCOMPARE(e.Consultas(RutaPedido).size(), 2);
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // A reply typed while the message's order is on its way stays as typed, over the reply the
    // order would pre-fill, and "Responder" waits for the order.
    void respuestaEscritaMientrasLlegaElPedido() {
        Entorno e;
        e.backend.ResponderAlSoltar(RutaPedido, ConstructorTextoPedido::Anterior(u"78"_s)
                                                    .Estado(u"Rechazado"_s)
                                                    .Minutos(u"Cerrado"_s)
                                                    .Bytes());
        e.Recibir(FaltaMucho().Pedido(u"78"_s).Tipo(2).Json());
        FormMensajeNuevo v(e.estado, e.cliente, e.dialogos, e.mensaje);
        e.Anotar(v);
        v.MostrarMensaje();
        Respuesta(v)->setPlainText(u"Ya está cancelado"_s);
        QVERIFY(!Control(v, u"butResponder"_s)->isEnabled());
        QVERIFY(!Control(v, u"butVisto"_s)->isEnabled());
        e.backend.Soltar(RutaPedido);
        QVERIFY(EsperarPedido(v));
        QCOMPARE(Control<QGroupBox>(v, u"frmPedido"_s)->title(), u"Pedido 78 (Rechazado)"_s);
        QCOMPARE(Respuesta(v)->toPlainText(), u"Ya está cancelado"_s);
        QVERIFY(ParRespuesta(v));
        QVERIFY(Control(v, u"butResponder"_s)->isEnabled());
        QVERIFY(!Control(v, u"butVisto"_s)->isEnabled());
    }

    // The previous-message window shows the answer given, with or without an order, and looking
    // at it does not replace an order waiting on screen.
    void mensajeAnterior() {
        Entorno e;
        e.Recibir(FaltaMucho().Quien(u"BZ"_s).Json());
        e.mensaje->respuesta = u"Visto"_s;
        FormMensajeAnterior v(e.estado, e.cliente, e.dialogos, e.mensaje);
        v.MostrarMensajeAnterior();
        QCOMPARE(v.windowTitle(), u"MENSAJE ANTERIOR"_s);
        QCOMPARE(Respuesta(v)->toPlainText(), u"Visto"_s);
        QVERIFY(Respuesta(v)->isReadOnly());
        QCOMPARE(Texto(v, u"labCabInfoMensaje"_s), u"MENSAJE DE BRINZOLA"_s);
        QVERIFY(Control<QGroupBox>(v, u"frmPedido"_s)->isHidden());
        QVERIFY(v.findChild<QLabel*>(u"labInfoMensaje"_s) == nullptr);
        QVERIFY(v.findChild<QPushButton*>(u"butResponder"_s) == nullptr);

        e.estado.AnunciarPedido();
        e.estado.Pedido.NumeroPedido = u"55"_s;
        e.estado.Pedido.Estado = u"Pendiente"_s;
        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                            .Estado(u"Aceptado"_s)
                                            .Minutos(u"20"_s)
                                            .Pagado()
                                            .AceptadoEl(u"05/08/2022 21:00"_s)
                                            .Bytes());
        e.Recibir(FaltaMucho().Pedido(u"77"_s).Tipo(2).Json());
        e.mensaje->respuesta = u"Se ha cancelado el pedido. "_s;
        v.show();
        v.MostrarMensajeAnterior();
        QVERIFY(EsperarPedido(v));
        QCOMPARE(Control<QGroupBox>(v, u"frmPedido"_s)->title(),
                 u"Pedido 77 (Aceptado - 20 minutos - Hora prev. entrega: 21:20)"_s);
        QVERIFY(Control<QGroupBox>(v, u"frmPedido"_s)->isVisible());
        QCOMPARE(Respuesta(v)->toPlainText(), u"Se ha cancelado el pedido. "_s);
        QCOMPARE(e.estado.Pedido.NumeroPedido, u"55"_s);
        QTest::mouseClick(Control(v, u"butCerrar"_s), Qt::LeftButton);
        QVERIFY(!v.isVisible());
    }

    // The order a message is about, fetched into the window's own copy, with "Cancelar Pedido"
    // by the settings and payment, orange while the message waits for its answer; the button
    // cancels the order shown, and the order waiting on screen is never replaced.
    void pedidoDelMensaje() {
        Entorno e;
        e.estado.ConfigGeneral.rechazaraceptado = 2;
        e.estado.AnunciarPedido();
        e.estado.Pedido.NumeroPedido = u"55"_s;
        e.estado.PedidoEnCurso = u"55"_s;
        FormPedidoAnterior v(e.estado, e.cliente, e.dialogos);
        QObject::connect(&v, &FormPedidoAnterior::CancelacionElegida, [&e](const Pedido& pedido) {
            e.llamadas.append(u"rechazar "_s + pedido.NumeroPedido);
        });
        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                            .Estado(u"Aceptado"_s)
                                            .Minutos(u"20"_s)
                                            .Bytes());
        QVERIFY(VerPedidoHastaElFin(v, u"77"_s));
        v.show();
        QCOMPARE(Texto(v, u"LabNPedido"_s), u"77"_s);
        QVERIFY(Control(v, u"Rechazar"_s)->isHidden());

        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                            .Estado(u"Aceptado"_s)
                                            .Minutos(u"20"_s)
                                            .Pagado()
                                            .Bytes());
        QVERIFY(VerPedidoHastaElFin(v, u"77"_s));
        QPushButton* cancelar = Control(v, u"Rechazar"_s);
        QVERIFY(cancelar->isVisible());
        QCOMPARE(cancelar->text(), u"Cancelar Pedido"_s);
        QCOMPARE(cancelar->palette().color(QPalette::Button), QColor(255, 153, 51));
        QTest::mouseClick(cancelar, Qt::LeftButton);
        QCOMPARE(e.llamadas, QStringList{u"rechazar 77"_s});
        QCOMPARE(e.estado.Pedido.NumeroPedido, u"55"_s);
        QCOMPARE(e.estado.PedidoEnCurso, u"55"_s);

        // An order that cannot be fetched leaves the one shown.
        e.backend.Responder(RutaPedido, "error");
        QVERIFY(!VerPedidoHastaElFin(v, u"78"_s));
        QCOMPARE(Texto(v, u"LabNPedido"_s), u"77"_s);

        e.estado.ResolverMensaje();
        v.Mostrar(PedidoLeido{v.PedidoMostrado(), QString()});
        QCOMPARE(cancelar->palette().color(QPalette::Button), QColor(192, 192, 192));
        QTest::mouseClick(Control(v, u"butCerrarPedAnt"_s), Qt::LeftButton);
        QVERIFY(!v.isVisible());
    }

    // Each reason sends its reply; a reply that fails, or "<< Atrás", brings the message back.
    void motivosNoCancelacion_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("no especificado")
            << u"butNCNoEspecificado"_s << u"No especificado"_s
            << u"No especificado motivo de no cancelación, lo sentimos."_s;
        QTest::newRow("en preparacion") << u"butNCYaEnPreparacion"_s << u"Ya en preparación"_s
                                        << u"El pedido ya está en preparación, lo sentimos."_s;
        QTest::newRow("en reparto") << u"butNCYaEnReparto"_s << u"Ya en reparto"_s
                                    << u"El pedido ya está en reparto, lo sentimos."_s;
    }
    void motivosNoCancelacion() {
        QStringList enviadas;
        int vueltas = 0;
        bool exito = true;
        GanchosNoCancelar ganchos;
        ganchos.Responder = [&](const QString& r, std::function<void(bool)> fin) {
            enviadas.append(r);
            fin(exito);
        };
        FormNoCancelarPed v(ganchos);
        QObject::connect(&v, &FormNoCancelarPed::VueltaAlMensaje, [&vueltas] { ++vueltas; });
        QCOMPARE(v.windowTitle(), u"Motivo No Cancelación"_s);
        QFETCH(QString, boton);
        QTEST(Control(v, boton)->text(), "texto");
        v.Abrir();
        QTest::mouseClick(Control(v, boton), Qt::LeftButton);
        QVERIFY(!v.isVisible());
        QCOMPARE(enviadas.size(), 1);
        QTEST(enviadas[0], "respuesta");
        QCOMPARE(vueltas, 0);

        exito = false;
        QTest::mouseClick(Control(v, boton), Qt::LeftButton);
        QCOMPARE(vueltas, 1);

        v.Abrir();
        QCOMPARE(Control(v, u"butCancelarAceptar"_s)->text(), u"<< Atrás"_s);
        QTest::mouseClick(Control(v, u"butCancelarAceptar"_s), Qt::LeftButton);
        QVERIFY(!v.isVisible());
        QCOMPARE(vueltas, 2);
        QCOMPARE(enviadas.size(), 2);
    }

    // A customer's cancellation request opens the reject window on reason 9 when there is one,
    // with the typed reply as extra information.
    void rechazoParaCancelacion_data() {
        QTest::addColumn<int>("motivos");
        QTest::addColumn<QString>("elegido");
        QTest::newRow("nueve motivos") << 9 << u"Motivo 9"_s;
        QTest::newRow("diez motivos") << 10 << u"Motivo 9"_s;
        QTest::newRow("ocho motivos") << 8 << u"-- Seleccionar Motivo de Rechazo --"_s;
    }
    void rechazoParaCancelacion() {
        QFETCH(int, motivos);
        Entorno e;
        for (int i = 1; i <= motivos; ++i) {
            e.estado.ConfigGeneral.motivosrechazo.append(u"Motivo "_s + QString::number(i));
        }
        e.estado.Pedido.Estado = u"Aceptado"_s;
        e.estado.Pedido.EstadoPago = u"NO Pagado"_s;
        FormRechazarPedido v(e.estado, e.cliente, e.dialogos);
        v.AbrirCancelacion(e.estado.Pedido, u"Pide perdón"_s);
        QTEST(Control<QComboBox>(v, u"comMotivoRechazo"_s)->currentText(), "elegido");
        QCOMPARE(Control<QLineEdit>(v, u"txtMasInfoRechazo"_s)->text(), u"Pide perdón"_s);
        QCOMPARE(v.windowTitle(), u"Cancelar Pedido"_s);
        QVERIFY(Control<QLabel>(v, u"labInfoRechazoPago"_s)->isHidden());
    }

    // Cancelling an accepted order: the rejection goes first, then the history windows go, the
    // cancellation ticket prints and a pending message is answered with the refund sentence (for
    // a paid order) and the staff's text; the confirmation box follows.
    void cancelarAceptado_data() {
        QTest::addColumn<QString>("pago");
        QTest::addColumn<bool>("mensajePendiente");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("caja");
        const QString largo = u"PEDIDO CANCELADO CORRECTAMENTE. SE HA DEVUELTO EL IMPORTE DEL "
                              "PAGO, INFORMANDO AL CLIENTE. POR FAVOR, AVISE A COCINA PARA QUE NO "
                              "PREPARE EL PEDIDO."_s;
        const QString corto = u"PEDIDO CANCELADO CORRECTAMENTE, INFORMANDO AL CLIENTE. POR FAVOR, "
                              "AVISE A COCINA PARA QUE NO PREPARE EL PEDIDO."_s;
        QTest::newRow("pagado con mensaje")
            << u"PAGADO"_s << true
            << u"Se ha cancelado el pedido y se ha devuelto el importe del pago. Lo sentimos"_s
            << largo;
        QTest::newRow("sin pagar con mensaje")
            << u"NO Pagado"_s << true << u"Se ha cancelado el pedido. Lo sentimos"_s << corto;
        QTest::newRow("pagado sin mensaje") << u"PAGADO"_s << false << QString() << largo;
    }
    void cancelarAceptado() {
        QFETCH(QString, pago);
        QFETCH(bool, mensajePendiente);
        Entorno e;
        PonerPendienteMensaje(e.estado, mensajePendiente);
        e.estado.ConfigGeneral.motivosrechazo = {u"Cerrado"_s};
        e.estado.PedidoEnCurso = u"77"_s;
        e.estado.Pedido.NumeroPedido = u"77"_s;
        e.estado.Pedido.Estado = u"Aceptado"_s;
        e.estado.Pedido.EstadoPago = pago;
        e.backend.Responder(RutaRespuesta, "ok");
        GanchosRespuesta impresion;
        const auto anotar = [&e](const QString& que) {
            e.llamadas.append(que + u" @"_s + QString::number(e.Consultas(RutaRespuesta).size()));
        };
        impresion.ImprimirPedido = [&](const Pedido& pedido, bool, bool) {
            anotar(u"imprimir "_s + pedido.Estado);
            return true;
        };
        QObject::connect(&e.estado, &Estado::CancelacionEntregada, [&](const Pedido& pedido) {
            anotar(u"cancelacion "_s + pedido.NumeroPedido);
        });
        FormRechazarPedido v(e.estado, e.cliente, e.dialogos, impresion);
        QObject::connect(&v, &FormRechazarPedido::PedidoAceptadoCancelado,
                         [&] { anotar(u"ocultar historico"_s); });
        QObject::connect(&v, &FormRechazarPedido::RespuestaMensajeDebida,
                         [&](const QString& r) { anotar(u"responder "_s + r); });
        v.AbrirCancelacion(e.estado.Pedido, u"Lo sentimos"_s);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(Control(v, u"butRechazar"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));

        QCOMPARE(e.Consultas(RutaRespuesta),
                 QStringList{u"a=31&o=77&ak=Rejected&m=Lo+sentimos&dt=nousado&u=nousado&p=pg"_s +
                             Sello});
        // The cancellation ticket goes with the answer once it is known to have arrived.
        QStringList esperadas{u"imprimir Rechazado @1"_s, u"cancelacion 77 @1"_s,
                              u"ocultar historico @1"_s};
        QFETCH(QString, respuesta);
        if (mensajePendiente) {
            esperadas.append(u"responder "_s + respuesta + u" @1"_s);
        }
        QCOMPARE(e.llamadas, esperadas);
        QCOMPARE(e.dialogos.Cajas().size(), 1);
        QTEST(e.dialogos.Textos().constFirst(), "caja");
        QVERIFY(!v.isVisible());
    }

    // A cancellation whose rejection does not reach the backend prints nothing and answers no
    // message.
    void cancelacionFallidaNoResponde() {
        Entorno e;
        e.estado.ConfigGeneral.motivosrechazo = {u"Cerrado"_s};
        e.estado.PedidoEnCurso = u"77"_s;
        e.estado.Pedido.Estado = u"Aceptado"_s;
        e.estado.Pedido.EstadoPago = u"PAGADO"_s;
        e.backend.CerrarConexion(RutaRespuesta);
        QObject::connect(&e.estado, &Estado::CancelacionEntregada,
                         [&e](const Pedido&) { e.llamadas.append(u"cancelacion"_s); });
        FormRechazarPedido v(e.estado, e.cliente, e.dialogos);
        QObject::connect(&v, &FormRechazarPedido::RespuestaMensajeDebida,
                         [&e](const QString&) { e.llamadas.append(u"responder"_s); });
        v.AbrirCancelacion(e.estado.Pedido, u"Sin repartidores hoy"_s);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(Control(v, u"butRechazar"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(e.estado));
        QVERIFY(e.llamadas.isEmpty());
        QCOMPARE(e.dialogos.Cajas().size(), 1);
        QCOMPARE(e.dialogos.Cajas()[0].icono, IconoDialogo::Exclamacion);
        QVERIFY(e.estado.MensajePendiente());
        QVERIFY(v.isVisible());
    }
};

QTEST_MAIN(PruebaVentanasMensaje)
#include "tst_ventanasmensaje.moc"
