#pragma once

#include "core/Pedido.h"

#include <QString>

#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;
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

// Fetches the message's order as a copy of its own (the current order is left alone); nothing
// when the message names none or the request or its reading failed (the reading's box has then
// been shown).
std::optional<Pedido> ObtenerPedidoMensaje(const Estado& estado, ClienteBackend& cliente,
                                           Dialogos& dialogos, const Mensaje& mensaje);
