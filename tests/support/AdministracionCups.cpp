/*
 * Runs CUPS command-line tools as child processes, to decide whether tests may create print queues
 * of their own and to run administration commands on those queues. Every command goes through
 * Ejecutar, and Programa resolves each tool's path. AdministrarCups tries a command directly first
 * and then through sudo -n. MotivoSinCups caches the combined server and permission check for the
 * rest of the process.
 */
#include "AdministracionCups.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Gives code -1 when the program doesn't start within 10 s, runs past 30 s (it is then killed) or
// exits abnormally, with the program path and Qt's error string as text; otherwise the exit code
// and the merged, trimmed output.
ResultadoCups Ejecutar(const QString& programa, const QStringList& argumentos) {
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The C locale keeps the tools' messages in English, so the exact text "scheduler is running"
    // can be compared.
    entorno.insert(u"LC_ALL"_s, u"C"_s);
    proceso.setProcessEnvironment(entorno);
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(programa, argumentos);
    if (!proceso.waitForStarted(10000)) {
        return {-1, programa + u": "_s + proceso.errorString()};
    }
    if (!proceso.waitForFinished(30000)) {
        proceso.kill();
        // Waits again after the kill, so the process has ended before returning.
        proceso.waitForFinished();
        return {-1, programa + u": "_s + proceso.errorString()};
    }
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromLocal8Bit(proceso.readAll()).trimmed()};
}

// Empty when the tool is neither on PATH nor in /usr/sbin or /sbin.
QString Programa(const QString& nombre) {
    QString ruta = QStandardPaths::findExecutable(nombre);
    if (ruta.isEmpty()) {
        ruta = QStandardPaths::findExecutable(nombre, {u"/usr/sbin"_s, u"/sbin"_s});
    }
    return ruta;
}

} // namespace

QString MotivoSinServidorCups() {
    const QString lpstat = Programa(u"lpstat"_s);
    if (lpstat.isEmpty()) {
        return u"no está instalado el cliente de CUPS (lpstat); scripts/deps lo instala"_s;
    }
    const ResultadoCups estado = Ejecutar(lpstat, {u"-r"_s});
    if (estado.codigo != 0 || estado.texto != u"scheduler is running"_s) {
        return u"no hay ningún servidor CUPS (cupsd) accesible en este equipo (lpstat -r: "_s +
               estado.texto + u"); scripts/test lo arranca"_s;
    }
    return {};
}

ResultadoCups AdministrarCups(const QString& programa, const QStringList& argumentos) {
    const QString ruta = Programa(programa);
    if (ruta.isEmpty()) {
        return {-1, u"no se encuentra "_s + programa + u" (ni en el PATH ni en /usr/sbin)"_s};
    }
    ResultadoCups directo = Ejecutar(ruta, argumentos);
    // A success, or a failure as root, is final: sudo would add nothing.
    if (directo.codigo == 0 || ::geteuid() == 0) {
        return directo;
    }
    const QString sudo = Programa(u"sudo"_s);
    if (sudo.isEmpty()) {
        return directo;
    }
    ResultadoCups conSudo = Ejecutar(sudo, QStringList{u"-n"_s, ruta} + argumentos);
    if (conSudo.codigo != 0) {
        // On failure both outputs are kept, so the message shows why the direct call and the sudo
        // call each failed.
        conSudo.texto = directo.texto + u"; sudo -n: "_s + conSudo.texto;
    }
    return conSudo;
}

QString MotivoSinAdministracionCups() {
    // The process id keeps the probe queue's name apart from those of other test programs running
    // at the same time.
    const QString nombre = u"brinzola_permiso_%1"_s.arg(QCoreApplication::applicationPid());
    const ResultadoCups alta = Lpadmin({u"-p"_s, nombre, u"-v"_s, u"parallel:/dev/null"_s});
    if (alta.codigo != 0) {
        return u"este usuario no puede crear colas de CUPS (hace falta ser root, pertenecer al "
               u"grupo lpadmin o poder usar sudo sin contraseña): "_s +
               alta.texto;
    }
    // The removal's result is ignored: the creation already proved the permission.
    Lpadmin({u"-x"_s, nombre});
    return {};
}

QString MotivoSinCups() {
    // Asked once per test program: creating a probe queue takes a while.
    static const QString motivo = [] {
        QString porque = MotivoSinServidorCups();
        return porque.isEmpty() ? MotivoSinAdministracionCups() : porque;
    }();
    return motivo;
}

bool CupsObligatorio() {
    // Any other value, an unset variable included, leaves CUPS optional.
    return qEnvironmentVariable("DESK_CUPS_OBLIGATORIO") == u"1"_s;
}
