/*
 * Hands a dialog's answer to the event loop, and drops it when the watched object dies before the
 * zero-delay timer fires.
 */
#include "platform/Dialogos.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

void Dialogos::ResponderDespues(const QObject* contexto,
                                std::function<void(RespuestaDialogo)> alCerrar,
                                RespuestaDialogo respuesta) {
    if (!alCerrar) {
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [vigilante = QPointer<const QObject>(contexto),
                        conContexto = contexto != nullptr, alCerrar = std::move(alCerrar),
                        respuesta] {
                           // A null QPointer means either that no context was given or that it has
                           // been destroyed; conContexto tells the two apart.
                           if (!conContexto || !vigilante.isNull()) {
                               alCerrar(respuesta);
                           }
                       });
}
