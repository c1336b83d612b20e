// The answers to an order without windows: the minutes table, the reason rules and the
// rejection request over the real transports against the fake backend.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/TextoURL.h"
#include "orders/EstadoPedido.h"
#include "orders/ObtenerPedido.h"
#include "orders/RespuestaPedido.h"
#include "support/BackendFalso.h"
#include "support/EsperarPeticion.h"
#include "support/EsperarRespuesta.h"
#include "support/Pendientes.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Last key of every query stamped by the fixed clock; tests match query tails against it verbatim,
// so a change to the clock or to key order breaks those comparisons.
const QString Sello = u"&fha=2022080590703"_s;

// A query as a server reads it: its keys in order, and the decoded values of one key.
QStringList Claves(const QString& consulta) {
    // Splits on every raw '&' and keeps the text before the first '=' of each piece, undecoded. A
    // value sent with an unencoded '&' therefore shows up as an extra key: "a=1&o=7 & #1" gives a,
    // o and " #1". An empty query gives one empty key.
    QStringList claves;
    for (const QString& par : consulta.split(u'&')) {
        claves.append(par.section(u'=', 0, 0));
    }
    return claves;
}
// Keeps everything after the first '=' of each matching piece, so a value holding '=' stays whole,
// and decodes it. A key sent twice yields two entries, so comparing with a one-item list also
// proves the key appears once.
QStringList Valores(const QString& consulta, const QString& clave) {
    QStringList valores;
    for (const QString& par : consulta.split(u'&')) {
        if (par.section(u'=', 0, 0) == clave) {
            valores.append(DecodificarURL(par.section(u'=', 1)));
        }
    }
    return valores;
}

// Members are built in declaration order: backend comes first because estado takes its URLs, and
// cliente comes last because it takes estado, the fixed clock and both transports.
struct Entorno {
    Entorno()
        : estado(backend.URLRechazada(), backend.URLHttp()), cliente(estado, reloj, winInet, inet) {
        estado.PasarAHttp();
        estado.IdEstablecimientoActivo = 1234;
        // Holds '&' and a blank so its encoding can be checked: it reaches the query as
        // p=pg%261+x.
        estado.ConfigGeneral.pgprs = u"pg&1 x"_s;
        // Both number fields are set before the order is announced, so it stays pending until an
        // answer resolves it.
        estado.PedidoEnCurso = u"55"_s;
        estado.Pedido.NumeroPedido = u"55"_s;
        estado.AnunciarPedido();
        estado.Pedido.FormaEntrega = u"Recogen"_s;
        estado.Pedido.Estado = u"Pendiente"_s;
        // Notes the order status and both flags as "imprimir Estado|aplazar|soloCocina" and
        // reports success; a rejection is expected to log "imprimir Rechazado|1|0".
        ganchos.ImprimirPedido = [this](const Pedido& p, bool aplazar, bool soloCocina) {
            llamadas.append(u"imprimir %1|%2|%3"_s.arg(p.Estado, aplazar ? u"1"_s : u"0"_s,
                                                       soloCocina ? u"1"_s : u"0"_s));
            return true;
        };
        QObject::connect(&estado, &Estado::PedidoEnPantallaRespondido, &estado,
                         [this](TipoRespuesta tipo) {
                             // Acceptances hide nothing; every other answer type logs "ocultar",
                             // which the rejection test expects first in the log.
                             if (tipo != TipoRespuesta::Aceptacion) {
                                 llamadas.append(u"ocultar"_s);
                             }
                         });
        // The main window minimises itself on this signal when minimizartrasresp is on.
        QObject::connect(&estado, &Estado::RespuestaEntregada, &estado, [this] {
            // The flag is read when the signal fires, so a test may switch it on after building
            // the environment.
            if (estado.ConfigGeneral.minimizartrasresp) {
                llamadas.append(u"minimizar"_s);
            }
        });
    }

    // Only queries sent to the answer route; status checks and downloads are read from the backend
    // by their own routes.
    QStringList Consultas() const { return backend.Consultas(RutaRespuesta); }

    BackendFalso backend;
    Estado estado;
    RelojFijo reloj;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    RegistroDialogos dialogos;
    GanchosRespuesta ganchos;
    // Ordered log of hooks and signal handlers; tests compare it whole, so order and duplicates
    // count.
    QStringList llamadas;
};

} // namespace

