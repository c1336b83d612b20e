/*
 * Reads a printer port's text into a destination (a device path with optional serial settings, a
 * TCP host and port, or a local print queue) and sends raw ticket bytes to it on Linux.
 * InterpretarPuerto does the reading. Enviar then hands the destination to a device write, a TCP
 * connect and write, or a pipe into lp, all under one QDeadlineTimer built from the object's time
 * limit. Abrir opens devices and TCP printers the same way but gives the open descriptor to a
 * SesionLinux, which owns it and runs writes, status reads and the final delivery wait against
 * that same deadline. Identidad reduces port texts to one key per device, and keeps resolved host
 * names in a cache behind a mutex.
 */
#include "platform/PuertoImpresoraLinux.h"

#include "platform/EntornoHijos.h"
#include "platform/PlataformaLinux.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 PuertoRawPorDefecto = 9100;

// A small send buffer makes a printer that stops reading show up within the time limit instead
// of after megabytes have piled up in the kernel.
constexpr int BufferEnvioTcp = 16 * 1024;

// Builds a destination that carries only the reason its text could not be read. Enviar and Abrir
// append that reason to their "does not exist" message.
DestinoPuerto Desconocido(QString motivo) {
    DestinoPuerto destino;
    destino.motivo = std::move(motivo);
    return destino;
}

// Reads "baud[,parity[,data[,stop]]]". For example, "9600,n,8,1" gives baudios 9600, paridad 'n',
// bitsDatos 8 and bitsParada 1. Fields left out keep AjustesSerie's own values. *ajustes is
// written only on success, so a failed trial leaves the caller's value untouched.
bool LeerAjustes(const QString& texto, AjustesSerie* ajustes) {
    const QStringList campos = texto.split(u',');
    // A fifth field, as in "9600,n,8,1,x", makes the whole text unreadable as settings.
    if (campos.isEmpty() || campos.size() > 4) {
        return false;
    }
    AjustesSerie leidos;
    bool valido = false;
    leidos.baudios = campos.at(0).trimmed().toInt(&valido);
    // Only a positive integer is needed here. Whether the line can run at that speed is decided
    // later by Velocidad and AjustarTerminal.
    if (!valido || leidos.baudios <= 0) {
        return false;
    }
    if (campos.size() > 1) {
        const QString paridad = campos.at(1).trimmed().toLower();
        // Exactly one letter among n, e, o, m and s. "none" and an empty field are both refused by
        // the size test.
        if (paridad.size() != 1 || !u"neoms"_s.contains(paridad)) {
            return false;
        }
        leidos.paridad = paridad.at(0).toLatin1();
    }
    if (campos.size() > 2) {
        leidos.bitsDatos = campos.at(2).trimmed().toInt(&valido);
        // The range 5 to 8 is what makes bits[a.bitsDatos - 5] in AjustarTerminal a valid index.
        if (!valido || leidos.bitsDatos < 5 || leidos.bitsDatos > 8) {
            return false;
        }
    }
    if (campos.size() > 3) {
        leidos.bitsParada = campos.at(3).trimmed().toInt(&valido);
        if (!valido || (leidos.bitsParada != 1 && leidos.bitsParada != 2)) {
            return false;
        }
    }
    *ajustes = leidos;
    return true;
}

// "ruta" or "ruta:ajustes"; an empty text after the colon means no settings.
DestinoPuerto Dispositivo(const QString& ruta, const QString& ajustes, bool hayAjustes) {
    DestinoPuerto destino;
    destino.tipo = DestinoPuerto::Tipo::Dispositivo;
    destino.ruta = ruta;
    // "COM1:" sets hayAjustes but gives no text, so conAjustes stays false and AjustarTerminal
    // only forces raw output.
    if (hayAjustes && !ajustes.isEmpty()) {
        if (!LeerAjustes(ajustes, &destino.ajustes)) {
            // The whole destination is replaced, so bad settings make the port unknown instead of
            // opening it with some other settings.
            return Desconocido(u"ajustes de puerto serie no válidos: "_s + ajustes);
        }
        destino.conAjustes = true;
    }
    return destino;
}

// A null puerto means the default 9100. Any other text must be a number from 1 to 65535, so
// "printer:70000" is unknown. The port is checked before the host.
DestinoPuerto Tcp(const QString& host, const QString& puerto) {
    DestinoPuerto destino;
    destino.tipo = DestinoPuerto::Tipo::Tcp;
    destino.host = host;
    destino.puertoTcp = PuertoRawPorDefecto;
    if (!puerto.isNull()) {
        bool valido = false;
        const uint numero = puerto.toUInt(&valido);
        if (!valido || numero < 1 || numero > 65535) {
            return Desconocido(u"puerto TCP no válido: "_s + puerto);
        }
        destino.puertoTcp = static_cast<quint16>(numero);
    }
    if (host.isEmpty()) {
        return Desconocido(u"falta el nombre del equipo"_s);
    }
    return destino;
}

} // namespace

