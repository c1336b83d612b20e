#pragma once

#include "platform/ErrorEjecucion.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

// A printer port opened for one exchange: a ticket and the status questions around it share one
// connection and one time limit.
class SesionImpresora {
public:
    virtual ~SesionImpresora() = default;
    // The printer can answer on this port (network, serial, USB printer); a FIFO, a plain file or
    // a parallel port only takes bytes.
    virtual bool Bidireccional() const = 0;
    // Writes every byte, within the session's time limit.
    virtual ErrorEjecucion Escribir(const QByteArray& bytes) = 0;
    // What the printer has sent, up to maximo bytes, waiting at most espera (never past the
    // session's time limit) for the first of them; empty when nothing came.
    virtual QByteArray Leer(qsizetype maximo, std::chrono::milliseconds espera) = 0;
    // Ends what is sent and waits, within the session's time limit, for the system's word that
    // the printer took every byte written. Having reached the kernel proves nothing: a network
    // printer's stack acknowledges what its program never reads. So a network printer must
    // close its side once it has read up to our end (printers on raw port 9100 do, and print
    // spoolers wait for it), and a serial line's output queue must empty. Where the write
    // itself only returns once the device took the bytes, there is nothing more to wait for.
    // An error when the printer did not take them in time; the session is done either way.
    virtual ErrorEjecucion EsperarEntrega() { return {}; }
};

// Raw output to a printer port named by text: a device ("Com1:9600,n,8,1", "LPT1", an absolute
// device path), a shared printer "\\HOST\share", or a network printer "host:port". A port that
// does not exist fails with ErrorEjecucion::ArchivoNoEncontrado; any other failure with its own
// number and description.
class PuertoImpresora {
public:
    virtual ~PuertoImpresora() = default;
    // Opens the port, writes every byte and closes it.
    virtual ErrorEjecucion Enviar(const QString& puerto, const QByteArray& bytes) = 0;
    // Opens the port for an exchange, closed when the session ends. Without a session (ports
    // that cannot hold one, such as a print server's queue) it returns nothing and no error:
    // the ticket goes through Enviar.
    virtual std::unique_ptr<SesionImpresora> Abrir(const QString& puerto, ErrorEjecucion* error) {
        Q_UNUSED(puerto);
        *error = {};
        return nullptr;
    }
    // The device a port text leads to: two texts for one device ("COM1" and "/dev/ttyS0", a
    // path and "file:" with it) give the same identity, so that one worker serves it.
    virtual QString Identidad(const QString& puerto) const { return puerto.trimmed(); }
};
