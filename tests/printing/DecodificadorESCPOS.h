#pragma once

#include "DecodificadorImpresora.h"
#include "support/DatosImpresora.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes a printer receives read as the virtual printer reads them, with the printers of
// these tests (ImpresoraDePrueba) set to start in table 16 (Windows-1252): [INICIO], [TABLA n],
// [GRANDE]/[NORMAL], [AVANCE n], [CORTE], other control bytes in hexadecimal; LF and CR stay as
// they are.
inline QString DecodificarESCPOS(const QByteArray& bytes) {
    return DecodificadorImpresora(16).Texto(bytes);
}

inline QByteArray LeerArchivoImpresora(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return {};
    }
    return archivo.readAll();
}

// An empty file that stands in for the printer device: a port "file:" + ruta appends to it.
inline bool CrearArchivoImpresora(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly);
}
