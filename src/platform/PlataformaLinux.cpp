/*
 * Implements the platform interface for Linux with POSIX calls and /proc, using Qt for paths,
 * settings folders and detached launches. File writes go through Temporal, which writes a hidden
 * sibling file and renames it over the target, so shortcuts and copies appear whole or not at all.
 * ErrorDeSistema turns each failing system call into an ErrorEjecucion whose kind depends on errno
 * and on whether the path was a source or a destination. Processes are found by scanning /proc for
 * the user's entries, signalled with SIGTERM, polled every 50 ms and then sent SIGKILL. The
 * single-instance lock stays held through descriptorInstancia until the object is destroyed.
 */
#include "platform/PlataformaLinux.h"

#include "platform/EntornoHijos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

// Unset and empty variables both come back as an empty string, so every caller treats an empty
// override as absent.
QString Entorno(const char* nombre) {
    return qEnvironmentVariable(nombre);
}

// Which side of an operation a path is on decides what "missing" means: a missing source is
// "file not found", a missing destination folder is "path not found".
enum class Lado { Origen, Destino };

// Maps an errno value to the desk's error kinds, with the path in the message. Example: ENOENT on
// the Destino side gives ErrorRutaNoEncontrada, while the same code on a source gives
// ArchivoNoEncontrado. Codes not listed fall to ErrorAcceso, with the system's text for the code
// appended.
ErrorEjecucion ErrorDeSistema(int codigo, const QString& ruta, Lado lado = Lado::Origen) {
    switch (codigo) {
    case ENOENT:
    case ENOTDIR:
        if (lado == Lado::Destino) {
            return {PlataformaLinux::ErrorRutaNoEncontrada,
                    u"No se ha encontrado la ruta de acceso: "_s + ruta};
        }
        return {ErrorEjecucion::ArchivoNoEncontrado, u"No se ha encontrado el archivo: "_s + ruta};
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
        return {ErrorEjecucion::PermisoDenegado, u"Permiso denegado: "_s + ruta};
    case ENOSPC:
    case EDQUOT:
        return {PlataformaLinux::ErrorDiscoLleno, u"Disco lleno: "_s + ruta};
    case EIO:
        return {PlataformaLinux::ErrorES, u"Error de E/S en el dispositivo: "_s + ruta};
    case EISDIR:
        return {PlataformaLinux::ErrorAcceso, u"Es una carpeta: "_s + ruta};
    default:
        return {PlataformaLinux::ErrorAcceso,
                u"Error de acceso a la ruta o al archivo: "_s + ruta + u" ("_s +
                    QString::fromLocal8Bit(std::strerror(codigo)) + u")"_s};
    }
}

// Converts a path to the bytes the kernel expects, using Qt's file name encoding; every system
// call here takes its paths through it.
QByteArray Codificar(const QString& ruta) {
    return QFile::encodeName(ruta);
}

