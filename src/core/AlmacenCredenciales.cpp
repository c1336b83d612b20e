/*
 * Reads and writes config.txt, a single binary record. It holds a 4-byte establishment id, four
 * texts in Windows-1252 each preceded by a 16-bit length, and three 16-bit numbers, all
 * little-endian. The plain password field is always written empty; the password lives only as
 * uppercase hex of a keyed byte transform. LeerCredenciales first tightens the file's permissions,
 * then reads and decodes the record. It repairs old or out-of-range values and rewrites the file
 * unless it was unreadable. Finally it decodes the password into Estado.
 */
#include "core/AlmacenCredenciales.h"

#include "core/Estado.h"
#include "core/EstadoArchivos.h"
#include "core/Texto1252.h"
#include "platform/EscrituraDurable.h"
#include "platform/Plataforma.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <array>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCredenciales, "desk.credenciales", QtInfoMsg)

// The password is only scrambled in the file: nobody but the owner may read it.
constexpr QFileDevice::Permissions SoloPropietario =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions PermisosDeOtros =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

const QString NombreConfig = QStringLiteral("config.txt");

QString RutaConfig(const Plataforma& plataforma) {
    return QDir(plataforma.CarpetaPrograma()).filePath(NombreConfig);
}

// Writes the low byte first. Example: 300 (0x012C) becomes 0x2C then 0x01.
void AnadirEntero16(QByteArray& salida, qint16 valor) {
    const auto v = static_cast<quint16>(valor);
    salida.append(static_cast<char>(v & 0xFF));
    salida.append(static_cast<char>(v >> 8));
}

void AnadirTexto(QByteArray& salida, const QString& texto) {
    QByteArray bytes = AWindows1252(texto);
    // The 16-bit length prefix cannot express more than 0xFFFF, so longer texts are cut to fit.
    if (bytes.size() > 0xFFFF) {
        bytes.truncate(0xFFFF);
    }
    AnadirEntero16(salida, static_cast<qint16>(static_cast<quint16>(bytes.size())));
    salida.append(bytes);
}

// Sequential reader that yields what is there and zeros past the end.
class Lector {
public:
    explicit Lector(const QByteArray& bytes) : datos(bytes) {}

    quint64 Entero(int tamano) {
        quint64 valor = 0;
        for (int i = 0; i < tamano; ++i) {
            // Bytes past the end contribute nothing but still advance the position, so a short
            // file decodes to zeros and empty texts instead of failing.
            if (posicion < datos.size()) {
                valor |= quint64(static_cast<unsigned char>(datos[posicion])) << (8 * i);
            }
            ++posicion;
        }
        return valor;
    }

    QString Texto() {
        const auto longitud = static_cast<qsizetype>(Entero(2));
        // Once past the end the length is still skipped, so every later field also reads as empty
        // or zero. A length that runs past the end returns only the bytes that are there.
        if (posicion >= datos.size()) {
            posicion += longitud;
            return {};
        }
        const QByteArray bytes = datos.mid(posicion, longitud);
        posicion += longitud;
        return DesdeWindows1252(bytes);
    }

private:
    const QByteArray& datos;
    qsizetype posicion = 0;
};

QString Transformar(const QString& texto, const QString& clave) {
    std::array<int, 256> s{};
    // The key permutes an identity table of 0..255; with an empty key the table stays the
    // identity.
    for (int i = 0; i < 256; ++i) {
        s[i] = i;
    }
    const QByteArray k = AWindows1252(clave);
    if (!k.isEmpty()) {
        int j = 0;
        for (int i = 0; i < 256; ++i) {
            j = (j + s[i] + static_cast<unsigned char>(k[i % k.size()])) % 256;
            std::swap(s[i], s[j]);
        }
    }
    const QByteArray entrada = AWindows1252(texto);
    QByteArray salida;
    salida.reserve(entrada.size());
    int i = 0;
    int j = 0;
    // Each byte is combined with the next byte of a stream drawn from the permuted table, so
    // applying the same key again on the result gives back the input.
    for (const char byte : entrada) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        const int flujo = s[(s[i] + s[j]) % 256];
        const int c = static_cast<unsigned char>(byte);
        salida.append(static_cast<char>(c == flujo ? c : (c ^ flujo)));
    }
    return DesdeWindows1252(salida);
}

int ValorHex(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    // -1 marks a character that is not a hexadecimal digit; callers clamp it to 0.
    return -1;
}

} // namespace

QByteArray CodificarRegistroCredenciales(const Credenciales& credenciales) {
    QByteArray salida;
    const auto id = static_cast<quint32>(credenciales.idEstablecimiento);
    for (int i = 0; i < 4; ++i) {
        salida.append(static_cast<char>((id >> (8 * i)) & 0xFF));
    }
    // The decoder still reads this slot, so the field must stay in place even though it is empty.
    AnadirTexto(salida, QString()); // the plain password never reaches the file
    AnadirTexto(salida, credenciales.impresoraAntigua);
    AnadirTexto(salida, credenciales.textoReservado);
    AnadirTexto(salida, credenciales.passwordCodificada);
    // These three are signed 16-bit values written as their raw bits and restored the same way on
    // decoding.
    AnadirEntero16(salida, credenciales.noIniciarConSistema);
    AnadirEntero16(salida, credenciales.metcon);
    AnadirEntero16(salida, credenciales.numconfig);
    return salida;
}

