// The update check of the running desk and the launch of its updater copy, through the desk's own
// wiring: the backend's answers decide what the staff are asked, and a launch copies the program
// to TRX, starts it (a stand-in program that notes how it was started) and ends the desk.

#include "app/Escritorio.h"
#include "core/ui/Form1.h"
#include "support/EsperarPeticion.h"
#include "support/Mostrador.h"
#include "update/LanzarActualizador.h"

#include <QAction>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The prefix every version and update-data query must start with: id 7301 and the password "tapas
// 2026" saved by Preparar, with its blank form-encoded as "+". Only the start is compared, so
// whatever follows "fha=" is not checked.
const QString Identificacion = u"idEstablecimiento=7301&passwordconfig=tapas+2026&fha="_s;
// Path of the program that init copies in as BrinzolaPedidos. lanzarSinClaveEnLaLineaDeOrdenes
// compares the bytes of TRX against this same file.
const QString Programa = QString::fromUtf8(PROGRAMA_PRUEBA);

// Dialog texts are compared whole in comprobar and menuComprobarActualizaciones, so any change to
// a question's wording in the desk must be made in these constants too.
const QString YaTiene = u"Ya tiene la última versión, no es necesario actualizar ¿desea en "
                        u"cualquier caso actualizar el programa?"_s;
const QString HayNueva = u"Hay una nueva actualización disponible, le recomendamos actualizar el "
                         u"programa ahora, pulse Sí para iniciar la actualización."_s;
// Only a manual check shows this, and only with Aceptar. comprobar expects the error icon for it
// and the question icon for the other texts.
const QString SinConexion = u"No se ha podido comprobar si hay actualizaciones de forma segura"_s;
// Shown instead of launching when an order or message is on screen, as in
// noSeLanzaConUnPedidoEnPantalla and preguntaAbiertaNoDetieneLaConsulta.
const QString Pendiente = u"Hay un pedido o mensaje sin responder, por favor, atienda el "
                          u"pedido/mensaje y luego cierre el programa si lo desea."_s;

QByteArray Datos(const QByteArray& sinPreguntar) {
    return "#0*https://descargas.brinzola.es/v/*Brinzola170.zip*" + sinPreguntar + "*false*true#";
}

} // namespace

// Each slot gets its own folder and backend from init and its own desk from Preparar. cleanup
// tears all three down, so no state carries over from one slot or data row to the next.
class PruebaComprobacion : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void comprobar_data();
    void comprobar();
    void releeLasCredenciales();
    void lanzarSinClaveEnLaLineaDeOrdenes();
    void noSeLanzaConUnPedidoEnPantalla();
    void fallaLaCopia();
    void automaticaTrasLaPrimeraConfiguracion_data();
    void automaticaTrasLaPrimeraConfiguracion();
    void actualizarAhoraDesdeLaConsulta();
    void menuComprobarActualizaciones();
    void nadaPorElRespaldoHttp_data();
    void nadaPorElRespaldoHttp();
    void ordenDeActualizarPorHttpIgnorada();
    void preguntaAbiertaNoDetieneLaConsulta();

private:
    // The desk with the backend's trusted HTTPS form and its HTTP form.
    void Preparar();
    void Preparar(const QString& urlHttps, const QString& urlHttp);
    // The starts of the stand-in program, one line each.
    QStringList Arranques() const;

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<Mostrador> m;
    QByteArray registroAnterior;
};

// Copies the program in as BrinzolaPedidos, the file a launch copies to TRX. It also points
// PRUEBA_ACTUALIZACION_REGISTRO at arranques.txt, where each start of the launched program leaves
// a line for Arranques. The previous value is kept so cleanup can put it back.
void PruebaComprobacion::init() {
    carpeta = std::make_unique<CarpetaProgramaTemporal>();
    backend = std::make_unique<BackendFalso>();
    QVERIFY(QFile::copy(Programa, carpeta->Archivo(u"BrinzolaPedidos"_s)));
    registroAnterior = qgetenv("PRUEBA_ACTUALIZACION_REGISTRO");
    qputenv("PRUEBA_ACTUALIZACION_REGISTRO",
            QFile::encodeName(carpeta->Archivo(u"arranques.txt"_s)));
}

