#pragma once

#include "platform/ErrorEjecucion.h"

#include <QString>

// Unpacks an update archive into the program folder, keeping the folders stored in it and
// replacing files already there.
//
// Every entry is checked before anything is written; one bad entry refuses the whole archive and
// nothing is unpacked. Refused: an empty name, an absolute path, a ".." step, a symbolic link or
// any other entry that is neither a file nor a folder, a path that would pass through a symbolic
// link already in the program folder, two entries for one path, a file that another entry uses
// as a folder, more than MaxEntradasComprimido entries, more than MaxBytesDescomprimidos bytes
// in all, or more than RelacionMaximaComprimido times the archive's own size (a zip bomb). "\"
// counts as a folder separator, as archives made on Windows use it.
//
// Everything is unpacked first into a staging folder inside the program folder, each entry cut
// off at its declared size; only when all of it is there are the files moved into place, so a
// failure leaves the program folder as it was. Modes are masked: rwxr-xr-x for folders and for
// files stored executable, rw-r--r-- for the rest (no group or other write, no set-id bits).
ErrorEjecucion DescomprimirActualizacion(const QString& rutaComprimido, const QString& carpeta);

inline constexpr qint64 MaxEntradasComprimido = 10000;
inline constexpr qint64 MaxBytesDescomprimidos = qint64(1024) * 1024 * 1024;
inline constexpr qint64 RelacionMaximaComprimido = 100;

// The error number of a refused or unreadable archive.
inline constexpr int ErrorComprimidoNoValido = 75;
