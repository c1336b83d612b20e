#pragma once

#include "platform/ErrorEjecucion.h"

#include <QString>

// Unpacks an update archive into the program folder, keeping the folders stored in it and
// replacing files already there.
//
// Every entry is checked before anything is written; one bad entry refuses the whole archive and
// nothing is unpacked. Refused: an empty name, an absolute path, a ".." step, a symbolic link or
// any other entry that is neither a file nor a folder, and a path that would pass through a
// symbolic link already in the program folder. "\" counts as a folder separator, as archives
// made on Windows use it. Files keep the permissions stored by Unix archivers (without set-id
// bits); others get rw-r--r--.
ErrorEjecucion DescomprimirActualizacion(const QString& rutaComprimido, const QString& carpeta);

// The error number of a refused or unreadable archive.
inline constexpr int ErrorComprimidoNoValido = 75;
