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

// Registers the entry list with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry whole archives as a data column in rechazaSinEscribirNada.
Q_DECLARE_METATYPE(QList<EntradaZip>)

namespace {

// If the file cannot be opened, this returns a marker text instead of an empty array, so a failed
// QCOMPARE shows that the file was missing rather than empty.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Every path under a folder, symbolic links included, relative to it.
QStringList Contenido(const QString& carpeta) {
    QStringList rutas;
    // Hidden and System are included so that dotfiles and dangling symbolic links are listed too,
    // and NoDotAndDotDot keeps "." and ".." out of the result.
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        rutas.append(QDir(carpeta).relativeFilePath(it.next()));
    }
    // Sorting makes the result independent of the order the file system returns entries in, so it
    // can be compared with a literal list.
    rutas.sort();
    return rutas;
}

} // namespace

// Each test case builds its own QTemporaryDir, so no case depends on what another one wrote.
class PruebaDescompresion : public QObject {
    Q_OBJECT

private slots:
    void desempaquetaConCarpetasYPermisos();
    void rechazaSinEscribirNada_data();
    void rechazaSinEscribirNada();
    void rechazaRutaPorEnlaceExistente();
    void archivoDannado();
    void permisosEnmascarados();
    void unFalloNoDejaNadaAMedias();
    void topes_data();
    void topes();
};

// An older leeme.txt is written first, so the test can check that unpacking replaces existing
// files. The archive also covers a folder that comes after its contents, a backslash separator, a
// leading "./" and a Windows entry with mode 0.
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

    // The second argument is the program folder. Paths in the archive resolve under it, so
    // "leeme.txt" overwrites the old file.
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
    // The archive mode 04755 arrives as 0755: the set-uid bit 04000 is dropped and the rest is
    // kept.
    QCOMPARE(st.st_mode & 07777, mode_t(0755));
    QCOMPARE(::stat(QFile::encodeName(programa + u"/leeme.txt"_s).constData(), &st), 0);
    // The entry with mode 0 gets 0644 on disk.
    QCOMPARE(st.st_mode & 07777, mode_t(0644));
    // Listing the whole temporary root shows that nothing else was written. No staging folder is
    // left behind, "./Paquete/vacia/" became programa/Paquete/vacia, and "Paquete\\windows.txt"
    // became a file inside Paquete rather than one with a backslash in its name.
    QCOMPARE(Contenido(raiz.path()),
             (QStringList{u"Paquete.zip"_s, u"programa"_s, u"programa/Paquete"_s,
                          u"programa/Paquete/datos"_s, u"programa/Paquete/datos/tabla.csv"_s,
                          u"programa/Paquete/setup"_s, u"programa/Paquete/vacia"_s,
                          u"programa/Paquete/windows.txt"_s, u"programa/leeme.txt"_s}));
}

// In every row a valid entry comes before the bad one. The test then shows that all entries are
// examined before the first one is written.
void PruebaDescompresion::rechazaSinEscribirNada_data() {
    QTest::addColumn<QList<EntradaZip>>("entradas");
    const EntradaZip buena{"Paquete/setup", "instalador", S_IFREG | 0755, false};
    // con pairs the shared good entry with the bad entry under test, keeping the good entry first.
    const auto con = [&](EntradaZip mala) {
        return QList<EntradaZip>{buena, mala};
    };
    QTest::newRow("up out of the folder") << con({"../fuera.txt", "x", S_IFREG | 0644, false});
    QTest::newRow("up after going down")
        << con({"Paquete/../../fuera.txt", "x", S_IFREG | 0644, false});
    QTest::newRow("up with Windows separators")
        << con({"Paquete\\..\\..\\fuera.txt", "x", 0, false});
    // The test later checks that this fixed absolute name did not appear in /tmp.
    QTest::newRow("absolute path") << con({"/tmp/fuera-brinzola.txt", "x", S_IFREG | 0644, false});
    QTest::newRow("symbolic link") << con({"Paquete/enlace", "/etc", S_IFLNK | 0777, false});
    QTest::newRow("device") << con({"Paquete/dispositivo", {}, S_IFCHR | 0644, false});
    // The good entry already makes Paquete/setup a file, so a path below it cannot be created.
    QTest::newRow("a file used as a folder")
        << con({"Paquete/setup/otro", "x", S_IFREG | 0644, false});
    // "./" and the backslash reduce this name to Paquete/setup, the same path as the good entry,
    // so the archive counts as naming one path twice.
    QTest::newRow("one path twice") << con({"./Paquete\\setup", "otro", S_IFREG | 0755, false});
}

void PruebaDescompresion::rechazaSinEscribirNada() {
    QFETCH(QList<EntradaZip>, entradas);
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(u"programa"_s);
    QVERIFY(QDir().mkpath(programa));
    const QString zip = raiz.filePath(u"Paquete.zip"_s);
    QVERIFY(CrearZip(zip, entradas));

    const ErrorEjecucion error = DescomprimirActualizacion(zip, programa);
    // Every row must fail with the same error number and the same description prefix, whatever the
    // reason for the refusal.
    QCOMPARE(error.numero, ErrorComprimidoNoValido);
    QVERIFY(error.descripcion.startsWith(u"El archivo de actualización no es válido: "_s));
    // Not even the good entry before the bad one was written.
    QCOMPARE(Contenido(raiz.path()), (QStringList{u"Paquete.zip"_s, u"programa"_s}));
    // Checked in every row, but it matters for the absolute-path row, which would otherwise write
    // outside the temporary root.
    QVERIFY(!QFile::exists(u"/tmp/fuera-brinzola.txt"_s));
}

