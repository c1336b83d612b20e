#include "orders/ConsultaPedidos.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/Json.h"
#include "core/TextoURL.h"
#include "orders/LeerPedido.h"
#include "orders/UltimosImpresos.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

const QString MarcaApertura = u"estadoapertura"_s;
const QString MarcaMensaje = u"mensajeestablec"_s;

QString ConsultaComun(const Estado& estado, const QString& operacion) {
    return u"pedidosgprs/"_s + operacion + u"?restid="_s +
           QString::number(estado.IdEstablecimientoActivo) + u"&password="_s +
           CodificarURL(estado.ConfigGeneral.pgprs) + u"&numconfig="_s +
           QString::number(estado.Credenciales.numconfig) + u"&modeloImpresora=3&version="_s +
           QString::fromLatin1(VersionPrograma);
}

// A message is a JSON object with the key "mensajeestablec"; the word inside some text (a
// customer asking about "estadoapertura") says nothing.
bool EsRespuestaMensaje(const QString& respuesta) {
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(respuesta);
    return raiz && raiz->EsObjeto() && !raiz->Item(MarcaMensaje).EsVacio();
}

bool EsEscritorioImpresion(const Estado& estado) {
    return estado.ConfigGeneral.modo == 1 || estado.ConfigGeneral.modo == 2;
}

} // namespace

RespuestaNuevos ClasificarRespuestaNuevos(const QString& respuesta) {
    if (EsTextoPedido(respuesta)) {
        return RespuestaNuevos::Pedido;
    }
    if (respuesta == u"IMPSESION"_s) {
        return RespuestaNuevos::ResumenSesion;
    }
    if (respuesta == u"IMPDIA"_s) {
        return RespuestaNuevos::ResumenDia;
    }
    // The opening state is a plain text that begins with its marker, never JSON.
    if (respuesta.startsWith(MarcaApertura)) {
        return RespuestaNuevos::EstadoApertura;
    }
    if (EsRespuestaMensaje(respuesta)) {
        return RespuestaNuevos::Mensaje;
    }
    if (respuesta.contains(u"forzaractualizarahora:si"_s)) {
        return RespuestaNuevos::ActualizarAhora;
    }
    return RespuestaNuevos::Ninguna;
}

PantallaApertura ReglaEstadoApertura(const QString& respuesta) {
    PantallaApertura p;
    p.texto = QString(respuesta).remove(u"estadoapertura:"_s);
    if (p.texto == u"Abierto"_s) {
        p.fondoRgb = 0x00FF00;
        p.cerrarVisible = true;
    } else if (p.texto == u"Cerrado"_s) {
        p.fondoRgb = 0xFF0000;
        p.cerrarVisible = true;
    } else {
        // Closed for a while: only reopening makes sense.
        p.fondoRgb = 0xFFFF00;
        p.cancelarCerrarVisible = true;
    }
    return p;
}

std::optional<int> MinutosAceptacionAutomatica(const ConfigGeneral& config, const Pedido& pedido) {
    // Its payment state or address may not be what they seem: a person looks at it first.
    if (pedido.FormatoNoValido) {
        return std::nullopt;
    }
    const qint16 ajuste = pedido.FormaEntrega == u"Recogen"_s ? config.aceptarautorecoger
                                                              : config.aceptarautodomicilio;
    if (ajuste >= 1) {
        return ajuste;
    }
    if (ajuste == -1) {
        return 0;
    }
    return std::nullopt;
}

QString ConsultaPedidosNuevos(const Estado& estado) {
    return ConsultaComun(estado, u"pedidosnuevos"_s) + u"&printresumenauto="_s +
           (estado.ConfigGeneral.printresumenauto ? u"True"_s : u"False"_s);
}

QString ConsultaPedidosAceptados(const Estado& estado) {
    // The numbers come from the backend: each one is encoded, the commas between them stay.
    QStringList numeros = estado.PedidosImpresos.split(u',');
    for (QString& numero : numeros) {
        numero = CodificarURL(numero);
    }
    return ConsultaComun(estado, u"pedidosaceptadosimprimir"_s) + u"&pedexec="_s +
           numeros.join(u',');
}

ConsultaPedidos::ConsultaPedidos(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                                 const Plataforma& plataforma, const Reloj& reloj)
    : estado(estado), cliente(cliente), dialogos(dialogos), plataforma(plataforma), reloj(reloj) {}

void ConsultaPedidos::ConsultarPedidosNuevos() {
    // A desk without a downloaded configuration has no establishment to poll for: the request
    // would carry restid=0 and no password.
    if (estado.IdEstablecimientoActivo == 0) {
        return;
    }
    if (EsEscritorioImpresion(estado)) {
        ConsultarPedidosAceptados();
        return;
    }
    // A tick can arrive here while a poll is still on its way. While an answer is on its way
    // the poll waits too: an order it brought could not be answered (an automatic acceptance
    // would have to be dropped) until that answer ends.
    if (consultando || estado.PedidoPendiente() || estado.MensajePendiente() ||
        estado.RespuestaEnCurso()) {
        return;
    }
    Consultar(ConsultaPedidosNuevos(estado), &ConsultaPedidos::AtenderNuevos);
}

