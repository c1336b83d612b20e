// config.txt: the credentials record, its scrambled password and the repairs made at start.

#include "core/AlmacenCredenciales.h"
#include "core/Arranque.h"
#include "core/Estado.h"
#include "core/EstadoArchivos.h"
#include "platform/EscrituraDurable.h"
#include "platform/PlataformaLinux.h"
#include "support/SinPrivilegios.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString Clave = u"abc123def456"_s;

// Builds a record the way the file layout describes it, independently of the writer.
class Registro {
public:
    Registro& Entero32(qint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
        return *this;
    }
    Registro& Entero16(qint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
        return *this;
    }
    Registro& Texto(const QByteArray& t) {
        Entero16(static_cast<qint16>(t.size()));
        bytes.append(t);
        return *this;
    }
    QByteArray bytes;
};

QByteArray LeerArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void EscribirArchivo(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// st_mode's permission bits, or -1 when the file is missing.
int Modo(const QString& ruta) {
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? int(datos.st_mode & 07777)
                                                                    : -1;
}

void PonerModo(const QString& ruta, int modo) {
    QCOMPARE(::chmod(QFile::encodeName(ruta).constData(), mode_t(modo)), 0);
}

// No umask to hide a file written readable by others.
struct SinMascara {
    SinMascara() : anterior(::umask(0)) {}
    ~SinMascara() { ::umask(anterior); }
    mode_t anterior;
};

// A stored record with no old printer, no reserved text and, as always, no plain password.
QByteArray RegistroCon(qint32 id, const QString& passwordCodificada, qint16 noIniciar,
                       qint16 metcon, qint16 numconfig) {
    return Registro()
        .Entero32(id)
        .Texto("")
        .Texto("")
        .Texto("")
        .Texto(passwordCodificada.toLatin1())
        .Entero16(noIniciar)
        .Entero16(metcon)
        .Entero16(numconfig)
        .bytes;
}

QByteArray RegistroCorrecto(const QString& clave) {
    return RegistroCon(12, CodificarPassword(u"pw"_s, clave), 1, 0, 4);
}

// The record the save tests store: establishment 3, configuration 2.
QByteArray RegistroDe3(const QString& passwordCodificada) {
    return RegistroCon(3, passwordCodificada, 0, 0, 2);
}

} // namespace

