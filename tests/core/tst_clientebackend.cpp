#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/TextoURL.h"
#include "orders/RespuestaPedido.h"
#include "support/BackendFalso.h"
#include "support/EsperarRespuesta.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"
#include "support/TransporteGuionado.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(EfectoConexion)
Q_DECLARE_METATYPE(Estado::EstadoConexion)

namespace {

const QString BaseHttps = u"https://backend.invalid/api/"_s;
const QString BaseHttp = u"http://backend.invalid/api/"_s;
// The default clock: 5 August 2022, 09:07:03.
const QString Sello = u"&fha=2022080590703"_s;

// Answers as a transport gives them: a failure or nothing shows the connection down.
RespuestaTransporte Respuesta(const QString& texto) {
    const bool recibido = !texto.isEmpty() && texto != u"error";
    return {texto, recibido ? EfectoConexion::EnLinea : EfectoConexion::SinConexion};
}

// The order in which the connection display changed.
struct CambiosConexion {
    explicit CambiosConexion(Estado& estado) {
        QObject::connect(&estado, &Estado::ConexionEnLinea, &contexto,
                         [this] { vistos.append(u"en linea"_s); });
        QObject::connect(&estado, &Estado::ConexionCaida, &contexto,
                         [this] { vistos.append(u"caida"_s); });
    }
    QStringList vistos;
    QObject contexto;
};

const char* const LogAHttp = "HTTPS failed, switching to HTTP; HTTPS will be tried again";
const char* const LogAHttps = "HTTPS answers again, switching back to HTTPS";

// A request through the asynchronous form, waited for here. Its end must come from the event
// loop, never from inside the call.
ClienteBackend::Respuesta
PedirAsincrona(ClienteBackend& cliente, const QString& ruta,
               ClienteBackend::ReintentoHttps reintento = ClienteBackend::ReintentoHttps::SiToca) {
    QObject contexto;
    std::optional<ClienteBackend::Respuesta> respuesta;
    int fines = 0;
    cliente.PeticionAsincrona(
        ruta, &contexto,
        [&](const ClienteBackend::Respuesta& r) {
            respuesta = r;
            ++fines;
        },
        reintento);
    if (respuesta) {
        QTest::qFail("the request ended inside the call", __FILE__, __LINE__);
        return {};
    }
    if (!QTest::qWaitFor([&] { return respuesta.has_value(); }, 20000)) {
        QTest::qFail("the request never ended", __FILE__, __LINE__);
        return {};
    }
    return *respuesta;
}

// The addresses a transport was asked for since the last call, without the time stamp.
class URLsNuevas {
public:
    explicit URLsNuevas(const TransporteGuionado& transporte) : transporte(transporte) {}
    QStringList operator()() {
        QStringList urls;
        for (const QString& url : transporte.URLs().mid(vistas)) {
            urls.append(url.left(url.indexOf(u"&fha="_s)));
        }
        vistas = transporte.URLs().size();
        return urls;
    }

private:
    const TransporteGuionado& transporte;
    qsizetype vistas = 0;
};

QStringList* mensajesCapturados = nullptr;

void CapturarMensaje(QtMsgType, const QMessageLogContext&, const QString& mensaje) {
    if (mensajesCapturados != nullptr) {
        mensajesCapturados->append(mensaje);
    }
}

} // namespace

class TestClienteBackend : public QObject {
    Q_OBJECT

private slots:
    void SelloFecha_data() {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QString>("sello");
        const QDate dia(2022, 8, 5);
        QTest::newRow("medianoche")
            << QDateTime(QDate(2022, 1, 2), QTime(0, 0, 0)) << u"2022010200000"_s;
        QTest::newRow("nueve") << QDateTime(dia, QTime(9, 7, 3)) << u"2022080590703"_s;
        QTest::newRow("catorce") << QDateTime(dia, QTime(14, 7, 3)) << u"20220805140703"_s;
        QTest::newRow("veintitres")
            << QDateTime(QDate(2022, 12, 31), QTime(23, 59, 59)) << u"20221231235959"_s;
    }
    void SelloFecha() {
        QFETCH(QDateTime, momento);
        QFETCH(QString, sello);
        QCOMPARE(ClienteBackend::SelloFecha(momento), sello);
    }