// The order of the tests matters. "COM1:9600" would also match the host:port pattern at the end,
// with COM1 read as a host, and any path with a colon starts with '/' and is caught before that
// pattern too. Surrounding spaces are dropped first.
DestinoPuerto InterpretarPuerto(const QString& puerto, const QString& nombreEquipo) {
    const QString texto = puerto.trimmed();
    if (texto.isEmpty()) {
        return Desconocido(u"no se ha indicado ningún puerto"_s);
    }

    // "\\HOST\share" must have exactly two non-empty parts, and only a share of this machine is
    // taken. For example, "\\.\TM88" becomes the print queue "TM88". The host is compared with
    // nombreEquipo and localhost without regard to case.
    if (texto.startsWith(u"\\\\"_s)) {
        const QStringList partes = texto.mid(2).split(u'\\');
        if (partes.size() != 2 || partes.at(0).isEmpty() || partes.at(1).isEmpty()) {
            return Desconocido(u"nombre de impresora compartida no válido"_s);
        }
        const QString& host = partes.at(0);
        const bool local = host.compare(nombreEquipo, Qt::CaseInsensitive) == 0 ||
                           host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 ||
                           host == u"127.0.0.1"_s || host == u"."_s;
        if (!local) {
            return Desconocido(u"solo se admiten impresoras compartidas de este equipo"_s);
        }
        DestinoPuerto destino;
        destino.tipo = DestinoPuerto::Tipo::ColaCups;
        destino.ruta = partes.at(1);
        return destino;
    }

    if (texto.startsWith(u"file:"_s, Qt::CaseInsensitive)) {
        QString ruta = texto.mid(5);
        if (ruta.startsWith(u"///"_s)) {
            ruta = ruta.mid(2);
        }
        if (!ruta.startsWith(u'/') || ruta.startsWith(u"//"_s)) {
            return Desconocido(u"después de file: debe ir la ruta completa del archivo"_s);
        }
        DestinoPuerto destino = Dispositivo(ruta, QString(), false);
        destino.archivo = true;
        return destino;
    }

    if (texto.startsWith(u"tcp://"_s, Qt::CaseInsensitive)) {
        static const QRegularExpression hostPuerto(
            uR"(^(?:\[([^\]]+)\]|([^:/\[\]]+))(?::([0-9]*))?/?$)"_s);
        const QRegularExpressionMatch m = hostPuerto.match(texto.mid(6));
        if (!m.hasMatch()) {
            return Desconocido(u"dirección TCP no válida"_s);
        }
        const QString host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        const QString numero = m.captured(3);
        // A missing port and an empty one after the colon both become a null string, so Tcp
        // applies the default port.
        return Tcp(host, numero.isEmpty() ? QString() : numero);
    }

    // COMn becomes /dev/ttyS(n-1), so "COM1:9600,n,8,1" is /dev/ttyS0 with those settings.
    // hasCaptured(2) tells "COM1" from "COM1:".
    static const QRegularExpression com(uR"(^com([0-9]+)(?::(.*))?$)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = com.match(texto); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        // QString::toInt gives 0 when the digits do not fit in an int, so such a number also gets
        // this message.
        if (n < 1) {
            return Desconocido(u"no existe el puerto COM0"_s);
        }
        return Dispositivo(u"/dev/ttyS"_s + QString::number(n - 1), m.captured(2),
                           m.hasCaptured(2));
    }

    // LPTn becomes /dev/lp(n-1), with an optional trailing colon and never any settings.
    static const QRegularExpression lpt(uR"(^lpt([0-9]+):?$)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = lpt.match(texto); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n < 1) {
            return Desconocido(u"no existe el puerto LPT0"_s);
        }
        return Dispositivo(u"/dev/lp"_s + QString::number(n - 1), QString(), false);
    }

    if (texto.startsWith(u'/')) {
        // Settings only when what follows the last colon reads as settings: paths may hold colons.
        const qsizetype dosPuntos = texto.lastIndexOf(u':');
        if (dosPuntos > 0) {
            const QString ajustes = texto.mid(dosPuntos + 1);
            // This trial parse only decides where to split. Dispositivo parses the text again into
            // the destination it returns.
            AjustesSerie prueba;
            if (ajustes.isEmpty() || LeerAjustes(ajustes, &prueba)) {
                return Dispositivo(texto.left(dosPuntos), ajustes, true);
            }
        }
        return Dispositivo(texto, QString(), false);
    }

    static const QRegularExpression hostPuerto(uR"(^([^:/\\\s]+):([0-9]+)$)"_s);
    if (const QRegularExpressionMatch m = hostPuerto.match(texto); m.hasMatch()) {
        return Tcp(m.captured(1), m.captured(2));
    }

    return Desconocido(u"no es un puerto conocido"_s);
}

namespace {

// The system's text for an errno value, in the local encoding, for messages the staff read.
QString DescripcionSistema(int codigo) {
    return QString::fromLocal8Bit(std::strerror(codigo));
}

ErrorEjecucion TiempoAgotado(const QString& nombre) {
    return {PuertoImpresoraLinux::ErrorTiempoAgotado,
            u"Tiempo de espera agotado con la impresora en "_s + nombre};
}

// Groups errno values into the error numbers callers test. The kinds of "nothing there" become
// ArchivoNoEncontrado. EPIPE means the reader went away and becomes ErrorNoDisponible. Anything
// unlisted becomes ErrorAcceso, with the system's text included.
ErrorEjecucion ErrorDispositivo(int codigo, const QString& ruta) {
    switch (codigo) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
        return {ErrorEjecucion::ArchivoNoEncontrado, u"No existe el dispositivo "_s + ruta};
    case EACCES:
    case EPERM:
    case EROFS:
        return {ErrorEjecucion::PermisoDenegado, u"Permiso denegado: "_s + ruta};
    case EIO:
        return {PlataformaLinux::ErrorES, u"Error de E/S en el dispositivo "_s + ruta};
    case EPIPE:
        return {PuertoImpresoraLinux::ErrorNoDisponible,
                u"La impresora en "_s + ruta + u" ha dejado de leer"_s};
    default:
        return {PlataformaLinux::ErrorAcceso,
                u"Error al escribir en "_s + ruta + u" ("_s + DescripcionSistema(codigo) + u")"_s};
    }
}

