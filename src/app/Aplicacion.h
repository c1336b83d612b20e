#pragma once

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "platform/AudioSDL.h"
#include "platform/PlataformaLinux.h"
#include "platform/PuertoImpresoraLinux.h"
#include "platform/Reloj.h"
#include "platform/Servicios.h"
#include "platform/ui/DialogosQt.h"

#include <memory>

class QApplication;
class AvisoTerminacion;
class Escritorio;
class ModoActualizador;

// The desk as one object: its state, its services and its windows, wired together. Nothing here
// is process-wide except what the operating system forces (see AvisoTerminacion).
class Aplicacion {
public:
    // Exit status of an updater started without its id and password.
    static constexpr int SalidaSinActualizador = 2;

    // plataforma is built before the QApplication so that a second instance can end before Qt
    // says anything; it outlives this object.
    Aplicacion(QApplication& aplicacion, PlataformaLinux& plataforma);
    ~Aplicacion();
    Aplicacion(const Aplicacion&) = delete;
    Aplicacion& operator=(const Aplicacion&) = delete;

    // Start-up, the main window and the event loop; returns the process exit status.
    int Ejecutar();

private:
    // The process started as the updater copy.
    int EjecutarActualizador();

    QApplication& aplicacion;
    PlataformaLinux& plataforma;
    RelojSistema reloj;
    DialogosQt dialogos;
    Estado estado;
    PeticionWinInet transporteWinInet;
    PeticionInet transporteInet;
    ClienteBackend cliente;
    Servicios servicios;
    MezcladorSDL mezclador;
    ComandosAudioSDL comandosAudio;
    ReproductorAudioSDL reproductorAudio;
    PuertoImpresoraLinux puertoImpresora;
    std::unique_ptr<AvisoTerminacion> avisoTerminacion;
    std::unique_ptr<Escritorio> escritorio;
    std::unique_ptr<ModoActualizador> modoActualizador;
};
