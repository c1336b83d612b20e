// Withdrawal of an order or message answered elsewhere, against the fake backend over the real
// transports.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "orders/EstadoPedido.h"
#include "support/BackendFalso.h"
#include "support/EsperarPeticion.h"
#include "support/Pendientes.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// 5 August 2022, 09:07:03: the fixed clock's stamp.
const QString Sello = u"&fha=2022080590703"_s;

// A desk with an order pending; windows and the melody replaced by hooks and slots that note the
// calls.
class Entorno {
public:
    // metcon picks the transport: the rows call 0 libcurl and 1 Qt Network, and the default is 0.
    // Members are built in declaration order, so seguimiento comes after the state and client it
    // takes.
    explicit Entorno(qint16 metcon = 0)
        : estado(backend.URLRechazada(), backend.URLHttp()), cliente(estado, reloj, winInet, inet),
          seguimiento(estado, cliente) {
        estado.PasarAHttp();
        estado.metcon = metcon;
        estado.Credenciales.idEstablecimiento = 1234;
        estado.Credenciales.numconfig = 3;
        // "&", "#" and the blank would break the query unencoded.
        estado.Credenciales.password = u"cl&#1 x"_s;
        estado.IdEstablecimientoActivo = 1234;
        estado.ConfigGeneral.intervaloescaneopedactualizado = 20000;
        estado.Pedido.NumeroPedido = u"55"_s;
        estado.PedidoEnCurso = u"55"_s;
        estado.AnunciarPedido();

        // The hooks are set on the tracker built above; IdMensaje reads idMensaje on each call, so
        // a test can change the id while a request is out.
        GanchosSeguimiento& g = seguimiento.Ganchos();
        QObject::connect(&seguimiento, &SeguimientoPedido::PedidoEnPantallaRetirado, &estado,
                         [this] { llamadas.append(u"pedido retirado"_s); });
        g.IdMensaje = [this] {
            return idMensaje;
        };
        // Logs the stored message text as "respuesta <text>"; the message tests expect it before
        // the withdrawal signal.
        g.GuardarRespuestaMensaje = [this](const QString& r) {
            llamadas.append(u"respuesta "_s + r);
        };
        QObject::connect(&seguimiento, &SeguimientoPedido::MensajeEnPantallaRetirado, &estado,
                         [this] { llamadas.append(u"mensaje retirado"_s); });
    }

    QStringList Consultas(const QString& ruta) const { return backend.Consultas(ruta); }

    BackendFalso backend;
    Estado estado;
    RelojFijo reloj;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    SeguimientoPedido seguimiento;
    // Sent as idMensaje=77 in message status checks.
    QString idMensaje = u"77"_s;
    QStringList llamadas;
};

// A reply body with its HTTP status, 200 unless given; the body "<cerrar>" is a marker for closing
// the connection instead of replying.
struct Respuesta {
    QByteArray cuerpo;
    int estadoHttp = 200;
};

void Responder(BackendFalso& backend, const QString& ruta, const Respuesta& r) {
    // The marker ignores estadoHttp.
    if (r.cuerpo == "<cerrar>") {
        backend.CerrarConexion(ruta);
    } else {
        backend.Responder(ruta, r.cuerpo, r.estadoHttp);
    }
}

} // namespace

// Needed for Respuesta to travel as a column in QTest data rows and through QFETCH.
Q_DECLARE_METATYPE(Respuesta)

class TestSeguimiento : public QObject {
    Q_OBJECT

private slots:
    void consultasLlevanSusClavesEnOrden() {
        Entorno e;
        e.backend.Responder(RutaEstadoPedido, "#1#");
        e.backend.Responder(RutaEstadoMensaje, "#1;#");
        // Shared head of both status queries: establishment, password and config number, with the
        // password's '&', '#' and blank sent as %26, %23 and '+'.
        const QString comun = u"idEstablecimiento=1234&passwordconfig=cl%26%231+x&numconfig=3"_s;

        // The first tick has an order pending, so only the order's status is asked for.
        QVERIFY(Comprobar(e.seguimiento));
        // Once the order is resolved and a message announced, the second tick asks for the
        // message's status.
        e.estado.ResolverPedido(TipoRespuesta::Aceptacion);
        e.estado.AnunciarMensaje();
        QVERIFY(Comprobar(e.seguimiento));

        // Exactly two requests, one per route, each with its keys in this order and the stamp
        // last.
        QCOMPARE(e.backend.Peticiones().size(), 2);
        QCOMPARE(e.Consultas(RutaEstadoPedido),
                 QStringList{comun + u"&idPedidoEst=55&modeloImpresora=3&version=1.6.2"_s + Sello});
        QCOMPARE(e.Consultas(RutaEstadoMensaje),
                 QStringList{comun + u"&idMensaje=77&modeloImpresora=3&version=1.6.2"_s + Sello});
    }