// Target of a /proc symlink; a file replaced while running reads "<path> (deleted)".
QString LeerEnlace(const QByteArray& enlace) {
    QByteArray destino(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(enlace.constData(), destino.data(), size_t(destino.size()));
    // A result that fills the whole 4096-byte buffer may have been cut short by readlink, so it is
    // treated as unreadable rather than returned truncated.
    if (n <= 0 || n >= destino.size()) {
        return QString();
    }
    destino.truncate(n);
    static constexpr char borrado[] = " (deleted)";
    // The marker is stripped so a binary that was replaced while running still compares equal to
    // its path.
    if (destino.endsWith(borrado)) {
        destino.chop(qsizetype(sizeof(borrado) - 1));
    }
    return QFile::decodeName(destino);
}

// Prefers the kernel's link to the running binary. The Qt application path is only a fallback, and
// it is used only once a QCoreApplication exists, because it needs one.
QString RutaEjecutable() {
    QString ruta = LeerEnlace(QByteArrayLiteral("/proc/self/exe"));
    if (ruta.isEmpty() && QCoreApplication::instance() != nullptr) {
        ruta = QCoreApplication::applicationFilePath();
    }
    return ruta;
}

bool EsCarpeta(const QByteArray& ruta) {
    struct stat st {};
    return ::stat(ruta.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates a folder and any missing ancestors with mode 0755, parents first, by recursion. The
// recursion ends at an ancestor that already is a folder, or when QFileInfo::path() returns the
// path itself, as it does for "/".
ErrorEjecucion CrearCarpetas(const QString& carpeta) {
    const QString limpia = QDir::cleanPath(carpeta);
    const QByteArray ruta = Codificar(limpia);
    if (EsCarpeta(ruta)) {
        return {};
    }
    const QString padre = QFileInfo(limpia).path();
    if (padre != limpia) {
        if (ErrorEjecucion e = CrearCarpetas(padre); e.HayError()) {
            return e;
        }
    }
    if (::mkdir(ruta.constData(), 0755) != 0) {
        // EEXIST means another process made the folder in between; that is accepted only if what
        // now exists is a folder.
        if (errno != EEXIST) {
            return ErrorDeSistema(errno, limpia, Lado::Destino);
        }
        if (!EsCarpeta(ruta)) {
            return {PlataformaLinux::ErrorAcceso, u"No es una carpeta: "_s + limpia};
        }
    }
    return {};
}

// A temporary file beside a destination, removed unless it was renamed over it.
class Temporal {
public:
    Temporal() = default;
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;
    ~Temporal() {
        Cerrar();
        if (!ruta.isEmpty()) {
            ::unlink(ruta.constData());
        }
    }

    // Creates the hidden file in the destination's own folder, so the final rename stays on one
    // filesystem. Example: /a/b/x.desktop gives /a/b/.x.desktop.XXXXXX, and mkostemp replaces the
    // six X. On failure ruta is cleared so the destructor unlinks nothing.
    ErrorEjecucion Abrir(const QString& destino) {
        const QFileInfo info(destino);
        ruta = Codificar(info.absolutePath() + u"/."_s + info.fileName() + u".XXXXXX"_s);
        fd = ::mkostemp(ruta.data(), O_CLOEXEC);
        if (fd < 0) {
            const int codigo = errno;
            ruta.clear();
            return ErrorDeSistema(codigo, destino, Lado::Destino);
        }
        rutaDestino = destino;
        return {};
    }

    // Loops because write may accept fewer bytes than asked for; EINTR retries the same chunk.
    // Errors name the destination, not the hidden file.
    ErrorEjecucion Escribir(const char* datos, size_t tamano) {
        while (tamano > 0) {
            const ssize_t n = ::write(fd, datos, tamano);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return ErrorDeSistema(errno, rutaDestino, Lado::Destino);
            }
            datos += n;
            tamano -= size_t(n);
        }
        return {};
    }

    // Flushes to disk and renames over the destination: a power cut leaves the old file or
    // the whole new one.
    ErrorEjecucion Confirmar(mode_t modo) {
        // Permissions are set on the descriptor before fsync, so the renamed file already has its
        // final mode.
        if (::fchmod(fd, modo) != 0 || ::fsync(fd) != 0) {
            return ErrorDeSistema(errno, rutaDestino, Lado::Destino);
        }
        // fd is reset before close's result is checked, so Cerrar in the destructor never closes
        // it a second time.
        const int resultado = ::close(fd);
        fd = -1;
        if (resultado != 0) {
            return ErrorDeSistema(errno, rutaDestino, Lado::Destino);
        }
        if (::rename(ruta.constData(), Codificar(rutaDestino).constData()) != 0) {
            return ErrorDeSistema(errno, rutaDestino, Lado::Destino);
        }
        // Clearing ruta marks success, so the destructor leaves the renamed file alone.
        ruta.clear();
        return {};
    }

private:
    void Cerrar() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    // Encoded path of the hidden file; empty when the destructor has nothing to remove.
    QByteArray ruta;
    // Destination used for the rename and named in error messages.
    QString rutaDestino;
    // -1 when no descriptor is open.
    int fd = -1;
};

// Removes the folder nombre inside padre with everything in it. Folders that deny us reading or
// writing are opened up first: the whole tree is going away.
ErrorEjecucion BorrarArbol(int padre, const QByteArray& nombre, const QString& visible) {
    // O_NOFOLLOW makes a symlink fail to open here, so deletion never leaves the tree through a
    // link.
    int fd = ::openat(padre, nombre.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // EACCES on a folder we cannot enter: owner rwx is added to it and the open is tried once
    // more. If the chmod fails, the second open reports the error.
    if (fd < 0 && errno == EACCES) {
        struct stat st {};
        if (::fstatat(padre, nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(st.st_mode)) {
            ::fchmodat(padre, nombre.constData(), (st.st_mode & 07777) | S_IRWXU, 0);
        }
        fd = ::openat(padre, nombre.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        return ErrorDeSistema(errno, visible);
    }
    struct stat propio {};
    // Adds owner rwx to the opened folder itself, because unlinking its children needs write and
    // search permission on it.
    if (::fstat(fd, &propio) == 0 && (propio.st_mode & S_IRWXU) != S_IRWXU) {
        ::fchmod(fd, (propio.st_mode & 07777) | S_IRWXU);
    }
    DIR* carpeta = ::fdopendir(fd);
    if (carpeta == nullptr) {
        const int codigo = errno;
        ::close(fd);
        return ErrorDeSistema(codigo, visible);
    }
    ErrorEjecucion error;
    // Stops at the first failure. Whatever was already removed stays removed, and the rest is left
    // in place.
    while (!error.HayError()) {
        // errno is zeroed first because readdir returns null both at the end and on error; only a
        // nonzero errno means an error.
        errno = 0;
        const dirent* entrada = ::readdir(carpeta);
        if (entrada == nullptr) {
            if (errno != 0) {
                error = ErrorDeSistema(errno, visible);
            }
            break;
        }
        const QByteArray hijo(entrada->d_name);
        if (hijo == "." || hijo == "..") {
            continue;
        }
        const QString rutaHijo = visible + u'/' + QFile::decodeName(hijo);
        struct stat st {};
        // Entries are examined without following links, so a symlink to a folder is unlinked as a
        // link and never recursed into.
        if (::fstatat(::dirfd(carpeta), hijo.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            error = ErrorDeSistema(errno, rutaHijo);
        } else if (S_ISDIR(st.st_mode)) {
            error = BorrarArbol(::dirfd(carpeta), hijo, rutaHijo);
        } else if (::unlinkat(::dirfd(carpeta), hijo.constData(), 0) != 0) {
            error = ErrorDeSistema(errno, rutaHijo);
        }
    }
    ::closedir(carpeta);
    if (error.HayError()) {
        return error;
    }
    // The folder is removed only once it is empty. Each level of recursion keeps one directory
    // descriptor open until then.
    if (::unlinkat(padre, nombre.constData(), AT_REMOVEDIR) != 0) {
        return ErrorDeSistema(errno, visible);
    }
    return {};
}

// Finds the file to run. A name without "/" is looked up in PATH, as a shell would.
ErrorEjecucion ResolverPrograma(const QString& programa, QString& ruta) {
    if (programa.isEmpty()) {
        return {ErrorEjecucion::ArchivoNoEncontrado, u"No se ha indicado ningún programa"_s};
    }
    // Qt searches PATH for a bare name, and a missing program gives ArchivoNoEncontrado.
    if (!programa.contains(u'/')) {
        ruta = QStandardPaths::findExecutable(programa);
        if (ruta.isEmpty()) {
            return {ErrorEjecucion::ArchivoNoEncontrado,
                    u"No se ha encontrado el programa: "_s + programa};
        }
        return {};
    }
    // A name with a slash is used as given; a relative one is resolved against the current folder
    // by stat.
    ruta = programa;
    const QByteArray codificada = Codificar(programa);
    struct stat st {};
    if (::stat(codificada.constData(), &st) != 0) {
        return ErrorDeSistema(errno, programa);
    }
    // A folder, or a file without execute permission, is reported as EACCES, so both come out as
    // PermisoDenegado.
    if (S_ISDIR(st.st_mode) || ::access(codificada.constData(), X_OK) != 0) {
        return ErrorDeSistema(EACCES, programa);
    }
    return {};
}

// The executable file name of a process of this user, empty when it is not ours, has ended (a
// zombie has no executable) or cannot be read.
QString EjecutableDeProceso(const QString& pid, uid_t usuario) {
    // The owner of the /proc entry is compared with the given user, and entries owned by anyone
    // else return empty before the link is read.
    const QByteArray carpeta = "/proc/" + pid.toLatin1();
    struct stat st {};
    if (::stat(carpeta.constData(), &st) != 0 || st.st_uid != usuario) {
        return QString();
    }
    // Only the file name is returned, so callers match by name, not by full path.
    return QFileInfo(LeerEnlace(carpeta + "/exe")).fileName();
}

} // namespace

// Closing the descriptor releases the flock taken in AdquirirInstanciaUnica.
PlataformaLinux::~PlataformaLinux() {
    if (descriptorInstancia >= 0) {
        ::close(descriptorInstancia);
    }
}

QString PlataformaLinux::CarpetaPrograma() const {
    // An environment override wins and is made absolute against the current folder; otherwise the
    // result is the folder holding the running binary.
    const QString carpeta = Entorno("BRINZOLA_CARPETA");
    if (!carpeta.isEmpty()) {
        return QDir::cleanPath(QDir(carpeta).absolutePath());
    }
    return QFileInfo(RutaEjecutable()).absolutePath();
}

QString PlataformaLinux::NombreBaseEjecutable() const {
    // completeBaseName keeps everything before the last dot, so a binary named a.b.c gives a.b.
    return QFileInfo(RutaEjecutable()).completeBaseName();
}

QString PlataformaLinux::EjecutableEnCurso() const {
    return RutaEjecutable();
}

QString PlataformaLinux::RutaPrograma() const {
    const QString programa = Entorno("BRINZOLA_PROGRAMA");
    if (!programa.isEmpty()) {
        return QDir::cleanPath(QDir(programa).absolutePath());
    }
    // Without the override, the program is expected beside the running binary.
    return QFileInfo(RutaEjecutable()).absolutePath() + u"/BrinzolaPedidos"_s;
}

QString PlataformaLinux::PaqueteSistema() const {
    return Entorno("BRINZOLA_PAQUETE");
}

// Returns the arguments after the program name, joined with single spaces and without quoting.
QString PlataformaLinux::LineaComandos() const {
    QStringList argumentos;
    if (QCoreApplication::instance() != nullptr) {
        argumentos = QCoreApplication::arguments();
    } else {
        // Without a QCoreApplication the kernel's copy is read. Its words are separated by NUL and
        // end with a trailing NUL, which is chopped so no empty last word appears.
        QFile archivo(u"/proc/self/cmdline"_s);
        if (archivo.open(QIODevice::ReadOnly)) {
            QByteArray bytes = archivo.readAll();
            if (bytes.endsWith('\0')) {
                bytes.chop(1);
            }
            for (const QByteArray& palabra : bytes.split('\0')) {
                argumentos.append(QString::fromLocal8Bit(palabra));
            }
        }
    }
    return argumentos.mid(1).join(u' ');
}

QString PlataformaLinux::URLBaseHttps() const {
    const QString url = Entorno("BRINZOLA_URL_HTTPS");
    return url.isEmpty() ? URLBaseHttpsPredeterminada() : url;
}

QString PlataformaLinux::URLBaseHttp() const {
    const QString url = Entorno("BRINZOLA_URL_HTTP");
    return url.isEmpty() ? URLBaseHttpPredeterminada() : url;
}

QString PlataformaLinux::ClaveConfig() const {
    const QString clave = Entorno("BRINZOLA_CLAVE_CONFIG");
    return clave.isEmpty() ? ClaveConfigPredeterminada() : clave;
}

bool PlataformaLinux::AdquirirInstanciaUnica() {
    // A second call after success keeps the existing lock and returns true.
    if (descriptorInstancia >= 0) {
        return true;
    }
    motivoInstancia.clear();
    // Example: program folder /opt/p and binary p give /opt/p/.p.lock.
    const QString nombre = CarpetaPrograma() + u"/."_s + NombreBaseEjecutable() + u".lock"_s;
    const QByteArray ruta = Codificar(nombre);
    const auto rechazar = [&](const QString& motivo) {
        motivoInstancia = motivo;
        return false;
    };
    const QString ajeno = u"BrinzolaPedidos no puede comprobar si ya está abierto: el archivo "_s +
                          nombre +
                          u" no es suyo o no es un archivo normal. Pida al administrador del "
                          u"equipo que lo borre."_s;
    // O_NOFOLLOW makes a symlink at the lock path fail with ELOOP instead of being followed.
    const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int codigo = errno;
        struct stat info {};
        // A lock file that exists but can't be opened belongs to someone else, or is a link.
        if (codigo == ELOOP ||
            ((codigo == EACCES || codigo == EPERM) && ::lstat(ruta.constData(), &info) == 0)) {
            return rechazar(ajeno);
        }
        return true; // no lock possible here: see the header
    }
    struct stat info {};
    // The lock is used only on a regular file owned by the effective user; anything else is
    // refused with the message asking for its removal.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return rechazar(ajeno);
    }
    // Group and other bits are removed; a file whose mode cannot be changed is refused.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return rechazar(ajeno);
    }
    // A non-blocking exclusive flock. EWOULDBLOCK means another process holds it, while any other
    // error lets startup go on without a lock.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        const bool otraInstancia = errno == EWOULDBLOCK;
        ::close(fd);
        if (!otraInstancia) {
            return true;
        }
        return rechazar(u"BrinzolaPedidos ya está abierto en este equipo. Use la ventana que ya "
                        u"está abierta (puede estar minimizada)."_s);
    }
    // The descriptor stays open so the lock is held until destruction.
    descriptorInstancia = fd;
    return true;
}

QString PlataformaLinux::CarpetaUsuario() const {
    // Tries HOME first, then the password entry of the real user, and falls back to the root
    // folder when both fail.
    const QString casa = Entorno("HOME");
    if (!casa.isEmpty()) {
        return QDir::cleanPath(casa);
    }
    std::vector<char> buffer(16384);
    passwd entrada{};
    passwd* resultado = nullptr;
    if (::getpwuid_r(::getuid(), &entrada, buffer.data(), buffer.size(), &resultado) == 0 &&
        resultado != nullptr && resultado->pw_dir != nullptr) {
        return QDir::cleanPath(QFile::decodeName(resultado->pw_dir));
    }
    return QDir::rootPath();
}

QString PlataformaLinux::CarpetaEscritorio() const {
    // Falls back to Desktop under the user folder when Qt gives no location.
    const QString escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!escritorio.isEmpty()) {
        return QDir::cleanPath(escritorio);
    }
    return CarpetaUsuario() + u"/Desktop"_s;
}

