#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class ClienteBackend;
class Dialogos;
class Estado;

// What a sent answer does to the windows. The application fills them; an empty hook does
// nothing.
struct GanchosEnvioMensaje {
    // Hides FormMensajeNuevo.
    std::function<void()> OcultarMensajeNuevo;
    // Minimises the main window (minimizartrasresp).
    std::function<void()> MinimizarPrincipal;
};

// "No se ha podido responder al mensaje porque no hay conexión, ..."
QString TextoSinConexionMensaje();

// Path and query of the answer to message id, without the time stamp. The reply is typed by the
// staff, so it goes through CodificarURL: the backend receives the text itself, and a "&", "#",
// "%" or "+" in it can neither cut the request nor add keys. The password is encoded as in every
// other request that carries it.
QString ConsultaRespuestaMensaje(const Estado& estado, qint32 id, const QString& texto);

// Sends one answer. Any response that reached the backend (RespuestaNoLlego false) is a success:
// the message is no longer pending, its window is hidden and, with minimizartrasresp, the main
// window is minimised. Otherwise the no-connection box is shown and nothing changes.
bool EnviarRespuestaMensaje(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const GanchosEnvioMensaje& ganchos, qint32 id, const QString& texto);

// What the message keeps as its answer: the text, or "Visto" for a bare acknowledgement.
QString RespuestaGuardada(const QString& texto);
