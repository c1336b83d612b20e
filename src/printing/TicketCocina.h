#pragma once

#include "platform/ErrorEjecucion.h"
#include "printing/TicketCliente.h"

struct ClassConfigImpresora;
struct Pedido;

// Failures of a kitchen ticket's own data; the numbers follow the runtime's conventions.
inline constexpr int ErrorIdNoNumerico = 13;     // an id list item or a units factor not a number
inline constexpr int ErrorIdDesbordamiento = 6;  // a number outside the integer range
inline constexpr int ErrorEntradaIncompleta = 9; // a kitchen entry with fewer parts than needed

// Opens the connection on the record's port and prints the kitchen header: the printer's name,
// the date, a scheduled order's time, the order number and how it leaves.
void CabeceraCocinaESCPOS(EscritorTicket& ticket, const Pedido& pedido);

// One copy of the kitchen ticket of pedido on an ESC/POS kitchen printer: only the products of
// its station and the kitchen lines addressed to it by name. When nothing concerns the printer
// the port is never opened. A failure stops the copy, is shown as a message box naming the
// printer and is returned.
ErrorEjecucion TicketCocinaESCPOS(const ClassConfigImpresora& impresora, const Pedido& pedido,
                                  EntornoTicket entorno);

// Whether the kitchen printer has a part of pedido to prepare: the order passes its delivery
// filter and at least one product line is its own, by kitchen lines or by categories. An id list
// item that is not a number fails when the comparison reaches it.
ErrorEjecucion PedidoConcierneCocina(const ClassConfigImpresora& impresora, const Pedido& pedido,
                                     bool* concierne);
