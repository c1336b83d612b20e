#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The desk's own artwork, drawn at run time so that nothing needs to be shipped beside the
// program: the emblem (also the window icon) and the main window's picture.

// The round emblem, lado pixels square.
QPixmap DibujarEmblema(int lado);
QIcon IconoPrograma();
// Emblem and name side by side, filling tamanno on a white background.
QPixmap DibujarLogotipo(QSize tamanno);
