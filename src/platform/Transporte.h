#pragma once

#include <QString>
#include <QtGlobal>

// One HTTP GET of a full URL, as one of the desk's two interchangeable transports does it. The
// transport decides what the connection display shows after the request; the backend client
// applies that to the state.

enum class EfectoConexion { SinCambio, EnLinea, SinConexion };

struct RespuestaTransporte {
    QString texto; // body, one character per received byte (Windows-1252), or "error"
    EfectoConexion efecto = EfectoConexion::SinCambio;
    // The request never left: the transport was busy with others. Its text is "error", and it
    // says nothing about the address or the connection.
    bool noEnviada = false;
};

// Bounds of every request; past any of them the request fails.
struct LimitesPeticion {
    int conexionMs = 15000;
    int totalMs = 60000;
    qint64 maxBytes = qint64(32) * 1024 * 1024;
};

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
};
