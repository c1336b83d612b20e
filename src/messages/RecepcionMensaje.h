#pragma once

#include "messages/Mensaje.h"

#include <QString>

#include <functional>
#include <optional>

class Estado;

// The windows' part of a new message. The application fills them; an empty hook does nothing.
struct GanchosRecepcionMensaje {
    // Fills FormMensajeNuevo from the current message (MostrarMensaje).
    std::function<void()> MostrarMensaje;
    std::function<void()> ReproducirMelodia;
    // Shows FormMensajeNuevo topmost without taking the focus; TextRespuesta gets the input focus.
    std::function<void()> MostrarVentana;
};

// A poll response holding "mensajeestablec": it becomes the current message, the message is
// pending and the poll pauses, the window is filled, the melody starts, the window comes up and,
// with intervaloescaneopedactualizado above 0, the withdrawal check starts.
void RecibirMensaje(Estado& estado, std::optional<Mensaje>& actual, const QString& respuesta,
                    const GanchosRecepcionMensaje& ganchos);