QString PlataformaLinux::CarpetaInicioAutomatico() const {
    QString base = Entorno("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, since the XDG base directory rules accept only
    // absolute paths.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = CarpetaUsuario() + u"/.config"_s;
    }
    const QString carpeta = QDir::cleanPath(base + u"/autostart"_s);
    // The folder is created here so callers can write an entry into it; the path is returned
    // either way.
    CrearCarpetas(carpeta);
    return carpeta;
}

QByteArray PlataformaLinux::TextoAccesoDirecto(const QString& destino) {
    // Exec quoting of the desktop entry format: inside double quotes, '"', '`', '$' and '\' take
    // a backslash; '%' is doubled because it starts a field code. The value is then a string,
    // whose own escaping doubles every backslash again and spells out control characters.
    QString argumento;
    // Example: /home/u/A$1% becomes /home/u/A\$1%%, and the string escaping then doubles the
    // backslash, giving Exec="/home/u/A\\$1%%".
    for (const QChar c : destino) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            argumento += u'\\';
        } else if (c == u'%') {
            argumento += u'%';
        }
        argumento += c;
    }
    const auto comoCadena = [](const QString& valor) {
        QString texto;
        for (const QChar c : valor) {
            if (c == u'\\') {
                texto += u"\\\\"_s;
            } else if (c == u'\n') {
                texto += u"\\n"_s;
            } else if (c == u'\t') {
                texto += u"\\t"_s;
            } else if (c == u'\r') {
                texto += u"\\r"_s;
            } else {
                texto += c;
            }
        }
        return texto;
    };

    // Path makes the launch folder the folder that holds the program.
    const QString carpeta = QFileInfo(destino).absolutePath();
    QString texto = u"[Desktop Entry]\n"
                    u"Type=Application\n"
                    u"Version=1.0\n"
                    u"Name=BrinzolaPedidos\n"_s;
    texto += u"Exec=\""_s + comoCadena(argumento) + u"\"\n"_s;
    texto += u"Path="_s + comoCadena(carpeta) + u'\n';
    // A png beside the program is preferred over an svg; if neither exists, no Icon line is
    // written.
    for (const QString& extension : {u"png"_s, u"svg"_s}) {
        const QString icono = carpeta + u"/BrinzolaPedidos."_s + extension;
        if (QFileInfo(icono).isFile()) {
            texto += u"Icon="_s + comoCadena(icono) + u'\n';
            break;
        }
    }
    texto += u"Terminal=false\n"_s;
    return texto.toUtf8();
}

