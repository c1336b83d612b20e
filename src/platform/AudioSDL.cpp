/*
 * Wraps SDL_mixer's single music stream in MezcladorSDL, which opens the audio device on first
 * play, keeps one loaded file with its path and records which source started it. ComandosAudioSDL
 * parses "Play "/"Stop " command strings, and ReproductorAudioSDL maps a 0–100 volume. Both go
 * through the same mixer, so playing one source's file replaces the other's, while stopping or
 * changing volume only acts for the source that currently owns the music. Sonar and Sonando first
 * drain SDL's device events and close the device when an output device was removed, so the next
 * play reopens it.
 */
#include "platform/AudioSDL.h"

#include <QFile>
#include <QFileInfo>

#include <SDL.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The format asked for when opening the device is 44100 Hz stereo in 2048-sample blocks; the open
// flags let SDL change the rate and channel count.
constexpr int FrecuenciaSalida = 44100;
constexpr int CanalesSalida = 2;
constexpr int MuestrasBloque = 2048;

ErrorEjecucion Error(int numero, const QString& descripcion) {
    return {numero, descripcion};
}

QString TextoSDL() {
    return QString::fromUtf8(SDL_GetError());
}

} // namespace

MezcladorSDL::MezcladorSDL() {
    // The audio subsystem brings SDL's event subsystem with it, which by default takes over
    // SIGINT and SIGTERM; the Qt application must keep them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "BrinzolaPedidos");
}

MezcladorSDL::~MezcladorSDL() {
    CerrarDispositivo();
}

ErrorEjecucion MezcladorSDL::AbrirDispositivo() {
    if (abierto) {
        return ErrorEjecucion::Ninguno();
    }
    const QString prefijo = u"No se puede abrir el dispositivo de sonido: "_s;
    // Mix_QuerySpec reports non-zero while SDL_mixer is already open; with abierto false, other
    // code in this process opened it, and this mixer refuses to open it again.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        return Error(ErrorDispositivo, prefijo + u"ya está en uso en este programa"_s);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Error(ErrorDispositivo, prefijo + TextoSDL());
    }
    if (Mix_OpenAudioDevice(FrecuenciaSalida, AUDIO_S16SYS, CanalesSalida, MuestrasBloque, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        // The SDL text is read before the subsystem is shut down, while it still describes the
        // failed open.
        const QString texto = TextoSDL();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Error(ErrorDispositivo, prefijo + texto);
    }
    // Decoders would also load on first use; a missing one shows up as a load error then.
    Mix_Init(MIX_INIT_MP3);
    // Devices found while opening are of no interest. A removal is kept: the device may fail
    // as soon as it starts.
    SDL_FlushEvent(SDL_AUDIODEVICEADDED);
    abierto = true;
    return ErrorEjecucion::Ninguno();
}

void MezcladorSDL::AtenderEventosDispositivo() {
    if (!abierto) {
        return;
    }
    // SDL queues these from its audio thread; reading them here needs no event pump. A removed
    // output device is the one the mixer holds: the only one this process opens.
    bool perdido = false;
    SDL_Event eventos[8];
    int n = 0;
    // Drains the device events in batches of eight until none are left, so a burst larger than the
    // buffer is still read in full.
    while ((n = SDL_PeepEvents(eventos, 8, SDL_GETEVENT, SDL_AUDIODEVICEADDED,
                               SDL_AUDIODEVICEREMOVED)) > 0) {
        for (int i = 0; i < n; ++i) {
            if (eventos[i].type == SDL_AUDIODEVICEREMOVED && eventos[i].adevice.iscapture == 0) {
                perdido = true;
            }
        }
    }
    if (perdido) {
        // Closing here frees the loaded music; the next Sonar opens the device again.
        CerrarDispositivo();
    }
}

void MezcladorSDL::LiberarMusica() {
    if (musica != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(musica);
        musica = nullptr;
    }
    rutaMusica.clear();
    // Cleared even when nothing was loaded, so no source is taken as the owner afterwards.
    fuenteActual = FuenteSonido::Ninguna;
}

void MezcladorSDL::CerrarDispositivo() {
    if (!abierto) {
        return;
    }
    // The music is freed before the device closes, and the flag is cleared last, so a second call
    // stops at the early return.
    LiberarMusica();
    Mix_CloseAudio();
    Mix_Quit();
    // What the closed device reported must not close the next one.
    SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    abierto = false;
}

