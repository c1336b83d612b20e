#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// A fake backend: a real HTTP server on 127.0.0.1 (cpp-httplib, on its own thread) that serves
// scripted answers per path and records every request in order.
class BackendFalso {
public:
    // A request as the server received it.
    struct Peticion {
        QString ruta;     // path after "/api/", e.g. "pedidosgprs/pedidosnuevos"
        QString consulta; // raw query text after "?", exactly as sent
        QString agente;   // User-Agent header
    };

    BackendFalso();
    ~BackendFalso();
    BackendFalso(const BackendFalso&) = delete;
    BackendFalso& operator=(const BackendFalso&) = delete;

    // "http://127.0.0.1:<port>/api/"
    QString URLHttp() const;
    // An "https://127.0.0.1:<port>/api/" address where every request fails, so the HTTP fallback
    // runs.
    QString URLHttpsQueFalla() const;

    // Answers to a path. A one-shot answer queued with EnCola is used first, in order; then the
    // fixed answer; a path with neither gets 404 and an empty body.
    void Responder(const QString& ruta, const QByteArray& cuerpo, int estadoHttp = 200);
    void ResponderEnCola(const QString& ruta, const QByteArray& cuerpo, int estadoHttp = 200);
    // Answers after a delay.
    void ResponderTarde(const QString& ruta, const QByteArray& cuerpo, int retrasoMs);
    // Never answers (until the server stops).
    void Colgar(const QString& ruta);
    // Closes the connection without answering.
    void CerrarConexion(const QString& ruta);

    static QByteArray Pagina502();
    static QByteArray Error500(); // {"status":500}

    // Every request received so far, in order.
    QList<Peticion> Peticiones() const;
    void OlvidarPeticiones();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