ErrorEjecucion PlataformaLinux::CrearAccesoDirecto(const QString& ruta, const QString& destino) {
    // Parent folders are created first so the hidden temporary file can be made beside the entry.
    if (ErrorEjecucion e = CrearCarpetas(QFileInfo(ruta).absolutePath()); e.HayError()) {
        return e;
    }
    const QByteArray texto = TextoAccesoDirecto(destino);
    // If any step below fails, temporal's destructor removes the partial file and any old entry
    // stays as it was.
    Temporal temporal;
    if (ErrorEjecucion e = temporal.Abrir(ruta); e.HayError()) {
        return e;
    }
    if (ErrorEjecucion e = temporal.Escribir(texto.constData(), size_t(texto.size()));
        e.HayError()) {
        return e;
    }
    // Desktops only launch entries on the desktop that are marked executable.
    return temporal.Confirmar(0755);
}

ErrorEjecucion PlataformaLinux::BorrarArchivo(const QString& ruta) {
    // Removes one file or link; folders are removed through BorrarCarpeta.
    if (::unlink(Codificar(ruta).constData()) != 0) {
        return ErrorDeSistema(errno, ruta);
    }
    return {};
}

ErrorEjecucion PlataformaLinux::CopiarArchivo(const QString& origen, const QString& destino) {
    const int fd = ::open(Codificar(origen).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return ErrorDeSistema(errno, origen);
    }
    // Closes the source on every return below.
    struct Cierre {
        int fd;
        ~Cierre() { ::close(fd); }
    } cierre{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return ErrorDeSistema(errno, origen);
    }
    // Opening a folder read-only succeeds, so a folder is rejected here, before anything is
    // written.
    if (S_ISDIR(st.st_mode)) {
        return ErrorDeSistema(EISDIR, origen);
    }
    Temporal temporal;
    if (ErrorEjecucion e = temporal.Abrir(destino); e.HayError()) {
        return e;
    }
    // Copies in 64 KiB chunks. A zero-byte read ends the copy, and EINTR retries the read.
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ErrorDeSistema(errno, origen);
        }
        if (n == 0) {
            break;
        }
        if (ErrorEjecucion e = temporal.Escribir(buffer.data(), size_t(n)); e.HayError()) {
            return e;
        }
    }
    // The copy takes the source's permission bits, setuid and sticky included, but gets a new
    // owner and new times from its creation.
    return temporal.Confirmar(st.st_mode & 07777);
}

