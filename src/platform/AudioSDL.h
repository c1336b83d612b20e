#pragma once

#include "platform/ReproductorAudio.h"

#include <QString>

#include <SDL_mixer.h>

// Which back end started the mixer's music stream.
enum class FuenteSonido { Ninguna, Comandos, Reproductor };

// Owns SDL's audio subsystem, the mixer's output device and its single music stream, which the
// two back ends share: the desk plays one melody at a time, and starting one replaces the other.
//
// The device is opened on the first play, not at construction, so a desk without speakers
// starts normally. A failed open leaves SDL's audio subsystem shut again, so the next play
// starts over with whatever device exists by then (speakers plugged in later). A device that
// disappears while open (SDL reports it removed) is closed and reopened on the next play.
//
// SDL_mixer keeps its state per process: create one object at a time (the application owns
// one; tests create and destroy one per test). Use it from the UI thread only; no SDL callback
// is installed, playback end is noticed by asking the mixer.
class MezcladorSDL {
public:
    // Error numbers of the back ends (ErrorEjecucion::ArchivoNoEncontrado for a missing file).
    static constexpr int ErrorOrdenNoValida = 5;
    static constexpr int ErrorDispositivo = 68;
    static constexpr int ErrorFormato = 321;

    MezcladorSDL();
    ~MezcladorSDL();
    MezcladorSDL(const MezcladorSDL&) = delete;
    MezcladorSDL& operator=(const MezcladorSDL&) = delete;

    // Opens the output device unless it is open already.
    ErrorEjecucion AbrirDispositivo();
    bool DispositivoAbierto() const { return abierto; }

    // Plays ruta from its beginning for fuente, at volumen (0 to MIX_MAX_VOLUME), opening the
    // device first when needed.
    ErrorEjecucion Sonar(FuenteSonido fuente, const QString& ruta, int volumen);
    // True while the music stream plays, started by fuente.
    bool Sonando(FuenteSonido fuente);
    // The file loaded into the music stream; empty when none.
    QString RutaCargada() const { return rutaMusica; }
    FuenteSonido FuenteActual() const { return fuenteActual; }
    // Halts the music stream when fuente started it.
    void Parar(FuenteSonido fuente);
    // Changes the stream's volume when fuente started it.
    void CambiarVolumen(FuenteSonido fuente, int volumen);

private:
    void AtenderEventosDispositivo();
    void LiberarMusica();
    void CerrarDispositivo();

    bool abierto = false;
    Mix_Music* musica = nullptr;
    QString rutaMusica;
    FuenteSonido fuenteActual = FuenteSonido::Ninguna;
};

// The media-control command back end: "Play " + path starts the file, or lets it go on when it
// is already playing; after it has ended, it starts again from the beginning. "Stop " + path
// stops it; stopping a file that is not playing is not an error. Plays at full volume. Any
// other text is refused with MezcladorSDL::ErrorOrdenNoValida.
class ComandosAudioSDL final : public InterpreteComandosAudio {
public:
    explicit ComandosAudioSDL(MezcladorSDL& mezclador) : mezclador(mezclador) {}
    ErrorEjecucion EnviarComando(const QString& comando) override;

private:
    MezcladorSDL& mezclador;
};

// The embedded player back end. The URL is only taken when playing starts; Reproducir while the
// same URL plays lets it go on. Status texts: "Reproduciendo" while playing, "Detenido" otherwise
// (stopped, ended, never started or device lost).
class ReproductorAudioSDL final : public ReproductorAudio {
public:
    explicit ReproductorAudioSDL(MezcladorSDL& mezclador) : mezclador(mezclador) {}

    void PonerURL(const QString& url) override { this->url = url; }
    QString URL() const override { return url; }
    // Clamped to 0..100; applied at once when this player is playing.
    void PonerVolumen(int volumen) override;
    int Volumen() const override { return volumen; }
    ErrorEjecucion Reproducir() override;
    void Detener() override;
    bool Reproduciendo() const override;
    QString TextoEstado() const override;

    // 0..100 onto 0..MIX_MAX_VOLUME, rounded.
    static int VolumenMezclador(int volumen);

private:
    MezcladorSDL& mezclador;
    QString url;
    int volumen = 100;
};
