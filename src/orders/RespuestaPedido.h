#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ClienteBackend;
class Dialogos;
class Estado;
class Reloj;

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
    // Hides the reject window and FormPedidoNuevo after a rejection went through.
    std::function<void()> OcultarVentanasRechazo;
};

// One button of the minutes window: its caption and the minutes it sends.
struct BotonMinutos {
    QString texto;
    int minutos = 0;
};
// The 17 buttons by index; the last one, "No especificar", sends 0 and is shown only with
// mostrarsintiempo.
inline constexpr int NumeroBotonesMinutos = 17;
inline constexpr int IndiceSinTiempo = 16;
BotonMinutos BotonMinutosDe(int indice);

// Entry 0 of the reason list: no reason chosen.
QString TextoSinMotivo();
// "Debe indicar un motivo de rechazo o escribir al menos 10 caracteres ..."
QString TextoFaltaMotivo();
// The reason list as the reject window holds it: TextoSinMotivo, then the configured reasons.
QStringList ListaMotivos(const QStringList& motivosrechazo);
// A rejection needs a chosen reason (an index above 0) or at least 10 typed characters.
bool MotivoSuficiente(int indiceMotivo, const QString& masInfo);
// The reason sent: the chosen reason without the "none" entry, a blank and the typed text,
// trimmed at both ends.
QString TextoMotivoRechazo(const QString& motivoElegido, const QString& masInfo);

// Captions of the reject window for an order in estadoPedido: rejecting a new order or
// cancelling one already accepted.
struct TextosRechazo {
    QString titulo;
    QString boton;
    QString infoPago;
};
TextosRechazo TextosVentanaRechazo(const QString& estadoPedido);

// "No se ha podido responder al pedido porque no hay conexión, ..."
QString TextoSinConexionRespuesta();

// Path and query of the acceptance of PedidoEnCurso with the order's TiempoEstimado as minutes
// and its TipoReparto, without the time stamp. The password goes through CodificarURL like every
// other password the desk sends: a raw "&" or "#" would cut the query.
QString ConsultaAceptarPedido(const Estado& estado);

// Accepts PedidoEnCurso with the current TiempoEstimado and TipoReparto. Any answer that reached
// the backend (RespuestaNoLlego false) is a success: the pending order is cleared, TimerPedidos
// runs again (Estado signal), the acceptance windows are hidden and the order is printed as
// accepted (before sending instead when imprimirantesaceptar is on). Otherwise the no-connection
// box is shown and nothing else changes. The caller sets TiempoEstimado and FechaAceptado first.
bool AceptarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                   const GanchosRespuesta& ganchos);

// A click in an acceptance window: TiempoEstimado = minutos, FechaAceptado = now, then
// AceptarPedido.
bool AceptarConMinutos(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                       const Reloj& reloj, int minutos, const GanchosRespuesta& ganchos);

// Path and query of the rejection of PedidoEnCurso. The reason is typed by the staff, so it goes
// through CodificarURL: the backend receives the text itself and a "&", "#", "%" or "+" in it can
// neither cut the request nor add keys.
QString ConsultaRechazarPedido(const Estado& estado, const QString& motivo);

// Rejects PedidoEnCurso with motivo. Any answer that reached the backend (RespuestaNoLlego false)
// is a success: the pending order is cleared, TimerPedidos runs again, the reject and new-order
// windows are hidden, Estado becomes "Rechazado", MotivoRechazo = motivoMostrado (the reason
// shown to the staff) and the rejection copies are printed. Otherwise the no-connection warning
// is shown and nothing else changes.
bool RechazarPedido(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                    const GanchosRespuesta& ganchos, const QString& motivo,
                    const QString& motivoMostrado);