class TestCredenciales : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<QTemporaryDir>();
        QVERIFY(carpeta->isValid());
        qputenv("BRINZOLA_CARPETA", carpeta->path().toUtf8());
        qputenv("BRINZOLA_CLAVE_CONFIG", Clave.toUtf8());
    }
    void cleanup() {
        qunsetenv("BRINZOLA_CARPETA");
        qunsetenv("BRINZOLA_CLAVE_CONFIG");
    }

    void passwordIdaYVuelta_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("vacía") << QString();
        QTest::newRow("corta") << u"x"_s;
        QTest::newRow("normal") << u"Clave-2022"_s;
        QTest::newRow("acentos") << u"año€ñÑ"_s;
        QTest::newRow("larga") << QString(300, u'z');
    }
    void passwordIdaYVuelta() {
        QFETCH(QString, password);
        const QString hex = CodificarPassword(password, Clave);
        QCOMPARE(hex.size(), password.size() * 2);
        static const QRegularExpression soloHex(u"^[0-9A-F]*$"_s);
        QVERIFY(soloHex.match(hex).hasMatch());
        QCOMPARE(DecodificarPassword(hex, Clave), password);
    }

    // The stream byte for the first position of a known key, worked out by hand from RC4, checks
    // the transform itself and not only that it inverts.
    void passwordConClaveConocida() {
        // RC4 with key "Key" gives the stream EB 9F 77 81 ...; "Plaintext" XOR it starts BB F3 16.
        QCOMPARE(CodificarPassword(u"Pla"_s, u"Key"_s), u"BBF316"_s);
        // A character equal to its stream byte stays itself instead of becoming 0.
        const QString igual(QChar(0xEB));
        QCOMPARE(CodificarPassword(igual, u"Key"_s), u"EB"_s);
    }

    void registroSegunFormato() {
        Credenciales c;
        c.idEstablecimiento = 4242;
        c.password = u"secreta"_s;
        c.impresoraAntigua = u"Impresora Ñ"_s;
        c.textoReservado = u"r"_s;
        c.passwordCodificada = CodificarPassword(c.password, Clave);
        c.noIniciarConSistema = 1;
        c.metcon = -2;
        c.numconfig = 7;

        const QByteArray esperado = Registro()
                                        .Entero32(4242)
                                        .Texto("")
                                        .Texto("Impresora \xD1")
                                        .Texto("r")
                                        .Texto(c.passwordCodificada.toLatin1())
                                        .Entero16(1)
                                        .Entero16(-2)
                                        .Entero16(7)
                                        .bytes;
        QCOMPARE(CodificarRegistroCredenciales(c), esperado);

        const Credenciales leido = DecodificarRegistroCredenciales(esperado + "basura");
        QCOMPARE(leido.idEstablecimiento, 4242);
        QCOMPARE(leido.impresoraAntigua, c.impresoraAntigua);
        QCOMPARE(leido.passwordCodificada, c.passwordCodificada);
        QCOMPARE(leido.noIniciarConSistema, qint16(1));
        QCOMPARE(leido.metcon, qint16(-2));
        QCOMPARE(leido.numconfig, qint16(7));
    }

    // Any prefix of a record, and garbage, reads what is there without crashing.
    void registroTruncadoOBasura() {
        const QByteArray completo = Registro()
                                        .Entero32(-5)
                                        .Texto("")
                                        .Texto("abc")
                                        .Texto("")
                                        .Texto("0A0B")
                                        .Entero16(1)
                                        .Entero16(1)
                                        .Entero16(3)
                                        .bytes;
        for (int n = 0; n <= completo.size(); ++n) {
            const Credenciales c = DecodificarRegistroCredenciales(completo.left(n));
            if (n >= 4) {
                QCOMPARE(c.idEstablecimiento, -5);
            }
            // The low byte of the last field is the one before the end (little-endian).
            if (n < completo.size() - 1) {
                QCOMPARE(c.numconfig, qint16(0));
            }
        }
        QCOMPARE(DecodificarRegistroCredenciales(completo).numconfig, qint16(3));
        // A text length that runs past the end of the file.
        const Credenciales roto =
            DecodificarRegistroCredenciales(Registro().Entero32(9).Entero16(-1).bytes + "xy");
        QCOMPARE(roto.idEstablecimiento, 9);
        QCOMPARE(roto.password, u"xy"_s);
        QCOMPARE(roto.numconfig, qint16(0));
    }

    void archivoAusenteCreaUnoNuevo() {
        PlataformaLinux plataforma;
        Estado estado(u"https://x/api/"_s, u"http://x/api/"_s);
        LeerCredenciales(estado, plataforma);
        QCOMPARE(estado.Credenciales.idEstablecimiento, 0);
        QCOMPARE(estado.Credenciales.numconfig, qint16(1));
        // The repaired configuration number is written back: id 0, number 1.
        const QByteArray escrito = LeerArchivo(QDir(carpeta->path()).filePath(u"config.txt"_s));
        QCOMPARE(escrito, Registro()
                              .Entero32(0)
                              .Texto("")
                              .Texto("")
                              .Texto("")
                              .Texto("")
                              .Entero16(0)
                              .Entero16(0)
                              .Entero16(1)
                              .bytes);
    }

    void archivoAntiguoConPasswordEnClaro() {
        const QString ruta = QDir(carpeta->path()).filePath(u"config.txt"_s);
        EscribirArchivo(ruta, Registro()
                                  .Entero32(77)
                                  .Texto("viejaClave")
                                  .Texto("")
                                  .Texto("")
                                  .Texto("")
                                  .Entero16(0)
                                  .Entero16(1)
                                  .Entero16(12)
                                  .bytes);
        PlataformaLinux plataforma;
        Estado estado(u"https://x/api/"_s, u"http://x/api/"_s);
        LeerCredenciales(estado, plataforma);
        QCOMPARE(estado.Credenciales.password, u"viejaClave"_s);
        QCOMPARE(estado.Credenciales.numconfig, qint16(1));
        QCOMPARE(estado.metcon, qint16(1));

        const Credenciales enDisco = DecodificarRegistroCredenciales(LeerArchivo(ruta));
        QCOMPARE(enDisco.password, QString()); // never in the clear
        QCOMPARE(enDisco.passwordCodificada, CodificarPassword(u"viejaClave"_s, Clave));
        QCOMPARE(enDisco.numconfig, qint16(1));
        QCOMPARE(enDisco.idEstablecimiento, 77);
    }

    void archivoCorrectoNoSeReescribe() {
        const QString ruta = QDir(carpeta->path()).filePath(u"config.txt"_s);
        const QByteArray original = Registro()
                                        .Entero32(12)
                                        .Texto("")
                                        .Texto("")
                                        .Texto("")
                                        .Texto(CodificarPassword(u"pw"_s, Clave).toLatin1())
                                        .Entero16(1)
                                        .Entero16(0)
                                        .Entero16(4)
                                        .bytes +
                                    "resto de un registro anterior";
        EscribirArchivo(ruta, original);
        PlataformaLinux plataforma;
        Estado estado(u"https://x/api/"_s, u"http://x/api/"_s);
        LeerCredenciales(estado, plataforma);
        QCOMPARE(estado.Credenciales.idEstablecimiento, 12);
        QCOMPARE(estado.Credenciales.password, u"pw"_s);
        QCOMPARE(estado.Credenciales.numconfig, qint16(4));
        QCOMPARE(LeerArchivo(ruta), original);
    }

    void guardarNoDejaRestosNiPasswordEnClaro() {
        const QString ruta = QDir(carpeta->path()).filePath(u"config.txt"_s);
        EscribirArchivo(ruta, QByteArray(500, 'x'));
        PlataformaLinux plataforma;
        Credenciales c;
        c.idEstablecimiento = 3;
        c.password = u"enclaro"_s;
        c.passwordCodificada = CodificarPassword(c.password, Clave);
        c.numconfig = 2;
        QVERIFY(!GuardarCredenciales(c, plataforma).HayError());
        const QByteArray escrito = LeerArchivo(ruta);
        QCOMPARE(escrito, RegistroDe3(c.passwordCodificada));
        QVERIFY(!escrito.contains("enclaro"));
        QCOMPARE(QDir(carpeta->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // Every write leaves config.txt owner-only: a new file, and one that was readable by others.
    void guardarSoloDelPropietario_data() {
        QTest::addColumn<int>("anterior"); // -1: no file yet
        QTest::newRow("nuevo") << -1;
        QTest::newRow("0644") << 0644;
        QTest::newRow("0666") << 0666;
        QTest::newRow("0600") << 0600;
    }
    void guardarSoloDelPropietario() {
        QFETCH(int, anterior);
        const SinMascara mascara;
        const QString ruta = QDir(carpeta->path()).filePath(u"config.txt"_s);
        if (anterior >= 0) {
            EscribirArchivo(ruta, "viejo");
            PonerModo(ruta, anterior);
        }
        PlataformaLinux plataforma;
        Credenciales c;
        c.idEstablecimiento = 3;
        c.passwordCodificada = CodificarPassword(u"pw"_s, Clave);
        c.numconfig = 2;
        QVERIFY(!GuardarCredenciales(c, plataforma).HayError());
        QCOMPARE(Modo(ruta), 0600);
        QCOMPARE(LeerArchivo(ruta), RegistroDe3(c.passwordCodificada));
    }

    // The start tightens a config.txt that group or others may read or write, without rewriting
    // it; a file that needs a repair is rewritten owner-only as well.
    void arranqueRestringeConfig_data() {
        QTest::addColumn<int>("anterior");
        QTest::addColumn<bool>("reparar");
        QTest::newRow("0644") << 0644 << false;
        QTest::newRow("0640") << 0640 << false;
        QTest::newRow("0604") << 0604 << false;
        QTest::newRow("0620") << 0620 << false;
        QTest::newRow("0600") << 0600 << false;
        QTest::newRow("0400") << 0400 << false;
        QTest::newRow("0666 con reparacion") << 0666 << true;
    }
    void arranqueRestringeConfig() {
        QFETCH(int, anterior);
        QFETCH(bool, reparar);
        const SinMascara mascara;
        const QString ruta = QDir(carpeta->path()).filePath(u"config.txt"_s);
        QByteArray original = RegistroCorrecto(Clave);
        if (reparar) {
            original[original.size() - 2] = 12; // numconfig out of 1 to 9
        }
        EscribirArchivo(ruta, original);
        PonerModo(ruta, anterior);
        PlataformaLinux plataforma;
        Estado estado(u"https://x/api/"_s, u"http://x/api/"_s);

        const ResultadoInicio inicio =
            InicializarProceso(estado, plataforma, [&] { LeerCredenciales(estado, plataforma); });

        QCOMPARE(inicio, ResultadoInicio::ModoNormal);
        QCOMPARE(estado.Credenciales.idEstablecimiento, 12);
        QCOMPARE(estado.Credenciales.password, u"pw"_s);
        // Owner-only, and an owner who had made it read-only keeps it so.
        QCOMPARE(Modo(ruta), anterior == 0400 ? 0400 : 0600);
        if (reparar) {
            QCOMPARE(DecodificarRegistroCredenciales(LeerArchivo(ruta)).numconfig, qint16(1));
        } else {
            QCOMPARE(LeerArchivo(ruta), original);
        }
    }

    // A full disk while config.txt is written: the old record stays whole, the failure is
    // reported and marks the file (the main window's red line) until a write succeeds.
    void discoLlenoConservaElRegistro() {
        const QString ruta = QDir(carpeta->path()).filePath(u"config.txt"_s);
        const QByteArray original = RegistroCorrecto(Clave);
        EscribirArchivo(ruta, original);
        PlataformaLinux plataforma;
        Estado estado(u"https://x/api/"_s, u"http://x/api/"_s);
        Credenciales nuevas = DecodificarRegistroCredenciales(original);
        nuevas.metcon = 1;
        ErrorEjecucion error;
        {
            DiscoLleno lleno{8};
            QVERIFY(lleno.Activo());
            error = GuardarCredenciales(estado, nuevas, plataforma);
        }
        QCOMPARE(error.numero, EscrituraDurable::ErrorDiscoLleno);
        QVERIFY2(error.descripcion.contains(u"config.txt"_s), qPrintable(error.descripcion));
        QCOMPARE(LeerArchivo(ruta), original);
        QVERIFY(ArchivosDe(estado).Fallando(u"config.txt"_s));

        QVERIFY(!GuardarCredenciales(estado, nuevas, plataforma).HayError());
        // The stored record with only the connection method changed (RegistroCorrecto's fields).
        QCOMPARE(LeerArchivo(ruta), RegistroCon(12, CodificarPassword(u"pw"_s, Clave), 1, 1, 4));
        QVERIFY(!ArchivosDe(estado).HayFallos());
    }

    // A config.txt that is there but can't be read (root's after a support visit): the desk
    // starts unconfigured and says why, but neither repairs it nor lets a login replace it.
    void ilegibleNoSeReparaNiSeReemplaza() {
        const QString ruta = QDir(carpeta->path()).filePath(u"config.txt"_s);
        QByteArray original = RegistroCorrecto(Clave);
        original[original.size() - 2] = 12; // would be repaired if it were read
        EscribirArchivo(ruta, original);
        PonerModo(ruta, 0);
        PlataformaLinux plataforma;
        Estado estado(u"https://x/api/"_s, u"http://x/api/"_s);
        {
            SinPrivilegiosDeArchivos normal;
            if (!normal.Activo()) {
                QSKIP("root's file privileges could not be dropped");
            }
            LeerCredenciales(estado, plataforma);
            QCOMPARE(estado.Credenciales.idEstablecimiento, 0);
            QVERIFY(ArchivosDe(estado).Fallando(u"config.txt"_s));
            const QStringList detalles = ArchivosDe(estado).Detalles();
            QVERIFY2(detalles.join(u' ').contains(u"config.txt"_s),
                     qPrintable(detalles.join(u' ')));

            Credenciales login;
            login.idEstablecimiento = 5;
            login.numconfig = 1;
            QCOMPARE(GuardarCredenciales(estado, login, plataforma).numero,
                     ErrorEjecucion::PermisoDenegado);
        }
        QCOMPARE(Modo(ruta), 0);
        PonerModo(ruta, 0600);
        QCOMPARE(LeerArchivo(ruta), original);
        QCOMPARE(QDir(carpeta->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

private:
    std::unique_ptr<QTemporaryDir> carpeta;
};

QTEST_GUILESS_MAIN(TestCredenciales)
#include "tst_credenciales.moc"
