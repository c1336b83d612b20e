/*
 * Print queue run on the user-interface thread. Encolar numbers each ticket, hands it to the
 * TrabajadorImpresora for its printer identity and records it in ArchivoNoImpresos. Workers send
 * on their own threads and post results back as Terminado and Sondeado. Failed tickets wait in
 * noImpresos for Reintentar, Descartar, a cancelled order, or their printer seen ready again. Each
 * change to the list is mirrored in the file as Alta, Fallo or Baja. CargarNoImpresos belongs
 * before the first Encolar; otherwise an existing file is left unread and the list lives only in
 * memory.
 */
#include "printing/ColaImpresion.h"

#include "platform/PuertoImpresora.h"
#include "platform/Reloj.h"
#include "printing/ImprimirPedido.h"
#include "printing/TrabajadorImpresora.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCola, "desk.printing.queue", QtInfoMsg)

constexpr int ErrorSinEnvioPagina = 482; // the runtime's "printer error"

} // namespace

QString TextoSinConfirmar() {
    return u"El programa se cerró antes de que la impresora confirmara este ticket."_s;
}

QString TextoSinEstado() {
    return u"Sin estado"_s;
}

QString TextoLista() {
    return u"Lista"_s;
}

// Minutes come from integer division. Example: 5400 s gives 90.
QString TextoRetenidoAntiguo(std::chrono::seconds limite) {
    return u". Retenido más de %1 minutos: se imprimirá al pulsar Reintentar."_s.arg(
        limite.count() / 60);
}

QString TextoCocinaCancelada(const QString& impresora, const QString& pedido) {
    return u"El pedido "_s + pedido + u" se ha cancelado: su ticket de cocina para "_s + impresora +
           u" no se imprimirá."_s;
}

QString TipoTicketPrueba() {
    return u"Prueba"_s;
}

ColaImpresion::ColaImpresion(PuertoImpresora& puerto, const Reloj& reloj, QString rutaArchivo,
                             QObject* parent)
    : QObject(parent), puerto(puerto), reloj(reloj), archivo(std::move(rutaArchivo)) {}

ColaImpresion::~ColaImpresion() {
    // All told first, then waited for: each ends after its ticket, in parallel.
    for (auto& [identidad, trabajador] : trabajadores) {
        trabajador->Parar();
    }
    trabajadores.clear();
    // Results that arrived while joining are still in the event queue and will be dropped:
    // those tickets stay in the file as unconfirmed, never silently counted as printed. The
    // file's writer finishes what it was handed as it goes.
}

// Loaded tickets get fresh ids, and the file is rewritten under those ids by Empezar. Tickets with
// no error were on their way when the program stopped and get TextoSinConfirmar. Example: with
// siguienteId at 1, two loaded tickets become 1 and 2, and the next Encolar uses 3.
ErrorEjecucion ColaImpresion::CargarNoImpresos() {
    ArchivoNoImpresos::Carga carga = archivo.Cargar(reloj.Ahora());
    for (TicketEnCola& ticket : carga.tickets) {
        ticket.id = siguienteId++;
        if (ticket.error.isEmpty()) {
            ticket.error = TextoSinConfirmar();
        }
        noImpresos.append(ticket);
    }
    // Called even with an empty list: the writer starts, and its first rewrite removes an empty
    // list's file. After a read failure, soloMemoria makes this call do nothing.
    archivo.Empezar(noImpresos);
    if (!noImpresos.isEmpty()) {
        emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
    }
    return carga.error;
}

