#pragma once

#include <QDateTime>
#include <QString>

class Estado;
class Reloj;
class Transporte;

// The only way to talk to the backend: one GET of URLBase + path + query, with the time stamp
// last, through the transport that metcon selects, and the one HTTPS -> HTTP fallback.
class ClienteBackend {
public:
    ClienteBackend(Estado& estado, const Reloj& reloj, Transporte& transporteWinInet,
                   Transporte& transporteInet);

    // path: operation path, "?" and its query. Returns the response text, "error" when the
    // request failed or could not be sent (the Qt Network transport's two controls both busy),
    // or an empty text when the Qt Network transport received nothing.
    QString PeticionServidor(const QString& ruta);

    // Appends "&fha=" and the stamp to a full URL and sends it.
    QString EnviarPeticion(const QString& url);

    // "yyyyMMddhmmss": the hour without a leading zero.
    static QString SelloFecha(const QDateTime& momento);

    // The URL with the values of passwordconfig, password and p masked, for logs.
    static QString URLParaRegistro(const QString& url);

private:
    Estado& estado;
    const Reloj& reloj;
    Transporte& transporteWinInet;
    Transporte& transporteInet;
    bool ultimaNoEnviada = false;
};

// An answer to a request that changes something at the backend (an order's answer, a message's
// reply) did not reach it: the transport failed ("error"), the server failed (exactly
// {"status":500}) or a gateway answered in its place (a page containing "<title>502"). Such an
// answer is never taken as done: the staff are told and can send it again.
bool RespuestaNoLlego(const QString& respuesta);
