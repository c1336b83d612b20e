#include "core/PeticionInet.h"

#include "core/PeticionUnaVez.h"
#include "core/TextoURL.h"

PeticionInet::PeticionInet(LimitesPeticion limites, QObject* parent)
    : QObject(parent), limites(limites) {}

void PeticionInet::ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                                    qint64 maxBytes) {
    LimitesPeticion estos = limites;
    if (maxBytes > 0) {
        estos.maxBytes = qMin(maxBytes, limites.maxBytes);
    }
    // Owned by the context: when it goes, the request is aborted and nothing is called. An
    // address that is not a web one ends unsent, from the event loop, like any other failure.
    auto* peticion = new PeticionUnaVez(URLParaEnviar(url), estos, autoridades, contexto);
    peticion->Empezar([peticion, fin = std::move(fin)](const PeticionUnaVez::Resultado& r) {
        peticion->deleteLater();
        fin(r.respuesta);
    });
}