// The desk goes first, since it was built over the folder and talks to the backend's addresses.
// The environment variable is restored last, for the next slot.
void PruebaComprobacion::cleanup() {
    m.reset();
    backend.reset();
    carpeta.reset();
    qputenv("PRUEBA_ACTUALIZACION_REGISTRO", registroAnterior);
}

// With the trusted HTTPS address working, requests go over HTTPS and the HTTP address is only the
// second choice.
void PruebaComprobacion::Preparar() {
    Preparar(backend->URLHttpsConfiable(), backend->URLHttp());
}

// Tests pass URLRechazada or URLHttpsQueFalla here to make one or both addresses fail. Both
// network clients are made to accept the backend's certificate authority, otherwise the HTTPS form
// could never succeed.
void PruebaComprobacion::Preparar(const QString& urlHttps, const QString& urlHttp) {
    m = std::make_unique<Mostrador>(*carpeta, urlHttps, urlHttp);
    m->winInet.ConfiarAutoridades(backend->CertificadoAutoridad());
    m->inet.ConfiarAutoridades(backend->CertificadoAutoridad());
    GuardarLogin(m->plataforma, 7301, u"tapas 2026"_s, 1);
    // Loads the login just saved, so the desk's state holds id 7301 before any check;
    // releeLasCredenciales clears it again on purpose.
    LeerCredenciales(m->estado, m->plataforma);
}

// Dropping empty parts means the newline after each start adds no blank entry, and an empty file
// gives an empty list. Each entry reads like "TRX|7301|tapas 2026|original".
QStringList PruebaComprobacion::Arranques() const {
    return QString::fromUtf8(LeerArchivo(carpeta->Archivo(u"arranques.txt"_s)))
        .split(u'\n', Qt::SkipEmptyParts);
}

// The columns give the check's kind and connection, then the backend's version answer and update
// data; empty data leave that route unanswered. Next come the one question expected with its
// answer, whether update data are requested and whether the updater is launched. The rows treat
// "1.6.2" as the running version.
void PruebaComprobacion::comprobar_data() {
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("conexion");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QString>("pregunta"); // the one box expected, if any
    QTest::addColumn<bool>("respuestaSi"); // the answer to it
    QTest::addColumn<bool>("pideDatos");
    QTest::addColumn<bool>("lanza");

    QTest::newRow("manual, same version, reinstall declined")
        << true << true << "1.6.2"_ba << QByteArray() << YaTiene << false << false << false;
    QTest::newRow("manual, same version, reinstall accepted")
        << true << true << "1.6.2"_ba << QByteArray() << YaTiene << true << false << true;
    // Four characters count as no different version, as in tst_datos, so a manual check asks the
    // reinstall question and requests no data.
    QTest::newRow("manual, answer of 4 characters")
        << true << true << "1.70"_ba << QByteArray() << YaTiene << false << false << false;
    QTest::newRow("automatic, same version is silent")
        << false << true << "1.6.2"_ba << QByteArray() << QString() << false << false << false;
    QTest::newRow("newer version, asked, yes")
        << false << true << "1.7.0"_ba << Datos("false") << HayNueva << true << true << true;
    QTest::newRow("newer version, asked, no")
        << true << true << "1.7.0"_ba << Datos("") << HayNueva << false << true << false;
    // Field 3 "true" launches with no box at all, even on an automatic check.
    QTest::newRow("field 3 true launches without asking")
        << false << true << "1.7.0"_ba << Datos("true") << QString() << false << true << true;
    // Any version text other than the running one counts, so the older 1.5.0 still fetches data
    // and launches.
    QTest::newRow("an older version counts as an update")
        << true << true << "1.5.0"_ba << Datos("true") << QString() << false << true << true;
    // The data are requested but rejected for lacking the surrounding '#', so nothing is asked and
    // nothing starts.
    QTest::newRow("update data without the # is ignored")
        << true << true << "1.7.0"_ba
        << "0*https://d.es/*B.zip*true*false*true"_ba << QString() << false << true << false;
    // Only three fields between the marks, fewer than the check needs.
    QTest::newRow("update data with too few fields is ignored")
        << true << true << "1.7.0"_ba
        << "#0*https://d.es/*B.zip#"_ba << QString() << false << true << false;
    QTest::newRow("manual, no connection")
        << true << false << QByteArray() << QByteArray() << SinConexion << false << false << false;
    QTest::newRow("automatic, no connection is silent")
        << false << false << QByteArray() << QByteArray() << QString() << false << false << false;
}

