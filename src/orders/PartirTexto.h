#pragma once

#include <QString>
#include <QStringList>

// Cuts a text into lines of at most ancho characters, breaking after the last blank that fits.
// The blank stays at the end of its line and every character lands in exactly one line, so
// joining the lines gives the text back. A stretch of ancho characters without a blank is cut
// hard at ancho. An empty text gives no line; an ancho below 1 gives the whole text as one line.
QStringList PartirTexto(const QString& texto, int ancho);

// Integer division rounded to the nearest integer, ties to the even one. divisor must not be 0.
int DividirRedondeoPar(int dividendo, int divisor);
