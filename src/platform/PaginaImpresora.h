#pragma once

#include "platform/ErrorEjecucion.h"

#include <QString>
#include <QStringList>

// A page of the operating system's printer driver, drawn as text lines. Positions are in twips
// from the top left corner of the printable area.
class PaginaImpresora {
public:
    virtual ~PaginaImpresora() = default;

    // Device names of the installed printers.
    virtual QStringList ImpresorasInstaladas() const = 0;

    // Starts a document on the printer with this device name.
    virtual ErrorEjecucion Empezar(const QString& nombreDispositivo) = 0;
    virtual void Fuente(const QString& nombre, double tamano, bool negrita) = 0;
    virtual void Escribir(double xTwips, double yTwips, const QString& texto) = 0;
    virtual double AnchoTexto(const QString& texto) const = 0;
    virtual double AltoTexto(const QString& texto) const = 0;
    virtual void NuevaPagina() = 0;
    // Ends the document and sends it to the printer.
    virtual ErrorEjecucion Terminar() = 0;
};
