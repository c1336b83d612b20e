#pragma once

#include <QString>

class Estado;
class Plataforma;

// Start with the user's session: a desktop entry on the desktop and a copy of it in the
// autostart folder. Platforms without that folder fall back to their registry value, which
// Linux does not have (so that branch only reports its failure).

// The two shortcut paths, computed once at start-up and kept for the run.
struct RutasAccesoDirecto {
    QString escritorio; // on the user's desktop
    QString inicio;     // in the autostart folder
};

// The paths for this platform's folders. Asking for the autostart folder creates it.
RutasAccesoDirecto CalcularRutasAcceso(Plataforma& plataforma);

// What the shortcuts start: the program (Plataforma::RutaPrograma), which is not the program
// folder: an installed desk starts through the system's launcher, a desk run from a folder
// through the main program beside it, whatever the running executable is called (the updater
// copy registers the real program, not itself).
QString DestinoAccesoDirecto(const Plataforma& plataforma);

// The program a desktop entry starts: the first word of its Exec line, unquoted. Empty when the
// entry has none.
QString ProgramaDeAccesoDirecto(const QByteArray& entrada);

// True when the program that the entry at ruta starts can be run: an executable file at that
// path, or, for a bare name, one found in PATH.
bool AccesoDirectoValido(const QString& ruta);

// Rewrites the desktop and autostart entries that exist but start a program that does not (an
// earlier version named a program where there is none): they then start the program. Entries
// that are missing stay missing; failures are silent, the next start tries again.
void RepararAccesosDirectos(Plataforma& plataforma, const RutasAccesoDirecto& rutas);

// Makes sure the desktop entry exists (created when missing or when the program it starts does
// not exist) and copies it over the autostart entry. Any failure is shown in LabelInfo and ends
// the registration; nothing is thrown and nothing else happens.
void RegistrarInicioWindows(Estado& estado, Plataforma& plataforma,
                            const RutasAccesoDirecto& rutas);

// Deletes the autostart entry if there is one; the desktop entry stays. Failures are silent:
// a desk that keeps starting with the session is a nuisance, not an error worth a message.
void QuitarInicioWindows(Plataforma& plataforma, const RutasAccesoDirecto& rutas);
