/*
 * Tracks orders and messages that wait for an answer and escalates as they age. Empezar adds a
 * wait and announces it, and Terminar removes it and reports it. Each Comprobar compares every
 * wait's age with the settings and emits Insistir and ImprimirAviso at most once per wait, plus
 * MinutosCambiados when the whole minutes change. Signals carry copies, and the wait is looked up
 * again after each one because handlers may change the list. conAviso remembers which keys already
 * printed a slip, even after their wait ends, up to 500 keys.
 */
#include "avisos/EscaladaAvisos.h"

#include "platform/Reloj.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Far more orders than a day brings; the list only has to outlive an order offered again.
constexpr qsizetype MaximoConAviso = 500;

} // namespace

EscaladaAvisos::EscaladaAvisos(const Reloj& reloj, QObject* parent)
    : QObject(parent), reloj(reloj) {}

// The "P:" or "M:" prefix keeps an order and a message with the same id apart in conAviso.
QString EscaladaAvisos::Clave(TipoEspera tipo, const QString& id) {
    return (tipo == TipoEspera::Pedido ? u"P:"_s : u"M:"_s) + id;
}

Espera* EscaladaAvisos::Buscar(TipoEspera tipo, const QString& id) {
    for (Espera& espera : esperas) {
        if (espera.tipo == tipo && espera.id == id) {
            return &espera;
        }
    }
    return nullptr;
}

bool EscaladaAvisos::Esperando(TipoEspera tipo, const QString& id) const {
    return std::any_of(esperas.begin(), esperas.end(), [&](const Espera& espera) {
        return espera.tipo == tipo && espera.id == id;
    });
}

// A wait that already exists for the same type and id is ignored, so a repeated announcement does
// not reset its start time.
void EscaladaAvisos::Empezar(TipoEspera tipo, const QString& id, const QString& numeroPedido) {
    if (Buscar(tipo, id)) {
        return;
    }
    Espera nueva;
    nueva.tipo = tipo;
    nueva.id = id;
    nueva.numeroPedido = numeroPedido;
    nueva.desde = reloj.Ahora();
    esperas.append(nueva);
    // Copies go out: a handler may end this wait or start another.
    emit Anunciar(nueva);
    emit MinutosCambiados(nueva);
}

void EscaladaAvisos::Terminar(TipoEspera tipo, const QString& id) {
    for (qsizetype i = 0; i < esperas.size(); ++i) {
        if (esperas[i].tipo == tipo && esperas[i].id == id) {
            // The wait is removed before the signal, so handlers see the list without it. An
            // unknown wait does nothing.
            const Espera terminada = esperas.takeAt(i);
            emit Terminada(terminada);
            return;
        }
    }
}

void EscaladaAvisos::Comprobar() {
    const QDateTime ahora = reloj.Ahora();
    // Keys are copied first because handlers may add or remove waits during the loop. A wait a
    // handler adds is checked only on the next call.
    QList<std::pair<TipoEspera, QString>> claves;
    for (const Espera& espera : esperas) {
        claves.append({espera.tipo, espera.id});
    }
    for (const auto& [tipo, id] : claves) {
        // Looked up again before each step: the previous step's handlers may have ended it.
        Espera* espera = Buscar(tipo, id);
        if (!espera) {
            continue;
        }
        // If the clock went back, the wait restarts from now so its age is never negative.
        if (ahora < espera->desde) {
            espera->desde = ahora;
        }
        const qint64 segundos = espera->desde.secsTo(ahora);
        // With 60 and 180 seconds, a check at 65 s emits Insistir once; one at 185 s prints the
        // slip and reports 3 minutes (185/60).
        if (!espera->insistido && segundos >= ajustes.segundosInsistir) {
            espera->insistido = true;
            const Espera copia = *espera;
            emit Insistir(copia);
            espera = Buscar(tipo, id);
            if (!espera) {
                continue;
            }
        }
        // The slip step is marked done even when ticketAviso is off or the key is already in
        // conAviso, so this wait never reaches it again.
        if (!espera->avisoImpreso && segundos >= ajustes.segundosTicket) {
            espera->avisoImpreso = true;
            const QString clave = Clave(tipo, id);
            if (ajustes.ticketAviso && !conAviso.contains(clave)) {
                conAviso.append(clave);
                // Past 500 keys the oldest is forgotten.
                if (conAviso.size() > MaximoConAviso) {
                    conAviso.removeFirst();
                }
                const Espera copia = *espera;
                emit ImprimirAviso(copia);
                espera = Buscar(tipo, id);
                if (!espera) {
                    continue;
                }
            }
        }
        // Whole minutes, truncated; emitted only when the value changes.
        const int minutos = static_cast<int>(segundos / 60);
        if (minutos != espera->minutos) {
            espera->minutos = minutos;
            const Espera copia = *espera;
            emit MinutosCambiados(copia);
        }
    }
}
