#pragma once

#include <optional>

#include "Carta.h"
#include "ConfiguracionDemo.h"
#include "Opciones.h"
#include "Pedidos.h"
#include "Texto.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>
#include <string>

// A customer's or the platform's message as the backend keeps it.
struct MensajeSim {
    int id = 0;
    QString asunto;
    QString texto;
    int numeroPedido = 0; // 0: about no order
    int tipo = 1;         // 2: the customer asks to cancel the order
    QString quienEnvia = QStringLiteral("US");
    bool respondido = false;
    QString respuesta;
    int respuestas = 0;
    int entregas = 0;
    QDateTime ultimaEntrega;
};

struct RespuestaSim {
    int estadoHttp = 200;
    std::string cuerpo;
    std::string tipo = "text/plain; charset=utf-8";
};

// The backend's state for the one demo establishment and the answer to every operation the desk
// sends. Thread-safe: the HTTP server calls it from its worker threads.
class Simulador {
public:
    explicit Simulador(const OpcionesSimulador& opciones);

    // ruta: the path after "/api/", e.g. "pedidosgprs/pedidosnuevos".
    // escritorio: which desk sent it (1, or 2 for the second desk of --segundo-escritorio).
    RespuestaSim Atender(const QString& ruta, const Consulta& consulta, int escritorio = 1);
    // A request answered by an injected error page: an order answer the desk takes as given
    // (any answer but a failed transfer) still prints there, so it counts towards the tickets
    // expected.
    void AnotarRespuestaConPaginaDeError(const QString& ruta, const Consulta& consulta);
    // An answer carried out whose response was then lost (cut, or a 504 page).
    void AnotarFalloTrasProcesar(const QString& ruta);

    // Events driven from outside (admin endpoint, automatic mode).
    int NuevoPedido(const PeticionPedido& peticion);
    // numeroPedido 0 with cancelacion false: a message about the last order; -1: about none.
    // Returns the message id, or 0 when a cancellation names no accepted order.
    int NuevoMensaje(int numeroPedido, bool cancelacion, const QString& texto,
                     const QString& quienEnvia);
    // The order or message answered elsewhere; false when unknown or already answered.
    bool RetirarPedido(int numero);
    bool RetirarMensaje(int id, const QString& respuesta);
    void OrdenResumen(const QString& orden); // "IMPDIA" or "IMPSESION"
    // A new version for the desk's update check: the latest-version answer and the update data
    // ("#0*base*archivo*...#") from now on.
    void PublicarVersion(const QString& version, const QString& datosActualizacion);
    // One step of the automatic mode: an order, and every so often a message.
    void PasoAutomatico();

    // Counts for the soak run and the admin page.
    QJsonObject Estadisticas() const;
    QJsonObject PedidoJSON(int numero) const;
    bool Cerrado() const;

private:
    RespuestaSim Pedidosnuevos(const Consulta& c);
    RespuestaSim PedidosAceptadosImprimir(const Consulta& c);
    RespuestaSim RespuestaPedidos(const Consulta& c, int escritorio);
    RespuestaSim RespuestaMensajes(const Consulta& c);
    RespuestaSim CerrarAbrir(const Consulta& c);
    RespuestaSim Totales(const Consulta& c);
    RespuestaSim Historico(const Consulta& c);
    RespuestaSim MarcarAgotado(const Consulta& c);

    bool CredencialesConfig(const Consulta& c, bool conNumconfig) const;
    bool CredencialesPedidos(const Consulta& c, const QString& claveId,
                             const QString& clavePassword) const;
    QString MensajeJSON(const MensajeSim& m) const;
    QString TextoApertura();
    PedidoSim* Pedido(int numero);
    const PedidoSim* Pedido(int numero) const;
    bool EntregaDebida(const QDateTime& ultima, int entregas) const;
    int TicketsDe(const PedidoSim& p, bool aceptado) const;
    // Copies by printer name (as the staff see it) of the tickets the desk prints for p.
    QMap<QString, int> TicketsPorImpresora(const PedidoSim& p, bool aceptado) const;
    QList<const PedidoSim*> PedidosDelPeriodo(const QDate& desde, const QDate& hasta) const;

    OpcionesSimulador opciones;
    Carta carta;
    ConfiguracionDemo config;
    // Configuration number 2 of the second desk, when there is one.
    std::optional<ConfiguracionDemo> config2;
    GeneradorPedidos generador;

    mutable std::mutex mutex;
    QList<PedidoSim> pedidos;
    QList<MensajeSim> mensajes;
    QStringList ordenesPendientes;
    QMap<int, QString> agotados;
    QDateTime cerradoHasta;
    QDateTime inicioSesion;
    int siguienteNumero = 1001;
    int siguienteMensaje = 1;
    int pedidosAutomaticos = 0;
    int ticketsEsperados = 0;
    int respuestasConError = 0;
    int respuestasPerdidasTrasProcesar = 0;
    QString versionPublicada = QStringLiteral("1.6.2");
    QString datosActualizacion; // empty: nothing published
};
