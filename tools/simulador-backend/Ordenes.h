#pragma once

#include <QString>
#include <QStringList>

// The subcommands that drive a running simulator through its admin endpoint.

// True when the word names a subcommand.
bool EsOrden(const QString& palabra);
// Runs one subcommand with its arguments; returns the process exit code.
int EjecutarOrden(const QString& orden, const QStringList& argumentos);