// The backend's answers and the dialog's reply are set before the check starts, because the check
// runs on after the call returns and shows its box meanwhile. QTRY_VERIFY spins the event loop
// until Comprobando turns false or the timeout passes.
void PruebaComprobacion::comprobar() {
    QFETCH(bool, manual);
    QFETCH(bool, conexion);
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, datos);
    QFETCH(QString, pregunta);
    QFETCH(bool, respuestaSi);
    QFETCH(bool, pideDatos);
    QFETCH(bool, lanza);

    if (conexion) {
        Preparar();
    } else {
        // Both addresses rejected, so neither HTTPS nor HTTP reaches the backend.
        Preparar(backend->URLRechazada(), backend->URLRechazada());
    }
    backend->Responder(RutaVersion, version);
    if (!datos.isEmpty()) {
        backend->Responder(RutaDatosActualizacion, datos);
    }
    if (pregunta == SinConexion) {
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
    } else if (!pregunta.isEmpty()) {
        m->dialogos.Responder(respuestaSi ? RespuestaDialogo::Si : RespuestaDialogo::No);
    }

    m->escritorio->Actualizaciones().ComprobarActualizaciones(manual);
    QTRY_VERIFY(!m->escritorio->Actualizaciones().Comprobando());

    // At most one box may appear; a second box, even a right one, makes the lists differ.
    QCOMPARE(m->dialogos.Textos(), pregunta.isEmpty() ? QStringList() : QStringList{pregunta});
    if (!pregunta.isEmpty()) {
        const IconoDialogo icono =
            pregunta == SinConexion ? IconoDialogo::Error : IconoDialogo::Pregunta;
        QCOMPARE(m->dialogos.Cajas().first().icono, icono);
        QCOMPARE(m->dialogos.Cajas().first().titulo, u"BrinzolaPedidos"_s);
    }
    // Query counts are only meaningful when the backend could be reached.
    if (conexion) {
        const QStringList consultas = backend->Consultas(RutaVersion);
        QCOMPARE(consultas.size(), 1);
        QVERIFY2(consultas[0].startsWith(Identificacion), qPrintable(consultas[0]));
        const QStringList consultasDatos = backend->Consultas(RutaDatosActualizacion);
        QCOMPARE(consultasDatos.size(), pideDatos ? 1 : 0);
        if (pideDatos) {
            QVERIFY(consultasDatos[0].startsWith(Identificacion));
        }
    }
    // Ending the desk and the new program's start both come after the check finishes, so both are
    // polled rather than read once.
    if (lanza) {
        QTRY_VERIFY(m->Principal().EstaDescargado());
        QTRY_COMPARE(Arranques().size(), 1);
    } else {
        // The 200 ms pause gives a late launch time to show before asserting that none happened,
        // and TRX must not even have been copied.
        QTest::qWait(200);
        QVERIFY(!m->Principal().EstaDescargado());
        QVERIFY(Arranques().isEmpty());
        QVERIFY(!QFile::exists(carpeta->Archivo(u"TRX"_s)));
    }
}

// A desk whose id is still 0 reads config.txt before asking.
void PruebaComprobacion::releeLasCredenciales() {
    Preparar();
    // Emptying the credentials after Preparar undoes LeerCredenciales. The check must then restore
    // 7301 from what GuardarLogin saved and use it in its one query.
    m->estado.Credenciales = Credenciales{};
    backend->Responder(RutaVersion, "1.6.2");

    m->escritorio->Actualizaciones().ComprobarActualizaciones(false);
    QTRY_VERIFY(!m->escritorio->Actualizaciones().Comprobando());

    QCOMPARE(m->estado.Credenciales.idEstablecimiento, 7301);
    const QStringList consultas = backend->Consultas(RutaVersion);
    QCOMPARE(consultas.size(), 1);
    QVERIFY(consultas[0].startsWith(Identificacion));
}

