#pragma once

#include "core/ClassConfigImpresora.h"
#include "platform/ErrorEjecucion.h"
#include "printing/PaginaGrabada.h"
#include "reports/TotalesVentas.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;
class PaginaImpresora;
class PuertoImpresora;
class Reloj;

// The ESC/POS summary: the bytes for the record's port and the first failure met building them
// (a bad command string); the bytes before the failure are kept, as a port would have had them.
struct ResumenESCPOS {
    QByteArray bytes;
    ErrorEjecucion error;
};
ResumenESCPOS ResumenVentasESCPOS(const ClassConfigImpresora& impresora,
                                  const QList<LineaResumen>& lineas);

// The driver summary, as a recording of the page.
PaginaGrabada ResumenVentasDriver(const ClassConfigImpresora& impresora,
                                  const QList<LineaResumen>& lineas);

// A summary ready to leave for slot 1: bytes for an "EP" printer or a page for a "DW" one.
struct ResumenImprimible {
    ClassConfigImpresora impresora;
    std::optional<ResumenESCPOS> escpos;
    std::optional<PaginaGrabada> pagina;
};

// Where a summary goes and who hears of its failure.
struct SalidaResumen {
    PuertoImpresora& puerto;
    PaginaImpresora& pagina;
    Dialogos& dialogos;
};

// The message of a failed summary. Unlike the order tickets, it names no printer.
QString MensajeFalloResumen(const ErrorEjecucion& error);

// Sends a built summary to its printer and shows its failure, if any. The one place where a
// summary leaves the desk.
ErrorEjecucion EnviarResumen(const ResumenImprimible& resumen, SalidaResumen salida);

// The sales summaries of the reports window and of the backend's orders, on slot 1. The totals
// are asked for without any wait; the summary is built and handed on when they arrive, for slot 1
// and the credentials as they were when the request left (a configuration download may change
// slot 1 meanwhile: the summary goes where it was asked to go).
class InformesVentas {
public:
    using Enviar = std::function<void(const ResumenImprimible&)>;

    // Everything handed in outlives this object. enviar gets every summary built.
    InformesVentas(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos, const Reloj& reloj,
                   Enviar enviar);

    // Asks the backend for the totals of opcion (desde and hasta only count for ResumenFechas)
    // and prints the summary on slot 1 once they arrive. Nothing is printed when the dates are
    // the wrong way round, slot 1 holds no printer, or the totals do not arrive: each says so in
    // a box. A call made while other totals are on their way is ignored.
    void ImprimirResumenVentas(int opcion, const QDate& desde = {}, const QDate& hasta = {});
    // ImprimirResumenVentas for a summary the backend orders (no dates): one ordered while other
    // totals are on their way is asked for after them, never dropped, since each is ordered once.
    void EncolarResumenVentas(int opcion);
    // Totals are on their way, or an ordered summary waits for its turn.
    bool Pidiendo() const { return pidiendo || !pendientes.isEmpty(); }

private:
    // Checks slot 1 and sends the totals request; the summary follows from its answer.
    void Pedir(int opcion, const QDate& desde, const QDate& hasta);
    void Imprimir(const ClassConfigImpresora& impresora, int opcion, const QString& respuesta);
    // The next ordered summary, when nothing is on its way.
    void SiguientePendiente();

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    const Reloj& reloj;
    Enviar enviar;
    bool pidiendo = false;
    QList<int> pendientes;
    // Holds the requests on their way: they go (unanswered) with this object.
    QObject contexto;
};
