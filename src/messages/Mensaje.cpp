/*
 * Turns a polled message response into a Mensaje and derives what the message windows show for it
 * and its order. LeerMensaje repairs the text, parses it as JSON and reads each key, with id and
 * tipo going through NumeroDe, which accepts either a JSON number or a numeric text. TextosInfo,
 * ResumenPedidoMensaje, DisponerMensaje, MotivoNoCancelarDe and BotonCancelarVisible read only
 * their arguments and keep no state, so callers may use them in any order.
 */
#include "messages/Mensaje.h"

#include "core/Json.h"
#include "core/Pedido.h"
#include "core/TextoURL.h"
#include "orders/ContenidoPedido.h"
#include "orders/LeerPedido.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A number, or a text holding one in the reader's number grammar.
std::optional<DecimalJSON> NumeroDe(const ValorJSON& valor) {
    if (valor.EsNumero()) {
        return valor.Numero();
    }
    // A text is trimmed before it is read, so surrounding spaces do not stop a numeric text from
    // counting.
    if (valor.EsTexto()) {
        return DecimalJSON::Leer(valor.Texto().trimmed());
    }
    // A value that is neither a number nor a text yields nothing, which the callers treat as a
    // missing value.
    return std::nullopt;
}

// Out-of-range values fall to 0 instead of being truncated: 3000000000 exceeds the qint32 maximum
// of 2147483647 and gives 0, the same as an unreadable or missing id.
qint32 Entero32(const ValorJSON& valor) {
    const std::optional<DecimalJSON> numero = NumeroDe(valor);
    if (!numero) {
        return 0;
    }
    const std::optional<qint64> entero = numero->EnteroRedondeado64();
    // Both bounds are checked against the 64-bit value, so an id that cannot be represented is
    // never narrowed.
    if (!entero || *entero < std::numeric_limits<qint32>::min() ||
        *entero > std::numeric_limits<qint32>::max()) {
        return 0;
    }
    return static_cast<qint32>(*entero);
}

// Compared through Entero64, unlike id, which goes through EnteroRedondeado64; a missing or
// non-numeric tipo is not a cancellation request.
bool EsDos(const ValorJSON& valor) {
    const std::optional<DecimalJSON> numero = NumeroDe(valor);
    return numero && numero->Entero64() == 2;
}

} // namespace

Mensaje LeerMensaje(const QString& respuesta) {
    Mensaje m;
    // A response that does not parse leaves the default message: id 0, empty texts and no
    // cancellation request.
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(CorregirUTF8(respuesta));
    if (!raiz) {
        return m;
    }
    // The same value is read twice: as a number for the answer's query and as text for the status
    // check.
    const ValorJSON& id = raiz->Item(u"id"_s);
    m.id = Entero32(id);
    m.idTexto = id.Texto();
    m.asunto = raiz->Item(u"asunto"_s).Texto();
    m.mensaje = raiz->Item(u"mensaje"_s).Texto();
    m.numeropedidoest = raiz->Item(u"numeropedidoest"_s).Texto();
    m.solicitudCancelacion = EsDos(raiz->Item(u"tipo"_s));
    m.quienenvia = raiz->Item(u"quienenvia"_s).Texto();
    m.respuesta = raiz->Item(u"respuesta"_s).Texto();
    return m;
}

