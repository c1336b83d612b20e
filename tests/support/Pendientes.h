#pragma once

// Putting a desk in the state a test starts from, through Estado's own events.

#include "core/Estado.h"

// An order on screen waiting for its answer (announced), or none (answered); nothing happens
// when the desk is already so.
inline void PonerPendientePedido(Estado& estado, bool pendiente) {
    if (pendiente == estado.PedidoPendiente()) {
        return;
    }
    pendiente ? estado.AnunciarPedido() : estado.ResolverPedido(TipoRespuesta::Aceptacion);
}

// The same for a message.
inline void PonerPendienteMensaje(Estado& estado, bool pendiente) {
    if (pendiente == estado.MensajePendiente()) {
        return;
    }
    pendiente ? estado.AnunciarMensaje() : estado.ResolverMensaje();
}