    void SellaYEligeTransportePorMetcon_data() {
        QTest::addColumn<int>("metcon");
        QTest::addColumn<bool>("porInet");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("-1") << -1 << false;
    }
    void SellaYEligeTransportePorMetcon() {
        QFETCH(int, metcon);
        QFETCH(bool, porInet);
        Estado estado(BaseHttps, BaseHttp);
        estado.metcon = static_cast<qint16>(metcon);
        RelojFijo reloj(QDateTime(QDate(2022, 8, 5), QTime(14, 7, 3)));
        TransporteGuionado winInet;
        TransporteGuionado inet;
        winInet.Encolar(u"de wininet"_s, EfectoConexion::EnLinea);
        inet.Encolar(u"de inet"_s, EfectoConexion::EnLinea);
        ClienteBackend cliente(estado, reloj, winInet, inet);

        const QString ruta = RutaNuevos + u"?restid=7"_s;
        const QString resultado = PedirAsincrona(cliente, ruta).texto;

        const QStringList enviadas = {BaseHttps + ruta + u"&fha=20220805140703"_s};
        QCOMPARE(resultado, porInet ? u"de inet"_s : u"de wininet"_s);
        QCOMPARE(inet.URLs(), porInet ? enviadas : QStringList());
        QCOMPARE(winInet.URLs(), porInet ? QStringList() : enviadas);
    }

    void MuestraElEfectoDelTransporte_data() {
        QTest::addColumn<EfectoConexion>("efecto");
        QTest::addColumn<QStringList>("cambios");
        QTest::addColumn<Estado::EstadoConexion>("final");
        QTest::newRow("en linea") << EfectoConexion::EnLinea << QStringList{u"en linea"_s}
                                  << Estado::EstadoConexion::EnLinea;
        QTest::newRow("sin conexion") << EfectoConexion::SinConexion << QStringList{u"caida"_s}
                                      << Estado::EstadoConexion::SinConexion;
        // The display keeps what an earlier request left.
        QTest::newRow("sin cambio")
            << EfectoConexion::SinCambio << QStringList() << Estado::EstadoConexion::EnLinea;
    }
    void MuestraElEfectoDelTransporte() {
        QFETCH(EfectoConexion, efecto);
        QFETCH(QStringList, cambios);
        QFETCH(Estado::EstadoConexion, final);
        Estado estado(BaseHttps, BaseHttp);
        estado.MostrarConexionEnLinea();
        RelojFijo reloj;
        TransporteGuionado winInet;
        TransporteGuionado inet;
        winInet.Encolar(u"x"_s, efecto);
        ClienteBackend cliente(estado, reloj, winInet, inet);
        const CambiosConexion vistos(estado);

        QCOMPARE(PedirAsincrona(cliente, u"a?b=1"_s).texto, u"x"_s);
        QCOMPARE(vistos.vistos, cambios);
        QCOMPARE(estado.Conexion(), final);
    }

    void PasaAHttpUnaVez_data() {
        QTest::addColumn<bool>("empiezaEnHttps");
        QTest::addColumn<QStringList>("respuestas");
        QTest::addColumn<QStringList>("bases");
        QTest::addColumn<QString>("resultado");
        const QString pagina502 = QString::fromLatin1(BackendFalso::Pagina502());
        QTest::newRow("responde en https")
            << true << QStringList{u"ok"_s} << QStringList{BaseHttps} << u"ok"_s;
        QTest::newRow("pagina de error en https")
            << true << QStringList{pagina502} << QStringList{BaseHttps} << pagina502;
        QTest::newRow("error en https") << true << QStringList{u"error"_s, u"ok"_s}
                                        << QStringList{BaseHttps, BaseHttp} << u"ok"_s;
        QTest::newRow("nada en https")
            << true << QStringList{u""_s, u"ok"_s} << QStringList{BaseHttps, BaseHttp} << u"ok"_s;
        QTest::newRow("falla tambien en http") << true << QStringList{u"error"_s, u"error"_s}
                                               << QStringList{BaseHttps, BaseHttp} << u"error"_s;
        QTest::newRow("nada tampoco en http")
            << true << QStringList{u"error"_s, u""_s} << QStringList{BaseHttps, BaseHttp} << u""_s;
        QTest::newRow("error ya en http")
            << false << QStringList{u"error"_s} << QStringList{BaseHttp} << u"error"_s;
        QTest::newRow("nada ya en http")
            << false << QStringList{u""_s} << QStringList{BaseHttp} << u""_s;
    }
    void PasaAHttpUnaVez() {
        QFETCH(bool, empiezaEnHttps);
        QFETCH(QStringList, respuestas);
        QFETCH(QStringList, bases);
        QFETCH(QString, resultado);
        Estado estado(BaseHttps, BaseHttp);
        if (!empiezaEnHttps) {
            estado.PasarAHttp();
        }
        RelojFijo reloj;
        TransporteGuionado winInet;
        TransporteGuionado inet;
        for (const QString& r : respuestas) {
            const RespuestaTransporte respuesta = Respuesta(r);
            winInet.Encolar(respuesta.texto, respuesta.efecto);
        }
        ClienteBackend cliente(estado, reloj, winInet, inet);

        const QString ruta = RutaNuevos + u"?restid=7"_s;
        QCOMPARE(PedirAsincrona(cliente, ruta).texto, resultado);

        QStringList esperadas;
        for (const QString& base : bases) {
            esperadas << base + ruta + Sello;
        }
        QCOMPARE(winInet.URLs(), esperadas);
        QCOMPARE(estado.URLBase, bases.last());
    }

