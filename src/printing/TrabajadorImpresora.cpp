/*
 * Runs one thread per printer device. It takes queued tickets in order, sends each through envio_,
 * reports it through alTerminar_ and polls status through sondeo_ when needed. All state shared
 * with the caller's thread sits under cerrojo_. The thread drops the lock around each callback, so
 * Poner, Vigilar and the getters do not wait on a slow port. After a non-driver send comes back
 * Retenido, later non-driver tickets are reported held without being sent, until a poll finds the
 * printer ready.
 */
#include "printing/TrabajadorImpresora.h"

TrabajadorImpresora::TrabajadorImpresora(Envio envio, Sondeo sondeo, AlTerminar alTerminar,
                                         AlSondear alSondear, std::chrono::milliseconds intervalo)
    : envio_(std::move(envio)), sondeo_(std::move(sondeo)), alTerminar_(std::move(alTerminar)),
      alSondear_(std::move(alSondear)), intervalo_(intervalo) {
    // The thread is started in the body, after every member is initialised, because Bucle reads
    // them at once.
    hilo_ = std::thread([this] { Bucle(); });
}

TrabajadorImpresora::~TrabajadorImpresora() {
    // Parar must come before join. Otherwise a thread waiting with nothing pending would never
    // wake.
    Parar();
    if (hilo_.joinable()) {
        hilo_.join();
    }
}

void TrabajadorImpresora::Parar() {
    {
        const std::lock_guard bloqueo(cerrojo_);
        parar_ = true;
    }
    aviso_.notify_all();
}

void TrabajadorImpresora::Poner(const TicketEnCola& ticket) {
    {
        const std::lock_guard bloqueo(cerrojo_);
        pendientes_.push_back(ticket);
    }
    aviso_.notify_all();
}

void TrabajadorImpresora::Vigilar(bool vigilar, const QString& conexion) {
    {
        const std::lock_guard bloqueo(cerrojo_);
        vigilar_ = vigilar;
        // An empty conexion keeps the last one, so Vigilar(false, "") only stops watching.
        if (!conexion.isEmpty()) {
            conexion_ = conexion;
        }
        // cambio_ wakes the loop, which then works out sondear again and starts a fresh wait.
        cambio_ = true;
    }
    aviso_.notify_all();
}

void TrabajadorImpresora::Olvidar() {
    const std::lock_guard bloqueo(cerrojo_);
    // While the printer is held, its capacity is kept, because the poll that releases it requires
    // ConEstado.
    if (!retenida_) {
        capacidad_ = CapacidadEstado::Desconocida;
    }
}

bool TrabajadorImpresora::Retenida() const {
    const std::lock_guard bloqueo(cerrojo_);
    return retenida_;
}

CapacidadEstado TrabajadorImpresora::Capacidad() const {
    const std::lock_guard bloqueo(cerrojo_);
    return capacidad_;
}

void TrabajadorImpresora::Bucle() {
    std::unique_lock bloqueo(cerrojo_);
    const auto hayAlgo = [this] {
        return parar_ || cambio_ || !pendientes_.empty();
    };
    for (;;) {
        // Only a printer that answers is worth asking; a silent one would only cost a wait.
        const bool sondear = (vigilar_ || retenida_) && capacidad_ == CapacidadEstado::ConEstado &&
                             !conexion_.isEmpty();
        bool tiempo = false;
        if (sondear) {
            // wait_for returns false only when the whole interval passed with nothing to do. That
            // timeout is what allows a poll below.
            tiempo = !aviso_.wait_for(bloqueo, intervalo_, hayAlgo);
        } else {
            aviso_.wait(bloqueo, hayAlgo);
        }
        // Stopping wins over pending tickets: those still queued are neither sent nor reported.
        if (parar_) {
            return;
        }
        if (cambio_) {
            cambio_ = false;
            continue;
        }
        if (!pendientes_.empty()) {
            TicketEnCola ticket = std::move(pendientes_.front());
            pendientes_.pop_front();
            ResultadoEnvio resultado;
            // Driver tickets are sent even while the printer is held. They leave capacidad_,
            // conexion_ and the hold unchanged.
            if (retenida_ && !ticket.driver) {
                // Behind a held one: kept in order, unsent.
                resultado.tipo = ResultadoEnvio::Tipo::Retenido;
                resultado.error = motivo_;
                resultado.capacidad = capacidad_;
            } else {
                // The capacity is copied under the lock, because envio_ runs with the lock
                // released.
                const CapacidadEstado conocida = capacidad_;
                if (!ticket.driver) {
                    // conexion_ follows the port of the last ESC/POS ticket, so polls ask the port
                    // tickets actually go to.
                    conexion_ = ticket.conexion;
                }
                bloqueo.unlock();
                resultado = envio_(ticket, conocida);
                bloqueo.lock();
                if (!ticket.driver) {
                    capacidad_ = resultado.capacidad;
                    if (resultado.tipo == ResultadoEnvio::Tipo::Retenido) {
                        retenida_ = true;
                        motivo_ = resultado.error;
                    }
                }
            }
            bloqueo.unlock();
            alTerminar_(ticket, resultado);
            bloqueo.lock();
            continue;
        }
        if (tiempo && sondear) {
            const QString conexion = conexion_;
            bloqueo.unlock();
            const ConsultaEstado consulta = sondeo_(conexion);
            bloqueo.lock();
            bool lista = false;
            // A poll of a printer that is not held only reports its state. lista is true only on
            // the change from held to ready.
            if (retenida_) {
                if (consulta.estado && consulta.estado->Lista()) {
                    retenida_ = false;
                    lista = true;
                } else if (consulta.estado) {
                    motivo_.descripcion = consulta.estado->Motivo();
                }
            }
            bloqueo.unlock();
            alSondear_(consulta, lista);
            bloqueo.lock();
        }
    }
}
