#pragma once

#include "platform/Dialogos.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

// Dialogos for tests: keeps every box shown and answers from a script. A box shown when no
// scripted answer is left, or whose scripted answer is not one of its buttons, fails the running
// test and gets the answer that changes least (No, Cancelar, or Aceptar when that is the only
// button). A scripted answer still unused when the recorder goes away is a box the test expected
// and never saw: it fails the running test, or ends the test program with an error when no test
// function is running any more.
class RegistroDialogos final : public Dialogos {
public:
    RegistroDialogos() = default;
    RegistroDialogos(const RegistroDialogos&) = delete;
    RegistroDialogos& operator=(const RegistroDialogos&) = delete;
    ~RegistroDialogos() override;

    struct Caja {
        QString texto;
        BotonesDialogo botones;
        IconoDialogo icono;
        QString titulo; // as shown: the program's title when the caller named none
        RespuestaDialogo respuesta;
    };

    // Queues the answer to the next box. Answers left over from another test function (or data
    // row) fail the running test: they belonged to a box that never appeared there.
    void Responder(RespuestaDialogo respuesta);
    // Runs once while the next box is open, before it is answered: what the event loop of a real
    // modal box would let happen meanwhile (a poll, a tick).
    void MientrasSeMuestre(std::function<void()> accion) { mientras = std::move(accion); }
    qsizetype RespuestasPendientes() const { return respuestas.size(); }

    const QList<Caja>& Cajas() const { return cajas; }
    // Texts of the boxes shown, in order.
    QStringList Textos() const;
    // Forgets the boxes shown. Scripted answers still unused fail the running test, as they would
    // at the recorder's end.
    void Olvidar();

    RespuestaDialogo Mostrar(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
                             const QString& titulo = QString()) override;

    static RespuestaDialogo RespuestaSegura(BotonesDialogo botones);
    static bool EsBotonDe(RespuestaDialogo respuesta, BotonesDialogo botones);

private:
    // Where the answers queued now were scripted: test function and data row.
    static QString PruebaEnCurso();
    void ComprobarSobrantes();

    QList<Caja> cajas;
    QString pruebaDeRespuestas;
    QQueue<RespuestaDialogo> respuestas;
    std::function<void()> mientras;
};