    void NoReintentaSiOtraYaPasoAHttp() {
        // Two requests on their way over HTTPS both fail. The first to end switches to HTTP and
        // is sent there once more; the other finds the desk already on HTTP and its failure is
        // returned as it is.
        Estado estado(BaseHttps, BaseHttp);
        RelojFijo reloj;
        TransporteGuionado winInet;
        TransporteGuionado inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        winInet.ResponderCon([](const QString& url) {
            return Respuesta(url.startsWith(BaseHttps) ? u"error"_s : u"ok"_s);
        });
        QObject contexto;
        QStringList fines;
        const auto anotar = [&fines](const QString& nombre) {
            return [&fines, nombre](const ClienteBackend::Respuesta& r) {
                fines.append(nombre + u' ' + r.texto);
            };
        };

        QTest::ignoreMessage(QtInfoMsg, LogAHttp);
        cliente.PeticionAsincrona(u"primera?a=1"_s, &contexto, anotar(u"primera"_s));
        cliente.PeticionAsincrona(u"segunda?a=2"_s, &contexto, anotar(u"segunda"_s));
        QVERIFY(QTest::qWaitFor([&fines] { return fines.size() == 2; }, 20000));
        QCOMPARE(fines, QStringList({u"segunda error"_s, u"primera ok"_s}));
        QCOMPARE(winInet.URLs(), QStringList({BaseHttps + u"primera?a=1"_s + Sello,
                                              BaseHttps + u"segunda?a=2"_s + Sello,
                                              BaseHttp + u"primera?a=1"_s + Sello}));
    }

    // While on HTTP the HTTPS form is tried again every 5 minutes, never during an answer to an
    // order (nor while another request is on its way: see VuelveAHttpsAsincrona), and the first
    // answer takes the desk back to it. Each step: what the transport was asked for.
    void VuelveAHttpsSegunElPlazo() {
        Estado estado(BaseHttps, BaseHttp);
        estado.Credenciales.idEstablecimiento = 7;
        estado.Credenciales.password = u"a&b"_s;
        RelojFijo reloj;
        TransporteGuionado winInet;
        TransporteGuionado inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        const CambiosConexion cambios(estado);
        bool httpsResponde = false;
        winInet.ResponderCon([&](const QString& url) {
            return Respuesta(url.startsWith(BaseHttps) && !httpsResponde ? u"error"_s : u"ok"_s);
        });
        const QString sonda =
            BaseHttps + RutaVersion + u"?idEstablecimiento=7&passwordconfig=a%26b"_s;
        URLsNuevas nuevas(winInet);

        QTest::ignoreMessage(QtInfoMsg, LogAHttp);
        QCOMPARE(PedirAsincrona(cliente, u"a?x=1"_s).texto, u"ok"_s);
        QCOMPARE(nuevas(), QStringList({BaseHttps + u"a?x=1"_s, BaseHttp + u"a?x=1"_s}));

        reloj.AvanzarSegundos(ClienteBackend::ReintentoHttpsSegundos - 1);
        PedirAsincrona(cliente, u"b?x=1"_s);
        QCOMPARE(nuevas(), QStringList({BaseHttp + u"b?x=1"_s}));

        // Due, HTTPS still fails: the desk stays on HTTP and waits 5 minutes more.
        reloj.AvanzarSegundos(1);
        QCOMPARE(PedirAsincrona(cliente, u"c?x=1"_s).texto, u"ok"_s);
        QCOMPARE(nuevas(), QStringList({sonda, BaseHttp + u"c?x=1"_s}));
        QVERIFY(!estado.UsandoHttps());
        reloj.AvanzarSegundos(ClienteBackend::ReintentoHttpsSegundos - 1);
        PedirAsincrona(cliente, u"d?x=1"_s);
        QCOMPARE(nuevas(), QStringList({BaseHttp + u"d?x=1"_s}));

        // HTTPS works again, but an answer to an order is on its way: no try.
        httpsResponde = true;
        reloj.AvanzarSegundos(1);
        estado.EmpezarRespuesta();
        PedirAsincrona(cliente, u"respuesta?x=1"_s);
        estado.TerminarRespuesta();
        QCOMPARE(nuevas(), QStringList({BaseHttp + u"respuesta?x=1"_s}));

        // The try answers, and the request that made it goes to HTTPS.
        QTest::ignoreMessage(QtInfoMsg, LogAHttps);
        const ClienteBackend::Respuesta e = PedirAsincrona(cliente, u"e?x=1"_s);
        QCOMPARE(e.texto, u"ok"_s);
        QVERIFY(e.porHttps);
        QCOMPARE(nuevas(), QStringList({sonda, BaseHttps + u"e?x=1"_s}));
        QVERIFY(estado.UsandoHttps());

        // Another failure, then the clock is put back an hour: that counts as due.
        httpsResponde = false;
        QTest::ignoreMessage(QtInfoMsg, LogAHttp);
        PedirAsincrona(cliente, u"f?x=1"_s);
        QCOMPARE(nuevas(), QStringList({BaseHttps + u"f?x=1"_s, BaseHttp + u"f?x=1"_s}));
        reloj.AvanzarSegundos(-3600);
        PedirAsincrona(cliente, u"g?x=1"_s);
        QCOMPARE(nuevas(), QStringList({sonda, BaseHttp + u"g?x=1"_s}));

        // Only the two fallbacks showed the connection down, as they always did; the failed
        // tries never did: the desk was working over HTTP all along.
        QCOMPARE(cambios.vistos.count(u"caida"_s), 2);
    }

