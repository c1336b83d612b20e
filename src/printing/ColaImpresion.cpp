#include "printing/ColaImpresion.h"

#include "platform/PuertoImpresora.h"
#include "platform/Reloj.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCola, "desk.printing.queue", QtInfoMsg)

constexpr int ErrorSinEnvioPagina = 482; // the runtime's "printer error"

} // namespace

QString TextoSinConfirmar() {
    return u"El programa se cerró antes de que la impresora confirmara este ticket."_s;
}

// One port's worker: a thread that sends that port's tickets one after the other.
struct ColaImpresion::Trabajador {
    std::mutex cerrojo;
    std::condition_variable aviso;
    std::deque<TicketEnCola> pendientes;
    bool parar = false;
    std::thread hilo;

    void Bucle(ColaImpresion* cola) {
        for (;;) {
            TicketEnCola ticket;
            {
                std::unique_lock bloqueo(cerrojo);
                aviso.wait(bloqueo, [this] { return parar || !pendientes.empty(); });
                if (parar) {
                    return;
                }
                ticket = std::move(pendientes.front());
                pendientes.pop_front();
            }
            ErrorEjecucion error;
            if (ticket.driver) {
                error = cola->envioPagina
                            ? cola->envioPagina(ticket.conexion, ticket.bytes)
                            : ErrorEjecucion{ErrorSinEnvioPagina,
                                             u"Esta instalación no puede imprimir con el "
                                             u"controlador de la impresora"_s};
            } else {
                error = cola->puerto.Enviar(ticket.conexion, ticket.bytes);
            }
            // Delivered on the queue's thread; dropped if the queue is already gone.
            QMetaObject::invokeMethod(
                cola, [cola, ticket, error] { cola->Terminado(ticket, error); },
                Qt::QueuedConnection);
        }
    }
};

ColaImpresion::ColaImpresion(PuertoImpresora& puerto, const Reloj& reloj, QString rutaArchivo,
                             QObject* parent)
    : QObject(parent), puerto(puerto), reloj(reloj), rutaArchivo(std::move(rutaArchivo)) {}

ColaImpresion::~ColaImpresion() {
    for (auto& [conexion, trabajador] : trabajadores) {
        {
            std::lock_guard bloqueo(trabajador->cerrojo);
            trabajador->parar = true;
        }
        trabajador->aviso.notify_all();
    }
    for (auto& [conexion, trabajador] : trabajadores) {
        if (trabajador->hilo.joinable()) {
            trabajador->hilo.join();
        }
    }
    // Results that arrived while joining are still in the event queue and will be dropped:
    // those tickets stay in the file as unconfirmed, never silently counted as printed.
    Guardar();
}

ErrorEjecucion ColaImpresion::CargarNoImpresos() {
    if (rutaArchivo.isEmpty() || !QFile::exists(rutaArchivo)) {
        return {};
    }
    QFile archivo(rutaArchivo);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return {ErrorEjecucion::PermisoDenegado,
                u"No se ha podido leer la lista de tickets sin imprimir: "_s +
                    archivo.errorString()};
    }
    QString error;
    const QList<TicketEnCola> leidos = LeerNoImpresos(archivo.readAll(), &error);
    archivo.close();
    if (!error.isEmpty()) {
        // Kept aside for whoever wants to look at it; the desk starts a new list.
        const QString aparte =
            rutaArchivo + u".danado-"_s + reloj.Ahora().toString(u"yyyyMMddHHmmss"_s);
        QFile::rename(rutaArchivo, aparte);
        return {75, error + u" Se ha guardado aparte en "_s + aparte};
    }
    for (TicketEnCola ticket : leidos) {
        ticket.id = siguienteId++;
        if (ticket.error.isEmpty()) {
            ticket.error = TextoSinConfirmar();
        }
        noImpresos.append(ticket);
    }
    if (!noImpresos.isEmpty()) {
        emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
    }
    return {};
}

quint64 ColaImpresion::Encolar(TicketEnCola ticket) {
    ticket.id = siguienteId++;
    if (!ticket.creado.isValid()) {
        ticket.creado = reloj.Ahora();
    }
    ticket.numeroError = 0;
    ticket.error.clear();
    ticket.fallo = QDateTime();
    // Tickets are laid out in a generously reserved buffer; one that waits hours for a dead
    // printer keeps only its bytes.
    ticket.bytes.squeeze();
    enCurso[ticket.id] = ticket;
    EnviarATrabajador(ticket);
    GuardarPronto();
    return ticket.id;
}

