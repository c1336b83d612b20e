#pragma once

// What a desk's windows are built on, real except the clock and the message boxes: a program
// folder, the Linux platform on it, both transports, the services, the state and the backend
// client. Mostrador builds a whole desk on it; a test of one window builds that window on it.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "platform/Servicios.h"
#include "support/CarpetaPrograma.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QString>

#include <memory>

struct ServiciosPrueba {
    // On a program folder of its own. The services show their boxes on otrosDialogos when given,
    // on `dialogos` otherwise.
    ServiciosPrueba(const QString& urlHttps, const QString& urlHttp,
                    Dialogos* otrosDialogos = nullptr);
    // On the test's program folder, which may outlive it (a desk started again on it).
    ServiciosPrueba(const CarpetaProgramaTemporal& carpeta, const QString& urlHttps,
                    const QString& urlHttp, Dialogos* otrosDialogos = nullptr);
    ServiciosPrueba(const ServiciosPrueba&) = delete;
    ServiciosPrueba& operator=(const ServiciosPrueba&) = delete;

private:
    std::unique_ptr<CarpetaProgramaTemporal> carpetaPropia;

public:
    const CarpetaProgramaTemporal& carpeta;
    PlataformaPrueba plataforma;
    RelojFijo reloj;
    RegistroDialogos dialogos;
    Estado estado;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    Servicios servicios;
};