// Reported as a missing port, and the message shows the "file:" form that would write to the file.
ErrorEjecucion ArchivoNoEsPuerto(const QString& ruta) {
    return {ErrorEjecucion::ArchivoNoEncontrado,
            ruta +
                u" es un archivo, no un puerto de impresora (para escribir los tickets en un "
                u"archivo, indique file:"_s +
                ruta + u")"_s};
}

// Owns one descriptor and closes it when destroyed or reset. release() hands ownership out without
// closing, which is how Abrir passes the descriptor to a SesionLinux.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

// Time left before the deadline, never below 0, so it can serve directly as a poll or sleep
// argument.
int Milisegundos(const QDeadlineTimer& plazo) {
    return static_cast<int>(std::max<qint64>(0, plazo.remainingTime()));
}

// Waits until fd can take more bytes; false when the time is up.
bool EsperarEscritura(int fd, const QDeadlineTimer& plazo) {
    while (true) {
        pollfd p{fd, POLLOUT, 0};
        // poll is given only the time left. A signal that interrupts it leads to another poll
        // unless the deadline has passed.
        const int r = ::poll(&p, 1, Milisegundos(plazo));
        if (r > 0) {
            return true;
        }
        if (r == 0 || (r < 0 && errno != EINTR) || plazo.hasExpired()) {
            return false;
        }
    }
}

// A write to a FIFO or terminal whose reader went away raises SIGPIPE, which would end the desk;
// the signal is held back for this thread and a pending one is swallowed afterwards.
class SinSigpipe {
public:
    // Notes whether SIGPIPE was already pending before blocking it. The destructor then consumes
    // only a signal raised during the guarded write, and leaves an earlier one to be delivered as
    // before.
    SinSigpipe() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pendientes;
        sigpending(&pendientes);
        yaPendiente_ = sigismember(&pendientes, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &anterior_);
    }
    ~SinSigpipe() {
        if (!yaPendiente_) {
            const timespec cero{0, 0};
            // A zero timeout takes a pending SIGPIPE without waiting. This must happen before the
            // mask is restored, or the signal would be delivered as soon as it is unblocked.
            while (sigtimedwait(&pipe_, nullptr, &cero) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &anterior_, nullptr);
    }
    SinSigpipe(const SinSigpipe&) = delete;
    SinSigpipe& operator=(const SinSigpipe&) = delete;

private:
    sigset_t pipe_;
    sigset_t anterior_;
    bool yaPendiente_ = false;
};

// Writes every byte before the deadline; errno-style code on failure, -1 when time ran out.
int EscribirTodo(int fd, const QByteArray& bytes, const QDeadlineTimer& plazo, bool socket) {
    const char* p = bytes.constData();
    qsizetype resto = bytes.size();
    while (resto > 0) {
        const ssize_t n = socket ? ::send(fd, p, static_cast<size_t>(resto), MSG_NOSIGNAL)
                                 : ::write(fd, p, static_cast<size_t>(resto));
        if (n > 0) {
            p += n;
            resto -= n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero return falls through to the wait below, like EAGAIN.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        if (!EsperarEscritura(fd, plazo)) {
            return -1;
        }
    }
    return 0;
}

// Only these standard rates are known. Anything else, such as 14400, gives B0, which
// AjustarTerminal reports as an unsupported speed.
speed_t Velocidad(int baudios) {
    switch (baudios) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return B0;
    }
}

