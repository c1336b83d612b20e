// The answers' outbox wired to the desk: its file in the program folder, the information line,
// and the answers whose fate became known after they were sent (at start, at each poll, at the
// withdrawal check), which take effect then, once.

#include "app/Escritorio.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "messages/RespuestaMensaje.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "orders/EnvioRespuesta.h"
#include "orders/ObtenerPedido.h"
#include "orders/RespuestaPedido.h"
#include "platform/Plataforma.h"
#include "platform/Reloj.h"
#include "platform/Servicios.h"

#include <QTimer>

using namespace Qt::StringLiterals;

QString RutaBandejaSalida(const Plataforma& plataforma) {
    return plataforma.CarpetaPrograma() + u"/bandejasalida.json"_s;
}

void Escritorio::ConectarBandeja() {
    QObject::connect(&estado.Bandeja, &BandejaSalida::Cambiada, &Principal(),
                     [this] { ActualizarInfoBandeja(); });
    const ErrorEjecucion error =
        estado.Bandeja.Abrir(RutaBandejaSalida(servicios.plataforma), servicios.reloj.Ahora());
    if (error.HayError()) {
        estado.Notificar(error.descripcion);
    }
    QObject::connect(&seguimiento, &SeguimientoPedido::RespuestaPropiaEntregada, &Principal(),
                     [this](const EntradaBandeja& entrada) { TomarRespuestaPropia(entrada); });
}

void Escritorio::ActualizarInfoBandeja() {
    for (const EntradaBandeja& e : estado.Bandeja.Entradas()) {
        if (e.estado == EstadoEntrada::Desconocida) {
            estado.MostrarInfo(TextoComprobando(e));
            infoBandeja = true;
            return;
        }
    }
    if (infoBandeja) {
        infoBandeja = false;
        estado.MostrarInfo(QString());
    }
}

void Escritorio::ResolverBandeja() {
    if (resolviendoBandeja || estado.RespuestaEnCurso() || estado.IdEstablecimientoActivo == 0) {
        return;
    }
    resolviendoBandeja = true;
    // A copy: the outbox may change while its entries are asked about.
    ResolverDesde(estado.Bandeja.Pendientes(), 0);
}

void Escritorio::ResolverDesde(const QList<EntradaBandeja>& pendientes, qsizetype indice) {
    for (; indice < pendientes.size(); ++indice) {
        const EntradaBandeja& antes = pendientes.at(indice);
        if (estado.Bandeja.Buscar(antes.EsMensaje(), antes.clave) != antes) {
            continue; // answered again or settled meanwhile
        }
        if (antes.PorResolver()) {
            // One status request at a time; the next entry is looked at from its handler.
            ResolverEntradaAsincrona(estado, cliente, antes, &contextoBandeja,
                                     [this, pendientes, indice](const EntradaBandeja& e) {
                                         if (e.estado == EstadoEntrada::Entregada) {
                                             TomarRespuestaPropia(e);
                                         }
                                         ResolverDesde(pendientes, indice + 1);
                                     });
            return;
        }
        if (antes.estado == EstadoEntrada::Entregada) {
            TomarRespuestaPropia(antes);
        }
    }
    resolviendoBandeja = false;
}

void Escritorio::TomarRespuestaPropia(const EntradaBandeja& entrada) {
    if (entrada.EsMensaje()) {
        const bool enPantalla =
            estado.MensajePendiente() && mensajeActual && mensajeActual->idTexto == entrada.clave;
        if (!enPantalla) {
            return;
        }
        mensajeActual->respuesta = RespuestaGuardada(entrada.respuesta);
        melodia.DetenerMelodia();
        if (FormMensajeNuevo* ventana = MensajeNuevoCargado()) {
            ventana->TimerSilenciarMensaje().stop();
        }
        OcultarVentanasDeMensaje();
        estado.ResolverMensaje();
        return;
    }
    if (entrada.impreso) {
        return;
    }
    // Its tickets need the order: the one on screen, or fetched again (after a restart).
    if (estado.Pedido.NumeroPedido == entrada.clave) {
        AplicarRespuestaPropia(entrada, estado.Pedido);
        return;
    }
    ObtenerPedidoAsincrono(
        estado, cliente, avisosTicket, entrada.clave, &contextoBandeja,
        [this, entrada](const std::optional<Pedido>& pedido) {
            if (!pedido) {
                estado.Notificar(u"La respuesta al pedido "_s + entrada.clave +
                                 u" ha llegado, pero el pedido no se ha podido leer para "
                                 u"imprimirlo; se volverá a intentar."_s);
                return;
            }
            // Taken meanwhile by another way (the status check of the order on screen): its
            // tickets are printed once.
            const std::optional<EntradaBandeja> actual =
                estado.Bandeja.Buscar(entrada.EsMensaje(), entrada.clave);
            if (!actual || actual->impreso || actual->estado != EstadoEntrada::Entregada) {
                return;
            }
            AplicarRespuestaPropia(*actual, *pedido);
        });
}

void Escritorio::AplicarRespuestaPropia(const EntradaBandeja& entrada, const Pedido& pedido) {
    const bool eraNuevo = estado.PedidoPendiente() && estado.Pedido.NumeroPedido == entrada.clave;
    AplicarRespuestaEntregada(estado, GanchosDeRespuesta(), entrada, pedido);
    if (eraNuevo) {
        TrasResponderPedidoNuevo();
        OcultarVentanasDeRechazo();
    }
    estado.Notificar(u"La respuesta al pedido "_s + entrada.clave + u" ha llegado."_s);
}
