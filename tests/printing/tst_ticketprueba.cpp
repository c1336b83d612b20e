#include "DecodificadorESCPOS.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/FlujoESCPOS.h"
#include "printing/TicketPrueba.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Regla = u"1234567890"_s.repeated(10);

// The values typed on a 48-column tab with the proposed commands and table 16.
ClassConfigImpresora ValoresPrueba(const QString& ruta) {
    ClassConfigImpresora v = ImpresoraDePrueba(ruta);
    v.NombreImpresora = u"Cocina 1"_s;
    v.EPNumColumnas = 48;
    v.EPComSubirLineas = u"27,100,3"_s;
    return v;
}

} // namespace

class TestTicketPrueba : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    QString ruta;
    RelojFijo reloj;
    RegistroDialogos dialogos;
    PuertoImpresoraLinux puerto{std::chrono::milliseconds(2000)};

    ErrorEjecucion Imprimir(const ClassConfigImpresora& valores) {
        return TicketPruebaESCPOS(valores, EntornoTicket{puerto, reloj, dialogos});
    }
    QString Texto(const ClassConfigImpresora& valores) {
        if (!CrearArchivoImpresora(ruta)) {
            return u"<sin archivo>"_s;
        }
        if (Imprimir(valores).HayError()) {
            return u"<error>"_s;
        }
        return DecodificarESCPOS(LeerArchivoImpresora(ruta));
    }

