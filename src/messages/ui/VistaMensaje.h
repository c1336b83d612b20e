#pragma once

#include "core/Pedido.h"

#include <QString>

#include <functional>
#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;
class QObject;
class QWidget;
struct Mensaje;
struct Pedido;

// The message view shared by FormMensajeNuevo and FormMensajeAnterior: subject, body, reply box,
// sender header and the order frame, under the same names in both windows.

// Creates the view on ventana inside a vertical layout it sets; the caller adds its buttons to
// the layout it gets back through the window's layout().
void CrearVistaMensaje(QWidget& ventana, bool conIndicacion);

// labAsunto and TextMensaje.
void MostrarTextosMensaje(QWidget& ventana, const Mensaje& mensaje);

// The order frame: hidden without a fetched order; otherwise shown with the order's summary as
// caption and its customer, telephone, delivery, total, payment method and placing time.
void MostrarMarcoPedido(QWidget& ventana, const Pedido* pedido);

// labCabInfoMensaje and, when the window has it, labInfoMensaje, by sender and kind; a sender the
// desk does not know leaves both as they were.
void MostrarInfoMensaje(QWidget& ventana, const Mensaje& mensaje, bool solicitudCancelacion);

// Fetches a message's order (numeroPedido, not empty: a message without an order has none to
// fetch) as a copy of its own, without any wait; the current order is left alone. fin gets it
// from the event loop, and not at all once contexto is gone: nothing when the request or its
// reading failed (the reading's box has then been shown). Whoever uses it checks first that the
// message it was fetched for is still the one shown.
void ObtenerPedidoMensaje(const Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                          const QString& numeroPedido, QObject* contexto,
                          std::function<void(const std::optional<Pedido>& pedido)> fin);
