#pragma once

#include "core/BandejaSalida.h"
#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/Credenciales.h"
#include "core/Pedido.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The program version sent to the backend and shown in the login window.
inline constexpr auto VersionPrograma = "1.6.2";

// One product of the menu cache, as the menu lists it.
struct ProductoCarta {
    // "id": a number in plain decimal, a text as it is.
    QString id;
    QString nombre;
    // "pvp" as shown: a number in plain decimal with a decimal comma ("9,5").
    QString pvp;
    // Not offered in the online cart: never listed.
    bool nocarro = false;
    // "fechahoraagotado" as text while the product is sold out; nothing while it is available.
    std::optional<QString> fechahoraagotado;

    friend bool operator==(const ProductoCarta&, const ProductoCarta&) = default;
};

// The menu cache ("establecimiento/carta2"): the products of each category in menu order. Empty
// until a menu has been read; a menu answer that cannot be read leaves it empty again.
struct Carta {
    QList<QList<ProductoCarta>> categorias;
    bool cargada = false;

    bool Vacia() const { return !cargada; }
};

// What changed in what waits on screen for the staff's answer (Estado::PendientesCambiados).
enum class CambioPendientes {
    // Announced: no poll until it is answered; its status is checked every
    // intervaloescaneopedactualizado ms when that is above 0.
    PedidoAnunciado,
    MensajeAnunciado,
    // Answered (by the staff, automatically, or an unknown answer of this desk settled): the poll
    // runs again.
    PedidoResuelto,
    MensajeResuelto,
    // Withdrawn by the backend: the poll runs again and the status is no longer checked.
    PedidoRetirado,
    MensajeRetirado,
    // The first activation starts with nothing on screen; no timer follows from it.
    Olvidados,
};

// An order or a message came up on screen (rather than went away).
inline bool EsAnuncio(CambioPendientes cambio) {
    return cambio == CambioPendientes::PedidoAnunciado ||
           cambio == CambioPendientes::MensajeAnunciado;
}

// "Hay un pedido o mensaje sin responder, ...": why the desk does not close, restart or close the
// shop while an order or a message waits for its answer.
QString TextoCierreConPendiente();

// The desk's process-wide state. One object, owned by the application (or by a test), handed by
// reference to every module and window that needs it. Windows follow its signals; core code
// never touches a widget.
class Estado : public QObject {
    Q_OBJECT

public:
    // urlHttps and urlHttp are the two forms of the backend base address, each ending in "/api/".
    Estado(const QString& urlHttps, const QString& urlHttp, QObject* parent = nullptr);

    // Backend base address in use: the HTTPS form at start, the HTTP form after a fallback, the
    // HTTPS form again once it answers (ClienteBackend tries it again and logs the switches).
    QString URLBase;
    const QString URLBaseHttps;
    const QString URLBaseHttp;
    bool UsandoHttps() const { return URLBase == URLBaseHttps; }
    // Switches to the HTTP form.
    void PasarAHttp() { URLBase = URLBaseHttp; }
    void VolverAHttps() { URLBase = URLBaseHttps; }
    // On the HTTP form, and the HTTPS form is another address that can be tried again.
    bool HttpsRecuperable() const { return !UsandoHttps() && URLBaseHttps != URLBaseHttp; }

    ::Credenciales Credenciales;
    ::ConfigGeneral ConfigGeneral;
    // Establishment id of the last successful configuration download; 0 before.
    qint32 IdEstablecimientoActivo = 0;
    // Active transport choice: 1 selects the Qt Network transport.
    qint16 metcon = 0;
    // The ten printer configurations, slots 1 to 10 (1-based).
    const TablaImpresoras& ImpresorasConfiguradas() const { return impresoras; }
    // A configuration download read the ten printers.
    void CargarImpresoras(const TablaImpresoras& tabla) { impresoras = tabla; }
    // A settings screen changed printer slot numero (1 to 10).
    void CambiarImpresora(int numero, const ClassConfigImpresora& config) {
        impresoras[numero] = config;
    }
    // The one current order, replaced by every reading of an order text. Read by everybody; the
    // desk's modules change it only through TomarPedido, ElegirReparto and SeguirRespuesta.
    ::Pedido Pedido;
    // The menu, renewed with every configuration applied; its sold-out marks follow every
    // download of the sold-out list.
    ::Carta Carta;

    bool Inicializado = false;
    bool ModoActualizador = false;
    QStringList ArgumentosActualizador; // the two words of the updater mode
    bool NoActualizar = false;
    bool ActualizacionComprobada = false;
    // An order, or a message, is on screen waiting for the staff's answer. Changed only through
    // the events below, each of which announces itself once through PendientesCambiados; the
    // main window derives its poll and status timers from it.
    bool PedidoPendiente() const { return pedidoPendiente; }
    bool MensajePendiente() const { return mensajePendiente; }
    // An order was announced.
    void AnunciarPedido();
    // A message was announced.
    void AnunciarMensaje();
    // The order on screen got the answer tipo (from the staff, automatically, or an unknown
    // answer of this desk's settled); PedidoEnPantallaRespondido then tells its windows.
    void ResolverPedido(TipoRespuesta tipo);
    // The message on screen was answered.
    void ResolverMensaje();
    // The backend withdrew the order on screen.
    void RetirarPedido();
    // The backend withdrew the message on screen.
    void RetirarMensaje();
    // The first activation starts with nothing on screen.
    void OlvidarPendientes();
    // The poll read an order: it becomes the current one, and the one the answers refer to.
    void TomarPedido(const ::Pedido& pedido);
    // The staff chose who delivers the current order.
    void ElegirReparto(const QString& tipoReparto);
    // An answer to an order arrived: the current order follows it while it is still that order.
    void SeguirRespuesta(const ::Pedido& respondido);
    // Number of the order the answers refer to; set each time the poll reads an order.
    QString PedidoEnCurso;
    // Print-only desk: numbers of the last orders printed, "," between them, newest first.
    QString PedidosImpresos;
    // Orders whose tickets were printed before their acceptance was sent (imprimirantesaceptar),
    // newest last: a second try of a failed acceptance does not print them again.
    QStringList ImpresosAntesDeAceptar;
    // Every answer decided by this desk and its fate; kept in the program folder once the
    // application opens its file.
    BandejaSalida Bandeja;

