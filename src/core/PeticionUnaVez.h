#pragma once

#include "core/LectorRespuestaHttp.h"
#include "platform/Transporte.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtNetwork/qtnetworkglobal.h>

#include <functional>
#include <memory>

#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#endif

class QTcpSocket;

#if QT_CONFIG(ssl)
// The TLS settings of every backend request: the peer verified against the system's authorities
// and the given PEM ones (a private backend, tests).
QSslConfiguration ConfiguracionTlsVerificada(const QByteArray& autoridades);
#endif

// One HTTP/1.1 GET that reaches the server at most once, on a connection of its own.
//
// Qt Network sends a GET again by itself when the connection closes before any of the response
// has arrived (it takes GET for idempotent, whatever verb name it is given), so an answer that
// the backend carried out and whose connection was then cut would be carried out twice. This
// request is written once on a socket it owns and never repeated: a connection that ends without
// a whole response ends the request, Incierta once the request has been written.
//
// No proxy, no cache, no cookies, no compression; TLS certificates verified against the system's
// authorities and the given ones, and the host name checked. Redirections are followed (at most
// 10, never from HTTPS to plain HTTP; a refused one is returned as the 3xx response it was). The
// bounds of LimitesPeticion apply: connecting and writing the request within conexionMs, the
// whole exchange within totalMs, the body within maxBytes.
class PeticionUnaVez final : public QObject {
    Q_OBJECT

public:
    struct Resultado {
        RespuestaTransporte respuesta;
        bool tiempoAgotado = false;
    };
    using Fin = std::function<void(const Resultado&)>;

    PeticionUnaVez(QByteArray url, LimitesPeticion limites, QByteArray autoridades,
                   QObject* parent = nullptr);
    ~PeticionUnaVez() override;

    // Starts the request; fin runs once from the event loop (never from inside this call), and
    // not at all once this object has been destroyed.
    void Empezar(Fin fin);
    bool Terminada() const { return terminada; }

private:
    void Conectar();
    void EscribirPeticion();
    void Leer();
    void Cerrada();
    void FallarConexion();
    void Responder(const LectorRespuestaHttp& lector);
    void TerminarSinRespuesta(bool agotado);
    void Terminar(const Resultado& resultado);
    void SoltarConexion();

    QUrl direccion;
    QByteArray destinoPeticion; // path and query exactly as they go on the request line
    LimitesPeticion limites;
    QByteArray autoridades;
    Fin fin;
    QTcpSocket* conexion = nullptr;
    std::unique_ptr<LectorRespuestaHttp> lector;
    QTimer plazoConexion;
    QTimer plazoTotal;
    int redirecciones = 0;
    bool escrita = false;
    bool terminada = false;
};
