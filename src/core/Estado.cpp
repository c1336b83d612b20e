#include "core/Estado.h"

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

void Estado::Anunciar(bool& pendiente) {
    pendiente = true;
    emit PausarTimerPedidos();
    const qint32 intervalo = ConfigGeneral.intervaloescaneopedactualizado;
    if (intervalo > 0) {
        emit IniciarTimerPedActualizado(intervalo);
    }
    emit PendientesCambiados();
}

void Estado::AnunciarPedido() {
    Anunciar(pedidoPendiente);
}

void Estado::AnunciarMensaje() {
    Anunciar(mensajePendiente);
}

void Estado::ResolverPedido(TipoRespuesta tipo) {
    pedidoPendiente = false;
    emit ReanudarTimerPedidos();
    emit PendientesCambiados();
    emit PedidoEnPantallaRespondido(tipo);
}

void Estado::ResolverMensaje() {
    mensajePendiente = false;
    emit ReanudarTimerPedidos();
    emit PendientesCambiados();
}

void Estado::RetirarPedido() {
    pedidoPendiente = false;
    emit ReanudarTimerPedidos();
    emit DetenerTimerPedActualizado();
    emit PendientesCambiados();
}

void Estado::RetirarMensaje() {
    mensajePendiente = false;
    emit ReanudarTimerPedidos();
    emit DetenerTimerPedActualizado();
    emit PendientesCambiados();
}

void Estado::TomarPedido(const ::Pedido& pedido) {
    Pedido = pedido;
    PedidoEnCurso = Pedido.NumeroPedido;
}

void Estado::ElegirReparto(const QString& tipoReparto) {
    Pedido.TipoReparto = tipoReparto;
}

void Estado::SeguirRespuesta(const ::Pedido& respondido) {
    if (Pedido.NumeroPedido == respondido.NumeroPedido) {
        Pedido = respondido;
    }
}

void Estado::OlvidarPendientes() {
    pedidoPendiente = false;
    mensajePendiente = false;
    emit PendientesCambiados();
}
