#pragma once

class ClienteBackend;
class Dialogos;
class Estado;
class Plataforma;

// A desk that the package manager installed is updated with the system's updates: it neither
// downloads nor replaces itself, it only says which version the backend offers.

enum class MotivoComprobacion {
    Manual,     // "Comprobar Actualizaciones"
    Automatica, // after the first configuration download
    Forzada,    // the backend's "forzaractualizarahora"
};

// For an installed desk (Plataforma::PaqueteSistema not empty) asks the backend for its latest
// version, tells the staff what there is to tell, and returns true: the caller's own update
// steps must not run. Returns false at once for a desk run from a folder, which updates itself.
//   Manual: always answers: the version offered, that the latest is installed, or that the
//     backend could not be asked.
//   Automatica: the version offered when it is another; silent otherwise.
//   Forzada: the version offered, once per version: the version told is kept in
//     "versionavisada.txt" in the program folder, before the box is shown.
bool AvisarActualizacionSistema(MotivoComprobacion motivo, Estado& estado, ClienteBackend& cliente,
                                Dialogos& dialogos, Plataforma& plataforma);
