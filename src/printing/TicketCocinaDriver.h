#pragma once

#include "printing/PaginaGrabada.h"

#include <optional>

class Reloj;
struct ClassConfigImpresora;
struct LineaProducto;
struct Pedido;

// On a driver kitchen printer a product is selected by its category alone: the record's
// CategoriasIds holds it, or is empty. Excluded and extra products and the kitchen lines play no
// part there. An item of the list that is not a whole number matches no category.
bool ProductoDeCocinaDriver(const ClassConfigImpresora& impresora, const LineaProducto& producto);

// The printer serves the order's delivery kind and at least one of its products is selected.
bool PedidoConcierneCocinaDriver(const ClassConfigImpresora& impresora, const Pedido& pedido);

// One copy of the kitchen ticket of pedido for a "DW" kitchen printer; nothing when the printer
// does not serve the order's delivery kind or no product is selected (no document is started).
std::optional<PaginaGrabada> TicketCocinaDriver(const ClassConfigImpresora& impresora,
                                                const Pedido& pedido, const Reloj& reloj);

// The warning that the order has been cancelled, for a "DW" kitchen printer that had a part of
// it to prepare; nothing for any other printer.
std::optional<PaginaGrabada> TicketCancelacionDriver(const ClassConfigImpresora& impresora,
                                                     const Pedido& pedido, const Reloj& reloj);