    // Withdrawing rows carry a framed integer of 2 or more. Every '#' around it is stripped,
    // leading zeros are allowed, and a value beyond 64 bits still counts. One, zero, negative,
    // decimal, text, a missing or half frame, a trailing newline, an empty frame, an error marker,
    // an empty body, a 502 page and a closed connection each leave the order pending, on both
    // transports where both are listed.
    void estadoDelPedido_data() {
        QTest::addColumn<qint16>("metcon");
        QTest::addColumn<Respuesta>("respuesta");
        QTest::addColumn<bool>("retirado");

        QTest::newRow("2 retira") << qint16(0) << Respuesta{"#2#"} << true;
        QTest::newRow("2 retira, Qt Network") << qint16(1) << Respuesta{"#2#"} << true;
        QTest::newRow("5 retira") << qint16(0) << Respuesta{"#5#"} << true;
        QTest::newRow("cada # se quita") << qint16(0) << Respuesta{"##3##"} << true;
        QTest::newRow("ceros delante") << qint16(0) << Respuesta{"#002#"} << true;
        QTest::newRow("numero enorme")
            << qint16(0) << Respuesta{"#99999999999999999999999#"} << true;
        QTest::newRow("1 sigue") << qint16(0) << Respuesta{"#1#"} << false;
        QTest::newRow("0 sigue") << qint16(0) << Respuesta{"#0#"} << false;
        QTest::newRow("negativo sigue") << qint16(0) << Respuesta{"#-3#"} << false;
        QTest::newRow("decimal sigue") << qint16(0) << Respuesta{"#2.5#"} << false;
        QTest::newRow("texto sigue") << qint16(0) << Respuesta{"#Aceptado#"} << false;
        QTest::newRow("sin marco") << qint16(0) << Respuesta{"2"} << false;
        QTest::newRow("marco abierto") << qint16(0) << Respuesta{"#2"} << false;
        QTest::newRow("salto de linea") << qint16(0) << Respuesta{"#2#\n"} << false;
        QTest::newRow("marco vacio") << qint16(0) << Respuesta{"##"} << false;
        QTest::newRow("error") << qint16(0) << Respuesta{"error"} << false;
        QTest::newRow("vacia") << qint16(0) << Respuesta{""} << false;
        QTest::newRow("502") << qint16(0) << Respuesta{BackendFalso::Pagina502(), 502} << false;
        QTest::newRow("502, Qt Network")
            << qint16(1) << Respuesta{BackendFalso::Pagina502(), 502} << false;
        QTest::newRow("conexion cerrada") << qint16(0) << Respuesta{"<cerrar>"} << false;
        QTest::newRow("conexion cerrada, Qt Network")
            << qint16(1) << Respuesta{"<cerrar>"} << false;
    }
    // A withdrawal stops the alert, hides the windows and resumes polling without any answer
    // going to the backend; anything else leaves the order as it is and the next tick asks again.
    void estadoDelPedido() {
        QFETCH(qint16, metcon);
        QFETCH(Respuesta, respuesta);
        QFETCH(bool, retirado);
        Entorno e(metcon);
        e.estado.AnunciarMensaje(); // an order goes first
        // Only the order route gets this reply; the request count below shows nothing is sent to
        // the message route.
        Responder(e.backend, RutaEstadoPedido, respuesta);
        // Count poll resumes and alert stops; a withdrawal must fire each once.
        EspiaPendientes reanudar(e.estado, ConsultaReanudada);
        EspiaPendientes detener(e.estado, Retiradas);

        QVERIFY(Comprobar(e.seguimiento));

        // Sent once, whatever became of it; only the order is asked about.
        const qsizetype enviadas = e.Consultas(RutaEstadoPedido).size();
        QCOMPARE(enviadas, 1);
        QCOMPARE(e.backend.Peticiones().size(), enviadas);
        QVERIFY(e.estado.MensajePendiente());
        // The order id in progress is not cleared, even by a withdrawal.
        QCOMPARE(e.estado.PedidoEnCurso, u"55"_s);
        if (retirado) {
            QVERIFY(!e.estado.PedidoPendiente());
            QCOMPARE(e.llamadas, QStringList{u"pedido retirado"_s});
            QCOMPARE(reanudar.size(), 1);
            QCOMPARE(detener.size(), 1);
            // A withdrawal sends no answer to the backend.
            QVERIFY(e.Consultas(RutaRespuesta).isEmpty());
            return;
        }
        QVERIFY(e.estado.PedidoPendiente());
        QVERIFY(e.llamadas.isEmpty());
        QCOMPARE(reanudar.size(), 0);
        QCOMPARE(detener.size(), 0);

        // A later tick with a withdrawing reply proves a kept order is still tracked: one more
        // status request, and still no answer sent.
        e.backend.Responder(RutaEstadoPedido, "#2#");
        QVERIFY(Comprobar(e.seguimiento));
        QCOMPARE(e.Consultas(RutaEstadoPedido).size(), enviadas + 1);
        QVERIFY(!e.estado.PedidoPendiente());
        QCOMPARE(reanudar.size(), 1);
        QVERIFY(e.Consultas(RutaRespuesta).isEmpty());
    }

