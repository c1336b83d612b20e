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
#include <QScopeGuard>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcComprobacion, "desk.update.check", QtInfoMsg)
} // namespace

ComprobacionActualizaciones::ComprobacionActualizaciones(Estado& estado, ClienteBackend& cliente,
                                                         Dialogos& dialogos, Plataforma& plataforma)
    : estado(estado), cliente(cliente), dialogos(dialogos), plataforma(plataforma) {}

void ComprobacionActualizaciones::ComprobarActualizaciones(bool manual) {
    if (!manual && estado.NoActualizar) {
        return;
    }
    if (comprobando) {
        return;
    }
    comprobando = true;
    const auto fin = qScopeGuard([this] { comprobando = false; });
    if (AvisarActualizacionSistema(manual ? MotivoComprobacion::Manual
                                          : MotivoComprobacion::Automatica,
                                   estado, cliente, dialogos, plataforma)) {
        return;
    }

    if (estado.Credenciales.idEstablecimiento == 0) {
        LeerCredenciales(estado, plataforma);
    }
    if (!manual && estado.Credenciales.idEstablecimiento <= 0) {
        return;
    }
    // Copies: the requests below let events through, and a login may change the credentials.
    const QString id = QString::number(estado.Credenciales.idEstablecimiento);
    const QString password = estado.Credenciales.password;

    // Both answers come over verified HTTPS only: over the HTTP fallback anyone on the way could
    // announce an update and have it installed without a click.
    const QString version = cliente.PeticionSoloHttps(ConsultaUltimaVersion(id, password)).texto;
    if (version == u"error"_s) {
        if (manual) {
            dialogos.Avisar(MensajeSinComprobacionSegura(), IconoDialogo::Error);
        }
        return;
    }

    if (EsVersionDistinta(version)) {
        const QString respuesta =
            cliente.PeticionSoloHttps(ConsultaDatosActualizacion(id, password)).texto;
        if (respuesta == u"error"_s) {
            if (manual) {
                dialogos.Avisar(MensajeSinComprobacionSegura(), IconoDialogo::Error);
            }
            return;
        }
        const std::optional<DatosActualizacion> datos =
            LeerDatosActualizacion(respuesta, CamposComprobacion);
        if (!datos) {
            return;
        }
        if (datos->SinPreguntar() ||
            dialogos.PreguntarSiNo(u"Hay una nueva actualización disponible, le recomendamos "
                                   u"actualizar el programa ahora, pulse Sí para iniciar la "
                                   u"actualización."_s)) {
            LanzarDespues();
        }
        return;
    }

    if (manual && dialogos.PreguntarSiNo(u"Ya tiene la última versión, no es necesario actualizar "
                                         u"¿desea en cualquier caso actualizar el programa?"_s)) {
        LanzarDespues();
    }
}

void ComprobacionActualizaciones::ActualizarAhora() {
    if (!estado.UsandoHttps()) {
        qCInfo(lcComprobacion) << "update command over plain HTTP ignored";
        return;
    }
    LanzarDespues();
}

void ComprobacionActualizaciones::LanzarDespues() {
    if (lanzamientoPendiente) {
        return;
    }
    lanzamientoPendiente = true;
    QTimer::singleShot(0, &contexto, [this] {
        lanzamientoPendiente = false;
        Lanzar();
    });
}

bool ComprobacionActualizaciones::Lanzar() {
    if (AvisarActualizacionSistema(MotivoComprobacion::Forzada, estado, cliente, dialogos,
                                   plataforma)) {
        return false;
    }
    // The updater would refuse every download: the desk stays as it is.
    if (ClavePublicaActualizacion().isEmpty()) {
        dialogos.Avisar(MensajeSinClaveActualizacion(), IconoDialogo::Exclamacion);
        return false;
    }
    if (estado.PedidoPendiente || estado.MensajePendiente) {
        dialogos.Avisar(u"Hay un pedido o mensaje sin responder, por favor, atienda el "
                        u"pedido/mensaje y luego cierre el programa si lo desea."_s);
        return false;
    }
    const ErrorEjecucion error = LanzarActualizador(estado.Credenciales, plataforma);
    if (error.HayError()) {
        dialogos.Avisar(u"Se ha producido un error. Tipo de error = "_s +
                            QString::number(error.numero) + u". Descripción: "_s +
                            error.descripcion,
                        IconoDialogo::Error);
        return false;
    }
    if (ganchos.TerminarPrograma) {
        ganchos.TerminarPrograma();
    }
    return true;
}
