#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/TextoURL.h"
#include "support/BackendFalso.h"
#include "support/RelojFijo.h"
#include "support/TransporteGuionado.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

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

    void EnviarPeticionSellaYEligeTransportePorMetcon_data() {
        QTest::addColumn<int>("metcon");
        QTest::addColumn<bool>("porInet");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("-1") << -1 << false;
    }
    void EnviarPeticionSellaYEligeTransportePorMetcon() {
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

        const QString url = BaseHttps + u"pedidosgprs/pedidosnuevos?restid=7"_s;
        const QString resultado = cliente.EnviarPeticion(url);

        const QStringList enviadas = {url + u"&fha=20220805140703"_s};
        QCOMPARE(resultado, porInet ? u"de inet"_s : u"de wininet"_s);
        QCOMPARE(inet.URLs(), porInet ? enviadas : QStringList());
        QCOMPARE(winInet.URLs(), porInet ? QStringList() : enviadas);
    }

    void EnviarPeticionMuestraElEfectoDelTransporte_data() {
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
    void EnviarPeticionMuestraElEfectoDelTransporte() {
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

        cliente.EnviarPeticion(BaseHttps + u"a?b=1"_s);
        QCOMPARE(vistos.vistos, cambios);
        QCOMPARE(estado.Conexion(), final);
    }

    void PeticionServidorPasaAHttpUnaVez_data() {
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
    void PeticionServidorPasaAHttpUnaVez() {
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

        const QString ruta = u"pedidosgprs/pedidosnuevos?restid=7"_s;
        QCOMPARE(cliente.PeticionServidor(ruta), resultado);

        QStringList esperadas;
        for (const QString& base : bases) {
            esperadas << base + ruta + Sello;
        }
        QCOMPARE(winInet.URLs(), esperadas);
        QCOMPARE(estado.URLBase, bases.last());
    }

    void PeticionServidorNoReintentaSiOtraYaPasoAHttp() {
        // A request sent from an event while this one waited has already switched: the
        // failure is returned as it is.
        Estado estado(BaseHttps, BaseHttp);
        RelojFijo reloj;
        TransporteGuionado winInet;
        TransporteGuionado inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        QString anidada;
        winInet.ResponderCon([&](const QString& url) {
            if (url.contains(u"externa")) {
                anidada = cliente.PeticionServidor(u"anidada?a=2"_s);
                return Respuesta(u"error"_s);
            }
            return Respuesta(url.startsWith(BaseHttps) ? u"error"_s : u"ok"_s);
        });

        QCOMPARE(cliente.PeticionServidor(u"externa?a=1"_s), u"error"_s);
        QCOMPARE(anidada, u"ok"_s);
        QCOMPARE(winInet.URLs(), QStringList({BaseHttps + u"externa?a=1"_s + Sello,
                                              BaseHttps + u"anidada?a=2"_s + Sello,
                                              BaseHttp + u"anidada?a=2"_s + Sello}));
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
        cliente.PeticionServidor(u"a?idEstablecimiento=5&passwordconfig=Clave1&p=Clave2"_s
                                 u"&password=Clave3"_s);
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
        backend.Responder(u"pedidosgprs/pedidosnuevos"_s, "#0#");
        Estado estado(backend.URLHttpsQueFalla(), backend.URLHttp());
        estado.metcon = static_cast<qint16>(metcon);
        RelojFijo reloj;
        PeticionWinInet winInet;
        PeticionInet inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        const CambiosConexion cambios(estado);

        const QString ruta =
            u"pedidosgprs/pedidosnuevos?restid=7&password=x&texto="_s + CodificarURL(u"Mesa 1 ñ"_s);
        QCOMPARE(cliente.PeticionServidor(ruta), u"#0#"_s);
        QCOMPARE(estado.URLBase, backend.URLHttp());
        QCOMPARE(cambios.vistos, QStringList({u"caida"_s, u"en linea"_s}));

        // From now on straight to HTTP.
        reloj.Poner(QDateTime(QDate(2022, 8, 5), QTime(14, 7, 3)));
        QCOMPARE(cliente.PeticionServidor(ruta), u"#0#"_s);
        QCOMPARE(cambios.vistos, QStringList({u"caida"_s, u"en linea"_s, u"en linea"_s}));
        QVERIFY(!estado.UsandoHttps());

        const auto peticiones = backend.Peticiones();
        QCOMPARE(peticiones.size(), 2);
        QCOMPARE(peticiones[0].ruta, u"pedidosgprs/pedidosnuevos"_s);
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
        QCOMPARE(cliente.PeticionServidor(u"lenta?a=1"_s), u"error"_s);
        QCOMPARE(backend.Peticiones().size(), 1);
        QCOMPARE(estado.Conexion(), Estado::EstadoConexion::SinConexion);

        QCOMPARE(cliente.PeticionServidor(u"lenta?a=2"_s), u"error"_s);
        QCOMPARE(backend.Peticiones().size(), 2);
        QCOMPARE(estado.URLBase, backend.URLHttp());
    }
};

QTEST_GUILESS_MAIN(TestClienteBackend)
#include "tst_clientebackend.moc"
