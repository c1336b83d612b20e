// Unpacking an update archive into the program folder: what is written, and what refuses the
// whole archive before anything is written.

#include "update/Descompresion.h"

#include "ZipPrueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<EntradaZip>)

namespace {

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Every path under a folder, symbolic links included, relative to it.
QStringList Contenido(const QString& carpeta) {
    QStringList rutas;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        rutas.append(QDir(carpeta).relativeFilePath(it.next()));
    }
    rutas.sort();
    return rutas;
}

} // namespace

class PruebaDescompresion : public QObject {
    Q_OBJECT

private slots:
    void desempaquetaConCarpetasYPermisos();
    void rechazaSinEscribirNada_data();
    void rechazaSinEscribirNada();
    void rechazaRutaPorEnlaceExistente();
    void archivoDannado();
};

void PruebaDescompresion::desempaquetaConCarpetasYPermisos() {
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(u"programa"_s);
    QVERIFY(QDir().mkpath(programa));
    QFile viejo(programa + u"/leeme.txt"_s);
    QVERIFY(viejo.open(QIODevice::WriteOnly));
    viejo.write("versión anterior");
    viejo.close();

    const QString zip = raiz.filePath(u"Paquete.zip"_s);
    QVERIFY(CrearZip(zip, {
                              // A file listed before its folder still lands in it.
                              {"Paquete/datos/tabla.csv", "a;b\n", S_IFREG | 0644, false},
                              {"Paquete/", {}, S_IFDIR | 0755, true},
                              {"Paquete/setup", "#!instalador", S_IFREG | 04755, false},
                              {"leeme.txt", "versión nueva", 0, false},
                              {"Paquete\\windows.txt", "barra invertida", 0, false},
                              {"./Paquete/vacia/", {}, S_IFDIR | 0700, true},
                          }));

    const ErrorEjecucion error = DescomprimirActualizacion(zip, programa);
    QVERIFY2(!error.HayError(), qPrintable(error.descripcion));
    QCOMPARE(Leer(programa + u"/Paquete/datos/tabla.csv"_s), QByteArray("a;b\n"));
    QCOMPARE(Leer(programa + u"/Paquete/setup"_s), QByteArray("#!instalador"));
    QCOMPARE(Leer(programa + u"/leeme.txt"_s), "versión nueva"_ba);
    QCOMPARE(Leer(programa + u"/Paquete/windows.txt"_s), QByteArray("barra invertida"));
    QVERIFY(QFileInfo(programa + u"/Paquete/vacia"_s).isDir());

    // Unix permissions are kept without the set-id bit; Windows entries get rw-r--r--.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(programa + u"/Paquete/setup"_s).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0755));
    QCOMPARE(::stat(QFile::encodeName(programa + u"/leeme.txt"_s).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0644));
    QCOMPARE(Contenido(raiz.path()),
             (QStringList{u"Paquete.zip"_s, u"programa"_s, u"programa/Paquete"_s,
                          u"programa/Paquete/datos"_s, u"programa/Paquete/datos/tabla.csv"_s,
                          u"programa/Paquete/setup"_s, u"programa/Paquete/vacia"_s,
                          u"programa/Paquete/windows.txt"_s, u"programa/leeme.txt"_s}));
}

void PruebaDescompresion::rechazaSinEscribirNada_data() {
    QTest::addColumn<QList<EntradaZip>>("entradas");
    const EntradaZip buena{"Paquete/setup", "instalador", S_IFREG | 0755, false};
    const auto con = [&](EntradaZip mala) {
        return QList<EntradaZip>{buena, mala};
    };
    QTest::newRow("up out of the folder") << con({"../fuera.txt", "x", S_IFREG | 0644, false});
    QTest::newRow("up after going down")
        << con({"Paquete/../../fuera.txt", "x", S_IFREG | 0644, false});
    QTest::newRow("up with Windows separators")
        << con({"Paquete\\..\\..\\fuera.txt", "x", 0, false});
    QTest::newRow("absolute path") << con({"/tmp/fuera-brinzola.txt", "x", S_IFREG | 0644, false});
    QTest::newRow("symbolic link") << con({"Paquete/enlace", "/etc", S_IFLNK | 0777, false});
    QTest::newRow("device") << con({"Paquete/dispositivo", {}, S_IFCHR | 0644, false});
}

void PruebaDescompresion::rechazaSinEscribirNada() {
    QFETCH(QList<EntradaZip>, entradas);
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(u"programa"_s);
    QVERIFY(QDir().mkpath(programa));
    const QString zip = raiz.filePath(u"Paquete.zip"_s);
    QVERIFY(CrearZip(zip, entradas));

    const ErrorEjecucion error = DescomprimirActualizacion(zip, programa);
    QCOMPARE(error.numero, ErrorComprimidoNoValido);
    QVERIFY(error.descripcion.startsWith(u"El archivo de actualización no es válido: "_s));
    // Not even the good entry before the bad one was written.
    QCOMPARE(Contenido(raiz.path()), (QStringList{u"Paquete.zip"_s, u"programa"_s}));
    QVERIFY(!QFile::exists(u"/tmp/fuera-brinzola.txt"_s));
}

void PruebaDescompresion::rechazaRutaPorEnlaceExistente() {
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(u"programa"_s);
    const QString fuera = raiz.filePath(u"fuera"_s);
    QVERIFY(QDir().mkpath(programa));
    QVERIFY(QDir().mkpath(fuera));
    QVERIFY(QFile::link(fuera, programa + u"/Paquete"_s));
    const QString zip = raiz.filePath(u"Paquete.zip"_s);
    QVERIFY(CrearZip(zip, {{"Paquete/setup", "instalador", S_IFREG | 0755, false}}));

    QCOMPARE(DescomprimirActualizacion(zip, programa).numero, ErrorComprimidoNoValido);
    QVERIFY(QDir(fuera).isEmpty());
}

void PruebaDescompresion::archivoDannado() {
    QTemporaryDir raiz;
    const QString zip = raiz.filePath(u"Paquete.zip"_s);
    QFile f(zip);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 esto no es un zip");
    f.close();
    QCOMPARE(DescomprimirActualizacion(zip, raiz.path()).numero, ErrorComprimidoNoValido);
    QCOMPARE(DescomprimirActualizacion(raiz.filePath(u"no-existe.zip"_s), raiz.path()).numero,
             ErrorComprimidoNoValido);
}

QTEST_GUILESS_MAIN(PruebaDescompresion)
#include "tst_descompresion.moc"
