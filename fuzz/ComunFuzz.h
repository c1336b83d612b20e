#pragma once

#include "core/Texto1252.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Shared by the fuzz targets: the input as the desk receives it, and the checks that must hold
// whatever the input was.

inline QByteArray BytesDe(const uint8_t* datos, size_t tamano) {
    return QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
}

// A backend response: both transports hand the body over one Windows-1252 character per byte
// (UTF-8 sent by the backend is repaired later by the reader).
inline QString TextoRecibido(const uint8_t* datos, size_t tamano) {
    return DesdeWindows1252(BytesDe(datos, tamano));
}

// A text that may hold any character (a JSON "\u" escape reaches every one of them).
inline QString TextoCualquiera(const uint8_t* datos, size_t tamano) {
    return QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
}

// A property that failed is a finding like a crash: abort so that libFuzzer keeps the input.
#define COMPROBAR(condicion)                                                                       \
    do {                                                                                           \
        if (!(condicion)) {                                                                        \
            std::fprintf(stderr, "Comprobación fallida en %s:%d: %s\n", __FILE__, __LINE__,        \
                         #condicion);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