ErrorEjecucion PlataformaLinux::BorrarCarpeta(const QString& ruta) {
    const QString limpia = QDir::cleanPath(QDir(ruta).absolutePath());
    const QByteArray codificada = Codificar(limpia);
    struct stat st {};
    // lstat, not stat: a symlink to a folder is reported as not a folder, so its target is never
    // deleted.
    if (::lstat(codificada.constData(), &st) != 0) {
        return ErrorDeSistema(errno, ruta);
    }
    if (!S_ISDIR(st.st_mode)) {
        return {ErrorAcceso, u"No es una carpeta: "_s + ruta};
    }
    // With an absolute path, AT_FDCWD never makes the first openat depend on the working folder.
    return BorrarArbol(AT_FDCWD, codificada, limpia);
}

// On this platform startup entries live in the autostart folder, so the three value functions
// store nothing and report ErrorNoSoportado.
ErrorEjecucion PlataformaLinux::EscribirValorInicio(const QString& nombre, const QString& valor) {
    Q_UNUSED(nombre);
    Q_UNUSED(valor);
    return {ErrorNoSoportado, u"Este sistema no tiene registro; el inicio automático se hace con "
                              u"la carpeta de inicio automático"_s};
}

// Always empty, since nothing is stored.
QString PlataformaLinux::LeerValorInicio(const QString& nombre) const {
    Q_UNUSED(nombre);
    return QString();
}