    // A probe when due, never while another request of the client is on its way (the probe
    // itself counts), nor while an answer is; a request whose context went before its end no
    // longer counts as on its way.
    void VuelveAHttpsAsincrona() {
        Estado estado(BaseHttps, BaseHttp);
        estado.Credenciales.idEstablecimiento = 7;
        estado.Credenciales.password = u"a&b"_s;
        RelojFijo reloj;
        TransporteGuionado winInet;
        TransporteGuionado inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        bool httpsResponde = false;
        winInet.ResponderCon([&](const QString& url) {
            return Respuesta(url.startsWith(BaseHttps) && !httpsResponde ? u"error"_s : u"ok"_s);
        });
        const QString sonda =
            BaseHttps + RutaVersion + u"?idEstablecimiento=7&passwordconfig=a%26b"_s;
        URLsNuevas nuevas(winInet);

        QTest::ignoreMessage(QtInfoMsg, LogAHttp);
        QCOMPARE(PedirAsincrona(cliente, u"a?x=1"_s).texto, u"ok"_s);
        QCOMPARE(nuevas(), QStringList({BaseHttps + u"a?x=1"_s, BaseHttp + u"a?x=1"_s}));

        // Not due yet; then due while an answer is on its way: no try.
        reloj.AvanzarSegundos(ClienteBackend::ReintentoHttpsSegundos - 1);
        PedirAsincrona(cliente, u"b?x=1"_s);
        reloj.AvanzarSegundos(1);
        estado.EmpezarRespuesta();
        PedirAsincrona(cliente, u"c?x=1"_s);
        estado.TerminarRespuesta();
        QCOMPARE(nuevas(), QStringList({BaseHttp + u"b?x=1"_s, BaseHttp + u"c?x=1"_s}));

        // Due: the first request probes; the second, started while the probe is on its way,
        // goes to HTTP without a try of its own; the first then goes to HTTPS.
        httpsResponde = true;
        QObject contexto;
        QStringList fines;
        const auto anotar = [&fines](const QString& nombre) {
            return [&fines, nombre](const ClienteBackend::Respuesta& r) {
                fines.append(nombre + u' ' + (r.porHttps ? u"https"_s : u"http"_s));
            };
        };
        QTest::ignoreMessage(QtInfoMsg, LogAHttps);
        cliente.PeticionAsincrona(u"d?x=1"_s, &contexto, anotar(u"d"_s));
        cliente.PeticionAsincrona(u"e?x=1"_s, &contexto, anotar(u"e"_s));
        QTRY_COMPARE(fines.size(), 2);
        QCOMPARE(nuevas(), QStringList({sonda, BaseHttp + u"e?x=1"_s, BaseHttps + u"d?x=1"_s}));
        QCOMPARE(fines, QStringList({u"e http"_s, u"d https"_s}));
        QVERIFY(estado.UsandoHttps());

        // Back on HTTP; a request whose context goes before its end is never answered, and once
        // it is gone a due try is made again.
        httpsResponde = false;
        QTest::ignoreMessage(QtInfoMsg, LogAHttp);
        PedirAsincrona(cliente, u"f?x=1"_s);
        QCOMPARE(nuevas(), QStringList({BaseHttps + u"f?x=1"_s, BaseHttp + u"f?x=1"_s}));
        bool respondida = false;
        {
            QObject breve;
            cliente.PeticionAsincrona(
                u"g?x=1"_s, &breve,
                [&respondida](const ClienteBackend::Respuesta&) { respondida = true; });
        }
        reloj.AvanzarSegundos(ClienteBackend::ReintentoHttpsSegundos);
        PedirAsincrona(cliente, u"h?x=1"_s);
        QCOMPARE(nuevas(), QStringList({sonda, BaseHttp + u"h?x=1"_s}));
        QVERIFY(!respondida);

        // A refresh-style request goes over HTTPS itself, and the first answer takes the desk
        // back to it.
        httpsResponde = true;
        QTest::ignoreMessage(QtInfoMsg, LogAHttps);
        const ClienteBackend::Respuesta r =
            PedirAsincrona(cliente, u"i?x=1"_s, ClienteBackend::ReintentoHttps::Ahora);
        QCOMPARE(r.texto, u"ok"_s);
        QVERIFY(r.porHttps);
        QCOMPARE(nuevas(), QStringList({BaseHttps + u"i?x=1"_s}));
        QVERIFY(estado.UsandoHttps());
    }

