#pragma once

#include "platform/Transporte.h"

#include <QList>
#include <QStringList>

#include <functional>

// An in-memory transport for tests of pure logic: answers from a script and records every URL
// it answered, in order.
class TransporteGuionado final : public Transporte {
public:
    using Responder = std::function<RespuestaTransporte(const QString& url)>;

    // Answers used one per request, in order.
    void Encolar(const QString& texto, EfectoConexion efecto);
    // When the queue is empty: the answer computed from the URL, if one was given; otherwise
    // {"error", SinConexion}, as a transport that cannot connect.
    void ResponderCon(Responder responder);

    // Answers from a queued call, in the order the requests were made: the URL is recorded and
    // the answer taken from the script then. Neither happens once contexto is gone.
    void ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                          qint64 maxBytes = 0) override;

    const QStringList& URLs() const { return urls; }

private:
    RespuestaTransporte Siguiente(const QString& url);

    QList<RespuestaTransporte> cola;
    Responder responder;
    QStringList urls;
};