// Every ticket leaves with a new id and clean error fields. Driver tickets get an identity of
// their own, built from their connection text.
quint64 ColaImpresion::Encolar(TicketEnCola ticket) {
    ticket.id = siguienteId++;
    if (!ticket.creado.isValid()) {
        ticket.creado = reloj.Ahora();
    }
    ticket.numeroError = 0;
    ticket.error.clear();
    ticket.fallo = QDateTime();
    ticket.retenido = false;
    ticket.identidad =
        ticket.driver ? u"controlador:"_s + ticket.conexion : Identidad(ticket.conexion);
    // Tickets are laid out in a generously reserved buffer; one that waits hours for a dead
    // printer keeps only its bytes.
    ticket.bytes.squeeze();
    // If a held ticket for the same printer is already listed, the new one is not sent. It joins
    // the list at once with that ticket's error, so it cannot print ahead of the held ones.
    if (!ticket.driver) {
        // Behind tickets held for this printer: held too, so that they all print in order.
        for (const TicketEnCola& delante : std::as_const(noImpresos)) {
            if (delante.retenido && delante.identidad == ticket.identidad) {
                ticket.retenido = true;
                ticket.numeroError = delante.numeroError;
                ticket.error = delante.error;
                ticket.fallo = reloj.Ahora();
                qCInfo(lcCola).noquote()
                    << "ticket" << ticket.id << "of order" << ticket.numeroPedido
                    << "not printed on" << ticket.nombreImpresora << ":" << ticket.error;
                if (ticket.tipo != TipoTicketPrueba()) {
                    noImpresos.append(ticket);
                    // Written as alta then fallo, so on disk it looks the same as a ticket that
                    // failed on its printer.
                    archivo.Alta(ticket);
                    archivo.Fallo(ticket);
                }
                // Emitted from the event loop, after Encolar has returned the id. A test ticket
                // still sends TicketFallido although it is not listed.
                QTimer::singleShot(0, this, [this, ticket] {
                    emit TicketFallido(ticket);
                    emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
                });
                return ticket.id;
            }
        }
    }
    // Put in enCurso before sending, so the queued Terminado finds it.
    enCurso[ticket.id] = ticket;
    EnviarATrabajador(ticket);
    archivo.Alta(ticket);
    return ticket.id;
}

// One worker per identity, created on first use and kept until the queue is destroyed.
TrabajadorImpresora& ColaImpresion::TrabajadorDe(const QString& identidad) {
    std::unique_ptr<TrabajadorImpresora>& trabajador = trabajadores[identidad];
    if (!trabajador) {
        // The callbacks run on the worker's thread; their results are delivered on the
        // queue's, and dropped if the queue is already gone.
        trabajador = std::make_unique<TrabajadorImpresora>(
            [this](const TicketEnCola& ticket, CapacidadEstado conocida) {
                return EnviarAhora(ticket, conocida);
            },
            [this](const QString& conexion) {
                return ConsultarEstado(puerto, conexion, esperaEstado_);
            },
            [this](const TicketEnCola& ticket, const ResultadoEnvio& resultado) {
                QMetaObject::invokeMethod(
                    this, [this, ticket, resultado] { Terminado(ticket, resultado); },
                    Qt::QueuedConnection);
            },
            [this, identidad](const ConsultaEstado& consulta, bool lista) {
                QMetaObject::invokeMethod(
                    this,
                    [this, identidad, consulta, lista] { Sondeado(identidad, consulta, lista); },
                    Qt::QueuedConnection);
            },
            intervaloSondeo);
    }
    return *trabajador;
}

// Direct printers go through EnviarConEstado. Driver tickets go through envioPagina, report
// SinEstado, and fail with ErrorSinEnvioPagina when no envioPagina is set.
ResultadoEnvio ColaImpresion::EnviarAhora(const TicketEnCola& ticket, CapacidadEstado conocida) {
    ResultadoEnvio resultado;
    if (!ticket.driver) {
        return EnviarConEstado(puerto, ticket.conexion, ticket.bytes, conocida, esperaEstado_);
    }
    resultado.capacidad = CapacidadEstado::SinEstado;
    resultado.error = envioPagina ? envioPagina(ticket.conexion, ticket.bytes)
                                  : ErrorEjecucion{ErrorSinEnvioPagina,
                                                   u"Esta instalación no puede imprimir con el "
                                                   u"controlador de la impresora"_s};
    resultado.tipo =
        resultado.error.HayError() ? ResultadoEnvio::Tipo::Fallido : ResultadoEnvio::Tipo::Impreso;
    return resultado;
}

