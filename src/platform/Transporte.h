#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

// One HTTP GET of a full URL, as one of the desk's two interchangeable transports does it. The
// transport decides what the connection display shows after the request; the backend client
// applies that to the state.

enum class EfectoConexion { SinCambio, EnLinea, SinConexion };

// How far a request got, as the transport saw it. Whether an answer to an order reached the
// backend is decided from this and the HTTP status, never from the body alone.
enum class DestinoPeticion {
    // An HTTP response came back (whatever its status).
    Respondida,
    // Certainly never reached the server: refused, host not found, TLS refused before the request
    // went out. Safe to send again.
    NoEnviada,
    // The request went out (or may have) and no whole response came back: cut after sending,
    // time-out, the program ending during the wait, a body too large. The server may have acted
    // on it.
    Incierta,
};

struct RespuestaTransporte {
    QString texto; // body, one character per received byte (Windows-1252), or "error"
    EfectoConexion efecto = EfectoConexion::SinCambio;
    // HTTP status of the response; 0 without one.
    int estadoHttp = 0;
    DestinoPeticion destino = DestinoPeticion::Respondida;
};

// Bounds of every request; past any of them the request fails.
struct LimitesPeticion {
    int conexionMs = 15000;
    int totalMs = 60000;
    qint64 maxBytes = qint64(32) * 1024 * 1024;
};

// How an asynchronous request ends.
using FinPeticion = std::function<void(const RespuestaTransporte& respuesta)>;

class Transporte {
public:
    virtual ~Transporte() = default;
    // Returns at once, waits for nothing; fin runs later from the event loop (never from inside
    // this call), within the bounds of LimitesPeticion (and of maxBytes, when above 0, for answers
    // that are small by nature; a transport without caps of its own ignores it), and not at all
    // once contexto has been destroyed. The transport sends it at most once, never again by
    // itself, not even when the connection closes before a response (it may be an answer).
    virtual void ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                                  qint64 maxBytes = 0) = 0;
};
