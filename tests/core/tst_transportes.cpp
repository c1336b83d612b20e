#include "core/ClienteBackend.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/Texto1252.h"
#include "support/BackendFalso.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(EfectoConexion)

namespace {

std::unique_ptr<Transporte> CrearTransporte(const QString& nombre, LimitesPeticion limites = {}) {
    if (nombre == u"wininet") {
        return std::make_unique<PeticionWinInet>(limites);
    }
    return std::make_unique<PeticionInet>(limites);
}

// A body whose every position is told apart from its neighbours.
QByteArray Patron(int longitud) {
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

void FilaIgual(const char* caso, const QByteArray& cuerpo, int estadoHttp = 200) {
    const QString texto = DesdeWindows1252(cuerpo);
    FilaDoble(caso, cuerpo, estadoHttp, texto, EfectoConexion::EnLinea, texto,
              EfectoConexion::EnLinea);
}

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
        FilaDoble("vacio", "", 200, u""_s, EnLinea, u""_s, SinConexion);
        FilaDoble("blancos al principio", "   hola", 200, u"hola"_s, EnLinea, u"   hola"_s,
                  EnLinea);
        // The short first piece ends in NUL padding, so its trailing blanks are not trimmed.
        FilaDoble("corto con blancos al final", "hola  ", 200, u"hola  "_s, EnLinea, u"hola  "_s,
                  EnLinea);
        FilaDoble("largo con blancos al final", Patron(200) + "  ", 200,
                  DesdeWindows1252(Patron(200)), EnLinea, DesdeWindows1252(Patron(200) + "  "),
                  EnLinea);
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
        const RespuestaTransporte r = t->Obtener(backend.URLHttp() + u"pedidosgprs/x?a=1"_s);
        QCOMPARE(r.texto, texto);
        QCOMPARE(r.efecto, efecto);
        QCOMPARE(backend.Peticiones().size(), 1);
    }

    void RutaDesconocidaNoEsUnFallo_data() { ColumnaTransporte(); }
    void RutaDesconocidaNoEsUnFallo() {
        // 404 with an empty body: the status is ignored and the body is what counts.
        QFETCH(QString, transporte);
        BackendFalso backend;
        const auto t = CrearTransporte(transporte);
        const RespuestaTransporte r = t->Obtener(backend.URLHttp() + u"nada?a=1"_s);
        QCOMPARE(r.texto, QString());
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
            backend.OlvidarPeticiones();
        }

