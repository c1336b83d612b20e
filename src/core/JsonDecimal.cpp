/*
 * Parses a number's text into a sign, a decimal exponent and its significant digits, and turns
 * that form back into text, a 64-bit integer (exact or rounded) or a double. Leading and trailing
 * zeros are removed while reading, so the digits start and end with a non-zero digit. Up to
 * DigitosEnMantisa digits are kept as a value in mantisa. Past that, all of them are kept as text
 * in digitos. Digitos gives the digit string in either case.
 */
#include "core/Json.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

constexpr int DigitosEnMantisa = 19; // 10^19 - 1 still fits in 64 unsigned bits

// Exponents are clamped well beyond any accepted value so that adding counts cannot overflow.
constexpr qint64 TopeExponente = qint64{1} << 48;

bool EsDigito(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Whole number from decimal digits (no sign), within the signed 64-bit range; plus one when
// asked (for rounding up).
std::optional<qint64> EnteroDesdeDigitos(QStringView digitos, bool negativo, bool masUno) {
    quint64 valor = 0;
    for (const QChar c : digitos) {
        const auto cifra = static_cast<quint64>(c.unicode() - u'0');
        if (__builtin_mul_overflow(valor, quint64{10}, &valor) ||
            __builtin_add_overflow(valor, cifra, &valor)) {
            return std::nullopt;
        }
    }
    // Rounding up can carry past the last representable magnitude, so the increment is checked
    // like the digits.
    if (masUno && __builtin_add_overflow(valor, quint64{1}, &valor)) {
        return std::nullopt;
    }
    constexpr quint64 limitePositivo = std::numeric_limits<qint64>::max();
    if (!negativo) {
        if (valor > limitePositivo) {
            return std::nullopt;
        }
        return static_cast<qint64>(valor);
    }
    // A negative result may have a magnitude one larger than the positive limit:
    // 9223372036854775808 becomes the qint64 minimum, which cannot be written as the negation of a
    // qint64.
    if (valor > limitePositivo + 1) {
        return std::nullopt;
    }
    if (valor == limitePositivo + 1) {
        return std::numeric_limits<qint64>::min();
    }
    return -static_cast<qint64>(valor);
}

} // namespace