ErrorEjecucion MezcladorSDL::Sonar(FuenteSonido fuente, const QString& ruta, int volumen) {
    AtenderEventosDispositivo();
    const QFileInfo archivo(ruta);
    if (ruta.isEmpty() || !archivo.isFile()) {
        return Error(ErrorEjecucion::ArchivoNoEncontrado,
                     u"No se encuentra el archivo de sonido: "_s + ruta);
    }
    if (!archivo.isReadable()) {
        return Error(ErrorEjecucion::PermisoDenegado,
                     u"No se puede leer el archivo de sonido: "_s + ruta);
    }
    if (const ErrorEjecucion error = AbrirDispositivo(); error.HayError()) {
        return error;
    }
    // The loaded file is reused while its path matches, so replaying the same sound does not load
    // it again; any other path replaces the music, whichever source loaded it.
    if (musica == nullptr || rutaMusica != ruta) {
        LiberarMusica();
        musica = Mix_LoadMUS(QFile::encodeName(ruta).constData());
        if (musica == nullptr) {
            return Error(ErrorFormato, u"El archivo de sonido no se puede reproducir ("_s + ruta +
                                           u"): "_s + TextoSDL());
        }
        rutaMusica = ruta;
    }
    Mix_VolumeMusic(std::clamp(volumen, 0, MIX_MAX_VOLUME));
    if (Mix_PlayMusic(musica, 0) != 0) {
        // The music stays loaded with its path; only the owner is dropped, so Sonando reports
        // false for every source.
        fuenteActual = FuenteSonido::Ninguna;
        return Error(ErrorDispositivo, u"No se puede reproducir el sonido: "_s + TextoSDL());
    }
    fuenteActual = fuente;
    return ErrorEjecucion::Ninguno();
}

bool MezcladorSDL::Sonando(FuenteSonido fuente) {
    AtenderEventosDispositivo();
    // Also false once a sound has ended on its own, because Mix_PlayingMusic then reports nothing
    // playing.
    return abierto && musica != nullptr && fuenteActual == fuente && Mix_PlayingMusic() != 0;
}

void MezcladorSDL::Parar(FuenteSonido fuente) {
    if (abierto && fuenteActual == fuente) {
        Mix_HaltMusic();
    }
}

void MezcladorSDL::CambiarVolumen(FuenteSonido fuente, int volumen) {
    if (abierto && fuenteActual == fuente) {
        Mix_VolumeMusic(std::clamp(volumen, 0, MIX_MAX_VOLUME));
    }
}

ErrorEjecucion ComandosAudioSDL::EnviarComando(const QString& comando) {
    const bool play = comando.startsWith(u"Play "_s);
    const bool stop = comando.startsWith(u"Stop "_s);
    // Both prefixes are five characters: "Play C:/a.mp3" gives the path "C:/a.mp3", while a bare
    // "Stop" matches neither prefix and is rejected.
    const QString ruta = comando.mid(5);
    if ((!play && !stop) || ruta.isEmpty()) {
        return Error(MezcladorSDL::ErrorOrdenNoValida, u"Orden de sonido no válida: "_s + comando);
    }
    const bool esteArchivo =
        mezclador.FuenteActual() == FuenteSonido::Comandos && mezclador.RutaCargada() == ruta;
    // Stop succeeds even when that file is not the one playing; it halts only a file this
    // interface started.
    if (stop) {
        if (esteArchivo) {
            mezclador.Parar(FuenteSonido::Comandos);
        }
        return ErrorEjecucion::Ninguno();
    }
    // A Play of the file already sounding leaves it running instead of restarting it.
    if (esteArchivo && mezclador.Sonando(FuenteSonido::Comandos)) {
        return ErrorEjecucion::Ninguno();
    }
    return mezclador.Sonar(FuenteSonido::Comandos, ruta, MIX_MAX_VOLUME);
}

int ReproductorAudioSDL::VolumenMezclador(int volumen) {
    // Maps 0–100 onto 0–MIX_MAX_VOLUME, rounding to the nearest step: with the maximum of 128, 50
    // gives (6400 + 50) / 100 = 64 and 100 gives 128.
    return (std::clamp(volumen, 0, 100) * MIX_MAX_VOLUME + 50) / 100;
}

void ReproductorAudioSDL::PonerVolumen(int volumen) {
    this->volumen = std::clamp(volumen, 0, 100);
    mezclador.CambiarVolumen(FuenteSonido::Reproductor, VolumenMezclador(this->volumen));
}

ErrorEjecucion ReproductorAudioSDL::Reproducir() {
    // As on the command path, a file already playing for this source is not restarted.
    if (mezclador.RutaCargada() == url && mezclador.Sonando(FuenteSonido::Reproductor)) {
        return ErrorEjecucion::Ninguno();
    }
    return mezclador.Sonar(FuenteSonido::Reproductor, url, VolumenMezclador(volumen));
}

void ReproductorAudioSDL::Detener() {
    mezclador.Parar(FuenteSonido::Reproductor);
}

bool ReproductorAudioSDL::Reproduciendo() const {
    return mezclador.Sonando(FuenteSonido::Reproductor);
}

QString ReproductorAudioSDL::TextoEstado() const {
    return Reproduciendo() ? u"Reproduciendo"_s : u"Detenido"_s;
}
