#pragma once

#include <functional>

class ClienteBackend;
class Dialogos;
class Estado;
class Plataforma;
class QObject;

// A desk that the package manager installed is updated with the system's updates: it neither
// downloads nor replaces itself, it only says which version the backend offers.

enum class MotivoComprobacion {
    Manual,     // "Comprobar Actualizaciones"
    Automatica, // after the first configuration download
    Forzada,    // the backend's "forzaractualizarahora"
};

// A desk the package manager installed (Plataforma::PaqueteSistema not empty): its own update
// steps must not run; AvisarActualizacionSistema speaks for it instead.
bool EsInstalacionDelSistema(const Plataforma& plataforma);

// For an installed desk asks the backend for its latest version and tells the staff what there
// is to tell. Waits for nothing: fin runs from the event loop once everything has been told
// (not at all once contexto is gone), or at once when nothing is asked (no establishment yet).
//   Manual: always answers: the version offered, that the latest is installed, or that the
//     backend could not be asked.
//   Automatica: the version offered when it is another; silent otherwise.
//   Forzada: the version offered, once per version: the version told is kept in
//     "versionavisada.txt" in the program folder, before the box is shown.
void AvisarActualizacionSistema(MotivoComprobacion motivo, Estado& estado, ClienteBackend& cliente,
                                Dialogos& dialogos, Plataforma& plataforma, QObject* contexto,
                                std::function<void()> fin);
