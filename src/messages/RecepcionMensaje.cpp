#include "messages/RecepcionMensaje.h"

#include "core/Estado.h"

void RecibirMensaje(Estado& estado, std::optional<Mensaje>& actual, const QString& respuesta,
                    const GanchosRecepcionMensaje& ganchos) {
    actual = LeerMensaje(respuesta);
    estado.AnunciarMensaje();
    if (ganchos.MostrarMensaje) {
        ganchos.MostrarMensaje();
    }
    if (ganchos.ReproducirMelodia) {
        ganchos.ReproducirMelodia();
    }
    if (ganchos.MostrarVentana) {
        ganchos.MostrarVentana();
    }
}
