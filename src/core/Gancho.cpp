/*
 * Reports calls to hooks that were never set: logged as critical, or fatal when the strict flag is
 * on.
 */
#include "core/Gancho.h"

#include <QLoggingCategory>
#include <QtGlobal>

namespace {

Q_LOGGING_CATEGORY(lcGanchos, "desk.hooks", QtInfoMsg)

bool& Estrictos() {
    // The environment is read once, at the first call; PonerGanchosEstrictos overwrites the value
    // afterwards.
    static bool estrictos = qEnvironmentVariableIntValue("BRINZOLA_GANCHOS_ESTRICTOS") == 1;
    return estrictos;
}

} // namespace

bool GanchosEstrictos() {
    return Estrictos();
}

void PonerGanchosEstrictos(bool estrictos) {
    Estrictos() = estrictos;
}

void GanchoSinConectar(const char* nombre) {
    if (Estrictos()) {
        // qFatal aborts, so in strict mode the critical line below is never logged.
        qFatal("hook %s called but never connected", nombre);
    }
    qCCritical(lcGanchos, "hook %s called but never connected; the step is skipped", nombre);
}