std::optional<DecimalJSON> DecimalJSON::Leer(QStringView texto) {
    const char16_t* p = texto.utf16();
    const char16_t* const fin = p + texto.size();

    DecimalJSON d;
    if (p < fin && (*p == u'+' || *p == u'-')) {
        d.negativo = *p == u'-';
        ++p;
    }

    // Leading zeros are dropped; zeros after a significant digit wait in pendientes until a
    // non-zero digit shows they are not trailing.
    qint64 significativas = 0;
    qint64 pendientes = 0;
    qint64 decimales = 0;
    qint64 cifrasLeidas = 0;
    bool punto = false;
    const auto anotar = [&d, &significativas](char16_t cifra) {
        // At the twentieth significant digit the nineteen held in mantisa are written out as text.
        // From then on every digit goes to digitos, while mantisa keeps the value of the first
        // nineteen.
        if (d.digitos.isEmpty() && significativas < DigitosEnMantisa) {
            d.mantisa = d.mantisa * 10 + static_cast<quint64>(cifra - u'0');
        } else {
            if (d.digitos.isEmpty()) {
                d.digitos = QString::number(d.mantisa);
            }
            d.digitos.append(QChar(cifra));
        }
        ++significativas;
    };
    for (; p < fin; ++p) {
        const char16_t c = *p;
        if (EsDigito(c)) {
            ++cifrasLeidas;
            if (punto) {
                ++decimales;
            }
            if (c == u'0') {
                if (significativas > 0) {
                    ++pendientes;
                }
                continue;
            }
            for (; pendientes > 0; --pendientes) {
                anotar(u'0');
            }
            anotar(c);
        } else if (c == u'.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    // Text with no digit at all, such as "." or "-e5", is not a number.
    if (cifrasLeidas == 0) {
        return std::nullopt;
    }

    qint64 exponente = 0;
    if (p < fin && (*p == u'e' || *p == u'E')) {
        ++p;
        bool exponenteNegativo = false;
        if (p < fin && (*p == u'+' || *p == u'-')) {
            exponenteNegativo = *p == u'-';
            ++p;
        }
        // An exponent marker must be followed by at least one digit, so "1e" and "1e+" are
        // refused.
        if (p == fin || !EsDigito(*p)) {
            return std::nullopt;
        }
        for (; p < fin && EsDigito(*p); ++p) {
            // Each step multiplies a value of at most 2^48 by ten, which stays far inside qint64.
            exponente = std::min(exponente * 10 + (*p - u'0'), TopeExponente);
        }
        if (exponenteNegativo) {
            exponente = -exponente;
        }
    }
    if (p != fin) {
        return std::nullopt;
    }

    // Any all-zero value, such as "-0.000e9", gives the default value: the sign and exponent are
    // dropped.
    if (significativas == 0) {
        return DecimalJSON();
    }
    // For "-1.2300e2" the digits are 123, with two zeros still pending and four decimals. That
    // gives 2 - 4 + 2 = 0, so the value is -123 with exponent 0.
    const qint64 total = exponente - decimales + pendientes;
    if (total > LimiteExponenteJSON || total < -LimiteExponenteJSON) {
        return std::nullopt;
    }
    d.exponente = static_cast<qint32>(total);
    return d;
}

QString DecimalJSON::Digitos() const {
    return digitos.isEmpty() ? QString::number(mantisa) : digitos;
}

QString DecimalJSON::Texto() const {
    if (EsCero()) {
        return QStringLiteral("0");
    }
    QString cifras = Digitos();
    QString resultado;
    if (negativo) {
        resultado.append(u'-');
    }
    if (exponente >= 0) {
        resultado.append(cifras);
        resultado.append(QString(exponente, u'0'));
        return resultado;
    }
    // For digits 123 with exponent -5, this is -2, so the text is "0." then two zeros then 123,
    // which is 0.00123.
    const qsizetype enteras = cifras.size() + exponente;
    if (enteras > 0) {
        resultado.append(QStringView(cifras).first(enteras));
        resultado.append(u'.');
        resultado.append(QStringView(cifras).sliced(enteras));
    } else {
        resultado.append(u"0.");
        resultado.append(QString(-enteras, u'0'));
        resultado.append(cifras);
    }
    return resultado;
}

std::optional<qint64> DecimalJSON::Entero64() const {
    if (EsCero()) {
        return 0;
    }
    // Any non-zero digit followed by more than nineteen zeros exceeds the 64-bit range, so those
    // cases are refused before any text is built.
    if (exponente < 0 || exponente > DigitosEnMantisa) {
        return std::nullopt;
    }
    return EnteroDesdeDigitos(Digitos() + QString(exponente, u'0'), negativo, false);
}

std::optional<qint64> DecimalJSON::EnteroRedondeado64() const {
    if (exponente >= 0) {
        return Entero64();
    }
    const QString cifras = Digitos();
    const qsizetype enteras = cifras.size() + exponente;
    if (enteras < 0) {
        return 0; // below 0.1 in magnitude
    }
    const QStringView parteEntera = QStringView(cifras).first(enteras);
    const char16_t primera = cifras.at(enteras).unicode();
    // Digits are normalised, so anything after the first fraction digit is not zero.
    const bool hayMas = cifras.size() > enteras + 1;
    // Halfway cases round to even. For 2.5 the integer part is 2, so the result is 2; 3.5 gives 4;
    // 0.5 gives 0. For 0.51, the digits after the 5 push the result up to 1.
    const bool impar = enteras > 0 && (parteEntera.back().unicode() - u'0') % 2 == 1;
    const bool subir = primera > u'5' || (primera == u'5' && (hayMas || impar));
    return EnteroDesdeDigitos(parteEntera, negativo, subir);
}

double DecimalJSON::Doble() const {
    if (EsCero()) {
        return 0.0;
    }
    // from_chars rounds the decimal text to the nearest double, so no precision is lost in steps
    // of our own.
    const std::string cifras = Digitos().toStdString() + 'e' + std::to_string(exponente);
    double valor = 0.0;
    const auto leido = std::from_chars(cifras.data(), cifras.data() + cifras.size(), valor);
    if (leido.ec == std::errc::result_out_of_range) {
        // A magnitude too large gives infinity and one too small gives zero. The sign is applied
        // afterwards, so a tiny negative value gives -0.0.
        valor = exponente > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negativo ? -valor : valor;
}

bool operator==(const DecimalJSON& a, const DecimalJSON& b) {
    return a.negativo == b.negativo && a.exponente == b.exponente && a.mantisa == b.mantisa &&
           a.digitos == b.digitos;
}
