// The request that reaches the server at most once (the Qt transport's answers): its response
// reader, and the request over real sockets against the fake backend and a raw server.
#include "core/LectorRespuestaHttp.h"
#include "core/PeticionInet.h"
#include "core/PeticionUnaVez.h"
#include "support/BackendFalso.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Tests the HTTP response reader and the request that reaches the server at most once. Lector
// feeds each response to a LectorRespuestaHttp with a 16-byte body cap, first whole and then one
// byte at a time, optionally signals the close, and checks the phase, status and body it reached.
// The socket tests run PeticionUnaVez through Pedir against BackendFalso routes or a
// ServidorCrudo. They wait 200 ms and then count the requests the server saw, so a resend after a
// cut connection would show as an extra request. The two metatype declarations let Fase and
// DestinoPeticion be data columns.
Q_DECLARE_METATYPE(LectorRespuestaHttp::Fase)
Q_DECLARE_METATYPE(DestinoPeticion)

namespace {

using Fase = LectorRespuestaHttp::Fase;

// A server on loopback that answers every connection with the same raw bytes once it has read a
// request's headers, then closes; it keeps the request lines it read.
class ServidorCrudo : public QObject {
public:
    // Each accepted socket collects its bytes in leido until a blank line ends the headers, and
    // only then is the canned response written. A request split across several reads therefore
    // still gets exactly one answer. Every connection gets the same bytes, and the socket is the
    // context of its own lambdas and is deleted when it disconnects.
    explicit ServidorCrudo(QByteArray respuesta) : respuesta(std::move(respuesta)) {
        connect(&servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    leido[s].append(s->readAll());
                    // Headers are not complete yet, so it waits for more bytes. Any request body
                    // after the blank line is never awaited.
                    if (!leido[s].contains("\r\n\r\n")) {
                        return;
                    }
                    // Only the request line is kept, e.g. "GET /api/origen?y=2 HTTP/1.1", which
                    // Redirecciones compares.
                    lineas.append(leido[s].left(leido[s].indexOf("\r\n")));
                    s->write(this->respuesta);
                    // Closing right after the write lets a client that reads until close end its
                    // response, and it ends the exchange so the same connection cannot carry a
                    // second request.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one on loopback, and URL() reads it back
        // with serverPort.
        servidor.listen(QHostAddress::LocalHost);
    }
    QString URL() const { return u"http://127.0.0.1:%1"_s.arg(servidor.serverPort()); }

    QByteArray respuesta;
    QList<QByteArray> lineas;

private:
    QTcpServer servidor;
    QHash<QTcpSocket*, QByteArray> leido;
};

// Runs one request to its end on the event loop. The callback stores the result in the optional,
// and qWaitFor processes events until it is set. After 20 s qFatal aborts the whole run instead of
// returning an empty result. The url goes to PeticionUnaVez as UTF-8 bytes, and limites and
// autoridades pass through unchanged.
PeticionUnaVez::Resultado Pedir(const QString& url, LimitesPeticion limites = {},
                                const QByteArray& autoridades = {}) {
    PeticionUnaVez peticion(url.toUtf8(), limites, autoridades);
    std::optional<PeticionUnaVez::Resultado> resultado;
    peticion.Empezar([&](const PeticionUnaVez::Resultado& r) { resultado = r; });
    if (!QTest::qWaitFor([&] { return resultado.has_value(); }, 20000)) {
        qFatal("the request never ended");
    }
    return *resultado;
}

} // namespace

class TestPeticionUnaVez : public QObject {
    Q_OBJECT

private slots:
    // The reader, fed the whole response at once and again one byte at a time.
    void Lector_data() {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<bool>("cerrar"); // the connection closes after the bytes
        QTest::addColumn<Fase>("fase");
        QTest::addColumn<int>("estadoHttp");
        QTest::addColumn<QByteArray>("cuerpo");

        // Lector reads every row with a 16-byte body cap, which decides the Excedida rows: a
        // Content-Length of 17, a 0x10-byte chunk followed by one more byte, or 17 bytes read
        // until the close. EstadoHttp stays 0 in rows whose status line or headers are refused,
        // and is 200 where only the body fails.
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        QTest::newRow("longitud") << ok + "Content-Length: 4\r\n\r\nhola" << false << Fase::Completa
                                  << 200 << QByteArray("hola");
        // Bytes past the declared length are dropped: a length of 2 over "hola" gives "ho" and the
        // response is Completa.
        QTest::newRow("longitud, lo que sigue se ignora")
            << ok + "Content-Length: 2\r\n\r\nhola" << false << Fase::Completa << 200
            << QByteArray("ho");
        // Four of nine bytes are Invalida once the connection closes, but still Leyendo (next row)
        // while it stays open. The partial body is kept in both cases.
        QTest::newRow("longitud, cortada") << ok + "Content-Length: 9\r\n\r\nhola" << true
                                           << Fase::Invalida << 200 << QByteArray("hola");
        QTest::newRow("longitud, aún faltan") << ok + "Content-Length: 9\r\n\r\nhola" << false
                                              << Fase::Leyendo << 200 << QByteArray("hola");
        // Chunk sizes are hex, so A is 10. The ";x=y" extension is skipped, and the trailer after
        // the zero chunk is read up to its blank line before the response is Completa.
        QTest::newRow("trozos con extensión y remolque")
            << ok + "Transfer-Encoding: chunked\r\n\r\n4;x=y\r\nhola\r\nA\r\n0123456789\r\n"
                    "0\r\nX-Fin: 1\r\n\r\n"
            << false << Fase::Completa << 200 << QByteArray("hola0123456789");
        QTest::newRow("trozos sin el último")
            << ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nhola\r\n"
            << true << Fase::Invalida << 200 << QByteArray("hola");
        QTest::newRow("trozo de tamaño ilegible")
            << ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhola\r\n"
            << false << Fase::Invalida << 200 << QByteArray();
        // After a 2-byte chunk the reader expects CRLF. Finding "aa" there makes the response
        // Invalida, but the "ho" already read is kept.
        QTest::newRow("trozo que no acaba en fin de línea")
            << ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nholaa" << false << Fase::Invalida << 200
            << QByteArray("ho");
        // With neither a length nor chunking the body runs until the close, so only the row with
        // cerrar reaches Completa.
        QTest::newRow("hasta el cierre")
            << ok + "\r\nhola" << true << Fase::Completa << 200 << QByteArray("hola");
        QTest::newRow("hasta el cierre, aún abierta")
            << ok + "\r\nhola" << false << Fase::Leyendo << 200 << QByteArray("hola");
        // The interim 100 response is skipped, and both the status and the body come from the
        // final 502.
        QTest::newRow("100 y después la respuesta")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 502 Bad Gateway\r\n"
                          "Content-Length: 3\r\n\r\nmal")
            << false << Fase::Completa << 502 << QByteArray("mal");
        QTest::newRow("204 sin cuerpo") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false
                                        << Fase::Completa << 204 << QByteArray();
        // Bare LF line ends and HTTP/1.0 are accepted.
        QTest::newRow("solo saltos de línea")
            << QByteArray("HTTP/1.0 200 OK\nContent-Length: 2\n\nok") << false << Fase::Completa
            << 200 << QByteArray("ok");
        QTest::newRow("no es HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false
                                    << Fase::Invalida << 0 << QByteArray();
        QTest::newRow("estado ilegible") << QByteArray("HTTP/1.1 2x0 OK\r\n\r\n") << false
                                         << Fase::Invalida << 0 << QByteArray();
        // Two Content-Length headers that disagree are refused outright rather than one of them
        // being picked.
        QTest::newRow("longitudes distintas")
            << ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc" << false << Fase::Invalida
            << 0 << QByteArray();
        QTest::newRow("cortada en las cabeceras")
            << ok + "Content-Le" << true << Fase::Invalida << 0 << QByteArray();
        QTest::newRow("longitud mayor que el tope")
            << ok + "Content-Length: 17\r\n\r\n"
            << false << Fase::Excedida << 200 << QByteArray();
        QTest::newRow("trozos mayores que el tope")
            << ok + "Transfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n1\r\nx\r\n"
            << false << Fase::Excedida << 200 << QByteArray();
        QTest::newRow("hasta el cierre, mayor que el tope")
            << ok + "\r\n" + QByteArray(17, 'x') << false << Fase::Excedida << 200 << QByteArray();
        // A header line that never ends, MaxCabeceras bytes of value with no line break, trips the
        // header cap instead of buffering without bound.
        QTest::newRow("cabeceras sin fin")
            << ok + "X: " + QByteArray(LectorRespuestaHttp::MaxCabeceras, 'a') << false
            << Fase::Excedida << 0 << QByteArray();
    }
    // Each row runs twice on a fresh reader, once fed whole and once byte by byte. Both runs must
    // agree, so no result may depend on where the input was split.
    void Lector() {
        QFETCH(QByteArray, datos);
        QFETCH(bool, cerrar);
        QFETCH(Fase, fase);
        QFETCH(int, estadoHttp);
        QFETCH(QByteArray, cuerpo);
        constexpr qint64 Tope = 16;
        for (const bool aTrozos : {false, true}) {
            LectorRespuestaHttp lector(Tope);
            if (aTrozos) {
                for (const char c : datos) {
                    lector.Anadir(QByteArrayView(&c, 1));
                }
            } else {
                lector.Anadir(datos);
            }
            if (cerrar) {
                // The close is signalled after all the bytes, so it only changes rows that were
                // still reading.
                lector.CerrarConexion();
            }
            QCOMPARE(lector.Estado(), fase);
            QCOMPARE(lector.EstadoHttp(), estadoHttp);
            QCOMPARE(lector.Cuerpo(), cuerpo);
        }
    }

