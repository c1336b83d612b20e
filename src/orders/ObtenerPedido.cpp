/*
 * Builds the single-order request and turns its answer into an order read into a record of its
 * own. ObtenerPedidoLeidoAsincrono sends the query from ConsultaObtenerPedido through the backend
 * client. Its handler checks that the answer is an order text, reads it with LeerPedido and hands
 * the result to fin; when the reading failed, fin waits until the error box is closed. The general
 * settings are copied into the handler when the request is sent. ObtenerPedidoAsincrono wraps it
 * and passes on only the order, without the readable text or the completeness flag.
 */
#include "orders/ObtenerPedido.h"

#include "platform/Dialogos.h"

#include "core/ClienteBackend.h"
#include "core/ConfigGeneral.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "orders/LeerPedido.h"

using namespace Qt::StringLiterals;

QString ConsultaObtenerPedido(const Estado& estado, const QString& numeroPedido) {
    const Credenciales& c = estado.Credenciales;
    // The password and the order number go through CodificarURL so that a "&" or "#" in them
    // cannot cut the query; the establishment id and numconfig are numbers and need no encoding.
    return u"pedidosgprs/obtenerPedido?idEstablecimiento="_s +
           QString::number(c.idEstablecimiento) + u"&passwordconfig="_s + CodificarURL(c.password) +
           u"&numconfig="_s + QString::number(c.numconfig) + u"&idPedidoEst="_s +
           CodificarURL(numeroPedido) + u"&modeloImpresora=3&version="_s +
           QString::fromLatin1(VersionPrograma);
}

namespace {

// The order read from the answer, or nothing when the answer is no order ("error", empty).
std::optional<PedidoObtenido> LeerPedidoObtenido(const ConfigGeneral& config,
                                                 const QString& respuesta, ErrorEjecucion& error) {
    // An answer that is not an order text leaves error untouched, so the caller sees no error and
    // fin receives nothing.
    if (!EsTextoPedido(respuesta)) {
        return std::nullopt;
    }
    PedidoObtenido obtenido;
    const LecturaPedido lectura = LeerPedido(respuesta, config, obtenido.pedido);
    error = lectura.error;
    obtenido.texto = lectura.texto;
    // completo is false whenever LeerPedido reported an error; the order then holds only the
    // fields read before the failure.
    obtenido.completo = !lectura.error.HayError();
    return obtenido;
}

} // namespace

void ObtenerPedidoLeidoAsincrono(const Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                                 const QString& numeroPedido, QObject* contexto,
                                 std::function<void(const std::optional<PedidoObtenido>&)> fin) {
    // The number is only a value: the request encodes it.
    cliente.PeticionAsincrona(
        ConsultaObtenerPedido(estado, numeroPedido), contexto,
        [config = estado.ConfigGeneral, &dialogos, contexto,
         fin = std::move(fin)](const ClienteBackend::Respuesta& r) {
            ErrorEjecucion error;
            std::optional<PedidoObtenido> obtenido = LeerPedidoObtenido(config, r.texto, error);
            // No error covers both a whole order and no order at all (nullopt); both go straight
            // to fin, with no box.
            if (!error.HayError()) {
                fin(obtenido);
                return;
            }
            // What could not be read is told first; the order follows once the box is closed.
            dialogos.Informar(MensajeErrorEjecucion(error), IconoDialogo::Ninguno, contexto,
                              [fin, obtenido = std::move(obtenido)] { fin(obtenido); });
        });
}

void ObtenerPedidoAsincrono(const Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const QString& numeroPedido, QObject* contexto,
                            std::function<void(const std::optional<Pedido>&)> fin) {
    ObtenerPedidoLeidoAsincrono(
        estado, cliente, dialogos, numeroPedido, contexto,
        [fin = std::move(fin)](const std::optional<PedidoObtenido>& obtenido) {
            // A partly read order is still passed on; only the lack of an order gives nullopt.
            fin(obtenido ? std::optional<Pedido>(obtenido->pedido) : std::nullopt);
        });
}
