/*
 * The window that closes the establishment for a while: ten period buttons, placed at the twips
 * positions that PeriodoCierreDe gives, plus a back button. Clicking a period asks
 * AperturaEstablecimiento to close. If the request was sent, every period button is disabled until
 * the answer's callback enables them again and hides the window. The back button only hides the
 * window.
 */
#include "opening/ui/FormCerrarEstablec.h"

#include "core/ui/Twips.h"

#include "core/ui/BotonColor.h"
#include "core/ui/Form1.h"
#include "core/ui/Logotipo.h"
#include "core/ui/SiempreEncima.h"

#include <QFont>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QColor Naranja(255, 153, 51);
const QColor Gris(192, 192, 192);

} // namespace

FormCerrarEstablec::FormCerrarEstablec(AperturaEstablecimiento& apertura, QWidget* parent)
    : QWidget(parent), apertura(apertura) {
    setObjectName(u"FormCerrarEstablec"_s);
    setWindowTitle(u"Cerrar Establecimiento"_s);
    setWindowIcon(IconoPrograma());
    // The twips constants are converted by Pixeles; the button positions use the same unit through
    // Rectangulo.
    setFixedSize(Pixeles(AnchoTwips), Pixeles(AltoTwips));

    QFont negrita = font();
    negrita.setPointSize(12);
    negrita.setBold(true);
    for (int indice = 0; indice < NumeroPeriodosCierre; ++indice) {
        const PeriodoCierre periodo = PeriodoCierreDe(indice);
        // Long captions wrap inside the button.
        auto* boton = new BotonColor(periodo.texto, this);
        boton->setObjectName(u"TiempoCerrar_"_s + QString::number(indice));
        boton->setProperty("indice", indice);
        boton->setGeometry(Rectangulo(periodo.izquierda, periodo.arriba, 2175, 1455));
        boton->setFont(negrita);
        Form1::PonerColorFondo(*boton, Naranja);
        connect(boton, &QPushButton::clicked, this, [this, indice] { TiempoCerrar_Click(indice); });
        // botones holds only the period buttons for PonerBotonesActivos, so the back button stays
        // usable while a close is on its way.
        botones[indice] = boton;
    }

    auto* atras = new BotonColor(u"<< Atrás"_s, this);
    atras->setObjectName(u"butCancelarCerrar"_s);
    atras->setGeometry(Rectangulo(4800, 240, 2055, 615));
    Form1::PonerColorFondo(*atras, Gris);
    connect(atras, &QPushButton::clicked, this, &FormCerrarEstablec::butCancelarCerrar_Click);
}

void FormCerrarEstablec::Abrir() {
    PonerSiempreEncima(*this, true);
}

void FormCerrarEstablec::TiempoCerrar_Click(int indice) {
    // The window goes once the close has been answered and shown; meanwhile its buttons send
    // nothing more.
    const QPointer<FormCerrarEstablec> yo(this);
    // The callback runs from the event loop, possibly after the window is gone, and the QPointer
    // check skips it then.
    if (apertura.CerrarPorPeriodo(indice, [yo] {
            if (yo) {
                yo->PonerBotonesActivos(true);
                yo->hide();
            }
        })) {
        // Buttons are disabled only when the close was sent. A refused or ignored close leaves
        // them active, because no callback would come to enable them again.
        PonerBotonesActivos(false);
    }
}

void FormCerrarEstablec::PonerBotonesActivos(bool activos) {
    for (QPushButton* boton : botones) {
        boton->setEnabled(activos);
    }
}

void FormCerrarEstablec::butCancelarCerrar_Click() {
    // Hiding does not stop a close already sent: its callback still enables the buttons again and
    // hides the window.
    hide();
}