ErrorEjecucion PlataformaLinux::BorrarValorInicio(const QString& nombre) {
    Q_UNUSED(nombre);
    return {ErrorNoSoportado, u"Este sistema no tiene registro; el inicio automático se hace con "
                              u"la carpeta de inicio automático"_s};
}

QString PlataformaLinux::NombreEquipo() const {
    return QSysInfo::machineHostName();
}

// Resolves the program first so a missing one is reported with the desk's own error kinds. Unlike
// IniciarProceso, the child inherits the desk's full environment.
ErrorEjecucion PlataformaLinux::Abrir(const QString& programa, const QStringList& argumentos) {
    QString ruta;
    if (ErrorEjecucion e = ResolverPrograma(programa, ruta); e.HayError()) {
        return e;
    }
    // startDetached leaves no zombie behind and reports a failed exec.
    QProcess proceso;
    proceso.setProgram(ruta);
    proceso.setArguments(argumentos);
    // Standard input comes from the null device, so the child never waits on the desk's input.
    proceso.setStandardInputFile(QProcess::nullDevice());
    if (!proceso.startDetached()) {
        return {ErrorAcceso,
                u"No se ha podido iniciar "_s + programa + u": "_s + proceso.errorString()};
    }
    return {};
}

// Returns the exit code, or 128 plus the signal number when the child was killed, or -1 with error
// set when starting or waiting fails.
int PlataformaLinux::EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                                      ErrorEjecucion& error) {
    const qint64 pid = IniciarProceso(programa, argumentos, error);
    if (pid <= 0) {
        return -1;
    }
    const EsperaProceso espera = EsperarProceso(pid);
    if (espera.resultado != EsperaProceso::Resultado::Terminado) {
        error = {ErrorAcceso, u"No se ha podido esperar al programa "_s + programa};
        return -1;
    }
    return espera.codigo;
}

qint64 PlataformaLinux::IniciarProceso(const QString& programa, const QStringList& argumentos,
                                       ErrorEjecucion& error) {
    error = {};
    QString ruta;
    if (ErrorEjecucion e = ResolverPrograma(programa, ruta); e.HayError()) {
        error = e;
        return 0;
    }
    const QByteArray rutaCodificada = Codificar(ruta);
    // argv[0] is the resolved path. palabras owns the bytes argv points into, so it must live
    // until posix_spawn returns.
    QByteArrayList palabras{rutaCodificada};
    for (const QString& argumento : argumentos) {
        palabras.append(argumento.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& palabra : palabras) {
        argv.push_back(palabra.data());
    }
    argv.push_back(nullptr);

    // The child starts with default signal handling, whatever the desk set up for itself.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t ninguna;
    sigemptyset(&ninguna);
    sigset_t todas;
    sigfillset(&todas);
    // An empty mask blocks no signal in the child, and every signal goes back to its default
    // action.
    posix_spawnattr_setsigmask(&atributos, &ninguna);
    posix_spawnattr_setsigdefault(&atributos, &todas);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // Only installers and tools are started this way: they never see the desk's secrets.
    std::vector<char*> entorno = EntornoSinSecretosPosix();
    // posix_spawn gets the resolved path, so no second PATH search happens; it returns the error
    // number itself rather than setting errno.
    const int resultado = ::posix_spawn(&pid, rutaCodificada.constData(), nullptr, &atributos,
                                        argv.data(), entorno.data());
    posix_spawnattr_destroy(&atributos);
    if (resultado != 0) {
        error = ErrorDeSistema(resultado, programa);
        // 0 is the failure value, and callers test for it with pid <= 0.
        return 0;
    }
    return pid;
}

EsperaProceso PlataformaLinux::EsperarProceso(qint64 pid) {
    // A pid of zero or less would make waitpid wait for a group of children, so it is refused as
    // no such process.
    if (pid <= 0) {
        return {EsperaProceso::Resultado::NoSePuedeAbrir, -1, ESRCH};
    }
    int estado = 0;
    // Blocks until the child ends, and EINTR retries. ECHILD means the pid is not an unreaped
    // child of this process.
    while (::waitpid(pid_t(pid), &estado, 0) < 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == ECHILD) {
            return {EsperaProceso::Resultado::NoSePuedeAbrir, -1, ECHILD};
        }
        return {EsperaProceso::Resultado::SinCodigo, -1, errno};
    }
    if (WIFEXITED(estado)) {
        return {EsperaProceso::Resultado::Terminado, WEXITSTATUS(estado), 0};
    }
    if (WIFSIGNALED(estado)) {
        // Example: a child killed by SIGKILL (9) reports 137, as shells do.
        return {EsperaProceso::Resultado::Terminado, 128 + WTERMSIG(estado), 0};
    }
    return {EsperaProceso::Resultado::SinCodigo, -1, 0};
}

