#include "messages/RecepcionMensaje.h"

#include "core/Estado.h"

void RecibirMensaje(Estado& estado, std::optional<Mensaje>& actual, const QString& respuesta,
                    const GanchosRecepcionMensaje& ganchos) {
    actual = LeerMensaje(respuesta);
    estado.MensajePendiente = true;
    emit estado.PausarTimerPedidos();
    if (ganchos.MostrarMensaje) {
        ganchos.MostrarMensaje();
    }
    if (ganchos.ReproducirMelodia) {
        ganchos.ReproducirMelodia();
    }
    if (ganchos.MostrarVentana) {
        ganchos.MostrarVentana();
    }
    const qint32 intervalo = estado.ConfigGeneral.intervaloescaneopedactualizado;
    if (intervalo > 0) {
        emit estado.IniciarTimerPedActualizado(intervalo);
    }
}
