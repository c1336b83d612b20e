// The configuration download and refresh against the fake backend, over the real transports.

#include "core/AlmacenCredenciales.h"
#include "core/ClienteBackend.h"
#include "core/Configuracion.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "support/BackendFalso.h"
#include "support/CarpetaPrograma.h"
#include "support/DatosConfiguracion.h"
#include "support/DatosImpresora.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// 5 August 2022, 09:07:03: the fixed clock's stamp.
const QString Sello = u"&fha=2022080590703"_s;
// The password as typed; "&", "#" and the blank would break the query unencoded.
const QString Password = u"Ab&c d#1"_s;
// The typed password form-encoded as the query must carry it: "&" becomes %26, the blank becomes
// "+", "#" becomes %23. Every expected query below is built from this value.
const QString PasswordEnConsulta = u"Ab%26c+d%231"_s;
// The exact query of a configuration download for the credentials Entorno sets (establishment
// 1234, numconfig 3), in this parameter order and ending with the fixed clock's stamp; tests
// compare it whole, so any change in order or encoding fails them.
const QString ConsultaConfig = u"idEstablecimiento=1234&passwordconfig="_s + PasswordEnConsulta +
                               u"&numconfig=3&modeloImpresora=3"_s + Sello;

// A JSON printer entry of the ESC/POS kind numbered numero; the name goes in encoded ("Barra+1"),
// and the full-configuration test expects it read back as "Barra 1".
QJsonObject ImpresoraEscPos(int numero) {
    return ConstructorImpresoraJson::EscPos(numero, u"Barra+1"_s, u"/dev/usb/lp0"_s)
        .Copias(2, 1)
        .Separador(u"---"_s)
        .ComandosDeTexto()
        .Con(u"epcomconfigcaracteres"_s, u"27,116,19"_s)
        .Cocina(false)
        .Json();
}

// A JSON printer entry of the driver kind numbered numero, marked as kitchen, with categories
// "3,4" kept as text and a fractional font factor of 1.5; its name "Cocina%20PDF" is expected back
// as "Cocina PDF".
QJsonObject ImpresoraDriver(int numero) {
    return ConstructorImpresoraJson::Driver(numero, u"Cocina%20PDF"_s)
        .Copias(1, 0)
        .Separador(u"==="_s)
        .Cocina(true)
        .Categorias(u"3,4"_s)
        .Con(u"anchopapel"_s, 58)
        .Fuente(u"Arial"_s)
        .Con(u"factorfuente"_s, 1.5)
        .Con(u"tamannofuentepequenna"_s, 9)
        .Con(u"tamannofuenteseparador"_s, 8)
        .Con(u"margenentrelineas"_s, 2)
        .Con(u"iniciox"_s, 5)
        .Con(u"inicioy"_s, 6)
        .Json();
}

// Every key the desk reads: the usual restaurant's and the rest, most with a value of their own.
const QJsonObject ConfigCompleta = ConfigRestaurante(
    u"Café Brinzola"_s,
    {
        {u"pgprs"_s, u"pg-77"_s},
        {u"reparto"_s, u"1"_s},
        {u"intervaloescaneoconfiguracion"_s, 600},
        {u"numeropedidoshistorico"_s, 50},
        {u"textocabecera"_s, u"Gracias"_s},
        {u"textopiepagina"_s, u"Vuelva pronto"_s},
        {u"mostrarquiena"_s, 1},
        {u"mostrarcpr"_s, u"1"_s},
        {u"mostrarcprtic"_s, true},
        {u"cancelarsonido"_s, 1},
        {u"intensidadparpadeo"_s, 200},
        {u"intervaloescaneopedactualizado"_s, 20000},
        {u"metcon"_s, 0},
        {u"tamannofuenteprincipales"_s, 12},
        {u"tamannofuentelistascheck"_s, 11},
        {u"tiporeproaudio"_s, 1},
        {u"melodiapednuevo"_s, u"campana.mp3"_s},
        {u"volumenmelodiawmp"_s, 80},
        {u"webparticular"_s, 1},
        {u"printresumenauto"_s, 1},
        {u"aceptarautodomicilio"_s, 20},
        {u"aceptarautorecoger"_s, -1},
        {u"mostrarsintiempo"_s, 1},
        {u"rechazaraceptado"_s, 1},
        {u"comprobarpedidotrasaceptar"_s, 1},
        {u"modo"_s, 0},
        {u"motivosrechazo"_s, QJsonArray{u"Cerrado"_s, u"Sin repartidor"_s}},
        {u"actualizaragotados"_s, 0},
        {u"configimpresoras"_s, QJsonArray{ImpresoraEscPos(1), ImpresoraDriver(2)}},
    });

// Which base addresses Entorno hands to Estado, and so which fallback path between the HTTPS and
// HTTP forms a test exercises.
enum class Bases {
    Http,          // HTTP only
    HttpsQueFalla, // an HTTPS form that never answers, then HTTP
    DosFormas,     // two addresses that both answer: the first plays the HTTPS form
};