    // A refresh-style request (ReintentoHttps::Ahora) goes over HTTPS itself, without waiting
    // for the period, but not while an answer to an order is on its way.
    void PeticionAhoraPruebaHttpsSinEsperar() {
        Estado estado(BaseHttps, BaseHttp);
        RelojFijo reloj;
        TransporteGuionado winInet;
        TransporteGuionado inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        bool httpsResponde = false;
        winInet.ResponderCon([&](const QString& url) {
            return Respuesta(url.startsWith(BaseHttps) && !httpsResponde ? u"error"_s : u"ok"_s);
        });
        QTest::ignoreMessage(QtInfoMsg, LogAHttp);
        PedirAsincrona(cliente, u"a?x=1"_s);
        QVERIFY(!estado.UsandoHttps());

        constexpr auto Ahora = ClienteBackend::ReintentoHttps::Ahora;
        ClienteBackend::Respuesta r = PedirAsincrona(cliente, u"c?x=1"_s, Ahora);
        QCOMPARE(r.texto, u"ok"_s);
        QVERIFY(!r.porHttps);
        QCOMPARE(winInet.URLs().mid(2),
                 QStringList({BaseHttps + u"c?x=1"_s + Sello, BaseHttp + u"c?x=1"_s + Sello}));

        httpsResponde = true;
        estado.EmpezarRespuesta();
        r = PedirAsincrona(cliente, u"d?x=1"_s, Ahora);
        estado.TerminarRespuesta();
        QVERIFY(!r.porHttps);
        QCOMPARE(winInet.URLs().mid(4), QStringList({BaseHttp + u"d?x=1"_s + Sello}));

        QTest::ignoreMessage(QtInfoMsg, LogAHttps);
        r = PedirAsincrona(cliente, u"e?x=1"_s, Ahora);
        QVERIFY(r.porHttps);
        QCOMPARE(winInet.URLs().mid(5), QStringList({BaseHttps + u"e?x=1"_s + Sello}));
        QVERIFY(estado.UsandoHttps());
    }

    // With one address for both forms there is nothing to go back to.
    void SinFormaHttpsAparteNoSePrueba() {
        Estado estado(BaseHttp, BaseHttp);
        estado.PasarAHttp();
        RelojFijo reloj;
        TransporteGuionado winInet;
        TransporteGuionado inet;
        winInet.ResponderCon([](const QString&) { return Respuesta(u"ok"_s); });
        ClienteBackend cliente(estado, reloj, winInet, inet);
        PedirAsincrona(cliente, u"a?x=1"_s);
        reloj.AvanzarSegundos(3 * ClienteBackend::ReintentoHttpsSegundos);
        PedirAsincrona(cliente, u"b?x=1"_s);
        PedirAsincrona(cliente, u"c?x=1"_s, ClienteBackend::ReintentoHttps::Ahora);
        QCOMPARE(winInet.URLs().size(), 3);
    }

