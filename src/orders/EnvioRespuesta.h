#pragma once

#include "core/BandejaSalida.h"
#include "platform/Transporte.h"

#include <QObject>
#include <QString>

#include <functional>

class ClienteBackend;
class Estado;

// How an answer's fate is decided: from the transport and the HTTP status, never from a body that
// merely is not "error"; and, when that cannot tell, from the backend's status of the order or
// message compared with what this desk meant to answer.

// The fate of one send. A failure that certainly never reached the backend (not sent, refused,
// turned down by the backend) is Rechazada and may be sent again; one that may have reached it
// (cut after sending, time-out, a 5xx, a gateway's page) is Desconocida.
EstadoEntrada DestinoDeEnvio(const RespuestaTransporte& respuesta);

// The backend's refusal of a request it did not act on ("No se ha encontrado establecimento ...",
// "No se ha encontrado el pedido", ...), quotes included or not.
bool EsNegativaBackend(const QString& texto);

// The order state numbers of obtenerEstadoPedido, as far as they are known: 1 open (waiting for
// an answer); 2 accepted; 3 rejected or cancelled; anything else above 1 answered in another
// way (withdrawn by the platform). A response that is not a framed number says nothing.
enum class EstadoPedidoBackend { SinDatos, Abierto, Aceptado, Rechazado, OtraRespuesta };
EstadoPedidoBackend LeerEstadoPedidoBackend(const QString& respuesta);

// What an order's status says of this desk's answer of kind tipo:
// - an acceptance arrived when the order is accepted, a rejection when it is rejected;
// - a cancellation arrived only when the order is rejected/cancelled, never from "answered"
//   (it was answered before the cancellation was sent);
// - an order still open (or still accepted, for a cancellation) did not get it: Rechazada;
// - an order answered otherwise got another answer, not this one: Rechazada;
// - no status: Desconocida.
EstadoEntrada ResolverConEstadoPedido(TipoRespuesta tipo, EstadoPedidoBackend estado);

// The same for a message: answered with this reply's text (an empty reply is stored as
// "Visto"); answered with another text is another desk's answer; still open, not arrived.
EstadoEntrada ResolverConEstadoMensaje(const QString& respuestaEstado, const QString& nuestra);

// What became of one answer handed to EnviarEntradaAsincrona.
struct ResultadoEnvioRespuesta {
    enum class Fin {
        Enviada,    // sent now; entrada.estado says its fate
        NoGuardada, // its entry could not be stored: nothing was sent
        EnCurso,    // another answer of this desk is on its way: nothing was sent
        Anterior,   // an earlier answer of the same order or message settles it: entrada is
                    // that earlier answer (Entregada or still Desconocida), nothing was sent
    };
    Fin fin = Fin::Enviada;
    EntradaBandeja entrada;
    ErrorEjecucion error; // NoGuardada
};

// Sends one answer through the outbox without any wait, every request completing in its own
// handler: an earlier answer of the same order or message that is still unknown is resolved first
// (by its status) and never answered twice; the entry is stored "sending" before the request
// leaves (and not sent when it cannot be stored); the fate comes from the transport, and an
// unknown one from the status request at once. RespuestaEnCurso is held from the start to the
// end. fin runs from the event loop; only when nothing was sent (EnCurso,
// NoGuardada, an earlier delivered answer) does it run before this returns.
void EnviarEntradaAsincrona(Estado& estado, ClienteBackend& cliente, EntradaBandeja entrada,
                            QObject* contexto,
                            std::function<void(const ResultadoEnvioRespuesta&)> fin);

// Asks the backend about an entry that is unknown (or was left sending) and stores what it says;
// fin gets the entry as it stands afterwards, from the event loop, and not at all once contexto
// is gone. No answer starts meanwhile: RespuestaEnCurso is held until then.
void ResolverEntradaAsincrona(Estado& estado, ClienteBackend& cliente, EntradaBandeja entrada,
                              QObject* contexto, std::function<void(const EntradaBandeja&)> fin);

// The same with a status response already received (the withdrawal check's own).
EntradaBandeja ResolverEntradaCon(Estado& estado, EntradaBandeja entrada,
                                  const QString& respuestaEstado);

// "Pedido 1234: comprobando si la respuesta ha llegado…" (or "Mensaje 601: ..."): the
// information line while an answer's fate is unknown.
QString TextoComprobando(const EntradaBandeja& entrada);
// "No se ha podido confirmar si el pedido 1234 se ha cancelado. Compruébelo en Últimos Pedidos
// antes de volver a intentarlo." and its forms for the other answers.
QString TextoSinConfirmar(const EntradaBandeja& entrada);
// "No se ha podido guardar la respuesta ...: no se ha enviado."
QString TextoNoGuardada(const EntradaBandeja& entrada, const ErrorEjecucion& error);
