// What the order poll shows on the main window: the poll timer paused and resumed around an
// order or message on screen, the state poll of that order, and the opening state.

#include "core/ui/Form1.h"

#include "core/Estado.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void Form1::PausarTimerPedidos() {
    timerPedidos->stop();
}

void Form1::ReanudarTimerPedidos() {
    ArrancarSiPositivo(*timerPedidos,
                       IntervaloConsulta(estado.ConfigGeneral.intervaloescaneopedido));
}

void Form1::IniciarTimerPedActualizado(qint32 intervaloMs) {
    if (intervaloMs > 0) {
        timerPedActualizado->setInterval(intervaloMs);
        timerPedActualizado->start();
    }
}

void Form1::MostrarEstadoApertura(const QString& texto, quint32 fondoRgb,
                                  bool cancelarCerrarVisible, bool cerrarVisible) {
    MostrarTexto(*textEstadoApertura, texto, QColor::fromRgb(fondoRgb));
    botonCancelarCerrar->setVisible(cancelarCerrarVisible);
    botonCerrar->setVisible(cerrarVisible);
    if (cerrarVisible) {
        botonCerrar->setEnabled(true);
    }
}
