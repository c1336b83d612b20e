#pragma once

#include "DecodificadorImpresora.h"
#include "core/ClassConfigImpresora.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes a printer receives read as the virtual printer reads them, with the printers of
// these tests set to start in table 16 (Windows-1252): [INICIO], [TABLA n], [GRANDE]/[NORMAL],
// [AVANCE n], [CORTE], other control bytes in hexadecimal; LF and CR stay as they are.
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

// A 24-column printer with the usual commands; large print is double width, so 12 columns. An
// absolute path is a file (or device) that takes the tickets: its port says "file:"; any other
// text is the port as given.
inline ClassConfigImpresora ImpresoraDePrueba(const QString& ruta) {
    ClassConfigImpresora imp;
    imp.TipoImpresion = QStringLiteral("EP");
    imp.NombreImpresora = QStringLiteral("Barra");
    imp.EPConexion = ruta.startsWith(u'/') ? QStringLiteral("file:") + ruta : ruta;
    imp.EPNumColumnas = 24;
    imp.SeparadorLineas = QStringLiteral("====");
    imp.EPComInicializar = QStringLiteral("27,64");
    imp.EPComConfigCaracteres = QStringLiteral("27,116,16");
    imp.EPComDobleAltoActivar = QStringLiteral("27,33,48");
    imp.EPComDobleAltoDesact = QStringLiteral("27,33,0");
    imp.EPComSubirYCotarPapel = QStringLiteral("29,86,66,0");
    return imp;
}
