#pragma once

#include "platform/Dialogos.h"

#include <QList>
#include <QPointer>
#include <QQueue>
#include <QString>

#include <functional>

// Dialogos for tests: keeps every box shown and answers from a script. A box shown when no
// scripted answer is left, or whose scripted answer is not one of its buttons, fails the running
// test and gets the answer that changes least (No, Cancelar, or Aceptar when that is the only
// button). A scripted answer still unused when the recorder goes away is a box the test expected
// and never saw: it fails the running test, or ends the test program with an error when no test
// function is running any more.
//
// A box opened with Abrir takes its scripted answer when it opens, and its continuation runs from
// the event loop a moment later, as if somebody had read it and pressed the button at once. Held
// boxes (`Retener`) stay open instead until the test closes them with the answer it chooses, so
// that a test can have a poll, a tick or a print result arrive while the box is open.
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
    // Boxes opened with Abrir from now on stay open until CerrarCaja; they take no scripted
    // answer.
    void Retener(bool retener) { retenidas = retener; }
    // Boxes opened with Abrir and held open, oldest first.
    qsizetype CajasAbiertas() const { return abiertas.size(); }
    // Closes the oldest box held open with `respuesta` (which must be one of its buttons) and runs
    // its continuation, unless its context has gone. False when no box is held open.
    bool CerrarCaja(RespuestaDialogo respuesta);
    qsizetype RespuestasPendientes() const { return respuestas.size(); }

    const QList<Caja>& Cajas() const { return cajas; }
    // Texts of the boxes shown, in order.
    QStringList Textos() const;
    // Forgets the boxes shown. Scripted answers still unused fail the running test, as they would
    // at the recorder's end.
    void Olvidar();

    RespuestaDialogo Mostrar(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
                             const QString& titulo = QString()) override;
    void Abrir(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
               const QString& titulo, const QObject* contexto,
               std::function<void(RespuestaDialogo)> alCerrar) override;

    static RespuestaDialogo RespuestaSegura(BotonesDialogo botones);
    static bool EsBotonDe(RespuestaDialogo respuesta, BotonesDialogo botones);

private:
    // Where the answers queued now were scripted: test function and data row.
    static QString PruebaEnCurso();
    void ComprobarSobrantes();
    // The scripted answer to a box being shown, failing the test when there is none that fits.
    RespuestaDialogo RespuestaGuionizada(const QString& texto, BotonesDialogo botones);

    struct Abierta {
        qsizetype indice; // in cajas
        QPointer<const QObject> vigilante;
        bool conContexto;
        std::function<void(RespuestaDialogo)> alCerrar;
    };

    QList<Caja> cajas;
    QString pruebaDeRespuestas;
    QQueue<RespuestaDialogo> respuestas;
    bool retenidas = false;
    QList<Abierta> abiertas;
};
