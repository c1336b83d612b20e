#pragma once

#include "core/Estado.h"
#include "platform/Dialogos.h"

// Boxes that must not wait for anybody become notices: a ticket built for the print queue that
// reports a broken command in its printer's settings while an automatic flow runs, say. The
// notice goes to the main window's information line; the answer is always "Aceptar", and an
// open box's continuation runs at once from the event loop.
class DialogosNotificacion final : public Dialogos {
public:
    explicit DialogosNotificacion(Estado& estado) : estado(estado) {}

    RespuestaDialogo Mostrar(const QString& texto, BotonesDialogo, IconoDialogo,
                             const QString&) override {
        estado.Notificar(texto);
        return RespuestaDialogo::Aceptar;
    }

    void Abrir(const QString& texto, BotonesDialogo, IconoDialogo, const QString&,
               const QObject* contexto, std::function<void(RespuestaDialogo)> alCerrar) override {
        estado.Notificar(texto);
        ResponderDespues(contexto, std::move(alCerrar), RespuestaDialogo::Aceptar);
    }

private:
    Estado& estado;
};
