#pragma once

#include "platform/ErrorEjecucion.h"
#include "printing/ArchivoNoImpresos.h"
#include "printing/EnvioConEstado.h"
#include "printing/TicketEnCola.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

class PuertoImpresora;
class Reloj;
class TrabajadorImpresora;

// What the desk knows of one printer, for the main window's panel.
struct EstadoImpresora {
    enum class Nivel {
        SinDatos,  // nothing printed or asked yet
        Lista,     // ready
        Aviso,     // prints, but wants attention (paper near its end)
        Detenida,  // cannot print now: paper, cover, offline, or its port failed
        SinEstado, // takes bytes but never says how it is
    };
    Nivel nivel = Nivel::SinDatos;
    QString texto;

    friend bool operator==(const EstadoImpresora&, const EstadoImpresora&) = default;
};

// The print queue. Tickets are built on the user-interface thread and handed over here as
// bytes; one worker thread per printer port sends them, so a printer that is off, out of paper
// or never reads holds only its own tickets, never the desk and never another printer. Tickets
// for one port keep their order. Results come back on the queue's thread as signals.
//
// Workers are per device, not per port text: "COM1" and "/dev/ttyS0", a path and "file:" with
// it, are one worker, so two names never interleave their bytes on one printer.
//
// Where a printer answers ESC/POS status, a ticket counts as printed only when the printer was
// ready before it and confirmed it after (EnviarConEstado); elsewhere when its bytes reached the
// port. A printer out of paper, with its cover open or offline holds its tickets: they wait in
// the unprinted list, marked held, and print by themselves in their order once the worker sees
// the printer ready again; those held longer than a limit (15 minutes unless set) wait for
// "Reintentar" instead, so that a printer mended in the morning does not pour out last night's
// orders. Any other failure goes to the unprinted list with its bytes, printer and order number,
// and leaves it only when retried (a second retry of the same ticket finds nothing to send) or
// discarded. A retried ticket goes to its printer's current port. The list, together with
// the tickets still on their way, is kept in a file (ArchivoNoImpresos, told of every change) so
// that a restart loses none: tickets that
// were on their way when the program ended come back as unprinted rather than being sent again
// on their own, as they may have printed.
class ColaImpresion : public QObject {
    Q_OBJECT

public:
    // Sends a recorded driver page to the printer with this device name.
    using EnvioPagina =
        std::function<ErrorEjecucion(const QString& dispositivo, const QByteArray& pagina)>;

    // rutaArchivo: where the unprinted list is kept; empty keeps it in memory only.
    ColaImpresion(PuertoImpresora& puerto, const Reloj& reloj, QString rutaArchivo,
                  QObject* parent = nullptr);
    // Waits for the tickets being sent (each bounded by its port's time limit); tickets not yet
    // started stay in the file as unconfirmed.
    ~ColaImpresion() override;
    ColaImpresion(const ColaImpresion&) = delete;
    ColaImpresion& operator=(const ColaImpresion&) = delete;

    void PonerEnvioPagina(EnvioPagina envio) { envioPagina = std::move(envio); }
    // The port a ticket's printer has now (the settings may have changed since it failed); an
    // empty text keeps the ticket's own.
    using ConexionActualDe = std::function<QString(const TicketEnCola&)>;
    void PonerConexionActual(ConexionActualDe funcion) { conexionActual = std::move(funcion); }
    QString ConexionActual(const TicketEnCola& ticket) const;

    // How long a held ticket may print by itself once its printer is back.
    void PonerLimiteRetenidos(std::chrono::seconds limite) { limiteRetenidos = limite; }
    std::chrono::seconds LimiteRetenidos() const { return limiteRetenidos; }
    // How often a held or watched printer is asked, and how long its answer may take before a
    // ticket. For tests and tools; set before the first ticket.
    void PonerTiempos(std::chrono::milliseconds sondeo, std::chrono::milliseconds esperaEstado) {
        intervaloSondeo = sondeo;
        esperaEstado_ = esperaEstado;
    }

    // The printers on these ports are asked for their state while idle (the panel's printers).
    void Vigilar(const QStringList& conexiones);
    // The device a port text leads to; one worker per identity.
    QString Identidad(const QString& conexion) const;
    EstadoImpresora Estado(const QString& conexion) const;
    // Unprinted tickets of the printer on that port, held ones included.
    int NoImpresosDe(const QString& conexion) const;
    // The next ticket on that port learns again whether its printer answers status.
    void OlvidarImpresora(const QString& conexion);