// A desk wired as in production: state, real transports, the backend client and a temporary
// program folder.
class Entorno {
public:
    // Every Bases value other than Http leaves the desk on its HTTPS form, so the first request
    // tries that address.
    explicit Entorno(Bases bases = Bases::Http)
        : plataforma(carpeta), estado(BaseHttps(bases), BaseHttp(bases)),
          cliente(estado, reloj, winInet, inet), configuracion(estado, cliente, plataforma) {
        // Only the HTTP-only setup switches over before any request, which is why its HTTPS
        // address is never contacted.
        if (bases == Bases::Http) {
            estado.PasarAHttp();
        }
        // The credentials hold the password both as typed and encoded with the platform key: the
        // query carries the typed one form-encoded, while config.txt keeps only the encoded one,
        // as metconDistintoReescribeConfigTxt checks.
        Credenciales& c = estado.Credenciales;
        c.idEstablecimiento = 1234;
        c.password = Password;
        c.passwordCodificada = CodificarPassword(Password, plataforma.ClaveConfig());
        c.numconfig = 3;
        // Each hook signal appends a fixed word to llamadas, so tests can compare both which hooks
        // fired and their order against a plain string list.
        QObject::connect(&configuracion, &Configuracion::AgotadosPedidos, &estado,
                         [this] { llamadas.append(u"agotados"_s); });
        QObject::connect(&configuracion, &Configuracion::EscritorioImpresionConfigurado, &estado,
                         [this] { llamadas.append(u"impresos"_s); });
        QObject::connect(&configuracion, &Configuracion::ComprobacionActualizacionesDebida, &estado,
                         [this] { llamadas.append(u"actualizaciones auto"_s); });
    }

    // For DosFormas the switch falls through to URLHttp, so the "HTTPS" form is really the fake
    // backend's plain address and answers like any other.
    QString BaseHttps(Bases bases) const {
        switch (bases) {
        case Bases::Http:
            return backend.URLRechazada(); // never used: the desk is on HTTP from the start
        case Bases::HttpsQueFalla:
            return backend.URLHttpsQueFalla();
        case Bases::DosFormas:
            break;
        }
        return backend.URLHttp();
    }
    // Both forms reach the same fake backend, so requests from either land in one Peticiones list;
    // that is why the request counts in the fallback tests add the HTTPS and HTTP tries together.
    QString BaseHttp(Bases bases) const {
        // The same server under another name, so that the switch shows in URLBase.
        return bases == Bases::DosFormas ? backend.URLHttp().replace(u"127.0.0.1"_s, u"localhost"_s)
                                         : backend.URLHttp();
    }

    // Sets the standing answer for the configuration path; a later call replaces it (a 500 after a
    // good answer makes the next download fail), and answers queued with ResponderEnCola are
    // served before it.
    void Responder(const QJsonObject& config) { backend.Responder(RutaConfig, Cuerpo(config)); }

    // The paths of all requests the backend recorded, in arrival order, so a test can check which
    // endpoints one download touched and in what sequence.
    QStringList Rutas() const {
        QStringList rutas;
        for (const BackendFalso::Peticion& p : backend.Peticiones()) {
            rutas.append(p.ruta);
        }
        return rutas;
    }

    // The credentials file inside the temporary program folder; its absence after a download means
    // nothing was written.
    QString ConfigTxt() const { return carpeta.Archivo(u"config.txt"_s); }

    // The members are built in this order and the constructor relies on it: carpeta exists before
    // plataforma, backend before the base addresses handed to estado, and both transports before
    // cliente. Reordering them would use unconstructed objects.
    BackendFalso backend;
    CarpetaProgramaTemporal carpeta;
    PlataformaPrueba plataforma;
    Estado estado;
    // The fixed clock makes every query end with the same stamp, so whole queries can be compared
    // literally.
    RelojFijo reloj;
    // With metcon 0 requests go through this transport; the metcon test shows its user agent on
    // the first request and a different one once metcon becomes 1.
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    Configuracion configuracion;
    QStringList llamadas; // signals emitted, in order
};

// Waits for the end of a download whose end must come from the event loop, never from inside
// the call that started it.
bool Esperar(const std::function<void(std::function<void(bool)>)>& empezar) {
    // An optional tells "not ended yet" apart from a false result.
    std::optional<bool> resultado;
    empezar([&resultado](bool exito) { resultado = exito; });
    // A result already set here means the callback ran synchronously inside the call, which the
    // downloads must never do.
    if (resultado) {
        QTest::qFail("the download ended inside the call", __FILE__, __LINE__);
        return false;
    }
    // qWaitFor keeps the event loop turning, so the transports and the fake backend can progress,
    // for up to 20000 ms; it returns false on timeout.
    if (!QTest::qWaitFor([&resultado] { return resultado.has_value(); }, 20000)) {
        QTest::qFail("the download never ended", __FILE__, __LINE__);
        return false;
    }
    return *resultado;
}

// One download (ObtenerConfiguracion), its end waited for.
bool Obtener(Entorno& e) {
    // The callback is moved into ObtenerConfiguracion, which must call it later from the event
    // loop.
    return Esperar([&e](std::function<void(bool)> fin) {
        e.configuracion.ObtenerConfiguracion(std::move(fin));
    });
}

// One refresh (ActualizarConfiguracion), its end waited for.
bool Actualizar(Entorno& e) {
    // Same wrapper as Obtener, for the refresh entry point.
    return Esperar([&e](std::function<void(bool)> fin) {
        e.configuracion.ActualizarConfiguracion(std::move(fin));
    });
}

// st_mode's permission bits, or -1 when the file is missing.
int Modo(const QString& ruta) {
    // Only the low twelve bits are kept (permissions plus setuid, setgid and sticky): a regular
    // file with st_mode 0100600 gives 0600, comparable directly with an octal literal.
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? int(datos.st_mode & 07777)
                                                                    : -1;
}

// A file that cannot be opened reads as an empty array rather than an error.
QByteArray LeerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

} // namespace

// Each slot builds its own Entorno, so backend answers, state and the program folder never carry
// over between tests.
class TestConfiguracion : public QObject {
    Q_OBJECT

private slots:
    // One download over HTTP with every key present must fill ConfigGeneral and the printer table,
    // clear the info label and announce mode 0, without firing any hook or writing config.txt.
    void configuracionCompletaLlenaElEstado() {
        Entorno e;
        e.Responder(ConfigCompleta);
        QSignalSpy info(&e.estado, &Estado::InfoCambiada);
        QSignalSpy modo(&e.estado, &Estado::ModoAplicado);

        // The Http setup is on HTTP from the start, so exactly one request is expected.
        QVERIFY(Obtener(e));

        const auto peticiones = e.backend.Peticiones();
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones[0].ruta, RutaConfig);
        QCOMPARE(peticiones[0].consulta, ConsultaConfig);

