/*
 * Talks to the freedesktop notification service over D-Bus, without ever blocking on a reply. Each
 * caller key maps to an Entrada holding the id the service returned, and to a generation number.
 * Mostrar closes the key's previous notification, takes a new generation and sends Notify
 * asynchronously. Respuesta then keeps the returned id only if that generation is still the key's
 * current one; otherwise it closes the notification at once. The service's ActionInvoked and
 * NotificationClosed signals are matched back to keys by id. The disponibles flag changes only on
 * transitions, so each change of state emits one signal.
 */
#include "avisos/ui/NotificacionesEscritorio.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A service that takes longer than this is treated as absent for that notification.
constexpr int PlazoLlamadaMs = 10000;
// Urgency levels of the notification specification, sent as a byte as the spec expects.
constexpr uchar UrgenciaNormal = 1;
constexpr uchar UrgenciaCritica = 2;

} // namespace

QString NotificacionesEscritorio::Servicio() {
    return u"org.freedesktop.Notifications"_s;
}

QString NotificacionesEscritorio::Ruta() {
    return u"/org/freedesktop/Notifications"_s;
}

QString NotificacionesEscritorio::Interfaz() {
    return u"org.freedesktop.Notifications"_s;
}

QString NotificacionesEscritorio::ClaveAccion() {
    return u"ver"_s;
}

// Each offending character becomes exactly one blank, so the length is kept. Example: "a<b\tc"
// becomes "a b c", while a line feed stays.
QString NotificacionesEscritorio::TextoPlano(const QString& texto) {
    QString limpio = texto;
    for (QChar& c : limpio) {
        if (c == u'<' || c == u'>' || c == u'&' ||
            (c.category() == QChar::Other_Control && c != u'\n')) {
            c = u' ';
        }
    }
    return limpio;
}

NotificacionesEscritorio::NotificacionesEscritorio(QDBusConnection conexion, QObject* parent)
    : QObject(parent), conexion(std::move(conexion)) {
    // The two service signals are subscribed only here. If the connection is down at construction,
    // no action or close ever reaches this object.
    if (this->conexion.isConnected()) {
        this->conexion.connect(Servicio(), Ruta(), Interfaz(), u"ActionInvoked"_s, this,
                               SLOT(AlInvocarAccion(uint, QString)));
        this->conexion.connect(Servicio(), Ruta(), Interfaz(), u"NotificationClosed"_s, this,
                               SLOT(AlCerrarse(uint, uint)));
    }
}

void NotificacionesEscritorio::Comprobar() {
    if (!conexion.isConnected()) {
        const QString motivo = conexion.lastError().message();
        // Deferred with a zero-delay timer so the failure arrives after the caller returns, as a
        // failed asynchronous reply would.
        QTimer::singleShot(0, this, [this, motivo] {
            Fallo(motivo.isEmpty() ? u"no hay bus de sesión"_s : motivo);
        });
        return;
    }
    const QDBusMessage llamada =
        QDBusMessage::createMethodCall(Servicio(), Ruta(), Interfaz(), u"GetServerInformation"_s);
    auto* espera = new QDBusPendingCallWatcher(conexion.asyncCall(llamada, PlazoLlamadaMs), this);
    connect(espera, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* llamada) {
                llamada->deleteLater();
                // Only success or failure matters here; the server information itself is ignored.
                if (llamada->isError()) {
                    Fallo(llamada->error().message());
                } else if (!disponibles) {
                    disponibles = true;
                    emit Disponible();
                }
            });
}

