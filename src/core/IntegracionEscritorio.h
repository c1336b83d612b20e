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

// What the shortcuts start: the main program in the program folder, whatever the running
// executable is called (the updater copy registers the real program, not itself).
QString DestinoAccesoDirecto(const Plataforma& plataforma);

// Makes sure the desktop entry exists (created only when missing) and copies it over the
// autostart entry. Any failure is shown in LabelInfo and ends the registration; nothing is
// thrown and nothing else happens.
void RegistrarInicioWindows(Estado& estado, Plataforma& plataforma,
                            const RutasAccesoDirecto& rutas);

// Deletes the autostart entry if there is one; the desktop entry stays. Failures are silent:
// a desk that keeps starting with the session is a nuisance, not an error worth a message.
void QuitarInicioWindows(Plataforma& plataforma, const RutasAccesoDirecto& rutas);
