#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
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
        // When the server took it and chose its answer: the moment that answer is served.
        std::chrono::steady_clock::time_point recibida{};
    };

    BackendFalso();
    ~BackendFalso();
    BackendFalso(const BackendFalso&) = delete;
    BackendFalso& operator=(const BackendFalso&) = delete;

    // "http://127.0.0.1:<port>/api/"
    QString URLHttp() const;
    // An "https://127.0.0.1:<port>/api/" address where every request fails, so the HTTP fallback
    // runs. A TLS server with a self-signed certificate (made on first use) serves the same
    // answers there: a client that verifies certificates, as the desk does, gets no answer.
    // The first call starts that server; make it from the test's own thread.
    QString URLHttpsQueFalla() const;

    // An "https://127.0.0.1:<port>/api/" address whose certificate a test certificate authority
    // (made on first use) has signed; a client that trusts CertificadoAutoridad() gets the same
    // answers there as over HTTP. The first call starts that server; make it from the test's own
    // thread.
    QString URLHttpsConfiable() const;
    // The test authority's certificate, PEM.
    QByteArray CertificadoAutoridad() const;

    // "http://127.0.0.1:<port>/api/" on a port that refuses every connection.
    QString URLRechazada() const;

    // Answers to a path. A one-shot answer queued with EnCola is used first, in order; then the
    // fixed answer; a path with neither gets 404 and an empty body. Every call below but
    // ResponderEnCola and Soltar sets the fixed answer of the path, replacing the previous one.
    // Paths are matched as sent, without decoding. Scripting may happen while requests run.
    void Responder(const QString& ruta, const QByteArray& cuerpo, int estadoHttp = 200);
    void ResponderEnCola(const QString& ruta, const QByteArray& cuerpo, int estadoHttp = 200);
    // Answers in chunked transfer encoding, with no Content-Length: the client learns the size
    // only by reading.
    void ResponderPorPartes(const QString& ruta, const QByteArray& cuerpo);
    // Holds the answer until Soltar is called for the path (or the server stops, which then
    // closes the connection). A path released before the request arrives answers at once.
    void ResponderAlSoltar(const QString& ruta, const QByteArray& cuerpo);
    void Soltar(const QString& ruta);
    // Redirects to destino (a full address) with the given 3xx status and an empty body.
    void Redirigir(const QString& ruta, const QString& destino, int estadoHttp = 302);
    // Answers after a delay.
    void ResponderTarde(const QString& ruta, const QByteArray& cuerpo, int retrasoMs);
    // Never answers (until the server stops, which then closes the connection).
    void Colgar(const QString& ruta);
    // Closes the connection without answering.
    void CerrarConexion(const QString& ruta);
    // Announces the whole body's length but sends only its first `enviados` bytes, then closes
    // the connection.
    void ResponderCortado(const QString& ruta, const QByteArray& cuerpo, qsizetype enviados);

    // Fetches "https://.../api/" + rutaYConsulta from the URLHttpsQueFalla server with
    // certificate checks turned off, to show that the server itself answers there and that
    // only the (self-signed) certificate makes the desk's requests fail. Empty on failure.
    QByteArray ObtenerHttpsSinVerificar(const QString& rutaYConsulta) const;

    static QByteArray Pagina502();
    static QByteArray Error500(); // {"status":500}

    // Every request received so far, in order.
    QList<Peticion> Peticiones() const;
    // The queries received on one path, in order.
    QStringList Consultas(const QString& ruta) const;
    void OlvidarPeticiones();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
