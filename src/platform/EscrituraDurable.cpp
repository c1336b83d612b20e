#include "platform/EscrituraDurable.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace EscrituraDurable {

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
        if (n == 0) {
            return EIO;
        }
        datos += n;
        tamano -= n;
    }
    return 0;
}

// Makes a rename or a new directory entry survive a power cut.
int SincronizarCarpeta(const QByteArray& carpeta) {
    const int fd = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int resultado = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return resultado;
}

} // namespace

ErrorEjecucion Escribir(const QString& ruta, QByteArrayView datos, mode_t modo) {
    const QFileInfo info(ruta);
    const QByteArray carpeta = QFile::encodeName(info.absolutePath());
    const QByteArray destino = QFile::encodeName(info.absoluteFilePath());
    QByteArray temporal =
        QFile::encodeName(info.absolutePath() + u"/."_s + info.fileName() + u".XXXXXX"_s);
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) {
        return ErrorDeErrno(errno, ruta);
    }
    int codigo = 0;
    if (::fchmod(fd, modo) != 0) {
        codigo = errno;
    }
    if (codigo == 0) {
        codigo = EscribirTodo(fd, datos.data(), datos.size());
    }
    if (codigo == 0 && ::fsync(fd) != 0) {
        codigo = errno;
    }
    if (::close(fd) != 0 && codigo == 0) {
        codigo = errno;
    }
    if (codigo == 0 && ::rename(temporal.constData(), destino.constData()) != 0) {
        codigo = errno;
    }
    if (codigo != 0) {
        ::unlink(temporal.constData());
        return ErrorDeErrno(codigo, ruta);
    }
    // The new contents are in place; a folder that can't be synced is reported, as the rename
    // may not survive a power cut.
    codigo = SincronizarCarpeta(carpeta);
    if (codigo != 0) {
        return ErrorDeErrno(codigo, ruta);
    }
    return {};
}

ErrorEjecucion Anexar(const QString& ruta, QByteArrayView datos, mode_t modo) {
    const QByteArray nombre = QFile::encodeName(ruta);
    const bool existia = ::access(nombre.constData(), F_OK) == 0;
    const int fd =
        ::open(nombre.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, modo);
    if (fd < 0) {
        return ErrorDeErrno(errno, ruta);
    }
    struct stat st {};
    int codigo = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (codigo == 0 && !S_ISREG(st.st_mode)) {
        codigo = EINVAL;
    }
    if (codigo == 0 && !existia && ::fchmod(fd, modo) != 0) {
        codigo = errno;
    }
    if (codigo == 0) {
        codigo = EscribirTodo(fd, datos.data(), datos.size());
        if (codigo != 0) {
            // Never leave half a record at the end of a journal.
            if (::ftruncate(fd, st.st_size) != 0) {
                codigo = errno;
            }
        }
    }
    if (codigo == 0 && ::fdatasync(fd) != 0) {
        codigo = errno;
    }
    if (::close(fd) != 0 && codigo == 0) {
        codigo = errno;
    }
    if (codigo == 0 && !existia) {
        codigo = SincronizarCarpeta(QFile::encodeName(QFileInfo(ruta).absolutePath()));
    }
    return codigo == 0 ? ErrorEjecucion{} : ErrorDeErrno(codigo, ruta);
}

} // namespace EscrituraDurable
