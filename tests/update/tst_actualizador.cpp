// The updater copy at work: update data from the fake backend, the download over HTTPS from a
// server whose certificate a test authority signed, and a stand-in program in a temporary program
// folder that the updater replaces, installs and restarts. The stand-in notes every start.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/ui/Form1.h"
#include "platform/Servicios.h"
#include "support/BackendFalso.h"
#include "support/CarpetaPrograma.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "update/DescargaActualizacion.h"
#include "update/LanzarActualizador.h"
#include "update/ShellSync.h"
#include "update/ui/FormActualizaBZ.h"
#include "update/ui/ModoActualizador.h"

#include "FirmaPrueba.h"
#include "ZipPrueba.h"
#include "support/Rutas.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Programa = QString::fromUtf8(PROGRAMA_PRUEBA);

const QString Disculpa = u"Vaya, ha ocurrido algo inesperado durante la instalación, póngase en "
                         u"contacto con Brinzola, por favor. Pulse aceptar para abrir el programa "
                         u"sin actualizar ahora."_s;
const QString Finalizada =
    u"La actualización ha finalizado. Pulse aceptar para abrir el programa ahora."_s;
const QString AbrirManualmente = u"Se ha producido un error al abrir el programa BrinzolaPedidos, "
                                 u"ábralo manualmente por favor."_s;
const QString SinComprobacionSegura =
    u"No se ha podido comprobar si hay actualizaciones de forma segura. Pulse aceptar para abrir "
    u"el programa sin actualizar ahora."_s;

// "La actualización no se ha instalado: " + motivo + ". Pulse aceptar ...".
QString NoInstalada(const QString& motivo) {
    return u"La actualización no se ha instalado: "_s + motivo +
           u". Pulse aceptar para abrir el programa sin actualizar ahora."_s;
}
const QString SinFirma = NoInstalada(u"el archivo descargado no lleva una firma válida de "
                                     u"Brinzola"_s);

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stand-in program with a marker at its end that it reports when started.
QByteArray ProgramaMarcado(const QByteArray& marca) {
    return Leer(Programa) + "\nMARCA:" + marca + "\n";
}

} // namespace

// One updater process: its state and services as the application builds them, with the test's
// folder, backend and dialog recorder.
struct Actualizacion {
    Actualizacion(const CarpetaProgramaTemporal& carpeta, const QString& urlHttps,
                  const QString& urlHttp, const QByteArray& autoridad)
        : plataforma(carpeta, urlHttps, urlHttp), estado(urlHttps, urlHttp),
          cliente(estado, reloj, winInet, inet), servicios{plataforma, reloj, dialogos, winInet,
                                                           inet},
          modo(estado, servicios, cliente) {
        plataforma.nombreBaseEjecutable = u"TRX"_s;
        estado.ModoActualizador = true;
        winInet.ConfiarAutoridades(autoridad);
        inet.ConfiarAutoridades(autoridad);
        const QList<QSslCertificate> ca = QSslCertificate::fromData(autoridad, QSsl::Pem);
        Ventana().Inet1().PonerCertificadosCA(ca);
        Ventana().Inet2().PonerCertificadosCA(ca);
    }

    Actualizador& Flujo() { return modo.Flujo(); }
    FormActualizaBZ& Ventana() { return modo.Flujo().Ventana(); }

    PlataformaPrueba plataforma;
    RelojFijo reloj;
    RegistroDialogos dialogos;
    Estado estado;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    Servicios servicios;
    ModoActualizador modo;
};

class PruebaActualizador : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void programaSimple_data();
    void programaSimple();
    void programaNoReemplazable();
    void descargaInterrumpida();
    void descargaHttpRechazada();
    void certificadoNoConfiable();
    void sinContentLengthReinicia();
    void cerrarLaVentanaReinicia();
    void rechazosReinician_data();
    void rechazosReinician();
    void datosSoloPorHttps();
    void firmaNoValida_data();
    void firmaNoValida();
    void plazoTotalDeLaDescarga();
    void nombreDeArchivoNoSeguro();
    void completa_data();
    void completa();
    void instalacionFallida_data();
    void instalacionFallida();
    void comprimidoPeligroso_data();
    void comprimidoPeligroso();
    void programaEnEjecucionSeTermina();
    void programaQueNoTerminaSeAbandona();
    void argumentos_data();
    void argumentos();
    void descriptorQueNoEsTubo();
    void sinArgumentosAvisa();
    void shellSync();
    void procesosDeEstaInstalacion();