void ColaImpresion::EnviarATrabajador(const TicketEnCola& ticket) {
    std::unique_ptr<Trabajador>& trabajador = trabajadores[ticket.conexion];
    if (!trabajador) {
        trabajador = std::make_unique<Trabajador>();
        Trabajador* t = trabajador.get();
        t->hilo = std::thread([t, this] { t->Bucle(this); });
    }
    {
        std::lock_guard bloqueo(trabajador->cerrojo);
        trabajador->pendientes.push_back(ticket);
    }
    trabajador->aviso.notify_one();
}

void ColaImpresion::Terminado(TicketEnCola ticket, ErrorEjecucion error) {
    if (enCurso.erase(ticket.id) == 0) {
        return;
    }
    if (!error.HayError()) {
        qCDebug(lcCola) << "ticket" << ticket.id << "printed on" << ticket.nombreImpresora;
        GuardarPronto();
        emit TicketImpreso(ticket);
        return;
    }
    qCInfo(lcCola).noquote() << "ticket" << ticket.id << "failed on" << ticket.nombreImpresora
                             << ":" << error.descripcion;
    ticket.numeroError = error.numero;
    ticket.error = error.descripcion;
    ticket.fallo = reloj.Ahora();
    noImpresos.append(ticket);
    GuardarPronto();
    emit TicketFallido(ticket);
    emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
}

bool ColaImpresion::Reintentar(quint64 id) {
    for (qsizetype i = 0; i < noImpresos.size(); ++i) {
        if (noImpresos.at(i).id == id) {
            // Out of the list before it is sent: a second click finds nothing to send.
            TicketEnCola ticket = noImpresos.takeAt(i);
            emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
            ticket.creado = QDateTime();
            Encolar(ticket);
            return true;
        }
    }
    return false;
}

void ColaImpresion::ReintentarTodos() {
    const QList<TicketEnCola> todos = std::exchange(noImpresos, {});
    if (todos.isEmpty()) {
        return;
    }
    emit NoImpresosCambiados(0);
    for (TicketEnCola ticket : todos) {
        ticket.creado = QDateTime();
        Encolar(ticket);
    }
}

bool ColaImpresion::Descartar(quint64 id) {
    for (qsizetype i = 0; i < noImpresos.size(); ++i) {
        if (noImpresos.at(i).id == id) {
            noImpresos.removeAt(i);
            GuardarPronto();
            emit NoImpresosCambiados(static_cast<int>(noImpresos.size()));
            return true;
        }
    }
    return false;
}

void ColaImpresion::DescartarTodos() {
    if (noImpresos.isEmpty()) {
        return;
    }
    noImpresos.clear();
    GuardarPronto();
    emit NoImpresosCambiados(0);
}

bool ColaImpresion::EsperarVacia(int milisegundos) {
    const QDeadlineTimer plazo(milisegundos);
    while (!enCurso.empty() && !plazo.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!enCurso.empty()) {
            QCoreApplication::sendPostedEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return enCurso.empty();
}

void ColaImpresion::GuardarPronto() {
    // Several tickets of one order are written to the file once, after the order was dispatched.
    if (guardadoPendiente || rutaArchivo.isEmpty()) {
        return;
    }
    guardadoPendiente = true;
    QTimer::singleShot(0, this, [this] { Guardar(); });
}

void ColaImpresion::Guardar() {
    guardadoPendiente = false;
    if (rutaArchivo.isEmpty()) {
        return;
    }
    if (noImpresos.isEmpty() && enCurso.empty()) {
        if (QFile::exists(rutaArchivo) && !QFile::remove(rutaArchivo)) {
            qCWarning(lcCola) << "could not remove" << rutaArchivo;
        }
        return;
    }
    QSaveFile archivo(rutaArchivo);
    if (!archivo.open(QIODevice::WriteOnly)) {
        qCWarning(lcCola) << "could not write" << rutaArchivo << archivo.errorString();
        return;
    }
    // Tickets hold customers' names, addresses and telephones: never written where others read.
    if (!archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(lcCola) << "could not make" << rutaArchivo << "owner-only; not written";
        archivo.cancelWriting();
        return;
    }
    // Unprinted tickets, then those still on their way, saved as unconfirmed.
    EscritorNoImpresos escritor(archivo);
    for (const TicketEnCola& ticket : std::as_const(noImpresos)) {
        escritor.Escribir(ticket);
    }
    for (const auto& [id, ticket] : enCurso) {
        TicketEnCola sinConfirmar = ticket;
        sinConfirmar.error = TextoSinConfirmar();
        escritor.Escribir(sinConfirmar);
    }
    if (!escritor.Terminar()) {
        archivo.cancelWriting();
    }
    if (!archivo.commit()) {
        qCWarning(lcCola) << "could not write" << rutaArchivo << archivo.errorString();
    }
}
