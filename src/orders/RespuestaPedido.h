#pragma once

#include "core/BandejaSalida.h"
#include "core/Gancho.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;
class Reloj;
struct Pedido;

// How an answer's tickets are printed; the application fills it. Everything else an answer
// leads to is announced by Estado (PedidoEnPantallaRespondido, CancelacionEntregada,
// RespuestaEntregada).
struct GanchosRespuesta {
    // Prints the given copy of an order on every configured printer, for its Estado and
    // FormaEntrega; true when every ticket it owed was handed to the printers. May be left unset
    // on purpose: an answer then prints nothing, and the print-only desk records nothing.
    Gancho<bool(const Pedido& pedido, bool aplazarCocina, bool soloCocina)> ImprimirPedido{
        "Respuesta.ImprimirPedido"};
};

// One button of the minutes window: its caption and the minutes it sends.
struct BotonMinutos {
    QString texto;
    int minutos = 0;
};
// The 17 buttons by index; the last one, "No especificar", sends 0 and is shown only with
// mostrarsintiempo.
inline constexpr int NumeroBotonesMinutos = 17;
inline constexpr int IndiceSinTiempo = 16;
BotonMinutos BotonMinutosDe(int indice);

// Entry 0 of the reason list: no reason chosen.
QString TextoSinMotivo();
// "Debe indicar un motivo de rechazo o escribir al menos 10 caracteres ..."
QString TextoFaltaMotivo();
// The reason list as the reject window holds it: TextoSinMotivo, then the configured reasons.
QStringList ListaMotivos(const QStringList& motivosrechazo);
// A rejection needs a chosen reason (an index above 0) or at least 10 typed characters.
bool MotivoSuficiente(int indiceMotivo, const QString& masInfo);
// The reason sent: the chosen reason without the "none" entry, a blank and the typed text,
// trimmed at both ends.
QString TextoMotivoRechazo(const QString& motivoElegido, const QString& masInfo);

// Captions of the reject window for an order in estadoPedido: rejecting a new order or
// cancelling one already accepted.
struct TextosRechazo {
    QString titulo;
    QString boton;
    QString infoPago;
};
TextosRechazo TextosVentanaRechazo(const QString& estadoPedido);

// "No se ha podido responder al pedido porque no hay conexión, ..."
QString TextoSinConexionRespuesta();

// Path and query of the acceptance of pedido with its TiempoEstimado as minutes and its
// TipoReparto, without the time stamp. The password goes through CodificarURL like every other
// password the desk sends: a raw "&" or "#" would cut the query.
QString ConsultaAceptarPedido(const Estado& estado, const Pedido& pedido);

// Path and query of the rejection of pedido. The reason is typed by the staff, so it goes through
// CodificarURL: the backend receives the text itself and a "&", "#", "%" or "+" in it can neither
// cut the request nor add keys.
QString ConsultaRechazarPedido(const Estado& estado, const Pedido& pedido, const QString& motivo);

// Who decided an answer: the staff are told of a failure by a message box; an automatic answer
// must not wait for anybody, so its failure is a notice (Estado::Notificar) and the poll goes on.
enum class QuienResponde { Personal, Automatico };

// Every answer works on its own copy of the order, taken when the staff (or the automatic
// acceptance) decided, and answers that copy's NumeroPedido: a poll, a status check or a window
// that runs while the request waits can change the current order, never this answer or its
// tickets. The desk-wide Estado::RespuestaEnCurso is held while the request is on its way; an
// answer asked for meanwhile is refused (fin(false) at once; an automatic one says so in a
// notice).
//
// Every answer goes through the outbox (EnviarEntradaAsincrona) and waits for nothing: the
// request completes in its own handler, and what follows it (tickets, windows, boxes, notices)
// runs then, from the event loop, ending in fin(true) when it was delivered. Its fate comes from
// the transport and the HTTP status; one that may have reached the backend is settled by the
// order's status compared with this answer. While that cannot be settled the staff are told in
// plain words, the main window's information line says the answer is being checked, nothing is
// printed, and the order stays pending: no second answer is sent until the backend says the first
// did not arrive.
//
// After an answer that arrived, the pending order is cleared (Estado::ResolverPedido: pending
// flag, TimerPedidos, windows) only when it is still the order that was answered; the tickets are
// always those of the copy.

// Accepts pedido with its TiempoEstimado and TipoReparto. The copy's Estado becomes "Aceptado"
// and it is printed (before sending instead when imprimirantesaceptar is on, once per order
// however many tries it takes). On failure the no-connection box (or, for the automatic
// acceptance, a notice). fin, when given, learns whether it was delivered.
void AceptarPedidoAsincrono(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const GanchosRespuesta& ganchos, Pedido pedido, QuienResponde quien,
                            std::function<void(bool entregada)> fin = {});

// A click in an acceptance window: a copy of the order on screen with TiempoEstimado = minutos
// and FechaAceptado = now, accepted by the staff as AceptarPedidoAsincrono does.
void AceptarConMinutos(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                       const Reloj& reloj, int minutos, const GanchosRespuesta& ganchos,
                       std::function<void(bool entregada)> fin = {});

// Rejects pedido with motivo (a cancellation when it was accepted). When it arrived the copy
// becomes "Rechazado" with MotivoRechazo = motivoMostrado (the reason shown to the staff) and its
// rejection copies are printed; a pending order that is still the one answered is cleared and
// the reject and new-order windows hidden. Otherwise the no-connection warning. fin, when given,
// learns whether it was delivered.
void RechazarPedidoAsincrono(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                             const GanchosRespuesta& ganchos, Pedido pedido, const QString& motivo,
                             const QString& motivoMostrado,
                             std::function<void(bool entregada)> fin = {});

// What a delivered answer does: the current order follows it, a pending order that is still this
// one is resolved (Estado::ResolverPedido), its tickets are printed unless the entry says they
// were (a cancellation's ticket too, through Estado::CancelacionEntregada), the entry is marked
// printed, and Estado::RespuestaEntregada is announced. base is the order answered.
void AplicarRespuestaEntregada(Estado& estado, const GanchosRespuesta& ganchos,
                               const EntradaBandeja& entrada, const Pedido& base);

// What the backend says of an order, from the status request's response: still waiting for an
// answer (a state of 1 or less), answered, or unknown (the request failed, or the response is
// not a framed number).
enum class EstadoRemoto { Pendiente, Respondido, Desconocido };
EstadoRemoto EstadoRemotoPedido(const QString& respuesta);

// The order on screen is still pedido: pending, and the same order number.
bool EsPedidoPendiente(const Estado& estado, const Pedido& pedido);
