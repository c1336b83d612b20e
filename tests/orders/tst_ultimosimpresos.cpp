// The print-only desk's list of printed orders and its file.

#include "core/Estado.h"
#include "core/EstadoArchivos.h"
#include "orders/UltimosImpresos.h"
#include "support/CarpetaPrograma.h"
#include "support/SinPrivilegios.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QString Numeros(int desde, int hasta) {
    QStringList lista;
    for (int i = desde; i >= hasta; --i) {
        lista.append(QString::number(i));
    }
    return lista.join(u',');
}

QByteArray Leer(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("<sin archivo>");
}

void Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(bytes);
}

// st_mode's permission bits, or -1 when the file is missing.
int Modo(const QString& ruta) {
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? int(datos.st_mode & 07777)
                                                                    : -1;
}

// No umask to hide a file written readable by others.
struct SinMascara {
    SinMascara() : anterior(::umask(0)) {}
    ~SinMascara() { ::umask(anterior); }
    mode_t anterior;
};

} // namespace

class TestUltimosImpresos : public QObject {
    Q_OBJECT

private slots:
    void anadirPedido_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("esperada");

        QTest::newRow("lista vacia") << QString() << u"7"_s << u"7"_s;
        QTest::newRow("el mas nuevo primero") << u"6,5"_s << u"7"_s << u"7,6,5"_s;
        QTest::newRow("diecinueve crecen a veinte") << Numeros(19, 1) << u"20"_s << Numeros(20, 1);
        QTest::newRow("el 21 expulsa al mas antiguo")
            << Numeros(20, 1) << u"21"_s << Numeros(21, 2);
        QTest::newRow("repetido pasa al frente") << u"7,6,5"_s << u"5"_s << u"5,7,6"_s;
        QTest::newRow("repetido en lista llena no expulsa")
            << Numeros(20, 1) << u"1"_s << u"1,"_s + Numeros(20, 2);
    }
    void anadirPedido() {
        QFETCH(QString, lista);
        QFETCH(QString, numero);
        QFETCH(QString, esperada);
        QCOMPARE(AnadirPedidoImpreso(lista, numero), esperada);
    }

    // The file holds exactly the list in Windows-1252, and a shorter list leaves nothing of a
    // longer one behind.
    void guardarYCargar() {
        CarpetaProgramaTemporal carpeta;
        PlataformaPrueba plataforma(carpeta);
        const QString ruta = RutaUltimosImpresos(plataforma);
        QCOMPARE(ruta, carpeta.Archivo(u"ultpedim.txt"_s));
        Estado estado{QString(), QString()};

        estado.PedidosImpresos = Numeros(20, 1);
        QVERIFY(!GuardarUltimosImpresos(estado, plataforma).HayError());
        QCOMPARE(Leer(ruta), Numeros(20, 1).toLatin1());

        estado.PedidosImpresos = u"A\u00d11,\u20ac2"_s; // "AÑ1,€2"
        QVERIFY(!GuardarUltimosImpresos(estado, plataforma).HayError());
        QCOMPARE(Leer(ruta), QByteArray("A\xd1"
                                        "1,\x80"
                                        "2"));

        Estado otro{QString(), QString()};
        otro.PedidosImpresos = u"basura"_s;
        QVERIFY(!CargarUltimosImpresos(otro, plataforma).HayError());
        QCOMPARE(otro.PedidosImpresos, estado.PedidosImpresos);
        // No temporary file is left beside it.
        QCOMPARE(QDir(carpeta.Ruta()).entryList(QDir::Files), QStringList{u"ultpedim.txt"_s});
    }

    void cargar_data() {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("lista");

        QTest::newRow("sin archivo") << false << QByteArray() << QString();
        QTest::newRow("archivo vacio") << true << QByteArray() << QString();
        QTest::newRow("una linea") << true << QByteArray("9,8,7") << u"9,8,7"_s;
        QTest::newRow("fin de linea editado a mano")
            << true << QByteArray("9,8\r\n7,6\r\n") << u"9,8"_s;
    }
    void cargar() {
        QFETCH(bool, existe);
        QFETCH(QByteArray, contenido);
        QFETCH(QString, lista);
        CarpetaProgramaTemporal carpeta;
        PlataformaPrueba plataforma(carpeta);
        const QString ruta = RutaUltimosImpresos(plataforma);
        if (existe) {
            Escribir(ruta, contenido);
        }
        Estado estado{QString(), QString()};
        estado.PedidosImpresos = u"1,2"_s;

        QVERIFY(!CargarUltimosImpresos(estado, plataforma).HayError());

        QCOMPARE(estado.PedidosImpresos, lista);
        // A missing file is created empty.
        QVERIFY(QFile::exists(ruta));
        QCOMPARE(Leer(ruta), existe ? contenido : QByteArray());
    }

    // The file is the owner's alone when created, and again after each rewrite, whatever its
    // mode was and whatever the umask.
    void soloDelPropietario() {
        const SinMascara mascara;
        CarpetaProgramaTemporal carpeta;
        PlataformaPrueba plataforma(carpeta);
        const QString ruta = RutaUltimosImpresos(plataforma);
        Estado estado{QString(), QString()};
        QVERIFY(!CargarUltimosImpresos(estado, plataforma).HayError());
        QCOMPARE(Modo(ruta), 0600);
        for (const int anterior : {0644, 0666, 0600}) {
            QCOMPARE(::chmod(QFile::encodeName(ruta).constData(), mode_t(anterior)), 0);
            estado.PedidosImpresos = AnadirPedidoImpreso(estado.PedidosImpresos, u"7"_s);
            QVERIFY(!GuardarUltimosImpresos(estado, plataforma).HayError());
            QCOMPARE(Modo(ruta), 0600);
        }
        QCOMPARE(Leer(ruta), QByteArray("7"));
    }

    // No folder to write in: the error names the file, and the list in memory, newer than any
    // file, survives the reload that follows.
    void carpetaInexistenteDaError() {
        CarpetaProgramaTemporal carpeta;
        PlataformaPrueba plataforma(carpeta);
        QVERIFY(QDir(carpeta.Ruta()).removeRecursively());
        Estado estado{QString(), QString()};
        estado.PedidosImpresos = u"5"_s;
        const ErrorEjecucion error = GuardarUltimosImpresos(estado, plataforma);
        QVERIFY(error.HayError());
        QVERIFY(error.descripcion.contains(u"ultpedim.txt"_s));
        QVERIFY(ArchivosDe(estado).Fallando(u"ultpedim.txt"_s));
        QVERIFY(CargarUltimosImpresos(estado, plataforma).HayError());
        QCOMPARE(estado.PedidosImpresos, u"5"_s);
    }

    // A print whose record could not be written (full disk) is not forgotten by the reload every
    // configuration download makes: the list in memory stays, and is written, completed with
    // the file's older numbers, once there is room again.
    void recargaNoPisaLaMemoriaMasNueva() {
        CarpetaProgramaTemporal carpeta;
        PlataformaPrueba plataforma(carpeta);
        const QString ruta = RutaUltimosImpresos(plataforma);
        Escribir(ruta, "5,4");
        Estado estado{QString(), QString()};
        QVERIFY(!CargarUltimosImpresos(estado, plataforma).HayError());
        {
            DiscoLleno lleno{0};
            QVERIFY(lleno.Activo());
            estado.PedidosImpresos = AnadirPedidoImpreso(estado.PedidosImpresos, u"21"_s);
            QVERIFY(GuardarUltimosImpresos(estado, plataforma).HayError());
            QVERIFY(CargarUltimosImpresos(estado, plataforma).HayError());
            QCOMPARE(estado.PedidosImpresos, u"21,5,4"_s);
            QCOMPARE(Leer(ruta), QByteArray("5,4"));
        }
        QVERIFY(ArchivosDe(estado).Fallando(u"ultpedim.txt"_s));
        estado.PedidosImpresos = u"21,5"_s; // whatever memory holds, it is the newer list
        QVERIFY(!CargarUltimosImpresos(estado, plataforma).HayError());
        QCOMPARE(estado.PedidosImpresos, u"21,5,4"_s);
        QCOMPARE(Leer(ruta), QByteArray("21,5,4"));
        QVERIFY(!ArchivosDe(estado).HayFallos());
    }

    // A file the desk cannot read is reported, never replaced while it can't be read, and the
    // orders printed meanwhile stay in memory; once readable, both lists are joined.
    void ilegibleSeConservaYSeJunta() {
        CarpetaProgramaTemporal carpeta;
        PlataformaPrueba plataforma(carpeta);
        const QString ruta = RutaUltimosImpresos(plataforma);
        Escribir(ruta, "9,8");
        QCOMPARE(::chmod(QFile::encodeName(ruta).constData(), 0), 0);
        Estado estado{QString(), QString()};
        {
            SinPrivilegiosDeArchivos normal;
            if (!normal.Activo()) {
                QSKIP("root's file privileges could not be dropped");
            }
            const ErrorEjecucion error = CargarUltimosImpresos(estado, plataforma);
            QCOMPARE(error.numero, ErrorEjecucion::PermisoDenegado);
            QVERIFY2(error.descripcion.contains(u"ultpedim.txt"_s), qPrintable(error.descripcion));
            estado.PedidosImpresos = AnadirPedidoImpreso(estado.PedidosImpresos, u"21"_s);
            QCOMPARE(GuardarUltimosImpresos(estado, plataforma).numero,
                     ErrorEjecucion::PermisoDenegado);
            QVERIFY(CargarUltimosImpresos(estado, plataforma).HayError());
            QCOMPARE(estado.PedidosImpresos, u"21"_s);
        }
        QCOMPARE(Modo(ruta), 0);
        QCOMPARE(::chmod(QFile::encodeName(ruta).constData(), 0600), 0);
        QCOMPARE(Leer(ruta), QByteArray("9,8"));
        QVERIFY(!CargarUltimosImpresos(estado, plataforma).HayError());
        QCOMPARE(estado.PedidosImpresos, u"21,9,8"_s);
        QCOMPARE(Leer(ruta), QByteArray("21,9,8"));
    }
};

QTEST_GUILESS_MAIN(TestUltimosImpresos)
#include "tst_ultimosimpresos.moc"
