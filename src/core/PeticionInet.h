#pragma once

#include "platform/Transporte.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

// One HTTP client control: fetches one URL at a time, synchronously, waiting in a local event
// loop (window events keep being processed meanwhile). A fetch asked for while the control is
// still waiting for an earlier one fails at once with ErrorSigueEjecutando.
class ControlInet final : public QObject {
    Q_OBJECT

public:
    static constexpr int SinError = 0;
    static constexpr int ErrorSigueEjecutando = 35764; // still executing the last request
    static constexpr int ErrorTiempoAgotado = 35761;   // request timed out
    static constexpr int ErrorPeticion = -1;           // refused, closed, TLS, too large, ...

    struct Resultado {
        int error = SinError;
        QString texto; // one character per received byte (Windows-1252)
        int estadoHttp = 0;
        DestinoPeticion destino = DestinoPeticion::Respondida;
    };

    ControlInet(const QString& nombre, LimitesPeticion limites, QObject* parent = nullptr);

    bool Ocupado() const { return ocupado; }
    // unaVez: Qt Network must not send it again by itself (see PeticionInet::ObtenerUnaVez).
    Resultado AbrirURL(const QString& url) { return AbrirURL(url, limites.maxBytes); }
    Resultado AbrirURL(const QString& url, qint64 maxBytes, bool unaVez = false);
    // See PeticionInet::ConfiarAutoridades.
    void ConfiarAutoridades(const QByteArray& pem) { autoridades = pem; }

signals:
    // A fetch has started on this control.
    void PeticionIniciada();

private:
    // A request that must reach the server at most once, waited for in a local event loop.
    Resultado AbrirUnaVez(const QByteArray& url, qint64 maxBytes);

    QNetworkAccessManager red;
    LimitesPeticion limites;
    QByteArray autoridades;
    bool ocupado = false;
};

// The control transport (metcon = 1), on Qt Network: fetches with Inet1, or with Inet2 when
// Inet1 is still busy with a request that an event started earlier. No proxy, no cache, no
// cookies, TLS certificates verified, the bounds of LimitesPeticion.
//
// Qt Network normalises the request URL: percent-escapes of unreserved characters ("%2D" for
// "-") go out decoded. A server that decodes the query (RFC 3986 treats both forms as equal)
// sees the same values as with the libcurl transport, which sends the URL exactly as given.
class PeticionInet final : public QObject, public Transporte {
    Q_OBJECT

public:
    explicit PeticionInet(LimitesPeticion limites = {}, QObject* parent = nullptr);

    RespuestaTransporte Obtener(const QString& url) override;
    RespuestaTransporte ObtenerHasta(const QString& url, qint64 maxBytes) override;
    // Qt Network sends a GET again by itself when the connection closes before a response (even
    // under a custom verb), so an answer cut after the backend acted on it would reach it twice.
    // It goes out on a connection of its own instead (PeticionUnaVez), written once.
    RespuestaTransporte ObtenerUnaVez(const QString& url) override;
    // Sent at most once as ObtenerUnaVez, with no wait: fin runs from the socket's signals.
    void ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                          qint64 maxBytes = 0) override;

    // PEM certificates of authorities trusted besides the system's (a private backend, tests).
    // Verification stays on.
    void ConfiarAutoridades(const QByteArray& pem) {
        inet1->ConfiarAutoridades(pem);
        inet2->ConfiarAutoridades(pem);
        autoridades = pem;
    }

    ControlInet& Inet1() { return *inet1; }
    ControlInet& Inet2() { return *inet2; }

private:
    RespuestaTransporte ObtenerCon(const QString& url, qint64 maxBytes, bool unaVez);

    ControlInet* inet1;
    ControlInet* inet2;
    LimitesPeticion limites;
    QByteArray autoridades;
};
