#include "core/ui/SiempreEncima.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Some window systems (the offscreen one, some Wayland compositors) activate every window they
// map, whatever the window asks for. Such an activation comes right after the show; it is handed
// back to the window that had the keyboard. Anything later is the user's own doing and stands.
class DevolverActivacion final : public QObject {
public:
    static constexpr int PlazoMs = 300;
    static QString Nombre() { return QStringLiteral("DevolverActivacion"); }

    DevolverActivacion(QWidget& ventana, QWidget& anterior)
        : QObject(&ventana), ventana(ventana), anterior(&anterior) {
        setObjectName(Nombre());
        ventana.installEventFilter(this);
        QTimer::singleShot(PlazoMs, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == &ventana && evento->type() == QEvent::WindowActivate) {
            if (anterior && anterior->isVisible()) {
                anterior->activateWindow();
            }
            ventana.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& ventana;
    QPointer<QWidget> anterior;
};

} // namespace

void PonerSiempreEncima(QWidget& ventana, bool encima) {
    QWidget* const activa = QApplication::activeWindow();
    ventana.setAttribute(Qt::WA_ShowWithoutActivating);
    if (ventana.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != encima) {
        // Changing a window's flags hides it and leaves its place to be read as the frame's;
        // a window that had a place gets exactly that place back.
        const bool colocada = ventana.isVisible() || ventana.testAttribute(Qt::WA_Moved) ||
                              ventana.testAttribute(Qt::WA_Resized);
        const QRect lugar = ventana.geometry();
        ventana.setWindowFlag(Qt::WindowStaysOnTopHint, encima);
        if (colocada) {
            ventana.setGeometry(lugar);
        }
    }
    if (ventana.isVisible()) {
        return;
    }
    ventana.show();
    if (activa == &ventana || (activa != nullptr && ventana.property("tomaTeclado").toBool())) {
        // It had the keyboard before its flags changed: it keeps it. A window that only the
        // staff open, from the desk's window they were working in, takes it.
        ventana.activateWindow();
    } else if (activa != nullptr &&
               ventana.findChild<QObject*>(DevolverActivacion::Nombre(),
                                           Qt::FindDirectChildrenOnly) == nullptr) {
        new DevolverActivacion(ventana, *activa);
    }
}
