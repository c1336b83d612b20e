#include "orders/ObtenerPedido.h"

#include "platform/Dialogos.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "orders/LeerPedido.h"

using namespace Qt::StringLiterals;

QString ConsultaObtenerPedido(const Estado& estado, const QString& numeroPedido) {
    const Credenciales& c = estado.Credenciales;
    return u"pedidosgprs/obtenerPedido?idEstablecimiento="_s +
           QString::number(c.idEstablecimiento) + u"&passwordconfig="_s + CodificarURL(c.password) +
           u"&numconfig="_s + QString::number(c.numconfig) + u"&idPedidoEst="_s +
           CodificarURL(numeroPedido) + u"&modeloImpresora=3&version="_s +
           QString::fromLatin1(VersionPrograma);
}

namespace {

std::optional<QString> LeerPedidoObtenido(const Estado& estado, Dialogos& dialogos,
                                          const QString& respuesta, Pedido& destino) {
    // "error" and empty answers fail the framing as well.
    if (!EsTextoPedido(respuesta)) {
        return std::nullopt;
    }
    const LecturaPedido lectura = LeerPedido(respuesta, estado.ConfigGeneral, destino);
    if (lectura.error.HayError()) {
        dialogos.Avisar(MensajeErrorEjecucion(lectura.error));
    }
    return lectura.texto;
}

} // namespace

std::optional<QString> ObtenerPedido(const Estado& estado, ClienteBackend& cliente,
                                     Dialogos& dialogos, const QString& numeroPedido,
                                     Pedido& destino) {
    return LeerPedidoObtenido(estado, dialogos,
                              cliente.PeticionServidor(ConsultaObtenerPedido(estado, numeroPedido)),
                              destino);
}

void ObtenerPedidoAsincrono(const Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const QString& numeroPedido, QObject* contexto,
                            std::function<void(const std::optional<Pedido>&)> fin) {
    cliente.PeticionAsincrona(
        ConsultaObtenerPedido(estado, numeroPedido), contexto,
        [&estado, &dialogos, fin = std::move(fin)](const ClienteBackend::Respuesta& r) {
            Pedido leido;
            if (!LeerPedidoObtenido(estado, dialogos, r.texto, leido)) {
                fin(std::nullopt);
                return;
            }
            fin(leido);
        });
}