// Paquete in the program folder is already a symbolic link to a folder outside it. Writing
// Paquete/setup through that link would land outside, so the archive must be refused and the
// outside folder must stay empty.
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

// Two inputs must both give ErrorComprimidoNoValido: a file whose first bytes look like a zip but
// whose remainder is not valid, and a path that does not exist.
void PruebaDescompresion::archivoDannado() {
    QTemporaryDir raiz;
    const QString zip = raiz.filePath(u"Paquete.zip"_s);
    QFile f(zip);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 esto no es un zip");
    f.close();
    // The temporary root itself is passed as the destination, because the archive is refused while
    // it is being read and no program folder is needed.
    QCOMPARE(DescomprimirActualizacion(zip, raiz.path()).numero, ErrorComprimidoNoValido);
    QCOMPARE(DescomprimirActualizacion(raiz.filePath(u"no-existe.zip"_s), raiz.path()).numero,
             ErrorComprimidoNoValido);
}

// Write bits for group and others never reach the program folder, nor set-id bits: what the
// updater unpacks stays the owner's to change.
void PruebaDescompresion::permisosEnmascarados() {
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(u"programa"_s);
    QVERIFY(QDir().mkpath(programa));
    const QString zip = raiz.filePath(u"Paquete.zip"_s);
    QVERIFY(CrearZip(zip, {{"Paquete/", {}, S_IFDIR | 0777, true},
                           {"Paquete/setup", "#!/bin/sh\nexit 0\n", S_IFREG | 06777, false},
                           {"BrinzolaPedidos", "nuevo", S_IFREG | 0666, false},
                           {"solo-grupo", "x", S_IFREG | 0610, false}}));
    QVERIFY(!DescomprimirActualizacion(zip, programa).HayError());
    // The expected modes come down to two. Any execute bit in the archive gives 0755 and none
    // gives 0644. So 0610, where only the group may run the file, still becomes 0755, while 0666
    // becomes 0644.
    const QList<std::pair<QString, mode_t>> esperados = {{u"Paquete"_s, 0755},
                                                         {u"Paquete/setup"_s, 0755},
                                                         {u"BrinzolaPedidos"_s, 0644},
                                                         {u"solo-grupo"_s, 0755}};
    for (const auto& [ruta, modo] : esperados) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(programa + u'/' + ruta).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, modo);
    }
}

// A failure after the examination (here a folder of the program where the archive has a file)
// leaves every file as it was: the archive is unpacked aside and moved only when all is ready.
void PruebaDescompresion::unFalloNoDejaNadaAMedias() {
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(u"programa"_s);
    // The program already has a folder called datos, and the archive has a plain file of that
    // name. The clash shows only when the unpacked entries are moved in.
    QVERIFY(QDir().mkpath(programa + u"/datos"_s));
    QFile viejo(programa + u"/BrinzolaPedidos"_s);
    QVERIFY(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();
    const QString zip = raiz.filePath(u"Paquete.zip"_s);
    QVERIFY(CrearZip(zip, {{"BrinzolaPedidos", "nuevo", S_IFREG | 0755, false},
                           {"datos", "un archivo donde hay una carpeta", S_IFREG | 0644, false}}));

    // Only the presence of an error is checked here, not its number, because this failure comes
    // from the move step rather than from examining the archive.
    QVERIFY(DescomprimirActualizacion(zip, programa).HayError());
    // BrinzolaPedidos comes first in the archive and is valid, yet it must keep its old text.
    QCOMPARE(Leer(programa + u"/BrinzolaPedidos"_s), QByteArray("viejo"));
    QVERIFY(QFileInfo(programa + u"/datos"_s).isDir());
    // Nor is the staging folder left behind.
    QCOMPARE(QDir(programa).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{u"BrinzolaPedidos"_s, u"datos"_s}));
}

// Archives that would fill the disk or take an age are refused before anything is written.
void PruebaDescompresion::topes_data() {
    // Case 0 goes over the limit on the number of entries. Case 1 is a single file that compresses
    // very well.
    QTest::addColumn<int>("caso");
    QTest::newRow("more entries than allowed") << 0;
    QTest::newRow("a zip bomb: far larger unpacked than packed") << 1;
}

void PruebaDescompresion::topes() {
    QFETCH(int, caso);
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(u"programa"_s);
    QVERIFY(QDir().mkpath(programa));
    QList<EntradaZip> entradas;
    if (caso == 0) {
        // The loop runs from 0 through MaxEntradasComprimido inclusive, making
        // MaxEntradasComprimido + 1 entries: exactly one more than allowed.
        for (qint64 i = 0; i <= MaxEntradasComprimido; ++i) {
            entradas.append({"e/" + QByteArray::number(i), "x", S_IFREG | 0644, false});
        }
    } else {
        // A block of 64 × 1024 × 1024 = 67,108,864 zero bytes, which compresses to a small
        // fraction of that size.
        entradas.append({"relleno.bin", QByteArray(64 * 1024 * 1024, '\0'), S_IFREG | 0644, false});
    }
    const QString zip = raiz.filePath(u"Paquete.zip"_s);
    QVERIFY(CrearZip(zip, entradas));
    const ErrorEjecucion error = DescomprimirActualizacion(zip, programa);
    QCOMPARE(error.numero, ErrorComprimidoNoValido);
    // Hidden is included so that a leftover hidden staging folder would also make the check fail.
    QVERIFY(QDir(programa).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

QTEST_GUILESS_MAIN(PruebaDescompresion)
#include "tst_descompresion.moc"
