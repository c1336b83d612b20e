#include "orders/RespuestaPedido.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "orders/ContenidoPedido.h"
#include "orders/EstadoPedido.h"
#include "orders/LeerPedido.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"

using namespace Qt::StringLiterals;

namespace {

const QString EstadoAceptado = u"Aceptado"_s;
const QString EstadoRechazado = u"Rechazado"_s;
// Orders whose last answer failed, remembered so that the next try first asks whether it
// arrived after all. A handful is plenty: one order is answered at a time.
constexpr qsizetype MaximoRecordados = 20;

void Recordar(QStringList& lista, const QString& numero) {
    lista.removeAll(numero);
    lista.append(numero);
    while (lista.size() > MaximoRecordados) {
        lista.removeFirst();
    }
}

// Holds Estado::RespuestaEnCurso for the lifetime of one request.
class EnVuelo {
public:
    explicit EnVuelo(Estado& estado) : estado(estado) { estado.EmpezarRespuesta(); }
    ~EnVuelo() { estado.TerminarRespuesta(); }
    EnVuelo(const EnVuelo&) = delete;
    EnVuelo& operator=(const EnVuelo&) = delete;

private:
    Estado& estado;
};

// True when the backend has the order answered: the answer's own response, or, when that
// failed, the order's status.
bool EnviarRespuesta(Estado& estado, ClienteBackend& cliente, const QString& numeroPedido,
                     const QString& consulta) {
    QStringList& inciertas = estado.RespuestasInciertas;
    // A failed earlier try may have arrived after all: never answer an order twice.
    if (inciertas.contains(numeroPedido) &&
        EstadoRemotoPedido(cliente.PeticionServidor(ConsultaEstadoPedido(estado, numeroPedido))) ==
            EstadoRemoto::Respondido) {
        inciertas.removeAll(numeroPedido);
        return true;
    }
    if (!RespuestaNoLlego(cliente.PeticionServidor(consulta))) {
        inciertas.removeAll(numeroPedido);
        return true;
    }
    // Cut after sending, a gateway that gave up, a server error after storing: ask.
    if (EstadoRemotoPedido(cliente.PeticionServidor(ConsultaEstadoPedido(estado, numeroPedido))) ==
        EstadoRemoto::Respondido) {
        inciertas.removeAll(numeroPedido);
        return true;
    }
    Recordar(inciertas, numeroPedido);
    return false;
}

bool Imprimir(const GanchosRespuesta& ganchos, const Pedido& pedido) {
    return !ganchos.ImprimirPedido || ganchos.ImprimirPedido(pedido, true, false);
}

// An answer that arrived: the current order follows it while it is still this order, and a
// pending order that is still this one is cleared (flag, poll, its windows).
void TomarRespuesta(Estado& estado, const Pedido& pedido, const std::function<void()>& ocultar) {
    if (estado.Pedido.NumeroPedido == pedido.NumeroPedido) {
        estado.Pedido = pedido;
    }
    if (!EsPedidoPendiente(estado, pedido)) {
        return;
    }
    estado.PedidoPendiente = false;
    emit estado.ReanudarTimerPedidos();
    if (ocultar) {
        ocultar();
    }
}

void AvisarFallo(Estado& estado, Dialogos& dialogos, QuienResponde quien, IconoDialogo icono,
                 const Pedido& pedido) {
    if (quien == QuienResponde::Automatico) {
        estado.Notificar(u"No se ha podido aceptar automáticamente el pedido "_s +
                         pedido.NumeroPedido +
                         u": no hay conexión. Se volverá a intentar en la próxima consulta."_s);
        return;
    }
    dialogos.Avisar(TextoSinConexionRespuesta(), icono);
}

} // namespace

EstadoRemoto EstadoRemotoPedido(const QString& respuesta) {
    if (!EsTextoPedido(respuesta)) {
        return EstadoRemoto::Desconocido;
    }
    const QString numero = QString(respuesta).remove(u'#');
    if (numero.isEmpty()) {
        return EstadoRemoto::Desconocido;
    }
    for (const QChar c : numero) {
        if (c < u'0' || c > u'9') {
            return EstadoRemoto::Desconocido;
        }
    }
    return PedidoRetirado(respuesta) ? EstadoRemoto::Respondido : EstadoRemoto::Pendiente;
}

