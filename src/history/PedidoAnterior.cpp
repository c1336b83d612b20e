#include "history/PedidoAnterior.h"

#include "orders/ObtenerPedido.h"

void ObtenerPedidoAnteriorAsincrono(const Estado& estado, ClienteBackend& cliente,
                                    Dialogos& dialogos, const QString& numeroPedido,
                                    QObject* contexto,
                                    std::function<void(const std::optional<PedidoLeido>&)> fin) {
    // The number comes from a backend list line; the request encodes it, so it is only a value.
    ObtenerPedidoLeidoAsincrono(
        estado, cliente, dialogos, numeroPedido, contexto,
        [fin = std::move(fin)](const std::optional<PedidoObtenido>& obtenido) {
            if (!obtenido || !obtenido->completo) {
                fin(std::nullopt);
                return;
            }
            fin(PedidoLeido{obtenido->pedido, obtenido->texto});
        });
}