class TestRespuestas : public QObject {
    Q_OBJECT

private slots:
    void tablaDeMinutos() {
        const QList<std::pair<QString, int>> esperados = {
            {u"5 minutos"_s, 5},       {u"10 minutos"_s, 10},     {u"15 minutos"_s, 15},
            {u"20 minutos"_s, 20},     {u"25 minutos"_s, 25},     {u"30 minutos"_s, 30},
            {u"35 minutos"_s, 35},     {u"40 minutos"_s, 40},     {u"45 minutos"_s, 45},
            {u"50 minutos"_s, 50},     {u"55 minutos"_s, 55},     {u"1 hora"_s, 60},
            {u"1 hora 15 min."_s, 75}, {u"1 hora 30 min."_s, 90}, {u"1 hora 45 min."_s, 105},
            {u"2 horas"_s, 120},       {u"No especificar"_s, 0},
        };
        // Checked before the loop so it cannot index past the expected list; the table has 17
        // buttons, with "No especificar" last and worth 0 minutes.
        QCOMPARE(esperados.size(), NumeroBotonesMinutos);
        for (int i = 0; i < NumeroBotonesMinutos; ++i) {
            QCOMPARE(BotonMinutosDe(i).texto, esperados[i].first);
            QCOMPARE(BotonMinutosDe(i).minutos, esperados[i].second);
        }
    }

    // Index 0 with the no-motive label means nothing was picked, and then the extra text alone
    // must reach 10 characters, as the 10 and 9 character rows show. When both are given, the
    // expected text keeps three blanks between the label and the extra text and drops its trailing
    // blank.
    void motivoEnviado_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<QString>("masInfo");
        QTest::addColumn<bool>("suficiente");
        QTest::addColumn<QString>("motivo");

