// The desk-local alert settings file: what is written, what is read back, and what a damaged or
// hand-edited file gives.

#include "avisos/AjustesAvisos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

void EscribirArchivo(const QString& ruta, const QByteArray& contenido) {
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
}

QByteArray Leer(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

} // namespace

class PruebaAjustesAvisos : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<QTemporaryDir>();
        ruta = carpeta->filePath(u"avisos.ini"_s);
    }

    // No file: the defaults, and nothing is created by reading.
    void sinArchivo() {
        const LecturaAjustesAvisos lectura = LeerAjustesAvisos(ruta);
        QCOMPARE(lectura.ajustes, AjustesAvisos{});
        QVERIFY(!lectura.danado);
        QVERIFY(lectura.aviso.isEmpty());
        QVERIFY(!QFileInfo::exists(ruta));
        QCOMPARE(AjustesAvisos{}.segundosInsistir, 60);
        QCOMPARE(AjustesAvisos{}.segundosTicket, 180);
    }

    // Every setting survives a write and a read, the file is owner-only and a plain INI text.
    void idaYVuelta() {
        AjustesAvisos ajustes;
        ajustes.notificaciones = false;
        ajustes.segundosInsistir = 45;
        ajustes.segundosTicket = 300;
        ajustes.ticketAviso = false;
        ajustes.impresorasAviso = {3, 7};
        ajustes.comandoZumbador = u"27,66,3,2"_s;
        QVERIFY(!GuardarAjustesAvisos(ruta, ajustes).HayError());

        const LecturaAjustesAvisos lectura = LeerAjustesAvisos(ruta);
        QCOMPARE(lectura.ajustes, ajustes);
        QVERIFY(lectura.aviso.isEmpty());
        struct stat datos {};
        QCOMPARE(::stat(QFile::encodeName(ruta).constData(), &datos), 0);
        QCOMPARE(datos.st_mode & 0777, mode_t(0600));
        const QByteArray texto = Leer(ruta);
        QVERIFY2(texto.startsWith("[avisos]"), texto.constData());
        QVERIFY(texto.contains("segundosinsistir=45"));

        // Written again with other values: the new ones, nothing of the old left.
        ajustes.impresorasAviso.clear();
        ajustes.comandoZumbador.clear();
        QVERIFY(!GuardarAjustesAvisos(ruta, ajustes).HayError());
        QCOMPARE(LeerAjustesAvisos(ruta).ajustes, ajustes);
    }

    // A file edited by hand: each value that cannot be used gives its default and is named;
    // the others are taken.
    void valoresNoValidos_data() {
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<QString>("clave");
        QTest::newRow("segundos con letras")
            << QByteArray("segundosinsistir=uno") << u"segundosinsistir"_s;
        QTest::newRow("segundos bajo el mínimo")
            << QByteArray("segundosinsistir=5") << u"segundosinsistir"_s;
        QTest::newRow("segundos sobre el máximo")
            << QByteArray("segundosticket=3601") << u"segundosticket"_s;
        QTest::newRow("booleano raro")
            << QByteArray("notificaciones=quizas") << u"notificaciones"_s;
        QTest::newRow("impresora 11")
            << QByteArray("impresorasaviso=\"2,11\"") << u"impresorasaviso"_s;
        QTest::newRow("zumbador 256")
            << QByteArray("comandozumbador=\"27,256\"") << u"comandozumbador"_s;
        QTest::newRow("zumbador de 7")
            << QByteArray("comandozumbador=\"1,2,3,4,5,6,7\"") << u"comandozumbador"_s;
    }
    void valoresNoValidos() {
        QFETCH(QByteArray, linea);
        QFETCH(QString, clave);
        EscribirArchivo(ruta, "[avisos]\nticketaviso=false\n" + linea + "\n");
        const LecturaAjustesAvisos lectura = LeerAjustesAvisos(ruta);
        QVERIFY(!lectura.danado);
        QVERIFY2(lectura.aviso.contains(clave), qPrintable(lectura.aviso));
        AjustesAvisos esperado;
        esperado.ticketAviso = false;
        QCOMPARE(lectura.ajustes, esperado);
    }

    // Values as a person would type them: a list without quotes, bools as 1 and 0.
    void escritoAMano() {
        EscribirArchivo(ruta, "[avisos]\nnotificaciones=0\nimpresorasaviso=4, 2,4\n"
                              "comandozumbador=27,66,3,2\nsegundosticket= 90\n");
        const LecturaAjustesAvisos lectura = LeerAjustesAvisos(ruta);
        QVERIFY2(lectura.aviso.isEmpty(), qPrintable(lectura.aviso));
        QCOMPARE(lectura.ajustes.notificaciones, false);
        QCOMPARE(lectura.ajustes.impresorasAviso, (QList<int>{4, 2}));
        QCOMPARE(lectura.ajustes.comandoZumbador, u"27,66,3,2"_s);
        QCOMPARE(lectura.ajustes.segundosTicket, 90);
    }

    // A file that cannot be read at all gives the defaults, is reported and stays as it was;
    // saving from the settings tab then sets it aside before writing a good one.
    void archivoDanado_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::newRow("sección sin cerrar") << QByteArray("[avisos\nsegundosinsistir=30\n");
        QTest::newRow("binario") << QByteArray("\x00\xff\xfe[avisos]\x01\x02", 10);
        QTest::newRow("no es UTF-8") << QByteArray("[avisos]\nsegundosinsistir=\xe9\xe9\n");
        QTest::newRow("enorme") << QByteArray("[avisos]\n") + QByteArray(70 * 1024, 'a');
    }
    void archivoDanado() {
        QFETCH(QByteArray, contenido);
        EscribirArchivo(ruta, contenido);
        const LecturaAjustesAvisos lectura = LeerAjustesAvisos(ruta);
        QVERIFY(lectura.danado);
        QCOMPARE(lectura.ajustes, AjustesAvisos{});
        QVERIFY2(lectura.aviso.contains(u"No se puede leer el archivo de avisos"_s),
                 qPrintable(lectura.aviso));
        QCOMPARE(Leer(ruta), contenido);

        AjustesAvisos nuevos;
        nuevos.segundosInsistir = 30;
        QVERIFY(!GuardarAjustesAvisos(ruta, nuevos).HayError());
        QCOMPARE(LeerAjustesAvisos(ruta).ajustes, nuevos);
        QCOMPARE(Leer(ruta + u".danado"_s), contenido);

        // A second damaged file goes beside the first one, which is kept.
        EscribirArchivo(ruta, contenido);
        QVERIFY(!GuardarAjustesAvisos(ruta, nuevos).HayError());
        QCOMPARE(Leer(ruta + u".danado"_s), contenido);
        QCOMPARE(Leer(ruta + u".danado.1"_s), contenido);
    }

    // A folder the desk cannot write to: the failure comes back and no file appears.
    void carpetaSinPermiso() {
        if (::geteuid() == 0) {
            QSKIP("root writes into any folder");
        }
        QFile::setPermissions(carpeta->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const ErrorEjecucion error = GuardarAjustesAvisos(ruta, AjustesAvisos{});
        QFile::setPermissions(carpeta->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        QVERIFY(error.HayError());
        QVERIFY(!QFileInfo::exists(ruta));
    }

private:
    std::unique_ptr<QTemporaryDir> carpeta;
    QString ruta;
};

QTEST_GUILESS_MAIN(PruebaAjustesAvisos)
#include "tst_ajustes.moc"