    // Over the real transports, with an HTTPS server the desk trusts through an added authority
    // (verification on): HTTPS fails once, requests go to HTTP, an order rejected while the try
    // is due is answered exactly once and over HTTP, and the desk is back on HTTPS within the
    // period.
    void VuelveAHttpsSobreTransportesReales_data() {
        QTest::addColumn<int>("metcon");
        QTest::newRow("wininet") << 0;
        QTest::newRow("inet") << 1;
    }
    void VuelveAHttpsSobreTransportesReales() {
        QFETCH(int, metcon);
        const QString sondeo = RutaNuevos;
        const QString respuestas = RutaRespuesta;
        // Two servers, so that each request shows which form it went to.
        BackendFalso seguro;
        BackendFalso plano;
        seguro.Responder(sondeo, "#0#");
        // The first request over HTTPS gets a server error with nothing in it.
        seguro.ResponderEnCola(sondeo, QByteArray(), 500);
        seguro.Responder(RutaVersion, "#1.6.2#");
        plano.Responder(sondeo, "#0#");
        plano.ResponderAlSoltar(respuestas, "ok");

        Estado estado(seguro.URLHttpsConfiable(), plano.URLHttp());
        estado.metcon = static_cast<qint16>(metcon);
        estado.IdEstablecimientoActivo = 7;
        estado.Credenciales.idEstablecimiento = 7;
        estado.Credenciales.password = u"pw"_s;
        estado.PedidoEnCurso = u"55"_s;
        estado.Pedido.NumeroPedido = u"55"_s;
        estado.Pedido.FormaEntrega = u"Recogen"_s;
        estado.Pedido.Estado = u"Pendiente"_s;
        estado.AnunciarPedido();
        RelojFijo reloj;
        PeticionWinInet winInet;
        PeticionInet inet;
        winInet.ConfiarAutoridades(seguro.CertificadoAutoridad());
        inet.ConfiarAutoridades(seguro.CertificadoAutoridad());
        ClienteBackend cliente(estado, reloj, winInet, inet);
        RegistroDialogos dialogos;
        const GanchosRespuesta ganchos{};
        const QString ruta = RutaNuevos + u"?restid=7&password=x"_s;
        const auto rutas = [](const BackendFalso& backend) {
            QStringList lista;
            for (const BackendFalso::Peticion& p : backend.Peticiones()) {
                lista.append(p.ruta);
            }
            return lista;
        };

        QTest::ignoreMessage(QtInfoMsg, LogAHttp);
        QCOMPARE(PedirAsincrona(cliente, ruta).texto, u"#0#"_s);
        QCOMPARE(estado.URLBase, plano.URLHttp());
        reloj.AvanzarSegundos(60);
        QCOMPARE(PedirAsincrona(cliente, ruta).texto, u"#0#"_s);
        QCOMPARE(rutas(seguro), QStringList({sondeo}));
        QCOMPARE(rutas(plano), QStringList({sondeo, sondeo}));

        // The try is due, but the order's rejection is on its way; a poll sent meanwhile must not
        // try either. The rejection's answer is held until the poll has ended.
        reloj.AvanzarSegundos(ClienteBackend::ReintentoHttpsSegundos);
        QString anidado;
        QObject contexto;
        QTimer::singleShot(0, &contexto, [&] {
            cliente.PeticionAsincrona(ruta, &contexto, [&](const ClienteBackend::Respuesta& r) {
                anidado = r.texto;
                plano.Soltar(respuestas);
            });
        });
        QVERIFY(EsperarRespuesta([&](std::function<void(bool)> fin) {
            RechazarPedidoAsincrono(estado, cliente, dialogos, ganchos, estado.Pedido, u"Cerrado"_s,
                                    u"Cerrado"_s, std::move(fin));
        }));
        QCOMPARE(anidado, u"#0#"_s);
        QCOMPARE(dialogos.Textos(), QStringList());
        QCOMPARE(rutas(seguro), QStringList({sondeo}));
        QCOMPARE(plano.Consultas(respuestas).size(), 1);
        QCOMPARE(plano.Consultas(sondeo).size(), 3);
        QCOMPARE(estado.URLBase, plano.URLHttp());

        // The next request tries HTTPS, which answers: it and everything after go there.
        QTest::ignoreMessage(QtInfoMsg, LogAHttps);
        QCOMPARE(PedirAsincrona(cliente, ruta).texto, u"#0#"_s);
        QCOMPARE(estado.URLBase, seguro.URLHttpsConfiable());
        QCOMPARE(PedirAsincrona(cliente, ruta).texto, u"#0#"_s);
        QCOMPARE(rutas(seguro), QStringList({sondeo, RutaVersion, sondeo, sondeo}));
        QCOMPARE(seguro.Consultas(RutaVersion),
                 QStringList({u"idEstablecimiento=7&passwordconfig=pw&fha=2022080591303"_s}));
        QCOMPARE(plano.Peticiones().size(), 4);
        // The order was answered exactly once, whichever form.
        QCOMPARE(seguro.Consultas(respuestas).size() + plano.Consultas(respuestas).size(), 1);
    }

