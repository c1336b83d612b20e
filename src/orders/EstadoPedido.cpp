/*
 * Builds the two status requests and reads their framed answers to decide whether the order or
 * message on screen was answered elsewhere. SeguimientoPedido drives this on each tick: it skips
 * while a check or an own answer is in flight, sends one asynchronous request, and in the handler
 * checks again that the same order or message is still pending. Only then does it let this desk's
 * own unknown answer settle the case, or announce the withdrawal and tell Estado to drop it. The
 * comprobando flag is the only state shared between the tick and the handler.
 */
#include "orders/EstadoPedido.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "orders/EnvioRespuesta.h"
#include "orders/LeerPedido.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Both status requests differ only in operation name and key; the credential password and the
// key's value are URL-encoded, while the numeric credentials go in as decimal numbers.
QString ConsultaEstado(const Estado& estado, const QString& operacion, const QString& clave,
                       const QString& valor) {
    const Credenciales& c = estado.Credenciales;
    return u"pedidosgprs/"_s + operacion + u"?idEstablecimiento="_s +
           QString::number(c.idEstablecimiento) + u"&passwordconfig="_s + CodificarURL(c.password) +
           u"&numconfig="_s + QString::number(c.numconfig) + u"&"_s + clave + u"="_s +
           CodificarURL(valor) + u"&modeloImpresora=3&version="_s +
           QString::fromLatin1(VersionPrograma);
}

// Digits alone decide, then the value: "" and "1" give false, "07" and "2" give true, and "2a"
// gives false.
bool EstadoMayorQueUno(const QString& estado) {
    if (estado.isEmpty()) {
        return false;
    }
    for (const QChar c : estado) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    bool ok = false;
    const qulonglong n = estado.toULongLong(&ok);
    // With only digits, ok is false just when the run is too long for qulonglong, and that counts
    // as above 1.
    return !ok || n > 1;
}

} // namespace

QString ConsultaEstadoPedido(const Estado& estado, const QString& numeroPedido) {
    return ConsultaEstado(estado, u"obtenerEstadoPedido"_s, u"idPedidoEst"_s, numeroPedido);
}

QString ConsultaEstadoMensaje(const Estado& estado, const QString& idMensaje) {
    return ConsultaEstado(estado, u"obtenerEstadoMensaje"_s, u"idMensaje"_s, idMensaje);
}

bool PedidoRetirado(const QString& respuesta) {
    // Every "#" goes before the test, so "#2#" reads as "2" (withdrawn) and "#1#" as "1" (still
    // open).
    return EsTextoPedido(respuesta) && EstadoMayorQueUno(QString(respuesta).remove(u'#'));
}

RetiradaMensaje MensajeRetirado(const QString& respuesta) {
    if (!EsTextoPedido(respuesta)) {
        return {};
    }
    // Only the message's answer is passed through CorregirUTF8, because its text is kept and
    // stored. The split is at the first ";": "#3;Ya va#" gives state "3" and answer "Ya va", and
    // with no ";" the whole text is the state and the answer is empty.
    const QString texto = CorregirUTF8(respuesta).remove(u'#');
    const qsizetype separador = texto.indexOf(u';');
    if (!EstadoMayorQueUno(separador < 0 ? texto : texto.left(separador))) {
        return {};
    }
    return {true, separador < 0 ? QString() : texto.mid(separador + 1)};
}

SeguimientoPedido::SeguimientoPedido(Estado& estado, ClienteBackend& cliente)
    : estado(estado), cliente(cliente) {}

void SeguimientoPedido::ComprobarPedidoActualizado() {
    // The next tick can arrive before the response.
    if (comprobando) {
        return;
    }
    // The answer on its way settles its order or message itself; its own result decides.
    if (estado.RespuestaEnCurso()) {
        return;
    }
    // When both an order and a message are pending, only the order is checked on this tick.
    if (estado.PedidoPendiente()) {
        ComprobarPedido();
    } else if (estado.MensajePendiente()) {
        ComprobarMensaje();
    }
}

bool SeguimientoPedido::ResolverPropia(bool mensaje, const QString& clave,
                                       const QString& respuesta) {
    const std::optional<EntradaBandeja> propia = estado.Bandeja.Buscar(mensaje, clave);
    // False here means there is no own entry awaiting resolution, so the caller goes on to
    // withdraw.
    if (!propia || !propia->PorResolver()) {
        return false;
    }
    const EntradaBandeja resuelta = ResolverEntradaCon(estado, *propia, respuesta);
    if (resuelta.estado == EstadoEntrada::Desconocida) {
        return true; // still not known: nothing is withdrawn on a guess
    }
    if (resuelta.estado != EstadoEntrada::Entregada) {
        return false; // not ours: an answer from elsewhere, withdrawn as such
    }
    emit RespuestaPropiaEntregada(resuelta);
    return true;
}

void SeguimientoPedido::ComprobarPedido() {
    const QString numero = estado.Pedido.NumeroPedido;
    // Set before the request leaves, and cleared by the handler's scope guard even when
    // AtenderEstadoPedido returns early. Until then every tick returns at once.
    comprobando = true;
    cliente.PeticionAsincrona(ConsultaEstadoPedido(estado, numero), &contexto,
                              [this, numero](const ClienteBackend::Respuesta& r) {
                                  // Held while the response is handled: a withdrawal is announced.
                                  const auto fin = qScopeGuard([this] { comprobando = false; });
                                  AtenderEstadoPedido(numero, r.texto);
                              });
}

void SeguimientoPedido::AtenderEstadoPedido(const QString& numero, const QString& respuesta) {
    // Whatever happened while the request was on its way decides first.
    if (!PedidoRetirado(respuesta) || !estado.PedidoPendiente() ||
        estado.Pedido.NumeroPedido != numero || estado.RespuestaEnCurso()) {
        return;
    }
    if (ResolverPropia(false, numero, respuesta)) {
        return;
    }
    // The signal goes out while Estado still holds the order; RetirarPedido comes only after the
    // listeners have run.
    emit PedidoEnPantallaRetirado();
    estado.RetirarPedido();
}

void SeguimientoPedido::ComprobarMensaje() {
    const QString id = ganchos.IdMensaje();
    // With no id no request is sent, and comprobando stays false, so the next tick tries again.
    if (id.isEmpty()) {
        return;
    }
    comprobando = true;
    cliente.PeticionAsincrona(ConsultaEstadoMensaje(estado, id), &contexto,
                              [this, id](const ClienteBackend::Respuesta& r) {
                                  const auto fin = qScopeGuard([this] { comprobando = false; });
                                  AtenderEstadoMensaje(id, r.texto);
                              });
}

void SeguimientoPedido::AtenderEstadoMensaje(const QString& id, const QString& respuesta) {
    const RetiradaMensaje retirada = MensajeRetirado(respuesta);
    if (!retirada.retirado || !estado.MensajePendiente() || ganchos.IdMensaje() != id ||
        estado.RespuestaEnCurso()) {
        return;
    }
    if (ResolverPropia(true, id, respuesta)) {
        return;
    }
    ganchos.GuardarRespuestaMensaje(retirada.respuesta);
    emit MensajeEnPantallaRetirado();
    estado.RetirarMensaje();
}
