// Self-update wired to the main window, the configuration download and the order poll.

#include "app/Escritorio.h"

#include "core/ui/Form1.h"

void Escritorio::ConectarActualizaciones() {
    // Once the updater runs, the program ends as it does when it closes itself.
    actualizaciones.Ganchos().TerminarPrograma = [this] {
        Principal().Descargar();
    };
    QObject::connect(&Principal(), &Form1::ComprobacionActualizacionesElegida, &Principal(),
                     [this] { actualizaciones.ComprobarActualizaciones(true); });
    configuracion.Ganchos().ComprobarActualizaciones = [this](bool manual) {
        actualizaciones.ComprobarActualizaciones(manual);
    };
    consulta.Ganchos().ActualizarAhora = [this] {
        actualizaciones.ActualizarAhora();
    };
}
