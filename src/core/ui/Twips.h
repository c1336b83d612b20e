#pragma once

#include <QRect>

// The desk's windows are laid out in twips, the unit their sizes and positions are given in, and
// shown at 15 twips per pixel.
inline constexpr int TwipsPorPixel = 15;

inline int Pixeles(int twips) {
    return (twips + TwipsPorPixel / 2) / TwipsPorPixel;
}

inline QRect Rectangulo(int izquierda, int arriba, int ancho, int alto) {
    return QRect(Pixeles(izquierda), Pixeles(arriba), Pixeles(ancho), Pixeles(alto));
}