private:
    // Serves the update data, runs the updater and waits for its end (false: it has not ended).
    bool Ejecutar(const QByteArray& datos, int esperaMs = 20000);
    // The updater, with the backend's HTTPS form at urlHttps (and its HTTP form beside it).
    void Preparar(const QString& urlHttps);
    // A file on the download server with its signature, as a publisher puts it there.
    void Publicar(const QString& ruta, const QByteArray& contenido);
    QStringList Arranques() const;
    // Hidden files the download left in the program folder.
    QStringList Temporales() const;
    QString URLDescargas() const { return backend->URLHttpsConfiable() + u"descargas/"_s; }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<Actualizacion> a;
    std::unique_ptr<QSignalSpy> fin;
    QByteArray original;
    QList<QProcess*> procesos;
};

void PruebaActualizador::init() {
    carpeta = std::make_unique<CarpetaProgramaTemporal>();
    backend = std::make_unique<BackendFalso>();
    original = ProgramaMarcado("original");
    QFile programa(carpeta->Archivo(u"BrinzolaPedidos"_s));
    QVERIFY(programa.open(QIODevice::WriteOnly));
    programa.write(original);
    programa.close();
    QVERIFY(programa.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PRUEBA_ACTUALIZACION_REGISTRO",
            QFile::encodeName(carpeta->Archivo(u"arranques.txt"_s)));
    qunsetenv("PRUEBA_ACTUALIZACION_SALIDA");

    Preparar(backend->URLHttpsConfiable());
}

void PruebaActualizador::cleanup() {
    for (QProcess* p : procesos) {
        p->kill();
        p->waitForFinished(5000);
        delete p;
    }
    procesos.clear();
    fin.reset();
    a.reset();
    backend.reset();
    carpeta.reset();
    qunsetenv("PRUEBA_ACTUALIZACION_REGISTRO");
    qunsetenv("PRUEBA_ACTUALIZACION_SALIDA");
}

void PruebaActualizador::Preparar(const QString& urlHttps) {
    fin.reset();
    a = std::make_unique<Actualizacion>(*carpeta, urlHttps, backend->URLHttp(),
                                        backend->CertificadoAutoridad());
    fin = std::make_unique<QSignalSpy>(&a->Flujo(), &Actualizador::ProcesoTerminado);
}

void PruebaActualizador::Publicar(const QString& ruta, const QByteArray& contenido) {
    const QByteArray firma = FirmaDemo(contenido);
    QCOMPARE(firma.size(), 64);
    backend->Responder(ruta, contenido);
    backend->Responder(ruta + u".sig"_s, firma);
}

bool PruebaActualizador::Ejecutar(const QByteArray& datos, int esperaMs) {
    backend->Responder(RutaDatosActualizacion, datos);
    a->Flujo().DescargarActualizacion(u"7301"_s, u"tapas 2026"_s);
    return QTest::qWaitFor([&] { return !fin->isEmpty(); }, esperaMs);
}

QStringList PruebaActualizador::Arranques() const {
    return QString::fromUtf8(Leer(carpeta->Archivo(u"arranques.txt"_s)))
        .split(u'\n', Qt::SkipEmptyParts);
}

QStringList PruebaActualizador::Temporales() const {
    return QDir(carpeta->Ruta()).entryList({u".*descarga*"_s}, QDir::Files | QDir::Hidden);
}

void PruebaActualizador::programaSimple_data() {
    QTest::addColumn<QByteArray>("campo4");
    QTest::addColumn<QStringList>("cajas");
    QTest::newRow("no completion message") << "true"_ba << QStringList();
    QTest::newRow("completion message") << "false"_ba << QStringList{Finalizada};
}

