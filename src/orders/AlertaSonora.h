#pragma once

#include <QtGlobal>

// What a tick of TimerMusica looks at.
struct SituacionAlerta {
    bool pedidoPendiente = false;
    // The new-order window's TimerSilenciar is running.
    bool silenciandoPedido = false;
    // FormAceptarPedido, FormRechazarPedido or FormProductosRechazarIngredientesPedido is visible.
    bool ventanaRespuestaVisible = false;
    bool mensajePendiente = false;
    // The message window's TimerSilenciarMensaje is running.
    bool silenciandoMensaje = false;
    qint16 tiporeproaudio = 0;
    // The embedded player reports "Detenido".
    bool reproductorDetenido = true;
};

// An order or message is waiting for somebody and nobody is dealing with it.
bool AlertaDebida(const SituacionAlerta& s);

// Whether this tick issues ReproducirMelodia: when the alert is due, at every tick with the
// command back end (its "Play" lets a playing file go on), only once playback has stopped with
// the player (tiporeproaudio 1), so a melody still playing is not cut and restarted.
bool ReproducirEnTick(const SituacionAlerta& s);
