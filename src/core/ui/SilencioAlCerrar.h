#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The close rule of the windows that announce something waiting for an answer (a new order, a
// new message): only the end of the program closes them. Any other close minimises the window
// instead, and minimising it, by close or by hand, silences its alert once.
class SilencioAlCerrar : public QObject {
public:
    struct Acciones {
        // The program is ending: a close now goes ahead.
        std::function<bool()> ProgramaTerminando;
        // Stops the window's timers before it really closes.
        std::function<void()> DetenerTemporizadores;
        // Silences the alert (the window's "Silenciar" button).
        std::function<void()> Silenciar;
    };

    // Watches ventana's close and minimise events; ventana owns this object.
    SilencioAlCerrar(QWidget& ventana, Acciones acciones);

    // Closes the window for good: the program is unloading it.
    void Descargar();
    bool Descargando() const { return descargando; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Silenciar();

    QWidget& ventana;
    Acciones acciones;
    bool descargando = false;
    int silencios = 0; // silences by minimising so far, so a close that minimises silences once
};