// The new program file replaces the old one and is started without parameters.
void PruebaActualizador::programaSimple() {
    QFETCH(QByteArray, campo4);
    QFETCH(QStringList, cajas);
    // Larger than one chunk many times over, and not a multiple of it.
    const QByteArray nuevo = ProgramaMarcado("nueva-1.7.0");
    Publicar(u"descargas/BrinzolaPedidos-1.7.0.exe"_s, nuevo);
    for (int i = 0; i < cajas.size(); ++i) {
        a->dialogos.Responder(RespuestaDialogo::Aceptar);
    }
    QSignalSpy trozos(&a->Ventana().Inet1(), &DescargaActualizacion::Avance);

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*BrinzolaPedidos-1.7.0.exe*false*" +
                     campo4 + "*false#"));

    // The body went through in chunks of at most 1024 bytes, each one moving the bar.
    qint64 total = 0;
    for (const QList<QVariant>& trozo : trozos) {
        QVERIFY(trozo.first().toLongLong() > 0 && trozo.first().toLongLong() <= 1024);
        total += trozo.first().toLongLong();
    }
    QCOMPARE(total, qint64(nuevo.size()));
    QVERIFY(trozos.size() >= nuevo.size() / 1024);

    QCOMPARE(fin->first().first().toInt(), 0);
    QCOMPARE(a->dialogos.Textos(), cajas);
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == nuevo);
    QVERIFY(QFileInfo(carpeta->Archivo(u"BrinzolaPedidos"_s)).isExecutable());
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos||-|nueva-1.7.0"_s});
    QVERIFY(Temporales().isEmpty());
    QCOMPARE(a->Ventana().ProgressBar1().maximum(), int(nuevo.size()));
    QVERIFY(!a->Ventana().isVisible());
    const QStringList consultas = backend->Consultas(RutaDatosActualizacion);
    QCOMPARE(consultas.size(), 1);
    QVERIFY(consultas[0].startsWith(u"idEstablecimiento=7301&passwordconfig=tapas+2026&fha="_s));
    // The main window is never shown for a program-file update.
    QVERIFY(!a->modo.Principal().isVisible());
}

// A program file that cannot be replaced for a reason other than permission (here a folder has
// taken its place): no retries, the download is dropped, the apology is shown, and since the old
// program cannot be opened either the staff are asked to open it by hand.
void PruebaActualizador::programaNoReemplazable() {
    const QString programa = carpeta->Archivo(u"BrinzolaPedidos"_s);
    QVERIFY(QFile::remove(programa));
    QVERIFY(QDir().mkpath(programa + u"/dentro"_s));
    Publicar(u"descargas/BrinzolaPedidos-1.7.0.exe"_s, ProgramaMarcado("nueva-1.7.0"));
    a->dialogos.Responder(RespuestaDialogo::Aceptar);
    a->dialogos.Responder(RespuestaDialogo::Aceptar);

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() +
                     "*BrinzolaPedidos-1.7.0.exe*false*false*false#"));

    QCOMPARE(fin->first().first().toInt(), 1);
    QCOMPARE(a->dialogos.Textos(), (QStringList{Disculpa, AbrirManualmente}));
    QVERIFY(QFileInfo(programa).isDir());
    QVERIFY(Temporales().isEmpty());
    QVERIFY(Arranques().isEmpty());
}

// A cut transfer leaves the old program as it was and restarts it without a new check.
void PruebaActualizador::descargaInterrumpida() {
    const QByteArray nuevo = ProgramaMarcado("nueva");
    Publicar(u"descargas/Brinzola.exe"_s, nuevo);
    backend->ResponderCortado(u"descargas/Brinzola.exe"_s, nuevo, nuevo.size() / 2);
    a->dialogos.Responder(RespuestaDialogo::Aceptar);

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola.exe*false*true*false#"));

    QCOMPARE(a->dialogos.Textos(), QStringList{Disculpa});
    QCOMPARE(a->dialogos.Cajas().first().icono, IconoDialogo::Informacion);
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
    QVERIFY(Temporales().isEmpty());
}

void PruebaActualizador::descargaHttpRechazada() {
    Publicar(u"descargas/Brinzola.exe"_s, ProgramaMarcado("nueva"));
    a->dialogos.Responder(RespuestaDialogo::Aceptar);

    QVERIFY(Ejecutar("#0*" + backend->URLHttp().toUtf8() +
                     "descargas/*Brinzola.exe*false*true*false#"));

    QCOMPARE(a->dialogos.Textos(),
             QStringList{NoInstalada(u"solo se descarga por una conexión segura (https)"_s)});
    QVERIFY(backend->Consultas(u"descargas/Brinzola.exe"_s).isEmpty());
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
}

// A server the updater does not trust gets nothing replaced: the certificate is verified.
void PruebaActualizador::certificadoNoConfiable() {
    Publicar(u"descargas/Brinzola.exe"_s, ProgramaMarcado("nueva"));
    a->dialogos.Responder(RespuestaDialogo::Aceptar);

    QVERIFY(Ejecutar("#0*" + backend->URLHttpsQueFalla().toUtf8() +
                     "descargas/*Brinzola.exe*false*true*false#"));

    QCOMPARE(a->dialogos.Textos(), QStringList{Disculpa});
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
    QVERIFY(Temporales().isEmpty());
}

