/*
 * Builds and drives the fixed-size new-order window. Anunciar fills it from estado.Pedido, masks
 * the personal data when that setting is on, shows the window topmost and starts the blink timer,
 * which switches between white and the alert colour every second. Silencing emits Silenciado,
 * stops the blinking and starts a one-minute timer; if an order is still pending when it fires,
 * the melody and blinking resume. Accept and reject hide the window only when a receiver is
 * connected to their signal.
 */
#include "orders/ui/FormPedidoNuevo.h"

#include "core/ui/Twips.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "core/ui/Logotipo.h"
#include "core/ui/SiempreEncima.h"
#include "core/ui/SilencioAlCerrar.h"
#include "orders/LeerPedido.h"
#include "orders/Parpadeo.h"
#include "orders/ui/BloqueoRespuesta.h"
#include "orders/ui/VistaPedido.h"
#include "platform/Dialogos.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// ColorRgb's channels map one to one onto QColor's red, green and blue.
QColor Qcolor(const ColorRgb& color) {
    return QColor(color.rojo, color.verde, color.azul);
}

} // namespace

FormPedidoNuevo::FormPedidoNuevo(Estado& estado, Dialogos& dialogos, GanchosPedidoNuevo ganchos,
                                 QWidget* parent)
    : QWidget(parent), estado(estado), dialogos(dialogos), ganchos(std::move(ganchos)) {
    // Hooks for SilencioAlCerrar: whether the program is ending, stopping both timers, and
    // silencing the alert. this->ganchos names the member, not the moved-from constructor
    // parameter of the same name.
    cierre = new SilencioAlCerrar(*this, {[this] { return this->ganchos.ProgramaTerminando(); },
                                          [this] { DetenerTemporizadores(); },
                                          [this] {
                                              SilenciarPedidoNuevo();
                                          }});
    setObjectName(u"FormPedidoNuevo"_s);
    setWindowIcon(IconoPrograma());
    setFixedSize(Pixeles(AnchoTwips), Pixeles(AltoTwips));
    // Without automatic fill the palette's Window colour, and so the blinking, would not be
    // painted.
    setAutoFillBackground(true);
    PonerFondo(Qcolor(BlancoParpadeo));

    CrearControles();
    PonerTitulo();
    AplicarTamannoFuentes(estado.ConfigGeneral.tamannofuenteprincipales);

    connect(aceptar, &QPushButton::clicked, this, &FormPedidoNuevo::Aceptar_Click);
    connect(rechazar, &QPushButton::clicked, this, &FormPedidoNuevo::Rechazar_Click);
    connect(imprimir, &QPushButton::clicked, this, &FormPedidoNuevo::Imprimir_Click);
    connect(silenciar, &QPushButton::clicked, this, &FormPedidoNuevo::Silenciar_Click);
    connect(timerColorFondo, &QTimer::timeout, this, &FormPedidoNuevo::TimerColorFondo_Timer);
    connect(timerSilenciar, &QTimer::timeout, this, &FormPedidoNuevo::TimerSilenciar_Timer);
    // Only accept and reject are locked during an answer; Imprimir and Silenciar stay usable.
    BloquearDuranteRespuesta(estado, *this, {aceptar, rechazar});
    Form_Load();
}

FormPedidoNuevo::~FormPedidoNuevo() = default;

void FormPedidoNuevo::CrearControles() {
    CrearVistaPedido(*this);

    const auto boton = [this](const QString& nombre, const QString& texto, int izquierda) {
        auto* nuevo = new QPushButton(texto, this);
        nuevo->setObjectName(nombre);
        // All four buttons share one row and one size; each left edge is 4080 past the previous
        // one (120, 4200, 8280, 12360).
        nuevo->setGeometry(Rectangulo(izquierda, 8160, 3960, 735));
        return nuevo;
    };
    aceptar = boton(u"Aceptar"_s, u"Aceptar Pedido"_s, 120);
    rechazar = boton(u"Rechazar"_s, u"Rechazar"_s, 4200);
    imprimir = boton(u"Imprimir"_s, u"Imprimir"_s, 8280);
    silenciar = boton(u"Silenciar"_s, u"Silenciar 1 min."_s, 12360);

    // Below the order's rows, left of the amounts: the record did not have the shape it should.
    formatoNoValido = new QLabel(AvisoFormatoNoValido(), this);
    formatoNoValido->setObjectName(u"LabFormatoNoValido"_s);
    formatoNoValido->setGeometry(Rectangulo(120, 7380, 6240, 735));
    formatoNoValido->setWordWrap(true);
    formatoNoValido->setTextFormat(Qt::PlainText);
    formatoNoValido->setStyleSheet(u"color: rgb(255, 0, 0); font-weight: bold;"_s);
    // Stays hidden until MostrarPedido finds the order flagged FormatoNoValido.
    formatoNoValido->hide();

    timerColorFondo = new QTimer(this);
    timerColorFondo->setObjectName(u"TimerColorFondo"_s);
    timerSilenciar = new QTimer(this);
    timerSilenciar->setObjectName(u"TimerSilenciar"_s);
    // A coarse timer may stretch a minute by seconds; the silence lasts the minute it promises.
    timerSilenciar->setTimerType(Qt::PreciseTimer);
}

void FormPedidoNuevo::Form_Load() {
    // The silence timer starts stopped; only a silence starts it.
    timerSilenciar->stop();
}

void FormPedidoNuevo::PonerTitulo() {
    setWindowTitle(TituloPedidoNuevo(estado.ConfigGeneral.nombre));
}