        const ConfigGeneral& c = e.estado.ConfigGeneral;
        QCOMPARE(c.pgprs, u"pg-77"_s);
        QCOMPARE(c.nombre, u"Café Brinzola"_s); // UTF-8 repaired
        // intervaloescaneopedido is not among the extra keys given above, yet a value of 15000 is
        // expected.
        QCOMPARE(c.intervaloescaneopedido, 15000);
        QCOMPARE(c.intervaloescaneoconfiguracion, 600);
        // mostrarcpr sent as the text "1" reads as true, while mostrarcprtic sent as a JSON true
        // reads as false; the test pins that difference.
        QVERIFY(c.mostrarquiena && c.mostrarcpr && !c.mostrarcprtic && c.cancelarsonido);
        QCOMPARE(c.intensidadparpadeo, 200);
        QCOMPARE(c.tamannofuenteprincipales, 12);
        QCOMPARE(c.melodiapednuevo, u"campana.mp3"_s);
        QCOMPARE(c.volumenmelodiawmp, 80);
        QCOMPARE(c.aceptarautodomicilio, 20);
        QCOMPARE(c.aceptarautorecoger, -1);
        QVERIFY(c.comprobarpedidotrasaceptar && c.mostrarsintiempo && !c.imprimirantesaceptar);
        QCOMPARE(c.motivosrechazo, (QStringList{u"Cerrado"_s, u"Sin repartidor"_s}));
        // The active establishment becomes the credentials' 1234 only after a successful download.
        QCOMPARE(e.estado.IdEstablecimientoActivo, 1234);

        // The table is indexed by printer number; entry 3, absent from the answer, must equal a
        // default-constructed printer.
        const TablaImpresoras& impresoras = e.estado.ImpresorasConfiguradas();
        QCOMPARE(impresoras[1].TipoImpresion, u"EP"_s);
        QCOMPARE(impresoras[1].NombreImpresora, u"Barra 1"_s);
        QCOMPARE(impresoras[1].EPNumColumnas, 42);
        QCOMPARE(impresoras[2].NombreImpresora, u"Cocina PDF"_s);
        QCOMPARE(impresoras[2].CategoriasIds, u"3,4"_s);
        QCOMPARE(impresoras[2].FactorFuente, 1.5);
        QCOMPARE(impresoras[3], ClassConfigImpresora{});

