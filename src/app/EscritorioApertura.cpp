// Closing the establishment for a while and reopening it, wired to the main window's buttons.

#include "app/Escritorio.h"

#include "core/ui/Form1.h"
#include "opening/ui/FormCerrarEstablec.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

FormCerrarEstablec& Escritorio::VentanaCerrarEstablec() {
    return ventanas.Ventana<FormCerrarEstablec>(
        [this] { return std::make_unique<FormCerrarEstablec>(apertura); });
}

void Escritorio::ConectarApertura() {
    QObject::connect(&Principal(), &Form1::CierreTemporalElegido, &Principal(),
                     [this] { VentanaCerrarEstablec().Abrir(); });
    QObject::connect(&Principal(), &Form1::ReaperturaElegida, &Principal(),
                     [this] { apertura.Reabrir(); });
    // The rows of the display rule reach the main window through Estado, as the poll's do; an
    // answer outside the rule changes the box's text alone.
    QObject::connect(&apertura, &AperturaEstablecimiento::TextoAperturaRecibido, &Principal(),
                     [this](const QString& texto) {
                         QLineEdit& caja = Principal().TextEstadoApertura();
                         caja.setText(texto);
                         caja.setCursorPosition(0);
                     });
}