void ColaImpresion::EnviarATrabajador(const TicketEnCola& ticket) {
    TrabajadorDe(ticket.identidad).Poner(ticket);
}

// A result whose id is no longer in enCurso is ignored, so each ticket is settled once.
void ColaImpresion::Terminado(TicketEnCola ticket, const ResultadoEnvio& resultado) {
    if (enCurso.erase(ticket.id) == 0) {
        return;
    }
    using Tipo = ResultadoEnvio::Tipo;
    // Only direct printers report a state. A send that is neither failed nor printed shows the
    // printer's reported reason when there is one.
    if (!ticket.driver) {
        EstadoImpresora nuevo;
        if (resultado.tipo == Tipo::Fallido) {
            nuevo = {EstadoImpresora::Nivel::Detenida, resultado.error.descripcion};
        } else if (resultado.tipo != Tipo::Impreso) {
            nuevo = {EstadoImpresora::Nivel::Detenida,
                     resultado.estado ? resultado.estado->Motivo() : resultado.error.descripcion};
        } else if (resultado.capacidad == CapacidadEstado::SinEstado) {
            nuevo = {EstadoImpresora::Nivel::SinEstado, TextoSinEstado()};
        } else if (resultado.estado && resultado.estado->papelCasiAgotado) {
            nuevo = {EstadoImpresora::Nivel::Aviso, TextoPapelCasiAgotado()};
        } else {
            nuevo = {EstadoImpresora::Nivel::Lista, TextoLista()};
        }
        PonerEstado(ticket.identidad, nuevo);
    }
    // A printed ticket leaves the file and is never listed.
    if (resultado.tipo == Tipo::Impreso) {
        qCDebug(lcCola) << "ticket" << ticket.id << "printed on" << ticket.nombreImpresora;
        archivo.Baja(ticket.id);
        emit TicketImpreso(ticket);
        return;
    }
    const ErrorEjecucion& error = resultado.error;
    // With its order: the soak tells from this line which tickets were held.
    qCInfo(lcCola).noquote() << "ticket" << ticket.id << "of order" << ticket.numeroPedido
                             << "not printed on" << ticket.nombreImpresora << ":"
                             << error.descripcion;
    ticket.numeroError = error.numero;
    ticket.error = error.descripcion;
    ticket.fallo = reloj.Ahora();
    // Held only when the worker answered Retenido; other failures wait for Reintentar.
    ticket.retenido = resultado.tipo == Tipo::Retenido;
    // A kitchen ticket whose order was cancelled is dropped with a notice instead of being listed.
    if (Cancelado(ticket)) {
        archivo.Baja(ticket.id);
        emit Aviso(TextoCocinaCancelada(ticket.nombreImpresora, ticket.numeroPedido));
        return;
    }
    // A test ticket is printed again from the settings screen, not from the list.
    if (ticket.tipo != TipoTicketPrueba()) {
        noImpresos.append(ticket);
        archivo.Fallo(ticket);
    } else {
        archivo.Baja(ticket.id);
    }
    emit TicketFallido(ticket);
    emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
    // Held after the printer was seen ready again: its turn comes at once.
    if (ticket.retenido && !TrabajadorDe(ticket.identidad).Retenida()) {
        ReanudarRetenidos(ticket.identidad);
    }
}

// A failed query, or a bidirectional printer that gave no status, counts as disconnected. lista
// from the worker releases the held tickets.
void ColaImpresion::Sondeado(const QString& identidad, const ConsultaEstado& consulta, bool lista) {
    EstadoImpresora nuevo;
    if (consulta.error.HayError() || (consulta.bidireccional && !consulta.estado)) {
        nuevo = {EstadoImpresora::Nivel::Detenida, TextoDesconectada()};
    } else if (!consulta.bidireccional) {
        nuevo = {EstadoImpresora::Nivel::SinEstado, TextoSinEstado()};
    } else if (!consulta.estado->Lista()) {
        nuevo = {EstadoImpresora::Nivel::Detenida, consulta.estado->Motivo()};
    } else if (consulta.estado->papelCasiAgotado) {
        nuevo = {EstadoImpresora::Nivel::Aviso, TextoPapelCasiAgotado()};
    } else {
        nuevo = {EstadoImpresora::Nivel::Lista, TextoLista()};
    }
    PonerEstado(identidad, nuevo);
    if (lista) {
        ReanudarRetenidos(identidad);
    }
}