// A body without its length cannot be checked as it arrives: nothing is kept, and the shop
// gets its desk back at once rather than a window waiting for somebody to close it.
void PruebaActualizador::sinContentLengthReinicia() {
    Publicar(u"descargas/Brinzola.exe"_s, ProgramaMarcado("nueva"));
    backend->ResponderPorPartes(u"descargas/Brinzola.exe"_s, ProgramaMarcado("nueva"));
    a->dialogos.Responder(RespuestaDialogo::Aceptar);

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola.exe*false*true*false#"));
    QCOMPARE(backend->Consultas(u"descargas/Brinzola.exe"_s).size(), 1);
    QCOMPARE(a->dialogos.Textos(), QStringList{Disculpa});
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QVERIFY(Temporales().isEmpty());
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
}

// Closing the download window while it waits gives the shop its desk back, as it was.
void PruebaActualizador::cerrarLaVentanaReinicia() {
    backend->Colgar(u"descargas/Brinzola.exe.sig"_s);
    QVERIFY(!Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola.exe*false*true*false#", 1000));
    QVERIFY(a->Ventana().isVisible());
    QVERIFY(a->Ventana().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(a->Ventana().windowTitle(), u"Actualización BrinzolaPedidos"_s);
    a->Ventana().close();
    QCOMPARE(fin->size(), 1);
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QVERIFY(Temporales().isEmpty());
    QVERIFY(a->dialogos.Cajas().isEmpty());
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
}

// What the updater cannot install it refuses, saying why, and the old program comes back: the
// normal program has already ended.
void PruebaActualizador::rechazosReinician_data() {
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QString>("texto");
    const QByteArray url = "https://127.0.0.1:1/d/";
    QTest::newRow("zip in capitals") << "#0*" + url + "*Brinzola170.ZIP*false*true*false#"
                                     << NoInstalada(u"el archivo de actualización no es un "
                                                    u"programa (.exe) ni un paquete (.zip)"_s);
    QTest::newRow("no # around it") << "0*" + url + "*Brinzola.exe*false*true*false"
                                    << NoInstalada(u"los datos de actualización no son válidos"_s);
    QTest::newRow("too few fields") << "#0*" + url + "*Brinzola.exe*false#"
                                    << NoInstalada(u"los datos de actualización no son válidos"_s);
    QTest::newRow("another host") << "#0*https://upd.example/*Brinzola.exe*false*true*false#"_ba
                                  << NoInstalada(u"el servidor de descarga no es uno de los de "
                                                 u"Brinzola"_s);
}

void PruebaActualizador::rechazosReinician() {
    QFETCH(QByteArray, datos);
    QFETCH(QString, texto);
    a->dialogos.Responder(RespuestaDialogo::Aceptar);
    QVERIFY(Ejecutar(datos));
    QCOMPARE(a->dialogos.Textos(), QStringList{texto});
    QCOMPARE(a->dialogos.Cajas().first().icono, IconoDialogo::Exclamacion);
    QCOMPARE(backend->Peticiones().size(), 1); // the update data only
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
}

// Whoever answers in place of the backend's HTTPS form (a reset connection, then the plain-HTTP
// fallback) must not choose what is installed: the update data is never asked for over HTTP.
void PruebaActualizador::datosSoloPorHttps() {
    Preparar(backend->URLHttpsQueFalla());
    Publicar(u"descargas/BrinzolaPedidos.exe"_s, ProgramaMarcado("atacante"));
    a->dialogos.Responder(RespuestaDialogo::Aceptar);

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*BrinzolaPedidos.exe*true*true*false#"));

    QVERIFY(backend->Consultas(RutaDatosActualizacion).isEmpty());
    QVERIFY(backend->Consultas(u"descargas/BrinzolaPedidos.exe"_s).isEmpty());
    QVERIFY(a->estado.UsandoHttps()); // the desk's form was not switched either
    QCOMPARE(a->dialogos.Textos(), QStringList{SinComprobacionSegura});
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
}

// A file whose signature is missing, made for other bytes, or not a signature at all is never
// installed, even from the backend's own host over verified HTTPS.
void PruebaActualizador::firmaNoValida_data() {
    QTest::addColumn<int>("caso");
    QTest::newRow("no signature (404)") << 0;
    QTest::newRow("signature of another file") << 1;
    QTest::newRow("signature of the right length, altered") << 2;
    QTest::newRow("63 bytes") << 3;
    QTest::newRow("far too long") << 4;
}

void PruebaActualizador::firmaNoValida() {
    QFETCH(int, caso);
    const QByteArray nuevo = ProgramaMarcado("nueva");
    const QString ruta = u"descargas/Brinzola.exe"_s;
    backend->Responder(ruta, nuevo);
    QByteArray firma = FirmaDemo(nuevo);
    switch (caso) {
    case 1:
        firma = FirmaDemo(ProgramaMarcado("otra"));
        break;
    case 2:
        firma[10] = char(firma[10] ^ 1);
        break;
    case 3:
        firma.chop(1);
        break;
    case 4:
        firma = QByteArray(1 << 20, 'x');
        break;
    default:
        break;
    }
    if (caso != 0) {
        backend->Responder(ruta + u".sig"_s, firma);
    }
    a->dialogos.Responder(RespuestaDialogo::Aceptar);

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola.exe*true*true*false#"));

    QCOMPARE(a->dialogos.Textos(), QStringList{SinFirma});
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QVERIFY(Temporales().isEmpty());
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
}

// A body that drips in keeps each wait short, but the whole transfer has a deadline.
void PruebaActualizador::plazoTotalDeLaDescarga() {
    const QByteArray nuevo = ProgramaMarcado("nueva");
    Publicar(u"descargas/Brinzola.exe"_s, nuevo);
    backend->ResponderTarde(u"descargas/Brinzola.exe"_s, nuevo, 5000);
    a->Ventana().Inet1().PonerLimites(15000, 15000, 1000);
    a->dialogos.Responder(RespuestaDialogo::Aceptar);
    QElapsedTimer reloj;
    reloj.start();

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola.exe*true*true*false#"));

    QVERIFY(reloj.elapsed() < 4500);
    QCOMPARE(a->dialogos.Textos(), QStringList{Disculpa});
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
}

void PruebaActualizador::nombreDeArchivoNoSeguro() {
    a->dialogos.Responder(RespuestaDialogo::Aceptar);
    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*../Brinzola.exe*false*true*false#"));
    QCOMPARE(a->dialogos.Textos(),
             QStringList{NoInstalada(u"el nombre del archivo de actualización no es válido"_s)});
    QVERIFY(backend->Peticiones().size() == 1); // the update data only
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
}

void PruebaActualizador::completa_data() {
    QTest::addColumn<int>("salida");
    QTest::addColumn<QByteArray>("silencioso");
    QTest::addColumn<QString>("argumentos");
    QTest::addColumn<bool>("estorbo"); // the installer leaves the archive impossible to remove
    QTest::newRow("silent installer succeeds")
        << 0 << "true"_ba << u"/s^%1/INSTALLOK.LOG"_s << false;
    QTest::newRow("installer exits 3") << 3 << "false"_ba << QString() << false;
    QTest::newRow("clean-up fails after success")
        << 0 << "true"_ba << u"/s^%1/INSTALLOK.LOG"_s << true;
}

void PruebaActualizador::completa() {
    QFETCH(int, salida);
    QFETCH(QByteArray, silencioso);
    QFETCH(QString, argumentos);
    QFETCH(bool, estorbo);
    qputenv("PRUEBA_ACTUALIZACION_SALIDA", QByteArray::number(salida));
    const QString archivoZip = carpeta->Archivo(u"Brinzola170.zip"_s);
    if (estorbo) {
        qputenv("PRUEBA_ACTUALIZACION_ESTORBO", QFile::encodeName(archivoZip));
    }
    const auto sinEstorbo = qScopeGuard([] { qunsetenv("PRUEBA_ACTUALIZACION_ESTORBO"); });
    const QString zip = carpeta->Archivo(u"origen.zip"_s);
    QVERIFY(CrearZip(zip, {{"Brinzola170/setup", Leer(Programa), S_IFREG | 0755, false},
                           {"Brinzola170/datos/leeme.txt", "1.7.0", S_IFREG | 0644, false}}));
    Publicar(u"descargas/Brinzola170.zip"_s, Leer(zip));
    QVERIFY(QFile::remove(zip));
    a->dialogos.Responder(RespuestaDialogo::Aceptar);
    if (estorbo) {
        a->dialogos.Responder(RespuestaDialogo::Aceptar);
    }

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola170.zip*false*false*" +
                     silencioso + "#"));

    const QString setup = u"setup|"_s +
                          (argumentos.isEmpty() ? QString() : argumentos.arg(carpeta->Ruta())) +
                          u"|-|original"_s;
    QCOMPARE(fin->first().first().toInt(), 0);
    // The updater's main window took over from the download window.
    QVERIFY(!a->Ventana().isVisible());
    QVERIFY(a->modo.Principal().isVisible());
    QCOMPARE(a->modo.Principal().findChild<QLabel*>(u"Label1"_s)->text(),
             u"Finalizando actualización"_s);
    if (salida == 0) {
        const QStringList textos = a->dialogos.Textos();
        QCOMPARE(textos.size(), estorbo ? 2 : 1);
        QCOMPARE(textos.first(), Finalizada);
        // A clean-up that fails is told and leaves the archive's remains, and the new desk
        // opens all the same.
        if (estorbo) {
            QVERIFY2(textos[1].startsWith(u"Se ha producido un error. Tipo de error = "_s) &&
                         textos[1].contains(u"Brinzola170.zip"_s),
                     qPrintable(textos[1]));
        }
        QCOMPARE(QFileInfo::exists(archivoZip), estorbo);
        QCOMPARE(QFileInfo::exists(carpeta->Archivo(u"Brinzola170"_s)), estorbo);
        QTRY_COMPARE(Arranques(), (QStringList{setup, u"BrinzolaPedidos||-|original"_s}));
    } else {
        QCOMPARE(a->dialogos.Textos(), QStringList{Disculpa});
        // What failed stays for whoever looks into it.
        QVERIFY(QFile::exists(carpeta->Archivo(u"Brinzola170.zip"_s)));
        QCOMPARE(Leer(carpeta->Archivo(u"Brinzola170/datos/leeme.txt"_s)), QByteArray("1.7.0"));
        QTRY_COMPARE(Arranques(),
                     (QStringList{setup, u"BrinzolaPedidos|noactualizar|-|original"_s}));
    }
    QVERIFY(Temporales().isEmpty());
}

