#pragma once

// One whole desk for end-to-end tests: the production wiring (Escritorio) with real HTTP against
// the fake backend, real windows (offscreen), SDL's dummy audio and a real printer port. The
// backend's paths and the configuration and order texts it sends come with it.

#include "app/Escritorio.h"
#include "core/AlmacenCredenciales.h"
#include "core/ui/Form1.h"
#include "platform/AudioSDL.h"
#include "platform/PuertoImpresoraLinux.h"
#include "support/BackendFalso.h"
#include "support/DatosConfiguracion.h"
#include "support/DatosPedido.h"
#include "support/EsperarPeticion.h"
#include "support/Rutas.h"
#include "support/ServiciosPrueba.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// The requests the backend received on one path, in order.
QList<BackendFalso::Peticion> PeticionesA(const BackendFalso& backend, const QString& ruta);
QByteArray LeerArchivo(const QString& ruta);

// One desk on the test's program folder: its services and state, and its windows.
struct Mostrador : ServiciosPrueba {
    Mostrador(const CarpetaProgramaTemporal& carpeta, const QString& urlHttps,
              const QString& urlHttp);

    // Shows the main window and waits for its first activation to end, with the poll it sent.
    void Arrancar() {
        Principal().show();
        QTRY_VERIFY_WITH_TIMEOUT(estado.Inicializado, 10000);
        QVERIFY(EsperarConsulta(escritorio->ConsultaPedidos()));
        QTRY_VERIFY_WITH_TIMEOUT(!escritorio->ProductosAgotados().Descargando(), 10000);
    }
    // Waits until no configuration download is on its way (a login's, the menu's "Actualizar"),
    // what follows its end included.
    [[nodiscard]] bool EsperarConfiguracion() {
        return QTest::qWaitFor([this] { return !escritorio->Configuracion().Descargando(); },
                               20000);
    }
    // One tick of the poll timer, its response handled.
    [[nodiscard]] bool Sondear() {
        Principal().TimerPedidos_Timer();
        return EsperarConsulta(escritorio->ConsultaPedidos());
    }

    Form1& Principal() { return escritorio->Principal(); }
    Melodia& melodia() { return escritorio->Melodia(); }
    QString TextoCaja(const QString& nombre) {
        return Principal().findChild<QLineEdit*>(nombre)->text();
    }

    MezcladorSDL mezclador;
    ComandosAudioSDL comandos;
    ReproductorAudioSDL reproductor;
    PuertoImpresoraLinux puerto{std::chrono::seconds(3)};
    std::unique_ptr<Escritorio> escritorio;
};

// Writes config.txt as a desk that logged in before would have it.
void GuardarLogin(const PlataformaPrueba& plataforma, qint32 id, const QString& password,
                  qint16 noIniciar);
