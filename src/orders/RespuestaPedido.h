#pragma once

#include <QString>

#include <functional>

class ClienteBackend;
class Dialogos;
class Estado;

// What an answer to an order does beyond the request itself: printing and the windows. The
// application fills them; an empty hook does nothing.
struct GanchosRespuesta {
    // Prints the current order on every configured printer.
    std::function<void(const QString& estadoPedido, const QString& formaEntrega, bool aplazarCocina,
                       bool soloCocina)>
        ImprimirPedido;
    // Hides FormAceptarPedido, FormPedidoNuevo and FormQuienReparte.
    std::function<void()> OcultarVentanasAceptacion;
    // Minimises the main window (minimizartrasresp).
    std::function<void()> MinimizarPrincipal;
};

// "No se ha podido responder al pedido porque no hay conexión, ..."
QString TextoSinConexionRespuesta();

// Path and query of the acceptance of PedidoEnCurso with the order's TiempoEstimado as minutes
// and its TipoReparto, without the time stamp. The password goes through CodificarURL like every
// other password the desk sends: a raw "&" or "#" would cut the query.
QString ConsultaAceptarPedido(const Estado& estado);

// Accepts PedidoEnCurso with the current TiempoEstimado and TipoReparto. Any answer but "error"
// is a success: the pending order is cleared, TimerPedidos runs again (Estado signal), the
// acceptance windows are hidden and the order is printed as accepted (before sending instead when
// imprimirantesaceptar is on). On "error" the no-connection box is shown and nothing else
// changes. The caller sets TiempoEstimado and FechaAceptado first.
bool AceptarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                   const GanchosRespuesta& ganchos);
