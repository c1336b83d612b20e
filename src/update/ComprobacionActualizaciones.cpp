#include "update/ComprobacionActualizaciones.h"

#include "core/AlmacenCredenciales.h"
#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "platform/Dialogos.h"
#include "update/ActualizacionSistema.h"
#include "update/DatosActualizacion.h"
#include "update/LanzarActualizador.h"

#include <QScopeGuard>
#include <QTimer>

using namespace Qt::StringLiterals;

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

    const QString version = cliente.PeticionServidor(ConsultaUltimaVersion(id, password));
    if (version == u"error"_s) {
        if (manual) {
            dialogos.Avisar(u"No se ha podido comprobar si hay actualizaciones. Por favor, "
                            u"compruebe su conexión a Internet."_s,
                            IconoDialogo::Error);
        }
        return;
    }

    if (EsVersionDistinta(version)) {
        const QString respuesta =
            cliente.PeticionServidor(ConsultaDatosActualizacion(id, password));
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