    // The order was cancelled: its kitchen tickets that wait in the list are dropped with a
    // notice, and none of them is printed later, held or retried.
    void PedidoCancelado(const QString& numeroPedido);

    // Reads the unprinted list of an earlier run. An unreadable file is reported and left as it
    // was, so that nothing in it is overwritten before somebody looked at it; the list is then
    // kept in memory only.
    ErrorEjecucion CargarNoImpresos();

    // Hands a ticket to its port's worker; returns its id. Never waits on the port.
    quint64 Encolar(TicketEnCola ticket);

    // Tickets queued or being sent.
    int EnCurso() const { return static_cast<int>(enCurso.size()); }
    const QList<TicketEnCola>& NoImpresos() const { return noImpresos; }

    // Sends an unprinted ticket again, to its printer's current port; false when it is no longer
    // in the list.
    bool Reintentar(quint64 id);
    void ReintentarTodos();
    // Drops an unprinted ticket for good; false when it is no longer in the list.
    bool Descartar(quint64 id);
    void DescartarTodos();

    // No ticket is queued or being sent.
    bool Vacia() const { return enCurso.empty(); }

    QString RutaArchivo() const { return archivo.Ruta(); }
    // The list's file, for its writes' outcome (Escrito).
    ArchivoNoImpresos& Archivo() { return archivo; }

signals:
    void TicketImpreso(const TicketEnCola& ticket);
    // The ticket did not print: with its reason it has joined the unprinted list (held, when it
    // waits for its printer to be ready), or, a test ticket, it is only reported.
    void TicketFallido(const TicketEnCola& ticket);
    // The unprinted list changed; cuantos is its new size.
    void NoImpresosCambiados(int cuantos);
    // What a printer says of itself changed (identity as Identidad gives it).
    void EstadoImpresoraCambiado(const QString& identidad);
    // Something the staff should know that is no failure (paper near its end, dropped tickets).
    void Aviso(const QString& texto);

private:
    TrabajadorImpresora& TrabajadorDe(const QString& identidad);
    ResultadoEnvio EnviarAhora(const TicketEnCola& ticket, CapacidadEstado conocida);
    void Terminado(TicketEnCola ticket, const ResultadoEnvio& resultado);
    void Sondeado(const QString& identidad, const ConsultaEstado& consulta, bool lista);
    void ReanudarRetenidos(const QString& identidad);
    void PonerEstado(const QString& identidad, const EstadoImpresora& nuevo);
    bool Cancelado(const TicketEnCola& ticket) const;
    void EnviarATrabajador(const TicketEnCola& ticket);

    PuertoImpresora& puerto;
    const Reloj& reloj;
    EnvioPagina envioPagina;
    quint64 siguienteId = 1;
    std::map<quint64, TicketEnCola> enCurso;
    QList<TicketEnCola> noImpresos;
    std::map<QString, std::unique_ptr<TrabajadorImpresora>> trabajadores;
    std::map<QString, EstadoImpresora> estados;
    mutable QHash<QString, QString> identidades;
    std::set<QString> cancelados;
    ConexionActualDe conexionActual;
    std::chrono::seconds limiteRetenidos = std::chrono::minutes(15);
    std::chrono::milliseconds intervaloSondeo = std::chrono::seconds(3);
    std::chrono::milliseconds esperaEstado_ = std::chrono::seconds(2);
    ArchivoNoImpresos archivo;
};

// The text an unprinted ticket carries when the program ended before its printer answered.
QString TextoSinConfirmar();
// The panel's words for a printer that is ready, and for one that never says how it is.
QString TextoLista();
QString TextoSinEstado();
// Added to a held ticket's reason when it waited too long to print by itself.
QString TextoRetenidoAntiguo(std::chrono::seconds limite);
// The notice for a kitchen ticket dropped because its order was cancelled.
QString TextoCocinaCancelada(const QString& impresora, const QString& pedido);
// The test ticket's kind in the queue: reported, never kept in the unprinted list.
QString TipoTicketPrueba();
