/*
 * Supplies the melody names the settings screen offers and the fallback the player uses. The list
 * is a fixed literal, so a new file under assets needs an entry here as well.
 */
#include "sound/ListaMelodias.h"

#include "core/ConfigGeneral.h"

using namespace Qt::StringLiterals;

// The settings' own default is the one name of the default melody.
QString MelodiaPredeterminada() {
    // A temporary default-constructed ConfigGeneral, never the loaded settings, so the answer
    // stays fixed whatever the backend sent.
    return ConfigGeneral().melodiapednuevo;
}

// Keep in step with assets/melodias/generar_melodias.py, which writes these files.
QStringList ListaMelodias() {
    // Every extension is lowercase, so each name passes the exact-case check in Melodia.cpp.
    return {
        u"alarma_digital.mp3"_s,
        u"arpa.mp3"_s,
        u"arpegio_mayor.mp3"_s,
        u"arpegio_menor.mp3"_s,
        u"aviso_pedido.mp3"_s,
        u"bocina.wav"_s,
        u"caja_musica.mp3"_s,
        u"campana_recepcion.wav"_s,
        u"campanas.mp3"_s,
        u"campanilla.mp3"_s,
        u"carillon.mp3"_s,
        u"cascabeles.mp3"_s,
        u"fanfarria.mp3"_s,
        u"flauta.wav"_s,
        u"gotas.mp3"_s,
        u"guitarra.mp3"_s,
        u"marimba.mp3"_s,
        u"ocho_bits.mp3"_s,
        u"organo.mp3"_s,
        u"piano_electrico.mp3"_s,
        u"pitidos.mp3"_s,
        u"silbido.mp3"_s,
        u"sirena_suave.mp3"_s,
        u"tambor_metalico.mp3"_s,
        u"telefono_antiguo.mp3"_s,
        u"timbre_cocina.mp3"_s,
        u"timbre_puerta.mp3"_s,
        u"triangulo.wav"_s,
        u"trompeta.mp3"_s,
        u"vibrafono.mp3"_s,
        u"xilofono.mp3"_s,
        u"zumbador.wav"_s,
    };
}
