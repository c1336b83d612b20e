#pragma once

#include "core/Pedido.h"

#include <QString>

#include <functional>
#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;
class QObject;

// A past order as the history windows hold it: their own copy, never the desk's current order,
// so looking back at an order cannot disturb one that is being answered.
struct PedidoLeido {
    ::Pedido pedido;
    QString texto; // the readable text, CR LF line ends
};

// Requests one order by its establishment order number into a copy of its own, without any wait:
// fin gets it from the event loop, and not at all once contexto is gone. Nothing when the request
// failed, the answer was not an order text, or its reading failed (whose message box has then
// been shown): an order read only in part is not offered for reprinting or cancelling.
void ObtenerPedidoAnteriorAsincrono(
    const Estado& estado, ClienteBackend& cliente, Dialogos& dialogos, const QString& numeroPedido,
    QObject* contexto, std::function<void(const std::optional<PedidoLeido>& leido)> fin);
