// Alerts beyond the melody wired to the desk: the escalation of unanswered orders and messages,
// desktop notifications, the sound check and the "Avisos" settings tab.

#include "app/EscritorioAvisos.h"

#include "app/DialogosNotificacion.h"
#include "app/Escritorio.h"
#include "avisos/TicketAviso.h"
#include "avisos/ui/PestannaAvisos.h"
#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "core/ui/Twips.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "platform/Dialogos.h"
#include "platform/Plataforma.h"
#include "platform/Reloj.h"
#include "platform/ReproductorAudio.h"
#include "platform/Servicios.h"
#include "settings/ui/FormConfig.h"
#include "sound/Melodia.h"

#include <QApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The pace of the escalation check: once per second.
constexpr int IntervaloAvisosMs = 1000;
// The sound is checked once a minute.
constexpr int IntervaloSonidoMs = 60000;
constexpr int VolumenCompleto = 100;

// showNormal also restores a minimised window before raising it.
void Traer(QWidget& ventana) {
    ventana.showNormal();
    ventana.raise();
    ventana.activateWindow();
}

// For example, 3 gives "sin responder desde hace 3 min".
QString SinResponder(int minutos) {
    return u"sin responder desde hace %1 min"_s.arg(minutos);
}

} // namespace

AvisosEscritorio::AvisosEscritorio(Escritorio& escritorio, Estado& estado,
                                   const Servicios& servicios,
                                   const ServiciosAvisos& serviciosAvisos, QObject* parent)
    : QObject(parent), escritorio(escritorio), estado(estado), servicios(servicios),
      escalada(servicios.reloj), notificaciones(serviciosAvisos.bus),
      sonido(serviciosAvisos.servidorSonido) {
    Form1& principal = escritorio.Principal();
    // The title is captured before any wait changes it; PonerTitulo builds on it and the
    // destructor restores it.
    tituloBase = principal.windowTitle();

    // The settings are applied even when reading produced a warning; the warning is only passed on
    // through Notificar.
    const LecturaAjustesAvisos lectura = LeerAjustesAvisos(RutaAjustesAvisos(servicios.plataforma));
    escalada.PonerAjustes(lectura.ajustes);
    if (!lectura.aviso.isEmpty()) {
        estado.Notificar(lectura.aviso);
    }

    // Over the lower edge of the logo, which is only decoration: hidden while the sound is fine.
    labelSonido = new QLabel(principal.centralWidget());
    labelSonido->setObjectName(u"LabelSonido"_s);
    labelSonido->setAlignment(Qt::AlignCenter);
    labelSonido->setWordWrap(true);
    labelSonido->setGeometry(Rectangulo(360, 2700, 9855, 435));
    labelSonido->setStyleSheet(
        u"background-color: rgb(255, 0, 0); color: white; font-weight: bold;"_s);
    labelSonido->hide();

    // The escalation decides when each step happens; this class turns each step into
    // notifications, alerts, printing and the window title.
    connect(&escalada, &EscaladaAvisos::Anunciar, this, &AvisosEscritorio::Anunciar);
    connect(&escalada, &EscaladaAvisos::Insistir, this, &AvisosEscritorio::Insistir);
    connect(&escalada, &EscaladaAvisos::ImprimirAviso, this, &AvisosEscritorio::ImprimirAviso);
    connect(&escalada, &EscaladaAvisos::MinutosCambiados, this, &AvisosEscritorio::PonerTitulo);
    connect(&escalada, &EscaladaAvisos::Terminada, this, &AvisosEscritorio::Terminada);

    // An announcement shows its window after it is recorded: look once it is on screen. An
    // answer or a withdrawal ends its wait at once.
    connect(&estado, &Estado::PendientesCambiados, this, [this](CambioPendientes cambio) {
        // Changes of kind Olvidados trigger no review.
        if (cambio == CambioPendientes::Olvidados) {
            return;
        }
        if (EsAnuncio(cambio)) {
            QTimer::singleShot(0, this, &AvisosEscritorio::Revisar);
        } else {
            Revisar();
        }
    });

    connect(&notificaciones, &NotificacionesEscritorio::AccionElegida, this,
            &AvisosEscritorio::Ver);
    // When the desktop notification bus is unavailable, a single notice explains that the melody
    // and the flashing remain.
    connect(&notificaciones, &NotificacionesEscritorio::NoDisponible, this, [this] {
        this->estado.Notificar(u"Las notificaciones del escritorio no están disponibles: los "
                               "pedidos nuevos se avisan con la melodía y el parpadeo."_s);
    });

    timerAvisos.setObjectName(u"TimerAvisos"_s);
    timerAvisos.setInterval(IntervaloAvisosMs);
    connect(&timerAvisos, &QTimer::timeout, this, &AvisosEscritorio::Tick);
    timerAvisos.start();

    connect(&sonido, &ComprobadorSonido::Comprobado, this, &AvisosEscritorio::MostrarSonido);
    timerSonido.setObjectName(u"TimerSonido"_s);
    timerSonido.setInterval(IntervaloSonidoMs);
    connect(&timerSonido, &QTimer::timeout, &sonido, &ComprobadorSonido::Comprobar);
    // The first check runs immediately rather than waiting a full minute; with comprobarSonido
    // off, neither the timer nor the check runs.
    if (serviciosAvisos.comprobarSonido) {
        timerSonido.start();
        sonido.Comprobar();
    }
    if (lectura.ajustes.notificaciones) {
        notificaciones.Comprobar();
    }
    // An order or message already pending at construction starts its wait now, without waiting for
    // the first tick.
    Revisar();
}

