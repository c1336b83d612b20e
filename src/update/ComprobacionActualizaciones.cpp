/*
 * Runs the program's own update check and starts the updater. ComprobarActualizaciones chains two
 * HTTPS-only requests, version then update data, each sent from the previous one's handler. It
 * passes the answer to AtenderVersion or AtenderDatos, which may ask the staff through
 * PreguntarYLanzar, while package-manager installs go to AvisarActualizacionSistema instead. The
 * comprobando flag is set on entry and cleared on each path that ends the check, and requests,
 * boxes and the deferred launch are all tied to contexto.
 */
#include "update/ComprobacionActualizaciones.h"

#include "core/AlmacenCredenciales.h"
#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "platform/Dialogos.h"
#include "update/ActualizacionSistema.h"
#include "update/DatosActualizacion.h"
#include "update/FirmaActualizacion.h"
#include "update/LanzarActualizador.h"

#include <QLoggingCategory>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcComprobacion, "desk.update.check", QtInfoMsg)
} // namespace

ComprobacionActualizaciones::ComprobacionActualizaciones(Estado& estado, ClienteBackend& cliente,
                                                         Dialogos& dialogos, Plataforma& plataforma)
    : estado(estado), cliente(cliente), dialogos(dialogos), plataforma(plataforma) {}

void ComprobacionActualizaciones::ComprobarActualizaciones(bool manual) {
    if (comprobando) {
        return;
    }
    comprobando = true;
    if (EsInstalacionDelSistema(plataforma)) {
        AvisarActualizacionSistema(
            manual ? MotivoComprobacion::Manual : MotivoComprobacion::Automatica, estado, cliente,
            dialogos, plataforma, &contexto, [this] { comprobando = false; });
        return;
    }

    if (estado.Credenciales.idEstablecimiento == 0) {
        LeerCredenciales(estado, plataforma);
    }
    // Without an establishment only the manual check goes on. The automatic one ends here and
    // clears the flag itself, since no handler will run.
    if (!manual && estado.Credenciales.idEstablecimiento <= 0) {
        comprobando = false;
        return;
    }
    // Copies: a login may change the credentials while the requests are on their way.
    const QString id = QString::number(estado.Credenciales.idEstablecimiento);
    const QString password = estado.Credenciales.password;

    // Both answers come over verified HTTPS only: over the HTTP fallback anyone on the way could
    // announce an update and have it installed without a click. Each request is sent from the
    // previous one's handler; the check is running until the last box has been answered.
    cliente.PeticionSoloHttpsAsincrona(
        ConsultaUltimaVersion(id, password), &contexto,
        [this, manual, id, password](const ClienteBackend::Respuesta& r) {
            const QString& version = r.texto;
            // A failed request or the installed version skips the second request; AtenderVersion
            // then reports the failure or offers a reinstall.
            if (version != u"error"_s && EsVersionDistinta(version)) {
                // The second request reuses the copies captured above, so both queries carry the
                // same credentials.
                cliente.PeticionSoloHttpsAsincrona(
                    ConsultaDatosActualizacion(id, password), &contexto,
                    [this, manual](const ClienteBackend::Respuesta& datos) {
                        AtenderDatos(manual, datos.texto);
                    });
                return;
            }
            AtenderVersion(manual, version);
        });
}

bool ComprobacionActualizaciones::FalloSeguro(bool manual, const QString& respuesta) {
    if (respuesta != u"error"_s) {
        return false;
    }
    // Only the staff who asked are told; the automatic check stays silent.
    if (manual) {
        // The flag stays set until the box closes, so no second check starts under it.
        dialogos.Informar(MensajeSinComprobacionSegura(), IconoDialogo::Error, &contexto,
                          [this] { comprobando = false; });
    } else {
        comprobando = false;
    }
    return true;
}

void ComprobacionActualizaciones::PreguntarYLanzar(const QString& pregunta) {
    dialogos.Preguntar(pregunta, &contexto, [this](bool si) {
        comprobando = false;
        if (si) {
            LanzarDespues();
        }
    });
}

void ComprobacionActualizaciones::AtenderVersion(bool manual, const QString& version) {
    if (FalloSeguro(manual, version)) {
        return;
    }
    // An automatic check that finds the latest version ends silently; only a manual one offers to
    // reinstall.
    if (!manual) {
        comprobando = false;
        return;
    }
    PreguntarYLanzar(u"Ya tiene la última versión, no es necesario actualizar "
                     u"¿desea en cualquier caso actualizar el programa?"_s);
}

void ComprobacionActualizaciones::AtenderDatos(bool manual, const QString& respuesta) {
    if (FalloSeguro(manual, respuesta)) {
        return;
    }
    const std::optional<DatosActualizacion> datos =
        LeerDatosActualizacion(respuesta, CamposComprobacion);
    // Invalid data, meaning a bad frame or fewer than CamposComprobacion fields, ends the check
    // quietly even when manual. Data whose SinPreguntar is true launches without a question.
    if (!datos || datos->SinPreguntar()) {
        comprobando = false;
        if (datos) {
            LanzarDespues();
        }
        return;
    }
    PreguntarYLanzar(u"Hay una nueva actualización disponible, le recomendamos "
                     u"actualizar el programa ahora, pulse Sí para iniciar la "
                     u"actualización."_s);
}

void ComprobacionActualizaciones::ActualizarAhora() {
    // Checked when the command arrives, because Lanzar itself does not look at the transport.
    if (!estado.UsandoHttps()) {
        qCInfo(lcComprobacion) << "update command over plain HTTP ignored";
        return;
    }
    LanzarDespues();
}

void ComprobacionActualizaciones::LanzarDespues() {
    // Several launch requests within one handler collapse into a single deferred Lanzar.
    if (lanzamientoPendiente) {
        return;
    }
    lanzamientoPendiente = true;
    // A zero timer runs after the current handler returns. Because it is tied to contexto, it is
    // dropped if this object goes away first.
    QTimer::singleShot(0, &contexto, [this] {
        // Reset before Lanzar, so a launch it refuses can be requested again.
        lanzamientoPendiente = false;
        Lanzar();
    });
}

bool ComprobacionActualizaciones::Lanzar() {
    // Package installs never start the updater; a launch becomes a forced notice, which tells each
    // version only once.
    if (EsInstalacionDelSistema(plataforma)) {
        // A check already running tells the version offered itself.
        if (!comprobando) {
            comprobando = true;
            AvisarActualizacionSistema(MotivoComprobacion::Forzada, estado, cliente, dialogos,
                                       plataforma, &contexto, [this] { comprobando = false; });
        }
        return false;
    }
    // The updater would refuse every download: the desk stays as it is.
    if (ClavePublicaActualizacion().isEmpty()) {
        dialogos.Informar(MensajeSinClaveActualizacion(), IconoDialogo::Exclamacion);
        return false;
    }
    // Checked after the key, so a build without the key reports that first, even with an order
    // waiting.
    if (estado.PedidoPendiente() || estado.MensajePendiente()) {
        dialogos.Informar(TextoCierreConPendiente());
        return false;
    }
    const ErrorEjecucion error = LanzarActualizador(estado.Credenciales, plataforma);
    if (error.HayError()) {
        dialogos.Informar(u"Se ha producido un error. Tipo de error = "_s +
                              QString::number(error.numero) + u". Descripción: "_s +
                              error.descripcion,
                          IconoDialogo::Error);
        return false;
    }
    // Reached only once the updater has started; every earlier exit returns false and leaves the
    // program running.
    emit ActualizadorLanzado();
    return true;
}
