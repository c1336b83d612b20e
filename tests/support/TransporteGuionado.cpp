/*
 * A scripted transport: each request is recorded, then answered from the queue, else by the
 * responder, else as a failed connection.
 */
#include "TransporteGuionado.h"

#include <QTimer>

using namespace Qt::StringLiterals;

void TransporteGuionado::Encolar(const QString& texto, EfectoConexion efecto) {
    cola.append({texto, efecto});
}

void TransporteGuionado::ResponderCon(Responder nuevo) {
    responder = std::move(nuevo);
}

void TransporteGuionado::ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                                          qint64 maxBytes) {
    Q_UNUSED(maxBytes);
    // A zero-delay timer on contexto hands the answer to the event loop; if contexto is destroyed
    // first, the call is dropped.
    QTimer::singleShot(0, contexto, [this, url, fin = std::move(fin)] { fin(Siguiente(url)); });
}

RespuestaTransporte TransporteGuionado::Siguiente(const QString& url) {
    urls.append(url);
    if (!cola.isEmpty()) {
        return cola.takeFirst();
    }
    if (responder) {
        return responder(url);
    }
    return {u"error"_s, EfectoConexion::SinConexion};
}