// The updater copy gets the id as its only word; the password travels through a pipe it
// inherits, never on the command line that every user can list nor in its environment.
void PruebaComprobacion::lanzarSinClaveEnLaLineaDeOrdenes() {
    Preparar();
    // Calls the launch directly, with no version check, and expects it to succeed.
    QVERIFY(m->escritorio->Actualizaciones().Lanzar());

    // TRX is a byte-for-byte copy of the program and is executable.
    QCOMPARE(LeerArchivo(carpeta->Archivo(u"TRX"_s)), LeerArchivo(Programa));
    QVERIFY(QFileInfo(carpeta->Archivo(u"TRX"_s)).isExecutable());
    // The single start line carries the password, so it reached the launched program even though
    // the command line holds only the id.
    QTRY_COMPARE(Arranques(), QStringList{u"TRX|7301|tapas 2026|original"_s});
    // The platform's operation log shows the copy from BrinzolaPedidos to TRX. It also shows a
    // start that passes only 7301 and the variable name BRINZOLA_FD_CLAVE.
    QVERIFY(m->plataforma.operaciones.contains(u"CopiarArchivo|"_s +
                                               carpeta->Archivo(u"BrinzolaPedidos"_s) + u'|' +
                                               carpeta->Archivo(u"TRX"_s)));
    QVERIFY(m->plataforma.operaciones.contains(u"AbrirConEntorno|"_s + carpeta->Archivo(u"TRX"_s) +
                                               u"|7301|BRINZOLA_FD_CLAVE"_s));
    QVERIFY(m->Principal().EstaDescargado());
    // The desk's own environment never held it, nor the descriptor's number.
    QVERIFY(!qEnvironmentVariableIsSet(VariableFdClaveActualizador));
}

void PruebaComprobacion::noSeLanzaConUnPedidoEnPantalla() {
    Preparar();
    backend->Responder(RutaVersion, "1.7.0");
    backend->Responder(RutaDatosActualizacion, Datos("true"));
    // An order is put on screen while the update data say to install without asking. Aceptar
    // answers the Pendiente box that must appear instead of the launch.
    m->estado.AnunciarPedido();
    m->dialogos.Responder(RespuestaDialogo::Aceptar);

    m->escritorio->Actualizaciones().ComprobarActualizaciones(false);
    QTRY_VERIFY(!m->escritorio->Actualizaciones().Comprobando());

    // Polled, because the box may come after Comprobando has turned false.
    QTRY_COMPARE(m->dialogos.Textos(), QStringList{Pendiente});
    QVERIFY(!m->Principal().EstaDescargado());
    QTest::qWait(200);
    QVERIFY(Arranques().isEmpty());
}

// A desk that cannot start its updater says why and keeps taking orders.
void PruebaComprobacion::fallaLaCopia() {
    Preparar();
    // With the program file gone, the copy to TRX cannot be made, so Lanzar must return false.
    QVERIFY(QFile::remove(carpeta->Archivo(u"BrinzolaPedidos"_s)));
    m->dialogos.Responder(RespuestaDialogo::Aceptar);

    QVERIFY(!m->escritorio->Actualizaciones().Lanzar());

    QCOMPARE(m->dialogos.Cajas().size(), 1);
    // Only the start of the error text is fixed; the description after it is not compared.
    QVERIFY2(m->dialogos.Textos()[0].startsWith(
                 u"Se ha producido un error. Tipo de error = 53. Descripción: "_s),
             qPrintable(m->dialogos.Textos()[0]));
    QVERIFY(!m->Principal().EstaDescargado());
}

void PruebaComprobacion::automaticaTrasLaPrimeraConfiguracion_data() {
    // The launch happens only in the first row: noactualizar set on the desk or
    // comprobaractualizar 0 in the settings each stop the check after the first configuration.
    QTest::addColumn<bool>("noActualizar");
    QTest::addColumn<int>("comprobaractualizar");
    QTest::addColumn<bool>("comprueba");
    QTest::newRow("checks and launches") << false << 1 << true;
    QTest::newRow("silenced by noactualizar") << true << 1 << false;
    QTest::newRow("not asked for by the settings") << false << 0 << false;
}

