// The durable writer: a full disk, a folder that can't be written, a file that can't be read and
// a process killed in the middle of a save never leave a truncated or mixed file behind.

#include "platform/EscrituraDurable.h"
#include "support/SinPrivilegios.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Leer(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("<ilegible>");
}

void Poner(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    QCOMPARE(archivo.write(bytes), bytes.size());
}

int Modo(const QString& ruta) {
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? int(datos.st_mode & 07777)
                                                                    : -1;
}

// Everything in the folder, hidden temporary files included.
QStringList Contenido(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class PruebaEscrituraDurable : public QObject {
    Q_OBJECT

private slots:
    // A new file and a replaced one both end owner-only, whatever the umask and the old mode,
    // and nothing but the file is left in the folder.
    void escribeConModoYSinRestos() {
        const mode_t mascara = ::umask(0);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"datos.txt"_s);
        QVERIFY(!EscrituraDurable::Escribir(ruta, "uno").HayError());
        QCOMPARE(Leer(ruta), QByteArray("uno"));
        QCOMPARE(Modo(ruta), 0600);
        QCOMPARE(::chmod(QFile::encodeName(ruta).constData(), 0666), 0);
        QVERIFY(!EscrituraDurable::Escribir(ruta, "").HayError());
        QCOMPARE(Leer(ruta), QByteArray());
        QCOMPARE(Modo(ruta), 0600);
        ::umask(mascara);
        QCOMPARE(Contenido(carpeta.path()), QStringList{u"datos.txt"_s});
    }

    // A disk that fills up part way through (a file may not grow beyond the limit): the error
    // says so, the old file is untouched and no temporary file is left.
    void discoLleno_data() {
        QTest::addColumn<int>("limite");
        QTest::newRow("ni un byte") << 0;
        QTest::newRow("unos bytes") << 10;
        QTest::newRow("casi todo") << 99'999;
    }
    void discoLleno() {
        QFETCH(int, limite);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"lista.txt"_s);
        Poner(ruta, "antiguo");
        ErrorEjecucion error;
        {
            DiscoLleno lleno{rlim_t(limite)};
            QVERIFY(lleno.Activo());
            error = EscrituraDurable::Escribir(ruta, QByteArray(100'000, 'n'));
        }
        QCOMPARE(error.numero, EscrituraDurable::ErrorDiscoLleno);
        QVERIFY2(error.descripcion.contains(ruta), qPrintable(error.descripcion));
        QCOMPARE(Leer(ruta), QByteArray("antiguo"));
        QCOMPARE(Contenido(carpeta.path()), QStringList{u"lista.txt"_s});
    }

    // An append that does not fit is undone: the journal keeps exactly its old records, never
    // half of the new one. Once there is room again, the append goes through.
    void anexarSinEspacioNoDejaMedioRegistro() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"diario"_s);
        QVERIFY(!EscrituraDurable::Anexar(ruta, "uno\n").HayError());
        QCOMPARE(Modo(ruta), 0600);
        {
            DiscoLleno lleno{10}; // "uno\n" and six bytes of the next record fit
            QVERIFY(lleno.Activo());
            QCOMPARE(EscrituraDurable::Anexar(ruta, "registro largo\n").numero,
                     EscrituraDurable::ErrorDiscoLleno);
        }
        QCOMPARE(Leer(ruta), QByteArray("uno\n"));
        QVERIFY(!EscrituraDurable::Anexar(ruta, "dos\n").HayError());
        QCOMPARE(Leer(ruta), QByteArray("uno\ndos\n"));
    }

    // A folder the desk may not write in (a support visit left it read-only or root's): the
    // error says so and the old file stays. Then a file that exists but can't be read: it is
    // neither read as empty nor replaced, only reported.
    void sinPermiso() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"config.txt"_s);
        Poner(ruta, "credenciales");
        QByteArray leido;
        QCOMPARE(EscrituraDurable::Leer(carpeta.filePath(u"no-existe"_s), leido, 100).numero,
                 ErrorEjecucion::ArchivoNoEncontrado);
        QVERIFY(!EscrituraDurable::Leer(ruta, leido, 5).HayError());
        QCOMPARE(leido, QByteArray("crede"));
        // A folder where a file should be reads as an error, not as an empty file.
        QVERIFY(QDir(carpeta.path()).mkdir(u"carpeta"_s));
        const ErrorEjecucion carpetaLeida =
            EscrituraDurable::Leer(carpeta.filePath(u"carpeta"_s), leido, 100);
        QVERIFY(carpetaLeida.HayError());
        QVERIFY(carpetaLeida.numero != ErrorEjecucion::ArchivoNoEncontrado);

        const QByteArray nombreCarpeta = QFile::encodeName(carpeta.path());
        {
            SinPrivilegiosDeArchivos normal;
            if (!normal.Activo()) {
                QSKIP("root's file privileges could not be dropped");
            }
            QCOMPARE(::chmod(nombreCarpeta.constData(), 0555), 0);
            const ErrorEjecucion error = EscrituraDurable::Escribir(ruta, "nuevo");
            const ErrorEjecucion anexado = EscrituraDurable::Anexar(carpeta.filePath(u"n"_s), "x");
            QCOMPARE(::chmod(nombreCarpeta.constData(), 0700), 0);
            QCOMPARE(error.numero, ErrorEjecucion::PermisoDenegado);
            QVERIFY2(error.descripcion.contains(ruta), qPrintable(error.descripcion));
            QCOMPARE(anexado.numero, ErrorEjecucion::PermisoDenegado);

            QCOMPARE(::chmod(QFile::encodeName(ruta).constData(), 0), 0);
            QCOMPARE(EscrituraDurable::Leer(ruta, leido, 100).numero,
                     ErrorEjecucion::PermisoDenegado);
            QVERIFY(leido.isEmpty());
            QCOMPARE(EscrituraDurable::Escribir(ruta, "nuevo").numero,
                     ErrorEjecucion::PermisoDenegado);
        }
        QCOMPARE(Modo(ruta), 0);
        QCOMPARE(::chmod(QFile::encodeName(ruta).constData(), 0600), 0);
        QCOMPARE(Leer(ruta), QByteArray("credenciales"));
        QCOMPARE(Contenido(carpeta.path()), QStringList{u"config.txt"_s});
    }

    // A process killed at any moment of a save leaves the old contents or the new ones, whole,
    // never a mixture or a shorter file.
    void muerteEnMitadDeGuardar() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"lista.txt"_s);
        const QByteArray a(2 << 20, 'a');
        const QByteArray b(3 << 20, 'b');
        QVERIFY(!EscrituraDurable::Escribir(ruta, a).HayError());
        int vistasA = 0;
        int vistasB = 0;
        for (int vez = 0; vez < 12; ++vez) {
            const pid_t hijo = ::fork();
            QVERIFY(hijo >= 0);
            if (hijo == 0) {
                for (int i = 0;; ++i) {
                    if (EscrituraDurable::Escribir(ruta, i % 2 ? a : b).HayError()) {
                        ::_exit(3);
                    }
                }
            }
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(2000, 60000)));
            QCOMPARE(::kill(hijo, SIGKILL), 0);
            int estado = 0;
            QCOMPARE(::waitpid(hijo, &estado, 0), hijo);
            QVERIFY(WIFSIGNALED(estado));
            const QByteArray leido = Leer(ruta);
            QVERIFY2(leido == a || leido == b,
                     qPrintable(u"%1 bytes, empieza por %2 y acaba en %3"_s.arg(leido.size())
                                    .arg(QString::fromLatin1(leido.left(1)),
                                         QString::fromLatin1(leido.right(1)))));
            (leido == a ? vistasA : vistasB)++;
        }
        qInfo() << "old contents" << vistasA << "times, new" << vistasB << "times";
    }
};

QTEST_GUILESS_MAIN(PruebaEscrituraDurable)
#include "tst_escrituradurable.moc"
