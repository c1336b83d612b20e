#pragma once

#include "platform/ErrorEjecucion.h"

#include <QByteArray>
#include <QString>

// Raw output to a printer port named by text: a device ("Com1:9600,n,8,1", "LPT1", an absolute
// device path), a shared printer "\\HOST\share", or a network printer "host:port". A port that
// does not exist fails with ErrorEjecucion::ArchivoNoEncontrado; any other failure with its own
// number and description.
class PuertoImpresora {
public:
    virtual ~PuertoImpresora() = default;
    // Opens the port, writes every byte and closes it.
    virtual ErrorEjecucion Enviar(const QString& puerto, const QByteArray& bytes) = 0;
};
