#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class ClienteBackend;
class Dialogos;
class Estado;

// The sender's own window, as a delivered answer needs it. Left empty, there is no window to
// hide and the message answered is the one on screen.
struct GanchosEnvioMensaje {
    // Hides the window the answer was sent from.
    std::function<void()> OcultarMensajeNuevo;
    // Whether message id is still the one on screen.
    std::function<bool(qint32 id)> EsMensajeActual;
};

// "No se ha podido responder al mensaje porque no hay conexión, ..."
QString TextoSinConexionMensaje();

// Path and query of the answer to message id, without the time stamp. The reply is typed by the
// staff, so it goes through CodificarURL: the backend receives the text itself, and a "&", "#",
// "%" or "+" in it can neither cut the request nor add keys. The password is encoded as in every
// other request that carries it.
QString ConsultaRespuestaMensaje(const Estado& estado, qint32 id, const QString& texto);

// Sends one answer through the outbox (EnviarEntradaAsincrona), waiting for nothing; what
// follows runs when the request has ended, from the event loop. Delivered: when the message is
// still the one on screen it is no longer pending, its window is hidden and
// Estado::RespuestaEntregada is announced (the main window minimises itself with
// minimizartrasresp); a message announced meanwhile is left alone.
// Certainly not delivered: the no-connection box. Unknown: the staff are told it could not be
// confirmed, the information line says it is being checked, and the message stays pending until
// the status settles it (no second reply goes out before). Not stored: nothing is sent and the
// staff are told. Another answer on its way: nothing is sent. fin, when given, learns whether it
// was delivered (at once when nothing was sent).
void EnviarRespuestaMensaje(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const GanchosEnvioMensaje& ganchos, qint32 id, const QString& texto,
                            std::function<void(bool entregada)> fin = {});

// What the message keeps as its answer: the text, or "Visto" for a bare acknowledgement.
QString RespuestaGuardada(const QString& texto);