void ConsultaPedidos::Consultar(const QString& ruta,
                                void (ConsultaPedidos::*atender)(const QString&)) {
    consultando = true;
    const qint32 establecimiento = estado.IdEstablecimientoActivo;
    cliente.PeticionAsincrona(
        ruta, &contexto, [this, establecimiento, atender](const ClienteBackend::Respuesta& r) {
            if (estado.IdEstablecimientoActivo != establecimiento) {
                consultando = false;
                return;
            }
            // Held until the response is handled, the configuration download an order may ask
            // for included: a tick meanwhile must not bring the same order again.
            auto seguir = [this, atender, respuesta = r.texto] {
                const auto fin = qScopeGuard([this] { consultando = false; });
                (this->*atender)(respuesta);
            };
            if (EsTextoPedido(r.texto) && estado.ConfigGeneral.actualizarconfigconpedido) {
                ganchos.ActualizarConfiguracion(std::move(seguir));
                return;
            }
            seguir();
        });
}

void ConsultaPedidos::AtenderNuevos(const QString& respuesta) {
    switch (ClasificarRespuestaNuevos(respuesta)) {
    case RespuestaNuevos::Pedido:
        NuevoPedido(respuesta);
        break;
    case RespuestaNuevos::ResumenSesion:
        emit ResumenPedido(4);
        break;
    case RespuestaNuevos::ResumenDia:
        emit ResumenPedido(0);
        break;
    case RespuestaNuevos::EstadoApertura:
        MostrarEstadoApertura(respuesta);
        break;
    case RespuestaNuevos::Mensaje:
        RecibirMensaje(respuesta);
        break;
    case RespuestaNuevos::ActualizarAhora:
        emit ActualizacionOrdenada();
        break;
    case RespuestaNuevos::Ninguna:
        break;
    }
}

bool ConsultaPedidos::LeerPedidoRecibido(const QString& respuesta) {
    // Read into a copy first: the current order changes only once this order is taken in.
    Pedido pedido;
    const LecturaPedido lectura = LeerPedido(respuesta, estado.ConfigGeneral, pedido);
    estado.TomarPedido(pedido);
    if (lectura.error.HayError()) {
        // A box here would hold the poll until somebody closes it: the order's window (or the
        // retry of the print-only desk) is what the staff act on.
        estado.Notificar(MensajeErrorEjecucion(lectura.error));
        return false;
    }
    return true;
}

void ConsultaPedidos::NuevoPedido(const QString& respuesta) {
    const bool leido = LeerPedidoRecibido(respuesta);
    const std::optional<int> minutos =
        leido ? MinutosAceptacionAutomatica(estado.ConfigGeneral, estado.Pedido) : std::nullopt;
    if (!minutos) {
        AnunciarPedido();
        return;
    }
    Pedido pedido = estado.Pedido;
    pedido.TiempoEstimado = QString::number(*minutos);
    pedido.FechaAceptado = reloj.Ahora();
    // A failure is a notice, not a box: the backend offers the order again at a later poll and it
    // is accepted then. Nothing waits for the answer: the poll's tick ends here, and the next
    // polls wait until the answer has ended.
    AceptarPedidoAsincrono(estado, cliente, dialogos, ganchos.Respuesta, std::move(pedido),
                           QuienResponde::Automatico);
}

void ConsultaPedidos::AnunciarPedido() {
    estado.AnunciarPedido();
    emit PedidoAnunciado();
}

void ConsultaPedidos::MostrarEstadoApertura(const QString& respuesta) {
    const PantallaApertura p = ReglaEstadoApertura(respuesta);
    estado.MostrarApertura(p.texto, p.fondoRgb, p.cancelarCerrarVisible, p.cerrarVisible);
}

void ConsultaPedidos::RecibirMensaje(const QString& respuesta) {
    emit MensajeRecibido(respuesta);
}

void ConsultaPedidos::ConsultarPedidosAceptados() {
    if (consultando || estado.PedidoPendiente() || estado.MensajePendiente()) {
        return;
    }
    Consultar(ConsultaPedidosAceptados(estado), &ConsultaPedidos::AtenderAceptados);
}

void ConsultaPedidos::AtenderAceptados(const QString& respuesta) {
    if (EsTextoPedido(respuesta)) {
        PedidoAImprimir(respuesta);
    } else if (estado.ConfigGeneral.modo == 2 && EsRespuestaMensaje(respuesta)) {
        RecibirMensaje(respuesta);
    }
}

void ConsultaPedidos::PedidoAImprimir(const QString& respuesta) {
    const GanchosRespuesta& g = ganchos.Respuesta;
    if (!LeerPedidoRecibido(respuesta)) {
        // Printed only once it reads completely: nothing is recorded, so the backend offers it
        // again at the next poll.
        estado.Notificar(u"El pedido "_s + estado.Pedido.NumeroPedido +
                         u" no se ha podido leer completo; se volverá a pedir al servidor."_s);
        return;
    }
    if (estado.Pedido.FormatoNoValido) {
        // Not recorded as printed: the backend keeps offering it until it is looked into.
        estado.Notificar(u"El pedido "_s + estado.Pedido.NumeroPedido + u" no se imprime: "_s +
                         AvisoFormatoNoValido() + u"."_s);
        return;
    }
    if (!g.ImprimirPedido.Conectado()) {
        return;
    }
    const Pedido pedido = estado.Pedido;
    // Tickets that later fail at their printer wait in the unprinted list; the order itself is
    // recorded only when every ticket it owed was handed to the printers.
    if (!g.ImprimirPedido(pedido, true, false) || pedido.NumeroPedido.isEmpty()) {
        return; // nothing the backend could skip
    }
    estado.PedidosImpresos = AnadirPedidoImpreso(estado.PedidosImpresos, pedido.NumeroPedido);
    const ErrorEjecucion error = GuardarUltimosImpresos(estado, plataforma);
    if (error.HayError()) {
        // The list in memory still goes out with the next poll; the next print writes the file.
        estado.MostrarInfo(error.descripcion);
    }
}
