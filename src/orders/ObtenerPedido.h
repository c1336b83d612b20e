#pragma once

#include <QString>

#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;

// Path and query of the single-order request, without the time stamp.
QString ConsultaObtenerPedido(const Estado& estado, const QString& numeroPedido);

// Requests one order by its establishment order number and reads it into the current order.
// Gives the readable text for the previous-order window when the answer was an order text (empty
// when the reading then failed, whose message has been shown); nothing when the request failed
// or the answer was not an order text, and then the current order is left as it was.
std::optional<QString> ObtenerPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                                     const QString& numeroPedido);
