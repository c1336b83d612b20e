// Handlers of the main window: activation, timers, menu, buttons, close and unload.

#include "core/ui/Form1.h"

#include "core/Arranque.h"
#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/ui/FormAdmin.h"
#include "core/ui/Ventanas.h"
#include "platform/Dialogos.h"
#include "platform/Plataforma.h"
#include "platform/Reloj.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Windows that come and go without making the main window's return an activation: menus,
// tooltips and message boxes.
bool EsVentanaPasajera(const QWindow* ventana) {
    const Qt::WindowType tipo = ventana->type();
    if (tipo == Qt::Popup || tipo == Qt::ToolTip) {
        return true;
    }
    for (QWidget* superior : QApplication::topLevelWidgets()) {
        if (superior->windowHandle() == ventana) {
            return qobject_cast<QMessageBox*>(superior) != nullptr;
        }
    }
    return false;
}

} // namespace

void Form1::Form_Load() {
    if (estado.ModoActualizador) {
        return;
    }
    emit ListaAgotadosCreada();
}

void Form1::showEvent(QShowEvent* evento) {
    QMainWindow::showEvent(evento);
    // The first activation must not depend on the window manager giving the window the focus: a
    // desk started with the session may open behind other programs and must still poll.
    if (!activado) {
        QTimer::singleShot(0, this, &Form1::PrimeraActivacionTrasMostrar);
    }
}

void Form1::PrimeraActivacionTrasMostrar() {
    if (!activado && !descargado && isVisible()) {
        ultimaVentanaActiva = windowHandle();
        Form_Activate();
    }
}

void Form1::VentanaEnfocada(QWindow* ventana) {
    // Only a return from another of the desk's windows activates the main window again; coming
    // back from another program or from a message box does not.
    if (ventana == nullptr || descargado || EsVentanaPasajera(ventana)) {
        return;
    }
    const bool vuelve = ventana == windowHandle() && ultimaVentanaActiva != ventana;
    ultimaVentanaActiva = ventana;
    if (vuelve) {
        Form_Activate();
    }
}

void Form1::Form_Activate() {
    if (descargado) {
        return;
    }
    activado = true;
    if (estado.ModoActualizador) {
        emit ActivacionTerminada();
        return;
    }
    // The first activation's configuration download is on its way: an activation arriving
    // meanwhile must not start a second initialisation, and its own work waits for the first.
    if (enActivacion) {
        return;
    }
    if (estado.Inicializado) {
        TrasActivar(false);
        return;
    }
    enActivacion = true;
    Inicializar([this] {
        enActivacion = false;
        reproduciendoMusica = false;
        if (estado.ConfigGeneral.minimizartrasresp) {
            setWindowState(windowState() | Qt::WindowMinimized);
        }
        TrasActivar(true);
    });
}

void Form1::TrasActivar(bool primera) {
    if (!estado.PedidoPendiente()) {
        emit AgotadosDebidos();
    }
    if (!estado.PedidoPendiente() && !estado.MensajePendiente() &&
        (primera || estado.ConfigGeneral.comprobarpedidotrasaceptar)) {
        emit SondeoDebido();
    }
    emit ActivacionTerminada();
}

void Form1::Inicializar(std::function<void()> despues) {
    estado.OlvidarPendientes();
    estado.ActualizacionComprobada = false;

    const QPointer<Form1> yo(this);
    auto resto = [yo, despues = std::move(despues)](bool) {
        if (!yo || yo->descargado) {
            return;
        }
        yo->TrasPrimeraConfiguracion();
        if (despues) {
            despues();
        }
    };
    if (estado.Credenciales.idEstablecimiento > 0) {
        timerPrimeraConfig->setInterval(3000);
        timerPrimeraConfig->start();
        ganchos.ActualizarConfiguracion(std::move(resto));
        return;
    }
    resto(false);
}

