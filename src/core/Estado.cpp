/*
 * Holds the desk's shared status: the connection state, whether an answer is in progress, the
 * pending order and message flags, and the order being handled. Each change sets its field before
 * emitting the matching signal, so a slot that reads Estado during the signal sees the new value.
 */
#include "core/Estado.h"

using namespace Qt::StringLiterals;

QString TextoCierreConPendiente() {
    return u"Hay un pedido o mensaje sin responder, por favor, atienda el pedido/mensaje y luego "
           u"cierre el programa si lo desea."_s;
}

// URLBase starts on the HTTPS form; the HTTP form is kept apart for switching.
Estado::Estado(const QString& urlHttps, const QString& urlHttp, QObject* parent)
    : QObject(parent), URLBase(urlHttps), URLBaseHttps(urlHttps), URLBaseHttp(urlHttp) {}

void Estado::MostrarConexionEnLinea() {
    conexion = EstadoConexion::EnLinea;
    emit ConexionEnLinea();
}

void Estado::MostrarConexionCaida() {
    conexion = EstadoConexion::SinConexion;
    emit ConexionCaida();
}

void Estado::EmpezarRespuesta() {
    respuestaEnCurso = true;
    emit RespuestaEnCursoCambiada(true);
}

void Estado::TerminarRespuesta() {
    respuestaEnCurso = false;
    emit RespuestaEnCursoCambiada(false);
}

// Sets the field first, then emits the signal with the kind of change, so listeners can tell an
// announcement from a resolution or a withdrawal.
void Estado::Cambiar(bool& pendiente, bool valor, CambioPendientes cambio) {
    pendiente = valor;
    emit PendientesCambiados(cambio);
}

void Estado::AnunciarPedido() {
    Cambiar(pedidoPendiente, true, CambioPendientes::PedidoAnunciado);
}

void Estado::AnunciarMensaje() {
    Cambiar(mensajePendiente, true, CambioPendientes::MensajeAnunciado);
}

// PendientesCambiados goes out before PedidoEnPantallaRespondido, so the flag is already clear
// when the answer type is announced.
void Estado::ResolverPedido(TipoRespuesta tipo) {
    Cambiar(pedidoPendiente, false, CambioPendientes::PedidoResuelto);
    emit PedidoEnPantallaRespondido(tipo);
}

void Estado::ResolverMensaje() {
    Cambiar(mensajePendiente, false, CambioPendientes::MensajeResuelto);
}

void Estado::RetirarPedido() {
    Cambiar(pedidoPendiente, false, CambioPendientes::PedidoRetirado);
}

void Estado::RetirarMensaje() {
    Cambiar(mensajePendiente, false, CambioPendientes::MensajeRetirado);
}

void Estado::TomarPedido(const ::Pedido& pedido) {
    Pedido = pedido;
    PedidoEnCurso = Pedido.NumeroPedido;
}

void Estado::ElegirReparto(const QString& tipoReparto) {
    Pedido.TipoReparto = tipoReparto;
}

// Only an answer for the same NumeroPedido replaces the held order; one for another order is
// ignored.
void Estado::SeguirRespuesta(const ::Pedido& respondido) {
    if (Pedido.NumeroPedido == respondido.NumeroPedido) {
        Pedido = respondido;
    }
}

// Both flags are cleared together, with a single Olvidados signal rather than two separate
// resolutions.
void Estado::OlvidarPendientes() {
    pedidoPendiente = false;
    mensajePendiente = false;
    emit PendientesCambiados(CambioPendientes::Olvidados);
}
