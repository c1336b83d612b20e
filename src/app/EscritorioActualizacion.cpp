// Self-update wired to the main window, the configuration download and the order poll.

#include "app/Escritorio.h"

#include "core/ui/Form1.h"

void Escritorio::ConectarActualizaciones() {
    // Once the updater runs, the program ends as it does when it closes itself.
    QObject::connect(&actualizaciones, &ComprobacionActualizaciones::ActualizadorLanzado,
                     &Principal(), [this] { Principal().Descargar(); });
    QObject::connect(&Principal(), &Form1::ComprobacionActualizacionesElegida, &Principal(),
                     [this] { actualizaciones.ComprobarActualizaciones(true); });
    QObject::connect(&configuracion, &Configuracion::ComprobacionActualizacionesDebida,
                     &Principal(), [this] { actualizaciones.ComprobarActualizaciones(false); });
    QObject::connect(&consulta, &ConsultaPedidos::ActualizacionOrdenada, &Principal(),
                     [this] { actualizaciones.ActualizarAhora(); });
}
