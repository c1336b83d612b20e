#include "history/PedidoAnterior.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "orders/LeerPedido.h"
#include "orders/ObtenerPedido.h"
#include "platform/Dialogos.h"

std::optional<PedidoLeido> ObtenerPedidoAnterior(const Estado& estado, ClienteBackend& cliente,
                                                 Dialogos& dialogos, const QString& numeroPedido) {
    // The number comes from a backend list line; the request encodes it, so it is only a value.
    const QString respuesta = cliente.PeticionServidor(ConsultaObtenerPedido(estado, numeroPedido));
    // "error" and empty answers fail the framing as well.
    if (!EsTextoPedido(respuesta)) {
        return std::nullopt;
    }
    PedidoLeido leido;
    const LecturaPedido lectura = LeerPedido(respuesta, estado.ConfigGeneral, leido.pedido);
    if (lectura.error.HayError()) {
        dialogos.Avisar(MensajeErrorEjecucion(lectura.error));
        return std::nullopt;
    }
    leido.texto = lectura.texto;
    return leido;
}
