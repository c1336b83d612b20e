#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct Pedido;

// The current customer or platform message as the poll delivered it. Missing keys read as
// empty texts; the desk writes respuesta once the message has been answered.
struct Mensaje {
    // "id" as sent back with the answer: the whole number nearest the value when it lies within
    // 32 bits, 0 otherwise (a number or a numeric text alike).
    qint32 id = 0;
    // "id" as received, for the status check of the message.
    QString idTexto;
    QString asunto;
    QString mensaje;
    QString numeropedidoest;
    // "tipo" 2: the customer (or the platform) asks to cancel the order.
    bool solicitudCancelacion = false;
    QString quienenvia;
    QString respuesta;

    friend bool operator==(const Mensaje&, const Mensaje&) = default;
};

// A response holding "mensajeestablec": repaired as UTF-8 read byte by byte, then parsed as
// JSON. Anything unreadable leaves the keys it concerns empty.
Mensaje LeerMensaje(const QString& respuesta);

// The header (labCabInfoMensaje) and hint (labInfoMensaje) of a message; nothing for a sender
// other than "US", "RE" and "BZ", whose windows keep what they showed.
struct TextosInfoMensaje {
    QString cabecera;
    QString indicacion;
};
std::optional<TextosInfoMensaje> TextosInfo(const QString& quienenvia, bool solicitudCancelacion);

// Caption of the order frame: number and state, and for an accepted order the minutes with the
// expected delivery time, or that no time was given.
QString ResumenPedidoMensaje(const Pedido& pedido);

// What the message window does with an order it could fetch.
enum class BotonesMensaje {
    Respuesta,   // butResponder and butVisto
    Cancelacion, // butNoCancelarPed and butCancelarPed
};
struct DisposicionMensaje {
    BotonesMensaje botones = BotonesMensaje::Respuesta;
    // Pre-filled reply; empty leaves TextRespuesta empty.
    QString respuestaPrevia;
};
// A cancellation request about an accepted order offers the cancellation pair. One about an
// order already rejected or cancelled offers the reply pair with the reply pre-filled; a plain
// message, one without an order, or one whose order could not be fetched (pedido empty) offers
// the reply pair, so every message can be answered.
DisposicionMensaje DisponerMensaje(const Mensaje& mensaje, const Pedido* pedido);

// "El pedido ya está rechazado/cancelado, no se puede cancelar"
QString TextoPedidoYaCancelado();

// One reason button of FormNoCancelarPed.
struct MotivoNoCancelar {
    QString nombre;
    QString texto;
    QString respuesta;
};
inline constexpr int NumeroMotivosNoCancelar = 3;
MotivoNoCancelar MotivoNoCancelarDe(int indice);

// The order view's cancel button (Rechazar, "Cancelar Pedido") by rechazaraceptado: never for
// an order that is not accepted; 1 always, 2 only paid, 3 only unpaid, anything else never.
bool BotonCancelarVisible(const Pedido& pedido, qint16 rechazaraceptado);
