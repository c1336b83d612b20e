#pragma once

#include "TablasCaracteres.h"

#include <QString>

// A text byte as the printer shows it under the character table that ESC t last selected:
// bytes below 128 are ASCII, bytes from 128 are read in that table, and a byte the table has no
// character for (or any byte from 128 under a table this printer does not know) is shown in
// hexadecimal ("[81]"), so a ticket written for another table comes out wrong here as on paper.
inline QString CaracterImpreso(int tabla, unsigned char byte) {
    if (byte < 0x80) {
        return QString(QLatin1Char(static_cast<char>(byte)));
    }
    const TablaCaracteres* encontrada = BuscarTablaCaracteres(tabla);
    const char16_t c = encontrada ? encontrada->caracteres.at(byte - 0x80) : u'\0';
    return c != u'\0' ? QString(QChar(c))
                      : QStringLiteral("[%1]").arg(byte, 2, 16, QLatin1Char('0'));
}
