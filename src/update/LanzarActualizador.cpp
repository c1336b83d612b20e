/*
 * Hands the running program's credentials to a fresh copy of itself, and lets that copy read them
 * back. On the launching side, the program copies its own executable to the updater path and
 * writes the password into a pipe whose two ends close on exec. It then clears that flag on the
 * read end only, and starts the copy with the descriptor number in an environment variable. On the
 * started side, TomarArgumentosActualizador reads the pipe, unsets the variable and closes the
 * descriptor, so a second call finds no pipe and can only fall back to the command line.
 */
#include "update/LanzarActualizador.h"

#include "core/Arranque.h"
#include "core/Credenciales.h"
#include "platform/Plataforma.h"

#include <QProcessEnvironment>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString RutaProgramaPrincipal(const Plataforma& plataforma) {
    return plataforma.CarpetaPrograma() + u'/' + QLatin1String(NombreProgramaPrincipal) +
           plataforma.SufijoEjecutable();
}

QString RutaActualizador(const Plataforma& plataforma) {
    return plataforma.CarpetaPrograma() + u'/' + QLatin1String(NombreCopiaActualizador) +
           plataforma.SufijoEjecutable();
}

QString RutaProgramaEnEjecucion(const Plataforma& plataforma) {
    return plataforma.EjecutableEnCurso();
}

ErrorEjecucion LanzarActualizador(const Credenciales& credenciales, Plataforma& plataforma) {
    const QString copia = RutaActualizador(plataforma);
    if (ErrorEjecucion e = plataforma.CopiarArchivo(RutaProgramaEnEjecucion(plataforma), copia);
        e.HayError()) {
        return e;
    }
    const QByteArray clave = credenciales.password.toUtf8();
    // The copy is already in place when this check runs. The limit keeps the whole write within
    // the pipe's buffer, since nothing reads until the updater has started.
    if (clave.size() > MaxBytesClaveActualizador) {
        return {ErrorEjecucion::PermisoDenegado, u"La contraseña es demasiado larga"_s};
    }
    int tubo[2] = {-1, -1};
    // Both ends close on exec here, so neither leaks into a process started before the read end's
    // flag is cleared below.
    if (::pipe2(tubo, O_CLOEXEC) != 0) {
        return {ErrorEjecucion::PermisoDenegado, u"No se ha podido preparar el actualizador: "_s +
                                                     QString::fromLocal8Bit(std::strerror(errno))};
    }
    // Closes whatever ends are still open on every return path. An entry set to -1 has already
    // been closed by hand.
    const auto cerrar = qScopeGuard([&] {
        for (const int fd : tubo) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    });
    // Far below the pipe's buffer: written whole before anybody reads.
    qsizetype escritos = 0;
    // Loops because write may accept fewer bytes than asked. An EINTR retries the remaining bytes,
    // while zero or any other error gives up.
    while (escritos < clave.size()) {
        const ssize_t n =
            ::write(tubo[1], clave.constData() + escritos, size_t(clave.size() - escritos));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return {ErrorEjecucion::PermisoDenegado, u"No se ha podido preparar el actualizador"_s};
        }
        escritos += n;
    }
    ::close(tubo[1]);
    // Marked -1 so the guard does not close it again. With the write end shut, the updater's reads
    // reach end of file right after the password.
    tubo[1] = -1;
    // The read end, and only it, goes to the updater.
    if (::fcntl(tubo[0], F_SETFD, 0) != 0) {
        return {ErrorEjecucion::PermisoDenegado, u"No se ha podido preparar el actualizador"_s};
    }
    QProcessEnvironment variables;
    variables.insert(QLatin1String(VariableFdClaveActualizador), QString::number(tubo[0]));
    // The establishment id is the only argument. The password stays out of both the argument list
    // and the environment, which carries just the descriptor number.
    return plataforma.AbrirConEntorno(copia, {QString::number(credenciales.idEstablecimiento)},
                                      variables);
}

namespace {

// The password from the inherited pipe; nothing when there is none or it can't be read.
std::optional<QString> LeerClaveHeredada() {
    if (!qEnvironmentVariableIsSet(VariableFdClaveActualizador)) {
        return std::nullopt;
    }
    bool numero = false;
    const int fd = qEnvironmentVariable(VariableFdClaveActualizador).toInt(&numero);
    // Unset right after reading and before any check, so even an unusable value is not passed on
    // to anything started later.
    qunsetenv(VariableFdClaveActualizador);
    // Only a pipe: a number pointing at another descriptor (a terminal, a file) is not read.
    struct stat info {};
    // Numbers 0 to 2 are the standard streams and are refused. fstat and S_ISFIFO confirm the
    // number names a pipe, so a value that points at an open regular file is rejected without
    // reading it.
    if (!numero || fd < 3 || ::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        return std::nullopt;
    }
    QByteArray clave;
    char trozo[512];
    // Reads 512-byte chunks until end of file, but stops as soon as more than the limit has
    // arrived. With the 4096 limit, exactly 4096 bytes pass. A 4097th byte ends the loop, and the
    // check below refuses the whole password.
    while (clave.size() <= MaxBytesClaveActualizador) {
        const ssize_t n = ::read(fd, trozo, sizeof trozo);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        clave.append(trozo, n);
    }
    ::close(fd);
    if (clave.size() > MaxBytesClaveActualizador) {
        return std::nullopt;
    }
    return QString::fromUtf8(clave);
}

} // namespace

std::optional<DatosArranqueActualizador> TomarArgumentosActualizador(const QString& lineaComandos) {
    // Read before the command line is looked at, so the variable and the pipe are gone whatever
    // the words turn out to be.
    const std::optional<QString> heredada = LeerClaveHeredada();

    const QStringList palabras = PalabrasLineaComandos(lineaComandos);
    DatosArranqueActualizador argumentos;
    // value(0) yields an empty string when there are no words, and the check below turns that into
    // nothing.
    argumentos.idEstablecimiento = palabras.value(0);
    if (heredada) {
        argumentos.password = *heredada;
    } else if (palabras.size() >= 2) {
        argumentos.password = palabras.at(1);
    } else {
        return std::nullopt;
    }
    if (argumentos.idEstablecimiento.isEmpty()) {
        return std::nullopt;
    }
    return argumentos;
}

QString MensajeActualizadorSinArgumentos() {
    return u"El actualizador de BrinzolaPedidos necesita el número de establecimiento y la "
           u"contraseña, y no los ha recibido. Abra BrinzolaPedidos y use Menú → Comprobar "
           u"Actualizaciones."_s;
}