ErrorEjecucion PlataformaLinux::AbrirConEntorno(const QString& programa,
                                                const QStringList& argumentos,
                                                const QProcessEnvironment& variables) {
    QString ruta;
    if (ErrorEjecucion e = ResolverPrograma(programa, ruta); e.HayError()) {
        return e;
    }
    // The given variables are laid over the desk's full environment; a name present in both takes
    // the given value.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(variables);
    QProcess proceso;
    proceso.setProgram(ruta);
    proceso.setArguments(argumentos);
    proceso.setProcessEnvironment(entorno);
    proceso.setStandardInputFile(QProcess::nullDevice());
    if (!proceso.startDetached()) {
        return {ErrorAcceso,
                u"No se ha podido iniciar "_s + programa + u": "_s + proceso.errorString()};
    }
    return {};
}

namespace {

// The desk turns off its own dumpable flag (no core files, no ptrace): /proc then shows its
// entries as root's and hides its exe link. Its real user (status) and the program it was
// started as (the first word of cmdline) are still readable.
bool ProcesoNoVolcableDe(const QByteArray& carpeta, uid_t usuario, const QString& buscado) {
    QFile estado(QString::fromLatin1(carpeta + "/status"));
    if (!estado.open(QIODevice::ReadOnly)) {
        return false;
    }
    bool suyo = false;
    // The first number on the Uid line is the real user id; the ones after it are the effective,
    // saved and filesystem ids.
    for (const QByteArray& linea : estado.read(8192).split('\n')) {
        if (linea.startsWith("Uid:")) {
            const QList<QByteArray> campos = linea.mid(4).simplified().split(' ');
            suyo = !campos.isEmpty() && campos.first().toUInt() == usuario;
            break;
        }
    }
    if (!suyo) {
        return false;
    }
    QFile linea(QString::fromLatin1(carpeta + "/cmdline"));
    if (!linea.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray primera = linea.read(8192).split('\0').value(0);
    // Only an absolute first word can be compared with a path, so a relative one counts as no
    // match.
    if (!primera.startsWith('/')) {
        return false;
    }
    const QFileInfo programa(QFile::decodeName(primera));
    const QString canonica = programa.canonicalFilePath();
    // Canonicalized the same way as the path searched for, so links on either side still match.
    return (canonica.isEmpty() ? programa.absoluteFilePath() : canonica) == buscado;
}

} // namespace

// Lists the pids whose binary is the given file, skipping this process. The user's entries are
// matched by their exe link, and entries shown as root's are checked by ProcesoNoVolcableDe.
QList<qint64> PlataformaLinux::ProcesosDeEjecutable(const QString& rutaEjecutable) const {
    QList<qint64> encontrados;
    if (rutaEjecutable.isEmpty()) {
        return encontrados;
    }
    // /proc gives the resolved path.
    const QFileInfo info(rutaEjecutable);
    const QString canonica = info.canonicalFilePath();
    // A file that does not exist cannot be canonicalized, so its absolute path is used instead.
    const QString buscado = canonica.isEmpty() ? info.absoluteFilePath() : canonica;
    const uid_t usuario = ::getuid();
    const qint64 propio = ::getpid();
    const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& texto : pids) {
        bool numero = false;
        const qint64 pid = texto.toLongLong(&numero);
        if (!numero || pid == propio) {
            continue;
        }
        const QByteArray carpeta = "/proc/" + texto.toLatin1();
        struct stat st {};
        // A process may end between the listing and the stat; such entries are skipped.
        if (::stat(carpeta.constData(), &st) != 0) {
            continue;
        }
        if (st.st_uid == usuario) {
            if (LeerEnlace(carpeta + "/exe") == buscado) {
                encontrados.append(pid);
            }
        } else if (st.st_uid == 0 && ProcesoNoVolcableDe(carpeta, usuario, buscado)) {
            encontrados.append(pid);
        }
    }
    return encontrados;
}