        // A successful download emits InfoCambiada exactly once, with an empty but
        // non-null-compared text.
        QCOMPARE(info.size(), 1);
        QCOMPARE(info[0][0].toString(), QString()); // LabelInfo cleared
        QCOMPARE(modo.size(), 1);
        QCOMPARE(modo[0][0].value<qint16>(), qint16(0));
        // modo 0 and actualizaragotados 0 in ConfigCompleta fire neither hook, and no update check
        // is due on a plain download.
        QCOMPARE(e.llamadas, QStringList());
        QVERIFY(!QFile::exists(e.ConfigTxt())); // metcon unchanged: nothing written
    }

    // Each row's body is the whole configuration answer; a null info means InfoCambiada must not
    // fire at all, so the column has to stay a null QString, not an empty one.
    void respuestaInservibleDaFalso_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("info"); // what LabelInfo shows; null: untouched
        // The backend's quoted JSON text for wrong credentials, the 502 page, the 500 status, an
        // empty body and the bare word "error" all fail silently; only plain text and a JSON array
        // report the wrong-format message.
        QTest::newRow("credenciales erroneas")
            << QByteArray(R"("No se ha encontrado establecimento con el id y password indicado")")
            << QString();
        QTest::newRow("502") << BackendFalso::Pagina502() << QString();
        QTest::newRow("status 500") << BackendFalso::Error500() << QString();
        QTest::newRow("vacia") << QByteArray() << QString();
        QTest::newRow("error") << QByteArray("error") << QString();
        const QString formato =
            u"Error en la configuración recibida: la respuesta no tiene el formato esperado"_s;
        QTest::newRow("texto") << QByteArray("Mantenimiento") << formato;
        QTest::newRow("arreglo") << QByteArray("[1,2]") << formato;
    }
    void respuestaInservibleDaFalso() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, info);
        Entorno e;
        e.backend.Responder(RutaConfig, cuerpo);
        QSignalSpy infos(&e.estado, &Estado::InfoCambiada);
        QSignalSpy modo(&e.estado, &Estado::ModoAplicado);

        // Every row makes the download report false.
        QVERIFY(!Obtener(e));
        QCOMPARE(e.backend.Peticiones().size(), 1); // over HTTP: not repeated
        // A failed answer leaves the state untouched: no active establishment, no name, no mode
        // announced.
        QCOMPARE(e.estado.IdEstablecimientoActivo, 0);
        QCOMPARE(e.estado.ConfigGeneral.nombre, QString());
        QCOMPARE(modo.size(), 0);
        if (info.isNull()) {
            QCOMPARE(infos.size(), 0);
        } else {
            QCOMPARE(infos.size(), 1);
            QCOMPARE(infos[0][0].toString(), info);
        }
    }

    // An unusable answer or a conversion error over HTTPS: the download runs once more over
    // HTTP, and everything after goes there. The description is not shown for the HTTPS try.
    void fallaSobreHttpsSeRepiteUnaVezPorHttp_data() {
        // Each row is the answer the HTTPS try receives; the retry over HTTP always gets
        // ConfigCompleta.
        QTest::addColumn<QByteArray>("primera");
        // A null name is a conversion error rather than an unusable answer, and over HTTPS it too
        // sends the download to HTTP.
        QJsonObject sinNombre = ConfigCompleta;
        sinNombre.insert(u"nombre"_s, QJsonValue::Null);
        QTest::newRow("status 500") << BackendFalso::Error500();
        QTest::newRow("502") << BackendFalso::Pagina502();
        QTest::newRow("nombre null") << Cuerpo(sinNombre);
        QTest::newRow("no es json") << QByteArray("hola");
    }
    void fallaSobreHttpsSeRepiteUnaVezPorHttp() {
        QFETCH(QByteArray, primera);
        // DosFormas lets both forms reach the fake backend, so the HTTPS try is recorded and
        // answered.
        Entorno e(Bases::DosFormas);
        // The queued answer serves only the first request; the standing one set next serves the
        // retry.
        e.backend.ResponderEnCola(RutaConfig, primera);
        e.Responder(ConfigCompleta);
        QSignalSpy info(&e.estado, &Estado::InfoCambiada);

        QVERIFY(Actualizar(e));
        QCOMPARE(e.Rutas(), (QStringList{RutaConfig, RutaConfig}));
        // After the fallback the desk's current base is the HTTP form.
        QCOMPARE(e.estado.URLBase, e.estado.URLBaseHttp);
        QCOMPARE(e.estado.ConfigGeneral.nombre, u"Café Brinzola"_s);
        // The single emission is the successful end clearing the label; the HTTPS failure's
        // description never reached it.
        QCOMPARE(info.size(), 1);
        QCOMPARE(info[0][0].toString(), QString());

        // The next download tries the HTTPS form first; a server error there is no answer, and
        // the one over HTTP is not repeated.
        e.backend.Responder(RutaConfig, BackendFalso::Error500());
        // The third request goes to HTTPS and gets 500, the fourth to HTTP also gets 500, and that
        // HTTP failure is final.
        QVERIFY(!Actualizar(e));
        // Two requests from the first refresh plus the HTTPS and HTTP tries of this one give 4.
        QCOMPARE(e.backend.Peticiones().size(), 4);
        QCOMPARE(e.estado.URLBase, e.estado.URLBaseHttp);
    }

    // On HTTP, the next download goes over HTTPS again without waiting for any period; when it
    // answers, the desk is back on HTTPS and that answer is the configuration.
    void descargaDevuelveAHttps() {
        Entorno e(Bases::DosFormas);
        // Only the first request (HTTPS) gets the 500; every later one gets the full
        // configuration.
        e.backend.ResponderEnCola(RutaConfig, BackendFalso::Error500());
        e.Responder(ConfigCompleta);
        // QTest fails the test if an expected message is never logged, so this also asserts that
        // the fallback is reported.
        QTest::ignoreMessage(QtInfoMsg,
                             "HTTPS failed, switching to HTTP; HTTPS will be tried again");
        QVERIFY(Obtener(e));
        QCOMPARE(e.estado.URLBase, e.estado.URLBaseHttp);

        // The spy starts after the fallback, so it only watches the switch back to HTTPS.
        QSignalSpy caidas(&e.estado, &Estado::ConexionCaida);
        QTest::ignoreMessage(QtInfoMsg, "HTTPS answers again, switching back to HTTPS");
        QVERIFY(Obtener(e));
        QCOMPARE(e.estado.URLBase, e.estado.URLBaseHttps);
        // HTTPS 500, then HTTP success, then HTTPS success: three requests, the last one answered
        // directly without a retry.
        QCOMPARE(e.backend.Peticiones().size(), 3);
        // Switching forms does not change the query.
        QCOMPARE(e.backend.Peticiones().at(2).consulta, ConsultaConfig);
        QCOMPARE(caidas.size(), 0);
    }

    // With an HTTPS address that never answers, the client falls back to HTTP; a server error
    // there is the end of it. Later downloads try HTTPS first (it fails without reaching the
    // backend nor showing the connection down) and stay on HTTP.
    void httpsSinRespuestaPasaAHttp() {
        Entorno e(Bases::HttpsQueFalla);
        // The HTTPS address never answers, so only HTTP requests reach the fake backend.
        e.backend.Responder(RutaConfig, BackendFalso::Error500());

        QVERIFY(!Obtener(e));
        QCOMPARE(e.estado.URLBase, e.backend.URLHttp());
        // The HTTPS try is not recorded and the 500 over HTTP is not retried, so one request.
        QCOMPARE(e.backend.Peticiones().size(), 1);

        e.Responder(ConfigCompleta);
        QSignalSpy caidas(&e.estado, &Estado::ConexionCaida);
        // HTTPS is tried again first and fails; the HTTP request then gets the full configuration.
        QVERIFY(Obtener(e));
        QCOMPARE(e.backend.Peticiones().size(), 2);
        QCOMPARE(e.backend.Peticiones().at(1).consulta, ConsultaConfig);
        QCOMPARE(e.estado.URLBase, e.backend.URLHttp());
        // The repeated HTTPS failure is absorbed by the fallback and does not report the
        // connection as down.
        QCOMPARE(caidas.size(), 0);
    }

    // Over HTTP a value that cannot be converted ends the download with its description; the
    // keys read before it keep their new values.
    void errorDeConversionSobreHttp_data() {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<QString>("info");
        // modoLeido says whether ModoAplicado fired before the bad key stopped the download; per
        // these rows, modo is read after nombre, intervaloescaneopedido and
        // tamannofuenteprincipales, and before motivosrechazo and configimpresoras.
        QTest::addColumn<bool>("modoLeido");
        const QString inicio = u"Error en la configuración recibida: "_s;

        // Each row starts again from ConfigCompleta, so it breaks exactly one key.
        QJsonObject c = ConfigCompleta;
        c.insert(u"nombre"_s, QJsonValue::Null);
        QTest::newRow("nombre null") << c << inicio + u"el valor de 'nombre' es nulo"_s << false;
        c = ConfigCompleta;
        c.insert(u"intervaloescaneopedido"_s, u"rápido"_s);
        QTest::newRow("texto en un numero")
            << c << inicio + u"el valor de 'intervaloescaneopedido' no es válido"_s << false;
        c = ConfigCompleta;
        // 70000 exceeds qint16's maximum of 32767, so it is rejected instead of truncated.
        c.insert(u"tamannofuenteprincipales"_s, 70000);
        QTest::newRow("no cabe en 16 bits")
            << c << inicio + u"el valor de 'tamannofuenteprincipales' no es válido"_s << false;
        c = ConfigCompleta;
        // An empty list of rejection reasons is invalid, not an empty setting.
        c.insert(u"motivosrechazo"_s, QJsonArray{});
        QTest::newRow("sin motivos")
            << c << inicio + u"el valor de 'motivosrechazo' no es válido"_s << true;
        c = ConfigCompleta;
        // A missing printer list is an error, not a default.
        c.remove(u"configimpresoras"_s);
        QTest::newRow("sin configimpresoras")
            << c << inicio + u"el valor de 'configimpresoras' no es válido"_s << true;
        c = ConfigCompleta;
        // Errors inside a printer name the key and the printer's number, here 2.
        QJsonObject impresora = ImpresoraDriver(2);
        impresora.insert(u"anchopapel"_s, QJsonValue::Null);
        c.insert(u"configimpresoras"_s, QJsonArray{ImpresoraEscPos(1), impresora});
        QTest::newRow("impresora")
            << c << inicio + u"el valor de 'anchopapel' de la impresora 2 es nulo"_s << true;
    }
    void errorDeConversionSobreHttp() {
        QFETCH(QJsonObject, config);
        QFETCH(QString, info);
        QFETCH(bool, modoLeido);
        Entorno e;
        e.Responder(config);
        QSignalSpy infos(&e.estado, &Estado::InfoCambiada);
        QSignalSpy modo(&e.estado, &Estado::ModoAplicado);

        QVERIFY(!Obtener(e));
        QCOMPARE(e.backend.Peticiones().size(), 1);
        QCOMPARE(infos.size(), 1);
        QCOMPARE(infos[0][0].toString(), info);
        // Unlike an unusable answer, a conversion error leaves the active establishment set.
        QCOMPARE(e.estado.IdEstablecimientoActivo, 1234);
        QCOMPARE(e.estado.ConfigGeneral.pgprs, u"pg-77"_s); // the first key, read before
        // ModoAplicado fires only when modo was read before the failing key.
        QCOMPARE(modo.size(), modoLeido ? 1 : 0);
        // reparto comes right after nombre: read unless nombre stopped the download.
        QCOMPARE(e.estado.ConfigGeneral.reparto,
                 config.value(u"nombre"_s).isNull() ? QString() : u"1"_s);
        // Only the printer row checks that printer 1, read before printer 2 failed, stays in the
        // table.
        if (qstrcmp(QTest::currentDataTag(), "impresora") == 0) {
            QCOMPARE(e.estado.ImpresorasConfiguradas()[1].TipoImpresion, u"EP"_s);
        }
    }

    void metconDistintoReescribeConfigTxt() {
        Entorno e;
        // config.txt must exist first, so the download rewrites a file rather than creating one.
        QVERIFY(!GuardarCredenciales(e.estado.Credenciales, e.plataforma).HayError());
        // Owner read and write plus other read is 0400+0200+0004 = 0604; the rewrite must bring it
        // back to 0600.
        QVERIFY(QFile::setPermissions(e.ConfigTxt(), QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner |
                                                         QFileDevice::ReadOther));
        QJsonObject config = ConfigCompleta;
        config.insert(u"metcon"_s, 1);
        e.Responder(config);

        QVERIFY(Obtener(e));
        QCOMPARE(Modo(e.ConfigTxt()), 0600);
        // The rewritten file is decoded independently of the desk, to check what was actually
        // stored.
        const Credenciales guardadas = DecodificarRegistroCredenciales(LeerArchivo(e.ConfigTxt()));
        QCOMPARE(guardadas.metcon, qint16(1));
        QCOMPARE(guardadas.idEstablecimiento, 1234);
        QCOMPARE(guardadas.numconfig, qint16(3));
        QCOMPARE(guardadas.password, QString()); // never in plain text
        // The stored encoded password decodes with the platform key back to the typed one.
        QCOMPARE(DecodificarPassword(guardadas.passwordCodificada, e.plataforma.ClaveConfig()),
                 Password);
        // The in-memory credentials follow the file.
        QCOMPARE(e.estado.Credenciales.metcon, qint16(1));

        // The transport follows at once: the next request goes through the Qt Network one.
        QVERIFY(Obtener(e));
        const auto peticiones = e.backend.Peticiones();
        QCOMPARE(peticiones.size(), 2);
        // The first download ran with metcon 0, through the WinInet transport's user agent.
        QCOMPARE(peticiones[0].agente, QString::fromLatin1(PeticionWinInet::AgenteUsuario));
        QVERIFY(peticiones[1].agente != QString::fromLatin1(PeticionWinInet::AgenteUsuario));
    }

    // Both copies of metcon already hold the answer's value, so no difference is found and the
    // file is never created.
    void metconIgualNoTocaConfigTxt() {
        Entorno e;
        e.estado.Credenciales.metcon = 1;
        e.estado.metcon = 1;
        QJsonObject config = ConfigCompleta;
        config.insert(u"metcon"_s, 1);
        e.Responder(config);
        QVERIFY(Obtener(e));
        QVERIFY(!QFile::exists(e.ConfigTxt()));
    }

    void migracionSubeLaImpresoraAntiguaUnaVez() {
        Entorno e;
        // An old printer name in the credentials, with an empty printer list in the answer, makes
        // the download fetch the old configuration and upload it as printer 1.
        e.estado.Credenciales.impresoraAntigua = u"HP Láser 1"_s;
        QJsonObject config = ConfigCompleta;
        config.insert(u"configimpresoras"_s, QJsonArray{});
        e.Responder(config);
        // Fields 0 to 3 unused, then copies, paper, font, factor, sizes, separator, margins;
        // a 17th field is ignored. UTF-8 bytes of "ñ" in the font.
        e.backend.Responder(RutaConfigAntigua,
                            "#a*b*c*d*2*1*80*Arial Espa\xC3\xB1ola*1.25*9*12*8*-=&=-*3*10*20*z#");
        // The upload is answered with "1".
        e.backend.Responder(RutaGuardarImpresora, "1");

        QVERIFY(Obtener(e));
        // The configuration, then the old configuration, then the upload, in that order within one
        // download.
        QCOMPARE(e.Rutas(), (QStringList{RutaConfig, RutaConfigAntigua, RutaGuardarImpresora}));
        const auto peticiones = e.backend.Peticiones();
        // The old-configuration query carries no numconfig, unlike the other two.
        QCOMPARE(peticiones[1].consulta, u"idEstablecimiento=1234&passwordconfig="_s +
                                             PasswordEnConsulta + u"&modeloImpresora=3"_s + Sello);
        // The upload sends the printer form-encoded in Latin-1: "á" becomes %E1 and "ñ" %F1,
        // although the font came in as UTF-8. The separator is encoded character by character, so
        // "-=&=-" becomes %2D%3D%26%3D%2D.
        QCOMPARE(peticiones[2].consulta,
                 u"idEstablecimiento=1234&passwordconfig="_s + PasswordEnConsulta +
                     u"&numconfig=3&numeroimpresora=1&nombreimpresora=HP+L%E1ser+1"
                     "&tipoimpresion=DW&numerocopiasaceptado=2&numerocopiasrechazado=1"
                     "&anchopapel=80&fuente=Arial+Espa%F1ola&factorfuente=1.25"
                     "&tamannofuentepequenna=9&tamannofuentegrande=12&margenentrelineas=3"
                     "&iniciox=10&inicioy=20&separadorlineas=%2D%3D%26%3D%2D"
                     "&tamannofuenteseparador=8"_s +
                     Sello);

        // Mapping the old answer's fields by index: 4 and 5 are the copies (2, 1), 6 the paper
        // width 80, 7 the font, 8 the factor 1.25, 9 and 10 the small and large sizes (9, 12), 11
        // the separator size 8, 12 the separator, 13 the margin 3, 14 and 15 the start point (10,
        // 20).
        ClassConfigImpresora esperada;
        esperada.TipoImpresion = u"DW"_s;
        esperada.NombreImpresora = u"HP Láser 1"_s;
        esperada.NumeroCopiasAceptado = 2;
        esperada.NumeroCopiasRechazado = 1;
        esperada.AnchoPapel = 80;
        esperada.Font = u"Arial Española"_s;
        esperada.FactorFuente = 1.25;
        esperada.TamannoFuentePequenna = 9;
        esperada.TamannoFuenteGrande = 12;
        esperada.TamannoFuenteSeparador = 8;
        esperada.SeparadorLineas = u"-=&=-"_s;
        esperada.MargenEntreLineas = 3;
        esperada.InicioX = 10;
        esperada.InicioY = 20;
        QVERIFY(e.estado.ImpresorasConfiguradas()[1] == esperada);

        // The backend lists the printer from now on: no second upload.
        QJsonObject listada = ImpresoraDriver(1);
        // Now the answer lists a printer, so neither the old configuration nor the upload is
        // requested.
        config.insert(u"configimpresoras"_s, QJsonArray{listada});
        e.Responder(config);
        // Earlier requests are cleared so Rutas shows only this download's.
        e.backend.OlvidarPeticiones();
        QVERIFY(Obtener(e));
        QCOMPARE(e.Rutas(), QStringList{RutaConfig});
    }

    void migracionSegunCondiciones_data() {
        QTest::addColumn<QString>("antigua");
        QTest::addColumn<QJsonArray>("impresoras");
        QTest::addColumn<QByteArray>("respuestaAntigua");
        QTest::addColumn<QStringList>("rutas");
        // Sixteen fields between '#' markers, enough to upload; the fifteen-field form, the one
        // missing its leading '#' and "error" are fetched but never uploaded.
        const QByteArray dieciseis = "#a*b*c*d*2*1*80*Arial*1.25*9*12*8*---*3*10*20#";
        const QByteArray quince = "#a*b*c*d*2*1*80*Arial*1.25*9*12*8*---*3*10#";
        QTest::newRow("sin impresora antigua")
            << QString() << QJsonArray{} << dieciseis << QStringList{RutaConfig};
        QTest::newRow("el backend ya lista una")
            << u"HP"_s << QJsonArray{ImpresoraEscPos(3)} << dieciseis << QStringList{RutaConfig};
        QTest::newRow("quince campos")
            << u"HP"_s << QJsonArray{} << quince << QStringList{RutaConfig, RutaConfigAntigua};
        // mid(1) drops the leading '#', leaving the answer without its opening marker.
        QTest::newRow("sin marco") << u"HP"_s << QJsonArray{} << dieciseis.mid(1)
                                   << QStringList{RutaConfig, RutaConfigAntigua};
        QTest::newRow("error") << u"HP"_s << QJsonArray{} << QByteArray("error")
                               << QStringList{RutaConfig, RutaConfigAntigua};
        // Elements that are not objects do not count as printers.
        QTest::newRow("solo elementos que no son objetos")
            << u"HP"_s << QJsonArray{1, u"x"_s} << dieciseis
            << QStringList{RutaConfig, RutaConfigAntigua, RutaGuardarImpresora};
    }
    // A skipped or refused migration still lets the download succeed; only the upload path leaves
    // printer 1 of the driver kind.
    void migracionSegunCondiciones() {
        QFETCH(QString, antigua);
        QFETCH(QJsonArray, impresoras);
        QFETCH(QByteArray, respuestaAntigua);
        QFETCH(QStringList, rutas);
        Entorno e;
        e.estado.Credenciales.impresoraAntigua = antigua;
        QJsonObject config = ConfigCompleta;
        config.insert(u"configimpresoras"_s, impresoras);
        e.Responder(config);
        e.backend.Responder(RutaConfigAntigua, respuestaAntigua);
        e.backend.Responder(RutaGuardarImpresora, "1");

        QVERIFY(Obtener(e));
        QCOMPARE(e.Rutas(), rutas);
        // An upload happened exactly when its path was requested, and only then is printer 1 of
        // type DW.
        const bool subida = rutas.contains(RutaGuardarImpresora);
        QCOMPARE(e.estado.ImpresorasConfiguradas()[1].TipoImpresion, subida ? u"DW"_s : QString());
    }

    // A field of the old answer that is not a number fails the download like any other value.
    void migracionConCampoNoNumerico() {
        Entorno e;
        e.estado.Credenciales.impresoraAntigua = u"HP"_s;
        QJsonObject config = ConfigCompleta;
        config.insert(u"configimpresoras"_s, QJsonArray{});
        e.Responder(config);
        // Field 6, the paper width, is text instead of a number.
        e.backend.Responder(RutaConfigAntigua, "#a*b*c*d*2*1*ancho*Arial*1.25*9*12*8*---*3*10*20#");
        QSignalSpy info(&e.estado, &Estado::InfoCambiada);

        QVERIFY(!Obtener(e));
        // The download stops after fetching the old configuration; nothing is uploaded.
        QCOMPARE(e.Rutas(), (QStringList{RutaConfig, RutaConfigAntigua}));
        QCOMPARE(info.size(), 1);
        QCOMPARE(info[0][0].toString(),
                 u"Error en la configuración recibida: el valor de 'anchopapel' de la impresora 1 "
                 "no es válido"_s);
        // The failed migration leaves printer 1 default-constructed.
        QCOMPARE(e.estado.ImpresorasConfiguradas()[1], ClassConfigImpresora{});
    }

    // Modes 1 and 2 fire the print hook, and any other mode is announced and stored as 0. Only
    // actualizaragotados 1 fires the sold-out hook, and with both, printing comes first.
    void modoYAgotadosLlamanASusGanchos_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("agotados");
        QTest::addColumn<int>("modoAnunciado");
        QTest::addColumn<QStringList>("llamadas");
        QTest::newRow("normal") << 0 << 0 << 0 << QStringList();
        QTest::newRow("impresion") << 1 << 0 << 1 << QStringList{u"impresos"_s};
        QTest::newRow("impresion y mensajes") << 2 << 0 << 2 << QStringList{u"impresos"_s};
        QTest::newRow("otro modo cuenta como 0") << 3 << 0 << 0 << QStringList();
        QTest::newRow("agotados") << 0 << 1 << 0 << QStringList{u"agotados"_s};
        QTest::newRow("agotados 2 no") << 0 << 2 << 0 << QStringList();
        QTest::newRow("ambos en orden") << 2 << 1 << 2 << QStringList{u"impresos"_s, u"agotados"_s};
    }
    void modoYAgotadosLlamanASusGanchos() {
        QFETCH(int, modo);
        QFETCH(int, agotados);
        QFETCH(int, modoAnunciado);
        QFETCH(QStringList, llamadas);
        Entorno e;
        QJsonObject config = ConfigCompleta;
        config.insert(u"modo"_s, modo);
        config.insert(u"actualizaragotados"_s, agotados);
        e.Responder(config);
        QSignalSpy anuncios(&e.estado, &Estado::ModoAplicado);

        QVERIFY(Obtener(e));
        // ModoAplicado fires once per successful download, whatever the mode.
        QCOMPARE(anuncios.size(), 1);
        QCOMPARE(anuncios[0][0].value<qint16>(), qint16(modoAnunciado));
        // The stored mode is the announced one, so a 3 is kept as 0.
        QCOMPARE(e.estado.ConfigGeneral.modo, qint16(modoAnunciado));
        QCOMPARE(e.llamadas, llamadas);
    }

    // The update check fires only when comprobaractualizar is 1, NoActualizar is false and no
    // check has run yet.
    void actualizarConfiguracionAnunciaYCompruebaUnaVez_data() {
        QTest::addColumn<int>("comprobaractualizar");
        QTest::addColumn<bool>("noActualizar");
        QTest::addColumn<bool>("yaComprobada");
        QTest::addColumn<int>("comprobaciones");
        QTest::newRow("una vez") << 1 << false << false << 1;
        QTest::newRow("sin comprobaractualizar") << 0 << false << false << 0;
        QTest::newRow("noactualizar") << 1 << true << false << 0;
        QTest::newRow("ya comprobada") << 1 << false << true << 0;
    }
    void actualizarConfiguracionAnunciaYCompruebaUnaVez() {
        QFETCH(int, comprobaractualizar);
        QFETCH(bool, noActualizar);
        QFETCH(bool, yaComprobada);
        QFETCH(int, comprobaciones);
        Entorno e;
        // NoActualizar and ActualizacionComprobada are the two gates that suppress the update
        // check.
        e.estado.NoActualizar = noActualizar;
        e.estado.ActualizacionComprobada = yaComprobada;
        QJsonObject config = ConfigCompleta;
        config.insert(u"comprobaractualizar"_s, comprobaractualizar);
        e.Responder(config);
        // These connections are made after Entorno's, so their words fall into llamadas in
        // emission order alongside the hook words.
        QObject::connect(&e.estado, &Estado::ConfiguracionActualizada, &e.estado,
                         [&e] { e.llamadas.append(u"aplicar"_s); });
        QObject::connect(&e.estado, &Estado::FinReintentosPrimeraConfig, &e.estado,
                         [&e] { e.llamadas.append(u"fin reintentos"_s); });

        QVERIFY(Actualizar(e));
        // The second refresh must not check again, because the first one set
        // ActualizacionComprobada.
        QVERIFY(Actualizar(e));

        // Expected order: the first refresh applies and ends its retries, then the check (if due);
        // the second refresh only applies and ends its retries.
        QStringList esperadas = {u"aplicar"_s, u"fin reintentos"_s};
        if (comprobaciones > 0) {
            esperadas.append(u"actualizaciones auto"_s);
        }
        esperadas += QStringList{u"aplicar"_s, u"fin reintentos"_s};
        QCOMPARE(e.llamadas, esperadas);
        // The flag ends up set if it was already set or the check ran.
        QCOMPARE(e.estado.ActualizacionComprobada, yaComprobada || comprobaciones > 0);
    }

    void actualizarConfiguracionFallidaNoAnuncia() {
        Entorno e;
        e.backend.Responder(RutaConfig, BackendFalso::Error500());
        QSignalSpy aplicar(&e.estado, &Estado::ConfiguracionActualizada);
        QSignalSpy fin(&e.estado, &Estado::FinReintentosPrimeraConfig);
        // A refresh that fails emits neither of its signals and fires no hooks.
        QVERIFY(!Actualizar(e));
        QCOMPARE(aplicar.size(), 0);
        QCOMPARE(fin.size(), 0);
        QCOMPARE(e.llamadas, QStringList());
    }

    // A download asked for while another waits for the backend sends nothing and fails, from
    // the event loop; once the first has ended the next runs normally.
    void descargaEnCursoNoSeSolapa() {
        Entorno e;
        // The answer is held until Soltar, keeping the first download waiting on the backend.
        e.backend.ResponderAlSoltar(RutaConfig, Cuerpo(ConfigCompleta));
        std::optional<bool> primera;
        // Called directly rather than through Obtener, because the call must stay pending while
        // the second one is tried.
        e.configuracion.ObtenerConfiguracion([&primera](bool r) { primera = r; });
        QTRY_COMPARE(e.backend.Peticiones().size(), 1);
        QVERIFY(e.configuracion.Descargando());
        // The overlapping download sends nothing and fails; Obtener also checks that it fails from
        // the event loop, not inside the call.
        QVERIFY(!Obtener(e));
        e.backend.Soltar(RutaConfig);
        QTRY_VERIFY(primera.has_value());
        QVERIFY(*primera);
        // Releasing the answer completes the first download; still only one request was sent.
        QCOMPARE(e.backend.Peticiones().size(), 1);

        // With the first download ended, the next one sends a new request and succeeds.
        QVERIFY(Obtener(e));
        QCOMPARE(e.backend.Peticiones().size(), 2);
    }

    // While a refresh is on its way no other download starts (the staff's one says the desk is
    // busy); a login meanwhile makes its answer another establishment's, which is dropped
    // unapplied.
    void refrescoAsincronoEnCurso() {
        Entorno e;
        e.backend.ResponderAlSoltar(RutaConfig, Cuerpo(ConfigCompleta));
        std::optional<bool> primero;
        e.configuracion.ActualizarConfiguracion([&primero](bool r) { primero = r; });
        QTRY_COMPARE(e.backend.Peticiones().size(), 1);
        QVERIFY(e.configuracion.Descargando());
        // While the refresh is pending, both the plain download and another refresh are refused.
        QVERIFY(!Obtener(e));
        QVERIFY(!Actualizar(e));
        e.backend.Soltar(RutaConfig);
        QTRY_VERIFY(primero.has_value());
        QVERIFY(*primero);
        QCOMPARE(e.backend.Peticiones().size(), 1);
        QCOMPARE(e.estado.IdEstablecimientoActivo, 1234);

        QSignalSpy aplicar(&e.estado, &Estado::ConfiguracionActualizada);
        std::optional<bool> segundo;
        e.configuracion.ActualizarConfiguracion([&segundo](bool r) { segundo = r; });
        // The login happens after the request was made, before its answer is read.
        e.estado.Credenciales.idEstablecimiento = 5678;
        e.estado.IdEstablecimientoActivo = 0;
        QTRY_VERIFY(segundo.has_value());
        QCOMPARE(e.backend.Peticiones().size(), 2);
        // The query was built with establishment 1234 when the refresh was started, before the
        // login.
        QVERIFY(e.backend.Peticiones().last().consulta.startsWith(u"idEstablecimiento=1234&"_s));
        // The answer belongs to the old establishment, so it is dropped: false, active id still 0,
        // and no ConfiguracionActualizada.
        QVERIFY(!*segundo);
        QCOMPARE(e.estado.IdEstablecimientoActivo, 0);
        QCOMPARE(aplicar.size(), 0);
        // The dropped answer still ends the download, so another can start.
        QVERIFY(!e.configuracion.Descargando());
    }
};

QTEST_GUILESS_MAIN(TestConfiguracion)
#include "tst_configuracion.moc"