    // Over real sockets: what came back, and how far the request got when nothing did. The
    // server must see a request cut before its response exactly once.
    void Destinos_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<DestinoPeticion>("destino");
        QTest::addColumn<int>("estadoHttp");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("vistas"); // requests the backend received
        // vistas is 1 for a request that was answered, cut or left hanging, and 0 when the
        // connection was refused, the certificate rejected or the scheme was not HTTP. Incierta
        // pairs with a request the server received; NoEnviada pairs with one it never saw.
        QTest::newRow("respondida")
            << u"ok"_s << DestinoPeticion::Respondida << 200 << u"ok"_s << 1;
        QTest::newRow("504") << u"504"_s << DestinoPeticion::Respondida << 504 << u"gw"_s << 1;
        QTest::newRow("por partes")
            << u"partes"_s << DestinoPeticion::Respondida << 200 << QString(3000, u'p') << 1;
        QTest::newRow("https de confianza")
            << u"https"_s << DestinoPeticion::Respondida << 200 << u"ok"_s << 1;
        QTest::newRow("cortada tras leerla")
            << u"cerrada"_s << DestinoPeticion::Incierta << 0 << u"error"_s << 1;
        QTest::newRow("cortada a medias")
            << u"cortada"_s << DestinoPeticion::Incierta << 0 << u"error"_s << 1;
        QTest::newRow("sin respuesta a tiempo")
            << u"colgada"_s << DestinoPeticion::Incierta << 0 << u"error"_s << 1;
        QTest::newRow("conexión rechazada")
            << u"rechazada"_s << DestinoPeticion::NoEnviada << 0 << u"error"_s << 0;
        QTest::newRow("certificado autofirmado")
            << u"autofirmado"_s << DestinoPeticion::NoEnviada << 0 << u"error"_s << 0;
        QTest::newRow("dirección que no es web")
            << u"ftp"_s << DestinoPeticion::NoEnviada << 0 << u"error"_s << 0;
    }
    void Destinos() {
        QFETCH(QString, caso);
        QFETCH(DestinoPeticion, destino);
        QFETCH(int, estadoHttp);
        QFETCH(QString, texto);
        QFETCH(int, vistas);

        BackendFalso backend;
        backend.Responder(u"ok"_s, "ok");
        backend.Responder(u"https"_s, "ok");
        backend.Responder(u"504"_s, "gw", 504);
        backend.ResponderPorPartes(u"partes"_s, QByteArray(3000, 'p'));
        backend.CerrarConexion(u"cerrada"_s);
        backend.ResponderCortado(u"cortada"_s, "0123456789", 4);
        backend.Colgar(u"colgada"_s);
        // Only four cases change the base; all others use the plain HTTP address, where caso is
        // also the route.
        QString base = backend.URLHttp();
        QByteArray autoridades;
        if (caso == u"rechazada") {
            base = backend.URLRechazada();
        } else if (caso == u"autofirmado") {
            base = backend.URLHttpsQueFalla();
        } else if (caso == u"https") {
            base = backend.URLHttpsConfiable();
            autoridades = backend.CertificadoAutoridad();
        } else if (caso == u"ftp") {
            base = u"ftp://127.0.0.1/api/"_s;
        }
        LimitesPeticion limites;
        // 1500 ms bounds the hanging route, and that row alone must report tiempoAgotado.
        limites.totalMs = 1500;
        const PeticionUnaVez::Resultado r =
            Pedir(base + caso + u"?a=1&b=%F1"_s, limites, autoridades);
        QCOMPARE(r.respuesta.destino, destino);
        QCOMPARE(r.respuesta.estadoHttp, estadoHttp);
        QCOMPARE(r.respuesta.texto, texto);
        QCOMPARE(r.tiempoAgotado, caso == u"colgada");
        // Give a transport that would send it again the time to do so.
        QTest::qWait(200);
        QCOMPARE(backend.Peticiones().size(), vistas);
        if (vistas == 1) {
            QCOMPARE(backend.Peticiones().constFirst().consulta, u"a=1&b=%F1"_s);
        }
    }

