#pragma once

#include "core/ClassConfigImpresora.h"
#include "core/Texto1252.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Test-side reading of the bytes a printer receives: text in Windows-1252 with the commands the
// test printers use shown as markers, so a ticket compares as readable text.
//   ESC @ [INICIO]   ESC t n [TABLA n]   ESC ! n [GRANDE] or [NORMAL]   ESC d n [AVANCE n]
//   GS V m [n] [CORTE]   any other control byte [xx] in hex. LF and CR stay as they are.
inline QString DecodificarESCPOS(const QByteArray& bytes) {
    QString texto;
    const auto byte = [&](qsizetype i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes.at(i)) : 0;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = byte(i);
        if (b == 0x1B && byte(i + 1) == '@') {
            texto += QStringLiteral("[INICIO]");
            i += 1;
        } else if (b == 0x1B && byte(i + 1) == 't') {
            texto += QStringLiteral("[TABLA %1]").arg(byte(i + 2));
            i += 2;
        } else if (b == 0x1B && byte(i + 1) == '!') {
            // Double width or double height both count as large print.
            texto +=
                (byte(i + 2) & 0x30) != 0 ? QStringLiteral("[GRANDE]") : QStringLiteral("[NORMAL]");
            i += 2;
        } else if (b == 0x1B && byte(i + 1) == 'd') {
            texto += QStringLiteral("[AVANCE %1]").arg(byte(i + 2));
            i += 2;
        } else if (b == 0x1D && byte(i + 1) == 'V') {
            texto += QStringLiteral("[CORTE]");
            i += (byte(i + 2) == 65 || byte(i + 2) == 66) ? 3 : 2;
        } else if (b < 0x20 && b != '\n' && b != '\r') {
            texto += QStringLiteral("[%1]").arg(b, 2, 16, QLatin1Char('0'));
        } else {
            texto += CaracterWindows1252(b);
        }
    }
    return texto;
}

inline QByteArray LeerArchivoImpresora(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return {};
    }
    return archivo.readAll();
}

// An empty file that stands in for the printer device: the port appends to it.
inline bool CrearArchivoImpresora(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly);
}

// A 24-column printer with the usual commands; large print is double width, so 12 columns.
inline ClassConfigImpresora ImpresoraDePrueba(const QString& ruta) {
    ClassConfigImpresora imp;
    imp.TipoImpresion = QStringLiteral("EP");
    imp.NombreImpresora = QStringLiteral("Barra");
    imp.EPConexion = ruta;
    imp.EPNumColumnas = 24;
    imp.SeparadorLineas = QStringLiteral("====");
    imp.EPComInicializar = QStringLiteral("27,64");
    imp.EPComConfigCaracteres = QStringLiteral("27,116,16");
    imp.EPComDobleAltoActivar = QStringLiteral("27,33,48");
    imp.EPComDobleAltoDesact = QStringLiteral("27,33,0");
    imp.EPComSubirYCotarPapel = QStringLiteral("29,86,66,0");
    return imp;
}