void Form1::TrasPrimeraConfiguracion() {
    emit MelodiaConfigurada();
    if (estado.ConfigGeneral.tiporeproaudio == 1) {
        emit VolumenMelodiaConfigurado(int(estado.ConfigGeneral.volumenmelodiawmp));
    }

    rutasAcceso = CalcularRutasAcceso(plataforma);
    // Entries written by an earlier version may start a program that is not there.
    RepararAccesosDirectos(plataforma, rutasAcceso);
    // 1 means the user asked not to start with the session.
    if (estado.Credenciales.noIniciarConSistema != 1) {
        emit InicioConSesionDebido();
    }

    estado.Inicializado = true;
}

void Form1::TimerPedidos_Timer() {
    if (estado.PedidoPendiente() || estado.MensajePendiente()) {
        return;
    }
    emit SondeoDebido();
}

void Form1::TimerConfig_Timer() {
    if (estado.PedidoPendiente() || estado.MensajePendiente()) {
        return;
    }
    // The timer ticks every N milliseconds; the refresh itself runs at most every N seconds.
    const QDateTime ahora = reloj.Ahora();
    if (!RefrescoConfiguracionDebido(estado.FechaUltimaConfig, ahora,
                                     estado.ConfigGeneral.intervaloescaneoconfiguracion)) {
        return;
    }
    estado.FechaUltimaConfig = ahora;
    RefrescarConfiguracion();
}

void Form1::TimerPrimeraConfig_Timer() {
    // Stopped by the first download that succeeds (FinReintentosPrimeraConfig).
    RefrescarConfiguracion();
}

void Form1::RefrescarConfiguracion() {
    // Nobody waits for its end.
    ganchos.ActualizarConfiguracion({});
}

void Form1::TimerMusica_Timer() {
    emit MelodiaDebida();
}

void Form1::TimerPedActualizado_Timer() {
    emit ComprobacionPedidoDebida();
}

void Form1::Configuracion_Click() {
    emit ConfiguracionElegida();
}

void Form1::Impresora_Click() {
    emit ImpresorasElegidas();
}

void Form1::Actualizar_Click() {
    if (ganchos.ConfiguracionDescargando()) {
        dialogos.Avisar(TextoDescargaEnCurso(), IconoDialogo::Informacion);
        return;
    }
    const QPointer<Form1> yo(this);
    ganchos.ActualizarConfiguracion([yo](bool actualizada) {
        if (!yo || yo->descargado) {
            return;
        }
        if (actualizada) {
            yo->dialogos.Informar(u"Se ha actualizado la configuración correctamente"_s,
                                  IconoDialogo::Informacion);
        } else {
            yo->dialogos.Informar(u"No se ha podido actualizar la configuración. Por favor, "
                                  "compruebe su conexión a Internet."_s,
                                  IconoDialogo::Error);
        }
    });
}

void Form1::Musica_Click() {
    if (reproduciendoMusica) {
        emit MusicaDetenida();
        reproduciendoMusica = false;
    } else {
        emit MusicaElegida();
        reproduciendoMusica = true;
    }
}

void Form1::Actualizaciones_Click() {
    emit ComprobacionActualizacionesElegida();
}

void Form1::Admin_Click() {
    emit AdminElegido();
}

void Form1::butHistoricoPedidos_Click() {
    if (estado.PedidoPendiente()) {
        return;
    }
    emit HistoricoElegido();
}

void Form1::butUltimoMensaje_Click() {
    if (!ganchos.HayUltimoMensaje()) {
        dialogos.Avisar(u"No se ha encontrado mensaje reciente."_s, IconoDialogo::Informacion);
        return;
    }
    emit UltimoMensajeElegido();
}

void Form1::CommandProductosSinIngredientes_Click() {
    emit AgotadosElegidos();
}

void Form1::butInformes_Click() {
    emit InformesElegidos();
}

void Form1::butCerrar_Click() {
    emit CierreTemporalElegido();
}

void Form1::butCancelarCerrar_Click() {
    emit ReaperturaElegida();
}

