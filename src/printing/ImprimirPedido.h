#pragma once

#include "printing/TicketCliente.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class TablaImpresoras;
struct ClassConfigImpresora;
struct ConfigGeneral;
struct Pedido;

// What a print run reads at the moment of the call: the current order, the general settings the
// customer ticket shows and where the tickets go.
struct TrabajoImpresion {
    const Pedido& pedido;
    const ConfigGeneral& config;
    EntornoTicket entorno;
};

// Copies of the order one printer prints for estadoPedido and formaEntrega; 0 means none.
qint16 CopiasPedido(const ClassConfigImpresora& impresora, const QString& estadoPedido,
                    const QString& formaEntrega);

// Prints the order on slots 1 to 10 in turn, each printer its own ticket and copies. aplazarCocina
// holds back the kitchen ticket of a scheduled order; soloCocina prints on kitchen printers only.
// A failing printer is reported by its ticket and the next one is still served.
void ImprimirPedido(const TablaImpresoras& impresoras, const TrabajoImpresion& trabajo,
                    const QString& estadoPedido, const QString& formaEntrega, bool aplazarCocina,
                    bool soloCocina);

// copias complete tickets (kitchen or customer, as the record is) on one printer; fewer than 1
// prints nothing. A failed copy shows its message and the next copy is still attempted.
void ImprimirEnImpresora(const ClassConfigImpresora& impresora, qint16 copias,
                         const TrabajoImpresion& trabajo);

// The slot the single-ticket buttons print on; nullopt when no slot qualifies.
// New-order window: slot 1, else slot 2, whatever kind of printer it is.
std::optional<int> SlotTicketUnicoPedidoNuevo(const TablaImpresoras& impresoras);
// History: slot 1, else the first of slots 2 to 10 that is not a kitchen printer.
std::optional<int> SlotTicketUnicoHistorial(const TablaImpresoras& impresoras);

// One copy on the chosen slot, or the box asking for a printer to be set up when there is none.
void ImprimirTicketUnicoPedidoNuevo(const TablaImpresoras& impresoras,
                                    const TrabajoImpresion& trabajo);
void ImprimirTicketUnicoHistorial(const TablaImpresoras& impresoras,
                                  const TrabajoImpresion& trabajo);