Credenciales DecodificarRegistroCredenciales(const QByteArray& bytes) {
    Lector lector(bytes);
    Credenciales c;
    c.idEstablecimiento = static_cast<qint32>(static_cast<quint32>(lector.Entero(4)));
    c.password = lector.Texto();
    c.impresoraAntigua = lector.Texto();
    c.textoReservado = lector.Texto();
    c.passwordCodificada = lector.Texto();
    c.noIniciarConSistema = static_cast<qint16>(static_cast<quint16>(lector.Entero(2)));
    c.metcon = static_cast<qint16>(static_cast<quint16>(lector.Entero(2)));
    c.numconfig = static_cast<qint16>(static_cast<quint16>(lector.Entero(2)));
    return c;
}

QString CodificarPassword(const QString& password, const QString& clave) {
    const QByteArray bytes = AWindows1252(Transformar(password, clave));
    // Two uppercase hex digits per byte, so the result is always twice as long as the transformed
    // text in Windows-1252.
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString DecodificarPassword(const QString& hexadecimal, const QString& clave) {
    QByteArray bytes;
    for (qsizetype i = 0; i < hexadecimal.size(); i += 2) {
        // Digits that are not hexadecimal count as 0, as a lenient reader of old files would.
        const int alto = qMax(0, ValorHex(hexadecimal[i]));
        if (i + 1 < hexadecimal.size()) {
            bytes.append(static_cast<char>(alto * 16 + qMax(0, ValorHex(hexadecimal[i + 1]))));
        } else {
            // An odd trailing digit becomes a byte of its own value. Example: "4" gives byte 4,
            // not 0x40.
            bytes.append(static_cast<char>(alto));
        }
    }
    return Transformar(DesdeWindows1252(bytes), clave);
}

bool ProtegerConfig(const Plataforma& plataforma) {
    QFile archivo(RutaConfig(plataforma));
    // True when there is nothing to restrict: the file is absent, or no group or other permission
    // bit is set.
    if (!archivo.exists() || (archivo.permissions() & PermisosDeOtros) == 0) {
        return true;
    }
    // Replaces all permissions with owner read and write.
    if (!archivo.setPermissions(SoloPropietario)) {
        qCWarning(lcCredenciales).noquote()
            << "config.txt is readable by other users and could not be restricted:"
            << archivo.errorString();
        return false;
    }
    qCInfo(lcCredenciales) << "config.txt was readable by other users; now owner-only";
    return true;
}

void LeerCredenciales(Estado& estado, const Plataforma& plataforma) {
    // The result is not checked; a file that stays open to others is only logged.
    ProtegerConfig(plataforma);
    QByteArray bytes;
    // One record is at most a few hundred kilobytes even with every text at its maximum.
    const ErrorEjecucion lectura =
        EscrituraDurable::Leer(RutaConfig(plataforma), bytes, 4 + 4 * (2 + 0xFFFF) + 6);
    // A config.txt that is there but cannot be read is left alone: repairing it would replace
    // credentials nobody has seen with an empty record.
    const bool ilegible =
        lectura.HayError() && lectura.numero != ErrorEjecucion::ArchivoNoEncontrado;
    if (ilegible) {
        ArchivosDe(estado).Anotar(
            NombreConfig,
            {lectura.numero, u"No se ha podido leer config.txt: "_s + lectura.descripcion});
    }
    // A missing file leaves bytes empty, which decodes to id 0, empty texts and numconfig 0. The
    // repair below then sets numconfig to 1 and writes a new file.
    Credenciales c = DecodificarRegistroCredenciales(bytes);
    const QString clave = plataforma.ClaveConfig();
    bool reescribir = false;
    // A record with only the plain password is converted to the encoded form, and the next write
    // stores that password field empty.
    if (!c.password.isEmpty() && c.passwordCodificada.isEmpty()) {
        c.passwordCodificada = CodificarPassword(c.password, clave);
        reescribir = true;
    }
    // Example: numconfig 0 or 12 becomes 1 and the file is marked for rewriting.
    if (c.numconfig < 1 || c.numconfig > 9) {
        c.numconfig = 1;
        reescribir = true;
    }
    if (reescribir && !ilegible) {
        // A failed repair is tried again at the next start; the desk runs with the repaired values.
        GuardarCredenciales(estado, c, plataforma);
    }
    // The password is always taken from the encoded field, so a plain password left in the file is
    // used only to fill that field when it is empty.
    c.password = DecodificarPassword(c.passwordCodificada, clave);
    estado.Credenciales = c;
    estado.metcon = c.metcon;
}

ErrorEjecucion GuardarCredenciales(const Credenciales& credenciales, const Plataforma& plataforma) {
    const ErrorEjecucion error = EscrituraDurable::Escribir(
        RutaConfig(plataforma), CodificarRegistroCredenciales(credenciales), 0600);
    if (error.HayError()) {
        return {error.numero, u"No se ha podido escribir config.txt: "_s + error.descripcion};
    }
    return {};
}

ErrorEjecucion GuardarCredenciales(Estado& estado, const Credenciales& credenciales,
                                   const Plataforma& plataforma) {
    const ErrorEjecucion error = GuardarCredenciales(credenciales, plataforma);
    // Every save, successful or not, is recorded against config.txt in the desk's file state.
    ArchivosDe(estado).Anotar(NombreConfig, error);
    return error;
}
