#pragma once

#include "platform/ErrorEjecucion.h"
#include "printing/ImprimirPedido.h"

class TablaImpresoras;
struct ClassConfigImpresora;
struct Pedido;

// The warning line of a cancelled order, followed by its number.
inline constexpr char16_t TextoCancelacion[] = u"ATENCIÓN: SE HA CANCELADO EL PEDIDO ";

// One cancellation warning on an ESC/POS kitchen printer: the date and time, then the warning
// line in large print. Printed only when the printer had a part of the order to prepare;
// otherwise the port is never opened. A failure is shown naming the printer and returned.
ErrorEjecucion TicketCancelacionESCPOS(const ClassConfigImpresora& impresora, const Pedido& pedido,
                                       EntornoTicket entorno);

// Tells every kitchen printer that had a part of the order that it has been cancelled, slots 1
// to 10 in turn, one copy each. Customer printers print nothing; a failing printer is reported
// and the next one is still served.
// With a queue, the order's kitchen tickets still waiting in it are dropped first.
ResultadoImpresion ImprimirCancelacion(const TablaImpresoras& impresoras,
                                       const TrabajoImpresion& trabajo);
