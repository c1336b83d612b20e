#pragma once

class TablaImpresoras;
struct TrabajoImpresion;

// The three reprints the history offers for a past order.
enum class Reimpresion {
    // One copy on the history's ticket printer: slot 1, else the first slot from 2 to 10 that is
    // not a kitchen printer; without one, the box asking for a ticket printer.
    Ticket,
    // Every kitchen printer, with its copies for the order's state and delivery form.
    Cocina,
    // Every printer, as after an answer but without holding back a scheduled order's kitchen
    // ticket.
    Completo,
};

// Prints the order of trabajo (a copy the history holds) as the reprint asks.
void Reimprimir(Reimpresion reimpresion, const TablaImpresoras& impresoras,
                const TrabajoImpresion& trabajo);
