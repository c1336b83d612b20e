#pragma once

#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "printing/TicketCliente.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class ColaImpresion;
class Dialogos;
class PaginaImpresora;
class TablaImpresoras;
struct ClassConfigImpresora;

// What a print run prints: copies of the order and of the general settings taken when it was
// decided, so that nothing that happens afterwards (the next order read by a poll, a new
// configuration) can change a ticket on its way.
//
// With a queue every ticket is handed to it and the run returns at once; the queue reports what
// the printers did. Without one (tools, the dispatch's own tests) each ticket is written to
// entorno.puerto before the next. Either way entorno.dialogos reports a ticket that could not be
// built (a broken command in the printer's settings).
struct TrabajoImpresion {
    Pedido pedido;
    ConfigGeneral config;
    EntornoTicket entorno;
    ColaImpresion* cola = nullptr;
    // Boxes that answer the staff's own click (no printer to print on); entorno.dialogos when
    // left empty.
    Dialogos* dialogosPersonal = nullptr;
    // Without a queue: where driver ("DW") tickets are drawn. Left empty, they are not printed.
    PaginaImpresora* pagina = nullptr;

    Dialogos& DialogosPersonal() const {
        return dialogosPersonal ? *dialogosPersonal : entorno.dialogos;
    }
};

// What a print run did: tickets handed to the queue or written, and tickets that failed while
// they were built or written.
struct ResultadoImpresion {
    int tickets = 0;
    int fallidos = 0;

    ResultadoImpresion& operator+=(const ResultadoImpresion& otro) {
        tickets += otro.tickets;
        fallidos += otro.fallidos;
        return *this;
    }
};

// The most copies one printer prints of one order. Counts come from the downloaded configuration
// (16-bit: up to 32,767, times ten printers); more than a few copies of a ticket is never meant,
// and 10 still covers a kitchen that hands one to every station.
inline constexpr qint16 MaxCopiasPorImpresora = 10;

// Copies of the order one printer prints for estadoPedido and formaEntrega; 0 means none, at most
// MaxCopiasPorImpresora.
qint16 CopiasPedido(const ClassConfigImpresora& impresora, const QString& estadoPedido,
                    const QString& formaEntrega);

// Prints the order on slots 1 to 10 in turn, each printer its own ticket and copies. aplazarCocina
// holds back the kitchen ticket of a scheduled order; soloCocina prints on kitchen printers only.
// A failing printer is reported by its ticket and the next one is still served.
ResultadoImpresion ImprimirPedido(const TablaImpresoras& impresoras,
                                  const TrabajoImpresion& trabajo, const QString& estadoPedido,
                                  const QString& formaEntrega, bool aplazarCocina, bool soloCocina);

// copias complete tickets (kitchen or customer, as the record is) on one printer; fewer than 1
// prints nothing. A failed copy shows its message and the next copy is still attempted.
// slot: the record's number in the table, 0 when it comes from elsewhere.
ResultadoImpresion ImprimirEnImpresora(const ClassConfigImpresora& impresora, qint16 copias,
                                       const TrabajoImpresion& trabajo, int slot = 0);

// The ticket kinds as the unprinted list names them.
QString TipoTicketCliente();
QString TipoTicketCocina();
QString TipoTicketCancelacion();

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
