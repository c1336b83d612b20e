#pragma once

#include "platform/ErrorEjecucion.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// The one way the desk writes its files (config.txt, ultpedim.txt, the unprinted list, the
// answers' outbox, ...). The new contents go to a temporary file in the same folder, created
// with the final mode; every write and the flush are checked, the file is fsync'd, renamed over
// the target and the folder is fsync'd. Any failure leaves the old file exactly as it was and
// comes back as an error the caller must handle: a full disk, a read-only folder or a file owned
// by somebody else never turn into a truncated file or a silent loss.
//
// A file that exists but that this process cannot read is never replaced: whatever it holds has
// not been looked at yet, so the write fails with the reason instead.
namespace EscrituraDurable {

// Error numbers beyond the two of ErrorEjecucion, the same as the platform's file operations.
inline constexpr int ErrorDiscoLleno = 61;
inline constexpr int ErrorES = 57;
inline constexpr int ErrorAcceso = 75;

// Replaces ruta with datos. The file is created with modo (owner-only by default) whatever the
// process's umask; an existing file's mode is replaced too.
[[nodiscard]] ErrorEjecucion Escribir(const QString& ruta, QByteArrayView datos,
                                      mode_t modo = 0600);

// The same for contents produced piece by piece (a long list that should not be held in memory
// twice): nothing appears at ruta until Confirmar succeeds, and an object dropped unconfirmed
// removes its temporary file and leaves the old one as it was.
class ArchivoNuevo {
public:
    explicit ArchivoNuevo(const QString& ruta, mode_t modo = 0600);
    ~ArchivoNuevo();
    ArchivoNuevo(const ArchivoNuevo&) = delete;
    ArchivoNuevo& operator=(const ArchivoNuevo&) = delete;

    // After the first error every call returns it and writes nothing.
    ErrorEjecucion Anadir(QByteArrayView datos);
    [[nodiscard]] ErrorEjecucion Confirmar();

private:
    ErrorEjecucion Fallo(int codigo);

    QString ruta;
    QByteArray temporal;
    int fd = -1;
    ErrorEjecucion error;
};

// Appends datos to the end of ruta (created with modo when missing) and fdatasync's it: for
// journals where one change must cost the same whatever the file's length. A failed write is
// undone by truncating back to the old length, so the file never ends with half a record (a
// process killed in the middle of the write can still leave one: readers of a journal ignore an
// unterminated last record).
[[nodiscard]] ErrorEjecucion Anexar(const QString& ruta, QByteArrayView datos, mode_t modo = 0600);

// Removes ruta for good (the removal fsync'd in its folder); a missing file is no error.
[[nodiscard]] ErrorEjecucion Borrar(const QString& ruta);

// Reads at most maximo bytes from the start of ruta into datos. A missing file gives
// ArchivoNoEncontrado; a file that exists but cannot be read (permissions, a folder, an I/O
// error) gives the reason, and datos stays empty.
[[nodiscard]] ErrorEjecucion Leer(const QString& ruta, QByteArray& datos, qint64 maximo);

// The desk's error for an errno while handling ruta.
ErrorEjecucion ErrorDeErrno(int codigo, const QString& ruta);

} // namespace EscrituraDurable
