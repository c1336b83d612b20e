#pragma once

#include "core/BandejaSalida.h"
#include "core/Gancho.h"

#include <QObject>
#include <QString>

#include <functional>

class ClienteBackend;
class Estado;

// The current message as a withdrawal needs it; the application wires them (see Gancho). What a
// withdrawal announces goes out through SeguimientoPedido's signals.
struct GanchosSeguimiento {
    // "id" of the current message; empty when there is none, and then no status is asked for.
    Gancho<QString()> IdMensaje{"Seguimiento.IdMensaje"};
    // Stores the text as the current message's "respuesta", before the withdrawal is announced.
    Gancho<void(const QString& respuesta)> GuardarRespuestaMensaje{
        "Seguimiento.GuardarRespuestaMensaje"};
};

// Path and query of the two status requests, without the time stamp. The configuration password
// goes through CodificarURL as in every other request that carries it.
QString ConsultaEstadoPedido(const Estado& estado, const QString& numeroPedido);
QString ConsultaEstadoMensaje(const Estado& estado, const QString& idMensaje);

// Answer text of a message the backend reports as answered elsewhere; nothing while it is open.
struct RetiradaMensaje {
    bool retirado = false;
    QString respuesta;
};
// The responses as received: framed ("#" at both ends, no line feed), then every "#" removed.
bool PedidoRetirado(const QString& respuesta);
RetiradaMensaje MensajeRetirado(const QString& respuesta);

// Watches, at each tick of TimerPedActualizado, whether the order or message on screen has been
// answered elsewhere, and withdraws it without sending or printing anything.
//
// Decisions of this implementation:
// - A state is a number only when it is made of decimal digits alone; "2.0", " 2" or "-3" keep
//   the order open. A run of digits too long for an integer is still above 1.
// - The message's answer text is everything after the first ";", so a ";" typed in the answer
//   stays in it.
// - The check waits for nothing: its response is handled from the event loop. A check asked for
//   while another waits for its response returns at once and sends nothing.
// - The withdrawal applies only when the same order (or message) is still pending once the
//   response arrives: an answer given meanwhile has already hidden the windows, and an order
//   announced since must not be withdrawn by the status of the previous one.
// - Nothing is checked while an answer of this desk is on its way: its own result decides.
// - "Answered" for an order or message whose own answer from this desk is unknown settles that
//   answer first (compared with what was answered): when it is ours it takes effect as ours,
//   tickets included; only another desk's answer withdraws it unprinted.
class SeguimientoPedido : public QObject {
    Q_OBJECT

public:
    SeguimientoPedido(Estado& estado, ClienteBackend& cliente);

    GanchosSeguimiento& Ganchos() { return ganchos; }

    // One tick of TimerPedActualizado.
    void ComprobarPedidoActualizado();

    // A check is waiting for its response, or its response is being handled.
    bool Comprobando() const { return comprobando; }

signals:
    // The order on screen was answered elsewhere: the melody stops, FormPedidoNuevo's
    // TimerSilenciar stops (so the alert does not come back), and FormAceptarPedido,
    // FormRechazarPedido, FormProductosRechazarIngredientesPedido and FormPedidoNuevo are hidden.
    // Estado withdraws the order right after.
    void PedidoEnPantallaRetirado();
    // The message on screen was answered elsewhere (its answer already stored): the melody stops,
    // TimerSilenciarMensaje stops, and FormNoCancelarPed, FormRechazarPedido,
    // FormProductosRechazarIngredientesPedido and FormMensajeNuevo are hidden. Estado withdraws
    // the message right after.
    void MensajeEnPantallaRetirado();
    // The status shows that this desk's own answer, whose fate was unknown, did arrive: it takes
    // effect as if it had just been sent (tickets printed once, windows hidden).
    void RespuestaPropiaEntregada(const EntradaBandeja& entrada);

private:
    void ComprobarPedido();
    void AtenderEstadoPedido(const QString& numero, const QString& respuesta);
    void ComprobarMensaje();
    void AtenderEstadoMensaje(const QString& id, const QString& respuesta);
    // An answered status for an order or message whose own answer is unknown: settles it. True
    // when nothing more is to be done (ours took effect, or still unknown).
    bool ResolverPropia(bool mensaje, const QString& clave, const QString& respuesta);

    Estado& estado;
    ClienteBackend& cliente;
    GanchosSeguimiento ganchos;
    bool comprobando = false;
    // Holds the check on its way: it goes (unanswered) with this object.
    QObject contexto;
};
