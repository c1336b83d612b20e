#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Windows-1252, the byte encoding of backend responses, config.txt, ultpedim.txt, URL values and
// ESC/POS text. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, undefined in the code page, map to the
// control characters of the same number, as Windows does, so every byte survives a round trip.

// One character per byte.
QString DesdeWindows1252(const QByteArray& bytes);
// Characters outside the code page become "?".
QByteArray AWindows1252(const QString& texto);
// Code of one character in the code page, or -1 when it has none.
int CodigoWindows1252(QChar c);
QChar CaracterWindows1252(unsigned char codigo);
