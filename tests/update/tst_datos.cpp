// The rules that read the backend's update answers and name the files of an update.

#include "support/Rutas.h"
#include "update/DatosActualizacion.h"
#include "update/Instalacion.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the update functions table by table, with no desk, backend or network.
class PruebaDatos : public QObject {
    Q_OBJECT

private slots:
    void versionDistinta_data();
    void versionDistinta();
    void datosActualizacion_data();
    void datosActualizacion();
    void tipoDeArchivo_data();
    void tipoDeArchivo();
    void archivoSeguro_data();
    void archivoSeguro();
    void direccionSegura_data();
    void direccionSegura();
    void consultas();
    void instalador();
};

// The running version is "1.6.2". The rows show that the answer is not trimmed ("1.6.2 " differs)
// and that "error", empty text and a four-character answer never count as different.
void PruebaDatos::versionDistinta_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<bool>("distinta");
    QTest::newRow("the same version") << u"1.6.2"_s << false;
    QTest::newRow("newer") << u"1.7.0"_s << true;
    QTest::newRow("older counts too") << u"1.5.9"_s << true;
    QTest::newRow("any other text of 5") << u"hola!"_s << true;
    QTest::newRow("4 characters") << u"1.70"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("failed request") << u"error"_s << false;
    QTest::newRow("version with a blank") << u"1.6.2 "_s << true;
}

void PruebaDatos::versionDistinta() {
    QFETCH(QString, respuesta);
    QFETCH(bool, distinta);
    QCOMPARE(EsVersionDistinta(respuesta), distinta);
}

// minimos is the least number of fields accepted. An empty campos means the text must be rejected.
void PruebaDatos::datosActualizacion_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("minimos");
    QTest::addColumn<QStringList>("campos"); // empty: invalid
    const QString completo = u"#0*https://a.es/d/*Nuevo.exe*true*false*true#"_s;
    QTest::newRow("six fields") << completo << 6
                                << QStringList{u"0"_s,    u"https://a.es/d/"_s, u"Nuevo.exe"_s,
                                               u"true"_s, u"false"_s,           u"true"_s};
    QTest::newRow("four fields for the check")
        << u"#0*https://a.es/*N.zip*true#"_s << 4
        << QStringList{u"0"_s, u"https://a.es/"_s, u"N.zip"_s, u"true"_s};
    // The same four fields that pass with a minimum of 4 fail when 6 are required.
    QTest::newRow("four fields are too few for the updater")
        << u"#0*https://a.es/*N.zip*true#"_s << 6 << QStringList();
    QTest::newRow("no surrounding #")
        << u"0*https://a.es/*N.exe*true*false*true"_s << 4 << QStringList();
    QTest::newRow("only the first #") << u"#0*a*N.exe*true*false*true"_s << 4 << QStringList();
    // Nothing between the marks fails even with a minimum of 1, while "#x#" yields one field.
    QTest::newRow("nothing between") << u"##"_s << 1 << QStringList();
    QTest::newRow("one character") << u"#x#"_s << 1 << QStringList{u"x"_s};
    // A trailing newline is rejected, so the closing '#' must be the last character and nothing is
    // trimmed.
    QTest::newRow("a line break after") << completo + u"\n"_s << 4 << QStringList();
    QTest::newRow("a line break inside") << u"#0*a\n*N.exe*true#"_s << 4 << QStringList();
    QTest::newRow("failed request") << u"error"_s << 4 << QStringList();
}

void PruebaDatos::datosActualizacion() {
    QFETCH(QString, texto);
    QFETCH(int, minimos);
    QFETCH(QStringList, campos);
    const std::optional<DatosActualizacion> datos = LeerDatosActualizacion(texto, minimos);
    QCOMPARE(datos.has_value(), !campos.isEmpty());
    if (datos) {
        QCOMPARE(datos->campos, campos);
        QCOMPARE(datos->URLDescarga(), campos.value(1) + campos.value(2));
        QCOMPARE(datos->SinPreguntar(), campos.value(3) == u"true"_s);
    }
}

// The rows show the type is read from the end of the name, case-sensitively, with the dot matching
// any character. "exe" alone, with nothing before it, has no type.
void PruebaDatos::tipoDeArchivo_data() {
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<int>("tipo");
    const int ninguna = int(TipoDescarga::Ninguna);
    const int programa = int(TipoDescarga::Programa);
    const int comprimido = int(TipoDescarga::Comprimido);
    QTest::newRow("program") << u"BrinzolaPedidos.exe"_s << programa;
    QTest::newRow("archive") << u"Brinzola170.zip"_s << comprimido;
    QTest::newRow("capital ZIP") << u"Brinzola170.ZIP"_s << ninguna;
    QTest::newRow("capital EXE") << u"Brinzola.EXE"_s << ninguna;
    QTest::newRow("the dot is any character") << u"Brinzolaxexe"_s << programa;
    QTest::newRow("zip then exe") << u"a.zip.exe"_s << programa;
    QTest::newRow("exe then zip") << u"a.exe.zip"_s << comprimido;
    QTest::newRow("no extension") << u"Brinzola"_s << ninguna;
    QTest::newRow("just exe") << u"exe"_s << ninguna;
}

