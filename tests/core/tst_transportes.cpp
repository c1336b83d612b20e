/*
 * Runs PeticionWinInet and PeticionInet against the same fake backend and compares what each hands
 * back. CrearTransporte picks one by name, and Obtener starts a request and waits on the event
 * loop for its callback. The row helpers add one row per transport for each case, so the expected
 * text and EfectoConexion can differ where the two reading rules differ. The cases cover body
 * trimming, unknown routes, failures that must give "error" with SinConexion, the size cap,
 * sending the URL unchanged, redirections, the user agent and overlapping requests.
 */
#include "core/ClienteBackend.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/Texto1252.h"
#include "support/BackendFalso.h"

#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(EfectoConexion)

namespace {

// Any name other than "wininet" gives the Qt transport.
std::unique_ptr<Transporte> CrearTransporte(const QString& nombre, LimitesPeticion limites = {}) {
    if (nombre == u"wininet") {
        return std::make_unique<PeticionWinInet>(limites);
    }
    return std::make_unique<PeticionInet>(limites);
}

// One request, waited for here. Its end must come from the event loop, never from inside the
// call.
RespuestaTransporte Obtener(Transporte& transporte, const QString& url) {
    QObject contexto;
    std::optional<RespuestaTransporte> respuesta;
    transporte.ObtenerAsincrono(url, &contexto,
                                [&respuesta](const RespuestaTransporte& r) { respuesta = r; });
    // A result already set here means the callback ran synchronously. The test then fails and
    // returns an empty response.
    if (respuesta) {
        QTest::qFail("the request ended inside the call", __FILE__, __LINE__);
        return {};
    }
    if (!QTest::qWaitFor([&respuesta] { return respuesta.has_value(); }, 20000)) {
        QTest::qFail("the request never ended", __FILE__, __LINE__);
        return {};
    }
    return *respuesta;
}

// A body whose every position is told apart from its neighbours.
QByteArray Patron(int longitud) {
    // Letters A to Z cycle, so 200 bytes are A..Z seven times followed by A..R. A lost, doubled or
    // shifted byte therefore changes the comparison.
    QByteArray bytes;
    for (int i = 0; i < longitud; ++i) {
        bytes.append(static_cast<char>('A' + i % 26));
    }
    return bytes;
}

// Rows for both transports; they differ only where their reading rules differ.
void FilaDoble(const char* caso, const QByteArray& cuerpo, int estadoHttp,
               const QString& textoWinInet, EfectoConexion efectoWinInet, const QString& textoInet,
               EfectoConexion efectoInet) {
    QTest::addRow("wininet: %s", caso)
        << u"wininet"_s << cuerpo << estadoHttp << textoWinInet << efectoWinInet;
    QTest::addRow("inet: %s", caso) << u"inet"_s << cuerpo << estadoHttp << textoInet << efectoInet;
}

// Both transports are expected to give the body decoded one character per byte, with EnLinea.
void FilaIgual(const char* caso, const QByteArray& cuerpo, int estadoHttp = 200) {
    const QString texto = DesdeWindows1252(cuerpo);
    FilaDoble(caso, cuerpo, estadoHttp, texto, EfectoConexion::EnLinea, texto,
              EfectoConexion::EnLinea);
}

// Serves the tests whose only data is which transport to build.
void ColumnaTransporte() {
    QTest::addColumn<QString>("transporte");
    QTest::newRow("wininet") << u"wininet"_s;
    QTest::newRow("inet") << u"inet"_s;
}

} // namespace

class TestTransportes : public QObject {
    Q_OBJECT

private slots:
    void ArmarCuerpo_data() {
        QTest::addColumn<QByteArray>("recibido");
        QTest::addColumn<QByteArray>("cuerpo");
        const QByteArray largo = Patron(200);
        // ArmarCuerpo always drops leading blanks, so three blanks come back empty. It then
        // removes every NUL wherever it sits, which is why "a\0b\0\0c" gives "abc".
        QTest::newRow("vacio") << QByteArray() << QByteArray();
        QTest::newRow("un byte") << QByteArray("x") << QByteArray("x");
        QTest::newRow("solo blancos") << QByteArray("   ") << QByteArray();
        QTest::newRow("exactamente 128") << Patron(128) << Patron(128);
        QTest::newRow("129") << Patron(129) << Patron(129);
        QTest::newRow("blancos al principio") << QByteArray("  x y") << QByteArray("x y");
        // Below 128 bytes the padding follows the blanks; at 128 there is no padding.
        QTest::newRow("127 con blanco final") << Patron(126) + " " << Patron(126) + " ";
        QTest::newRow("128 con blancos finales") << Patron(126) + "  " << Patron(126);
        QTest::newRow("largo con blancos finales") << largo + "   " << largo;
        QTest::newRow("NUL intercalados") << QByteArray("a\0b\0\0c", 6) << QByteArray("abc");
        // Blanks are trimmed before NULs are removed: a NUL at either end shields them.
        QTest::newRow("NUL antes de blancos") << QByteArray("\0  ", 3) + largo << "  " + largo;
        QTest::newRow("NUL tras blancos") << largo + QByteArray("  \0", 3) << largo + "  ";
    }
    void ArmarCuerpo() {
        QFETCH(QByteArray, recibido);
        QFETCH(QByteArray, cuerpo);
        QCOMPARE(PeticionWinInet::ArmarCuerpo(recibido), cuerpo);
    }

