#pragma once

#include "platform/Transporte.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class Estado;
class Reloj;

// The only way to talk to the backend: one GET of URLBase + path + query, with the time stamp
// last, through the transport that metcon selects, and the one HTTPS -> HTTP fallback.
//
// The fallback is not for good: passwords and customers' data must not travel in the clear for
// the rest of the day because of one glitch. While on HTTP, the HTTPS form is tried again with
// the next configuration download (the download itself goes over HTTPS first) and, at most every
// ReintentoHttpsSegundos otherwise, with a small read-only request sent before an ordinary one.
// The first HTTPS form that answers takes the desk back to it. No try is made while an answer to
// an order is on its way, nor while another request of this client is, so an answer is never
// sent twice nor sent to an address that changed under it. Each switch is logged.
//
// Every request is asynchronous: the call returns at once, and its end runs later from the event
// loop, bound to a context object.
class ClienteBackend {
public:
    static constexpr qint64 ReintentoHttpsSegundos = 5 * 60;

    // When a request may try the HTTPS form again while the desk is on HTTP.
    enum class ReintentoHttps {
        SiToca, // a probe first when ReintentoHttpsSegundos have passed since the last try
        Ahora,  // this request itself over HTTPS first: only for requests that change nothing
    };

    // A response and whether the request that gave it went to the HTTPS form.
    struct Respuesta {
        QString texto;
        bool porHttps = false;
        // As the transport saw the last try (see RespuestaTransporte).
        int estadoHttp = 0;
        DestinoPeticion destino = DestinoPeticion::Respondida;
    };
    using FinRespuesta = std::function<void(const Respuesta& respuesta)>;

    ClienteBackend(Estado& estado, const Reloj& reloj, Transporte& transporteWinInet,
                   Transporte& transporteInet);

    // An answer that changes something at the backend (an order's answer, a message's reply),
    // with everything the transport knows of its fate. It goes to the HTTP form after a failure
    // on the HTTPS form only when it certainly never left (DestinoPeticion::NoEnviada): one that
    // may have reached the server is never sent a second time here. fin runs from the event loop
    // (not once contexto is gone).
    void EnviarRespuestaAsincrona(const QString& ruta, QObject* contexto, FinPeticion fin);
    // path: operation path, "?" and its query. The response text is "error" when the request
    // failed, or empty when the body was. On the HTTPS form, a failure or nothing switches to HTTP
    // and the request is sent there once more; each step is sent from the previous one's handler.
    // fin runs once from the event loop (never from inside this call), and not at all once contexto
    // is gone. Each try is sent at most once by the transport, so it suits requests that change
    // nothing (polls, statuses, lists).
    void PeticionAsincrona(const QString& ruta, QObject* contexto, FinRespuesta fin,
                           ReintentoHttps reintento = ReintentoHttps::SiToca);

    // To the HTTPS form only, whatever form the desk is on: never the HTTP fallback, and the
    // desk's form is not changed. For what must not come from whoever answers plain HTTP (the
    // update data). "error" when the HTTPS form fails or is not an https:// address. fin runs as
    // in PeticionAsincrona.
    void PeticionSoloHttpsAsincrona(const QString& ruta, QObject* contexto, FinRespuesta fin);

    // The most bytes an answer to this operation may have: answers that are small by nature
    // (the poll, status checks, the answers to orders and messages, the update check) get far
    // less than the transports' own cap.
    static qint64 TopeRespuesta(const QString& ruta);

    // Switches to the HTTP form (logged) and starts the wait before HTTPS is tried again.
    void PasarAHttp();

    // "yyyyMMddhmmss": the hour without a leading zero.
    static QString SelloFecha(const QDateTime& momento);

    // The URL with the values of passwordconfig, password and p masked, for logs.
    static QString URLParaRegistro(const QString& url);

private:
    // Appends "&fha=" and the stamp to a full URL and sends it. tope: see TopeRespuesta; 0 for
    // the transport's own cap. Counted as on its way until fin runs or is dropped with contexto.
    void EnviarAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                         bool mostrarFallo = true, qint64 tope = 0);
    // PeticionAsincrona after the HTTPS try, if any: the desk's form, then HTTP once.
    void PeticionAsincronaConRespaldo(const QString& ruta, QObject* contexto, FinRespuesta fin);
    QString RutaSonda() const;
    bool EnVuelo() const { return enVuelo.use_count() > 1; }
    // After an answer sent on the form porHttps: true (and switched to HTTP) when it must be sent
    // again over HTTP.
    bool PasarAHttpTrasRespuesta(bool porHttps, const RespuestaTransporte& r);
    void AplicarEfecto(EfectoConexion efecto, bool mostrarFallo);
    bool PuedeReintentarHttps() const;
    bool ReintentoHttpsDebido();
    // A response over HTTPS that shows the HTTPS form works again.
    static bool HttpsResponde(const QString& respuesta);
    void VolverAHttps();

    Estado& estado;
    const Reloj& reloj;
    Transporte& transporteWinInet;
    Transporte& transporteInet;
    // Shared by every request on its way, and dropped with it, whether it ends or its context goes
    // first: its use count less one is how many are on their way.
    std::shared_ptr<const bool> enVuelo = std::make_shared<const bool>(true);
    // The last time the HTTPS form failed or was tried again; invalid until the first.
    QDateTime ultimoIntentoHttps;
};

// An answer to a request that changes something at the backend (an order's answer, a message's
// reply) did not reach it: the transport failed ("error"), the server failed (exactly
// {"status":500}) or a gateway answered in its place (a page containing "<title>502"). Such an
// answer is never taken as done: the staff are told and can send it again.
bool RespuestaNoLlego(const QString& respuesta);