void PruebaDatos::tipoDeArchivo() {
    QFETCH(QString, archivo);
    QFETCH(int, tipo);
    QCOMPARE(int(ClasificarArchivo(archivo)), tipo);
}

// Only a plain file name passes: no folder separator of either kind, no "..", no absolute path, no
// control character and not empty.
void PruebaDatos::archivoSeguro_data() {
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<bool>("seguro");
    QTest::newRow("plain archive") << u"Brinzola170.zip"_s << true;
    QTest::newRow("plain program") << u"BrinzolaPedidos.exe"_s << true;
    QTest::newRow("blanks are fine") << u"Brinzola 1.7.zip"_s << true;
    QTest::newRow("a folder") << u"sub/Brinzola.zip"_s << false;
    QTest::newRow("a Windows folder") << u"sub\\Brinzola.zip"_s << false;
    QTest::newRow("up") << u"../Brinzola.zip"_s << false;
    QTest::newRow("absolute") << u"/tmp/Brinzola.exe"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("control character") << u"Brinzola\n.exe"_s << false;
    // Without ".zip" these would name the program folder itself or its parent.
    QTest::newRow("only .zip") << u".zip"_s << false;
    QTest::newRow("dot and .zip") << u"..zip"_s << false;
    QTest::newRow("dots and .zip") << u"...zip"_s << false;
    QTest::newRow(".zip twice") << u".zip.zip"_s << false;
}

void PruebaDatos::archivoSeguro() {
    QFETCH(QString, archivo);
    QFETCH(bool, seguro);
    QCOMPARE(ArchivoActualizacionSeguro(archivo, ClasificarArchivo(archivo)), seguro);
}

// Only https with a host counts; the scheme is compared so "HTTP" is rejected like "http".
void PruebaDatos::direccionSegura_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("segura");
    QTest::newRow("https") << u"https://descargas.brinzola.es/v/Brinzola.exe"_s << true;
    QTest::newRow("https with port") << u"https://127.0.0.1:8443/api/Brinzola.exe"_s << true;
    QTest::newRow("http") << u"http://descargas.brinzola.es/v/Brinzola.exe"_s << false;
    QTest::newRow("capital HTTP") << u"HTTP://descargas.brinzola.es/v/Brinzola.exe"_s << false;
    QTest::newRow("ftp") << u"ftp://descargas.brinzola.es/Brinzola.exe"_s << false;
    QTest::newRow("file") << u"file:///tmp/Brinzola.exe"_s << false;
    QTest::newRow("no host") << u"https:///Brinzola.exe"_s << false;
    QTest::newRow("relative") << u"Brinzola.exe"_s << false;
}

void PruebaDatos::direccionSegura() {
    QFETCH(QString, url);
    QFETCH(bool, segura);
    QCOMPARE(EsURLDescargaSegura(url), segura);
}

void PruebaDatos::consultas() {
    // The blank in the password is form-encoded as "+".
    QCOMPARE(ConsultaUltimaVersion(u"7301"_s, u"tapas 2026"_s),
             RutaVersion + u"?idEstablecimiento=7301&passwordconfig=tapas+2026"_s);
    // The updater's words come from outside: they cannot add parameters to the query.
    QCOMPARE(ConsultaDatosActualizacion(u"7301&x=1"_s, u"a&b#c"_s),
             RutaDatosActualizacion + u"?idEstablecimiento=7301%26x%3D1"
                                      u"&passwordconfig=a%26b%23c"_s);
}

void PruebaDatos::instalador() {
    // The installer lies in a folder named after the archive without ".zip", as "setup" followed
    // by the given suffix.
    QCOMPARE(RutaInstalador(u"/opt/brz"_s, u"Brinzola170.zip"_s, QString()),
             u"/opt/brz/Brinzola170/setup"_s);
    QCOMPARE(RutaInstalador(u"C:/brz"_s, u"Brinzola170.zip"_s, u".exe"_s),
             u"C:/brz/Brinzola170/setup.exe"_s);
    QCOMPARE(RutaRegistroInstalacion(u"/opt/brz"_s), u"/opt/brz/INSTALLOK.LOG"_s);
    // The log path is one argument even with blanks in it.
    QCOMPARE(ArgumentosInstalador(true, u"/opt/mi brz/INSTALLOK.LOG"_s),
             (QStringList{u"/s"_s, u"/opt/mi brz/INSTALLOK.LOG"_s}));
    // Without a log path only "/s" remains; with false there are no arguments at all.
    QCOMPARE(ArgumentosInstalador(true, QString()), QStringList{u"/s"_s});
    QCOMPARE(ArgumentosInstalador(false, u"/opt/brz/INSTALLOK.LOG"_s), QStringList());
}

// A core application is enough here, since nothing shows a window.
QTEST_GUILESS_MAIN(PruebaDatos)
#include "tst_datos.moc"
