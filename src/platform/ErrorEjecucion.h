#pragma once

#include <QString>

// A failure as the desk reports it: an error number and a description. Errors never cross a
// module boundary as exceptions; operations that can fail return one of these.
struct ErrorEjecucion {
    // Numbers whose meaning callers rely on.
    static constexpr int ArchivoNoEncontrado = 53;
    static constexpr int PermisoDenegado = 70;

    int numero = 0;
    QString descripcion;

    bool HayError() const { return numero != 0; }
    static ErrorEjecucion Ninguno() { return {}; }
};