        const QString ninguno = TextoSinMotivo();
        QTest::newRow("motivo sin texto") << 1 << u"Cerrado"_s << QString() << true << u"Cerrado"_s;
        QTest::newRow("solo texto, 10")
            << 0 << ninguno << u"0123456789"_s << true << u"0123456789"_s;
        QTest::newRow("solo texto, 9") << 0 << ninguno << u"012345678"_s << false << u"012345678"_s;
        QTest::newRow("ambos") << 2 << u"Lejos"_s << u"  muy lejos "_s << true
                               << u"Lejos   muy lejos"_s;
        QTest::newRow("nada") << 0 << ninguno << QString() << false << QString();
    }
    // Sufficiency is judged from the index and the extra text, while the sent text comes from the
    // label and the extra text, so each row feeds both rules.
    void motivoEnviado() {
        QFETCH(int, indice);
        QFETCH(QString, elegido);
        QFETCH(QString, masInfo);
        QFETCH(bool, suficiente);
        QFETCH(QString, motivo);
        QCOMPARE(MotivoSuficiente(indice, masInfo), suficiente);
        QCOMPARE(TextoMotivoRechazo(elegido, masInfo), motivo);
    }

    // Only "Pendiente" gives the reject wording; each of the four later statuses switches title,
    // button and payment note to cancel.
    void textosSegunEstado() {
        const TextosRechazo nuevo = TextosVentanaRechazo(u"Pendiente"_s);
        QCOMPARE(nuevo.titulo, u"Rechazar Pedido"_s);
        QCOMPARE(nuevo.boton, u"Rechazar"_s);
        QVERIFY(nuevo.infoPago.startsWith(u"Al rechazar el pedido"_s));
        for (const QString& aceptado :
             {u"Aceptado"_s, u"Preparado"_s, u"En reparto"_s, u"Entregado"_s}) {
            const TextosRechazo t = TextosVentanaRechazo(aceptado);
            QCOMPARE(t.titulo, u"Cancelar Pedido"_s);
            QCOMPARE(t.boton, u"Cancelar Pedido"_s);
            QVERIFY(t.infoPago.startsWith(u"Al cancelar el pedido"_s));
        }
    }

    // Every character that could cut the query or add a key reaches the backend as typed.
    void rechazoLlegaIntacto() {
        Entorno e;
        // Switched on so the minimise handler runs and its place at the end of the log is checked.
        e.estado.ConfigGeneral.minimizartrasresp = true;
        e.backend.Responder(RutaRespuesta, "ok");
        // Counts resumes of the order poll; one is expected after a successful rejection.
        EspiaPendientes reanudar(e.estado, ConsultaReanudada);
        const QString motivo = u"Sin gas & sin luz #2 al 100% + cerrado"_s;

        // EsperarRespuesta runs the request and waits for fin; true here means the rejection was
        // reported done.
        QVERIFY(EsperarRespuesta([&](std::function<void(bool)> fin) {
            RechazarPedidoAsincrono(e.estado, e.cliente, e.dialogos, e.ganchos, e.estado.Pedido,
                                    motivo, u"Otro"_s, std::move(fin));
        }));

        const QStringList consultas = e.Consultas();
        QCOMPARE(consultas.size(), 1);
        // Key order is fixed: establishment, order number, action, then the motive under m. After
        // it, dt and u carry fixed text and p the encoded pgprs.
        const QString prefijo = u"a=1234&o=55&ak=Rejected&m="_s;
        const QString resto = u"&dt=nousado&u=nousado&p=pg%261+x"_s + Sello;
        QVERIFY(consultas[0].startsWith(prefijo));
        QVERIFY(consultas[0].endsWith(resto));
        // The encoded motive is what lies between the two fixed ends: the full length minus the
        // lengths of both.
        const QString enviado =
            consultas[0].mid(prefijo.size(), consultas[0].size() - prefijo.size() - resto.size());
        // None of these may appear raw, or the server would split the value; decoding must then
        // give back the typed text exactly.
        QVERIFY(!enviado.contains(u'&') && !enviado.contains(u'#') && !enviado.contains(u' '));
        QCOMPARE(DecodificarURL(enviado), motivo);

        QVERIFY(!e.estado.PedidoPendiente());
        QCOMPARE(reanudar.size(), 1);
        QCOMPARE(e.estado.Pedido.Estado, u"Rechazado"_s);
        // The stored reason is the label argument "Otro", not the typed text that went to the
        // backend.
        QCOMPARE(e.estado.Pedido.MotivoRechazo, u"Otro"_s);
        // Hiding comes first, then the deferred, non-kitchen print of the rejected order, then
        // minimising.
        QCOMPARE(e.llamadas,
                 (QStringList{u"ocultar"_s, u"imprimir Rechazado|1|0"_s, u"minimizar"_s}));
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // An order number with "&", "#" and a blank (and a delivery code with them) is one value of
    // one key in every request about the order: its acceptance, its rejection, its status check
    // and its download.
    void numeroConSimbolosLlegaEntero() {
        const QString numero = u"7 & #1"_s;
        // Holds "&re=", so unencoded it would add a second re key to the acceptance query.
        const QString reparto = u"ES&re=BZ #"_s;
        Entorno e;
        e.estado.Pedido.NumeroPedido = numero;
        e.estado.PedidoEnCurso = numero;
        e.estado.Pedido.TipoReparto = reparto;
        e.backend.Responder(RutaRespuesta, "ok");
        // Still waiting on the backend: not withdrawn.
        e.backend.Responder(RutaEstadoPedido, "#1#");

        // The acceptance goes on a copy with an estimated time, which reaches the query as
        // m=15_Minutos.
        Pedido aceptado = e.estado.Pedido;
        aceptado.TiempoEstimado = u"15"_s;
        QVERIFY(EsperarRespuesta([&](std::function<void(bool)> fin) {
            AceptarPedidoAsincrono(e.estado, e.cliente, e.dialogos, e.ganchos, aceptado,
                                   QuienResponde::Personal, std::move(fin));
        }));
        QVERIFY(EsperarRespuesta([&](std::function<void(bool)> fin) {
            RechazarPedidoAsincrono(e.estado, e.cliente, e.dialogos, e.ganchos, e.estado.Pedido,
                                    u"Cerrado"_s, u"Cerrado"_s, std::move(fin));
        }));
        // Announced again after the rejection resolved it, so the status check has a pending order
        // to ask about.
        e.estado.AnunciarPedido();
        SeguimientoPedido seguimiento(e.estado, e.cliente);
        QVERIFY(Comprobar(seguimiento));
        QObject contexto;
        // The outer optional says the callback ran and the inner one is the download itself. The
        // wait allows 20 seconds, and the test expects the callback to receive an empty result.
        std::optional<std::optional<PedidoObtenido>> descargado;
        ObtenerPedidoLeidoAsincrono(
            e.estado, e.cliente, e.dialogos, numero, &contexto,
            [&descargado](const std::optional<PedidoObtenido>& o) { descargado = o; });
        QVERIFY(QTest::qWaitFor([&descargado] { return descargado.has_value(); }, 20000));
        QVERIFY(!descargado->has_value());

        const QStringList respuestas = e.Consultas();
        // Acceptance first, rejection second; only the acceptance carries re, just before the
        // stamp.
        QCOMPARE(respuestas.size(), 2);
        QCOMPARE(Claves(respuestas[0]), (QStringList{u"a"_s, u"o"_s, u"ak"_s, u"m"_s, u"dt"_s,
                                                     u"u"_s, u"p"_s, u"re"_s, u"fha"_s}));
        QCOMPARE(Valores(respuestas[0], u"o"_s), QStringList{numero});
        QCOMPARE(Valores(respuestas[0], u"re"_s), QStringList{reparto});
        QCOMPARE(Valores(respuestas[0], u"m"_s), QStringList{u"15_Minutos"_s});
        QCOMPARE(Claves(respuestas[1]),
                 (QStringList{u"a"_s, u"o"_s, u"ak"_s, u"m"_s, u"dt"_s, u"u"_s, u"p"_s, u"fha"_s}));
        QCOMPARE(Valores(respuestas[1], u"o"_s), QStringList{numero});

        // Status check and download share these keys in this order, with the number under
        // idPedidoEst.
        const QStringList claves = {
            u"idEstablecimiento"_s, u"passwordconfig"_s, u"numconfig"_s, u"idPedidoEst"_s,
            u"modeloImpresora"_s,   u"version"_s,        u"fha"_s};
        const QStringList estados = e.backend.Consultas(RutaEstadoPedido);
        QCOMPARE(estados.size(), 1);
        QCOMPARE(Claves(estados[0]), claves);
        QCOMPARE(Valores(estados[0], u"idPedidoEst"_s), QStringList{numero});
        const QStringList descargas = e.backend.Consultas(RutaPedido);
        QCOMPARE(descargas.size(), 1);
        QCOMPARE(Claves(descargas[0]), claves);
        QCOMPARE(Valores(descargas[0], u"idPedidoEst"_s), QStringList{numero});
        // None of the four requests showed a dialog.
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // The answer did not reach the backend: the transport failed, the server failed, or a
    // gateway answered in its place, and the order is still open. Nothing is taken as done.
    void rechazoSinConexion_data() {
        // Three ways the answer fails: a transport error marker, a server error body and a gateway
        // page.
        QTest::addColumn<QByteArray>("respuesta");
        QTest::newRow("transporte") << QByteArray("error");
        QTest::newRow("servidor") << QByteArray("{\"status\":500}");
        QTest::newRow("pasarela") << QByteArray("<html><title>502 Bad Gateway</title></html>");
    }
    void rechazoSinConexion() {
        QFETCH(QByteArray, respuesta);
        Entorno e;
        e.backend.Responder(RutaRespuesta, respuesta);
        e.backend.Responder(RutaEstadoPedido, "#1#"); // still open: it did not arrive
        // The no-connection dialog is answered in advance so the request can finish without a
        // user.
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        EspiaPendientes reanudar(e.estado, ConsultaReanudada);

        // False: the rejection is reported as not done.
        QVERIFY(!EsperarRespuesta([&](std::function<void(bool)> fin) {
            RechazarPedidoAsincrono(e.estado, e.cliente, e.dialogos, e.ganchos, e.estado.Pedido,
                                    u"Cerrado"_s, u"Cerrado"_s, std::move(fin));
        }));

        // Exactly one dialog appears, the no-connection text with an exclamation icon. The order
        // keeps its status and motive, and no hook or signal handler ran, not even hiding.
        QCOMPARE(e.dialogos.Textos(), QStringList{TextoSinConexionRespuesta()});
        QCOMPARE(e.dialogos.Cajas().first().icono, IconoDialogo::Exclamacion);
        QVERIFY(e.estado.PedidoPendiente());
        QCOMPARE(e.estado.Pedido.Estado, u"Pendiente"_s);
        QVERIFY(e.estado.Pedido.MotivoRechazo.isEmpty());
        QCOMPARE(reanudar.size(), 0);
        QVERIFY(e.llamadas.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRespuestas)
#include "tst_respuestas.moc"
