#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The desk's own artwork, drawn at run time so that nothing needs to be shipped beside the
// program: the emblem (also the window icon) and the main window's picture.

// Drawn with escala device pixels per pixel, so that a screen scaled by up to that much shows
// them sharp; twice by default, the usual scale of high-density screens.
inline constexpr qreal EscalaDibujos = 2.0;

// The round emblem, lado pixels square.
QPixmap DibujarEmblema(int lado, qreal escala = 1.0);
QIcon IconoPrograma();
// Emblem and name side by side, filling tamanno on a white background.
QPixmap DibujarLogotipo(QSize tamanno, qreal escala = EscalaDibujos);
