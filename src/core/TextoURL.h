#pragma once

#include <QByteArray>
#include <QString>

// Text functions used around backend requests.

// Repairs UTF-8 read one byte per character: two-byte forms of U+0080..U+00FF become their
// character, every other multi-byte sequence or stray byte becomes the euro sign.
QString CorregirUTF8(const QString& texto);
// Letters and digits stay, a blank becomes "+", anything else "%XX" of its Windows-1252 code.
QString CodificarURL(const QString& texto);
// "+" becomes a blank and "%XX" (upper-case hex) the character with that Windows-1252 code.
QString DecodificarURL(const QString& texto);

// The bytes of a request URL as both transports send it: leading and trailing blanks removed,
// characters in Windows-1252, and bytes that may not appear raw in a request line (blanks,
// controls, bytes above 127, a few delimiters and a "%" that starts no escape) as "%XX". Existing
// "%XX" escapes are kept as they are.
QByteArray URLParaEnviar(const QString& url);
