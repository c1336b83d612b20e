// Sales summaries: the reports window from the main window's "Informes", and the summaries the
// backend orders through the new-order poll.

#include "app/Escritorio.h"

#include "core/ui/Form1.h"
#include "platform/Reloj.h"
#include "printing/ui/PaginaImpresoraQt.h"
#include "reports/ui/FormInformes.h"

using namespace Qt::StringLiterals;

PaginaImpresora& Escritorio::PaginaDriver() {
    if (!paginaDriver) {
        paginaDriver = std::make_unique<PaginaImpresoraQt>();
    }
    return *paginaDriver;
}

FormInformes& Escritorio::VentanaInformes() {
    return ventanas.Ventana<FormInformes>(u"FormInformes"_s, [this] {
        return std::make_unique<FormInformes>(
            servicios.reloj.Ahora().date(),
            [this](int opcion, const QDate& desde, const QDate& hasta) {
                informes->ImprimirResumenVentas(opcion, desde, hasta);
            });
    });
}

void Escritorio::ConectarInformes() {
    // Every summary leaves through EnviarResumen, on the printer port or the driver page.
    informes = std::make_unique<::InformesVentas>(
        estado, cliente, servicios.dialogos, servicios.reloj,
        [this](const ResumenImprimible& resumen) {
            EnviarResumen(resumen, {puertoImpresora, PaginaDriver(), servicios.dialogos});
        });
    Principal().Ganchos().MostrarInformes = [this] {
        FormInformes& ventana = VentanaInformes();
        ventana.show();
        ventana.raise();
        ventana.activateWindow();
    };
    consulta.Ganchos().ImprimirResumenVentas = [this](int opcion) {
        informes->ImprimirResumenVentas(opcion);
    };
}
