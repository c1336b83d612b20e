/*
 * Decodes raw query strings into keys, keeping for each value both the text and the form exactly
 * as sent. It also turns Windows-1252 bytes into text, percent-encodes UTF-8 for admin requests,
 * and formats amounts and times for the backend's answers. LeerConsulta splits on "&" and
 * unescapes each key and value with Desescapar. It then reads the value bytes either as UTF-8 or
 * through DesdeWindows1252, which uses Tabla80 only for codes 0x80 to 0x9F.
 */
#include "Texto.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// 0x80 to 0x9F of Windows-1252; the five undefined codes keep their control character.
constexpr char16_t Tabla80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns -1 for anything that is not a hex digit, so Desescapar can refuse a malformed escape.
int ValorHex(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// A "%" counts as an escape only when two hex digits follow; otherwise it stays literal. So "x%F1"
// gives 'x' and the single byte 0xF1, while a trailing "%4" or "%G1" is kept as written.
QByteArray Desescapar(const std::string& crudo) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(crudo.size()));
    for (size_t i = 0; i < crudo.size(); ++i) {
        const char c = crudo[i];
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%' && i + 2 < crudo.size() && ValorHex(crudo[i + 1]) >= 0 &&
                   ValorHex(crudo[i + 2]) >= 0) {
            bytes.append(static_cast<char>(ValorHex(crudo[i + 1]) * 16 + ValorHex(crudo[i + 2])));
            // Skips the two digits just consumed.
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    return bytes;
}

} // namespace

QString DesdeWindows1252(const QByteArray& bytes) {
    QString texto;
    texto.reserve(bytes.size());
    for (const char c : bytes) {
        const auto codigo = static_cast<unsigned char>(c);
        // Codes below 0x80 and from 0xA0 up keep their own value as code point, so byte 0xF1
        // becomes U+00F1; only 0x80 to 0x9F are looked up, at index codigo - 0x80.
        texto.append(codigo >= 0x80 && codigo < 0xA0 ? QChar(Tabla80[codigo - 0x80])
                                                     : QChar(char16_t(codigo)));
    }
    return texto;
}

Consulta LeerConsulta(const std::string& crudo, bool enUTF8) {
    Consulta consulta;
    size_t inicio = 0;
    // Uses "<=" so the pair after the last "&" is still read. An empty query, a trailing "&" or
    // "&&" only produce empty pairs, which are skipped.
    while (inicio <= crudo.size()) {
        size_t fin = crudo.find('&', inicio);
        if (fin == std::string::npos) {
            fin = crudo.size();
        }
        const std::string par = crudo.substr(inicio, fin - inicio);
        inicio = fin + 1;
        if (par.empty()) {
            continue;
        }
        const size_t igual = par.find('=');
        // A key with no "=" takes the whole pair as its key and gets an empty value.
        const std::string clave = par.substr(0, igual);
        const std::string valor =
            igual == std::string::npos ? std::string() : par.substr(igual + 1);
        // Keys are always read as Latin-1, whatever enUTF8 says.
        const QString nombre = QString::fromLatin1(Desescapar(clave));
        if (consulta.contains(nombre)) {
            continue;
        }
        const QByteArray bytes = Desescapar(valor);
        consulta.insert(nombre,
                        {enUTF8 ? QString::fromUtf8(bytes) : DesdeWindows1252(bytes),
                         QString::fromLatin1(valor.data(), static_cast<qsizetype>(valor.size()))});
    }
    return consulta;
}

// Keeps only ASCII letters, digits, "-", "_" and "." as they are. Every other UTF-8 byte becomes
// "%XX" in uppercase, so a blank gives "%20" and "ñ" gives "%C3%B1".
std::string CodificarParaConsulta(const QString& texto) {
    static const char* const hex = "0123456789ABCDEF";
    std::string salida;
    for (const char c : texto.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
            b == '-' || b == '_' || b == '.') {
            salida += c;
        } else {
            salida += '%';
            salida += hex[b >> 4];
            salida += hex[b & 15];
        }
    }
    return salida;
}

QString Importe(double euros) {
    // 12.5 becomes "12.50" and then "12,50".
    return QString::number(euros, 'f', 2).replace(u'.', u',');
}

QString FechaHora(const QDateTime& momento) {
    return momento.toString(u"dd/MM/yyyy HH:mm"_s);
}

QString HoraMinutos(const QDateTime& momento) {
    return momento.toString(u"HH:mm"_s);
}

std::string Utf8(const QString& texto) {
    const QByteArray bytes = texto.toUtf8();
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}
