#pragma once

#include "printing/EnvioConEstado.h"
#include "printing/TicketEnCola.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One printer device's worker: a thread that sends that device's tickets one after the other and
// keeps what the printer has said about itself. When a printer that answers status says it
// cannot print, the worker holds: tickets given to it come back held at once, unsent, and it asks
// the printer every few seconds until it is ready again. It also asks an idle printer that is
// watched, so that the desk shows its state.
//
// Results are handed to callbacks on the worker's thread; they post them where they belong.
class TrabajadorImpresora {
public:
    // Sends one ticket, knowing what the printer is known to answer.
    using Envio = std::function<ResultadoEnvio(const TicketEnCola&, CapacidadEstado)>;
    using Sondeo = std::function<ConsultaEstado(const QString& conexion)>;
    using AlTerminar = std::function<void(const TicketEnCola&, const ResultadoEnvio&)>;
    // lista: the printer was holding and is ready now.
    using AlSondear = std::function<void(const ConsultaEstado&, bool lista)>;

    TrabajadorImpresora(Envio envio, Sondeo sondeo, AlTerminar alTerminar, AlSondear alSondear,
                        std::chrono::milliseconds intervalo);
    // Stops and waits for the ticket being sent (bounded by its port's time limit).
    ~TrabajadorImpresora();
    TrabajadorImpresora(const TrabajadorImpresora&) = delete;
    TrabajadorImpresora& operator=(const TrabajadorImpresora&) = delete;

    void Poner(const TicketEnCola& ticket);
    // Asks the idle printer on conexion every few seconds while vigilar is set.
    void Vigilar(bool vigilar, const QString& conexion);
    // Learns the printer again from its next ticket (another printer may be on the port now).
    void Olvidar();
    // Tells the thread to end after the ticket it is sending; the destructor waits for it.
    void Parar();

    bool Retenida() const;
    CapacidadEstado Capacidad() const;

private:
    void Bucle();

    Envio envio_;
    Sondeo sondeo_;
    AlTerminar alTerminar_;
    AlSondear alSondear_;
    std::chrono::milliseconds intervalo_;

    mutable std::mutex cerrojo_;
    std::condition_variable aviso_;
    std::deque<TicketEnCola> pendientes_;
    bool parar_ = false;
    bool vigilar_ = false;
    bool cambio_ = false; // what to watch changed: think again
    bool retenida_ = false;
    ErrorEjecucion motivo_;
    QString conexion_;
    CapacidadEstado capacidad_ = CapacidadEstado::Desconocida;
    std::thread hilo_;
};