// "US" and "RE" both take the customer wording, and "BZ" the platform wording; for example, "RE"
// with a cancellation request gets the customer cancellation hint.
std::optional<TextosInfoMensaje> TextosInfo(const QString& quienenvia, bool solicitudCancelacion) {
    const bool cliente = quienenvia == u"US"_s || quienenvia == u"RE"_s;
    if (!cliente && quienenvia != u"BZ"_s) {
        return std::nullopt;
    }
    TextosInfoMensaje textos;
    textos.cabecera = cliente ? u"MENSAJE DE CLIENTE"_s : u"MENSAJE DE BRINZOLA"_s;
    if (solicitudCancelacion) {
        textos.indicacion =
            cliente ? u"Puedes cancelar el pedido pulsando en \"Cancelar pedido\" o no admitir la "
                      "cancelación, pudiendo añadir información para el cliente en \"Tu "
                      "respuesta\""_s
                    : u"Puedes cancelar el pedido pulsando en \"Cancelar pedido\" o no admitir la "
                      "cancelación, pudiendo añadirnos información en \"Tu respuesta\""_s;
    } else {
        textos.indicacion =
            cliente ? u"Puedes responderle escribiendo abajo \"Tu respuesta\" y pulsando en "
                      "responder (recomendado), o solamente indicar al cliente \"Visto\""_s
                    : u"Puedes respondernos escribiendo abajo \"Tu respuesta\" y pulsando en "
                      "responder (recomendado), o solamente indicarnos \"Visto\""_s;
    }
    return textos;
}

// For order "123" with time "30", this gives "Pedido 123 (<state> - 30 minutos - Hora prev.
// entrega: <hour>)"; an order that is not accepted gives just "Pedido 123 (<state>)".
QString ResumenPedidoMensaje(const Pedido& pedido) {
    const QString inicio = u"Pedido "_s + pedido.NumeroPedido + u" ("_s + pedido.Estado;
    if (!EsEstadoAceptado(pedido.Estado)) {
        return inicio + u")"_s;
    }
    const QString minutos = pedido.TiempoEstimado;
    const std::optional<DecimalJSON> numero = DecimalJSON::Leer(minutos.trimmed());
    // The literal text "null" and any number reading as zero ("0", "0.0") mean no time; an
    // unreadable text such as "abc" is shown as it stands.
    const bool sinTiempo = minutos == u"null"_s || (numero && numero->EsCero());
    if (sinTiempo) {
        return inicio + u" - Tiempo estimado no especificado)"_s;
    }
    return inicio + u" - "_s + minutos + u" minutos - Hora prev. entrega: "_s +
           HoraPrevistaEntrega(pedido) + u")"_s;
}

QString TextoPedidoYaCancelado() {
    return u"El pedido ya está rechazado/cancelado, no se puede cancelar"_s;
}

// The default is the reply pair with no pre-filled reply; only a cancellation request with an
// order changes it.
DisposicionMensaje DisponerMensaje(const Mensaje& mensaje, const Pedido* pedido) {
    DisposicionMensaje d;
    if (pedido == nullptr || !mensaje.solicitudCancelacion) {
        return d;
    }
    if (EsEstadoAceptado(pedido->Estado)) {
        d.botones = BotonesMensaje::Cancelacion;
    } else {
        d.respuestaPrevia = TextoPedidoYaCancelado();
    }
    return d;
}

// Indices run from 0 to NumeroMotivosNoCancelar - 1; any other index gives an empty reason with
// every text empty.
MotivoNoCancelar MotivoNoCancelarDe(int indice) {
    switch (indice) {
    case 0:
        return {u"butNCNoEspecificado"_s, u"No especificado"_s,
                u"No especificado motivo de no cancelación, lo sentimos."_s};
    case 1:
        return {u"butNCYaEnPreparacion"_s, u"Ya en preparación"_s,
                u"El pedido ya está en preparación, lo sentimos."_s};
    case 2:
        return {u"butNCYaEnReparto"_s, u"Ya en reparto"_s,
                u"El pedido ya está en reparto, lo sentimos."_s};
    default:
        return {};
    }
}

// The state is checked first, so rechazaraceptado matters only for accepted orders.
bool BotonCancelarVisible(const Pedido& pedido, qint16 rechazaraceptado) {
    if (!EsEstadoAceptado(pedido.Estado)) {
        return false;
    }
    // The payment state is upper-cased before the comparison, so "pagado" and "Pagado" count as
    // paid.
    const bool pagado = pedido.EstadoPago.toUpper() == u"PAGADO"_s;
    switch (rechazaraceptado) {
    case 1:
        return true;
    case 2:
        return pagado;
    case 3:
        return !pagado;
    default:
        return false;
    }
}
