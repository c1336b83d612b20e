#pragma once

#include "core/Pedido.h"
#include "platform/ErrorEjecucion.h"

#include <QString>

struct ConfigGeneral;

// Failures of a reading: the number and description its message box shows.
namespace ErrorLecturaPedido {
inline constexpr int Desbordamiento = 6;    // units or ids outside their integer range
inline constexpr int FueraDeIntervalo = 9;  // a missing section or field, no product lines
inline constexpr int TiposNoCoinciden = 13; // a units or id field that is not a number
} // namespace ErrorLecturaPedido

// Resets an order to the empty record.
void VaciarPedido(Pedido& pedido);

// True when a response, as received and before any repair, is an order text: "#" at both ends,
// something between them and no line feed anywhere.
bool EsTextoPedido(const QString& respuesta);

struct LecturaPedido {
    QString texto; // the readable text, CR LF line ends; empty when the reading failed
    ErrorEjecucion error;
};

// Fields of the details section (5) and of a product line (5, or 6 with kitchen lines).
inline constexpr qsizetype CamposDetallesPedido = 19;

// Shown above the buttons of an order whose record has the wrong shape (Pedido::FormatoNoValido).
QString AvisoFormatoNoValido();

// Reads an order text (the raw response; it is repaired here) into pedido, which is emptied first.
// Fields are taken from their defined positions only; a details section without exactly
// CamposDetallesPedido fields, or a product line without 5 or 6, marks the order
// FormatoNoValido (it is still read: the staff see it, with the warning, and decide).
// mostrarcpr and mostrarquiena of config decide the promotion lines of the readable text. On a
// failure the reading stops: fields read before it keep their values, the rest stay empty.
LecturaPedido LeerPedido(const QString& textoPedido, const ConfigGeneral& config, Pedido& pedido);

// "Se ha producido un error. Tipo de error = 9. Descripción: ..."
QString MensajeErrorEjecucion(const ErrorEjecucion& error);

// FechaAceptado plus TiempoEstimado minutes as "H:mm" (24-hour clock, hours without a leading
// zero, so midnight is "0:00"). A missing date counts as midnight and minutes that are not a
// number as none.
QString HoraPrevistaEntrega(const Pedido& pedido);