    // An answer to an order is on its way to the backend. While it is, no other answer starts,
    // the answer windows' buttons are disabled and the order's status is not checked, so one
    // order can never get two answers or lose the one it got.
    bool RespuestaEnCurso() const { return respuestaEnCurso; }
    void EmpezarRespuesta();
    void TerminarRespuesta();
    QDateTime FechaUltimaConfig; // last refresh made by the periodic timer; invalid: never

    // Connection display as the last request left it.
    enum class EstadoConexion { SinConexion, EnLinea };
    EstadoConexion Conexion() const { return conexion; }
    void MostrarConexionEnLinea();
    void MostrarConexionCaida();

    // The main window's one-line information text (LabelInfo); an empty text clears it.
    void MostrarInfo(const QString& texto) { emit InfoCambiada(texto); }
    // Shows a notice without waiting for anybody (see Notificacion).
    void Notificar(const QString& texto) { emit Notificacion(texto); }
    // The opening state to show (see EstadoAperturaRecibido).
    void MostrarApertura(const QString& texto, quint32 fondoRgb, bool cancelarCerrarVisible,
                         bool cerrarVisible) {
        emit EstadoAperturaRecibido(texto, fondoRgb, cancelarCerrarVisible, cerrarVisible);
    }
    // A configuration download read modo (see ModoAplicado).
    void AplicarModo(qint16 modo) { emit ModoAplicado(modo); }
    // An answer of this desk (to an order or to a message) arrived at the backend and has been
    // applied (see RespuestaEntregada).
    void ConfirmarRespuesta() { emit RespuestaEntregada(); }
    // The cancellation of an accepted order arrived and its ticket is owed (see
    // CancelacionEntregada).
    void ConfirmarCancelacion(const ::Pedido& cancelado) { emit CancelacionEntregada(cancelado); }
    // A configuration refresh succeeded: ConfiguracionActualizada, then
    // FinReintentosPrimeraConfig.
    void ConfiguracionRefrescada() {
        emit ConfiguracionActualizada();
        emit FinReintentosPrimeraConfig();
    }

signals:
    void InfoCambiada(const QString& texto);
    // RespuestaEnCurso changed.
    void RespuestaEnCursoCambiada(bool enCurso);
    // A notice that must not wait for anybody (automatic acceptance, print-only desk, printers):
    // the main window's information line and a desktop notification show it.
    void Notificacion(const QString& texto);
    // "En línea" on green.
    void ConexionEnLinea();
    // "Sin conexión" on red, and "??" on white in the opening-state box.
    void ConexionCaida();
    // A configuration download read modo (0, 1 or 2; anything else arrives as 0): 1 and 2 show
    // the print-only mode and disable both open/close buttons, 0 shows the opening state.
    void ModoAplicado(qint16 modo);
    // A configuration refresh succeeded: apply it to windows and timers (AplicarConfiguracion).
    void ConfiguracionActualizada();
    // Emitted right after ConfiguracionActualizada: TimerPrimeraConfig stops retrying.
    void FinReintentosPrimeraConfig();
    // PedidoPendiente or MensajePendiente changed, and how.
    void PendientesCambiados(CambioPendientes cambio);
    // The order on screen got an answer of this kind, which arrived: its windows go (the
    // acceptance windows or the rejection windows, and the new-order window), after
    // PendientesCambiados.
    void PedidoEnPantallaRespondido(TipoRespuesta tipo);
    // An answer of this desk arrived and what follows it (state, windows, tickets) is done (a
    // message's, only when it was still the one on screen): the main window minimises itself when
    // minimizartrasresp is on.
    void RespuestaEntregada();
    // The cancellation of an accepted order arrived: the kitchen may already be preparing it, so
    // its cancellation ticket is printed (once, with the order's own rejection copies).
    void CancelacionEntregada(const ::Pedido& cancelado);
    // The poll reported the opening state: TextEstadoApertura shows texto on fondoRgb
    // (0xRRGGBB); butCerrar, when visible, is also enabled.
    void EstadoAperturaRecibido(const QString& texto, quint32 fondoRgb, bool cancelarCerrarVisible,
                                bool cerrarVisible);

private:
    void Cambiar(bool& pendiente, bool valor, CambioPendientes cambio);

    TablaImpresoras impresoras;
    EstadoConexion conexion = EstadoConexion::SinConexion;
    bool respuestaEnCurso = false;
    bool pedidoPendiente = false;
    bool mensajePendiente = false;
};