// labelSonido is a guarded pointer: it is null if the main window's central widget has already
// deleted it. The title is reset only when waits remain, because the last wait to end has already
// restored tituloBase through Terminada.
AvisosEscritorio::~AvisosEscritorio() {
    if (labelSonido) {
        delete labelSonido.data();
    }
    if (!escalada.Esperas().isEmpty()) {
        escritorio.Principal().setWindowTitle(tituloBase);
    }
}

QString AvisosEscritorio::Clave(const Espera& espera) {
    // For example, order "123" gives "pedido:123" and message "45" gives "mensaje:45". The key
    // names the desktop notification and indexes contenidos.
    return (espera.tipo == TipoEspera::Pedido ? u"pedido:"_s : u"mensaje:"_s) + espera.id;
}

QString AvisosEscritorio::ClaveSonido() {
    return u"sonido"_s;
}

QString AvisosEscritorio::Titulo(const QString& base, const Espera& espera) {
    // For example, base "X", order 123 waiting 5 minutes gives "X - Pedido 123 esperando 5 min".
    const QString que = espera.tipo == TipoEspera::Pedido
                            ? u"Pedido "_s + NotificacionesEscritorio::TextoPlano(espera.id)
                            : u"Mensaje"_s;
    return base + u" - "_s + que + u" esperando %1 min"_s.arg(espera.minutos);
}

void AvisosEscritorio::PonerAjustes(const AjustesAvisos& ajustes) {
    const bool antes = escalada.Ajustes().notificaciones;
    escalada.PonerAjustes(ajustes);
    // Notifications are closed only when they are switched from on to off; switching them on shows
    // nothing until the next announcement or insistence.
    if (antes && !ajustes.notificaciones) {
        for (const Espera& espera : escalada.Esperas()) {
            notificaciones.Cerrar(Clave(espera));
        }
        notificaciones.Cerrar(ClaveSonido());
    }
}

// At most one order wait is kept, the one for the pending order: any other order wait is ended
// first. Loops run over a copy so that Terminar can change the list without disturbing the
// iteration.
void AvisosEscritorio::Revisar() {
    if (estado.PedidoPendiente() && !estado.Pedido.NumeroPedido.isEmpty()) {
        const QString numero = estado.Pedido.NumeroPedido;
        for (const Espera& espera : QList<Espera>(escalada.Esperas())) {
            if (espera.tipo == TipoEspera::Pedido && espera.id != numero) {
                escalada.Terminar(TipoEspera::Pedido, espera.id);
            }
        }
        escalada.Empezar(TipoEspera::Pedido, numero, numero);
    } else {
        for (const Espera& espera : QList<Espera>(escalada.Esperas())) {
            if (espera.tipo == TipoEspera::Pedido) {
                escalada.Terminar(TipoEspera::Pedido, espera.id);
            }
        }
    }

    const std::optional<Mensaje>& mensaje = escritorio.MensajeActual();
    if (estado.MensajePendiente() && mensaje) {
        // When idTexto is empty the numeric id is used, so idTexto "" with id 45 gives "45".
        const QString id =
            mensaje->idTexto.isEmpty() ? QString::number(mensaje->id) : mensaje->idTexto;
        for (const Espera& espera : QList<Espera>(escalada.Esperas())) {
            if (espera.tipo == TipoEspera::Mensaje && espera.id != id) {
                escalada.Terminar(TipoEspera::Mensaje, espera.id);
            }
        }
        escalada.Empezar(TipoEspera::Mensaje, id, mensaje->numeropedidoest);
    } else {
        for (const Espera& espera : QList<Espera>(escalada.Esperas())) {
            if (espera.tipo == TipoEspera::Mensaje) {
                escalada.Terminar(TipoEspera::Mensaje, espera.id);
            }
        }
    }
}

