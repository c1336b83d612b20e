#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// Reads one HTTP/1.1 response to a GET as its bytes arrive from a connection: the status line
// and headers, then a body delimited by Content-Length, by chunks, or by the close of the
// connection. Interim 1xx responses are skipped. Pure logic: the socket is the caller's.
class LectorRespuestaHttp {
public:
    enum class Fase {
        Leyendo,  // more bytes are needed
        Completa, // a whole response has been read
        Invalida, // not an HTTP response, or a malformed one
        Excedida, // headers or body larger than allowed
    };

    static constexpr qsizetype MaxCabeceras = 64 * 1024;

    explicit LectorRespuestaHttp(qint64 maxCuerpo) : maxCuerpo(maxCuerpo) {}

    // Takes the next bytes of the connection. Bytes after a complete response are ignored.
    Fase Anadir(QByteArrayView datos);
    // The peer closed the connection: a body that runs to the close is complete now; any other
    // response that is not yet complete never will be.
    Fase CerrarConexion();

    Fase Estado() const { return fase; }
    // The status code of the final response (0 until its status line has been read).
    int EstadoHttp() const { return estadoHttp; }
    // The body read so far; empty once it has gone past the bound.
    const QByteArray& Cuerpo() const { return cuerpo; }
    // The value of the response's Location header (empty when it has none).
    const QByteArray& Ubicacion() const { return ubicacion; }

private:
    enum class Parte {
        Cabeceras,
        CuerpoConLongitud,
        CuerpoHastaCierre,
        TamanoTrozo,
        Trozo,
        FinTrozo,
        Remolque
    };

    Fase Procesar();
    bool LeerCabeceras(const QByteArray& bloque);
    bool AnadirCuerpo(QByteArrayView datos);
    Fase Fallar(Fase motivo);

    qint64 maxCuerpo;
    Fase fase = Fase::Leyendo;
    Parte parte = Parte::Cabeceras;
    QByteArray pendiente; // received and not yet consumed
    QByteArray cuerpo;
    QByteArray ubicacion;
    int estadoHttp = 0;
    qint64 restante = 0; // bytes left of the body (Content-Length) or of the current chunk
    qsizetype remolque = 0;
};
