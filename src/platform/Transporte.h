#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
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
    // went out, both controls busy. Safe to send again.
    NoEnviada,
    // The request went out (or may have) and no whole response came back: cut after sending,
    // time-out, the program ending during the wait, a body too large. The server may have acted
    // on it.
    Incierta,
};

struct RespuestaTransporte {
    QString texto; // body, one character per received byte (Windows-1252), or "error"
    EfectoConexion efecto = EfectoConexion::SinCambio;
    // The request never left: the transport was busy with others. Its text is "error", and it
    // says nothing about the address or the connection.
    bool noEnviada = false;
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
    // Synchronous: returns when the request has ended, processing window events while it waits.
    virtual RespuestaTransporte Obtener(const QString& url) = 0;
    // The same with a smaller cap on the body (answers that are small by nature); a transport
    // without caps of its own ignores it.
    virtual RespuestaTransporte ObtenerHasta(const QString& url, qint64 maxBytes) {
        Q_UNUSED(maxBytes);
        return Obtener(url);
    }
    // Obtener for a request that must reach the server at most once (an answer): the transport
    // never sends it again by itself, not even when the connection closes before a response.
    virtual RespuestaTransporte ObtenerUnaVez(const QString& url) { return Obtener(url); }
    // Asynchronous: returns at once, waits for nothing; fin runs later from the event loop (never
    // from inside this call), within the bounds of LimitesPeticion (and of maxBytes, when above
    // 0, as ObtenerHasta), and not at all once contexto has been destroyed. It is sent at most
    // once, as ObtenerUnaVez. The two real transports send it without any nested wait; this
    // default, for scripted transports in tests, runs ObtenerUnaVez from a queued call.
    virtual void ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                                  qint64 maxBytes = 0) {
        Q_UNUSED(maxBytes);
        QTimer::singleShot(0, contexto,
                           [this, url, fin = std::move(fin)] { fin(ObtenerUnaVez(url)); });
    }
};
