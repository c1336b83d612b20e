#pragma once

class QWidget;

// Readies a desk window for a counter PC, once, before it is first shown:
// - its captions fit their fonts at every showing (AjustarTextos), and again when a text of a
//   control placed by position changes while it is on screen;
// - the buttons the staff press during service are at least AltoTactil pixels high;
// - it works from the keyboard: Enter presses the focused button or, from anywhere else, the
//   window's default action; Escape presses "<< Atrás", "Cancelar" or "Cerrar" where the window
//   has one; an answer window opened by the staff takes the keyboard with it.
void AdaptarVentana(QWidget& ventana);

// The least height of a button pressed during service, at scale 1.
inline constexpr int AltoTactil = 40;

// The window's button for Enter, or null.
class QPushButton;
QPushButton* BotonPorDefecto(QWidget& ventana);