// Output is always raw (no LF to CR LF): ticket bytes must reach the printer untouched. The line
// settings change only when the port's text gives them.
ErrorEjecucion AjustarTerminal(int fd, const DestinoPuerto& destino) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        return ErrorDispositivo(errno, destino.ruta);
    }
    // OPOST is cleared on every terminal, whether or not settings were given.
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (destino.conAjustes) {
        const AjustesSerie& a = destino.ajustes;
        const speed_t velocidad = Velocidad(a.baudios);
        if (velocidad == B0) {
            return {PlataformaLinux::ErrorNoSoportado, u"El puerto "_s + destino.ruta +
                                                           u" no admite la velocidad "_s +
                                                           QString::number(a.baudios)};
        }
        ::cfsetispeed(&t, velocidad);
        ::cfsetospeed(&t, velocidad);
        // Every line bit is cleared first so leftovers from earlier use of the port do not mix
        // with the requested ones. Hardware flow control (CRTSCTS) ends up off. CLOCAL ignores the
        // modem lines and CREAD enables the receiver.
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
        constexpr tcflag_t bits[] = {CS5, CS6, CS7, CS8};
        // bitsDatos 8 gives index 3, which is CS8.
        t.c_cflag |= bits[a.bitsDatos - 5] | CLOCAL | CREAD;
        // 'n' takes the default branch: no parity bit. Mark and space parity use CMSPAR, with
        // PARODD selecting mark.
        switch (a.paridad) {
        case 'e':
            t.c_cflag |= PARENB;
            break;
        case 'o':
            t.c_cflag |= PARENB | PARODD;
            break;
        case 'm':
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case 's':
            t.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            break;
        }
        if (a.bitsParada == 2) {
            t.c_cflag |= CSTOPB;
        }
    }
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        return ErrorDispositivo(errno, destino.ruta);
    }
    // tcsetattr succeeds when any one change took; check that all did.
    termios aplicado{};
    if (::tcgetattr(fd, &aplicado) != 0) {
        return ErrorDispositivo(errno, destino.ruta);
    }
    constexpr tcflag_t linea = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    if ((aplicado.c_oflag & OPOST) != 0 || (aplicado.c_cflag & linea) != (t.c_cflag & linea) ||
        ::cfgetospeed(&aplicado) != ::cfgetospeed(&t)) {
        return {PlataformaLinux::ErrorNoSoportado,
                u"El puerto "_s + destino.ruta + u" no admite los ajustes indicados"_s};
    }
    return {};
}

