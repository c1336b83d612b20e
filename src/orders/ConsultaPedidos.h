#pragma once

#include "orders/RespuestaPedido.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;
class Plataforma;
class Reloj;
struct ConfigGeneral;
struct Pedido;

// Work a poll waits on (a continuation) or whose result it uses; the application wires them (see
// Gancho). What a poll announces goes out through ConsultaPedidos' signals; the
// main window's timers follow Estado's PendientesCambiados and the opening-state box follows
// EstadoAperturaRecibido.
struct GanchosConsulta {
    // actualizarconfigconpedido: download the configuration again before reading the order;
    // despues runs once the download has ended, whatever its result, from the event loop.
    Gancho<void(std::function<void()> despues)> ActualizarConfiguracion{
        "Consulta.ActualizarConfiguracion"};
    // Printing and windows of the order answers; ImprimirPedido also prints on the print-only
    // desk.
    GanchosRespuesta Respuesta;
};

// What a pedidosnuevos response asks for; the first match in this order decides.
enum class RespuestaNuevos {
    Ninguna,
    Pedido,
    ResumenSesion,  // exactly "IMPSESION"
    ResumenDia,     // exactly "IMPDIA"
    EstadoApertura, // begins with "estadoapertura"
    Mensaje,        // a JSON object with the key "mensajeestablec"
    ActualizarAhora // contains "forzaractualizarahora:si"
};
// Tests are case-sensitive and made on the response as received.
RespuestaNuevos ClasificarRespuestaNuevos(const QString& respuesta);

// How the main window shows an opening state reported by the poll.
struct PantallaApertura {
    QString texto; // the response with every "estadoapertura:" removed
    quint32 fondoRgb = 0;
    bool cancelarCerrarVisible = false;
    bool cerrarVisible = false; // and enabled
};
PantallaApertura ReglaEstadoApertura(const QString& respuesta);

// Minutes of an automatic acceptance of pedido, or nothing when it must be announced. Delivery
// orders (FormaEntrega other than "Recogen") follow aceptarautodomicilio, pickup orders
// aceptarautorecoger: 1 or more accepts with that many minutes, -1 with 0 minutes.
//
// After an acceptance under -1 the setting stays -1: every later order of that kind is accepted
// too, until a configuration download brings another value. The desk treats every order alike
// under the settings in force rather than announcing only the first one after each download.
std::optional<int> MinutosAceptacionAutomatica(const ConfigGeneral& config, const Pedido& pedido);

// Path and query of the two polls, without the time stamp. The password goes through
// CodificarURL as in every other request that carries it.
QString ConsultaPedidosNuevos(const Estado& estado);
QString ConsultaPedidosAceptados(const Estado& estado);

// The new-order poll of both kinds of desk.
//
// Decisions of this implementation:
// - A poll waits for nothing: it is sent, and its response is handled from the event loop. A poll
//   asked for while another one waits for its response or is being handled (a tick, an
//   activation) returns at once and sends nothing.
// - A response that arrives once the desk polls for another establishment (or none) is dropped:
//   the backend offers an order until it is answered.
// - While an order or a message is pending no poll is sent, whoever asks.
// - "&printresumenauto=" carries "True" or "False".
// - An order text whose reading failed (its message box has been shown) is announced as far as it
//   was read and never accepted automatically: the staff must see it.
// - On the print-only desk an order counts as printed only when the print hook is wired, so
//   an order this build cannot print comes back at the next poll.
class ConsultaPedidos : public QObject {
    Q_OBJECT

public:
    ConsultaPedidos(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                    const Plataforma& plataforma, const Reloj& reloj);

    GanchosConsulta& Ganchos() { return ganchos; }

    // One poll; on a print-only desk (modo 1 or 2) ConsultarPedidosAceptados.
    void ConsultarPedidosNuevos();
    // One poll of the print-only desk.
    void ConsultarPedidosAceptados();

    // A poll is waiting for its response, or its response is being handled.
    bool Consultando() const { return consultando; }

signals:
    // An order is now the current order and waits for its answer: the melody starts, the order
    // history windows are hidden, and FormPedidoNuevo is filled from the current order (its
    // personal data hidden when ocultardatosperson asks for it), shown on top without taking the
    // focus and set blinking.
    void PedidoAnunciado();
    // A response holding "mensajeestablec": it becomes the current message, which is announced
    // (RecepcionMensaje).
    void MensajeRecibido(const QString& respuesta);
    // The backend orders a sales summary: "IMPSESION" (opcion 4) or "IMPDIA" (opcion 0).
    void ResumenPedido(int opcion);
    // "forzaractualizarahora:si": the updater starts now.
    void ActualizacionOrdenada();

private:
    // Sends ruta and hands its response to atender, unless the establishment changed meanwhile.
    void Consultar(const QString& ruta, void (ConsultaPedidos::*atender)(const QString&));
    void AtenderAceptados(const QString& respuesta);
    void AtenderNuevos(const QString& respuesta);
    void NuevoPedido(const QString& respuesta);
    void AnunciarPedido();
    void MostrarEstadoApertura(const QString& respuesta);
    void PedidoAImprimir(const QString& respuesta);
    void RecibirMensaje(const QString& respuesta);
    bool LeerPedidoRecibido(const QString& respuesta);

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    const Plataforma& plataforma;
    const Reloj& reloj;
    GanchosConsulta ganchos;
    bool consultando = false;
    // Holds the poll on its way: it goes (unanswered) with this object.
    QObject contexto;
};
