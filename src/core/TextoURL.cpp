/*
 * Text helpers for backend requests, all working in Windows-1252: CorregirUTF8 repairs UTF-8 that
 * was decoded one byte per character, CodificarURL and DecodificarURL form and read form-style
 * values, and URLParaEnviar escapes a whole URL for sending. Byte values move through
 * CodigoWindows1252 and CaracterWindows1252, so each character handled here stands for one byte.
 */
#include "core/TextoURL.h"

#include "core/Texto1252.h"

#include <cctype>

namespace {

constexpr char DigitosHex[] = "0123456789ABCDEF";

// Continuation bytes have the form 10xxxxxx; -1, a character with no byte, is never one.
bool EsContinuacion(int codigo) {
    return codigo >= 0 && (codigo & 0xC0) == 0x80;
}

// Only upper-case hex digits count, so DecodificarURL leaves "%e9" as it stands.
int ValorHexMayuscula(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

bool EsLetraODigitoAscii(char16_t u) {
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

} // namespace

QString CorregirUTF8(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size());
    const qsizetype total = texto.size();
    qsizetype i = 0;
    while (i < total) {
        const QChar c = texto.at(i);
        const int primero = CodigoWindows1252(c);
        // Characters with no byte in the code page cannot come from a transport; keep them.
        if (primero < 0x80) {
            resultado.append(c);
            ++i;
            continue;
        }
        qsizetype n = 1;
        // Takes every continuation byte that follows, however many, so a long run is consumed
        // whole and yields one replacement.
        while (i + n < total && EsContinuacion(CodigoWindows1252(texto.at(i + n)))) {
            ++n;
        }
        // Example: "é" sent as UTF-8 is C3 A9 and arrives as two characters; primero is 0xC3, n is
        // 2, and (0xC3 & 1) * 64 + 0xA9 is 0xE9, the byte of "é".
        if (n == 2 && (primero & 0xE0) == 0xC0) {
            const int segundo = CodigoWindows1252(texto.at(i + 1));
            resultado.append(
                CaracterWindows1252(static_cast<unsigned char>((primero & 1) * 64 + segundo)));
        } else {
            // Byte 0x80's character stands in for any sequence that is not a lead byte followed by
            // exactly one continuation, and for a stray continuation byte.
            resultado.append(CaracterWindows1252(0x80));
        }
        i += n;
    }
    return resultado;
}

QString CodificarURL(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size() * 3);
    const QByteArray bytes = AWindows1252(texto);
    // Example: "a é" is bytes 61 20 E9 and comes out as "a+%E9", the high and low nibbles of 0xE9
    // picking "E" and "9".
    for (const char b : bytes) {
        const auto codigo = static_cast<unsigned char>(b);
        if (EsLetraODigitoAscii(codigo)) {
            resultado.append(QLatin1Char(b));
        } else if (codigo == ' ') {
            resultado.append(u'+');
        } else {
            resultado.append(u'%');
            resultado.append(QLatin1Char(DigitosHex[codigo >> 4]));
            resultado.append(QLatin1Char(DigitosHex[codigo & 0x0F]));
        }
    }
    return resultado;
}

QString DecodificarURL(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size());
    const qsizetype total = texto.size();
    for (qsizetype i = 0; i < total; ++i) {
        const QChar c = texto.at(i);
        if (c == u'+') {
            resultado.append(u' ');
            continue;
        }
        // An escape needs two characters after the "%"; a short or non-hex one is copied
        // unchanged, "%" included.
        if (c == u'%' && i + 2 < total) {
            const int alto = ValorHexMayuscula(texto.at(i + 1));
            const int bajo = ValorHexMayuscula(texto.at(i + 2));
            if (alto >= 0 && bajo >= 0) {
                resultado.append(CaracterWindows1252(static_cast<unsigned char>(alto * 16 + bajo)));
                i += 2;
                continue;
            }
        }
        resultado.append(c);
    }
    return resultado;
}

QByteArray URLParaEnviar(const QString& url) {
    const QByteArray bytes = AWindows1252(url.trimmed());
    QByteArray resultado;
    resultado.reserve(bytes.size());
    const auto esHex = [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes.at(i);
        const auto codigo = static_cast<unsigned char>(b);
        // A "%" that starts no escape is a literal percent sign.
        const bool porcentajeSuelto =
            codigo == '%' &&
            !(i + 2 < bytes.size() && esHex(bytes.at(i + 1)) && esHex(bytes.at(i + 2)));
        // Unlike CodificarURL, a blank becomes "%20" while "+", "/" and the other delimiters stay,
        // and escapes in either case are kept. Example: "a b%2Fc%" becomes "a%20b%2Fc%25".
        const bool inseguro = codigo <= 0x20 || codigo >= 0x7F || codigo == '"' || codigo == '<' ||
                              codigo == '>' || codigo == '\\' || codigo == '^' || codigo == '`' ||
                              codigo == '{' || codigo == '|' || codigo == '}' || porcentajeSuelto;
        if (inseguro) {
            resultado.append('%');
            resultado.append(DigitosHex[codigo >> 4]);
            resultado.append(DigitosHex[codigo & 0x0F]);
        } else {
            resultado.append(b);
        }
    }
    return resultado;
}
