#pragma once

#include "platform/PaginaImpresora.h"

#include <QByteArray>
#include <QFont>
#include <QString>

#include <chrono>
#include <memory>

class QBuffer;
class QPainter;
class QPdfWriter;

// The driver page on Linux: the installed printers are CUPS's (through Qt Print Support), the
// document is drawn with QPainter as a PDF whose page is the receipt roll cut to the drawing, and
// the PDF goes to the printer's queue with lp, which CUPS renders through the printer's driver.
// lp (rather than Qt's own CUPS submission, which reports nothing) tells a queue that rejects the
// job or has gone, and is bounded by a time limit, so a stuck print system never holds the desk;
// a paused or disabled queue takes the job at once and prints it when it is resumed.
//
// Objects of this class are not shared between threads; one may be used on any thread with a
// QGuiApplication running.
class PaginaImpresoraQt final : public PaginaImpresora {
public:
    // Any other failure of the driver or the print system.
    static constexpr int ErrorImpresora = 482;

    explicit PaginaImpresoraQt(std::chrono::milliseconds plazo = std::chrono::seconds(20));
    ~PaginaImpresoraQt() override;
    PaginaImpresoraQt(const PaginaImpresoraQt&) = delete;
    PaginaImpresoraQt& operator=(const PaginaImpresoraQt&) = delete;

    // Every document is written to this PDF file instead of a printer (checks without paper).
    void EscribirEnArchivoPdf(const QString& ruta) { archivoPdf_ = ruta; }

    QStringList ImpresorasInstaladas() const override;
    void SeleccionarImpresora(const QString& nombreDispositivo) override;
    ErrorEjecucion Empezar(double anchoMm, double largoTwips) override;
    void Fuente(const QString& nombre, double tamanno, bool negrita) override;
    void Escribir(double xTwips, double yTwips, const QString& texto) override;
    ErrorEjecucion Terminar() override;

    // The device name selected; empty while the system's default applies.
    QString ImpresoraSeleccionada() const { return seleccionada_; }
    // The PDF of the last document ended.
    const QByteArray& UltimoPdf() const { return ultimoPdf_; }

private:
    ErrorEjecucion Enviar(const QString& impresora, const QByteArray& pdf) const;
    void Cerrar();

    std::chrono::milliseconds plazo_;
    QString seleccionada_;
    QString archivoPdf_;
    // The document being drawn.
    QString impresoraDocumento_;
    QString medida_; // the lp media option of the document, e.g. "Custom.80x123mm"
    std::unique_ptr<QBuffer> salida_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::unique_ptr<QPainter> pintor_;
    QFont fuente_;
    QByteArray ultimoPdf_;
};
