#include "orders/RespuestaPedido.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "orders/ContenidoPedido.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"

using namespace Qt::StringLiterals;

namespace {

const QString EstadoAceptado = u"Aceptado"_s;
const QString EstadoRechazado = u"Rechazado"_s;

void Imprimir(Estado& estado, const GanchosRespuesta& ganchos, const QString& nuevoEstado) {
    estado.Pedido.Estado = nuevoEstado;
    if (ganchos.ImprimirPedido) {
        ganchos.ImprimirPedido(estado.Pedido.Estado, estado.Pedido.FormaEntrega, true, false);
    }
}

} // namespace

BotonMinutos BotonMinutosDe(int indice) {
    static const BotonMinutos largos[] = {
        {u"1 hora 15 min."_s, 75}, {u"1 hora 30 min."_s, 90}, {u"1 hora 45 min."_s, 105},
        {u"2 horas"_s, 120},       {u"No especificar"_s, 0},
    };
    if (indice < 11) {
        const int minutos = indice * 5 + 5;
        return {QString::number(minutos) + u" minutos"_s, minutos};
    }
    if (indice == 11) {
        return {u"1 hora"_s, 60};
    }
    return largos[indice - 12];
}

QString TextoSinMotivo() {
    return u"-- Seleccionar Motivo de Rechazo --"_s;
}

QString TextoFaltaMotivo() {
    return u"Debe indicar un motivo de rechazo o escribir al menos 10 caracteres en el campo Más "
           u"información"_s;
}

QStringList ListaMotivos(const QStringList& motivosrechazo) {
    return QStringList{TextoSinMotivo()} + motivosrechazo;
}

bool MotivoSuficiente(int indiceMotivo, const QString& masInfo) {
    return indiceMotivo > 0 || masInfo.size() >= 10;
}

QString TextoMotivoRechazo(const QString& motivoElegido, const QString& masInfo) {
    return (QString(motivoElegido).remove(TextoSinMotivo()) + u' ' + masInfo).trimmed();
}

TextosRechazo TextosVentanaRechazo(const QString& estadoPedido) {
    if (EsEstadoAceptado(estadoPedido)) {
        return {u"Cancelar Pedido"_s, u"Cancelar Pedido"_s,
                u"Al cancelar el pedido se le devolverá automáticamente al cliente el importe del "
                u"pago realizado :)"_s};
    }
    return {u"Rechazar Pedido"_s, u"Rechazar"_s,
            u"Al rechazar el pedido se le devolverá automáticamente al cliente el importe del "
            u"pago realizado :)"_s};
}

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
        Imprimir(estado, ganchos, EstadoAceptado);
    }
    if (RespuestaNoLlego(cliente.PeticionServidor(ConsultaAceptarPedido(estado)))) {
        dialogos.Avisar(TextoSinConexionRespuesta());
        return false;
    }
    estado.PedidoPendiente = false;
    emit estado.ReanudarTimerPedidos();
    if (ganchos.OcultarVentanasAceptacion) {
        ganchos.OcultarVentanasAceptacion();
    }
    if (!imprimirAntes) {
        Imprimir(estado, ganchos, EstadoAceptado);
    }
    if (estado.ConfigGeneral.minimizartrasresp && ganchos.MinimizarPrincipal) {
        ganchos.MinimizarPrincipal();
    }
    return true;
}

bool AceptarConMinutos(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                       const Reloj& reloj, int minutos, const GanchosRespuesta& ganchos) {
    estado.Pedido.TiempoEstimado = QString::number(minutos);
    estado.Pedido.FechaAceptado = reloj.Ahora();
    return AceptarPedido(estado, cliente, dialogos, ganchos);
}

QString ConsultaRechazarPedido(const Estado& estado, const QString& motivo) {
    return u"pedidosgprs/respuestapedidos?a="_s + QString::number(estado.IdEstablecimientoActivo) +
           u"&o="_s + estado.PedidoEnCurso + u"&ak=Rejected&m="_s + CodificarURL(motivo) +
           u"&dt=nousado&u=nousado&p="_s + CodificarURL(estado.ConfigGeneral.pgprs);
}

bool RechazarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                    const GanchosRespuesta& ganchos, const QString& motivo,
                    const QString& motivoMostrado) {
    if (RespuestaNoLlego(cliente.PeticionServidor(ConsultaRechazarPedido(estado, motivo)))) {
        dialogos.Avisar(TextoSinConexionRespuesta(), IconoDialogo::Exclamacion);
        return false;
    }
    estado.PedidoPendiente = false;
    emit estado.ReanudarTimerPedidos();
    if (ganchos.OcultarVentanasRechazo) {
        ganchos.OcultarVentanasRechazo();
    }
    estado.Pedido.MotivoRechazo = motivoMostrado;
    Imprimir(estado, ganchos, EstadoRechazado);
    if (estado.ConfigGeneral.minimizartrasresp && ganchos.MinimizarPrincipal) {
        ganchos.MinimizarPrincipal();
    }
    return true;
}