    void DevuelvenLoRecibido_data() {
        QTest::addColumn<QString>("transporte");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("estadoHttp");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<EfectoConexion>("efecto");

        constexpr auto EnLinea = EfectoConexion::EnLinea;
        constexpr auto SinConexion = EfectoConexion::SinConexion;
        FilaIgual("corto", "hola");
        FilaIgual("exactamente 128", Patron(128));
        FilaIgual("129", Patron(129));
        FilaIgual("muchas piezas", Patron(70000));
        FilaIgual("pagina 502", BackendFalso::Pagina502(), 502);
        FilaIgual("status 500", BackendFalso::Error500(), 500);
        // The transports disagree only in their effect for an empty body: WinInet reports EnLinea
        // and the Qt transport reports SinConexion. In the next row only WinInet trims the leading
        // blanks.
        FilaDoble("vacio", "", 200, u""_s, EnLinea, u""_s, SinConexion);
        FilaDoble("blancos al principio", "   hola", 200, u"hola"_s, EnLinea, u"   hola"_s,
                  EnLinea);
        // The short first piece ends in NUL padding, so its trailing blanks are not trimmed.
        FilaDoble("corto con blancos al final", "hola  ", 200, u"hola  "_s, EnLinea, u"hola  "_s,
                  EnLinea);
        FilaDoble("largo con blancos al final", Patron(200) + "  ", 200,
                  DesdeWindows1252(Patron(200)), EnLinea, DesdeWindows1252(Patron(200) + "  "),
                  EnLinea);
        // WinInet drops the NUL and maps each remaining byte through Windows-1252, with no UTF-8
        // decoding, so 0xC3 stays Ã and 0x80 becomes €. PeticionInet keeps all 8 bytes, NUL
        // included.
        const QByteArray raros("a\0b\xC3(\xFF\x81\x80", 8);
        FilaDoble("NUL y UTF-8 invalido", raros, 200, u"ab\u00C3(\u00FF\u0081€"_s, EnLinea,
                  DesdeWindows1252(raros), EnLinea);
    }
    void DevuelvenLoRecibido() {
        QFETCH(QString, transporte);
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, estadoHttp);
        QFETCH(QString, texto);
        QFETCH(EfectoConexion, efecto);