// Goes over the list, stepping back after each takeAt. Cancelled tickets are dropped. Tickets held
// longer than limiteRetenidos stay listed, no longer held, until Reintentar. Example: with a limit
// of 1800 s, a ticket created 1900 s ago stays listed.
void ColaImpresion::ReanudarRetenidos(const QString& identidad) {
    const QDateTime ahora = reloj.Ahora();
    QList<TicketEnCola> listos;
    bool cambiado = false;
    for (qsizetype i = 0; i < noImpresos.size(); ++i) {
        TicketEnCola& ticket = noImpresos[i];
        if (!ticket.retenido || ticket.identidad != identidad) {
            continue;
        }
        if (Cancelado(ticket)) {
            const TicketEnCola cancelado = noImpresos.takeAt(i--);
            archivo.Baja(cancelado.id);
            emit Aviso(TextoCocinaCancelada(cancelado.nombreImpresora, cancelado.numeroPedido));
            cambiado = true;
            continue;
        }
        if (ticket.creado.isValid() && ticket.creado.addSecs(limiteRetenidos.count()) < ahora) {
            ticket.retenido = false;
            ticket.error += TextoRetenidoAntiguo(limiteRetenidos);
            archivo.Fallo(ticket);
            cambiado = true;
            continue;
        }
        listos.append(noImpresos.takeAt(i--));
    }
    if (listos.isEmpty() && !cambiado) {
        return;
    }
    // Queued order, whichever way each one reached the list.
    std::sort(listos.begin(), listos.end(),
              [](const TicketEnCola& a, const TicketEnCola& b) { return a.id < b.id; });
    emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
    for (const TicketEnCola& ticket : std::as_const(listos)) {
        archivo.Baja(ticket.id); // queued again under a new id
        Encolar(ticket);         // in their order, behind nothing newer: the worker was holding
    }
}

// The notice goes out only when entering the Aviso level, not on every poll that finds the paper
// still low.
void ColaImpresion::PonerEstado(const QString& identidad, const EstadoImpresora& nuevo) {
    EstadoImpresora& actual = estados[identidad];
    if (actual == nuevo) {
        return;
    }
    if (nuevo.nivel == EstadoImpresora::Nivel::Aviso && actual.nivel != nuevo.nivel) {
        emit Aviso(nuevo.texto);
    }
    actual = nuevo;
    emit EstadoImpresoraCambiado(identidad);
}

// Only kitchen tickets that carry an order number can be cancelled.
bool ColaImpresion::Cancelado(const TicketEnCola& ticket) const {
    return ticket.tipo == TipoTicketCocina() && !ticket.numeroPedido.isEmpty() &&
           cancelados.contains(ticket.numeroPedido);
}

// An empty answer from conexionActual keeps the ticket's own connection text.
QString ColaImpresion::ConexionActual(const TicketEnCola& ticket) const {
    if (ticket.driver || !conexionActual) {
        return ticket.conexion;
    }
    const QString actual = conexionActual(ticket);
    return actual.isEmpty() ? ticket.conexion : actual;
}

// creado is cleared so Encolar stamps it now, which restarts its limiteRetenidos clock.
bool ColaImpresion::Reintentar(quint64 id) {
    for (qsizetype i = 0; i < noImpresos.size(); ++i) {
        if (noImpresos.at(i).id == id) {
            // Out of the list before it is sent: a second click finds nothing to send.
            TicketEnCola ticket = noImpresos.takeAt(i);
            archivo.Baja(ticket.id);
            emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
            if (Cancelado(ticket)) {
                emit Aviso(TextoCocinaCancelada(ticket.nombreImpresora, ticket.numeroPedido));
                return true;
            }
            ticket.conexion = ConexionActual(ticket);
            ticket.creado = QDateTime();
            Encolar(ticket);
            return true;
        }
    }
    return false;
}