    // The frame holds a status and, after the first ';', the text. Later ';' stay in the text,
    // UTF-8 bytes are decoded, and without a ';' the text is empty. Statuses 2 and 3 withdraw; 1,
    // a non-number, an empty status, no frame or an error marker keep the message.
    void estadoDelMensaje_data() {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("retirado");
        QTest::addColumn<QString>("texto");

        QTest::newRow("respondido")
            << QByteArray("#2;Llegamos en 10#") << true << u"Llegamos en 10"_s;
        QTest::newRow("texto reparado") << QByteArray("#3;S\xc3\xad, a\xc3\xb1"
                                                      "adido#")
                                        << true << u"Sí, añadido"_s;
        QTest::newRow("punto y coma en el texto")
            << QByteArray("#2;Hoy; mañana no#") << true << u"Hoy; mañana no"_s;
        QTest::newRow("texto vacio") << QByteArray("#2;#") << true << QString();
        QTest::newRow("sin texto") << QByteArray("#2#") << true << QString();
        QTest::newRow("1 sigue") << QByteArray("#1;Hola#") << false << QString();
        QTest::newRow("estado no numerico") << QByteArray("#x;Hola#") << false << QString();
        QTest::newRow("estado vacio") << QByteArray("#;Hola#") << false << QString();
        QTest::newRow("sin marco") << QByteArray("2;Hola") << false << QString();
        QTest::newRow("error") << QByteArray("error") << false << QString();
    }
    void estadoDelMensaje() {
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, retirado);
        QFETCH(QString, texto);
        Entorno e;
        // The order is resolved first so only the message status is asked for.
        e.estado.ResolverPedido(TipoRespuesta::Aceptacion);
        e.estado.AnunciarMensaje();
        e.backend.Responder(RutaEstadoMensaje, respuesta);
        EspiaPendientes reanudar(e.estado, ConsultaReanudada);
        EspiaPendientes detener(e.estado, Retiradas);

        QVERIFY(Comprobar(e.seguimiento));