// An archive that downloaded and checked well but cannot be installed: the staff are told, and
// the desk is opened again without updating, with nothing of the download left hidden.
void PruebaActualizador::instalacionFallida_data() {
    QTest::addColumn<bool>("conSetup");
    QTest::addColumn<bool>("sitioOcupado"); // a folder where the archive must be stored
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("archive not stored") << true << true << QStringList{Disculpa};
    QTest::newRow("archive without setup")
        << false << false << QStringList{u"Failed to Shell child process"_s, Disculpa};
}

void PruebaActualizador::instalacionFallida() {
    QFETCH(bool, conSetup);
    QFETCH(bool, sitioOcupado);
    QFETCH(QStringList, avisos);
    const QString zip = carpeta->Archivo(u"origen.zip"_s);
    QList<EntradaZip> entradas{{"Brinzola170/datos/leeme.txt", "1.7.0", S_IFREG | 0644, false}};
    if (conSetup) {
        entradas.prepend({"Brinzola170/setup", Leer(Programa), S_IFREG | 0755, false});
    }
    QVERIFY(CrearZip(zip, entradas));
    Publicar(u"descargas/Brinzola170.zip"_s, Leer(zip));
    QVERIFY(QFile::remove(zip));
    const QString sitio = carpeta->Archivo(u"Brinzola170.zip"_s);
    if (sitioOcupado) {
        QVERIFY(QDir().mkpath(sitio + u"/dentro"_s));
    }
    for (qsizetype i = 0; i < avisos.size(); ++i) {
        a->dialogos.Responder(RespuestaDialogo::Aceptar);
    }

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola170.zip*false*false*true#"));

    QCOMPARE(fin->first().first().toInt(), 0);
    const QStringList textos = a->dialogos.Textos();
    QCOMPARE(textos.size(), avisos.size());
    for (qsizetype i = 0; i < avisos.size(); ++i) {
        QVERIFY2(textos[i].contains(avisos[i]), qPrintable(textos[i]));
    }
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
    // The folder in the way is left alone; an archive that failed to install stays for whoever
    // looks into it, unpacked beside.
    QCOMPARE(QFileInfo(sitio).isDir(), sitioOcupado);
    QCOMPARE(QFileInfo(sitio).isFile(), !sitioOcupado);
    QCOMPARE(QFileInfo::exists(carpeta->Archivo(u"Brinzola170/datos/leeme.txt"_s)), !sitioOcupado);
    QVERIFY(Temporales().isEmpty());
}

