#pragma once

#include "printing/PaginaGrabada.h"

#include <QString>

class DibujoDriver;
class Reloj;
struct ClassConfigImpresora;
struct ConfigGeneral;
struct LineaProducto;
struct Pedido;

// One copy of the customer ticket of pedido for a "DW" printer, as a recording to replay onto
// the driver page. The texts go unchanged in Unicode: no ESC/POS replacement applies.
PaginaGrabada TicketClienteDriver(const ClassConfigImpresora& impresora, const Pedido& pedido,
                                  const ConfigGeneral& config, const Reloj& reloj);

// Shared by the driver tickets.

// "Cantidad X Nombre", its options one a line when SaltoLineaOpciones, wrapped at the size in
// force, with the price after it when conPrecio, in upper case when ProductosYComentariosMayus.
QString TextoProductoDriver(const DibujoDriver& dibujo, const LineaProducto& producto,
                            bool conPrecio);
// "Comentarios:" two points above the small size, then the comments.
void ComentariosDriver(DibujoDriver& dibujo, const Pedido& pedido);
// "Cliente: " and the name, the phone and how the order leaves (the caller draws the separator).
void ClienteDriver(DibujoDriver& dibujo, const Pedido& pedido);