void PruebaComprobacion::automaticaTrasLaPrimeraConfiguracion() {
    QFETCH(bool, noActualizar);
    QFETCH(int, comprobaractualizar);
    QFETCH(bool, comprueba);
    Preparar();
    m->estado.NoActualizar = noActualizar;
    QJsonObject config = ConfigRestaurante(u"Mesón La Brasa"_s);
    config.insert(u"comprobaractualizar"_s, comprobaractualizar);
    backend->Responder(RutaConfig, Cuerpo(config));
    backend->Responder(RutaNuevos, "");
    backend->Responder(RutaVersion, "1.7.0");
    // With field 3 "true", a check that runs launches at once, without a box to answer.
    backend->Responder(RutaDatosActualizacion, Datos("true"));

    m->Arrancar();

    // Read once, not polled, so the version query must already have been made when Arrancar
    // returns.
    QCOMPARE(backend->Consultas(RutaVersion).size(), comprueba ? 1 : 0);
    if (comprueba) {
        QTRY_VERIFY(m->Principal().EstaDescargado());
        QTRY_COMPARE(Arranques().size(), 1);
        QVERIFY(Arranques()[0].startsWith(u"TRX|7301|"_s));
    }
    // A later refresh does not check again.
    if (comprueba) {
        return;
    }
    // For rows that did not check, a second configuration must still make no query and show no
    // box. Rows that checked returned above, since their desk has ended.
    QVERIFY(ActualizarConfiguracion(m->escritorio->Configuracion()));
    QTest::qWait(200);
    QVERIFY(!m->Principal().EstaDescargado());
    QCOMPARE(backend->Consultas(RutaVersion).size(), 0);
    QVERIFY(m->dialogos.Cajas().isEmpty());
}

// Over the HTTPS form the backend's command starts the updater at once.
void PruebaComprobacion::actualizarAhoraDesdeLaConsulta() {
    Preparar();
    backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Mesón La Brasa"_s)));
    // Every start-up request answered, so that the desk stays on HTTPS.
    backend->Responder(RutaCarta, "[]");
    backend->Responder(RutaAgotados, "[]");
    // This poll answer is the backend's command to update now.
    backend->Responder(RutaNuevos, "forzaractualizarahora:si");

    m->Arrancar();

    QTRY_VERIFY(m->Principal().EstaDescargado());
    // Same start line as a direct Lanzar: the command goes straight to the launch.
    QTRY_COMPARE(Arranques(), QStringList{u"TRX|7301|tapas 2026|original"_s});
    // No question, and no check first: the backend asked for the update.
    QVERIFY(m->dialogos.Cajas().isEmpty());
    QVERIFY(backend->Consultas(RutaVersion).isEmpty());
}

void PruebaComprobacion::menuComprobarActualizaciones() {
    Preparar();
    backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Mesón La Brasa"_s)));
    backend->Responder(RutaNuevos, "");
    backend->Responder(RutaVersion, "1.6.2");
    m->estado.NoActualizar = true; // the menu checks all the same
    m->Arrancar();
    // Declines the reinstall question that the menu's check will ask, so the desk stays up.
    m->dialogos.Responder(RespuestaDialogo::No);

    // The action is found by its object name, and its text is checked as the staff see it.
    QAction* accion = m->Principal().findChild<QAction*>(u"Actualizaciones"_s);
    QVERIFY(accion);
    QCOMPARE(accion->text(), u"Comprobar Actualizaciones"_s);
    // Triggering runs a manual check: the reinstall question appears although NoActualizar is set,
    // and automatic checks stay silent on the same version.
    accion->trigger();
    QTRY_VERIFY(!m->escritorio->Actualizaciones().Comprobando());

    QCOMPARE(m->dialogos.Textos(), QStringList{YaTiene});
    QCOMPARE(backend->Consultas(RutaVersion).size(), 1);
    QVERIFY(!m->Principal().EstaDescargado());
}

// The HTTPS form fails (a reset connection, a certificate of someone on the way) and the HTTP
// form answers with a newer version to install without asking: nothing about updates is asked
// over HTTP, nothing is launched, and the desk keeps running.
void PruebaComprobacion::nadaPorElRespaldoHttp_data() {
    QTest::addColumn<bool>("manual");
    QTest::newRow("manual: says so") << true;
    QTest::newRow("automatic: silent") << false;
}