void PruebaActualizador::comprimidoPeligroso_data() {
    QTest::addColumn<QByteArray>("nombre");
    QTest::addColumn<quint32>("modo");
    QTest::newRow("zip slip") << "Brinzola170/../../fuera.txt"_ba << quint32(S_IFREG | 0644);
    QTest::newRow("symbolic link") << "Brinzola170/enlace"_ba << quint32(S_IFLNK | 0777);
}

void PruebaActualizador::comprimidoPeligroso() {
    QFETCH(QByteArray, nombre);
    QFETCH(quint32, modo);
    const QString zip = carpeta->Archivo(u"origen.zip"_s);
    QVERIFY(CrearZip(zip, {{"Brinzola170/setup", Leer(Programa), S_IFREG | 0755, false},
                           {nombre, "..", modo, false}}));
    Publicar(u"descargas/Brinzola170.zip"_s, Leer(zip));
    QVERIFY(QFile::remove(zip));
    a->dialogos.Responder(RespuestaDialogo::Aceptar);

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola170.zip*false*false*true#"));

    QCOMPARE(a->dialogos.Textos(), QStringList{Disculpa});
    QVERIFY(!QFile::exists(carpeta->Archivo(u"Brinzola170"_s)));
    QVERIFY(!QFile::exists(QDir(carpeta->Ruta()).absoluteFilePath(u"../fuera.txt"_s)));
    // Nothing was installed: the installer never ran.
    QTRY_COMPARE(Arranques(), QStringList{u"BrinzolaPedidos|noactualizar|-|original"_s});
}