void Form1::ListViewProductosNoIngredientes_Click(QTreeWidgetItem* fila) {
    emit FilaAgotadosClicada(fila);
}

void Form1::ListViewProductosNoIngredientes_ItemCheck(QTreeWidgetItem* fila) {
    emit FilaAgotadosMarcada(fila);
}

void Form1::closeEvent(QCloseEvent* evento) {
    if (descargado) {
        evento->accept();
        return;
    }
    // Only the user's close from the title bar or the system menu asks; the program's own close,
    // the session ending and a termination signal go ahead.
    const bool delUsuario = evento->spontaneous() && !cierrePorPrograma;
    if (delUsuario) {
        // The question's answer decides, later; the desk then closes itself.
        evento->ignore();
        Form_QueryUnload();
        return;
    }
    evento->accept();
    Form_Unload();
}

bool Form1::HayAlgoPendienteAlCerrar() {
    if (!estado.PedidoPendiente() && !estado.MensajePendiente() && !estado.RespuestaEnCurso()) {
        return false;
    }
    dialogos.Informar(TextoCierreConPendiente());
    return true;
}

void Form1::Form_QueryUnload() {
    // A second click on the close button while the first one is still being handled.
    if (preguntandoCierre || descargado) {
        return;
    }
    // Asked before the question and again after it and after the close request: an order
    // announced meanwhile must not vanish with the program.
    if (HayAlgoPendienteAlCerrar()) {
        return;
    }
    preguntandoCierre = true;
    dialogos.Preguntar(
        u"¿Está seguro que desea cerrar el programa? Si lo que desea es NO RECIBIR MÁS PEDIDOS "
        "POR UN TIEMPO, por favor, responda No y utilice el botón Cerrar Temporalmente de la "
        "pantalla principal."_s,
        this, [this](bool cerrar) { TrasPreguntaCierre(cerrar); });
}

void Form1::TrasPreguntaCierre(bool cerrar) {
    // The desk may have been unloaded while the question was open.
    if (!cerrar || descargado || HayAlgoPendienteAlCerrar()) {
        preguntandoCierre = false;
        return;
    }
    if (estado.IdEstablecimientoActivo == IdEstablecimientoSinCierre) {
        preguntandoCierre = false;
        Descargar();
        return;
    }
    // The establishment is reported closed first; the desk closes itself once that request has
    // been answered (or failed: a failure must not keep the desk open), unless something came in
    // meanwhile. Until then a second close from the title bar is ignored.
    // No new poll while the shop is reported closed; one already on its way may still bring an
    // order, which keeps the desk open.
    const bool sondeando = timerPedidos->isActive();
    timerPedidos->stop();
    cliente.PeticionAsincrona(u"establecimiento/cerrarAbrirEstablecHasta?id="_s +
                                  QString::number(estado.IdEstablecimientoActivo) + u"&accion=C"_s,
                              this,
                              [this, sondeando](const auto&) { TrasInformarCierre(sondeando); });
}

void Form1::TrasInformarCierre(bool sondeando) {
    preguntandoCierre = false;
    if (descargado) {
        return;
    }
    if (HayAlgoPendienteAlCerrar()) {
        // The desk stays: the poll resumes once what is pending has been answered.
        if (sondeando && !estado.PedidoPendiente() && !estado.MensajePendiente()) {
            timerPedidos->start();
        }
        return;
    }
    Descargar();
}

void Form1::Descargar() {
    if (descargado) {
        return;
    }
    cierrePorPrograma = true;
    close();
    // While a close is already being handled (the question is open) close() does nothing.
    if (!descargado) {
        Form_Unload();
    }
}

void Form1::Form_Unload() {
    if (descargado) {
        return;
    }
    descargado = true;
    timerConfig->stop();
    timerMusica->stop();
    timerPedActualizado->stop();
    timerPedidos->stop();
    timerPrimeraConfig->stop();
    emit DescargaEmpezada();
    ventanas.DescargarOtras();
    hide();
    emit Descargado();
}