void PruebaComprobacion::nadaPorElRespaldoHttp() {
    QFETCH(bool, manual);
    // With the HTTPS address failing, requests fall back to HTTP.
    Preparar(backend->URLHttpsQueFalla(), backend->URLHttp());
    backend->Responder(RutaVersion, "1.7.0");
    backend->Responder(RutaDatosActualizacion, Datos("true"));
    if (manual) {
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
    }

    m->escritorio->Actualizaciones().ComprobarActualizaciones(manual);
    QTRY_VERIFY(!m->escritorio->Actualizaciones().Comprobando());

    QCOMPARE(m->dialogos.Textos(), manual ? QStringList{SinConexion} : QStringList());
    // Neither update route is queried at all; the manual case reports the failure as a lack of
    // connection.
    QVERIFY(backend->Consultas(RutaVersion).isEmpty());
    QVERIFY(backend->Consultas(RutaDatosActualizacion).isEmpty());
    QTest::qWait(200);
    QVERIFY(!m->Principal().EstaDescargado());
    QVERIFY(Arranques().isEmpty());
}

// A poll answered over the HTTP fallback cannot make the desk end and start its updater.
void PruebaComprobacion::ordenDeActualizarPorHttpIgnorada() {
    Preparar(backend->URLHttpsQueFalla(), backend->URLHttp());
    backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Mesón La Brasa"_s)));
    backend->Responder(RutaNuevos, "forzaractualizarahora:si");

    m->Arrancar();

    // Waits until a poll has gone through. The next line confirms it went over HTTP, so the
    // command came by the fallback.
    QTRY_VERIFY(!backend->Consultas(RutaNuevos).isEmpty());
    QVERIFY(!m->estado.UsandoHttps());
    // Gives the command 300 ms to take effect before asserting that the desk is still running and
    // nothing started.
    QTest::qWait(300);
    QVERIFY(!m->Principal().EstaDescargado());
    QVERIFY(Arranques().isEmpty());
}

// The question about a new version holds nothing while it is open: a poll brings an order
// meanwhile, and the "Sí" given afterwards does not end the desk with that order on screen.
void PruebaComprobacion::preguntaAbiertaNoDetieneLaConsulta() {
    Preparar();
    backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Mesón La Brasa"_s)));
    backend->Responder(RutaNuevos, "");
    m->Arrancar();
    backend->Responder(RutaVersion, "1.7.0");
    backend->Responder(RutaDatosActualizacion, Datos("false"));
    // Retener keeps boxes open until CerrarCaja, instead of answering them as they appear.
    m->dialogos.Retener(true);

    m->escritorio->Actualizaciones().ComprobarActualizaciones(true);
    // While the question is open, the check still counts as running.
    QTRY_COMPARE(m->dialogos.CajasAbiertas(), 1);
    QCOMPARE(m->dialogos.Textos(), QStringList{HayNueva});
    QVERIFY(m->escritorio->Actualizaciones().Comprobando());

    // A poll while the box is open must still be handled and bring in order 9101.
    backend->Responder(RutaNuevos, TextoPedido(u"9101"_s));
    QVERIFY(m->Sondear());
    QVERIFY(m->estado.PedidoPendiente());

    // Closing with Sí ends the check. With the order now pending, a Pendiente box opens instead of
    // a launch.
    QVERIFY(m->dialogos.CerrarCaja(RespuestaDialogo::Si));
    QVERIFY(!m->escritorio->Actualizaciones().Comprobando());
    QTRY_COMPARE(m->dialogos.CajasAbiertas(), 1);
    QCOMPARE(m->dialogos.Textos().constLast(), Pendiente);
    QVERIFY(m->dialogos.CerrarCaja(RespuestaDialogo::Aceptar));
    QVERIFY(!m->Principal().EstaDescargado());
    QVERIFY(m->estado.PedidoPendiente());
    QVERIFY(Arranques().isEmpty());
}

// QTEST_MAIN gives the test a full application object, which the desk's window, actions and boxes
// need.
QTEST_MAIN(PruebaComprobacion)
#include "tst_comprobacion.moc"
