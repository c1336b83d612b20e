/*
 * Turns a poll response into the shared current message, marks it pending in Estado, then
 * announces it.
 */
#include "messages/RecepcionMensaje.h"

#include "core/Estado.h"

RecepcionMensaje::RecepcionMensaje(Estado& estado, std::optional<Mensaje>& actual)
    : estado(estado), actual(actual) {}

void RecepcionMensaje::Recibir(const QString& respuesta) {
    actual = LeerMensaje(respuesta);
    estado.AnunciarMensaje();
    emit MensajeAnunciado();
}