// Opens a device for one ticket. sesion: read and write where the device allows it (terminals
// and other character devices), so the printer can answer; *bidireccional says whether it did.
ErrorEjecucion AbrirDispositivo(const DestinoPuerto& destino, const QDeadlineTimer& plazo,
                                bool sesion, Descriptor& fd, bool* bidireccional) {
    *bidireccional = false;
    const QByteArray ruta = QFile::encodeName(destino.ruta);
    struct stat info {};
    if (::stat(ruta.constData(), &info) != 0) {
        return ErrorDispositivo(errno, destino.ruta);
    }
    if (S_ISDIR(info.st_mode)) {
        return {PlataformaLinux::ErrorAcceso, u"Es una carpeta: "_s + destino.ruta};
    }
    // Never O_CREAT: a missing port is an error, not a new file. A plain file is appended to, and
    // only when the port says "file:"; checked again on what was opened, in case the path changed.
    const bool lectura = sesion && S_ISCHR(info.st_mode);
    const int flags = (lectura ? O_RDWR : O_WRONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC |
                      (destino.archivo ? O_APPEND : 0);
    if (S_ISREG(info.st_mode) && !destino.archivo) {
        return ArchivoNoEsPuerto(destino.ruta);
    }
    while (true) {
        int abierto = ::open(ruta.constData(), flags);
        // A device that refuses read-write is opened again write-only, and *bidireccional then
        // stays false.
        if (abierto < 0 && lectura && (errno == EACCES || errno == EINVAL || errno == EROFS)) {
            abierto = ::open(ruta.constData(), (flags & ~O_RDWR) | O_WRONLY); // write-only device
        } else if (abierto >= 0) {
            *bidireccional = lectura;
        }
        if (abierto >= 0) {
            fd.reset(abierto);
            break;
        }
        const int codigo = errno;
        if (codigo == EINTR) {
            continue;
        }
        // A FIFO with nobody reading yet: wait for its reader within the limit.
        if (codigo == ENXIO && S_ISFIFO(info.st_mode)) {
            if (plazo.hasExpired()) {
                return TiempoAgotado(destino.ruta);
            }
            QThread::msleep(static_cast<unsigned long>(std::min(20, Milisegundos(plazo) + 1)));
            continue;
        }
        return ErrorDispositivo(codigo, destino.ruta);
    }

    // fstat checks the object that was actually opened, in case the path was swapped after stat. A
    // failed fstat is refused the same way.
    if (!destino.archivo && (::fstat(fd.get(), &info) != 0 || S_ISREG(info.st_mode))) {
        return ArchivoNoEsPuerto(destino.ruta);
    }
    if (destino.archivo) {
        if (ErrorEjecucion error = ComprobarArchivoTickets(fd.get(), destino.ruta);
            error.HayError()) {
            return error;
        }
    }

    // Only terminals get line settings. In a session, non-canonical mode with VMIN and VTIME at 0
    // makes read return at once with whatever is there, since Leer does its own waiting through
    // poll. A failure of that second step is ignored.
    if (::isatty(fd.get()) == 1) {
        if (const ErrorEjecucion error = AjustarTerminal(fd.get(), destino); error.HayError()) {
            return error;
        }
        if (*bidireccional) {
            // Status answers are bytes, not lines: no line editing, and no echo of them back to
            // the printer.
            termios t{};
            if (::tcgetattr(fd.get(), &t) == 0) {
                t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
                t.c_cc[VMIN] = 0;
                t.c_cc[VTIME] = 0;
                ::tcsetattr(fd.get(), TCSANOW, &t);
            }
        }
    }
    return {};
}

ErrorEjecucion EscribirEnDispositivo(int fd, const QString& ruta, const QByteArray& bytes,
                                     const QDeadlineTimer& plazo) {
    int resultado = 0;
    {
        // The guard covers only the write, so the old signal mask is back before the flush below.
        const SinSigpipe sinSigpipe;
        resultado = EscribirTodo(fd, bytes, plazo, false);
    }
    // After a failed or timed-out write on a terminal, the queued output is discarded so that
    // closing the descriptor does not wait for it.
    if (resultado != 0 && ::isatty(fd) == 1) {
        // Closing a serial port waits for its output to drain; an unplugged printer never drains.
        ::tcflush(fd, TCOFLUSH);
    }
    if (resultado < 0) {
        return TiempoAgotado(ruta);
    }
    if (resultado > 0) {
        return ErrorDispositivo(resultado, ruta);
    }
    return {};
}

// One ticket: open, write, and the Descriptor closes the device when the function returns.
ErrorEjecucion EnviarADispositivo(const DestinoPuerto& destino, const QByteArray& bytes,
                                  const QDeadlineTimer& plazo) {
    Descriptor fd;
    bool bidireccional = false;
    if (const ErrorEjecucion error = AbrirDispositivo(destino, plazo, false, fd, &bidireccional);
        error.HayError()) {
        return error;
    }
    return EscribirEnDispositivo(fd.get(), destino.ruta, bytes, plazo);
}

// Name resolution has no time limit of its own: it runs on a thread of its own and is abandoned
// when the time is up (the thread ends by itself later).
struct Resolucion {
    std::mutex mutex;
    std::condition_variable listo;
    bool terminada = false;
    int codigo = 0;
    addrinfo* direcciones = nullptr;
    ~Resolucion() {
        if (direcciones != nullptr) {
            ::freeaddrinfo(direcciones);
        }
    }
};

// Returns null when the deadline passes first. Otherwise it returns the finished resolution, whose
// codigo is getaddrinfo's result. The thread gets its own copies of the name and service. The
// wait's predicate covers a thread that finished before the wait began, as well as spurious
// wake-ups.
std::shared_ptr<Resolucion> Resolver(const QString& host, quint16 puerto,
                                     const QDeadlineTimer& plazo) {
    auto resolucion = std::make_shared<Resolucion>();
    const QByteArray nombre = host.toUtf8();
    const QByteArray servicio = QByteArray::number(puerto);
    std::thread([resolucion, nombre, servicio] {
        addrinfo pista{};
        pista.ai_family = AF_UNSPEC;
        pista.ai_socktype = SOCK_STREAM;
        addrinfo* direcciones = nullptr;
        const int codigo =
            ::getaddrinfo(nombre.constData(), servicio.constData(), &pista, &direcciones);
        const std::lock_guard cerrojo(resolucion->mutex);
        resolucion->codigo = codigo;
        resolucion->direcciones = direcciones;
        resolucion->terminada = true;
        resolucion->listo.notify_all();
    }).detach();
    std::unique_lock cerrojo(resolucion->mutex);
    resolucion->listo.wait_for(cerrojo, std::chrono::milliseconds(Milisegundos(plazo)),
                               [&] { return resolucion->terminada; });
    if (!resolucion->terminada) {
        return nullptr;
    }
    return resolucion;
}

// For example, "printer:9100". Used in messages and as a session's name.
QString NombreTcp(const DestinoPuerto& destino) {
    return destino.host + u":"_s + QString::number(destino.puertoTcp);
}

// Tries each resolved address in order and keeps the first that connects, leaving fd holding the
// connected non-blocking socket. ultimoError starts as ECONNREFUSED so an empty address list still
// fails. A connection still pending at the deadline returns a timeout at once, without trying the
// other addresses.
ErrorEjecucion ConectarTcp(const DestinoPuerto& destino, const QDeadlineTimer& plazo,
                           Descriptor& fd) {
    const QString nombre = NombreTcp(destino);
    const std::shared_ptr<Resolucion> resolucion = Resolver(destino.host, destino.puertoTcp, plazo);
    if (!resolucion) {
        return TiempoAgotado(nombre);
    }
    if (resolucion->codigo != 0) {
        return {ErrorEjecucion::ArchivoNoEncontrado,
                u"No se encuentra el equipo "_s + destino.host + u" ("_s +
                    QString::fromLocal8Bit(::gai_strerror(resolucion->codigo)) + u")"_s};
    }

    int ultimoError = ECONNREFUSED;
    for (const addrinfo* d = resolucion->direcciones; d != nullptr; d = d->ai_next) {
        fd.reset(
            ::socket(d->ai_family, d->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, d->ai_protocol));
        if (fd.get() < 0) {
            ultimoError = errno;
            continue;
        }
        ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &BufferEnvioTcp, sizeof BufferEnvioTcp);
        int r = ::connect(fd.get(), d->ai_addr, d->ai_addrlen);
        // A non-blocking connect reports EINPROGRESS. Once the socket is writable, SO_ERROR holds
        // the result, and it is copied into errno so the failure is recorded below.
        if (r != 0 && (errno == EINPROGRESS || errno == EINTR)) {
            if (!EsperarEscritura(fd.get(), plazo)) {
                return TiempoAgotado(nombre);
            }
            int error = 0;
            socklen_t largo = sizeof error;
            ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &largo);
            r = error == 0 ? 0 : -1;
            errno = error;
        }
        if (r == 0) {
            ultimoError = 0;
            break;
        }
        ultimoError = errno;
        // The failed socket is closed before the next address is tried.
        fd.reset(-1);
    }
    if (ultimoError != 0) {
        return {PuertoImpresoraLinux::ErrorNoDisponible,
                u"No se puede conectar con la impresora en "_s + nombre + u" ("_s +
                    DescripcionSistema(ultimoError) + u")"_s};
    }
    return {};
}

