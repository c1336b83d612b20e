#pragma once

#include "platform/ErrorEjecucion.h"

#include <QString>
#include <QStringList>

class Plataforma;

// How the started program's window should appear. Kept for the callers' intent; programs started
// on Linux open their own windows as they choose.
enum class EstiloVentana { Normal, Minimizada };

// Errors raised by ShellSync (source "ShellSync").
inline constexpr int ErrorShellSyncSinCodigo = -2147177984;  // 8004AA00
inline constexpr int ErrorShellSyncNoAbierto = -2147177983;  // 8004AA01
inline constexpr int ErrorShellSyncNoIniciado = -2147177982; // 8004AA02

// Runs a program with an argument vector (no shell in between: nothing in the arguments is
// interpreted) and waits for it without a time limit. Returns its exit code; when it could not
// be started, opened or read, error holds one of the three errors above and the result is -1.
int ShellSync(Plataforma& plataforma, const QString& programa, const QStringList& argumentos,
              EstiloVentana estilo, ErrorEjecucion& error);
