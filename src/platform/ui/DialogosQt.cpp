/*
 * Builds and runs the desk's message boxes with Qt. CrearCaja turns a button set and an icon into
 * a plain-text QMessageBox whose first listed button is the default, with the escape button chosen
 * by JuegoDe. Respuesta maps the pressed button back to a RespuestaDialogo, using the escape
 * button when none was pressed. Mostrar waits in exec. Abrir opens the box and answers a callback
 * once: from the finished signal, or from the event loop with the escape answer when the box is
 * destroyed first.
 */
#include "platform/ui/DialogosQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Ninguno, like any value outside the enum, falls through to NoIcon.
QMessageBox::Icon IconoCaja(IconoDialogo icono) {
    switch (icono) {
    case IconoDialogo::Informacion:
        return QMessageBox::Information;
    case IconoDialogo::Exclamacion:
        return QMessageBox::Warning;
    case IconoDialogo::Error:
        return QMessageBox::Critical;
    case IconoDialogo::Pregunta:
        return QMessageBox::Question;
    case IconoDialogo::Ninguno:
        break;
    }
    return QMessageBox::NoIcon;
}

struct Boton {
    QMessageBox::StandardButton estandar;
    QString texto;
    RespuestaDialogo respuesta;
};

const Boton botonAceptar{QMessageBox::Ok, u"Aceptar"_s, RespuestaDialogo::Aceptar};
const Boton botonCancelar{QMessageBox::Cancel, u"Cancelar"_s, RespuestaDialogo::Cancelar};
const Boton botonSi{QMessageBox::Yes, u"Sí"_s, RespuestaDialogo::Si};
const Boton botonNo{QMessageBox::No, u"No"_s, RespuestaDialogo::No};

// The buttons in order, and the one that closing the box stands for.
struct Juego {
    QList<Boton> botones;
    Boton escape;
};

// Each set lists its buttons in display order. For example, SiNo gives Si then No, with Si as the
// default and No on Escape. Aceptar, and any other value, gets a single Aceptar button that is
// also its escape button.
Juego JuegoDe(BotonesDialogo botones) {
    switch (botones) {
    case BotonesDialogo::AceptarCancelar:
        return {{botonAceptar, botonCancelar}, botonCancelar};
    case BotonesDialogo::SiNo:
        return {{botonSi, botonNo}, botonNo};
    case BotonesDialogo::SiNoCancelar:
        return {{botonSi, botonNo, botonCancelar}, botonCancelar};
    case BotonesDialogo::Aceptar:
        break;
    }
    return {{botonAceptar}, botonAceptar};
}

} // namespace

std::unique_ptr<QMessageBox> DialogosQt::CrearCaja(const QString& texto, BotonesDialogo botones,
                                                   IconoDialogo icono, const QString& titulo,
                                                   QWidget* padre) {
    auto caja = std::make_unique<QMessageBox>(padre);
    caja->setWindowTitle(titulo.isEmpty() ? TituloPrograma() : titulo);
    // Texts from the backend or from system errors may hold '<'; never read them as markup.
    caja->setTextFormat(Qt::PlainText);
    caja->setText(texto);
    caja->setIcon(IconoCaja(icono));

    const Juego juego = JuegoDe(botones);
    // The standard buttons are all set before relabelling, because button() only returns buttons
    // the box already has.
    QMessageBox::StandardButtons estandar;
    for (const Boton& boton : juego.botones) {
        estandar |= boton.estandar;
    }
    caja->setStandardButtons(estandar);
    for (const Boton& boton : juego.botones) {
        caja->button(boton.estandar)->setText(boton.texto);
    }
    // Every Juego has at least one button, so first() always has an element.
    caja->setDefaultButton(juego.botones.first().estandar);
    caja->setEscapeButton(juego.escape.estandar);
    return caja;
}

RespuestaDialogo DialogosQt::Respuesta(const QMessageBox& caja) {
    QAbstractButton* pulsado = caja.clickedButton();
    if (pulsado == nullptr) {
        // When nothing has been clicked, for example on a box not yet shown, the escape button
        // stands in. Asking before exec therefore yields the answer that closing the box would
        // give.
        pulsado = caja.escapeButton();
    }
    switch (caja.standardButton(pulsado)) {
    case QMessageBox::Yes:
        return RespuestaDialogo::Si;
    case QMessageBox::No:
        return RespuestaDialogo::No;
    case QMessageBox::Cancel:
        return RespuestaDialogo::Cancelar;
    // Ok, and any button not listed above, counts as Aceptar.
    default:
        return RespuestaDialogo::Aceptar;
    }
}

RespuestaDialogo DialogosQt::Mostrar(const QString& texto, BotonesDialogo botones,
                                     IconoDialogo icono, const QString& titulo) {
    // The parent window may be unloaded while the box waits (a timer runs meanwhile); it then
    // takes the box with it, which counts as closing the box.
    QMessageBox* caja =
        CrearCaja(texto, botones, icono, titulo, QApplication::activeWindow()).release();
    const QPointer<QMessageBox> vigilante(caja);
    // This is computed before exec because, if the parent deletes the box during the wait, there
    // is no box left to ask.
    const RespuestaDialogo alCerrar = Respuesta(*caja);
    caja->exec();
    if (vigilante.isNull()) {
        return alCerrar;
    }
    const RespuestaDialogo respuesta = Respuesta(*caja);
    delete caja;
    return respuesta;
}

void DialogosQt::Abrir(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
                       const QString& titulo, const QObject* contexto,
                       std::function<void(RespuestaDialogo)> alCerrar) {
    QMessageBox* caja =
        CrearCaja(texto, botones, icono, titulo, QApplication::activeWindow()).release();
    // Answered once: by the button pressed, or, when the parent window takes the box with it,
    // by the escape button. The continuation never runs inside the parent's destruction.
    struct Espera {
        QPointer<const QObject> vigilante;
        bool conContexto = false;
        bool respondida = false;
        std::function<void(RespuestaDialogo)> alCerrar;

        void Responder(RespuestaDialogo respuesta) {
            // exchange marks the wait answered on the first call, so any later call does nothing.
            // When a context was given and has been destroyed, the callback is skipped; with a
            // null context it always runs.
            if (std::exchange(respondida, true) || !alCerrar ||
                (conContexto && vigilante.isNull())) {
                return;
            }
            alCerrar(respuesta);
        }
    };
    // Both connections share this state, so whichever of them fires second finds respondida
    // already set.
    auto espera = std::make_shared<Espera>(
        Espera{QPointer<const QObject>(contexto), contexto != nullptr, false, std::move(alCerrar)});
    const RespuestaDialogo alDesaparecer = Respuesta(*caja);
    QObject::connect(caja, &QDialog::finished, caja, [caja, espera] {
        const QPointer<QMessageBox> vigilante(caja);
        espera->Responder(Respuesta(*caja));
        // The continuation may have unloaded the box's window, and the box with it.
        if (vigilante) {
            // The box is inside its own finished signal here, so it is deleted later rather than
            // at once.
            vigilante->deleteLater();
        }
    });
    // Connected to qApp, because the box itself is going away. The zero-delay timer moves the
    // answer out of the parent's destruction, and it does nothing if finished already answered.
    QObject::connect(caja, &QObject::destroyed, qApp, [espera, alDesaparecer] {
        QTimer::singleShot(0, qApp, [espera, alDesaparecer] { espera->Responder(alDesaparecer); });
    });
    // open returns at once, leaving the box modal to its parent window only.
    caja->open();
}