// The old program still running from the program file is ended before the file is replaced,
// so that the new one can start.
void PruebaActualizador::programaEnEjecucionSeTermina() {
    auto* viejo = new QProcess;
    procesos.append(viejo);
    viejo->start(carpeta->Archivo(u"BrinzolaPedidos"_s), {u"esperar"_s});
    QVERIFY(viejo->waitForStarted(5000));
    QTRY_COMPARE(Arranques().size(), 1);
    const QByteArray nuevo = ProgramaMarcado("nueva");
    Publicar(u"descargas/Brinzola.exe"_s, nuevo);

    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola.exe*false*true*false#"));

    QTRY_COMPARE(viejo->state(), QProcess::NotRunning);
    QVERIFY(a->plataforma.operaciones.contains(u"TerminarProcesosDeEjecutable|"_s +
                                               carpeta->Archivo(u"BrinzolaPedidos"_s)));
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == nuevo);
    QTRY_COMPARE(Arranques(), (QStringList{u"BrinzolaPedidos|esperar|-|original"_s,
                                           u"BrinzolaPedidos||-|nueva"_s}));
    QVERIFY(a->dialogos.Cajas().isEmpty());
}

void PruebaActualizador::programaQueNoTerminaSeAbandona() {
    a->plataforma.terminarSinEfecto = true;
    auto* viejo = new QProcess;
    procesos.append(viejo);
    viejo->start(carpeta->Archivo(u"BrinzolaPedidos"_s), {u"esperar"_s});
    QVERIFY(viejo->waitForStarted(5000));
    Publicar(u"descargas/Brinzola.exe"_s, ProgramaMarcado("nueva"));
    a->dialogos.Responder(RespuestaDialogo::Aceptar);

    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(Ejecutar("#0*" + URLDescargas().toUtf8() + "*Brinzola.exe*false*true*false#"));

    QCOMPARE(fin->first().first().toInt(), 1);
    QCOMPARE(a->plataforma.operaciones.count(u"TerminarProcesosDeEjecutable|"_s +
                                             carpeta->Archivo(u"BrinzolaPedidos"_s)),
             Actualizador::IntentosReemplazo);
    QVERIFY(reloj.elapsed() >=
            (Actualizador::IntentosReemplazo - 1) * Actualizador::PausaReintentoMs);
    QCOMPARE(a->dialogos.Textos(), QStringList{AbrirManualmente});
    QVERIFY(Leer(carpeta->Archivo(u"BrinzolaPedidos"_s)) == original);
    QVERIFY(Temporales().isEmpty());
    QTest::qWait(200);
    QCOMPARE(Arranques().size(), 1); // only the old one: nothing restarted
}

void PruebaActualizador::argumentos_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<bool>("tubo");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("password"); // empty: no arguments
    QTest::newRow("id and pipe") << u"7301"_s << true << u"7301"_s << u"a b&c"_s;
    QTest::newRow("the pipe wins") << u"7301 otra"_s << true << u"7301"_s << u"a b&c"_s;
    QTest::newRow("two words by hand") << u"7301 clave"_s << false << u"7301"_s << u"clave"_s;
    QTest::newRow("only the id") << u"7301"_s << false << QString() << QString();
    QTest::newRow("nothing") << QString() << false << QString() << QString();
    QTest::newRow("pipe without id") << QString() << true << QString() << QString();
}

