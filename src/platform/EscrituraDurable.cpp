/*
 * Writes, appends, removes and reads files with POSIX calls, turning each errno into the desk's
 * ErrorEjecucion. ArchivoNuevo writes a hidden temporary file beside the target, then fsyncs,
 * closes and renames it over the target and fsyncs the folder; Escribir runs that sequence for one
 * buffer. Only the first error is kept, so later calls return it, and the destructor unlinks a
 * temporary file that was never renamed. Anexar appends in place and truncates back after a failed
 * write.
 */
#include "platform/EscrituraDurable.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace EscrituraDurable {

// ENOENT and ENOTDIR both mean a part of the path is missing, so both give ArchivoNoEncontrado;
// any unlisted code becomes ErrorAcceso with the system's text appended.
ErrorEjecucion ErrorDeErrno(int codigo, const QString& ruta) {
    switch (codigo) {
    case ENOENT:
    case ENOTDIR:
        return {ErrorEjecucion::ArchivoNoEncontrado, u"No se ha encontrado el archivo: "_s + ruta};
    case EACCES:
    case EPERM:
    case EROFS:
        return {ErrorEjecucion::PermisoDenegado, u"Permiso denegado: "_s + ruta};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {ErrorDiscoLleno, u"Disco lleno: "_s + ruta};
    case EIO:
        return {ErrorES, u"Error de E/S en el dispositivo: "_s + ruta};
    default:
        return {ErrorAcceso, u"Error de acceso a la ruta o al archivo: "_s + ruta + u" ("_s +
                                 QString::fromLocal8Bit(std::strerror(codigo)) + u")"_s};
    }
}

namespace {

// Writes all of datos, retrying after interruptions and short writes.
int EscribirTodo(int fd, const char* datos, qsizetype tamano) {
    while (tamano > 0) {
        const ssize_t n = ::write(fd, datos, size_t(tamano));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A write that returns 0 for a positive size would loop forever, so it counts as an I/O
        // error.
        if (n == 0) {
            return EIO;
        }
        datos += n;
        tamano -= n;
    }
    return 0;
}

// Makes a rename, a removal or a new directory entry survive a power cut.
int SincronizarCarpeta(const QByteArray& carpeta) {
    const int fd = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // EINVAL means the file system can't sync a directory; that counts as success instead of
    // failing every write there.
    const int resultado = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return resultado;
}

QByteArray Carpeta(const QString& ruta) {
    return QFile::encodeName(QFileInfo(ruta).absolutePath());
}

// 0 when ruta is missing or can be opened for reading; otherwise why it cannot.
int Legible(const QByteArray& ruta) {
    // O_NONBLOCK keeps the open from hanging on a FIFO or a device at the target path.
    const int fd = ::open(ruta.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing target is fine, because there are no unread contents to protect.
        return errno == ENOENT ? 0 : errno;
    }
    ::close(fd);
    return 0;
}

} // namespace

ArchivoNuevo::ArchivoNuevo(const QString& ruta, mode_t modo) : ruta(ruta) {
    const QFileInfo info(ruta);
    if (const int codigo = Legible(QFile::encodeName(info.absoluteFilePath())); codigo != 0) {
        Fallo(codigo);
        return;
    }
    // For /d/config.txt the template is /d/.config.txt.XXXXXX: the same folder keeps the later
    // rename on one file system, and the leading dot hides the file.
    temporal = QFile::encodeName(info.absolutePath() + u"/."_s + info.fileName() + u".XXXXXX"_s);
    fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) {
        temporal.clear();
        Fallo(errno);
        return;
    }
    // fchmod sets modo exactly, whatever the umask did at creation; a failure is recorded, and the
    // destructor still closes and unlinks the file.
    if (::fchmod(fd, modo) != 0) {
        Fallo(errno);
    }
}

ArchivoNuevo::~ArchivoNuevo() {
    if (fd >= 0) {
        ::close(fd);
    }
    if (!temporal.isEmpty()) {
        ::unlink(temporal.constData());
    }
}

// A later failure, such as a close after a failed write, never overwrites the first cause the
// caller sees.
ErrorEjecucion ArchivoNuevo::Fallo(int codigo) {
    if (!error.HayError()) {
        error = ErrorDeErrno(codigo, ruta);
    }
    return error;
}

ErrorEjecucion ArchivoNuevo::Anadir(QByteArrayView datos) {
    if (error.HayError() || fd < 0) {
        return error;
    }
    if (const int codigo = EscribirTodo(fd, datos.data(), datos.size()); codigo != 0) {
        return Fallo(codigo);
    }
    return {};
}

