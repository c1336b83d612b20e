// The answers' outbox: how an answer's fate is decided (transport, HTTP status, the order's
// status compared with the answer), the file it lives in, and the guesses it must never make.
// Real transports, both of them, against the fake backend.

#include "core/BandejaSalida.h"
#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "orders/EnvioRespuesta.h"
#include "orders/EstadoPedido.h"
#include "orders/RespuestaPedido.h"
#include "support/BackendFalso.h"
#include "support/EsperarPeticion.h"
#include "support/EsperarRespuesta.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// A gateway-error page served with HTTP 504. In the acceptance table it leads to exactly one
// status query. In the asynchronous-request table it still counts as Respondida, because a status
// line came back.
const QByteArray Pagina504 =
    "<html>\r\n<head><title>504 Gateway Time-out</title></head>\r\n<body><center><h1>504 "
    "Gateway Time-out</h1></center></body></html>";
// Served with 503. The send-fate table expects this page to leave the answer's fate Desconocida
// rather than Rechazada.
const QByteArray Pagina503 =
    "<html><head><title>503 Service Temporarily Unavailable</title></head><body></body></html>";
// The backend's refusal, sent as a quoted JSON string. With HTTP 200 it makes the send Rechazada,
// and the acceptance table expects no status query after it.
const QByteArray Negativa = "\"No se ha encontrado establecimento con el id y password indicado\"";

// One desk without windows: an order 55 on screen, answers printed into `llamadas`.
struct Entorno {
    // Builds one desk whose primary URL refuses connections and whose fallback is the fake backend
    // over HTTP. `metcon` picks the transport (0 or 1), and a non-empty `archivo` opens an outbox
    // file. With no file, `abierto` keeps its default value.
    explicit Entorno(qint16 metcon = 0, const QString& archivo = QString())
        : estado(backend.URLRechazada(), backend.URLHttp()), cliente(estado, reloj, winInet, inet) {
        estado.PasarAHttp();
        estado.metcon = metcon;
        estado.IdEstablecimientoActivo = 1234;
        estado.Credenciales.idEstablecimiento = 1234;
        estado.ConfigGeneral.pgprs = u"pg"_s;
        estado.PedidoEnCurso = u"55"_s;
        estado.Pedido.NumeroPedido = u"55"_s;
        estado.Pedido.Estado = u"Pendiente"_s;
        estado.Pedido.FormaEntrega = u"Recogen"_s;
        // Called only after the order number, state and delivery form are filled in, so the order
        // it publishes is order 55 in state "Pendiente".
        estado.AnunciarPedido();
        // Keeps the result of opening the outbox instead of failing here. The damaged-file and
        // unreadable-file tests then inspect `abierto.HayError()` and its description.
        if (!archivo.isEmpty()) {
            abierto = estado.Bandeja.Abrir(archivo, reloj.Ahora());
        }
        // Prints nothing. It records "imprimir <number> <state>" and reports success, so tests can
        // count prints and see which state the ticket carried, for example "imprimir 55 Aceptado".
        ganchos.ImprimirPedido = [this](const Pedido& p, bool, bool) {
            llamadas.append(u"imprimir "_s + p.NumeroPedido + u" "_s + p.Estado);
            return true;
        };
        // Connected without a context object. The lambda captures `this`, which lives as long as
        // `estado` because both belong to the same Entorno.
        QObject::connect(&estado, &Estado::CancelacionEntregada, [this](const Pedido& p) {
            llamadas.append(u"cancelacion "_s + p.NumeroPedido);
        });
    }

    // Staff acceptance of a copy of the on-screen order with the given minutes. EsperarRespuesta
    // turns the callback's bool into the return value, so true means the flow ended with the
    // answer delivered.
    bool Aceptar(const QString& minutos = u"15"_s) {
        Pedido p = estado.Pedido;
        p.TiempoEstimado = minutos;
        return EsperarRespuesta([&](std::function<void(bool)> fin) {
            AceptarPedidoAsincrono(estado, cliente, dialogos, ganchos, p, QuienResponde::Personal,
                                   std::move(fin));
        });
    }
    // A cancellation is sent as a rejection of a copy already marked "Aceptado", with "Cliente
    // cancela" as both texts. The on-screen order itself is not changed before the call.
    bool Cancelar() {
        Pedido aceptado = estado.Pedido;
        aceptado.Estado = u"Aceptado"_s;
        return EsperarRespuesta([&](std::function<void(bool)> fin) {
            RechazarPedidoAsincrono(estado, cliente, dialogos, ganchos, aceptado,
                                    u"Cliente cancela"_s, u"Cliente cancela"_s, std::move(fin));
        });
    }
    // Every query the fake backend received on the answer route. Its size is how many answers
    // actually left, including retries.
    QStringList Respuestas() const { return backend.Consultas(RutaRespuesta); }
    // Dereferences the lookup without checking it. Call it only when the outbox holds an entry for
    // order 55, as every test that uses it arranges.
    EstadoEntrada Destino() const { return estado.Bandeja.Buscar(false, u"55"_s)->estado; }

    // Declaration order is initialisation order. `backend` must come before `estado`, which takes
    // its URLs, and `estado`, `reloj`, `winInet` and `inet` must all come before `cliente`, which
    // holds them.
    BackendFalso backend;
    RelojFijo reloj;
    Estado estado;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    RegistroDialogos dialogos;
    GanchosRespuesta ganchos;
    QStringList llamadas;
    // Left default-constructed when no outbox file is given, so it is only meaningful after
    // `Abrir`.
    ErrorEjecucion abierto;
};

