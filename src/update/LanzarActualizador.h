#pragma once

#include "platform/ErrorEjecucion.h"

#include <QString>

#include <optional>

struct Credenciales;
class Plataforma;

// The hand-over from the running program to its updater copy, and back.

// The environment variable that carries the password to the updater. The command line of a
// process is visible to every user of the machine; its environment only to its own user.
inline constexpr auto VariableClaveActualizador = "BRINZOLA_CLAVE_ACTUALIZADOR";
// Base names of the main program and of its updater copy in the program folder.
inline constexpr auto NombreProgramaPrincipal = "BrinzolaPedidos";
inline constexpr auto NombreCopiaActualizador = "TRX";

QString RutaProgramaPrincipal(const Plataforma& plataforma);
QString RutaActualizador(const Plataforma& plataforma);
// The file of the running program, wherever it is (the program folder may be elsewhere).
QString RutaProgramaEnEjecucion(const Plataforma& plataforma);

// Copies the running program over the updater copy (through a temporary file renamed over it)
// and starts the copy, without a shell, with the establishment id as its only word and the
// password in its environment. The caller ends the program when this succeeds.
ErrorEjecucion LanzarActualizador(const Credenciales& credenciales, Plataforma& plataforma);

struct DatosArranqueActualizador {
    QString idEstablecimiento;
    QString password;
};

// The updater's two inputs: the id is the first command-line word; the password comes from the
// environment variable, or from the second word when the updater was started by hand with both.
// The variable is removed from this process's environment, so that nothing started from here
// inherits it. Nothing when either is missing or the id is empty.
std::optional<DatosArranqueActualizador> TomarArgumentosActualizador(const QString& lineaComandos);

// Shown (and written to the error output) when the updater is started without them.
QString MensajeActualizadorSinArgumentos();
