/*
 * Converts between Windows-1252 bytes and Qt text through two views of one mapping: a 256-entry
 * lookup table built at compile time for decoding, and a switch for encoding. A static_assert
 * checks, before the program can build, that every byte decodes and re-encodes to itself, so the
 * table and the switch cannot drift apart. The public functions are thin wrappers over these two.
 */
#include "core/Texto1252.h"

#include <array>

namespace {

// Code points of bytes 0x80..0x9F; the five undefined bytes keep their own number.
constexpr std::array<char16_t, 32> Tabla80a9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Starts from the identity, which is right for every byte outside 0x80..0x9F, then overlays that
// range from Tabla80a9F.
constexpr std::array<char16_t, 256> CrearTablaBytes() {
    std::array<char16_t, 256> tabla{};
    for (int i = 0; i < 256; ++i) {
        tabla[static_cast<std::size_t>(i)] = static_cast<char16_t>(i);
    }
    for (std::size_t i = 0; i < Tabla80a9F.size(); ++i) {
        tabla[0x80 + i] = Tabla80a9F[i];
    }
    return tabla;
}

// Decoding is one lookup per byte: responses can be megabytes long.
constexpr std::array<char16_t, 256> TablaBytes = CrearTablaBytes();

// Inverse of TablaBytes, returning an int so that -1 can mean no byte. Below 0x80 and in
// 0xA0..0xFF the code page matches the code point, so only values from the overlaid range or
// outside Latin-1 reach the switch, which gives -1 for anything not listed.
constexpr int CodigoDe(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        return u;
    }
    switch (u) {
    // Undefined bytes round-trip through the C1 control of the same number.
    case 0x81:
        return 0x81;
    case 0x8D:
        return 0x8D;
    case 0x8F:
        return 0x8F;
    case 0x90:
        return 0x90;
    case 0x9D:
        return 0x9D;
    case 0x20AC:
        return 0x80;
    case 0x201A:
        return 0x82;
    case 0x0192:
        return 0x83;
    case 0x201E:
        return 0x84;
    case 0x2026:
        return 0x85;
    case 0x2020:
        return 0x86;
    case 0x2021:
        return 0x87;
    case 0x02C6:
        return 0x88;
    case 0x2030:
        return 0x89;
    case 0x0160:
        return 0x8A;
    case 0x2039:
        return 0x8B;
    case 0x0152:
        return 0x8C;
    case 0x017D:
        return 0x8E;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x2022:
        return 0x95;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x02DC:
        return 0x98;
    case 0x2122:
        return 0x99;
    case 0x0161:
        return 0x9A;
    case 0x203A:
        return 0x9B;
    case 0x0153:
        return 0x9C;
    case 0x017E:
        return 0x9E;
    case 0x0178:
        return 0x9F;
    default:
        return -1;
    }
}

// A change to Tabla80a9F without the matching case in CodigoDe, or the reverse, makes this false
// and stops the build.
constexpr bool TablaCoherente() {
    for (int i = 0; i < 256; ++i) {
        if (CodigoDe(TablaBytes[static_cast<std::size_t>(i)]) != i) {
            return false;
        }
    }
    return true;
}
static_assert(TablaCoherente(), "every byte must survive a round trip");

} // namespace

QString DesdeWindows1252(const QByteArray& bytes) {
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar* destino = texto.data();
    // The cast to unsigned char matters: a plain char may be signed, and a byte such as 0xE9 would
    // otherwise become a negative index.
    for (const char b : bytes) {
        *destino++ = QChar(TablaBytes[static_cast<unsigned char>(b)]);
    }
    return texto;
}

QByteArray AWindows1252(const QString& texto) {
    // Sized for one byte per UTF-16 unit, the most the loop writes; surrogate pairs write fewer,
    // hence the truncate. A letter followed by one character outside the basic plane is three
    // units and ends as two bytes.
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    char* destino = bytes.data();
    const QChar* c = texto.constData();
    const QChar* const fin = c + texto.size();
    while (c < fin) {
        // A character outside the basic plane is one "?", not two.
        if (c->isHighSurrogate() && c + 1 < fin && (c + 1)->isLowSurrogate()) {
            *destino++ = '?';
            c += 2;
            continue;
        }
        // A lone surrogate has no code and becomes "?" here.
        const int codigo = CodigoDe(c->unicode());
        *destino++ = codigo < 0 ? '?' : static_cast<char>(codigo);
        ++c;
    }
    bytes.truncate(destino - bytes.constData());
    return bytes;
}

int CodigoWindows1252(QChar c) {
    return CodigoDe(c.unicode());
}

QChar CaracterWindows1252(unsigned char codigo) {
    return QChar(TablaBytes[codigo]);
}
