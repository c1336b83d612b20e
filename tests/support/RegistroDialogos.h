#pragma once

#include "platform/Dialogos.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

// Dialogos for tests: keeps every box shown and answers from a script. A box shown when no
// scripted answer is left, or whose scripted answer is not one of its buttons, fails the running
// test and gets the answer that changes least (No, Cancelar, or Aceptar when that is the only
// button).
class RegistroDialogos final : public Dialogos {
public:
    struct Caja {
        QString texto;
        BotonesDialogo botones;
        IconoDialogo icono;
        QString titulo; // as shown: the program's title when the caller named none
        RespuestaDialogo respuesta;
    };

    // Queues the answer to the next box.
    void Responder(RespuestaDialogo respuesta) { respuestas.enqueue(respuesta); }
    // Runs once while the next box is open, before it is answered: what the event loop of a real
    // modal box would let happen meanwhile (a poll, a tick).
    void MientrasSeMuestre(std::function<void()> accion) { mientras = std::move(accion); }
    qsizetype RespuestasPendientes() const { return respuestas.size(); }

    const QList<Caja>& Cajas() const { return cajas; }
    // Texts of the boxes shown, in order.
    QStringList Textos() const;
    void Olvidar();

    RespuestaDialogo Mostrar(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
                             const QString& titulo = QString()) override;

    static RespuestaDialogo RespuestaSegura(BotonesDialogo botones);
    static bool EsBotonDe(RespuestaDialogo respuesta, BotonesDialogo botones);

private:
    QList<Caja> cajas;
    QQueue<RespuestaDialogo> respuestas;
    std::function<void()> mientras;
};
