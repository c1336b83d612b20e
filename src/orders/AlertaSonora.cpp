/*
 * Decides, from one tick's SituacionAlerta, whether an alert is owed and whether that tick should
 * issue ReproducirMelodia.
 */
#include "orders/AlertaSonora.h"

bool AlertaDebida(const SituacionAlerta& s) {
    const bool pedido = s.pedidoPendiente && !s.silenciandoPedido && !s.ventanaRespuestaVisible;
    const bool mensaje = s.mensajePendiente && !s.silenciandoMensaje;
    return pedido || mensaje;
}

bool ReproducirEnTick(const SituacionAlerta& s) {
    return AlertaDebida(s) && (s.tiporeproaudio != 1 || s.reproductorDetenido);
}
