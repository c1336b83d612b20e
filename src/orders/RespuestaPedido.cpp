#include "orders/RespuestaPedido.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "platform/Dialogos.h"

using namespace Qt::StringLiterals;

namespace {

const QString EstadoAceptado = u"Aceptado"_s;

void Imprimir(Estado& estado, const GanchosRespuesta& ganchos) {
    estado.Pedido.Estado = EstadoAceptado;
    if (ganchos.ImprimirPedido) {
        ganchos.ImprimirPedido(estado.Pedido.Estado, estado.Pedido.FormaEntrega, true, false);
    }
}

} // namespace

QString TextoSinConexionRespuesta() {
    return u"No se ha podido responder al pedido porque no hay conexión, por favor, compruebe su "
           u"conexión a Internet y vuelva a intentarlo."_s;
}

QString ConsultaAceptarPedido(const Estado& estado) {
    // TiempoEstimado is always set from a whole number of minutes before sending.
    const int minutos = estado.Pedido.TiempoEstimado.toInt();
    return u"pedidosgprs/respuestapedidos?a="_s + QString::number(estado.IdEstablecimientoActivo) +
           u"&o="_s + estado.PedidoEnCurso + u"&ak=Accepted&m="_s + QString::number(minutos) +
           u"_Minutos&dt=nousado&u=nousado&p="_s + CodificarURL(estado.ConfigGeneral.pgprs) +
           u"&re="_s + estado.Pedido.TipoReparto;
}

bool AceptarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                   const GanchosRespuesta& ganchos) {
    const bool imprimirAntes = estado.ConfigGeneral.imprimirantesaceptar;
    if (imprimirAntes) {
        Imprimir(estado, ganchos);
    }
    if (cliente.PeticionServidor(ConsultaAceptarPedido(estado)) == u"error"_s) {
        dialogos.Avisar(TextoSinConexionRespuesta());
        return false;
    }
    estado.PedidoPendiente = false;
    emit estado.ReanudarTimerPedidos();
    if (ganchos.OcultarVentanasAceptacion) {
        ganchos.OcultarVentanasAceptacion();
    }
    if (!imprimirAntes) {
        Imprimir(estado, ganchos);
    }
    if (estado.ConfigGeneral.minimizartrasresp && ganchos.MinimizarPrincipal) {
        ganchos.MinimizarPrincipal();
    }
    return true;
}
