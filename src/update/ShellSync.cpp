/*
 * Starts a program through Plataforma, blocks until it ends and returns its exit code. Any failure
 * to start, open or read it becomes one of three fixed error numbers, with -1 as the result.
 */
#include "update/ShellSync.h"

#include "platform/Plataforma.h"

using namespace Qt::StringLiterals;

int ShellSync(Plataforma& plataforma, const QString& programa, const QStringList& argumentos,
              EstiloVentana estilo, ErrorEjecucion& error) {
    Q_UNUSED(estilo);
    error = {};
    ErrorEjecucion inicio;
    const qint64 pid = plataforma.IniciarProceso(programa, argumentos, inicio);
    // Failure to start is judged by the pid alone. Whatever detail IniciarProceso left in inicio
    // is replaced by the fixed error.
    if (pid <= 0) {
        error = {ErrorShellSyncNoIniciado, u"Failed to Shell child process"_s};
        return -1;
    }
    const EsperaProceso espera = plataforma.EsperarProceso(pid);
    switch (espera.resultado) {
    case EsperaProceso::Resultado::Terminado:
        return espera.codigo;
    case EsperaProceso::Resultado::NoSePuedeAbrir:
        error = {ErrorShellSyncNoAbierto, u"Failed to open child process"_s};
        return -1;
    // A process that ended without a readable exit code falls through to the error below, which
    // carries the system error number in its text.
    case EsperaProceso::Resultado::SinCodigo:
        break;
    }
    error = {ErrorShellSyncSinCodigo,
             u"Failed to retrieve exit code, error "_s + QString::number(espera.errorSistema)};
    return -1;
}