void NotificacionesEscritorio::Mostrar(const QString& clave, const Notificacion& notificacion) {
    // The one shown before for this key goes, also when its id is still on its way (the reply
    // then finds its generation outdated and closes it).
    if (const auto anterior = entradas.constFind(clave); anterior != entradas.constEnd()) {
        // An id of 0 means the service has not answered yet. Nothing can be closed now; the late
        // reply closes it instead, because its generation no longer matches.
        if (anterior->id != 0) {
            CerrarId(anterior->id);
        }
    }
    // Example: two Mostrar calls for "pedido:1" in quick succession take generations n and n+1.
    // When the reply for n arrives, it sees n+1 stored and closes its own id.
    const quint64 generacion = siguienteGeneracion++;
    generaciones[clave] = generacion;
    entradas[clave] = Entrada{};

    // When disconnected, the key keeps a fresh entry with id 0 and its new generation.
    if (!conexion.isConnected()) {
        const QString motivo = conexion.lastError().message();
        QTimer::singleShot(0, this, [this, motivo] {
            Fallo(motivo.isEmpty() ? u"no hay bus de sesión"_s : motivo);
        });
        return;
    }

    QStringList acciones;
    if (!notificacion.accion.isEmpty()) {
        // "default" is a click on the notification itself, where the service offers that.
        acciones << u"default"_s << notificacion.accion << ClaveAccion() << notificacion.accion;
    }
    QVariantMap pistas;
    pistas.insert(u"urgency"_s,
                  QVariant::fromValue(notificacion.critica ? UrgenciaCritica : UrgenciaNormal));
    pistas.insert(u"desktop-entry"_s, u"BrinzolaPedidos"_s);

    QDBusMessage llamada =
        QDBusMessage::createMethodCall(Servicio(), Ruta(), Interfaz(), u"Notify"_s);
    // The replaces id of 0 asks for a new notification rather than an in-place update. That is why
    // the previous one is closed explicitly above.
    llamada << u"BrinzolaPedidos"_s << uint(0) << QString() << TextoPlano(notificacion.resumen)
            << TextoPlano(notificacion.cuerpo) << acciones
            << pistas
            // Critical ones stay until the desk closes them.
            << qint32(notificacion.critica ? 0 : -1);
    auto* espera = new QDBusPendingCallWatcher(conexion.asyncCall(llamada, PlazoLlamadaMs), this);
    connect(espera, &QDBusPendingCallWatcher::finished, this,
            [this, clave, generacion](QDBusPendingCallWatcher* llamada) {
                Respuesta(llamada, clave, generacion);
            });
}

void NotificacionesEscritorio::Respuesta(QDBusPendingCallWatcher* llamada, const QString& clave,
                                         quint64 generacion) {
    llamada->deleteLater();
    const QDBusPendingReply<uint> respuesta = *llamada;
    // Generations start at 1 and a removed key reads as 0, so a reply for a key that has since
    // been closed never counts as current.
    const bool vigente = generaciones.value(clave) == generacion;
    if (respuesta.isError()) {
        // Only the current request may clear the key's state; an older failing reply must not
        // erase the newer entry.
        if (vigente) {
            entradas.remove(clave);
            generaciones.remove(clave);
        }
        Fallo(respuesta.error().message());
        return;
    }
    if (!disponibles) {
        disponibles = true;
        emit Disponible();
    }
    const uint id = respuesta.value();
    // The key was shown again or closed while this call was pending, so the notification that just
    // appeared is taken down.
    if (!vigente) {
        CerrarId(id);
        return;
    }
    entradas[clave].id = id;
}

void NotificacionesEscritorio::Cerrar(const QString& clave) {
    const auto entrada = entradas.constFind(clave);
    if (entrada == entradas.constEnd()) {
        return;
    }
    // With an id of 0 there is nothing to close yet. Removing the generation makes the pending
    // reply close the notification when it arrives.
    if (entrada->id != 0) {
        CerrarId(entrada->id);
    }
    entradas.remove(clave);
    generaciones.remove(clave);
}

void NotificacionesEscritorio::CerrarId(uint id) {
    // Without a connection the close is silently skipped.
    if (!conexion.isConnected()) {
        return;
    }
    QDBusMessage llamada =
        QDBusMessage::createMethodCall(Servicio(), Ruta(), Interfaz(), u"CloseNotification"_s);
    llamada << id;
    auto* espera = new QDBusPendingCallWatcher(conexion.asyncCall(llamada, PlazoLlamadaMs), this);
    // The watcher deletes itself once the call finishes; the reply is not looked at.
    connect(espera, &QDBusPendingCallWatcher::finished, espera, &QObject::deleteLater);
}

void NotificacionesEscritorio::Fallo(const QString& motivo) {
    // Only the transition from available to unavailable emits, so repeated failures produce a
    // single NoDisponible.
    if (!disponibles) {
        return;
    }
    disponibles = false;
    emit NoDisponible(motivo);
}

void NotificacionesEscritorio::AlInvocarAccion(uint id, const QString& accion) {
    // Only the desk's own action key and the click on the notification are handled; any other
    // action is ignored.
    if (accion != ClaveAccion() && accion != u"default"_s) {
        return;
    }
    for (auto it = entradas.constBegin(); it != entradas.constEnd(); ++it) {
        // Entries still waiting for their reply hold id 0, so id 0 is excluded to avoid matching
        // one of them.
        if (it->id == id && id != 0) {
            emit AccionElegida(it.key());
            return;
        }
    }
}

// Forgetting the entry and its generation means a later Cerrar for the key does nothing. The close
// reason is not used.
void NotificacionesEscritorio::AlCerrarse(uint id, uint) {
    for (auto it = entradas.begin(); it != entradas.end(); ++it) {
        if (it->id == id && id != 0) {
            generaciones.remove(it.key());
            entradas.erase(it);
            return;
        }
    }
}