void AvisosEscritorio::Tick() {
    // The review runs before the check, so waits that are over are ended before any step can fire
    // for them. While insisting, the volume is pushed back to full every second.
    Revisar();
    escalada.Comprobar();
    if (volumenForzado) {
        ForzarVolumen();
    }
}

Notificacion AvisosEscritorio::NotificacionDe(const Espera& espera) {
    Notificacion n;
    if (espera.tipo == TipoEspera::Pedido) {
        const Pedido& pedido = estado.Pedido;
        n.resumen = u"¡NUEVO PEDIDO! "_s + espera.id;
        // Any delivery method other than "Recogen" is shown as home delivery. A total "12,50"
        // becomes "Total: 12,50 €"; a total that already contains € is left as it is.
        n.cuerpo = pedido.FormaEntrega == u"Recogen"_s ? u"Recogen"_s : u"Envío a domicilio"_s;
        if (!pedido.Total.isEmpty()) {
            n.cuerpo += u"\nTotal: "_s + pedido.Total;
            if (!pedido.Total.contains(u'€')) {
                n.cuerpo += u" €"_s;
            }
        }
        n.accion = u"Ver pedido"_s;
        return n;
    }
    const std::optional<Mensaje>& mensaje = escritorio.MensajeActual();
    n.resumen = u"¡NUEVO MENSAJE!"_s;
    // The cancellation wording takes precedence over the plain mention of the order number.
    if (mensaje && mensaje->solicitudCancelacion) {
        n.cuerpo = u"Solicitud de cancelación del pedido "_s + espera.numeroPedido;
    } else if (!espera.numeroPedido.isEmpty()) {
        n.cuerpo = u"Mensaje sobre el pedido "_s + espera.numeroPedido;
    } else {
        n.cuerpo = u"Mensaje de un cliente"_s;
    }
    n.accion = u"Ver mensaje"_s;
    return n;
}

// Returns null when the window has not been loaded, and then no alert is raised.
QWidget* AvisosEscritorio::VentanaDe(const Espera& espera) {
    if (espera.tipo == TipoEspera::Pedido) {
        return escritorio.PedidoNuevoCargado();
    }
    return escritorio.MensajeNuevoCargado();
}

void AvisosEscritorio::Anunciar(const Espera& espera) {
    const QString clave = Clave(espera);
    // The content is stored even when notifications are off, so Insistir can build on it later and
    // Terminada can remove it.
    contenidos.insert(clave, NotificacionDe(espera));
    if (escalada.Ajustes().notificaciones) {
        notificaciones.Mostrar(clave, contenidos.value(clave));
    }
    if (QWidget* ventana = VentanaDe(espera)) {
        QApplication::alert(ventana);
    }
}

void AvisosEscritorio::Insistir(const Espera& espera) {
    volumenForzado = true;
    ForzarVolumen();
    const QString clave = Clave(espera);
    if (escalada.Ajustes().notificaciones) {
        Notificacion n = contenidos.value(clave);
        // For example, 150 seconds gives 2, so the summary reads "¡PEDIDO 123 SIN RESPONDER DESDE
        // HACE 2 MIN!"; under a minute still shows 1. The body and action come from the content
        // stored by Anunciar.
        const int minutos = static_cast<int>(espera.desde.secsTo(servicios.reloj.Ahora()) / 60);
        n.resumen = (espera.tipo == TipoEspera::Pedido ? u"¡PEDIDO "_s + espera.id + u" "_s
                                                       : u"¡MENSAJE "_s) +
                    SinResponder(std::max(minutos, 1)).toUpper() + u"!"_s;
        notificaciones.Mostrar(clave, n);
    }
    if (QWidget* ventana = VentanaDe(espera)) {
        QApplication::alert(ventana);
    }
}

void AvisosEscritorio::ForzarVolumen() {
    // Only the player back end has a volume of its own; the command back end plays at full
    // volume already.
    if (estado.ConfigGeneral.tiporeproaudio != 1) {
        return;
    }
    ReproductorAudio& reproductor = escritorio.Melodia().Reproductor();
    // The volume is set only when it differs, so the per-second call from Tick does nothing while
    // it is already full.
    if (reproductor.Volumen() != VolumenCompleto) {
        reproductor.PonerVolumen(VolumenCompleto);
    }
}

void AvisosEscritorio::ImprimirAviso(const Espera& espera) {
    DialogosNotificacion avisos(estado);
    QStringList errores;
    // Each error gathered while queueing the alert ticket is passed on as its own notice.
    EncolarTicketAviso(escritorio.Cola(), estado.ImpresorasConfiguradas(), escalada.Ajustes(),
                       espera, servicios.reloj, avisos, &errores);
    for (const QString& error : errores) {
        estado.Notificar(error);
    }
}