private slots:
    void init() {
        QVERIFY(carpeta.isValid());
        ruta = carpeta.filePath(u"impresora.bin"_s);
        QFile::remove(ruta);
        dialogos.Olvidar();
    }

    // The name large, the date, the ruler, the price ending at column 48 (13 characters of
    // text, 28 blanks, 7 of amount) and the Spanish characters; the table lines follow.
    void PrimerasLineas_data() {
        QTest::addColumn<bool>("reemplazar");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sin reemplazo") << false
                                       << u"[INICIO][TABLA 16][GRANDE]Cocina 1\n"
                                          "[NORMAL]05/08/2022 9:07:03\n"_s +
                                              Regla + u"\n10 X Producto"_s + QString(28, u' ') +
                                              u"123.45€\n"
                                              "áéíóú ÁÉÍÓÚ ñÑ çÇ üÜ € º ° ¡ ¿\n"
                                              "[TABLA 0]"_s;
        // The euro sign goes, so the amount is 6 characters and the line still ends at 48.
        QTest::newRow("reemplazo") << true
                                   << u"[INICIO][TABLA 16][GRANDE]Cocina 1\n"
                                      "[NORMAL]05/08/2022 9:07:03\n"_s +
                                          Regla + u"\n10 X Producto"_s + QString(29, u' ') +
                                          u"123.45\n"
                                          "aeiou AEIOU nN cC uU    ! ?\n"
                                          "[TABLA 0]"_s;
    }
    void PrimerasLineas() {
        QFETCH(bool, reemplazar);
        QFETCH(QString, esperado);
        ClassConfigImpresora v = ValoresPrueba(ruta);
        v.ReemplazarCaracEsp = reemplazar;
        v.EPComDobleAltoActivar = u"27,33,48"_s; // large print never halves the price line
        const QString texto = Texto(v);
        QCOMPARE(texto.left(esperado.size()), esperado);
    }

    // Each of the 75 tables twice, mapping on then off, each line in its own table; the plain
    // replacement never touches these lines. Read as the printer reads them, the PC858 line
    // comes out right under table 19 and the Windows-1252 line under table 16.
    void LineasDeTablas() {
        ClassConfigImpresora v = ValoresPrueba(ruta);
        v.ReemplazarCaracEsp = true;
        QVERIFY(CrearArchivoImpresora(ruta));
        QVERIFY(!Imprimir(v).HayError());
        const QByteArray bytes = LeerArchivoImpresora(ruta);
        const QString texto = DecodificarESCPOS(bytes);

        QList<int> tablas;
        for (int n = 0; n <= 10; ++n) {
            tablas << n;
        }
        for (int n = 16; n <= 32; ++n) {
            tablas << n;
        }
        for (int n = 50; n <= 96; ++n) {
            tablas << n;
        }
        QCOMPARE(tablas.size(), 75);
        qsizetype desde = texto.indexOf(u"[TABLA 0]"_s);
        QVERIFY(desde > 0);
        for (const int n : tablas) {
            for (const QString& modo : {u"Act."_s, u"Des."_s}) {
                const QString inicio = u"[TABLA %1]%1-PC858 %2: "_s.arg(n).arg(modo);
                QVERIFY2(texto.mid(desde).startsWith(inicio),
                         qPrintable(inicio + u" / "_s + texto.mid(desde, 60)));
                desde = texto.indexOf(u'\n', desde) + 1;
            }
        }
        QCOMPARE(texto.mid(desde), u"[AVANCE 3][CORTE]"_s);

        const QString caracteres = u"áéíóú ÁÉÍÓÚ ñÑ çÇ üÜ € º ° ¡ ¿ ´"_s;
        QVERIFY(texto.contains(u"[TABLA 16]16-PC858 Des.: "_s + caracteres + u'\n'));
        // The mapping sends "º" as the degree sign; "´", outside its table, at its own place in
        // code page 858.
        QVERIFY(bytes.contains("\x1bt\x13"
                               "19-PC858 Act.: \xa0\x82\xa1\xa2\xa3 \xb5\x90\xd6\xe0\xe9 \xa4\xa5 "
                               "\x87\x80 \x81\x9a \xd5 \xf8 \xf8 \xad \xa8 \xef\n"));
        QVERIFY(texto.contains(u"[TABLA 19]19-PC858 Act.: áéíóú ÁÉÍÓÚ ñÑ çÇ üÜ € ° ° ¡ ¿ ´\n"_s));
    }

    // Only a character command of exactly three values gets the table lines.
    void SinLineasDeTablas_data() {
        QTest::addColumn<QString>("comando");
        QTest::newRow("dos valores") << u"27,116"_s;
        QTest::newRow("cuatro valores") << u"27,116,19,0"_s;
        QTest::newRow("vacío") << QString();
    }
    void SinLineasDeTablas() {
        QFETCH(QString, comando);
        ClassConfigImpresora v = ValoresPrueba(ruta);
        v.EPComConfigCaracteres = comando;
        const QString texto = Texto(v);
        // Whatever table the command leaves selected, the ticket ends after the accented line.
        QVERIFY2(!texto.contains(u"PC858"_s), qPrintable(texto));
        QCOMPARE(texto.count(u'\n'), 5);
        QVERIFY(texto.endsWith(u"\n[AVANCE 3][CORTE]"_s));
    }

    // The missing port has its own message without a printer name; other failures the
    // generic one.
    void Fallos_data() {
        QTest::addColumn<QString>("conexion");
        QTest::addColumn<QString>("doble");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("puerto inexistente")
            << u"no-existe/lp0"_s << u"27,33,48"_s
            << u"La conexión indicada no se corresponde con ningún puerto de impresora."_s;
        QTest::newRow("comando erróneo")
            << u"impresora.bin"_s << u"27,33,256"_s
            << u"Se ha producido un error. Tipo de error = 6. Descripción: "_s;
    }
    void Fallos() {
        QFETCH(QString, conexion);
        QFETCH(QString, doble);
        QFETCH(QString, mensaje);
        QVERIFY(CrearArchivoImpresora(ruta));
        ClassConfigImpresora v = ValoresPrueba(carpeta.filePath(conexion));
        v.EPComDobleAltoActivar = doble;
        dialogos.Responder(RespuestaDialogo::Aceptar);
        QVERIFY(Imprimir(v).HayError());
        QCOMPARE(dialogos.Textos().size(), 1);
        QVERIFY2(dialogos.Textos().constFirst().startsWith(mensaje),
                 qPrintable(dialogos.Textos().constFirst()));
        QVERIFY(!QFile::exists(carpeta.filePath(u"no-existe/lp0"_s)));
        dialogos.Olvidar();
    }
};

QTEST_GUILESS_MAIN(TestTicketPrueba)
#include "tst_ticketprueba.moc"