    // A redirection is followed, with a request of its own to the new address.
    void Redirecciones() {
        BackendFalso backend;
        backend.Responder(u"destino"_s, "llego");
        // The raw server answers with a 302 pointing at the backend. A single recorded request
        // line there and x=1 once at the backend show that the redirect was followed with a new
        // request and nothing was repeated.
        ServidorCrudo redirige(
            "HTTP/1.1 302 Found\r\nLocation: " + (backend.URLHttp() + u"destino?x=1"_s).toUtf8() +
            "\r\nContent-Length: 0\r\n\r\n");
        const PeticionUnaVez::Resultado r = Pedir(redirige.URL() + u"/api/origen?y=2"_s);
        QCOMPARE(r.respuesta.estadoHttp, 200);
        QCOMPARE(r.respuesta.texto, u"llego"_s);
        QCOMPARE(redirige.lineas, QList<QByteArray>{"GET /api/origen?y=2 HTTP/1.1"});
        QCOMPARE(backend.Consultas(u"destino"_s), QStringList{u"x=1"_s});
    }

    // The Qt transport's requests go this way.
    void TransporteInetNoRepite() {
        BackendFalso backend;
        backend.CerrarConexion(u"cerrada"_s);
        PeticionInet inet;
        std::optional<RespuestaTransporte> asincrona;
        inet.ObtenerAsincrono(backend.URLHttp() + u"cerrada?a=2"_s, this,
                              [&](const RespuestaTransporte& r) { asincrona = r; });
        // The callback must not run inside ObtenerAsincrono. It arrives only through the event
        // loop that QTRY_VERIFY spins.
        QVERIFY(!asincrona);
        QTRY_VERIFY(asincrona.has_value());
        QCOMPARE(asincrona->destino, DestinoPeticion::Incierta);
        QTest::qWait(200);
        // Even though the connection was closed after the request was read, the query a=2 reaches
        // the backend once, with no retry.
        QCOMPARE(backend.Consultas(u"cerrada"_s), QStringList{u"a=2"_s});
    }
};

QTEST_GUILESS_MAIN(TestPeticionUnaVez)
#include "tst_peticionunavez.moc"