void AvisosEscritorio::Terminada(const Espera& espera) {
    const QString clave = Clave(espera);
    notificaciones.Cerrar(clave);
    contenidos.remove(clave);
    // The normal volume comes back only when the last wait ends, not when each one does.
    if (escalada.Esperas().isEmpty() && volumenForzado) {
        volumenForzado = false;
        escritorio.Melodia().AplicarVolumen();
    }
    PonerTitulo();
}

void AvisosEscritorio::PonerTitulo() {
    const QList<Espera>& esperas = escalada.Esperas();
    // The one that has waited longest.
    const Espera* primera = nullptr;
    for (const Espera& espera : esperas) {
        // The strict comparison keeps the earlier entry in the list when two waits started at the
        // same moment.
        if (!primera || espera.desde < primera->desde) {
            primera = &espera;
        }
    }
    escritorio.Principal().setWindowTitle(primera ? Titulo(tituloBase, *primera) : tituloBase);
}

void AvisosEscritorio::Ver(const QString& clave) {
    // A key that matches no wait, such as the sound key or a wait already ended, does nothing.
    for (const Espera& espera : escalada.Esperas()) {
        if (Clave(espera) != clave) {
            continue;
        }
        if (espera.tipo == TipoEspera::Pedido) {
            // An answer window already open is where the order is being answered.
            if (QWidget* ventana = escritorio.VentanaDeRespuestaVisible()) {
                Traer(*ventana);
                return;
            }
            Traer(escritorio.VentanaPedidoNuevo());
            return;
        }
        Traer(escritorio.VentanaMensajeNuevo());
        return;
    }
}

void AvisosEscritorio::MostrarSonido(const EstadoSonido& estadoSonido) {
    // A desk set to play no sound at all has nothing to be heard.
    const QString texto =
        estado.ConfigGeneral.cancelarsonido ? QString() : TextoProblemaSonido(estadoSonido);
    labelSonido->setText(texto);
    labelSonido->setVisible(!texto.isEmpty());
    if (texto.isEmpty()) {
        if (!problemaSonidoAvisado.isEmpty()) {
            notificaciones.Cerrar(ClaveSonido());
            problemaSonidoAvisado.clear();
        }
        return;
    }
    labelSonido->raise();
    // The last problem notified is remembered, so the check every minute does not repeat the same
    // notification; once the sound recovers it is cleared, and a problem that returns is notified
    // again.
    if (texto != problemaSonidoAvisado) {
        problemaSonidoAvisado = texto;
        if (escalada.Ajustes().notificaciones) {
            notificaciones.Mostrar(ClaveSonido(),
                                   Notificacion{u"BrinzolaPedidos"_s, texto, true, QString()});
        }
    }
}

void Escritorio::ActivarAvisos(const ServiciosAvisos& serviciosAvisos) {
    // The old instance is destroyed first, so its destructor restores the title before the new one
    // captures it as tituloBase.
    avisos.reset();
    avisos = std::make_unique<AvisosEscritorio>(*this, estado, servicios, serviciosAvisos);
}

void Escritorio::AgregarPestannaAvisos(FormConfig& ventana) {
    auto* pestanna = new PestannaAvisos;
    PaginaConfig acciones;
    // The file is read again each time the tab is opened, so the tab shows what is saved, not what
    // is running.
    acciones.iniciar = [this, pestanna] {
        const LecturaAjustesAvisos lectura =
            LeerAjustesAvisos(RutaAjustesAvisos(servicios.plataforma));
        if (!lectura.aviso.isEmpty()) {
            estado.Notificar(lectura.aviso);
        }
        pestanna->IniciarValores(lectura.ajustes, estado.ImpresorasConfiguradas());
    };
    // Returns false on invalid input or when writing fails; the running alerts receive the new
    // settings only after a successful save, and only if they are active.
    acciones.guardar = [this, pestanna] {
        const std::optional<AjustesAvisos> ajustes = pestanna->Leer(servicios.dialogos);
        if (!ajustes) {
            return false;
        }
        const ErrorEjecucion error =
            GuardarAjustesAvisos(RutaAjustesAvisos(servicios.plataforma), *ajustes);
        if (error.HayError()) {
            servicios.dialogos.Avisar(u"No se han podido guardar los avisos: "_s +
                                          error.descripcion,
                                      IconoDialogo::Error);
            return false;
        }
        if (avisos) {
            avisos->PonerAjustes(*ajustes);
        }
        return true;
    };
    ventana.AgregarPestanna(pestanna, u"Avisos"_s, std::move(acciones));
}
