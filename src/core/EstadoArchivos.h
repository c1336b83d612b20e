#pragma once

#include "platform/ErrorEjecucion.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class Estado;

// Which of the desk's files could not be written (or read) the last time it was tried. While any
// is failing, the newer state lives only in memory: the main window shows a red line until each
// file has been written again. There is one per Estado (ArchivosDe).
class EstadoArchivos : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Records how the last write of archivo (a file name such as "config.txt") went: an error
    // marks it as failing, no error clears it.
    void Anotar(const QString& archivo, const ErrorEjecucion& resultado);

    bool Fallando(const QString& archivo) const { return fallos.contains(archivo); }
    bool HayFallos() const { return !fallos.isEmpty(); }
    // One line per failing file: which file and why (the error's description).
    QStringList Detalles() const;

signals:
    // HayFallos changed.
    void FallosCambiados(bool hayFallos);
    // A file started failing, or fails for another reason now: the file and why.
    void FalloNuevo(const QString& detalle);

private:
    QMap<QString, QString> fallos;
};

// The state's record of failing files: a child object of the state, made at the first use, so
// that every owner of an Estado (the desk, each test) has its own.
EstadoArchivos& ArchivosDe(Estado& estado);

// The main window's red line while a file cannot be written.
QString TextoFalloEscritura();
