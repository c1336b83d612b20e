#pragma once

#include <QString>
#include <QStringList>

// The installer an update archive carries, and how it is run.

// The program folder, the archive's folder (ArchivoActualizacion without ".zip") and "setup"
// with the platform's executable suffix.
QString RutaInstalador(const QString& carpetaPrograma, const QString& archivoActualizacion,
                       const QString& sufijoEjecutable);
// The install log the silent installer writes: the program folder and "INSTALLOK.LOG".
QString RutaRegistroInstalacion(const QString& carpetaPrograma);
// Silent: "/s" and the log path, each its own argument (the log path may hold blanks); a log
// path the system gives as empty is left out. Otherwise no argument.
QStringList ArgumentosInstalador(bool silencioso, const QString& rutaRegistro);
