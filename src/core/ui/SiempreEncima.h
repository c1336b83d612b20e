#pragma once

class QWidget;

// Puts a window above every normal window (encima) or back in the normal order, and shows it
// if it was hidden. The window keeps its place and size and is not activated: the keyboard
// stays with whatever window had it, so an alert never swallows what the staff are typing.
// Where the window system activates a newly shown window anyway, that activation is handed
// straight back to the window that had the keyboard. A window with the property "tomaTeclado"
// (one only the staff open) does take the keyboard when a window of the desk had it.
void PonerSiempreEncima(QWidget& ventana, bool encima);