    void URLParaRegistroOcultaContrasenas_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("registro");
        QTest::newRow("configuracion")
            << u"https://h/api/pedidosgprs/obtenerConfiguracionV2?idEstablecimiento=5&"
               "passwordconfig=Secreto1&numconfig=1&modeloImpresora=3&fha=2022080590703"_s
            << u"https://h/api/pedidosgprs/obtenerConfiguracionV2?idEstablecimiento=5&"
               "passwordconfig=***&numconfig=1&modeloImpresora=3&fha=2022080590703"_s;
        QTest::newRow("sondeo") << u"h/api/pedidosgprs/pedidosnuevos?restid=5&password=pg1&"
                                   "numconfig=2&modeloImpresora=3&version=1.6.2"_s
                                << u"h/api/pedidosgprs/pedidosnuevos?restid=5&password=***&"
                                   "numconfig=2&modeloImpresora=3&version=1.6.2"_s;
        QTest::newRow("p primero y claves parecidas")
            << u"h/x?p=abc&pa=1&pgprs=2&xpassword=3"_s << u"h/x?p=***&pa=1&pgprs=2&xpassword=3"_s;
        QTest::newRow("mayusculas") << u"h/x?Password=abc&a=1"_s << u"h/x?Password=***&a=1"_s;
        QTest::newRow("valor con &")
            << u"h/x?passwordconfig=ab&cd&numconfig=1"_s << u"h/x?passwordconfig=***&numconfig=1"_s;
        QTest::newRow("valor vacio") << u"h/x?password=&a=1"_s << u"h/x?password=***&a=1"_s;
        QTest::newRow("sin consulta") << u"h/api/x"_s << u"h/api/x"_s;
    }
    void URLParaRegistroOcultaContrasenas() {
        QFETCH(QString, url);
        QFETCH(QString, registro);
        QCOMPARE(ClienteBackend::URLParaRegistro(url), registro);
    }

    void ElRegistroNoMuestraContrasenas() {
        Estado estado(BaseHttps, BaseHttp);
        RelojFijo reloj;
        TransporteGuionado winInet;
        TransporteGuionado inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);

        QStringList mensajes;
        mensajesCapturados = &mensajes;
        QLoggingCategory::setFilterRules(u"desk.backend.debug=true"_s);
        const QtMessageHandler anterior = qInstallMessageHandler(CapturarMensaje);
        PedirAsincrona(cliente,
                       u"a?idEstablecimiento=5&passwordconfig=Clave1&p=Clave2&password=Clave3"_s);
        qInstallMessageHandler(anterior);
        QLoggingCategory::setFilterRules(QString());
        mensajesCapturados = nullptr;

        const QString todo = mensajes.join(u'\n');
        QVERIFY2(todo.contains(u"a?idEstablecimiento=5&passwordconfig=***&p=***&password=***"_s),
                 qPrintable(todo));
        QVERIFY(!todo.contains(u"Clave"_s));
    }

    void PasaAHttpSobreTransportesReales_data() {
        QTest::addColumn<int>("metcon");
        QTest::addColumn<bool>("agenteWinInet");
        QTest::newRow("wininet") << 0 << true;
        QTest::newRow("inet") << 1 << false;
    }
    void PasaAHttpSobreTransportesReales() {
        QFETCH(int, metcon);
        QFETCH(bool, agenteWinInet);
        BackendFalso backend;
        backend.Responder(RutaNuevos, "#0#");
        Estado estado(backend.URLHttpsQueFalla(), backend.URLHttp());
        estado.metcon = static_cast<qint16>(metcon);
        RelojFijo reloj;
        PeticionWinInet winInet;
        PeticionInet inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        const CambiosConexion cambios(estado);

        const QString ruta =
            RutaNuevos + u"?restid=7&password=x&texto="_s + CodificarURL(u"Mesa 1 ñ"_s);
        QCOMPARE(PedirAsincrona(cliente, ruta).texto, u"#0#"_s);
        QCOMPARE(estado.URLBase, backend.URLHttp());
        QCOMPARE(cambios.vistos, QStringList({u"caida"_s, u"en linea"_s}));

        // From now on straight to HTTP.
        reloj.Poner(QDateTime(QDate(2022, 8, 5), QTime(14, 7, 3)));
        QCOMPARE(PedirAsincrona(cliente, ruta).texto, u"#0#"_s);
        QCOMPARE(cambios.vistos, QStringList({u"caida"_s, u"en linea"_s, u"en linea"_s}));
        QVERIFY(!estado.UsandoHttps());

        const auto peticiones = backend.Peticiones();
        QCOMPARE(peticiones.size(), 2);
        QCOMPARE(peticiones[0].ruta, RutaNuevos);
        QCOMPARE(peticiones[0].consulta,
                 u"restid=7&password=x&texto=Mesa+1+%F1&fha=2022080590703"_s);
        QCOMPARE(peticiones[1].consulta,
                 u"restid=7&password=x&texto=Mesa+1+%F1&fha=20220805140703"_s);
        QCOMPARE(peticiones[0].agente == QLatin1StringView(PeticionWinInet::AgenteUsuario),
                 agenteWinInet);
    }

    void FalloEnHttpNoSeRepiteSobreTransportesReales_data() {
        QTest::addColumn<int>("metcon");
        QTest::newRow("wininet") << 0;
        QTest::newRow("inet") << 1;
    }
    void FalloEnHttpNoSeRepiteSobreTransportesReales() {
        QFETCH(int, metcon);
        BackendFalso backend;
        backend.Colgar(u"lenta"_s);
        Estado estado(backend.URLHttpsQueFalla(), backend.URLHttp());
        estado.metcon = static_cast<qint16>(metcon);
        RelojFijo reloj;
        LimitesPeticion limites;
        limites.totalMs = 300;
        PeticionWinInet winInet(limites);
        PeticionInet inet(limites);
        ClienteBackend cliente(estado, reloj, winInet, inet);

        // HTTPS fails, the one retry over HTTP times out, and that is the answer.
        QCOMPARE(PedirAsincrona(cliente, u"lenta?a=1"_s).texto, u"error"_s);
        QCOMPARE(backend.Peticiones().size(), 1);
        QCOMPARE(estado.Conexion(), Estado::EstadoConexion::SinConexion);

        QCOMPARE(PedirAsincrona(cliente, u"lenta?a=2"_s).texto, u"error"_s);
        QCOMPARE(backend.Peticiones().size(), 2);
        QCOMPARE(estado.URLBase, backend.URLHttp());
    }

    // Answers that are small by nature get a small cap, on both transports: a poll answer of
    // 2 MiB is a failure; the same body is fine where answers are large (the configuration).
    void TopesPorTipoDeRespuesta_data() {
        QTest::addColumn<int>("metcon");
        QTest::newRow("wininet") << 0;
        QTest::newRow("inet") << 1;
    }
    void TopesPorTipoDeRespuesta() {
        QFETCH(int, metcon);
        BackendFalso backend;
        const QByteArray grande(2 * 1024 * 1024, 'x');
        backend.Responder(RutaNuevos, grande);
        backend.Responder(RutaEstadoPedido, QByteArray(100 * 1024, 'x'));
        backend.Responder(RutaConfig, grande);
        Estado estado(backend.URLHttp(), backend.URLHttp());
        estado.metcon = static_cast<qint16>(metcon);
        RelojFijo reloj;
        PeticionWinInet winInet;
        PeticionInet inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);

        QCOMPARE(PedirAsincrona(cliente, RutaNuevos + u"?restid=7"_s).texto, u"error"_s);
        QCOMPARE(PedirAsincrona(cliente, RutaEstadoPedido + u"?a=1"_s).texto, u"error"_s);
        QCOMPARE(PedirAsincrona(cliente, RutaConfig + u"?a=1"_s).texto.size(), grande.size());
    }

    // Update data never comes over the HTTP form: with HTTPS failing, the request does not go to
    // HTTP, and the desk stays on the form it was on.
    void SoloHttpsNuncaPasaAHttp() {
        const auto pedir = [](ClienteBackend& cliente, const QString& ruta) {
            QObject contexto;
            std::optional<ClienteBackend::Respuesta> r;
            cliente.PeticionSoloHttpsAsincrona(
                ruta, &contexto, [&r](const ClienteBackend::Respuesta& dada) { r = dada; });
            if (r || !QTest::qWaitFor([&r] { return r.has_value(); }, 20000)) {
                QTest::qFail("not ended once from the event loop", __FILE__, __LINE__);
                return ClienteBackend::Respuesta{};
            }
            return *r;
        };
        BackendFalso backend;
        backend.Responder(RutaDatosActualizacion, "#0*x*y*true*true*false#");
        Estado estado(backend.URLHttpsQueFalla(), backend.URLHttp());
        RelojFijo reloj;
        PeticionWinInet winInet;
        PeticionInet inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        const ClienteBackend::Respuesta r = pedir(cliente, RutaDatosActualizacion + u"?a=1"_s);
        QCOMPARE(r.texto, u"error"_s);
        QVERIFY(backend.Peticiones().isEmpty());
        QVERIFY(estado.UsandoHttps());

        // Also when the desk is already on HTTP: the HTTPS form is asked, never the HTTP one.
        estado.PasarAHttp();
        QCOMPARE(pedir(cliente, RutaDatosActualizacion + u"?a=2"_s).texto, u"error"_s);
        QVERIFY(backend.Peticiones().isEmpty());

        // An HTTPS form that is not https:// is not used at all.
        Estado plano(backend.URLHttp(), backend.URLHttp());
        ClienteBackend otro(plano, reloj, winInet, inet);
        QCOMPARE(pedir(otro, RutaDatosActualizacion + u"?a=3"_s).texto, u"error"_s);
        QVERIFY(backend.Peticiones().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestClienteBackend)
#include "tst_clientebackend.moc"
