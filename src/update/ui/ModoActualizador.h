#pragma once

#include "core/ui/Ventanas.h"
#include "update/ui/Actualizador.h"

// A PEM file of certificate authorities that update downloads, and the backend's HTTPS form that
// the update data comes from, trust besides the system's (a private backend or update server,
// the demo's simulator). Unset: the system's alone.
inline constexpr auto VariableAutoridadesActualizacion = "BRINZOLA_CA_ACTUALIZACION";

class ClienteBackend;
class Estado;
class Form1;
struct Servicios;

// The process started as the updater copy: its main window (hidden until an archive is
// installed), the download window and the update flow. It never polls, never shows orders and
// never refreshes the configuration.
class ModoActualizador {
public:
    // Everything handed in belongs to the caller and outlives this object.
    ModoActualizador(Estado& estado, const Servicios& servicios, ClienteBackend& cliente);

    Actualizador& Flujo() { return actualizador; }
    Form1& Principal() { return ventanas.Principal(); }

    // Takes the id and the password (see TomarArgumentosActualizador) and starts the download
    // from the event loop. Without them, says so (error output and a message box) and returns
    // false: the process should end.
    bool Iniciar(const QString& lineaComandos);

    // Adds the authorities of a PEM file to both transfers; an unreadable file is reported on
    // the error output and adds nothing.
    void ConfiarEnAutoridades(const QString& rutaPem);

private:
    const Servicios& servicios;
    Ventanas ventanas;
    Actualizador actualizador;
};
