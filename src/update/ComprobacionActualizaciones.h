#pragma once

#include <QObject>

#include <functional>

class ClienteBackend;
class Dialogos;
class Estado;
class Plataforma;

// The update check of the running program, and the launch of the updater.
//
// Decisions of this implementation:
// - The check waits for nothing: its requests are sent one from the other's handler, and its
//   boxes are opened with a continuation, so no poll or response runs inside them. A check asked
//   for while another one is running (on its way or its last box open) returns at once.
// - The updater is launched from the event loop once the handler that decided it has finished
//   (the first activation, a poll): the desk then ends from a clean state, never in the middle of
//   a flow that would go on polling or answering after it.
// - The updater is not launched while an order or a message waits for an answer: the program
//   would end with it on screen. The staff are told as when they close the program.
// - When the updater cannot be copied or started, the error is shown and the program keeps
//   running: ending it would leave the shop without its desk.
// - Update data with fewer than 4 fields counts as invalid.
// - Both requests go to the HTTPS form only, never the HTTP fallback. When it fails, a manual
//   check says "No se ha podido comprobar si hay actualizaciones de forma segura" (the message
//   for a failed check); an automatic one says nothing. The desk keeps running either way.
// - A build without the update key says it cannot update itself instead of launching the
//   updater.
// - A desk installed by the package manager is updated with the system's: the check and the
//   backend's "update now" only say which version is offered (ActualizacionSistema.h).
class ComprobacionActualizaciones : public QObject {
    Q_OBJECT

public:
    ComprobacionActualizaciones(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                                Plataforma& plataforma);

    // `ComprobarActualizaciones`: manual from the menu, automatic after the first configuration.
    void ComprobarActualizaciones(bool manual);

    // `LanzarActualizador` with the stored credentials, then the end of the program. False when
    // the program goes on (an answer is pending, or the updater could not start).
    bool Lanzar();
    // Lanzar from the event loop, once the current handler has finished.
    void LanzarDespues();
    // The backend's command to update now (a poll answer): LanzarDespues, but only while the desk
    // is on the HTTPS form. Over the HTTP fallback anyone on the way could send it, and the
    // updater would refuse to fetch anything over HTTP all the same.
    void ActualizarAhora();

    // A check is on its way, or its last box is open.
    bool Comprobando() const { return comprobando; }

signals:
    // The updater has started: the program ends as it does when it closes itself, without
    // questions.
    void ActualizadorLanzado();

private:
    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    Plataforma& plataforma;
    // The HTTPS form failed ("error"): told when the check is manual. True then.
    bool FalloSeguro(bool manual, const QString& respuesta);
    void AtenderVersion(bool manual, const QString& version);
    void AtenderDatos(bool manual, const QString& respuesta);
    // The check ends once the question has been answered; Yes launches the updater.
    void PreguntarYLanzar(const QString& pregunta);

    bool comprobando = false;
    bool lanzamientoPendiente = false;
    QObject contexto; // the scheduled launch and the requests on their way go with this object
};
