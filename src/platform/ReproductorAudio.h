#pragma once

#include "platform/ErrorEjecucion.h"

#include <QString>

// The command back end of the alert melody: takes exactly the texts "Play " + path and
// "Stop " + path.
class InterpreteComandosAudio {
public:
    virtual ~InterpreteComandosAudio() = default;
    virtual ErrorEjecucion EnviarComando(const QString& comando) = 0;
};

// The embedded player back end: a URL, a volume from 0 to 100 and a playing/stopped state.
class ReproductorAudio {
public:
    virtual ~ReproductorAudio() = default;
    virtual void PonerURL(const QString& url) = 0;
    virtual QString URL() const = 0;
    virtual void PonerVolumen(int volumen) = 0;
    virtual int Volumen() const = 0;
    virtual ErrorEjecucion Reproducir() = 0;
    virtual void Detener() = 0;
    virtual bool Reproduciendo() const = 0;
    // "Detenido" when stopped.
    virtual QString TextoEstado() const = 0;
};
