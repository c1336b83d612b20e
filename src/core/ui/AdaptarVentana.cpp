/*
 * Attaches to a window one Adaptador, a QObject child that filters the window's events. On each
 * Show it readies buttons and lists, marks the default button and fits captions with
 * AjustarTextos; afterwards, layout requests from the window or from containers without a layout
 * schedule one more fit on the next event-loop pass. Enter left by the focused control clicks
 * BotonPorDefecto, and Escape clicks the first back or cancel button found. Windows are recognised
 * only by objectName.
 */
#include "core/ui/AdaptarVentana.h"

#include "core/ui/AjusteTexto.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Windows the staff use during service: every button in them is a touch target.
bool EsVentanaDeServicio(const QString& nombre) {
    static constexpr std::array nombres = {
        u"FormPedidoNuevo",  u"FormAceptarPedido",     u"FormAceptarPedidoProg",
        u"FormQuienReparte", u"FormRechazarPedido",    u"FormNoCancelarPed",
        u"FormMensajeNuevo", u"FormTicketsNoImpresos",
    };
    for (const char16_t* n : nombres) {
        if (nombre == QStringView(n)) {
            return true;
        }
    }
    return false;
}

// Windows only ever opened by the staff's own click or key: they take the keyboard with them.
// Alerts (a new order, a new message) never do.
bool TomaTeclado(const QString& nombre) {
    static constexpr std::array nombres = {
        u"FormAceptarPedido",  u"FormAceptarPedidoProg", u"FormQuienReparte",
        u"FormRechazarPedido", u"FormNoCancelarPed",     u"FormProductosRechazarIngredientesPedido",
    };
    for (const char16_t* n : nombres) {
        if (nombre == QStringView(n)) {
            return true;
        }
    }
    return false;
}

// The default action of the windows that have one by name; the others take their "Aceptar",
// "Hecho" or "Guardar" button.
QString NombreBotonPorDefecto(const QString& ventana) {
    // A name found here is final: BotonPorDefecto then looks only for a child with that object
    // name, recursively, and returns null when there is none, without falling back to the
    // captions.
    static constexpr std::array<std::pair<const char16_t*, const char16_t*>, 6> tabla = {{
        {u"FormAdmin", u"butAceptar"},
        {u"FormPedidoNuevo", u"Aceptar"},
        {u"FormAceptarPedidoProg", u"AceptarProgramado"},
        {u"FormRechazarPedido", u"butRechazar"},
        {u"FormConfig", u"butAceptarConfig"},
        {u"FormImpresoras", u"butGuardar"},
    }};
    for (const auto& [nombre, boton] : tabla) {
        if (ventana == QStringView(nombre)) {
            return QString::fromUtf16(boton);
        }
    }
    return {};
}

bool Pulsable(const QAbstractButton* boton) {
    return boton != nullptr && boton->isVisible() && boton->isEnabled();
}

// The order of textos wins over the order of the buttons, so "<< Atrás" is chosen over a
// "Cancelar" in the same window; buttons belonging to a nested window are skipped.
QPushButton* BotonConTexto(QWidget& ventana, const QStringList& textos) {
    const QList<QPushButton*> botones = ventana.findChildren<QPushButton*>();
    for (const QString& texto : textos) {
        for (QPushButton* boton : botones) {
            if (boton->text() == texto && boton->window() == &ventana && Pulsable(boton)) {
                return boton;
            }
        }
    }
    return nullptr;
}