bool EsPedidoPendiente(const Estado& estado, const Pedido& pedido) {
    return estado.PedidoPendiente && estado.Pedido.NumeroPedido == pedido.NumeroPedido;
}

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

QString ConsultaAceptarPedido(const Estado& estado, const Pedido& pedido) {
    // TiempoEstimado is always set from a whole number of minutes before sending.
    const int minutos = pedido.TiempoEstimado.toInt();
    return u"pedidosgprs/respuestapedidos?a="_s + QString::number(estado.IdEstablecimientoActivo) +
           u"&o="_s + CodificarURL(pedido.NumeroPedido) + u"&ak=Accepted&m="_s +
           QString::number(minutos) + u"_Minutos&dt=nousado&u=nousado&p="_s +
           CodificarURL(estado.ConfigGeneral.pgprs) + u"&re="_s + CodificarURL(pedido.TipoReparto);
}

bool AceptarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                   const GanchosRespuesta& ganchos, Pedido pedido, QuienResponde quien) {
    if (estado.RespuestaEnCurso()) {
        return false;
    }
    pedido.Estado = EstadoAceptado;
    const bool imprimirAntes = estado.ConfigGeneral.imprimirantesaceptar;
    if (imprimirAntes && !estado.ImpresosAntesDeAceptar.contains(pedido.NumeroPedido)) {
        Imprimir(ganchos, pedido);
        Recordar(estado.ImpresosAntesDeAceptar, pedido.NumeroPedido);
    }
    bool llego = false;
    {
        EnVuelo enVuelo(estado);
        llego = EnviarRespuesta(estado, cliente, pedido.NumeroPedido,
                                ConsultaAceptarPedido(estado, pedido));
    }
    if (!llego) {
        AvisarFallo(estado, dialogos, quien, IconoDialogo::Ninguno, pedido);
        return false;
    }
    TomarRespuesta(estado, pedido, ganchos.OcultarVentanasAceptacion);
    if (!imprimirAntes) {
        Imprimir(ganchos, pedido);
    }
    estado.ImpresosAntesDeAceptar.removeAll(pedido.NumeroPedido);
    if (estado.ConfigGeneral.minimizartrasresp && ganchos.MinimizarPrincipal) {
        ganchos.MinimizarPrincipal();
    }
    return true;
}

bool AceptarConMinutos(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                       const Reloj& reloj, int minutos, const GanchosRespuesta& ganchos) {
    Pedido pedido = estado.Pedido;
    pedido.TiempoEstimado = QString::number(minutos);
    pedido.FechaAceptado = reloj.Ahora();
    return AceptarPedido(estado, cliente, dialogos, ganchos, std::move(pedido));
}

QString ConsultaRechazarPedido(const Estado& estado, const Pedido& pedido, const QString& motivo) {
    return u"pedidosgprs/respuestapedidos?a="_s + QString::number(estado.IdEstablecimientoActivo) +
           u"&o="_s + CodificarURL(pedido.NumeroPedido) + u"&ak=Rejected&m="_s +
           CodificarURL(motivo) + u"&dt=nousado&u=nousado&p="_s +
           CodificarURL(estado.ConfigGeneral.pgprs);
}

bool RechazarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                    const GanchosRespuesta& ganchos, Pedido pedido, const QString& motivo,
                    const QString& motivoMostrado) {
    if (estado.RespuestaEnCurso()) {
        return false;
    }
    bool llego = false;
    {
        EnVuelo enVuelo(estado);
        llego = EnviarRespuesta(estado, cliente, pedido.NumeroPedido,
                                ConsultaRechazarPedido(estado, pedido, motivo));
    }
    if (!llego) {
        dialogos.Avisar(TextoSinConexionRespuesta(), IconoDialogo::Exclamacion);
        return false;
    }
    pedido.Estado = EstadoRechazado;
    pedido.MotivoRechazo = motivoMostrado;
    TomarRespuesta(estado, pedido, ganchos.OcultarVentanasRechazo);
    Imprimir(ganchos, pedido);
    if (estado.ConfigGeneral.minimizartrasresp && ganchos.MinimizarPrincipal) {
        ganchos.MinimizarPrincipal();
    }
    return true;
}
