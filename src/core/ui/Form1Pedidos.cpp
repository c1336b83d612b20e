// What the order poll shows on the main window: the poll timer paused and resumed around an
// order or message on screen, the status checks of that order, and the opening state.

#include "core/ui/Form1.h"

#include "core/Estado.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void Form1::SeguirPendientes(CambioPendientes cambio) {
    switch (cambio) {
    case CambioPendientes::PedidoAnunciado:
    case CambioPendientes::MensajeAnunciado: {
        timerPedidos->stop();
        const qint32 intervalo = estado.ConfigGeneral.intervaloescaneopedactualizado;
        if (intervalo > 0) {
            timerPedActualizado->setInterval(intervalo);
            timerPedActualizado->start();
        }
        break;
    }
    case CambioPendientes::PedidoRetirado:
    case CambioPendientes::MensajeRetirado:
        timerPedActualizado->stop();
        [[fallthrough]];
    case CambioPendientes::PedidoResuelto:
    case CambioPendientes::MensajeResuelto:
        ArrancarSiPositivo(*timerPedidos,
                           IntervaloConsulta(estado.ConfigGeneral.intervaloescaneopedido));
        break;
    case CambioPendientes::Olvidados:
        break;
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