// A table over the two transports (metcon 0 and 1).
void PorTransporte() {
    // Data rows for the tests that run once per transport. Row "curl" uses metcon 0 and row "qt"
    // uses metcon 1; peticionAsincrona maps 0 to PeticionWinInet and 1 to PeticionInet.
    QTest::addColumn<qint16>("metcon");
    QTest::newRow("curl") << qint16(0);
    QTest::newRow("qt") << qint16(1);
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in `_data` supplies the rows that QFETCH
// reads in the slot of the same base name.
class TestBandeja : public QObject {
    Q_OBJECT

private slots:
    // What one send says of the answer's fate, before any status request.
    void destinoDeUnEnvio_data() {
        // Only the body, the HTTP code and how far the request got vary; the connection effect is
        // always EnLinea. With the default destination Respondida, only the body and code decide
        // the expected fate.
        QTest::addColumn<RespuestaTransporte>("respuesta");
        QTest::addColumn<EstadoEntrada>("destino");
        const auto r = [](const char* texto, int http,
                          DestinoPeticion d = DestinoPeticion::Respondida) {
            return RespuestaTransporte{QString::fromUtf8(texto), EfectoConexion::EnLinea, http, d};
        };
        QTest::newRow("200 ok") << r("\"ok\"", 200) << EstadoEntrada::Entregada;
        QTest::newRow("200 empty") << r("", 200) << EstadoEntrada::Entregada;
        QTest::newRow("504 empty") << r("", 504) << EstadoEntrada::Desconocida;
        QTest::newRow("503 page") << r(Pagina503.constData(), 503) << EstadoEntrada::Desconocida;
        // The HTTP code alone does not make a delivery. A 200 whose body reports a 500, or carries
        // a 502 page, is still treated as of unknown fate.
        QTest::newRow("500 json in 200")
            << r("{\"status\":500}", 200) << EstadoEntrada::Desconocida;
        QTest::newRow("502 page in 200")
            << r("<html><title>502 Bad Gateway</title></html>", 200) << EstadoEntrada::Desconocida;
        QTest::newRow("error body") << r("error", 200) << EstadoEntrada::Desconocida;
        // A 404 with an empty body is Rechazada, while the 504 with an empty body above is
        // Desconocida. So the code, not the body, separates these two rows.
        QTest::newRow("404") << r("", 404) << EstadoEntrada::Rechazada;
        QTest::newRow("backend refuses")
            << r(Negativa.constData(), 200) << EstadoEntrada::Rechazada;
        // These two rows differ only in DestinoPeticion. NoEnviada makes the answer Rechazada,
        // while Incierta with the same body and code 0 leaves it Desconocida.
        QTest::newRow("not sent") << r("error", 0, DestinoPeticion::NoEnviada)
                                  << EstadoEntrada::Rechazada;
        QTest::newRow("cut after sending")
            << r("error", 0, DestinoPeticion::Incierta) << EstadoEntrada::Desconocida;
    }
    // DestinoDeEnvio is checked as a pure function of the transport response, with no backend or
    // outbox involved.
    void destinoDeUnEnvio() {
        QFETCH(RespuestaTransporte, respuesta);
        QFETCH(EstadoEntrada, destino);
        QCOMPARE(DestinoDeEnvio(respuesta), destino);
    }

    // The order's state compared with the answer: "answered" alone never proves a cancellation.
    void estadoComparadoConLaRespuesta_data() {
        // Framed status codes against the answer type. For an acceptance, #2# delivers, #1# and
        // #3# reject, and #0# or "error" stay unknown. For a cancellation, #3# delivers and #2#
        // and #4# reject.
        QTest::addColumn<TipoRespuesta>("tipo");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<EstadoEntrada>("destino");
        const auto A = TipoRespuesta::Aceptacion;
        const auto R = TipoRespuesta::Rechazo;
        const auto C = TipoRespuesta::Cancelacion;
        QTest::newRow("accepted, accepted") << A << u"#2#"_s << EstadoEntrada::Entregada;
        QTest::newRow("accepted, open") << A << u"#1#"_s << EstadoEntrada::Rechazada;
        QTest::newRow("accepted, rejected elsewhere") << A << u"#3#"_s << EstadoEntrada::Rechazada;
        QTest::newRow("accepted, no status") << A << u"error"_s << EstadoEntrada::Desconocida;
        QTest::newRow("accepted, unknown order") << A << u"#0#"_s << EstadoEntrada::Desconocida;
        QTest::newRow("rejected, rejected") << R << u"#3#"_s << EstadoEntrada::Entregada;
        QTest::newRow("rejected, accepted elsewhere") << R << u"#2#"_s << EstadoEntrada::Rechazada;
        QTest::newRow("cancelled, still accepted") << C << u"#2#"_s << EstadoEntrada::Rechazada;
        QTest::newRow("cancelled, cancelled") << C << u"#3#"_s << EstadoEntrada::Entregada;
        QTest::newRow("cancelled, withdrawn") << C << u"#4#"_s << EstadoEntrada::Rechazada;
        // The same digit without its # framing gives Desconocida, so the framing is required
        // before a status counts.
        QTest::newRow("cancelled, unframed") << C << u"3"_s << EstadoEntrada::Desconocida;
    }
    void estadoComparadoConLaRespuesta() {
        QFETCH(TipoRespuesta, tipo);
        QFETCH(QString, estado);
        QFETCH(EstadoEntrada, destino);
        // Two steps: LeerEstadoPedidoBackend parses the text, and ResolverConEstadoPedido compares
        // the parsed status with the answer type.
        QCOMPARE(ResolverConEstadoPedido(tipo, LeerEstadoPedidoBackend(estado)), destino);
    }

    // Statuses carrying a message after the semicolon. "#2;Sin cebolla#" matches our own message
    // and is delivered. "Visto" is delivered when we sent no message of our own. Any other text,
    // an open "#1;#" or an unparsable status is rejected or unknown, as the rows say.
    void estadoDelMensajeComparadoConLaRespuesta_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("nuestra");
        QTest::addColumn<EstadoEntrada>("destino");
        QTest::newRow("ours") << u"#2;Sin cebolla#"_s << u"Sin cebolla"_s
                              << EstadoEntrada::Entregada;
        QTest::newRow("visto") << u"#2;Visto#"_s << QString() << EstadoEntrada::Entregada;
        QTest::newRow("another desk's")
            << u"#2;Ya sale#"_s << u"Sin cebolla"_s << EstadoEntrada::Rechazada;
        QTest::newRow("open") << u"#1;#"_s << u"Sin cebolla"_s << EstadoEntrada::Rechazada;
        QTest::newRow("no status") << u"error"_s << u"Sin cebolla"_s << EstadoEntrada::Desconocida;
    }
    void estadoDelMensajeComparadoConLaRespuesta() {
        QFETCH(QString, estado);
        QFETCH(QString, nuestra);
        QFETCH(EstadoEntrada, destino);
        QCOMPARE(ResolverConEstadoMensaje(estado, nuestra), destino);
    }

    // Gateway and server errors, and the backend's refusal, are not deliveries: nothing prints.
    // A failure that may have reached the backend is settled by the order's status.
    void aceptacionSegunLaRespuesta_data() {
        // `hecho` is the expected outcome of the acceptance, and `consultasEstado` the exact
        // number of status queries it must make. Zero means the send alone settled the fate.
        QTest::addColumn<qint16>("metcon");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("estadoPedido");
        QTest::addColumn<bool>("hecho");
        QTest::addColumn<int>("consultasEstado");
        for (const qint16 m : {qint16(0), qint16(1)}) {
            const QByteArray t = m == 0 ? " curl" : " qt";
            QTest::newRow("ok" + t)
                << m << QByteArray("\"ok\"") << 200 << QByteArray() << true << 0;
            QTest::newRow("504 page" + t)
                << m << Pagina504 << 504 << QByteArray("#1#") << false << 1;
            QTest::newRow("503 page" + t)
                << m << Pagina503 << 503 << QByteArray("#1#") << false << 1;
            QTest::newRow("500 html" + t) << m << QByteArray("<h1>Internal Server Error</h1>")
                                          << 500 << QByteArray("#1#") << false << 1;
            QTest::newRow("504 empty" + t)
                << m << QByteArray() << 504 << QByteArray("#1#") << false << 1;
            // The status is primed with "#2#" here, yet the expected count is zero queries and
            // failure. The refusal is final without asking, so that status is never read.
            QTest::newRow("refused by backend" + t)
                << m << Negativa << 200 << QByteArray("#2#") << false << 0;
            // The same 504 page as above, but the status query finds "#2#", so the acceptance
            // counts as delivered and prints once.
            QTest::newRow("504 but it arrived" + t)
                << m << Pagina504 << 504 << QByteArray("#2#") << true << 1;
        }
    }
    void aceptacionSegunLaRespuesta() {
        QFETCH(qint16, metcon);
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, http);
        QFETCH(QByteArray, estadoPedido);
        QFETCH(bool, hecho);
        QFETCH(int, consultasEstado);
        Entorno e(metcon);
        // The answer route is given the row's body and HTTP code. The status route is given a
        // status body with no explicit code.
        e.backend.Responder(RutaRespuesta, cuerpo, http);
        e.backend.Responder(RutaEstadoPedido, estadoPedido);
        // A dialog reply is queued only when a failure is expected, because only then is the staff
        // shown TextoSinConexionRespuesta, which the final comparison checks.
        if (!hecho) {
            e.dialogos.Responder(RespuestaDialogo::Aceptar);
        }
        QCOMPARE(e.Aceptar(), hecho);
        QCOMPARE(e.backend.Consultas(RutaEstadoPedido).size(), consultasEstado);
        // On failure the order stays pending and the entry ends Rechazada, not Desconocida. In
        // every failing row either the refusal or the "#1#" status settled the fate.
        QCOMPARE(e.estado.PedidoPendiente(), !hecho);
        QCOMPARE(e.llamadas, hecho ? QStringList{u"imprimir 55 Aceptado"_s} : QStringList{});
        QCOMPARE(e.Destino(), hecho ? EstadoEntrada::Entregada : EstadoEntrada::Rechazada);
        QCOMPARE(e.dialogos.Textos(),
                 hecho ? QStringList{} : QStringList{TextoSinConexionRespuesta()});
    }

    // A cancellation that fails is never reported done because the order "was answered": the
    // order was answered before. Only a cancelled state proves it; no state says so plainly.
    void cancelacionFallidaNoSeDaPorHecha_data() {
        QTest::addColumn<qint16>("metcon");
        // `fallo` selects how the answer route fails. Only row 2 closes the connection; rows 0 and
        // 1 return a body from the backend.
        QTest::addColumn<int>("fallo"); // 0: 502 page, 1: {"status":500}, 2: cut
        QTest::addColumn<QByteArray>("estadoPedido");
        QTest::addColumn<QString>("texto");
        // Two possible messages. When the status says the order is still accepted, the
        // cancellation did not arrive. When the status request also fails, the fate cannot be
        // confirmed.
        const QString sinConexion = TextoSinConexionRespuesta();
        const QString sinConfirmar = u"No se ha podido confirmar si el pedido 55 se ha cancelado. "
                                     u"Compruébelo en Últimos Pedidos antes de volver a "
                                     u"intentarlo."_s;
        for (const qint16 m : {qint16(0), qint16(1)}) {
            const QByteArray t = m == 0 ? " curl" : " qt";
            QTest::newRow("502, still accepted" + t) << m << 0 << QByteArray("#2#") << sinConexion;
            QTest::newRow("500, still accepted" + t) << m << 1 << QByteArray("#2#") << sinConexion;
            QTest::newRow("cut, still accepted" + t) << m << 2 << QByteArray("#2#") << sinConexion;
            QTest::newRow("cut, no status" + t) << m << 2 << QByteArray() << sinConfirmar;
        }
    }
    void cancelacionFallidaNoSeDaPorHecha() {
        QFETCH(qint16, metcon);
        QFETCH(int, fallo);
        QFETCH(QByteArray, estadoPedido);
        QFETCH(QString, texto);
        Entorno e(metcon);
        // Marks the order as already answered with an acceptance before the cancellation is tried.
        e.estado.ResolverPedido(TipoRespuesta::Aceptacion);
        if (fallo == 0) {
            e.backend.Responder(RutaRespuesta, BackendFalso::Pagina502(), 502);
        } else if (fallo == 1) {
            e.backend.Responder(RutaRespuesta, BackendFalso::Error500());
        } else {
            e.backend.CerrarConexion(RutaRespuesta);
        }
        // An empty status in the row means the status route drops the connection instead of
        // replying.
        if (estadoPedido.isEmpty()) {
            e.backend.CerrarConexion(RutaEstadoPedido);
        } else {
            e.backend.Responder(RutaEstadoPedido, estadoPedido);
        }
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!e.Cancelar());
        QCOMPARE(e.dialogos.Textos(), QStringList{texto});
        QVERIFY(e.llamadas.isEmpty());
        // Whatever the failure, exactly one cancellation left: nothing was retried.
        QCOMPARE(e.Respuestas().size(), 1);
    }

    // The answer route is cut, but the status "#3#" proves the cancellation arrived. The ticket
    // prints in state "Rechazado" before the cancellation signal fires, and the entry is marked
    // printed.
    void cancelacionQueLlegoSeImprimeUnaVez() {
        Entorno e;
        e.estado.ResolverPedido(TipoRespuesta::Aceptacion);
        e.backend.CerrarConexion(RutaRespuesta);
        e.backend.Responder(RutaEstadoPedido, "#3#");
        QVERIFY(e.Cancelar());
        QCOMPARE(e.llamadas, (QStringList{u"imprimir 55 Rechazado"_s, u"cancelacion 55"_s}));
        QVERIFY(e.estado.Bandeja.Buscar(false, u"55"_s)->impreso);
        // Asked again (a second click): nothing is sent or printed twice.
        QVERIFY(e.Cancelar());
        QCOMPARE(e.Respuestas().size(), 1);
        QCOMPARE(e.llamadas.size(), 2);
    }

    // An acceptance that may have arrived, with no status to tell: the staff are told, nothing
    // prints, the order stays. The withdrawal check's "answered" then proves it: the tickets
    // print once and the order is cleared, instead of being withdrawn unprinted.
    void aceptacionDesconocidaSeImprimeAlConfirmarse_data() { PorTransporte(); }
    // Phase one: with both the answer and status routes cut, the acceptance ends unknown and the
    // staff get the "could not confirm" text. The order stays pending and the entry is shown as
    // being checked.
    void aceptacionDesconocidaSeImprimeAlConfirmarse() {
        QFETCH(qint16, metcon);
        Entorno e(metcon);
        e.backend.CerrarConexion(RutaRespuesta);
        e.backend.CerrarConexion(RutaEstadoPedido);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!e.Aceptar());
        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"No se ha podido confirmar si el pedido 55 se ha aceptado. "
                             u"Compruébelo en Últimos Pedidos antes de volver a intentarlo."_s});
        QVERIFY(e.estado.PedidoPendiente());
        QVERIFY(e.llamadas.isEmpty());
        QCOMPARE(e.Destino(), EstadoEntrada::Desconocida);
        QCOMPARE(TextoComprobando(*e.estado.Bandeja.Buscar(false, u"55"_s)),
                 u"Pedido 55: comprobando si la respuesta ha llegado…"_s);

        // Phase two: the status now answers "#2#", and a SeguimientoPedido runs the check over the
        // same Estado and client.
        e.backend.Responder(RutaEstadoPedido, "#2#");
        SeguimientoPedido seguimiento(e.estado, e.cliente);
        bool retirado = false;
        // Both connections use the tracker as context, so they end with it.
        QObject::connect(&seguimiento, &SeguimientoPedido::PedidoEnPantallaRetirado, &seguimiento,
                         [&] { retirado = true; });
        // Delivery of our own answer is applied through AplicarRespuestaEntregada, which is where
        // the ticket prints and the pending order is cleared.
        QObject::connect(&seguimiento, &SeguimientoPedido::RespuestaPropiaEntregada, &seguimiento,
                         [&](const EntradaBandeja& entrada) {
                             AplicarRespuestaEntregada(e.estado, e.ganchos, entrada,
                                                       e.estado.Pedido);
                         });
        // Comprobar runs one check. It must report delivery without withdrawing the order, and the
        // ticket carries the 15 minutes stored with the entry.
        QVERIFY(Comprobar(seguimiento));
        QVERIFY(!retirado);
        QVERIFY(!e.estado.PedidoPendiente());
        QCOMPARE(e.llamadas, QStringList{u"imprimir 55 Aceptado"_s});
        QCOMPARE(e.estado.Pedido.TiempoEstimado, u"15"_s);
        // A second check finds nothing new: still one print and one answer sent.
        QVERIFY(Comprobar(seguimiento));
        QCOMPARE(e.llamadas.size(), 1);
        QCOMPARE(e.Respuestas().size(), 1);
    }

    // A second try while the first answer's fate is unknown sends nothing before the status says
    // the first did not arrive; then exactly one more answer goes.
    void reintentoConDestinoDesconocido_data() { PorTransporte(); }
    void reintentoConDestinoDesconocido() {
        QFETCH(qint16, metcon);
        Entorno e(metcon);
        e.backend.CerrarConexion(RutaRespuesta);
        e.backend.CerrarConexion(RutaEstadoPedido);
        // Two dialog replies are queued: one for the rejection whose fate is unknown, and one for
        // the acceptance that is held back.
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!EsperarRespuesta([&](std::function<void(bool)> fin) {
            RechazarPedidoAsincrono(e.estado, e.cliente, e.dialogos, e.ganchos, e.estado.Pedido,
                                    u"Cerrado"_s, u"Cerrado"_s, std::move(fin));
        }));
        // The answer route would now succeed, but the status route still fails, so the acceptance
        // is refused before sending. The answer count stays at 1 and a second dialog text appears.
        e.backend.Responder(RutaRespuesta, "\"ok\"");
        QVERIFY(!e.Aceptar()); // the status still fails: not sent
        QCOMPARE(e.Respuestas().size(), 1);
        QCOMPARE(e.dialogos.Textos().size(), 2);

        // With "#1#" the earlier rejection is known not to have arrived, so exactly one acceptance
        // is sent and printed.
        e.backend.Responder(RutaEstadoPedido, "#1#"); // the rejection did not arrive
        QVERIFY(e.Aceptar());
        const QStringList r = e.Respuestas();
        QCOMPARE(r.size(), 2);
        // An acceptance is recognised among the recorded queries by its `ak=Accepted` parameter,
        // the same form the restart test writes into the file.
        QVERIFY(r.last().contains(u"&ak=Accepted"_s));
        // Only one acceptance ever leaves, whatever the transport repeated of the rejection.
        QCOMPARE(std::count_if(r.cbegin(), r.cend(),
                               [](const QString& q) { return q.contains(u"&ak=Accepted"_s); }),
                 1);
        QCOMPARE(e.llamadas, QStringList{u"imprimir 55 Aceptado"_s});
    }

    // Over HTTPS, an answer cut on its way back is not sent again over HTTP.
    void sinReenvioPorHttp() {
        // An HTTPS primary URL that the WinInet transport is made to trust through the fake
        // backend's authority certificate, with the HTTP URL as fallback.
        BackendFalso backend;
        Estado estado(backend.URLHttpsConfiable(), backend.URLHttp());
        RelojFijo reloj;
        PeticionWinInet winInet;
        winInet.ConfiarAutoridades(backend.CertificadoAutoridad());
        PeticionInet inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        RegistroDialogos dialogos;
        estado.IdEstablecimientoActivo = 1234;
        estado.Pedido.NumeroPedido = u"55"_s;
        estado.AnunciarPedido();
        // The status "#1#" settles the cut answer as not arrived, so the flow fails with the
        // no-connection text. The single query on the answer route shows the HTTP fallback was
        // never tried.
        backend.Responder(RutaEstadoPedido, "#1#");
        backend.CerrarConexion(RutaRespuesta);
        dialogos.Responder(RespuestaDialogo::Aceptar);
        Pedido p = estado.Pedido;
        p.TiempoEstimado = u"15"_s;
        QVERIFY(!EsperarRespuesta([&](std::function<void(bool)> fin) {
            // Default-constructed hooks are used here: this test counts queries and dialog texts,
            // not prints.
            AceptarPedidoAsincrono(estado, cliente, dialogos, GanchosRespuesta{}, p,
                                   QuienResponde::Personal, std::move(fin));
        }));
        QCOMPARE(backend.Consultas(RutaRespuesta).size(), 1);
        QCOMPARE(dialogos.Textos(), QStringList{TextoSinConexionRespuesta()});
    }

    // An answer that certainly never left (nothing listens) may go to the HTTP form at once.
    void noEnviadaPasaAHttp() {
        // The primary URL refuses connections, and unlike Entorno, PasarAHttp is never called.
        BackendFalso backend;
        Estado estado(backend.URLRechazada(), backend.URLHttp());
        RelojFijo reloj;
        PeticionWinInet winInet;
        PeticionInet inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        backend.Responder(RutaRespuesta, "\"ok\"");
        QObject contexto;
        std::optional<RespuestaTransporte> r;
        // The client is called directly with a relative route. The refused attempt counts as
        // NoEnviada, so it is retried on the HTTP base and returns 200. The backend sees exactly
        // one query, and the state ends up not using HTTPS.
        cliente.EnviarRespuestaAsincrona(RutaRespuesta + u"?a=1"_s, &contexto,
                                         [&r](const RespuestaTransporte& dada) { r = dada; });
        // The callback must not have run inside the call; it only arrives from the event loop,
        // within the 20-second wait.
        QVERIFY(!r);
        QVERIFY(QTest::qWaitFor([&r] { return r.has_value(); }, 20000));
        QCOMPARE(r->estadoHttp, 200);
        QCOMPARE(DestinoDeEnvio(*r), EstadoEntrada::Entregada);
        QCOMPARE(backend.Consultas(RutaRespuesta).size(), 1);
        QVERIFY(!estado.UsandoHttps());
    }

    // The outbox in the program folder: a restart finds an answer left sending, asks before
    // anything else is sent, and never sends it again blindly.
    void reinicioConRespuestaEnviandose_data() {
        // `respuestas` is how many new answers leave after the restart. None leave if the stored
        // acceptance had arrived, and one leaves if it had not.
        QTest::addColumn<QByteArray>("estadoPedido");
        QTest::addColumn<int>("respuestas");
        QTest::newRow("it arrived") << QByteArray("#2#") << 0;
        QTest::newRow("it did not") << QByteArray("#1#") << 1;
    }
    void reinicioConRespuestaEnviandose() {
        QFETCH(QByteArray, estadoPedido);
        QFETCH(int, respuestas);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"bandejasalida.json"_s);
        EntradaBandeja dejada;
        dejada.tipo = TipoRespuesta::Aceptacion;
        dejada.clave = u"55"_s;
        dejada.respuesta = u"Accepted"_s;
        // The entry is written as if an earlier run had died while sending an acceptance for 20
        // minutes. `estado` is Enviando and its query is already built.
        dejada.consulta = RutaRespuesta + u"?a=1234&o=55&ak=Accepted&m=20_Minutos"_s;
        dejada.decidida = QDateTime::currentDateTime();
        dejada.tiempoEstimado = u"20"_s;
        dejada.estado = EstadoEntrada::Enviando;
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file is closed at the end of this block, before Entorno opens it.
            f.write(BandejaSalida::Serializar({dejada}));
        }
        Entorno e(0, ruta);
        QVERIFY(!e.abierto.HayError());
        // An entry left Enviando reads back as Desconocida and stays pending, so the next answer
        // must ask about it first.
        QCOMPARE(e.Destino(), EstadoEntrada::Desconocida);
        QCOMPARE(e.estado.Bandeja.Pendientes().size(), 1);
        e.backend.Responder(RutaEstadoPedido, estadoPedido);
        e.backend.Responder(RutaRespuesta, "\"ok\"");
        // Exactly one status query decides the outcome. "#2#" keeps the stored acceptance and its
        // 20 minutes with no send, while "#1#" sends the new one with 15. Either way exactly one
        // ticket prints.
        QVERIFY(e.Aceptar(u"15"_s));
        QCOMPARE(e.Respuestas().size(), respuestas);
        QCOMPARE(e.backend.Consultas(RutaEstadoPedido).size(), 1);
        // The answer that stands is the one the backend has: its minutes are on the ticket.
        QCOMPARE(e.estado.Pedido.TiempoEstimado, respuestas == 0 ? u"20"_s : u"15"_s);
        QCOMPARE(e.llamadas.size(), 1);
        // What the file says now, as the next start would read it.
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is read back with the same parser a fresh start would use. It should hold one
        // delivered, printed entry and deny read access to group and others.
        const auto leidas = BandejaSalida::Leer(f.readAll());
        QVERIFY(leidas && leidas->size() == 1);
        QCOMPARE(leidas->first().estado, EstadoEntrada::Entregada);
        QVERIFY(leidas->first().impreso);
        QCOMPARE(QFile::permissions(ruta) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    // A damaged outbox is moved aside and reported; the desk goes on with an empty one.
    void archivoDanadoSeAparta() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"bandejasalida.json"_s);
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Truncated JSON, so parsing must fail.
            f.write("{\"respuestas\":[{\"tipo\":\"aceptacion\",\"cla");
        }
        Entorno e(0, ruta);
        // The error names the file as damaged, and the file is renamed with a ".danado-" suffix,
        // leaving it the only file in the folder. The acceptance that follows succeeds and writes
        // a new outbox at the original path.
        QVERIFY(e.abierto.HayError());
        QVERIFY(e.abierto.descripcion.contains(u"dañado"_s));
        const QStringList archivos = QDir(carpeta.path()).entryList(QDir::Files);
        QCOMPARE(archivos.size(), 1);
        QVERIFY(archivos.first().startsWith(u"bandejasalida.json.danado-"_s));
        e.backend.Responder(RutaRespuesta, "\"ok\"");
        QVERIFY(e.Aceptar());
        QVERIFY(QFile::exists(ruta));
    }

    // A file that cannot be read is left alone, and no answer goes out that could not be
    // remembered.
    void archivoIlegibleNoSeTocaNiSeEnvia() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"bandejasalida.json"_s);
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(BandejaSalida::Serializar({}));
        }
        // All permissions are cleared. If the file can still be opened, the process can bypass
        // file permissions and the test cannot work, so it is skipped.
        QVERIFY(QFile::setPermissions(ruta, QFileDevice::Permissions()));
        QFile prueba(ruta);
        if (prueba.open(QIODevice::ReadOnly)) {
            QSKIP("file readable (running with CAP_DAC_OVERRIDE?)");
        }
        Entorno e(0, ruta);
        QVERIFY(e.abierto.HayError());
        // Opening failed, so the acceptance is refused before anything is sent, and one dialog
        // tells the staff the answer could not be saved.
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(!e.Aceptar());
        QVERIFY(e.Respuestas().isEmpty());
        QCOMPARE(e.dialogos.Textos().size(), 1);
        QVERIFY(e.dialogos.Textos().first().startsWith(
            u"No se ha podido guardar la respuesta al pedido 55"_s));
        // Owner permissions are restored before the final check. The unchanged size shows the
        // unreadable file was never rewritten.
        QVERIFY(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(QFileInfo(ruta).size(), BandejaSalida::Serializar({}).size());
    }

    // A full disk while storing the entry: the answer is not sent and the staff are told.
    void discoLlenoNoSeEnvia() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"bandejasalida.json"_s);
        Entorno e(0, ruta);
        e.backend.Responder(RutaRespuesta, "\"ok\"");
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        // With a soft RLIMIT_FSIZE of 0, any write that grows a file fails. SIGXFSZ is ignored so
        // that such a write returns an error instead of ending the process.
        rlimit antes{};
        getrlimit(RLIMIT_FSIZE, &antes);
        signal(SIGXFSZ, SIG_IGN);
        rlimit lleno = antes;
        lleno.rlim_cur = 0;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &lleno), 0);
        const bool hecho = e.Aceptar();
        // The old limit is restored right after the call and before any check, because a failing
        // QVERIFY returns early and would otherwise leave every later write in the process
        // limited.
        setrlimit(RLIMIT_FSIZE, &antes);
        // The entry could not be stored, so nothing is sent or printed. One dialog says the answer
        // was not sent, no entry for 55 remains, and the order stays pending.
        QVERIFY(!hecho);
        QVERIFY(e.Respuestas().isEmpty());
        QVERIFY(e.llamadas.isEmpty());
        QCOMPARE(e.dialogos.Textos().size(), 1);
        QVERIFY(e.dialogos.Textos().first().contains(u"no se ha enviado"_s));
        QVERIFY(!e.estado.Bandeja.Buscar(false, u"55"_s));
        QVERIFY(e.estado.PedidoPendiente());
    }

    // The asynchronous request on both transports: the status and how far the request got,
    // reported from the event loop, never from inside the call; nothing once its context is gone.
    void peticionAsincrona_data() {
        QTest::addColumn<qint16>("metcon");
        // `caso` selects the setup. Cases 0 and 1 serve a body, case 2 drops the connection, and
        // case 3 sends to the refused URL without setting up the backend.
        QTest::addColumn<int>("caso"); // 0 ok, 1 504 page, 2 cut after reading, 3 refused
        QTest::addColumn<int>("http");
        QTest::addColumn<DestinoPeticion>("destino");
        for (const qint16 m : {qint16(0), qint16(1)}) {
            const QByteArray t = m == 0 ? " curl" : " qt";
            QTest::newRow("ok" + t) << m << 0 << 200 << DestinoPeticion::Respondida;
            QTest::newRow("504" + t) << m << 1 << 504 << DestinoPeticion::Respondida;
            QTest::newRow("cut" + t) << m << 2 << 0 << DestinoPeticion::Incierta;
            QTest::newRow("refused" + t) << m << 3 << 0 << DestinoPeticion::NoEnviada;
        }
    }
    void peticionAsincrona() {
        QFETCH(qint16, metcon);
        QFETCH(int, caso);
        QFETCH(int, http);
        QFETCH(DestinoPeticion, destino);
        BackendFalso backend;
        PeticionWinInet winInet;
        PeticionInet inet;
        // The cast gives both branches of the conditional the common type Transporte&, so either
        // transport is used through the same reference.
        Transporte& t = metcon == 0 ? static_cast<Transporte&>(winInet) : inet;
        if (caso == 0) {
            backend.Responder(u"x"_s, "\"ok\"");
        } else if (caso == 1) {
            backend.Responder(u"x"_s, Pagina504, 504);
        } else if (caso == 2) {
            backend.CerrarConexion(u"x"_s);
        }
        const QString base = caso == 3 ? backend.URLRechazada() : backend.URLHttp();
        QObject contexto;
        std::optional<RespuestaTransporte> recibida;
        t.ObtenerAsincrono(base + u"x?a=1"_s, &contexto,
                           [&](const RespuestaTransporte& r) { recibida = r; });
        // The callback must not have run before ObtenerAsincrono returned. QTRY_VERIFY then spins
        // the event loop until it does.
        QVERIFY(!recibida);
        QTRY_VERIFY(recibida.has_value());
        QCOMPARE(recibida->estadoHttp, http);
        QCOMPARE(recibida->destino, destino);
        if (caso == 0) {
            QCOMPARE(recibida->texto, u"\"ok\""_s);
        }

        // A request whose context goes first ends without calling anybody.
        backend.ResponderAlSoltar(u"y"_s, "\"ok\"");
        bool llamada = false;
        {
            QObject breve;
            t.ObtenerAsincrono(backend.URLHttp() + u"y?a=1"_s, &breve,
                               [&](const RespuestaTransporte&) { llamada = true; });
            QTRY_COMPARE(backend.Consultas(u"y"_s).size(), 1);
        }
        backend.Soltar(u"y"_s);
        // The 200 ms wait gives the released reply time to arrive. The callback must still not
        // run, because its context is gone.
        QTest::qWait(200);
        QVERIFY(!llamada);
    }

    // The automatic acceptance waits for nothing: the call returns at once with the answer on
    // its way, other answers are held meanwhile, and what follows runs when it ends.
    void aceptacionAutomaticaSinEspera_data() { PorTransporte(); }
    void aceptacionAutomaticaSinEspera() {
        QFETCH(qint16, metcon);
        Entorno e(metcon);
        e.estado.ResolverPedido(TipoRespuesta::Aceptacion);
        // The reply is held, so the answer stays in flight until Soltar.
        e.backend.ResponderAlSoltar(RutaRespuesta, "\"ok\"");
        Pedido p = e.estado.Pedido;
        p.TiempoEstimado = u"20"_s;
        std::optional<bool> entregada;
        // With QuienResponde::Automatico the call returns before its callback runs. Meanwhile the
        // state reports an answer in progress, and the entry is Enviando.
        AceptarPedidoAsincrono(e.estado, e.cliente, e.dialogos, e.ganchos, p,
                               QuienResponde::Automatico, [&](bool ok) { entregada = ok; });
        QVERIFY(!entregada);
        QVERIFY(e.estado.RespuestaEnCurso());
        QCOMPARE(e.Destino(), EstadoEntrada::Enviando);
        // Another answer asked for meanwhile is refused, not nested.
        QVERIFY(!EsperarRespuesta([&](std::function<void(bool)> fin) {
            RechazarPedidoAsincrono(e.estado, e.cliente, e.dialogos, e.ganchos, e.estado.Pedido,
                                    u"Cerrado"_s, u"Cerrado"_s, std::move(fin));
        }));
        // Still one query on the answer route, so the refused rejection never left, and the
        // acceptance is not reported before its reply is released.
        QTRY_COMPARE(e.Respuestas().size(), 1);
        QVERIFY(!entregada);
        e.backend.Soltar(RutaRespuesta);
        QTRY_VERIFY(entregada.has_value());
        QVERIFY(*entregada);
        QVERIFY(!e.estado.RespuestaEnCurso());
        QCOMPARE(e.llamadas, QStringList{u"imprimir 55 Aceptado"_s});
        QCOMPARE(e.Destino(), EstadoEntrada::Entregada);
        // After release: delivered, printed once, no answer in progress, entry Entregada. The
        // dialog recorder holds no boxes at all.
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // The same when its fate is unknown: the status is asked without a wait too, and a cut
    // acceptance that the backend has is printed once.
    void aceptacionAutomaticaCortadaQueLlego_data() { PorTransporte(); }
    void aceptacionAutomaticaCortadaQueLlego() {
        QFETCH(qint16, metcon);
        Entorno e(metcon);
        e.estado.ResolverPedido(TipoRespuesta::Aceptacion);
        // The answer is cut but the status says "#2#". The flow still runs without waiting, and
        // ends delivered after one send and one status query.
        e.backend.CerrarConexion(RutaRespuesta);
        e.backend.Responder(RutaEstadoPedido, "#2#");
        std::optional<bool> entregada;
        AceptarPedidoAsincrono(e.estado, e.cliente, e.dialogos, e.ganchos, e.estado.Pedido,
                               QuienResponde::Automatico, [&](bool ok) { entregada = ok; });
        QVERIFY(!entregada);
        QTRY_VERIFY(entregada.has_value());
        QVERIFY(*entregada);
        QCOMPARE(e.Respuestas().size(), 1);
        QCOMPARE(e.backend.Consultas(RutaEstadoPedido).size(), 1);
        QCOMPARE(e.llamadas, QStringList{u"imprimir 55 Aceptado"_s});
    }

    // Closing the desk while an answer is on its way: the request ends with the desk and its end
    // never runs, so nothing is taken as delivered or printed; the entry stays "sending" in the
    // file, which the next start reads as unknown.
    void salidaDuranteLaRespuesta_data() { PorTransporte(); }
    void salidaDuranteLaRespuesta() {
        QFETCH(qint16, metcon);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"bandejasalida.json"_s);
        // Declared outside the block so they outlive the Entorno, whose callback and hooks write
        // into them.
        std::optional<bool> entregada;
        QStringList llamadas;
        {
            Entorno e(metcon, ruta);
            e.backend.ResponderAlSoltar(RutaRespuesta, "\"ok\"");
            AceptarPedidoAsincrono(e.estado, e.cliente, e.dialogos, e.ganchos, e.estado.Pedido,
                                   QuienResponde::Personal, [&](bool ok) { entregada = ok; });
            QTRY_COMPARE(e.Respuestas().size(), 1);
            llamadas = e.llamadas;
            // The reply is released just before the Entorno is destroyed. The events that would
            // deliver it are only processed after the desk is gone.
            e.backend.Soltar(RutaRespuesta);
        }
        QCoreApplication::processEvents();
        QVERIFY(!entregada);
        QVERIFY(llamadas.isEmpty());
        // A fresh outbox reads the same file the way a next start would. The entry left Enviando
        // must come back as Desconocida.
        BandejaSalida siguiente;
        QVERIFY(!siguiente.Abrir(ruta, QDateTime::currentDateTime()).HayError());
        const std::optional<EntradaBandeja> dejada = siguiente.Buscar(false, u"55"_s);
        QVERIFY(dejada);
        QCOMPARE(dejada->estado, EstadoEntrada::Desconocida);
    }
};

// Runs the test under a QCoreApplication with no GUI, which provides the event loop that qWait,
// qWaitFor and the QTRY macros spin. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestBandeja)
#include "tst_bandeja.moc"