// The password comes through an inherited pipe, read once and closed; its variable holds only
// the descriptor's number and is gone afterwards.
void PruebaActualizador::argumentos() {
    QFETCH(QString, linea);
    QFETCH(bool, tubo);
    QFETCH(QString, id);
    QFETCH(QString, password);
    int extremos[2] = {-1, -1};
    if (tubo) {
        QCOMPARE(::pipe(extremos), 0);
        QCOMPARE(::write(extremos[1], "a b&c", 5), ssize_t(5));
        ::close(extremos[1]);
        qputenv(VariableFdClaveActualizador, QByteArray::number(extremos[0]));
    }
    const std::optional<DatosArranqueActualizador> leidos = TomarArgumentosActualizador(linea);
    QCOMPARE(leidos.has_value(), !password.isEmpty());
    if (leidos) {
        QCOMPARE(leidos->idEstablecimiento, id);
        QCOMPARE(leidos->password, password);
    }
    // Nothing started from the updater inherits it.
    QVERIFY(!qEnvironmentVariableIsSet(VariableFdClaveActualizador));
    if (tubo) {
        QVERIFY(::fcntl(extremos[0], F_GETFD) == -1); // closed
    }
}

// A descriptor number that is not a pipe (a terminal, a file of the user's) is not read.
void PruebaActualizador::descriptorQueNoEsTubo() {
    QFile archivo(carpeta->Archivo(u"secreto.txt"_s));
    QVERIFY(archivo.open(QIODevice::ReadWrite));
    archivo.write("no es la clave");
    archivo.seek(0);
    qputenv(VariableFdClaveActualizador, QByteArray::number(archivo.handle()));
    QVERIFY(!TomarArgumentosActualizador(u"7301"_s).has_value());
    QVERIFY(!qEnvironmentVariableIsSet(VariableFdClaveActualizador));
}

void PruebaActualizador::sinArgumentosAvisa() {
    a->dialogos.Responder(RespuestaDialogo::Aceptar);
    QVERIFY(!a->modo.Iniciar(u"7301"_s));
    QCOMPARE(a->dialogos.Textos(), QStringList{MensajeActualizadorSinArgumentos()});
    QTest::qWait(100);
    QVERIFY(backend->Peticiones().isEmpty());
    QVERIFY(!a->Ventana().isVisible());
}

void PruebaActualizador::shellSync() {
    const QString setup = carpeta->Archivo(u"setup"_s);
    QVERIFY(QFile::copy(Programa, setup));
    qputenv("PRUEBA_ACTUALIZACION_SALIDA", "3");
    ErrorEjecucion error;
    // Arguments reach the program as they are: no shell reads them.
    QCOMPARE(ShellSync(a->plataforma, setup, {u"/s"_s, u"$(touch x); echo"_s},
                       EstiloVentana::Normal, error),
             3);
    QVERIFY(!error.HayError());
    QCOMPARE(Arranques(), QStringList{u"setup|/s^$(touch x); echo|-|original"_s});
    QVERIFY(!QFile::exists(u"x"_s));

    QCOMPARE(ShellSync(a->plataforma, carpeta->Archivo(u"no-existe"_s), {}, EstiloVentana::Normal,
                       error),
             -1);
    QCOMPARE(error.numero, ErrorShellSyncNoIniciado);
    QCOMPARE(error.numero, -2147177982);
    QCOMPARE(error.descripcion, u"Failed to Shell child process"_s);

    // A process that is not its child cannot be waited for.
    const EsperaProceso espera = a->plataforma.EsperarProceso(::getppid());
    QCOMPARE(espera.resultado, EsperaProceso::Resultado::NoSePuedeAbrir);
}

// Only processes of this installation's program file count, never a copy elsewhere.
void PruebaActualizador::procesosDeEstaInstalacion() {
    const QString otra = carpeta->Archivo(u"otra"_s);
    QVERIFY(QDir().mkpath(otra));
    QVERIFY(QFile::copy(carpeta->Archivo(u"BrinzolaPedidos"_s), otra + u"/BrinzolaPedidos"_s));
    auto* nuestro = new QProcess;
    auto* ajeno = new QProcess;
    procesos << nuestro << ajeno;
    nuestro->start(carpeta->Archivo(u"BrinzolaPedidos"_s), {u"esperar"_s});
    ajeno->start(otra + u"/BrinzolaPedidos"_s, {u"esperar"_s});
    QVERIFY(nuestro->waitForStarted(5000) && ajeno->waitForStarted(5000));

    const QString ruta = carpeta->Archivo(u"BrinzolaPedidos"_s);
    QTRY_COMPARE(a->plataforma.ProcesosDeEjecutable(ruta), QList<qint64>{nuestro->processId()});
    QVERIFY(!a->plataforma.TerminarProcesosDeEjecutable(ruta, 2000).HayError());
    QTRY_COMPARE(nuestro->state(), QProcess::NotRunning);
    QCOMPARE(ajeno->state(), QProcess::Running);
    QVERIFY(a->plataforma.ProcesosDeEjecutable(ruta).isEmpty());
}

QTEST_MAIN(PruebaActualizador)
#include "tst_actualizador.moc"
