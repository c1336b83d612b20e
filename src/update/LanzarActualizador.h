#pragma once

#include "platform/ErrorEjecucion.h"

#include <QString>

#include <optional>

struct Credenciales;
class Plataforma;

// The hand-over from the running program to its updater copy, and back.

// The password reaches the updater through a pipe it inherits: the command line of a process is
// visible to every user of the machine, and its environment stays readable in /proc for its
// whole life. This variable names the descriptor the updater reads it from (only the number).
inline constexpr auto VariableFdClaveActualizador = "BRINZOLA_FD_CLAVE";
// Longest password handed over; the pipe takes it whole without a reader.
inline constexpr qsizetype MaxBytesClaveActualizador = 4096;
// Base names of the main program and of its updater copy in the program folder.
inline constexpr auto NombreProgramaPrincipal = "BrinzolaPedidos";
inline constexpr auto NombreCopiaActualizador = "TRX";

QString RutaProgramaPrincipal(const Plataforma& plataforma);
QString RutaActualizador(const Plataforma& plataforma);
// The file of the running program, wherever it is (the program folder may be elsewhere).
QString RutaProgramaEnEjecucion(const Plataforma& plataforma);

// Copies the running program over the updater copy (through a temporary file renamed over it)
// and starts the copy, without a shell, with the establishment id as its only word and the
// password in a pipe it inherits. The caller ends the program when this succeeds.
ErrorEjecucion LanzarActualizador(const Credenciales& credenciales, Plataforma& plataforma);

struct DatosArranqueActualizador {
    QString idEstablecimiento;
    QString password;
};

// The updater's two inputs: the id is the first command-line word; the password comes from the
// inherited pipe, or from the second word when the updater was started by hand with both. The
// pipe is closed and the variable removed, so that nothing started from here inherits either.
// Nothing when either is missing or the id is empty.
std::optional<DatosArranqueActualizador> TomarArgumentosActualizador(const QString& lineaComandos);

// Shown (and written to the error output) when the updater is started without them.
QString MensajeActualizadorSinArgumentos();
