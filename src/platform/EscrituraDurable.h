#pragma once

#include "platform/ErrorEjecucion.h"

#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// The one way the desk writes its files (config.txt, ultpedim.txt, the unprinted list, the
// answers' outbox, ...). The new contents go to a temporary file in the same folder, created
// with the final mode; every write and the flush are checked, the file is fsync'd, renamed over
// the target and the folder is fsync'd. Any failure leaves the old file exactly as it was and
// comes back as an error the caller must handle: a full disk, a read-only folder or a file owned
// by somebody else never turn into a truncated file or a silent loss.
namespace EscrituraDurable {

// Error numbers beyond the two of ErrorEjecucion, the same as the platform's file operations.
inline constexpr int ErrorDiscoLleno = 61;
inline constexpr int ErrorES = 57;
inline constexpr int ErrorAcceso = 75;

// Replaces ruta with datos. The file is created with modo (owner-only by default) whatever the
// process's umask; an existing file's mode is replaced too.
[[nodiscard]] ErrorEjecucion Escribir(const QString& ruta, QByteArrayView datos,
                                      mode_t modo = 0600);

// Appends datos to the end of ruta (created with modo when missing) and fdatasync's it: for
// journals where one change must cost the same whatever the file's length. A short write is
// undone by truncating back to the old length, so the file never ends with half a record.
[[nodiscard]] ErrorEjecucion Anexar(const QString& ruta, QByteArrayView datos, mode_t modo = 0600);

// The desk's error for an errno while handling ruta.
ErrorEjecucion ErrorDeErrno(int codigo, const QString& ruta);

} // namespace EscrituraDurable