ErrorEjecucion PlataformaLinux::TerminarProcesosDeEjecutable(const QString& rutaEjecutable,
                                                             int esperaMs) {
    // Only EPERM is reported, since a process that already ended gives ESRCH and is ignored. When
    // several are denied, the last pid is the one named.
    const auto senalar = [](const QList<qint64>& pids, int senal) {
        ErrorEjecucion error;
        for (const qint64 pid : pids) {
            if (::kill(pid_t(pid), senal) != 0 && errno == EPERM) {
                error = {ErrorEjecucion::PermisoDenegado,
                         u"Permiso denegado al terminar el proceso "_s + QString::number(pid)};
            }
        }
        return error;
    };
    const QList<qint64> pids = ProcesosDeEjecutable(rutaEjecutable);
    if (pids.isEmpty()) {
        return {};
    }
    ErrorEjecucion error = senalar(pids, SIGTERM);
    QList<qint64> vivos = pids;
    // Polls every 50 ms until the time runs out or none remain. Example: esperaMs 2000 allows up
    // to 40 rescans of /proc.
    for (int espera = 0; espera < esperaMs && !vivos.isEmpty(); espera += 50) {
        QThread::msleep(50);
        const QList<qint64> ahora = ProcesosDeEjecutable(rutaEjecutable);
        // A pid counts as ended once it no longer shows up running that file.
        vivos.removeIf([&](qint64 pid) { return !ahora.contains(pid); });
    }
    if (!vivos.isEmpty()) {
        // A SIGKILL denial replaces any SIGTERM error.
        if (ErrorEjecucion e = senalar(vivos, SIGKILL); e.HayError()) {
            error = e;
        }
    }
    return error;
}

ErrorEjecucion PlataformaLinux::MoverArchivo(const QString& origen, const QString& destino) {
    // Whether the source still exists after the failure decides which side the error names.
    // Example: ENOENT with the source present means the destination folder is missing, giving
    // ErrorRutaNoEncontrada. A move between filesystems fails with EXDEV and ends in the generic
    // ErrorAcceso branch.
    if (::rename(Codificar(origen).constData(), Codificar(destino).constData()) != 0) {
        const int codigo = errno;
        struct stat st {};
        const bool faltaOrigen = ::lstat(Codificar(origen).constData(), &st) != 0;
        return ErrorDeSistema(codigo, faltaOrigen ? origen : destino,
                              faltaOrigen ? Lado::Origen : Lado::Destino);
    }
    return {};
}

// Like TerminarProcesosDeEjecutable, but matches by executable file name among the user's own
// processes. It waits TerminarEsperaMs after SIGTERM and a further 1000 ms after SIGKILL.
ErrorEjecucion PlataformaLinux::TerminarProcesos(const QString& nombreEjecutable) {
    if (nombreEjecutable.isEmpty()) {
        return {};
    }
    const uid_t usuario = ::getuid();
    const QString propio = QString::number(::getpid());

    const auto buscar = [&] {
        QStringList encontrados;
        const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& pid : pids) {
            bool numero = false;
            // Only numeric entries are processes; the rest of /proc is skipped.
            pid.toInt(&numero);
            if (numero && pid != propio && EjecutableDeProceso(pid, usuario) == nombreEjecutable) {
                encontrados.append(pid);
            }
        }
        return encontrados;
    };
    const auto senalar = [](const QStringList& pids, int senal) {
        ErrorEjecucion error;
        for (const QString& pid : pids) {
            if (::kill(pid.toInt(), senal) != 0 && errno == EPERM) {
                error = {ErrorEjecucion::PermisoDenegado,
                         u"Permiso denegado al terminar el proceso "_s + pid};
            }
        }
        return error;
    };
    // Waits on the calling thread: the caller wants the file those processes hold released
    // before it goes on.
    const auto esperar = [&](const QStringList& pids, int ms) {
        QStringList vivos = pids;
        for (int espera = 0; espera < ms && !vivos.isEmpty(); espera += 50) {
            QThread::msleep(50);
            // Drops pids whose executable name no longer matches: ended, zombie, or now another
            // user's.
            vivos.removeIf([&](const QString& pid) {
                return EjecutableDeProceso(pid, usuario) != nombreEjecutable;
            });
        }
        return vivos;
    };

    const QStringList pids = buscar();
    ErrorEjecucion error = senalar(pids, SIGTERM);
    const QStringList tercos = esperar(pids, TerminarEsperaMs);
    if (!tercos.isEmpty()) {
        if (ErrorEjecucion e = senalar(tercos, SIGKILL); e.HayError()) {
            error = e;
        }
        // The result of this last wait is not used; it only gives the killed processes time to go
        // away.
        esperar(tercos, 1000);
    }
    return error;
}
