#pragma once

#include "platform/ErrorEjecucion.h"
#include "printing/FlujoESCPOS.h"

#include <QString>

#include <optional>

class Dialogos;
class PuertoImpresora;
class Reloj;
struct ClassConfigImpresora;
struct ConfigGeneral;
struct Pedido;

// What a ticket needs from outside: the port it writes to, the clock its date line reads and
// the boxes that report a failed copy. All three outlive the call.
struct EntornoTicket {
    PuertoImpresora& puerto;
    const Reloj& reloj;
    Dialogos& dialogos;
};

// Puts each option of a product on its own line and a comma-separated option value one item per
// line, indented: " -Salsas: a, b - Pan: c" becomes " -Salsas: \n  a\n  b\n -Pan: c".
QString ReformarOpciones(const QString& opciones);

// One copy of the customer ticket of pedido on an ESC/POS printer. A failure stops the copy, is
// shown as a message box naming the printer and is returned so the caller can go on with the
// next copy.
ErrorEjecucion TicketClienteESCPOS(const ClassConfigImpresora& impresora, const Pedido& pedido,
                                   const ConfigGeneral& config, EntornoTicket entorno);

// The vocabulary every ESC/POS ticket is written in, with one printer record's commands and
// replacement flags. The connection is opened by Abrir; nothing reaches the port before that.
class EscritorTicket {
public:
    EscritorTicket(const ClassConfigImpresora& impresora, EntornoTicket entorno);

    bool Abierto() const { return conexion_.has_value(); }
    // The open connection, for tickets that write beyond this vocabulary.
    ConexionESCPOS& Conexion() { return *conexion_; }
    // Opens the connection and sends the initialisation and character-set commands.
    void Abrir();
    void Grande();
    void Normal();
    void GrandeONormal(bool grande) { grande ? Grande() : Normal(); }
    void Separador();
    // The text with both replacement flags.
    void Linea(const QString& texto);
    // The text already cleaned by the caller: only the PC858 mapping still applies.
    void LineaLimpia(const QString& texto);
    void LineasEnBlanco(int n);
    void LineaConImporte(const QString& izquierda, const QString& importe, int columnas);
    void FechaHora();
    // Wrapped to the columns of normal or large print.
    void LineaAjustada(const QString& texto, bool grande);
    // The closing commands that are set, in their order.
    void ComandosFinales();
    // Closes the connection (when open) and shows the first failure of the ticket, if any.
    ErrorEjecucion Cerrar(ErrorEjecucion previo = {});
    // The same without the message box, for tickets that word their failure themselves.
    ErrorEjecucion CerrarSinAviso(ErrorEjecucion previo = {});

    const ClassConfigImpresora& impresora;

private:
    EntornoTicket entorno_;
    std::optional<ConexionESCPOS> conexion_;
};

// The order as a ticket may print it: every text of it cleaned of control characters, line
// breaks included, before any layout adds its own.
Pedido PedidoParaTicket(const Pedido& pedido);

// Plain replacement when the record asks for it.
QString Limpiar(const ClassConfigImpresora& impresora, const QString& texto);

// A number as the order text carries it ("15", "2,50"); nullopt for anything else.
std::optional<double> LeerNumeroTicket(const QString& texto);
