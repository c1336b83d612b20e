// What a configuration download changes on the main window: the establishment, the timers, the
// print-only mode display, the melody menu and the list fonts. Steps that act on other windows
// go through the hooks, in the same order.

#include "core/ui/Form1.h"

#include "core/Estado.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QColor Verde(0, 255, 0);

// Interval of the melody timer.
constexpr int IntervaloMusicaMs = 5000;

} // namespace

void Form1::ArrancarSiPositivo(QTimer& timer, qint32 intervaloMs) {
    if (intervaloMs > 0) {
        timer.setInterval(intervaloMs);
        timer.start();
    } else {
        timer.stop();
    }
}

qint32 Form1::IntervaloConsulta(qint32 intervaloMs) {
    if (intervaloMs <= 0) {
        return intervaloMs;
    }
    bool numero = false;
    const qint32 local = qEnvironmentVariableIntValue("BRINZOLA_INTERVALO_MINIMO_MS", &numero);
    const qint32 piso = numero && local > 0 ? local : PisoIntervaloConsultaMs;
    return std::max(intervaloMs, piso);
}

void Form1::AplicarConfiguracion() {
    const ConfigGeneral& config = estado.ConfigGeneral;
    MostrarTexto(*textEstablecimiento, config.nombre, Verde);
    MostrarConexionEnLinea();

    ArrancarSiPositivo(*timerPedidos, IntervaloConsulta(config.intervaloescaneopedido));
    if (config.intervaloescaneoconfiguracion > 0) {
        ArrancarSiPositivo(*timerConfig, config.intervaloescaneoconfiguracion);
    }
    timerMusica->setInterval(IntervaloMusicaMs);
    timerMusica->start();

    emit MotivosRechazoConfigurados();
    accionMusica->setEnabled(!config.cancelarsonido);
    emit MelodiaConfigurada();
    if (config.tiporeproaudio == 1) {
        emit VolumenMelodiaConfigurado(int(config.volumenmelodiawmp));
    }
    AplicarTamannoFuentes();
    emit NombreConfigurado();
    emit SinTiempoConfigurado();
    emit CartaDebida();
}

void Form1::AplicarTamannoFuentes() {
    const ConfigGeneral& config = estado.ConfigGeneral;
    // A size the font system cannot use (0 or less) keeps the current font.
    if (config.tamannofuentelistascheck > 0) {
        QFont fuente = listaAgotados->font();
        fuente.setPointSize(config.tamannofuentelistascheck);
        listaAgotados->setFont(fuente);
    }
    emit TamannoFuentesConfigurado(int(config.tamannofuenteprincipales),
                                   int(config.tamannofuentelistascheck));
}

void Form1::AplicarModo(qint16 modo) {
    if (modo == 1 || modo == 2) {
        textEstadoApertura->hide();
        textModo->setText(modo == 1 ? u"Modo impresión"_s : u"Modo impresión y mensajes"_s);
        textModo->setCursorPosition(0);
        textModo->show();
        botonCerrar->setEnabled(false);
        botonCancelarCerrar->setEnabled(false);
    } else {
        textModo->hide();
        textEstadoApertura->show();
        // The next poll that reports the opening state enables butCerrar again.
        botonCerrar->setEnabled(false);
        botonCancelarCerrar->setEnabled(true);
    }
}
