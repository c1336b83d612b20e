/*
 * Builds the installer's path, the silent installer's log path and its argument list from plain
 * strings, without touching the disk.
 */
#include "update/Instalacion.h"

#include "update/DatosActualizacion.h"

using namespace Qt::StringLiterals;

QString RutaInstalador(const QString& carpetaPrograma, const QString& archivoActualizacion,
                       const QString& sufijoEjecutable) {
    return carpetaPrograma + u'/' + CarpetaComprimido(archivoActualizacion) + u"/setup"_s +
           sufijoEjecutable;
}

QString RutaRegistroInstalacion(const QString& carpetaPrograma) {
    return carpetaPrograma + u"/INSTALLOK.LOG"_s;
}

QStringList ArgumentosInstalador(bool silencioso, const QString& rutaRegistro) {
    // A non-silent installer gets an empty list, so the log path is ignored in that case.
    if (!silencioso) {
        return {};
    }
    QStringList argumentos{u"/s"_s};
    if (!rutaRegistro.isEmpty()) {
        argumentos.append(rutaRegistro);
    }
    return argumentos;
}
