/*
 * Writes Unicode text as one byte per character for ESC/POS printers in code page 437, 850, 858 or
 * Windows-1252, and works out which of these a printer uses after a string of commands. The upper
 * halves of 437 and 850 are inverted once, at compile time, into tables sorted by character for
 * binary search; 858 reuses the 850 table apart from the euro. A character a table lacks is
 * replaced by a nearer one and tried again, a few steps deep, ending in "?".
 */
#include "printing/PaginasCodigos.h"

#include "core/Texto1252.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using MitadSuperior = std::array<char16_t, 128>;

// Bytes 128 to 255 of code page 437.
constexpr MitadSuperior Mitad437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Bytes 128 to 255 of code page 850; 858 differs only at 0xD5, "€" for "ı".
constexpr MitadSuperior Mitad850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The one place 858 differs from 850: that byte holds the euro, so the dotless i has no byte in
// 858.
constexpr char16_t PuntoI850 = 0x0131;
constexpr int ByteEuro858 = 0xD5;

struct Entrada {
    char16_t caracter;
    unsigned char byte;
};
using Inversa = std::array<Entrada, 128>;

// Character to byte, sorted by character for a binary search.
constexpr Inversa CrearInversa(const MitadSuperior& mitad) {
    // Entry i of the half is byte 0x80 + i. The sort runs in a constant expression (C++20), since
    // the result initialises constexpr tables.
    Inversa inversa{};
    for (std::size_t i = 0; i < mitad.size(); ++i) {
        inversa[i] = {mitad[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::sort(inversa.begin(), inversa.end(),
              [](const Entrada& a, const Entrada& b) { return a.caracter < b.caracter; });
    return inversa;
}

constexpr Inversa Inversa437 = CrearInversa(Mitad437);
constexpr Inversa Inversa850 = CrearInversa(Mitad850);

// Returns -1 when the character is absent. lower_bound finds the first entry not less than c, so
// only an exact match counts.
int Buscar(const Inversa& inversa, char16_t c) {
    const auto* encontrada =
        std::lower_bound(inversa.begin(), inversa.end(), c,
                         [](const Entrada& e, char16_t buscado) { return e.caracter < buscado; });
    return encontrada != inversa.end() && encontrada->caracter == c ? encontrada->byte : -1;
}

// The fixed bytes of the PC858 mapping: positions in code page 858, except "º", which printers
// show better as the degree sign.
int BytePC858Espannol(char32_t c) {
    // In ByteDe these take precedence over the table whenever the PC858 mapping is on, so they
    // apply even to a character the table would place elsewhere.
    switch (c) {
    case U'€':
        return 213;
    case U'ç':
        return 135;
    case U'Ç':
        return 128;
    case U'¡':
        return 173;
    case U'¿':
        return 168;
    case U'º':
    case U'°':
        return 248;
    case U'á':
        return 160;
    case U'é':
        return 130;
    case U'í':
        return 161;
    case U'ó':
        return 162;
    case U'ú':
        return 163;
    case U'ñ':
        return 164;
    case U'Ñ':
        return 165;
    case U'Á':
        return 181;
    case U'É':
        return 144;
    case U'Í':
        return 214;
    case U'Ó':
        return 224;
    case U'Ú':
        return 233;
    case U'ü':
        return 129;
    case U'Ü':
        return 154;
    default:
        return -1;
    }
}

// Marks and letters that no decomposition brings to a plain character.
char32_t CercanoFijo(char32_t c) {
    switch (c) {
    case U'‘':
    case U'’':
    case U'‚':
    case U'‛':
    case U'′':
        return U'\'';
    case U'“':
    case U'”':
    case U'„':
    case U'‟':
    case U'″':
        return U'"';
    case U'‹':
        return U'<';
    case U'›':
        return U'>';
    case U'‐':
    case U'‑':
    case U'‒':
    case U'–':
    case U'—':
    case U'―':
    case U'−':
        return U'-';
    case U'…':
        return U'.';
    case U'•':
        return U'·';
    case U'€':
        return U'E';
    case U'ˆ':
        return U'^';
    case U'˜':
        return U'~';
    case U'‰':
        return U'%';
    case U'†':
    case U'‡':
        return U'+';
    case U'Œ':
    case U'Ø':
        return U'O';
    case U'œ':
    case U'ø':
        return U'o';
    case U'Ł':
    case U'Ŀ':
        return U'L';
    case U'ł':
    case U'ŀ':
        return U'l';
    case U'Đ':
        return U'D';
    case U'đ':
        return U'd';
    case U'ı':
        return U'i';
    default:
        return 0;
    }
}

// Requires non-empty text. largo receives how many UTF-16 units the character took (2 for a
// surrogate pair), so the caller can check what follows it.
char32_t PrimerCaracter(const QString& texto, qsizetype* largo) {
    if (texto.size() >= 2 && texto.at(0).isHighSurrogate() && texto.at(1).isLowSurrogate()) {
        *largo = 2;
        return QChar::surrogateToUcs4(texto.at(0), texto.at(1));
    }
    *largo = 1;
    return texto.at(0).unicode();
}

bool EsAcento(char32_t c) {
    return QChar::isMark(c);
}

// The byte of c: itself, else its nearest character's, a few steps deep ("ǘ" to "ü" to "u").
int ByteDe(char32_t c, PaginaCodigos pagina, bool pc858) {
    // At most four rounds are made, and a 0 from CaracterCercano ends the loop early; either way
    // the result is "?", so a chain that never reaches a byte cannot loop. The fixed PC858 bytes
    // are tried before the table in every round, so a nearest character can land on them too.
    for (int paso = 0; paso < 4 && c != 0; ++paso) {
        if (c < 0x80) {
            return static_cast<int>(c);
        }
        const int espannol = pc858 ? BytePC858Espannol(c) : -1;
        if (espannol >= 0) {
            return espannol;
        }
        const int byte = ByteEnPagina(c, pagina);
        if (byte >= 0) {
            return byte;
        }
        c = CaracterCercano(c);
    }
    return '?';
}

// Lets AnnadirTextoEnPagina skip normalisation for the usual text, which has no combining marks.
bool TieneAcentos(QStringView texto) {
    for (const QChar c : texto) {
        // Combining marks start at U+0300; everything below is common text.
        if (c.unicode() >= 0x300 && c.isMark()) {
            return true;
        }
    }
    return false;
}

} // namespace

PaginaCodigos PaginaTrasComando(QByteArrayView comando, PaginaCodigos actual) {
    // Later commands override earlier ones, so the last ESC @ or ESC t in the string decides: ESC
    // t 2 followed by ESC t 0 leaves PC437. An ESC t at the very end, with no n byte, changes
    // nothing. i skips the bytes a command used, so its argument is not read as a new ESC.
    for (qsizetype i = 0; i + 1 < comando.size(); ++i) {
        if (comando[i] != '\x1b') {
            continue;
        }
        if (comando[i + 1] == '@') {
            actual = PaginaCodigos::WPC1252;
            ++i;
        } else if (comando[i + 1] == 't' && i + 2 < comando.size()) {
            switch (static_cast<unsigned char>(comando[i + 2])) {
            case 0:
                actual = PaginaCodigos::PC437;
                break;
            case 2:
                actual = PaginaCodigos::PC850;
                break;
            case 19:
                actual = PaginaCodigos::PC858;
                break;
            default:
                actual = PaginaCodigos::WPC1252;
                break;
            }
            i += 2;
        }
    }
    return actual;
}

int ByteEnPagina(char32_t c, PaginaCodigos pagina) {
    if (c < 0x80) {
        return static_cast<int>(c);
    }
    // The inverted tables hold UTF-16 units, so characters outside the Basic Multilingual Plane
    // get -1 in every table, Windows-1252 included.
    if (c > 0xFFFF) {
        return -1;
    }
    const auto u = static_cast<char16_t>(c);
    switch (pagina) {
    case PaginaCodigos::PC437:
        return Buscar(Inversa437, u);
    case PaginaCodigos::PC850:
        return Buscar(Inversa850, u);
    case PaginaCodigos::PC858:
        if (u == u'€') {
            return ByteEuro858;
        }
        // The dotless i must be refused here, because Inversa850 would return the byte that 858
        // uses for the euro.
        return u == PuntoI850 ? -1 : Buscar(Inversa850, u);
    case PaginaCodigos::WPC1252:
        break;
    }
    // Windows-1252 has no table in this file; the lookup is left to CodigoWindows1252.
    return CodigoWindows1252(QChar(u));
}

char32_t CaracterCercano(char32_t c) {
    if (const char32_t fijo = CercanoFijo(c)) {
        return fijo;
    }
    // A character with no decomposition gives an empty string and so has no nearest character.
    const QString descompuesto = QChar::decomposition(c);
    if (descompuesto.isEmpty()) {
        return 0;
    }
    qsizetype largo = 0;
    const char32_t base = PrimerCaracter(descompuesto, &largo);
    // A decomposition that starts with a mark would leave nothing printable. One that gives c back
    // would make the caller ask again for the same character.
    if (base == c || EsAcento(base)) {
        return 0;
    }
    // "ǆ" to "dž" or "½" to "1⁄2" would take more than one column: no nearest character.
    for (qsizetype i = largo; i < descompuesto.size(); ++i) {
        if (!descompuesto.at(i).isMark()) {
            return 0;
        }
    }
    return base;
}

void AnnadirTextoEnPagina(QByteArray& bytes, QStringView texto, PaginaCodigos pagina, bool pc858) {
    QString compuesto;
    if (TieneAcentos(texto)) {
        // compuesto is declared outside the if because texto then views it, so it must live as
        // long as texto is used. NFC joins a letter with the accent that follows it, so "e" plus a
        // combining acute becomes "é", which the tables can hold.
        compuesto = texto.toString().normalized(QString::NormalizationForm_C);
        texto = compuesto;
    }
    // With pc858 the table is forced to 858 for the lookups in ByteDe, whatever the printer was
    // set to.
    if (pc858) {
        pagina = PaginaCodigos::PC858;
    }
    const qsizetype antes = bytes.size();
    // Each UTF-16 unit yields at most one byte, so this size is an upper bound. Surrogate pairs
    // and dropped accents write fewer bytes, and the truncate at the end removes the unused tail.
    bytes.resize(antes + texto.size());
    char* destino = bytes.data() + antes;
    const char16_t* c = texto.utf16();
    const char16_t* const fin = c + texto.size();
    while (c < fin) {
        if (*c < 0x80) { // plain ASCII, the same byte in every table
            *destino++ = static_cast<char>(*c++);
            continue;
        }
        char32_t caracter = *c++;
        if (QChar::isHighSurrogate(caracter) && c < fin && QChar::isLowSurrogate(*c)) {
            caracter = QChar::surrogateToUcs4(static_cast<char16_t>(caracter), *c++);
        }
        if (EsAcento(caracter)) {
            continue; // an accent on its own: its letter already left
        }
        *destino++ = static_cast<char>(ByteDe(caracter, pagina, pc858));
    }
    bytes.truncate(destino - bytes.constData());
}
