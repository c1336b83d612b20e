// Settings screens wired to the main window's menu: printers, their extra options and kitchen
// categories, and the general settings.

#include "app/Escritorio.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "core/ui/LlamarGancho.h"
#include "platform/Plataforma.h"
#include "platform/Servicios.h"
#include "printing/TicketPrueba.h"
#include "settings/PuertosEscPos.h"
#include "settings/ui/FormCategoriasCocina.h"
#include "settings/ui/FormConfig.h"
#include "settings/ui/FormExtraConfigImpr.h"
#include "settings/ui/FormImpresoras.h"
#include "settings/ui/ImpresorasSistema.h"

using namespace Qt::StringLiterals;

namespace {

void Mostrar(QWidget& ventana) {
    ventana.show();
    ventana.raise();
    ventana.activateWindow();
}

// The printer test ticket from the values on screen. Kept in one place: it is the only print
// the settings screens start.
void ImprimirTicketPrueba(const ClassConfigImpresora& valores, PuertoImpresora& puerto,
                          const Servicios& servicios) {
    TicketPruebaESCPOS(valores, EntornoTicket{puerto, servicios.reloj, servicios.dialogos});
}

} // namespace

FormImpresoras& Escritorio::VentanaImpresoras() {
    return ventanas.Ventana<FormImpresoras>(u"FormImpresoras"_s, [this] {
        GanchosImpresoras ganchos;
        ganchos.ActualizarConfiguracion = [this] {
            return configuracion.ActualizarConfiguracion();
        };
        ganchos.MostrarExtraConfig = [this](int numero) {
            VentanaExtraConfigImpr().Editar(numero);
        };
        ganchos.MostrarCategoriasCocina = [this](int numero) {
            VentanaCategoriasCocina().Editar(numero);
        };
        ganchos.ImprimirPrueba = [this](const ClassConfigImpresora& valores) {
            ImprimirTicketPrueba(valores, puertoImpresora, servicios);
        };
        EquipoImpresoras equipo;
        equipo.instaladas = ImpresorasInstaladas();
        equipo.nombreEquipo = servicios.plataforma.NombreEquipo();
        equipo.puertos = ListarPuertosEscPos(u"/dev"_s, equipo.instaladas, equipo.nombreEquipo);
        return std::make_unique<FormImpresoras>(estado, cliente, servicios.dialogos, equipo,
                                                std::move(ganchos));
    });
}

FormExtraConfigImpr& Escritorio::VentanaExtraConfigImpr() {
    return ventanas.Ventana<FormExtraConfigImpr>(u"FormExtraConfigImpr"_s, [this] {
        return std::make_unique<FormExtraConfigImpr>(estado, servicios.dialogos);
    });
}

FormCategoriasCocina& Escritorio::VentanaCategoriasCocina() {
    return ventanas.Ventana<FormCategoriasCocina>(u"FormCategoriasCocina"_s, [this] {
        auto ventana = std::make_unique<FormCategoriasCocina>(estado, cliente, servicios.dialogos);
        ventana->AplicarTamannoFuenteLista(estado.ConfigGeneral.tamannofuentelistascheck);
        return ventana;
    });
}

FormConfig& Escritorio::VentanaConfig() {
    return ventanas.Ventana<FormConfig>(u"FormConfig"_s, [this] {
        GanchosConfig ganchos;
        ganchos.ReproduciendoMusica = [this] {
            return Principal().ReproduciendoMusica();
        };
        ganchos.PonerReproduciendoMusica = [this](bool valor) {
            Principal().PonerReproduciendoMusica(valor);
        };
        ganchos.AplicarTamannoFuentes = [this] {
            Principal().AplicarTamannoFuentes();
        };
        auto ventana = std::make_unique<FormConfig>(estado, cliente, servicios.dialogos, melodia,
                                                    std::move(ganchos));
        ventana->AplicarTamannoFuenteLista(estado.ConfigGeneral.tamannofuentelistascheck);
        AgregarPestannaAvisos(*ventana);
        return ventana;
    });
}

void Escritorio::ConectarAjustes() {
    GanchosForm1& ganchos = Principal().Ganchos();
    ganchos.MostrarImpresoras = [this] {
        FormImpresoras& ventana = VentanaImpresoras();
        ventana.CargarDatosImpresora();
        Mostrar(ventana);
    };
    ganchos.MostrarConfiguracion = [this] {
        FormConfig& ventana = VentanaConfig();
        Mostrar(ventana);
        ventana.IniciarValores();
    };
    ganchos.AplicarTamannoFuentesVentanas =
        [this, anterior = ganchos.AplicarTamannoFuentesVentanas](int principales, int listas) {
            LlamarGancho(anterior, principales, listas);
            if (auto* ventana = qobject_cast<FormConfig*>(ventanas.Cargada(u"FormConfig"_s))) {
                ventana->AplicarTamannoFuenteLista(listas);
            }
            if (auto* ventana = qobject_cast<FormCategoriasCocina*>(
                    ventanas.Cargada(u"FormCategoriasCocina"_s))) {
                ventana->AplicarTamannoFuenteLista(listas);
            }
        };
}