// On any failure, a linger of zero makes the close reset the connection and drop unsent bytes.
ErrorEjecucion EscribirPorTcp(int fd, const QString& nombre, const QByteArray& bytes,
                              const QDeadlineTimer& plazo) {
    const int resultado = EscribirTodo(fd, bytes, plazo, true);
    if (resultado != 0) {
        // Drop what is still queued rather than leave the kernel retrying a dead printer.
        const linger corte{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &corte, sizeof corte);
    }
    if (resultado < 0) {
        return TiempoAgotado(nombre);
    }
    if (resultado > 0) {
        return {PuertoImpresoraLinux::ErrorNoDisponible,
                u"La impresora en "_s + nombre + u" ha cerrado la conexión ("_s +
                    DescripcionSistema(resultado) + u")"_s};
    }
    return {};
}

ErrorEjecucion EnviarPorTcp(const DestinoPuerto& destino, const QByteArray& bytes,
                            const QDeadlineTimer& plazo) {
    Descriptor fd;
    if (const ErrorEjecucion error = ConectarTcp(destino, plazo, fd); error.HayError()) {
        return error;
    }
    return EscribirPorTcp(fd.get(), NombreTcp(destino), bytes, plazo);
}

// One exchange with a device or a network printer.
class SesionLinux final : public SesionImpresora {
public:
    SesionLinux(int fd, QString nombre, bool socket, bool bidireccional, QDeadlineTimer plazo)
        : fd_(fd), nombre_(std::move(nombre)), socket_(socket), bidireccional_(bidireccional),
          plazo_(plazo) {}

    bool Bidireccional() const override { return bidireccional_; }

    ErrorEjecucion Escribir(const QByteArray& bytes) override {
        return socket_ ? EscribirPorTcp(fd_.get(), nombre_, bytes, plazo_)
                       : EscribirEnDispositivo(fd_.get(), nombre_, bytes, plazo_);
    }

    // Waits for the shorter of espera and the session time left. For example, espera 200 ms with
    // 50 ms left waits at most 50 ms. One read then returns what has come, up to maximo. A
    // timeout, an error, a hang-up without data or the end of the stream all give an empty result.
    // EAGAIN goes back to poll.
    QByteArray Leer(qsizetype maximo, std::chrono::milliseconds espera) override {
        QByteArray leido;
        if (!bidireccional_ || maximo <= 0) {
            return leido;
        }
        QDeadlineTimer limite(espera);
        if (plazo_.deadline() < limite.deadline()) {
            limite = plazo_;
        }
        while (true) {
            pollfd p{fd_.get(), POLLIN, 0};
            const int r = ::poll(&p, 1, Milisegundos(limite));
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r <= 0 || (p.revents & POLLIN) == 0) {
                return leido;
            }
            // The buffer is sized to maximo for the read, then shrunk to the byte count received.
            leido.resize(maximo);
            const ssize_t n = ::read(fd_.get(), leido.data(), static_cast<size_t>(maximo));
            if (n > 0) {
                leido.resize(n);
                return leido;
            }
            leido.clear();
            if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                return leido; // the other end went away
            }
        }
    }

    // A socket waits for the printer to close, a terminal for its output queue to empty, and
    // anything else is done at once.
    ErrorEjecucion EsperarEntrega() override {
        if (socket_) {
            return EsperarCierre();
        }
        if (::isatty(fd_.get()) == 1) {
            return EsperarColaSerie();
        }
        return {}; // a USB printer's write returns once the printer has taken the bytes
    }

private:
    // Our end goes after the last byte: a printer that reads everything sees it and closes. What
    // it sends meanwhile (late status answers) is of no use here.
    ErrorEjecucion EsperarCierre() {
        // SHUT_WR sends our end of stream while the connection can still receive. A failure here
        // means the printer already reset the connection.
        if (::shutdown(fd_.get(), SHUT_WR) != 0) {
            return CerradaSinLeer(errno);
        }
        char descarte[512];
        while (true) {
            pollfd p{fd_.get(), POLLIN, 0};
            // Whatever arrives is read and thrown away until the printer closes (read returns 0,
            // which is success). A poll timeout or a poll error ends the wait as a timeout.
            const int r = ::poll(&p, 1, Milisegundos(plazo_));
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r <= 0) {
                break;
            }
            const ssize_t n = ::read(fd_.get(), descarte, sizeof descarte);
            if (n == 0) {
                return {};
            }
            if (n < 0 && errno != EINTR && errno != EAGAIN) {
                // A reset: it closed with our bytes still unread.
                return CerradaSinLeer(errno);
            }
        }
        // Drop what is still queued rather than leave the kernel retrying a printer that hung.
        const linger corte{1, 0};
        ::setsockopt(fd_.get(), SOL_SOCKET, SO_LINGER, &corte, sizeof corte);
        return {PuertoImpresoraLinux::ErrorTiempoAgotado,
                u"La impresora en "_s + nombre_ + u" no ha leído el ticket a tiempo"_s};
    }

    // ErrorNoDisponible, with the system's reason, for a connection the printer ended before
    // reading our end.
    ErrorEjecucion CerradaSinLeer(int codigo) const {
        return {PuertoImpresoraLinux::ErrorNoDisponible,
                u"La impresora en "_s + nombre_ +
                    u" ha cerrado la conexión sin leer el ticket ("_s + DescripcionSistema(codigo) +
                    u")"_s};
    }

    // A line stays full while the printer holds it with flow control (busy, jammed); without
    // flow control it always empties, and that is all a serial line can tell.
    ErrorEjecucion EsperarColaSerie() {
        // TIOCOUTQ counts bytes still queued for the line, checked every 10 ms at most. An ioctl
        // the device does not support counts as delivered.
        while (true) {
            int pendientes = 0;
            if (::ioctl(fd_.get(), TIOCOUTQ, &pendientes) != 0 || pendientes <= 0) {
                return {};
            }
            if (plazo_.hasExpired()) {
                break;
            }
            QThread::msleep(static_cast<unsigned long>(std::min(10, Milisegundos(plazo_) + 1)));
        }
        // Closing waits for the line to empty: it never would.
        ::tcflush(fd_.get(), TCOFLUSH);
        return {PuertoImpresoraLinux::ErrorTiempoAgotado,
                u"La impresora en "_s + nombre_ + u" no ha recibido el ticket a tiempo"_s};
    }

    Descriptor fd_;
    QString nombre_;
    bool socket_;
    bool bidireccional_;
    QDeadlineTimer plazo_;
};

