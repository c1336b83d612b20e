/*
 * Records each driver-page call as an OperacionPagina instead of drawing it, and later replays the
 * list onto a real PaginaImpresora. While recording, Fuente keeps the current font size and
 * Escribir uses it to push the bottom of the drawing down. That bottom is the paper length the
 * replay asks the destination for.
 */
#include "printing/PaginaGrabada.h"

#include <algorithm>
#include <utility>

PaginaGrabada::PaginaGrabada(QStringList instaladas) : instaladas_(std::move(instaladas)) {}

void PaginaGrabada::SeleccionarImpresora(const QString& nombreDispositivo) {
    OperacionPagina op;
    op.tipo = OperacionPagina::Tipo::SeleccionarImpresora;
    op.texto = nombreDispositivo;
    operaciones_.append(op);
}

// Recording cannot fail, so the result is always empty. The requested length is stored, but replay
// uses the measured LargoTwips instead.
ErrorEjecucion PaginaGrabada::Empezar(double anchoMm, double largoTwips) {
    OperacionPagina op;
    op.tipo = OperacionPagina::Tipo::Empezar;
    op.x = anchoMm;
    op.y = largoTwips;
    operaciones_.append(op);
    return {};
}

void PaginaGrabada::Fuente(const QString& nombre, double tamanno, bool negrita) {
    OperacionPagina op;
    op.tipo = OperacionPagina::Tipo::Fuente;
    op.texto = nombre;
    op.tamanno = tamanno;
    op.negrita = negrita;
    operaciones_.append(op);
    tamanno_ = tamanno;
}

void PaginaGrabada::Escribir(double xTwips, double yTwips, const QString& texto) {
    OperacionPagina op;
    op.tipo = OperacionPagina::Tipo::Escribir;
    op.texto = texto;
    op.x = xTwips;
    op.y = yTwips;
    operaciones_.append(op);
    // A 10-point font gives a line of 240 twips, so text written at y 1000 makes the page at least
    // 1240 twips long. Text written before any Fuente adds no height.
    fondo_ = std::max(fondo_, yTwips + AltoLineaTwips(tamanno_));
}

ErrorEjecucion PaginaGrabada::Terminar() {
    OperacionPagina op;
    op.tipo = OperacionPagina::Tipo::Terminar;
    operaciones_.append(op);
    return {};
}

QStringList PaginaGrabada::Textos() const {
    QStringList textos;
    for (const OperacionPagina& op : operaciones_) {
        if (op.tipo == OperacionPagina::Tipo::Escribir) {
            textos.append(op.texto);
        }
    }
    return textos;
}

bool PaginaGrabada::Terminada() const {
    return !operaciones_.isEmpty() &&
           operaciones_.constLast().tipo == OperacionPagina::Tipo::Terminar;
}

ErrorEjecucion ReproducirPagina(const PaginaGrabada& grabada, PaginaImpresora& destino) {
    bool empezada = false;
    for (const OperacionPagina& op : grabada.Operaciones()) {
        switch (op.tipo) {
        case OperacionPagina::Tipo::SeleccionarImpresora:
            destino.SeleccionarImpresora(op.texto);
            break;
        case OperacionPagina::Tipo::Empezar:
            if (ErrorEjecucion error = destino.Empezar(op.x, grabada.LargoTwips());
                error.HayError()) {
                return error;
            }
            empezada = true;
            break;
        case OperacionPagina::Tipo::Fuente:
            destino.Fuente(op.texto, op.tamanno, op.negrita);
            break;
        case OperacionPagina::Tipo::Escribir:
            destino.Escribir(op.x, op.y, op.texto);
            break;
        case OperacionPagina::Tipo::Terminar:
            // Operations recorded after a Terminar are not replayed.
            return destino.Terminar();
        }
    }
    // A recording that opened the document but never ended it is ended here. One that never
    // started needs no end and reports success.
    return empezada ? destino.Terminar() : ErrorEjecucion{};
}
