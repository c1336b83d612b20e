#include "sound/Melodia.h"

#include "core/Estado.h"
#include "platform/Plataforma.h"
#include "platform/ReproductorAudio.h"
#include "sound/ListaMelodias.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Exact case on purpose: "x.MP3" is not a melody name and falls back to the default.
bool EsNombreMelodia(const QString& texto) {
    return texto.contains(u".wav"_s) || texto.contains(u".mp3"_s);
}

// The setting comes with the downloaded configuration: a plain file name in the program folder,
// never a path ("../../x.mp3" would reach any file) nor a hidden file.
bool EsNombreMelodiaSimple(const QString& nombre) {
    if (!EsNombreMelodia(nombre) || nombre.startsWith(u'.')) {
        return false;
    }
    for (const QChar c : nombre) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

QString FormaSegunModo(const ConfigGeneral& config, const Plataforma& plataforma,
                       const QString& ruta) {
    // Only the command back end needs a path without blanks.
    return config.tiporeproaudio == 0 ? plataforma.RutaCorta(ruta) : ruta;
}

QString RutaPredeterminada(const ConfigGeneral& config, const Plataforma& plataforma) {
    return FormaSegunModo(config, plataforma,
                          plataforma.CarpetaPrograma() + u'/' + MelodiaPredeterminada());
}

} // namespace

QString ResolverMelodia(const ConfigGeneral& config, const Plataforma& plataforma) {
    const QString ruta = plataforma.CarpetaPrograma() + u'/' + config.melodiapednuevo;
    if (!EsNombreMelodiaSimple(config.melodiapednuevo) || !QFileInfo(ruta).isFile()) {
        return RutaPredeterminada(config, plataforma);
    }
    return FormaSegunModo(config, plataforma, ruta);
}

QString Melodia::TextoReproducirMusica() {
    return u"Reproducir Música"_s;
}

QString Melodia::TextoPararMusica() {
    return u"Parar Música"_s;
}

QString Melodia::TextoProblemaDetener() {
    return u"Problema al detener sonido. Por favor, compruebe los conectores."_s;
}

Melodia::Melodia(Estado& estado, const Plataforma& plataforma, InterpreteComandosAudio& comandos,
                 ReproductorAudio& reproductor, QObject* parent)
    : QObject(parent), estado(estado), plataforma(plataforma), comandos(comandos),
      reproductor(reproductor) {}

void Melodia::Resolver() {
    ruta = ResolverMelodia(estado.ConfigGeneral, plataforma);
}

void Melodia::Preparar() {
    Resolver();
    AplicarVolumen();
    emit MenuMusicaHabilitado(!estado.ConfigGeneral.cancelarsonido);
}

void Melodia::AplicarVolumen() {
    if (estado.ConfigGeneral.tiporeproaudio == 1) {
        reproductor.PonerVolumen(estado.ConfigGeneral.volumenmelodiawmp);
    }
}

void Melodia::ReproducirMelodia() {
    const ConfigGeneral& config = estado.ConfigGeneral;
    if (config.cancelarsonido) {
        return;
    }
    estado.MostrarInfo(QString());
    if (!EsNombreMelodia(ruta)) {
        // Only a path never resolved gets here on Linux. Keeping the default as the path lets
        // the next stop reach what is playing.
        estado.MostrarInfo(u"Avi 001: "_s + ruta);
        ruta = RutaPredeterminada(config, plataforma);
    }
    ErrorEjecucion error;
    if (config.tiporeproaudio == 1) {
        reproductor.PonerURL(ruta);
        error = reproductor.Reproducir();
    } else {
        error = comandos.EnviarComando(u"Play "_s + ruta);
    }
    if (error.HayError()) {
        estado.MostrarInfo(error.descripcion);
        return;
    }
    emit TextoMenuMusica(TextoPararMusica());
}

void Melodia::DetenerMelodia() {
    const ConfigGeneral& config = estado.ConfigGeneral;
    if (config.cancelarsonido) {
        return;
    }
    estado.MostrarInfo(QString());
    ErrorEjecucion error;
    if (config.tiporeproaudio == 1) {
        reproductor.Detener();
    } else {
        error = comandos.EnviarComando(u"Stop "_s + ruta);
    }
    // The caption follows even a failed stop: the main window clears ReproduciendoMusica
    // regardless, and the menu must offer what its next click does.
    emit TextoMenuMusica(TextoReproducirMusica());
    if (error.HayError()) {
        estado.MostrarInfo(TextoProblemaDetener());
    }
}

bool Melodia::RepetirEnTick() const {
    return estado.ConfigGeneral.tiporeproaudio != 1 || reproductor.TextoEstado() == u"Detenido"_s;
}

void Melodia::MantenerAlerta() {
    if (RepetirEnTick()) {
        ReproducirMelodia();
    }
}
