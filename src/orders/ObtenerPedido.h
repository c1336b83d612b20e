#pragma once

#include "core/Pedido.h"

#include <QString>

#include <functional>
#include <optional>

class ClienteBackend;
class QObject;
class Dialogos;
class Estado;

// Path and query of the single-order request, without the time stamp.
QString ConsultaObtenerPedido(const Estado& estado, const QString& numeroPedido);

// One order as its request read it, into a record of its own: never the current order, which may
// be waiting for its answer on screen.
struct PedidoObtenido {
    ::Pedido pedido;
    // The readable text, CR LF line ends; empty when the reading failed.
    QString texto;
    // False when the reading failed (its message box has then been shown and closed): pedido
    // holds only what was read before the failure.
    bool completo = false;
};

// Requests one order by its establishment order number without any wait. fin gets it from the
// event loop, and not at all once contexto is gone: nothing when the request failed or the answer
// was not an order text; otherwise the order read, whole or not, and when not whole, only once
// the box telling why has been closed. The settings that shape the readable text are taken as the
// request is sent.
void ObtenerPedidoLeidoAsincrono(
    const Estado& estado, ClienteBackend& cliente, Dialogos& dialogos, const QString& numeroPedido,
    QObject* contexto, std::function<void(const std::optional<PedidoObtenido>& obtenido)> fin);

// ObtenerPedidoLeidoAsincrono giving the order only, even one whose reading failed.
void ObtenerPedidoAsincrono(const Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const QString& numeroPedido, QObject* contexto,
                            std::function<void(const std::optional<Pedido>& pedido)> fin);