        BackendFalso backend;
        backend.Responder(u"pedidosgprs/x"_s, cuerpo, estadoHttp);
        const auto t = CrearTransporte(transporte);
        const RespuestaTransporte r = Obtener(*t, backend.URLHttp() + u"pedidosgprs/x?a=1"_s);
        QCOMPARE(r.texto, texto);
        QCOMPARE(r.efecto, efecto);
        // Each transport must make exactly one request, with no retry.
        QCOMPARE(backend.Peticiones().size(), 1);
    }

    void RutaDesconocidaNoEsUnFallo_data() { ColumnaTransporte(); }
    void RutaDesconocidaNoEsUnFallo() {
        // 404 with an empty body: the status is ignored and the body is what counts.
        QFETCH(QString, transporte);
        BackendFalso backend;
        const auto t = CrearTransporte(transporte);
        const RespuestaTransporte r = Obtener(*t, backend.URLHttp() + u"nada?a=1"_s);
        QCOMPARE(r.texto, QString());
        // An empty 404 gets the same effect as the empty 200 row above: EnLinea under WinInet,
        // SinConexion under the Qt transport.
        QCOMPARE(r.efecto,
                 transporte == u"wininet" ? EfectoConexion::EnLinea : EfectoConexion::SinConexion);
    }

    void FallosDevuelvenError_data() {
        QTest::addColumn<QString>("transporte");
        QTest::addColumn<QString>("caso");
        for (const QString& t : {u"wininet"_s, u"inet"_s}) {
            for (const QString& caso : {u"colgada"_s, u"cerrada"_s, u"rechazada"_s, u"grande"_s,
                                        u"grande_por_partes"_s, u"autofirmado"_s}) {
                QTest::addRow("%s: %s", qPrintable(t), qPrintable(caso)) << t << caso;
            }
        }
    }
    void FallosDevuelvenError() {
        QFETCH(QString, transporte);
        QFETCH(QString, caso);

        BackendFalso backend;
        backend.Colgar(u"colgada"_s);
        backend.CerrarConexion(u"cerrada"_s);
        backend.Responder(u"grande"_s, Patron(4097));
        // Without a Content-Length the size is only known while reading.
        backend.ResponderPorPartes(u"grande_por_partes"_s, Patron(50000));
        QString base = backend.URLHttp();
        if (caso == u"rechazada") {
            base = backend.URLRechazada();
        } else if (caso == u"autofirmado") {
            base = backend.URLHttpsQueFalla();
            backend.Responder(caso, "secreto");
            // The server does answer there; only the certificate check stops the desk.
            QCOMPARE(backend.ObtenerHttpsSinVerificar(caso + u"?a=1"_s), QByteArray("secreto"));
            // Forgets the unverified request so that the emptiness check below counts only what
            // the transport sent.
            backend.OlvidarPeticiones();
        }

        LimitesPeticion limites;
        limites.totalMs = 400;
        // 400 ms bounds the hanging route and 4096 bytes bounds the large ones. grande sends 4097
        // bytes with a length, and grande_por_partes sends 50000 without one, so both must fail
        // past the cap.
        limites.maxBytes = 4096;
        const auto t = CrearTransporte(transporte, limites);
        const RespuestaTransporte r = Obtener(*t, base + caso + u"?a=1"_s);
        QCOMPARE(r.texto, u"error"_s);
        QCOMPARE(r.efecto, EfectoConexion::SinConexion);
        if (caso == u"autofirmado") {
            // A rejected certificate must stop the request before the server records it.
            QVERIFY(backend.Peticiones().isEmpty());
        }
    }

    void LimiteDeTamanoIncluyeElUltimoByte_data() { ColumnaTransporte(); }
    // A body of exactly maxBytes, 4096, comes back whole. Only a 4097th byte, as in
    // FallosDevuelvenError, goes over the cap.
    void LimiteDeTamanoIncluyeElUltimoByte() {
        QFETCH(QString, transporte);
        BackendFalso backend;
        backend.Responder(u"x"_s, Patron(4096));
        LimitesPeticion limites;
        limites.maxBytes = 4096;
        const auto t = CrearTransporte(transporte, limites);
        QCOMPARE(Obtener(*t, backend.URLHttp() + u"x?a=1"_s).texto, DesdeWindows1252(Patron(4096)));
    }

    // Escapes of unreserved characters ("%2D" for "-") are not decoded either.
    void EnviaLaURLComoSeDio_data() { ColumnaTransporte(); }
    void EnviaLaURLComoSeDio() {
        QFETCH(QString, transporte);
        BackendFalso backend;
        backend.Responder(u"pedidosgprs/eco"_s, "ok");
        const auto t = CrearTransporte(transporte);
        const QString url = u"  "_s + backend.URLHttp() +
                            u"pedidosgprs/eco?n=ñ a&m=Mesa+1+%F1&g=a%2Db&fha=2022080590703 "_s;
        QCOMPARE(Obtener(*t, url).texto, u"ok"_s);
        const auto peticiones = backend.Peticiones();
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones[0].ruta, u"pedidosgprs/eco"_s);
        // The blanks around the URL are trimmed, and ñ and the space arrive as %F1 and %20. The
        // '+', %F1 and %2D that were already there arrive untouched.
        QCOMPARE(peticiones[0].consulta, u"n=%F1%20a&m=Mesa+1+%F1&g=a%2Db&fha=2022080590703"_s);
    }

    // A redirection is followed within HTTP and from HTTP to HTTPS, never from HTTPS down to
    // plain HTTP: the request to the HTTP address is not made. The Qt transport gives back the
    // refused redirection itself.
    void Redirecciones_data() {
        QTest::addColumn<QString>("transporte");
        QTest::addColumn<bool>("desdeHttps");
        QTest::addColumn<QString>("texto");
        for (const QString& t : {u"wininet"_s, u"inet"_s}) {
            QTest::addRow("%s: dentro de HTTP", qPrintable(t)) << t << false << u"destino"_s;
            QTest::addRow("%s: de HTTPS a HTTP", qPrintable(t))
                << t << true << (t == u"inet"_s ? QString() : u"error"_s);
        }
    }
    void Redirecciones() {
        QFETCH(QString, transporte);
        QFETCH(bool, desdeHttps);
        QFETCH(QString, texto);
        BackendFalso backend;
        const QString https = backend.URLHttpsConfiable();
        backend.Responder(u"destino"_s, "destino");
        backend.Redirigir(u"origen"_s, backend.URLHttp() + u"destino?b=2"_s);
        const QString base = desdeHttps ? https : backend.URLHttp();

        std::unique_ptr<Transporte> t;
        // Both transports trust the backend's authority certificate. The HTTPS origin is therefore
        // reached, and only the step down to HTTP can be refused.
        if (transporte == u"wininet") {
            auto curl = std::make_unique<PeticionWinInet>();
            curl->ConfiarAutoridades(backend.CertificadoAutoridad());
            t = std::move(curl);
        } else {
            auto inet = std::make_unique<PeticionInet>();
            inet->ConfiarAutoridades(backend.CertificadoAutoridad());
            t = std::move(inet);
        }
        const RespuestaTransporte r = Obtener(*t, base + u"origen?a=1"_s);
        QCOMPARE(r.texto, texto);
        // The origin is requested once either way, and destino only when the redirect stays within
        // HTTP.
        QCOMPARE(backend.Consultas(u"origen"_s), QStringList{u"a=1"_s});
        QCOMPARE(backend.Consultas(u"destino"_s),
                 desdeHttps ? QStringList() : QStringList{u"b=2"_s});
        if (transporte == u"inet" && desdeHttps) {
            QCOMPARE(r.estadoHttp, 302);
        }
    }

    void WinInetSeIdentificaComoElProgramaDePrueba() {
        BackendFalso backend;
        backend.Responder(u"x"_s, "ok");
        PeticionWinInet t;
        QCOMPARE(Obtener(t, backend.URLHttp() + u"x?a=1"_s).texto, u"ok"_s);
        // The backend records each request's user agent, and PeticionWinInet must send exactly
        // this string.
        QCOMPARE(backend.Peticiones().value(0).agente, u"API-Guide test program"_s);
    }

    // Requests that overlap on one transport share nothing: none is refused or held back for
    // another being on its way, and each ends with its own answer, a later one first when the
    // earlier ones are held at the server.
    void PeticionesQueSeSolapan_data() { ColumnaTransporte(); }
    void PeticionesQueSeSolapan() {
        QFETCH(QString, transporte);
        BackendFalso backend;
        // primera and segunda are held at the server until Soltar, while tercera answers at once.
        // The first end must therefore be tercera, and it must come after all three requests have
        // arrived, which shows none waited for another.
        backend.ResponderAlSoltar(u"primera"_s, "uno");
        backend.ResponderAlSoltar(u"segunda"_s, "dos");
        backend.Responder(u"tercera"_s, "tres");
        const auto t = CrearTransporte(transporte);
        const QString base = backend.URLHttp();
        QObject contexto;
        QStringList fines;
        const auto anotar = [&fines](const QString& nombre) {
            return [&fines, nombre](const RespuestaTransporte& r) {
                const bool enLinea = r.efecto == EfectoConexion::EnLinea;
                // Any end that is not EnLinea gets a suffix, so it fails the comparisons below.
                fines.append(nombre + u' ' + r.texto + (enLinea ? u""_s : u" (sin efecto)"_s));
            };
        };

        t->ObtenerAsincrono(base + u"primera?a=1"_s, &contexto, anotar(u"primera"_s));
        t->ObtenerAsincrono(base + u"segunda?a=2"_s, &contexto, anotar(u"segunda"_s));
        t->ObtenerAsincrono(base + u"tercera?a=3"_s, &contexto, anotar(u"tercera"_s));
        QVERIFY(QTest::qWaitFor(
            [&] { return fines.size() == 1 && backend.Peticiones().size() == 3; }, 20000));
        QCOMPARE(fines, QStringList{u"tercera tres"_s});

        // segunda is released before primera, so ends must follow the order the answers arrive,
        // not the order the requests were sent.
        backend.Soltar(u"segunda"_s);
        QVERIFY(QTest::qWaitFor([&fines] { return fines.size() == 2; }, 20000));
        backend.Soltar(u"primera"_s);
        QVERIFY(QTest::qWaitFor([&fines] { return fines.size() == 3; }, 20000));
        QCOMPARE(fines, QStringList({u"tercera tres"_s, u"segunda dos"_s, u"primera uno"_s}));
        QCOMPARE(backend.Peticiones().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTransportes)
#include "tst_transportes.moc"
