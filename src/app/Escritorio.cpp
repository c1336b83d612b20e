#include "app/Escritorio.h"

#include "core/Estado.h"
#include "core/IntegracionEscritorio.h"
#include "core/ui/Form1.h"
#include "core/ui/FormAdmin.h"
#include "platform/Servicios.h"

#include <QAction>

using namespace Qt::StringLiterals;

Escritorio::Escritorio(Estado& estado, const Servicios& servicios, ClienteBackend& cliente,
                       InterpreteComandosAudio& comandosAudio, ReproductorAudio& reproductorAudio)
    : estado(estado), servicios(servicios), configuracion(estado, cliente, servicios.plataforma),
      melodia(estado, servicios.plataforma, comandosAudio, reproductorAudio),
      ventanas(estado, servicios, cliente) {
    ConectarPrincipal();
}

Escritorio::~Escritorio() = default;

FormAdmin& Escritorio::VentanaAdmin() {
    return ventanas.Ventana<FormAdmin>(u"FormAdmin"_s, [this] {
        AccionesAdmin acciones;
        acciones.ObtenerConfiguracion = [this] {
            return configuracion.ObtenerConfiguracion();
        };
        acciones.AplicarConfiguracion = [this] {
            Principal().AplicarConfiguracion();
        };
        return std::make_unique<FormAdmin>(estado, servicios, Principal().RutasAcceso(),
                                           std::move(acciones));
    });
}

void Escritorio::ConectarPrincipal() {
    Form1& principal = Principal();
    GanchosForm1& ganchos = principal.Ganchos();

    ganchos.ActualizarConfiguracion = [this] {
        return configuracion.ActualizarConfiguracion();
    };

    // The melody: prepared at start-up and with every configuration, started and stopped from the
    // menu; its caption and availability follow the melody's own signals.
    ganchos.PrepararMelodia = [this] {
        melodia.Preparar();
    };
    ganchos.PonerVolumenMelodia = [this](int) {
        melodia.AplicarVolumen();
    };
    ganchos.ReproducirMelodia = [this] {
        melodia.ReproducirMelodia();
    };
    ganchos.DetenerMelodia = [this] {
        melodia.DetenerMelodia();
    };
    QObject::connect(&melodia, &Melodia::TextoMenuMusica, &principal.Musica(), &QAction::setText);
    QObject::connect(&melodia, &Melodia::MenuMusicaHabilitado, &principal.Musica(),
                     &QAction::setEnabled);

    ganchos.RegistrarInicioSistema = [this] {
        RegistrarInicioWindows(estado, servicios.plataforma, Principal().RutasAcceso());
    };
    ganchos.MostrarAdmin = [this] {
        FormAdmin& admin = VentanaAdmin();
        admin.show();
        admin.raise();
        admin.activateWindow();
    };
}