bool FormPedidoNuevo::MostrarPedido() {
    // Set before filling, so the warning matches the current order even when the filling fails.
    formatoNoValido->setVisible(estado.Pedido.FormatoNoValido);
    return ::MostrarPedido(*this, estado.Pedido, estado.ConfigGeneral, dialogos);
}

void FormPedidoNuevo::OcultarDatosPersonales() {
    if (!estado.ConfigGeneral.ocultardatosperson) {
        return;
    }
    const QString oculto = TextoDatosOcultos();
    findChild<QLabel*>(u"LabCliente"_s)->setText(oculto);
    findChild<QPlainTextEdit*>(u"TxtDireccion"_s)->setPlainText(oculto);
    findChild<QLabel*>(u"LabTelefono"_s)->setText(oculto);
}

bool FormPedidoNuevo::Anunciar() {
    // Filling comes before masking, so the mask overwrites the freshly filled fields.
    const bool lleno = MostrarPedido();
    OcultarDatosPersonales();
    PonerSiempreEncima(*this, true);
    IniciarParpadeo();
    return lleno;
}

QColor FormPedidoNuevo::ColorFondo() const {
    return palette().color(QPalette::Window);
}

void FormPedidoNuevo::PonerFondo(const QColor& color) {
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, color);
    setPalette(paleta);
}

void FormPedidoNuevo::IniciarParpadeo() {
    if (!estado.ConfigGeneral.parpadeopednuevo) {
        return;
    }
    // With the phase true, the first tick, one interval later, paints the alert colour.
    faseParpadeo = true;
    timerColorFondo->setInterval(IntervaloParpadeoMs);
    timerColorFondo->start();
}

void FormPedidoNuevo::TimerColorFondo_Timer() {
    if (faseParpadeo) {
        PonerFondo(Qcolor(ColorAlerta(estado.ConfigGeneral.intensidadparpadeo)));
        faseParpadeo = false;
    } else {
        PonerFondo(Qcolor(BlancoParpadeo));
        faseParpadeo = true;
    }
}

void FormPedidoNuevo::SilenciarPedidoNuevo() {
    emit Silenciado();
    // Stopped first so that a second silence counts its full minute again.
    timerSilenciar->stop();
    timerSilenciar->setInterval(IntervaloSilencioMs);
    timerSilenciar->start();
    // Blinking runs only when parpadeopednuevo is on, so only then is it stopped and the
    // background set back to white.
    if (estado.ConfigGeneral.parpadeopednuevo) {
        timerColorFondo->stop();
        PonerFondo(Qcolor(BlancoParpadeo));
    }
}

void FormPedidoNuevo::TimerSilenciar_Timer() {
    // Stopped on its first timeout, so the timer fires once per silence.
    timerSilenciar->stop();
    // With no order pending when the minute ends, the silence simply ends: no melody and no
    // blinking.
    if (!estado.PedidoPendiente()) {
        return;
    }
    emit SilencioTerminado();
    IniciarParpadeo();
    // Brings the window back from minimised so that the resumed alert is seen.
    setWindowState(Qt::WindowNoState);
}

void FormPedidoNuevo::Silenciar_Click() {
    if (estado.ConfigGeneral.ocultardatosperson) {
        // Silencing shows the masked fields again, refilled from estado.Pedido.
        findChild<QLabel*>(u"LabCliente"_s)->setText(estado.Pedido.Cliente);
        findChild<QPlainTextEdit*>(u"TxtDireccion"_s)->setPlainText(estado.Pedido.FormaEntrega);
        findChild<QLabel*>(u"LabTelefono"_s)->setText(estado.Pedido.Telefono);
    }
    SilenciarPedidoNuevo();
}

void FormPedidoNuevo::Aceptar_Click() {
    if (estado.RespuestaEnCurso()) {
        return;
    }
    // The alert is silenced even when the window then stays on screen.
    SilenciarPedidoNuevo();
    // Without the acceptance windows the order stays on screen: hiding it would leave a
    // pending order nobody can reach.
    if (!isSignalConnected(QMetaMethod::fromSignal(&FormPedidoNuevo::AceptacionElegida))) {
        return;
    }
    hide();
    // Read after hiding; its caption goes to the scheduled window's LabelParaProg.
    const QLabel* para = findChild<QLabel*>(u"labPara"_s);
    // SiguientePasoAceptacion chooses which acceptance window opens, based on the order and the
    // settings.
    emit AceptacionElegida(SiguientePasoAceptacion(estado.Pedido, estado.ConfigGeneral),
                           para->text());
}

void FormPedidoNuevo::Rechazar_Click() {
    if (estado.RespuestaEnCurso()) {
        return;
    }
    SilenciarPedidoNuevo();
    // The same rule as for acceptance: with no receiver connected, the window stays on screen.
    if (!isSignalConnected(QMetaMethod::fromSignal(&FormPedidoNuevo::RechazoElegido))) {
        return;
    }
    hide();
    emit RechazoElegido();
}

void FormPedidoNuevo::Imprimir_Click() {
    // Slot 1 wins when both printers are set; slot 2 is used only when slot 1 has no printer name.
    for (int numero : {1, 2}) {
        if (!estado.ImpresorasConfiguradas()[numero].NombreImpresora.isEmpty()) {
            emit TicketUnicoElegido(numero);
            return;
        }
    }
    // Reached only when neither slot names a printer.
    dialogos.Avisar(u"Debe seleccionar una impresora en configuración de impresoras"_s);
}

void FormPedidoNuevo::AplicarTamannoFuentes(int principales) {
    AplicarTamannoFuentesPedido(*this, principales);
}

void FormPedidoNuevo::DetenerTemporizadores() {
    timerColorFondo->stop();
    timerSilenciar->stop();
}

void FormPedidoNuevo::Descargar() {
    cierre->Descargar();
}