// Runs "lp -d <queue> -o raw" and writes the ticket to its standard input. When lp cannot start or
// does not finish in time, it is killed and reaped for up to a second.
ErrorEjecucion EnviarACola(const DestinoPuerto& destino, const QByteArray& bytes,
                           const QDeadlineTimer& plazo) {
    QProcess lp;
    QProcessEnvironment entorno = EntornoSinSecretos(); // lp never sees the desk's secrets
    entorno.insert(u"LC_ALL"_s, u"C"_s);                // its messages are read below
    lp.setProcessEnvironment(entorno);
    lp.start(u"lp"_s, {u"-d"_s, destino.ruta, u"-o"_s, u"raw"_s});
    if (!lp.waitForStarted(Milisegundos(plazo))) {
        lp.kill();
        lp.waitForFinished(1000);
        return {ErrorEjecucion::ArchivoNoEncontrado,
                u"No se puede usar el sistema de impresión (lp): "_s + lp.errorString()};
    }
    // Closing the write channel tells lp the job is complete. Without that close, lp would wait
    // for more input until the deadline.
    lp.write(bytes);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(Milisegundos(plazo))) {
        lp.kill();
        lp.waitForFinished(1000);
        return TiempoAgotado(u"la cola "_s + destino.ruta);
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString mensaje = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        // These texts are matched in the C locale set above. They mean the queue is missing, which
        // is reported like a missing port.
        if (mensaje.contains(u"does not exist"_s) || mensaje.contains(u"Unknown destination"_s)) {
            return {ErrorEjecucion::ArchivoNoEncontrado,
                    u"No existe la cola de impresión "_s + destino.ruta};
        }
        return {PlataformaLinux::ErrorAcceso, u"La cola de impresión "_s + destino.ruta +
                                                  u" no ha aceptado el trabajo: "_s + mensaje};
    }
    return {};
}

} // namespace

// The machine's host name is what InterpretarPuerto uses to recognise "\\HOST\share" as a share of
// this machine.
PuertoImpresoraLinux::PuertoImpresoraLinux(std::chrono::milliseconds plazo)
    : PuertoImpresoraLinux(plazo, QSysInfo::machineHostName()) {}

PuertoImpresoraLinux::PuertoImpresoraLinux(std::chrono::milliseconds plazo, QString nombreEquipo)
    : plazo_(plazo), nombreEquipo_(std::move(nombreEquipo)) {}

ErrorEjecucion PuertoImpresoraLinux::Enviar(const QString& puerto, const QByteArray& bytes) {
    // The deadline starts here and covers opening, connecting, resolving names and writing.
    const QDeadlineTimer plazo(plazo_);
    const DestinoPuerto destino = InterpretarPuerto(puerto, nombreEquipo_);
    switch (destino.tipo) {
    case DestinoPuerto::Tipo::Dispositivo:
        return EnviarADispositivo(destino, bytes, plazo);
    case DestinoPuerto::Tipo::Tcp:
        return EnviarPorTcp(destino, bytes, plazo);
    case DestinoPuerto::Tipo::ColaCups:
        return EnviarACola(destino, bytes, plazo);
    case DestinoPuerto::Tipo::Desconocido:
        break;
    }
    return {ErrorEjecucion::ArchivoNoEncontrado,
            u"El puerto \""_s + puerto + u"\" no existe: "_s + destino.motivo};
}

