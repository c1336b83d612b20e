/*
 * Filters the window's own events: a Close goes through only while unloading or when the program
 * is ending, after the timers are stopped; any other close becomes a minimise. A minimise that was
 * not one already calls the silence action and counts it in silencios.
 */
#include "core/ui/SilencioAlCerrar.h"

#include <QCloseEvent>
#include <QWidget>

SilencioAlCerrar::SilencioAlCerrar(QWidget& ventana, Acciones acciones)
    : QObject(&ventana), ventana(ventana), acciones(std::move(acciones)) {
    ventana.installEventFilter(this);
}

void SilencioAlCerrar::Descargar() {
    descargando = true;
    acciones.DetenerTemporizadores();
    ventana.close();
}

void SilencioAlCerrar::Silenciar() {
    ++silencios;
    acciones.Silenciar();
}

bool SilencioAlCerrar::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != &ventana) {
        return false;
    }
    if (evento->type() == QEvent::Close) {
        if (descargando || (acciones.ProgramaTerminando && acciones.ProgramaTerminando())) {
            descargando = true;
            acciones.DetenerTemporizadores();
            return false;
        }
        // Anything else keeps the window on the desk, minimised and silenced.
        evento->ignore();
        // Minimising may raise a WindowStateChange that silences through this filter; comparing
        // the counter keeps the close from silencing twice, and still silences where no change is
        // reported.
        const int antes = silencios;
        ventana.setWindowState(ventana.windowState() | Qt::WindowMinimized);
        if (silencios == antes) {
            Silenciar();
        }
        return true;
    }
    if (evento->type() == QEvent::WindowStateChange && !descargando) {
        const auto* cambio = static_cast<QWindowStateChangeEvent*>(evento);
        if (ventana.isMinimized() && !cambio->oldState().testFlag(Qt::WindowMinimized)) {
            Silenciar();
        }
    }
    return false;
}
