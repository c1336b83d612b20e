#pragma once

#include <QSize>

class QWidget;

// The windows are placed in twips measured for narrower fonts than a Linux desktop's. These let a
// window's text controls grow from their place until their captions fit the fonts in use.

// A control can ask for a least height (touch targets) with this property, in pixels.
inline constexpr char PropiedadAltoMinimo[] = "altoMinimo";

// How much wider and taller a label, button, check box, option button or group box would have to
// be for its caption to fit its font. Nothing for other controls, or when the caption fits.
QSize FaltaParaTexto(const QWidget& control);

// Lets every text control of ventana that is placed by position (not by a layout) grow from its
// place until its caption fits: a label whose set width is too narrow wraps inside it and grows
// downward; buttons and labels sized to their text grow to the right. What stood to the right of
// or below a grown control moves along by columns and rows, and the containers and the window grow
// when they must. Positions, order and captions are kept; fonts are never made smaller; nothing
// ever shrinks, so fitting again is harmless.
void AjustarTextos(QWidget& ventana);