class Adaptador final : public QObject {
public:
    // As a child of the window the adaptor is destroyed with it, and its object name is what
    // AdaptarVentana looks for to avoid adding a second one.
    explicit Adaptador(QWidget& ventana) : QObject(&ventana), ventana(ventana) {
        setObjectName(u"AdaptadorVentana"_s);
        ventana.installEventFilter(this);
        if (TomaTeclado(ventana.objectName())) {
            ventana.setProperty("tomaTeclado", true);
        }
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &ventana);
        // WindowShortcut makes Escape act only while this window is the active one.
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, [this] {
            if (QPushButton* boton =
                    BotonConTexto(this->ventana, {u"<< Atrás"_s, u"Cancelar"_s, u"Cerrar"_s})) {
                boton->click();
            }
        });
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == &ventana) {
            switch (evento->type()) {
            case QEvent::Show:
                Preparar();
                break;
            case QEvent::KeyPress:
                return Intro(static_cast<QKeyEvent&>(*evento));
            default:
                break;
            }
        }
        if (evento->type() == QEvent::LayoutRequest && ventana.isVisible()) {
            ReajustarLuego();
        }
        return false;
    }

private:
    void Preparar() {
        const bool servicio = EsVentanaDeServicio(ventana.objectName());
        for (QPushButton* boton : ventana.findChildren<QPushButton*>()) {
            // Enter presses the focused button, as in a dialog.
            boton->setAutoDefault(true);
            if (servicio) {
                boton->setProperty(PropiedadAltoMinimo, AltoTactil);
            }
        }
        if (servicio) {
            for (QComboBox* lista : ventana.findChildren<QComboBox*>()) {
                lista->setProperty(PropiedadAltoMinimo, AltoTactil);
            }
        }
        // Set before AjustarTextos, since the default and auto-default features are part of the
        // style options FaltaBoton measures with.
        if (QPushButton* defecto = BotonPorDefecto(ventana)) {
            defecto->setDefault(true);
        }
        AjustarTextos(ventana);
        // Texts of controls placed by position change while the window is up: their
        // containers hear of it through a layout request.
        for (QWidget* w : ventana.findChildren<QWidget*>()) {
            // Only containers without a layout that hold widgets, that is, controls placed by
            // position, are watched; their layout requests feed ReajustarLuego.
            if (w->layout() == nullptr && !w->isWindow() &&
                !w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
                w->installEventFilter(this);
            }
        }
    }

    void ReajustarLuego() {
        // Many layout requests in one pass of the event loop yield a single AjustarTextos; the
        // flag is cleared when the deferred call runs, and the call is dropped if the adaptor is
        // gone by then.
        if (pendiente) {
            return;
        }
        pendiente = true;
        QTimer::singleShot(0, this, [this] {
            pendiente = false;
            if (ventana.isVisible()) {
                AjustarTextos(ventana);
            }
        });
    }

    bool Intro(const QKeyEvent& tecla) {
        // The keypad modifier is masked off so the keypad Enter counts; with Shift, Control or Alt
        // held the key passes on untouched.
        if ((tecla.key() != Qt::Key_Return && tecla.key() != Qt::Key_Enter) ||
            (tecla.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        // What the focused control did not take: a text box, a check box, a list.
        QPushButton* defecto = BotonPorDefecto(ventana);
        if (!Pulsable(defecto)) {
            return false;
        }
        defecto->click();
        return true;
    }

    QWidget& ventana;
    bool pendiente = false;
};

} // namespace

QPushButton* BotonPorDefecto(QWidget& ventana) {
    const QString nombre = NombreBotonPorDefecto(ventana.objectName());
    if (!nombre.isEmpty()) {
        return ventana.findChild<QPushButton*>(nombre);
    }
    // Uses isHidden rather than isVisible so it works before the window is on screen; the first
    // button of this window itself with one of the three captions wins.
    for (QPushButton* boton : ventana.findChildren<QPushButton*>()) {
        const QString texto = boton->text();
        if (boton->window() == &ventana && !boton->isHidden() &&
            (texto == u"Aceptar"_s || texto == u"Hecho"_s || texto == u"Guardar"_s)) {
            return boton;
        }
    }
    return nullptr;
}

void AdaptarVentana(QWidget& ventana) {
    // Looking only among direct children makes repeat calls harmless and ignores adaptors of
    // nested windows.
    if (ventana.findChild<QObject*>(u"AdaptadorVentana"_s, Qt::FindDirectChildrenOnly)) {
        return;
    }
    new Adaptador(ventana);
}
