#pragma once

#include "platform/ErrorEjecucion.h"
#include "printing/ArchivoNoImpresos.h"
#include "printing/TicketEnCola.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class PuertoImpresora;
class Reloj;

// The print queue. Tickets are built on the user-interface thread and handed over here as
// bytes; one worker thread per printer port sends them, so a printer that is off, out of paper
// or never reads holds only its own tickets, never the desk and never another printer. Tickets
// for one port keep their order. Results come back on the queue's thread as signals.
//
// A ticket counts as printed only when its bytes reached the port. One that failed goes to the
// unprinted list with its bytes, printer and order number, and leaves it only when retried (a
// second retry of the same ticket finds nothing to send) or discarded. The list, together with
// the tickets still on their way, is kept in a file (ArchivoNoImpresos, told of every change) so
// that a restart loses none: tickets that were on their way when the program ended come back as
// unprinted rather than being sent again on their own, as they may have printed.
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

    // Reads the unprinted list of an earlier run. An unreadable file is reported and left as it
    // was, so that nothing in it is overwritten before somebody looked at it; the list is then
    // kept in memory only.
    ErrorEjecucion CargarNoImpresos();

    // Hands a ticket to its port's worker; returns its id. Never waits on the port.
    quint64 Encolar(TicketEnCola ticket);

    // Tickets queued or being sent.
    int EnCurso() const { return static_cast<int>(enCurso.size()); }
    const QList<TicketEnCola>& NoImpresos() const { return noImpresos; }

    // Sends an unprinted ticket again; false when it is no longer in the list.
    bool Reintentar(quint64 id);
    void ReintentarTodos();
    // Drops an unprinted ticket for good; false when it is no longer in the list.
    bool Descartar(quint64 id);
    void DescartarTodos();

    // Processes events until no ticket is queued or being sent, or the time is up; true when the
    // queue is empty. For tools, tests and the end of the program.
    bool EsperarVacia(int milisegundos);

    QString RutaArchivo() const { return archivo.Ruta(); }
    // The list's file, for its writes' outcome (Escrito).
    ArchivoNoImpresos& Archivo() { return archivo; }

signals:
    void TicketImpreso(const TicketEnCola& ticket);
    // The ticket, with its error, has joined the unprinted list.
    void TicketFallido(const TicketEnCola& ticket);
    // The unprinted list changed; cuantos is its new size.
    void NoImpresosCambiados(int cuantos);

private:
    struct Trabajador;

    void Terminado(TicketEnCola ticket, ErrorEjecucion error);
    void EnviarATrabajador(const TicketEnCola& ticket);

    PuertoImpresora& puerto;
    const Reloj& reloj;
    EnvioPagina envioPagina;
    quint64 siguienteId = 1;
    std::map<quint64, TicketEnCola> enCurso;
    QList<TicketEnCola> noImpresos;
    std::map<QString, std::unique_ptr<Trabajador>> trabajadores;
    ArchivoNoImpresos archivo;
};

// The text an unprinted ticket carries when the program ended before its printer answered.
QString TextoSinConfirmar();