        QCOMPARE(e.backend.Peticiones().size(), 1);
        QCOMPARE(e.Consultas(RutaEstadoMensaje).size(), 1);
        QCOMPARE(e.estado.MensajePendiente(), !retirado);
        QVERIFY(!e.estado.PedidoPendiente());
        // A withdrawal saves the text before the withdrawal signal; otherwise neither hook runs.
        const QStringList llamadas =
            retirado ? QStringList{u"respuesta "_s + texto, u"mensaje retirado"_s} : QStringList{};
        QCOMPARE(e.llamadas, llamadas);
        QCOMPARE(reanudar.size(), retirado ? 1 : 0);
        QCOMPARE(detener.size(), retirado ? 1 : 0);
    }

    // Ticks with nothing pending, or a message whose id nobody can tell, send nothing.
    void sinNadaPendienteNoPregunta() {
        Entorno e;
        // The first tick runs with nothing pending.
        e.estado.ResolverPedido(TipoRespuesta::Aceptacion);
        QVERIFY(Comprobar(e.seguimiento));
        e.estado.AnunciarMensaje();
        // A message with no id cannot be asked about: the hook returns an empty string, and the
        // second tick must stay silent too.
        e.seguimiento.Ganchos().IdMensaje = [] {
            return QString();
        };
        QVERIFY(Comprobar(e.seguimiento));
        QVERIFY(e.backend.Peticiones().isEmpty());
        QVERIFY(e.llamadas.isEmpty());
    }

    // A tick while a check waits for a late answer sends nothing; the first check still
    // withdraws the order, once.
    void comprobacionSolapadaSeOmite_data() {
        QTest::addColumn<qint16>("metcon");
        // The same overlap is tried on both transports.
        QTest::newRow("libcurl") << qint16(0);
        QTest::newRow("Qt Network") << qint16(1);
    }
    void comprobacionSolapadaSeOmite() {
        QFETCH(qint16, metcon);
        Entorno e(metcon);
        // ResponderAlSoltar holds the reply until Soltar, so the status request is still out when
        // the timer fires 50 ms later.
        e.backend.ResponderAlSoltar(RutaEstadoPedido, "#2#");
        EspiaPendientes reanudar(e.estado, ConsultaReanudada);
        bool anidadaEjecutada = false;
        bool comprobandoDurante = false;
        // Inside the wait the tracker reports Comprobando, and two nested ticks must send nothing
        // before the reply is released.
        QTimer::singleShot(50, &e.estado, [&] {
            comprobandoDurante = e.seguimiento.Comprobando();
            e.seguimiento.ComprobarPedidoActualizado();
            e.seguimiento.ComprobarPedidoActualizado();
            anidadaEjecutada = true;
            e.backend.Soltar(RutaEstadoPedido);
        });

        QVERIFY(Comprobar(e.seguimiento));

        QVERIFY(anidadaEjecutada);
        QVERIFY(comprobandoDurante);
        // One request in total, one withdrawal and one resume, with the busy flag cleared once the
        // check ends.
        QCOMPARE(e.backend.Peticiones().size(), 1);
        QCOMPARE(e.llamadas, QStringList{u"pedido retirado"_s});
        QCOMPARE(reanudar.size(), 1);
        QVERIFY(!e.seguimiento.Comprobando());
    }

    // While the status request waits the staff may answer the order, and the poll may then
    // announce the next one: a late "answered elsewhere" must touch neither.
    void respuestaTardiaNoRetiraOtroPedido_data() {
        QTest::addColumn<bool>("nuevoPedido");
        QTest::newRow("respondido aqui") << false;
        QTest::newRow("respondido y otro anunciado") << true;
    }
    void respuestaTardiaNoRetiraOtroPedido() {
        QFETCH(bool, nuevoPedido);
        Entorno e;
        // The reply "#2#" is held back; meanwhile the timer changes the order, so the late reply
        // concerns order 55 only.
        e.backend.ResponderAlSoltar(RutaEstadoPedido, "#2#");
        EspiaPendientes reanudar(e.estado, ConsultaReanudada);
        EspiaPendientes detener(e.estado, Retiradas);
        QTimer::singleShot(50, &e.estado, [&] {
            // PonerPendientePedido sets whether another order is pending according to the row; the
            // number becomes 56 either way.
            PonerPendientePedido(e.estado, nuevoPedido);
            e.estado.Pedido.NumeroPedido = u"56"_s;
            // Only what the late status does counts from here.
            reanudar.clear();
            detener.clear();
            e.backend.Soltar(RutaEstadoPedido);
        });

        QVERIFY(Comprobar(e.seguimiento));

        // Pending only when a new order was announced; the late withdrawal logs nothing, resumes
        // nothing and stops nothing.
        QCOMPARE(e.estado.PedidoPendiente(), nuevoPedido);
        QVERIFY(e.llamadas.isEmpty());
        QCOMPARE(reanudar.size(), 0);
        QCOMPARE(detener.size(), 0);
    }

    // The same for a message answered here while its status was asked for.
    void respuestaTardiaNoRetiraOtroMensaje() {
        Entorno e;
        e.estado.ResolverPedido(TipoRespuesta::Aceptacion);
        e.estado.AnunciarMensaje();
        // The late "#2;Vale#" answers message 77, but the hook reports 78 by the time it arrives.
        e.backend.ResponderAlSoltar(RutaEstadoMensaje, "#2;Vale#");
        QTimer::singleShot(50, &e.estado, [&] {
            e.idMensaje = u"78"_s;
            e.backend.Soltar(RutaEstadoMensaje);
        });

        QVERIFY(Comprobar(e.seguimiento));

        // The message stays pending and its text is not saved.
        QVERIFY(e.estado.MensajePendiente());
        QVERIFY(e.llamadas.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSeguimiento)
#include "tst_seguimiento.moc"
