#pragma once

#include <QString>

#include <functional>
#include <optional>

class ClienteBackend;
class QObject;
class Dialogos;
class Estado;
struct Pedido;

// Path and query of the single-order request, without the time stamp.
QString ConsultaObtenerPedido(const Estado& estado, const QString& numeroPedido);

// Requests one order by its establishment order number and reads it into destino, never into the
// current order (which may be waiting for its answer on screen). Gives the readable text when the
// answer was an order text (empty when the reading then failed, whose message has been shown);
// nothing when the request failed or the answer was not an order text, and then destino is left
// as it was.
std::optional<QString> ObtenerPedido(const Estado& estado, ClienteBackend& cliente,
                                     Dialogos& dialogos, const QString& numeroPedido,
                                     Pedido& destino);

// ObtenerPedido without any wait: fin gets the order read (nothing as ObtenerPedido gives
// nothing) from the event loop, and not at all once contexto is gone.
void ObtenerPedidoAsincrono(const Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const QString& numeroPedido, QObject* contexto,
                            std::function<void(const std::optional<Pedido>& pedido)> fin);