        LimitesPeticion limites;
        limites.totalMs = 400;
        limites.maxBytes = 4096;
        const auto t = CrearTransporte(transporte, limites);
        const RespuestaTransporte r = t->Obtener(base + caso + u"?a=1"_s);
        QCOMPARE(r.texto, u"error"_s);
        QCOMPARE(r.efecto, EfectoConexion::SinConexion);
        if (caso == u"autofirmado") {
            QVERIFY(backend.Peticiones().isEmpty());
        }
    }

    void LimiteDeTamanoIncluyeElUltimoByte_data() { ColumnaTransporte(); }
    void LimiteDeTamanoIncluyeElUltimoByte() {
        QFETCH(QString, transporte);
        BackendFalso backend;
        backend.Responder(u"x"_s, Patron(4096));
        LimitesPeticion limites;
        limites.maxBytes = 4096;
        const auto t = CrearTransporte(transporte, limites);
        QCOMPARE(t->Obtener(backend.URLHttp() + u"x?a=1"_s).texto, DesdeWindows1252(Patron(4096)));
    }

    void EnviaLaURLComoSeDio_data() {
        QTest::addColumn<QString>("transporte");
        QTest::addColumn<QString>("consulta");
        const QString sinNormalizar = u"n=%F1%20a&m=Mesa+1+%F1&g=a%2Db&fha=2022080590703"_s;
        QTest::newRow("wininet") << u"wininet"_s << sinNormalizar;
        // Qt Network writes escapes of unreserved characters decoded (see PeticionInet.h).
        QTest::newRow("inet") << u"inet"_s << u"n=%F1%20a&m=Mesa+1+%F1&g=a-b&fha=2022080590703"_s;
    }
    void EnviaLaURLComoSeDio() {
        QFETCH(QString, transporte);
        QFETCH(QString, consulta);
        BackendFalso backend;
        backend.Responder(u"pedidosgprs/eco"_s, "ok");
        const auto t = CrearTransporte(transporte);
        const QString url = u"  "_s + backend.URLHttp() +
                            u"pedidosgprs/eco?n=ñ a&m=Mesa+1+%F1&g=a%2Db&fha=2022080590703 "_s;
        QCOMPARE(t->Obtener(url).texto, u"ok"_s);
        const auto peticiones = backend.Peticiones();
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones[0].ruta, u"pedidosgprs/eco"_s);
        QCOMPARE(peticiones[0].consulta, consulta);
    }

    // A redirection is followed within HTTP and from HTTP to HTTPS, never from HTTPS down to
    // plain HTTP: the request to the HTTP address is not made. The answers' own request (the
    // Qt transport's once-only GET) follows the same rule and gives back the refused
    // redirection itself.
    void Redirecciones_data() {
        QTest::addColumn<QString>("transporte");
        QTest::addColumn<bool>("desdeHttps");
        QTest::addColumn<QString>("texto");
        for (const QString& t : {u"wininet"_s, u"inet"_s, u"inet una vez"_s}) {
            QTest::addRow("%s: dentro de HTTP", qPrintable(t)) << t << false << u"destino"_s;
            QTest::addRow("%s: de HTTPS a HTTP", qPrintable(t))
                << t << true << (t == u"inet una vez"_s ? QString() : u"error"_s);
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
        if (transporte == u"wininet") {
            auto curl = std::make_unique<PeticionWinInet>();
            curl->ConfiarAutoridades(backend.CertificadoAutoridad());
            t = std::move(curl);
        } else {
            auto inet = std::make_unique<PeticionInet>();
            inet->ConfiarAutoridades(backend.CertificadoAutoridad());
            t = std::move(inet);
        }
        const QString url = base + u"origen?a=1"_s;
        const RespuestaTransporte r =
            transporte == u"inet una vez" ? t->ObtenerUnaVez(url) : t->Obtener(url);
        QCOMPARE(r.texto, texto);
        QCOMPARE(backend.Consultas(u"origen"_s), QStringList{u"a=1"_s});
        QCOMPARE(backend.Consultas(u"destino"_s),
                 desdeHttps ? QStringList() : QStringList{u"b=2"_s});
        if (transporte == u"inet una vez" && desdeHttps) {
            QCOMPARE(r.estadoHttp, 302);
        }
    }

    void WinInetSeIdentificaComoElProgramaDePrueba() {
        BackendFalso backend;
        backend.Responder(u"x"_s, "ok");
        PeticionWinInet t;
        QCOMPARE(t.Obtener(backend.URLHttp() + u"x?a=1"_s).texto, u"ok"_s);
        QCOMPARE(backend.Peticiones().value(0).agente, u"API-Guide test program"_s);
    }

    void WinInetAtiendeEventosMientrasEspera() {
        // A tick during a pending answer runs, and may send its own request, before the pending
        // one returns. The first answer is held until the tick has done its work.
        BackendFalso backend;
        backend.ResponderAlSoltar(u"retenida"_s, "primera");
        backend.ResponderTarde(u"tardia"_s, "segunda", 50);
        PeticionWinInet t;
        QStringList orden;
        RespuestaTransporte anidada;
        QTimer::singleShot(0, [&] {
            orden << u"tic"_s;
            anidada = t.Obtener(backend.URLHttp() + u"tardia?a=2"_s);
            orden << u"anidada"_s;
            backend.Soltar(u"retenida"_s);
        });
        const RespuestaTransporte externa = t.Obtener(backend.URLHttp() + u"retenida?a=1"_s);
        orden << u"externa"_s;

        QCOMPARE(orden, QStringList({u"tic"_s, u"anidada"_s, u"externa"_s}));
        QCOMPARE(anidada.texto, u"segunda"_s);
        QCOMPARE(externa.texto, u"primera"_s);
        QCOMPARE(externa.efecto, EfectoConexion::EnLinea);
    }

    void InetPasaAInet2SiInet1SigueOcupado() {
        // The first two answers are held until the third request has been tried, so each tick
        // surely fires while the earlier fetches wait.
        BackendFalso backend;
        backend.ResponderAlSoltar(u"primera"_s, "uno");
        backend.ResponderAlSoltar(u"segunda"_s, "dos");
        backend.Responder(u"otra"_s, "tres");
        PeticionInet t;
        QSignalSpy inet1(&t.Inet1(), &ControlInet::PeticionIniciada);
        QSignalSpy inet2(&t.Inet2(), &ControlInet::PeticionIniciada);
        const QString base = backend.URLHttp();

        bool inet1Ocupado = false;
        bool ambosOcupados = false;
        RespuestaTransporte segunda;
        RespuestaTransporte tercera{u"sin pedir"_s, EfectoConexion::EnLinea};
        QTimer::singleShot(0, [&] {
            inet1Ocupado = t.Inet1().Ocupado();
            QTimer::singleShot(0, [&] {
                ambosOcupados = t.Inet1().Ocupado() && t.Inet2().Ocupado();
                tercera = t.Obtener(base + u"otra?a=3"_s);
                backend.Soltar(u"primera"_s);
                backend.Soltar(u"segunda"_s);
            });
            segunda = t.Obtener(base + u"segunda?a=2"_s);
        });
        const RespuestaTransporte primera = t.Obtener(base + u"primera?a=1"_s);

        QVERIFY(inet1Ocupado);
        QVERIFY(ambosOcupados);
        QCOMPARE(primera.texto, u"uno"_s);
        QCOMPARE(primera.efecto, EfectoConexion::EnLinea);
        QCOMPARE(segunda.texto, u"dos"_s);
        QCOMPARE(segunda.efecto, EfectoConexion::EnLinea);
        // Never sent: a failure, never an empty answer that an order's answer would take as
        // delivered, and no word on the connection.
        QCOMPARE(tercera.texto, u"error"_s);
        QVERIFY(tercera.noEnviada);
        QVERIFY(RespuestaNoLlego(tercera.texto));
        QCOMPARE(tercera.efecto, EfectoConexion::SinCambio);
        QCOMPARE(inet1.size(), 1);
        QCOMPARE(inet2.size(), 1);
        QStringList rutas;
        for (const auto& p : backend.Peticiones()) {
            rutas << p.ruta;
        }
        rutas.sort();
        QCOMPARE(rutas, QStringList({u"primera"_s, u"segunda"_s}));

        // Both free again: the next fetch is Inet1's.
        QCOMPARE(t.Obtener(base + u"otra?a=4"_s).texto, u"tres"_s);
        QCOMPARE(inet1.size(), 2);
        QCOMPARE(inet2.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTransportes)
#include "tst_transportes.moc"
