#pragma once

#include "platform/PaginaImpresora.h"

#include <QList>
#include <QString>
#include <QStringList>

// One call made on a driver page.
struct OperacionPagina {
    enum class Tipo { SeleccionarImpresora, Empezar, Fuente, Escribir, Terminar };

    Tipo tipo = Tipo::Escribir;
    QString texto;        // SeleccionarImpresora: device name; Fuente: font name; Escribir: text
    double tamanno = 0;   // Fuente: points
    bool negrita = false; // Fuente
    double x = 0;         // Escribir: twips; Empezar: paper width in mm
    double y = 0;         // Escribir: twips

    friend bool operator==(const OperacionPagina&, const OperacionPagina&) = default;
};

// Height of a line drawn at this font size, in twips: 1.2 times the size (20 twips a point). The
// common ticket fonts (Arial and its metric twins, DejaVu, Courier) need between 1.13 and 1.17
// times their size, so lines never overlap, and the rule needs no printer to measure with: a
// ticket is laid out on the user-interface thread and printed later elsewhere.
inline double AltoLineaTwips(double tamanno) {
    return tamanno > 0 ? tamanno * 24.0 : 0.0;
}

// A driver document kept as the list of calls made on it, to be replayed onto a real page later
// (on another thread, after the user interface has moved on). A value: copy it freely.
class PaginaGrabada final : public PaginaImpresora {
public:
    // The device names ImpresorasInstaladas reports; the recording itself needs none.
    explicit PaginaGrabada(QStringList instaladas = {});

    QStringList ImpresorasInstaladas() const override { return instaladas_; }
    void SeleccionarImpresora(const QString& nombreDispositivo) override;
    ErrorEjecucion Empezar(double anchoMm, double largoTwips) override;
    void Fuente(const QString& nombre, double tamanno, bool negrita) override;
    void Escribir(double xTwips, double yTwips, const QString& texto) override;
    ErrorEjecucion Terminar() override;

    const QList<OperacionPagina>& Operaciones() const { return operaciones_; }
    // The paper length the drawing needs: down to the bottom of the lowest line drawn.
    double LargoTwips() const { return fondo_; }
    // The texts drawn, in order.
    QStringList Textos() const;
    bool Terminada() const;

private:
    QStringList instaladas_;
    QList<OperacionPagina> operaciones_;
    double tamanno_ = 0;
    double fondo_ = 0;
};

// Makes the recorded calls on destino: the printer selection, the document (its paper as long as
// the drawing), fonts, texts and the end. Stops at the first failure and returns it; a recording
// left unfinished is ended all the same, so no document stays open on the destination.
ErrorEjecucion ReproducirPagina(const PaginaGrabada& grabada, PaginaImpresora& destino);
