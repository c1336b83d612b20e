#pragma once

#include "messages/Mensaje.h"

#include <QObject>
#include <QString>

#include <optional>

class Estado;

// A poll response holding "mensajeestablec" becomes the desk's current message.
class RecepcionMensaje : public QObject {
    Q_OBJECT

public:
    // actual is the desk's current message, which the message windows read.
    RecepcionMensaje(Estado& estado, std::optional<Mensaje>& actual);

    // The response becomes the current message, the message is pending and the poll pauses (with
    // intervaloescaneopedactualizado above 0 the withdrawal check starts); then
    // MensajeAnunciado.
    void Recibir(const QString& respuesta);

signals:
    // The current message waits for its answer: FormMensajeNuevo is filled from it, the melody
    // starts, and the window comes up topmost without taking the focus, TextRespuesta holding
    // the input focus.
    void MensajeAnunciado();

private:
    Estado& estado;
    std::optional<Mensaje>& actual;
};