ErrorEjecucion ArchivoNuevo::Confirmar() {
    if (error.HayError() || fd < 0) {
        return error;
    }
    // Close runs even after fsync fails, and fsync's error takes precedence; fd is reset so the
    // destructor does not close it a second time.
    int codigo = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && codigo == 0) {
        codigo = errno;
    }
    fd = -1;
    const QByteArray destino = QFile::encodeName(QFileInfo(ruta).absoluteFilePath());
    if (codigo == 0 && ::rename(temporal.constData(), destino.constData()) != 0) {
        codigo = errno;
    }
    if (codigo != 0) {
        return Fallo(codigo); // the destructor removes the temporary file
    }
    // After the rename the temporary name belongs to the target, so it is cleared and the
    // destructor unlinks nothing.
    temporal.clear();
    // The new contents are in place; a folder that can't be synced is reported, as the rename
    // may not survive a power cut.
    if (const int carpeta = SincronizarCarpeta(Carpeta(ruta)); carpeta != 0) {
        return Fallo(carpeta);
    }
    return {};
}

ErrorEjecucion Escribir(const QString& ruta, QByteArrayView datos, mode_t modo) {
    ArchivoNuevo archivo(ruta, modo);
    archivo.Anadir(datos);
    return archivo.Confirmar();
}

ErrorEjecucion Anexar(const QString& ruta, QByteArrayView datos, mode_t modo) {
    const QByteArray nombre = QFile::encodeName(ruta);
    // existia decides whether the mode is set (an existing journal keeps its own) and whether the
    // new folder entry needs a sync.
    const bool existia = ::access(nombre.constData(), F_OK) == 0;
    // O_NOFOLLOW refuses a symbolic link at ruta, and O_APPEND puts each write at the current end
    // of the file.
    const int fd =
        ::open(nombre.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, modo);
    if (fd < 0) {
        return ErrorDeErrno(errno, ruta);
    }
    struct stat st {};
    int codigo = ::fstat(fd, &st) == 0 ? 0 : errno;
    // Anything but a regular file is refused with EINVAL, which maps to ErrorAcceso.
    if (codigo == 0 && !S_ISREG(st.st_mode)) {
        codigo = EINVAL;
    }
    if (codigo == 0 && !existia && ::fchmod(fd, modo) != 0) {
        codigo = errno;
    }
    if (codigo == 0) {
        codigo = EscribirTodo(fd, datos.data(), datos.size());
        // Never leave half a record at the end of a journal. The write's own error is the one
        // reported; a truncation that fails too leaves the half record to the reader.
        if (codigo != 0 && ::ftruncate(fd, st.st_size) != 0) {
            // Nothing more to do here.
        }
    }
    if (codigo == 0 && ::fdatasync(fd) != 0) {
        codigo = errno;
    }
    if (::close(fd) != 0 && codigo == 0) {
        codigo = errno;
    }
    if (codigo == 0 && !existia) {
        codigo = SincronizarCarpeta(Carpeta(ruta));
    }
    return codigo == 0 ? ErrorEjecucion{} : ErrorDeErrno(codigo, ruta);
}

ErrorEjecucion Borrar(const QString& ruta) {
    if (::unlink(QFile::encodeName(ruta).constData()) != 0) {
        return errno == ENOENT ? ErrorEjecucion{} : ErrorDeErrno(errno, ruta);
    }
    if (const int codigo = SincronizarCarpeta(Carpeta(ruta)); codigo != 0) {
        return ErrorDeErrno(codigo, ruta);
    }
    return {};
}

ErrorEjecucion Leer(const QString& ruta, QByteArray& datos, qint64 maximo) {
    datos.clear();
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return ErrorDeErrno(errno, ruta);
    }
    QByteArray leidos;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        // The size only presizes the buffer; reading goes on until end of file or maximo, so a
        // file that grows while it is read is read in full.
        leidos.reserve(qsizetype(std::min<qint64>(st.st_size, maximo)));
    }
    char trozo[65536];
    int codigo = 0;
    // With maximo 100000, the first read takes 65536 bytes and the second at most 34464, then the
    // loop stops.
    while (leidos.size() < maximo) {
        const ssize_t n = ::read(
            fd, trozo, size_t(std::min<qint64>(qint64(sizeof trozo), maximo - leidos.size())));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            codigo = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        leidos.append(trozo, n);
    }
    ::close(fd);
    if (codigo != 0) {
        return ErrorDeErrno(codigo, ruta);
    }
    datos = std::move(leidos);
    return {};
}

} // namespace EscrituraDurable
