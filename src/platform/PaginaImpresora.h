#pragma once

#include "platform/ErrorEjecucion.h"

#include <QString>
#include <QStringList>

// A document of the operating system's printer driver, drawn as text lines. Positions are in
// twips (1/1440 inch) from the top left corner of the printable area.
//
// The driver tickets are drawn onto a recording (PaginaGrabada) on the user-interface thread and
// replayed later onto the production page, so nothing here measures text: line heights follow a
// fixed rule of the font size (see DibujoDriver.h).
class PaginaImpresora {
public:
    virtual ~PaginaImpresora() = default;

    // Device names of the installed printers.
    virtual QStringList ImpresorasInstaladas() const = 0;

    // Selects the installed printer with this device name for the next documents. When none has
    // that name the printer selected before stays selected (at start, the system's default).
    virtual void SeleccionarImpresora(const QString& nombreDispositivo) = 0;

    // Starts a document on the selected printer, on paper anchoMm wide and largoTwips long
    // (a receipt roll cut to what is drawn). anchoMm 0 or less: the printer's own paper.
    virtual ErrorEjecucion Empezar(double anchoMm, double largoTwips) = 0;
    virtual void Fuente(const QString& nombre, double tamanno, bool negrita) = 0;
    // One line of text whose top left corner is at (x, y).
    virtual void Escribir(double xTwips, double yTwips, const QString& texto) = 0;
    // Ends the document and sends it to the printer; the first failure since Empezar.
    virtual ErrorEjecucion Terminar() = 0;
};