std::unique_ptr<SesionImpresora> PuertoImpresoraLinux::Abrir(const QString& puerto,
                                                             ErrorEjecucion* error) {
    *error = {};
    const QDeadlineTimer plazo(plazo_);
    const DestinoPuerto destino = InterpretarPuerto(puerto, nombreEquipo_);
    Descriptor fd;
    switch (destino.tipo) {
    case DestinoPuerto::Tipo::Dispositivo: {
        bool bidireccional = false;
        *error = AbrirDispositivo(destino, plazo, true, fd, &bidireccional);
        if (error->HayError()) {
            return nullptr;
        }
        // release() hands the descriptor to the session, so the local Descriptor does not close it
        // on return.
        return std::make_unique<SesionLinux>(fd.release(), destino.ruta, false, bidireccional,
                                             plazo);
    }
    case DestinoPuerto::Tipo::Tcp:
        *error = ConectarTcp(destino, plazo, fd);
        if (error->HayError()) {
            return nullptr;
        }
        // A TCP session always counts as bidirectional.
        return std::make_unique<SesionLinux>(fd.release(), NombreTcp(destino), true, true, plazo);
    case DestinoPuerto::Tipo::ColaCups:
        return nullptr; // a job through lp: no way back from the printer
    case DestinoPuerto::Tipo::Desconocido:
        break;
    }
    *error = {ErrorEjecucion::ArchivoNoEncontrado,
              u"El puerto \""_s + puerto + u"\" no existe: "_s + destino.motivo};
    return nullptr;
}

// "COM1" and "/dev/ttyS0" both give "dispositivo:/dev/ttyS0". A path that does not exist is only
// cleaned. Queue names are compared without case. An unreadable text gives "?" plus that text, so
// each such text is its own key.
QString PuertoImpresoraLinux::Identidad(const QString& puerto) const {
    const DestinoPuerto destino = InterpretarPuerto(puerto, nombreEquipo_);
    switch (destino.tipo) {
    case DestinoPuerto::Tipo::Dispositivo: {
        // Links (serial aliases, /dev/serial/by-id) and "file:" lead to the same device.
        const QString real = QFileInfo(destino.ruta).canonicalFilePath();
        return u"dispositivo:"_s + (real.isEmpty() ? QDir::cleanPath(destino.ruta) : real);
    }
    case DestinoPuerto::Tipo::Tcp:
        return u"tcp:"_s + DireccionTcp(destino.host) + u':' + QString::number(destino.puertoTcp);
    case DestinoPuerto::Tipo::ColaCups:
        return u"cups:"_s + destino.ruta.toLower();
    case DestinoPuerto::Tipo::Desconocido:
        break;
    }
    return u"?"_s + puerto.trimmed();
}

QString PuertoImpresoraLinux::DireccionTcp(const QString& host) const {
    const QHostAddress numerica(host);
    if (!numerica.isNull()) {
        bool v4 = false;
        const quint32 ipv4 = numerica.toIPv4Address(&v4); // ::ffff:a.b.c.d is a.b.c.d
        return v4 ? QHostAddress(ipv4).toString() : numerica.toString();
    }
    const QString nombre = host.toLower();
    if (nombre == u"localhost"_s) {
        return u"127.0.0.1"_s;
    }
    {
        const std::lock_guard cerrojo(direccionesMutex_);
        if (const auto it = direcciones_.find(nombre); it != direcciones_.end()) {
            return it->second;
        }
    }
    // Resolved once per name, with a short limit: it only decides which worker serves it.
    QString direccion = nombre;
    const std::shared_ptr<Resolucion> resolucion =
        Resolver(nombre, 9100, QDeadlineTimer(std::chrono::milliseconds(500)));
    if (resolucion && resolucion->codigo == 0 && resolucion->direcciones != nullptr) {
        QHostAddress primera(resolucion->direcciones->ai_addr);
        bool v4 = false;
        const quint32 ipv4 = primera.toIPv4Address(&v4);
        direccion = v4 ? QHostAddress(ipv4).toString() : primera.toString();
    }
    const std::lock_guard cerrojo(direccionesMutex_);
    direcciones_.emplace(nombre, direccion);
    return direccion;
}

// Character devices and FIFOs pass. A plain file passes only when it lies inside the folder named
// by VariableCarpetaTicketsArchivo, and an empty variable refuses every plain file. Anything else
// is refused.
ErrorEjecucion ComprobarArchivoTickets(int fd, const QString& ruta) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return ErrorDispositivo(errno, ruta);
    }
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
        return {};
    }
    // As an unknown port: the staff are told which printer's connection is not valid.
    const ErrorEjecucion rechazo{
        ErrorEjecucion::ArchivoNoEncontrado,
        u"El puerto file:"_s + ruta +
            u" no es un dispositivo ni un archivo de la carpeta de tickets de este equipo ("_s +
            QLatin1String(VariableCarpetaTicketsArchivo) + u"): no se escribe en él"_s};
    const QString carpeta = qEnvironmentVariable(VariableCarpetaTicketsArchivo);
    if (!S_ISREG(info.st_mode) || carpeta.isEmpty()) {
        return rechazo;
    }
    // The file actually opened, whatever links the path went through.
    const QString abierto = QFile::symLinkTarget(u"/proc/self/fd/"_s + QString::number(fd));
    const QString permitida = QFileInfo(carpeta).canonicalFilePath();
    // The folder plus '/' must be a prefix of the opened file's path, so "/srv/tickets2/a" does
    // not count as inside "/srv/tickets". A path that cannot be resolved is refused.
    if (abierto.isEmpty() || permitida.isEmpty() || !abierto.startsWith(permitida + u'/')) {
        return rechazo;
    }
    return {};
}