// Ids are taken first because each Reintentar removes from noImpresos and may append held tickets
// back through Encolar.
void ColaImpresion::ReintentarTodos() {
    QList<quint64> ids;
    for (const TicketEnCola& ticket : std::as_const(noImpresos)) {
        ids.append(ticket.id);
    }
    for (const quint64 id : ids) {
        Reintentar(id);
    }
}

// Blank connections are skipped. Workers not named are told to stop watching but are kept.
void ColaImpresion::Vigilar(const QStringList& conexiones) {
    std::set<QString> vigiladas;
    for (const QString& conexion : conexiones) {
        if (conexion.trimmed().isEmpty()) {
            continue;
        }
        const QString identidad = Identidad(conexion);
        vigiladas.insert(identidad);
        TrabajadorDe(identidad).Vigilar(true, conexion);
    }
    for (auto& [identidad, trabajador] : trabajadores) {
        if (!vigiladas.contains(identidad)) {
            trabajador->Vigilar(false, QString());
        }
    }
}

// identidades is filled from const methods and never emptied; each distinct connection text is
// looked up once.
QString ColaImpresion::Identidad(const QString& conexion) const {
    // Asked for every ticket of the list whenever the panel repaints: looked up once per text.
    const auto it = identidades.constFind(conexion);
    if (it != identidades.constEnd()) {
        return *it;
    }
    const QString identidad = puerto.Identidad(conexion);
    identidades.insert(conexion, identidad);
    return identidad;
}

EstadoImpresora ColaImpresion::Estado(const QString& conexion) const {
    const auto it = estados.find(Identidad(conexion));
    return it == estados.end() ? EstadoImpresora{} : it->second;
}

// A ticket without an identity is matched through one computed from its connection text.
int ColaImpresion::NoImpresosDe(const QString& conexion) const {
    const QString identidad = Identidad(conexion);
    int cuantos = 0;
    for (const TicketEnCola& ticket : noImpresos) {
        const QString suya =
            ticket.identidad.isEmpty() ? Identidad(ticket.conexion) : ticket.identidad;
        cuantos += suya == identidad ? 1 : 0;
    }
    return cuantos;
}

void ColaImpresion::OlvidarImpresora(const QString& conexion) {
    const auto it = trabajadores.find(Identidad(conexion));
    if (it != trabajadores.end()) {
        it->second->Olvidar();
    }
}

// The order number stays in cancelados, so its kitchen tickets are also dropped when they fail
// later or are retried. impresoras only records whether anything was removed.
void ColaImpresion::PedidoCancelado(const QString& numeroPedido) {
    if (numeroPedido.isEmpty()) {
        return;
    }
    cancelados.insert(numeroPedido);
    QString impresoras;
    for (qsizetype i = 0; i < noImpresos.size(); ++i) {
        if (Cancelado(noImpresos.at(i))) {
            const TicketEnCola ticket = noImpresos.takeAt(i--);
            archivo.Baja(ticket.id);
            emit Aviso(TextoCocinaCancelada(ticket.nombreImpresora, ticket.numeroPedido));
            impresoras = ticket.nombreImpresora;
        }
    }
    if (!impresoras.isEmpty()) {
        emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
    }
}

bool ColaImpresion::Descartar(quint64 id) {
    for (qsizetype i = 0; i < noImpresos.size(); ++i) {
        if (noImpresos.at(i).id == id) {
            archivo.Baja(id);
            noImpresos.removeAt(i);
            emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
            return true;
        }
    }
    return false;
}

// A Baja is written for each ticket before the list is cleared, so the file ends up empty as well.
void ColaImpresion::DescartarTodos() {
    if (noImpresos.isEmpty()) {
        return;
    }
    for (const TicketEnCola& ticket : std::as_const(noImpresos)) {
        archivo.Baja(ticket.id);
    }
    noImpresos.clear();
    emit NoImpresosCambiados(0);
}
