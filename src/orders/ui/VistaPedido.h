#pragma once

#include <QColor>

class Dialogos;
class QWidget;
struct ConfigGeneral;
struct Pedido;

// The order view shared by the new-order window and the history's order window: both carry the
// same controls under the same names, laid out alike, so an order looks the same in either.

// Colours of the order view's texts.
inline const QColor AzulPedido(40, 142, 223);
inline const QColor VerdeOscuroPedido(0, 100, 0);

// Width of the product list, in twips; the product column takes what the other columns leave.
inline constexpr int AnchoListaProductosTwips = 9750;

// Creates the order view's header labels, value controls and product list on ventana.
void CrearVistaPedido(QWidget& ventana);

// Fills the order view of ventana from pedido under config. A failure stops the filling and is
// shown through dialogos; the result is false then.
bool MostrarPedido(QWidget& ventana, const Pedido& pedido, const ConfigGeneral& config,
                   Dialogos& dialogos);

// The font sizes of the order view for the main size principales (points).
void AplicarTamannoFuentesPedido(QWidget& ventana, int principales);
