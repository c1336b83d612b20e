/*
 * Shows one tool button per configured printer in a row, labelled and coloured from the print
 * queue. PonerImpresoras rebuilds the buttons and keeps impresoras and indicadores in step index
 * by index; Refrescar and Indicador rely on that. Refrescar also runs on the queue's state and
 * unprinted-ticket signals, and reads each printer's state and count by its conexion.
 */
#include "printing/ui/PanelImpresoras.h"

#include "core/ui/TextoPlano.h"
#include "printing/ColaImpresion.h"

#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// SinEstado, SinDatos and any value outside the switch share the neutral colour returned after it.
QString Color(EstadoImpresora::Nivel nivel) {
    switch (nivel) {
    case EstadoImpresora::Nivel::Lista:
        return u"#40c040"_s;
    case EstadoImpresora::Nivel::Aviso:
        return u"#f0d020"_s;
    case EstadoImpresora::Nivel::Detenida:
        return u"#e04040"_s;
    case EstadoImpresora::Nivel::SinEstado:
    case EstadoImpresora::Nivel::SinDatos:
        break;
    }
    return u"#c0c0c0"_s;
}

} // namespace

PanelImpresoras::PanelImpresoras(ColaImpresion& cola, QWidget* parent)
    : QWidget(parent), cola(cola) {
    setObjectName(u"PanelImpresoras"_s);
    fila = new QHBoxLayout(this);
    fila->setContentsMargins(2, 0, 2, 0);
    fila->setSpacing(4);
    // The stretch comes first, and each button is inserted at the number of buttons already
    // placed, which keeps the buttons left-aligned in configured order before it.
    fila->addStretch();
    connect(&cola, &ColaImpresion::EstadoImpresoraCambiado, this, &PanelImpresoras::Refrescar);
    connect(&cola, &ColaImpresion::NoImpresosCambiados, this, &PanelImpresoras::Refrescar);
}

void PanelImpresoras::PonerImpresoras(const QList<Impresora>& nuevas) {
    // The old buttons are deleted before the list is rebuilt; a layout drops deleted widgets on
    // its own.
    qDeleteAll(indicadores);
    indicadores.clear();
    impresoras = nuevas;
    for (const Impresora& impresora : std::as_const(impresoras)) {
        auto* boton = new QToolButton(this);
        boton->setObjectName(u"Impresora_%1"_s.arg(impresora.slot));
        boton->setAutoRaise(false);
        // Copies are captured so a click reports the printer as it was when the button was made.
        const QString conexion = impresora.conexion;
        const QString nombre = impresora.nombre;
        connect(boton, &QToolButton::clicked, this,
                [this, conexion, nombre] { emit ImpresoraPulsada(conexion, nombre); });
        fila->insertWidget(static_cast<int>(indicadores.size()), boton);
        indicadores.append(boton);
    }
    Refrescar();
}

void PanelImpresoras::Refrescar() {
    for (qsizetype i = 0; i < impresoras.size(); ++i) {
        const Impresora& impresora = impresoras.at(i);
        QToolButton* boton = indicadores.at(i);
        const EstadoImpresora estado = cola.Estado(impresora.conexion);
        const int pendientes = cola.NoImpresosDe(impresora.conexion);
        // Names are the staff's own text: shown as plain text, never markup.
        boton->setText(pendientes > 0 ? u"%1 (%2)"_s.arg(impresora.nombre).arg(pendientes)
                                      : impresora.nombre);
        QString ayuda = estado.texto.isEmpty() ? u"Sin noticias de la impresora"_s : estado.texto;
        if (pendientes > 0) {
            ayuda += pendientes == 1 ? u"\n1 ticket sin imprimir"_s
                                     : u"\n%1 tickets sin imprimir"_s.arg(pendientes);
        }
        boton->setToolTip(TooltipPlano(ayuda));
        // The level is also stored on the button as the dynamic property "nivel".
        boton->setProperty("nivel", static_cast<int>(estado.nivel));
        boton->setStyleSheet(u"QToolButton { background-color: %1; border: 1px solid #808080; "
                             u"padding: 1px 6px; }"_s.arg(Color(estado.nivel)));
    }
}

// A linear search by slot; the first printer with that slot wins.
QToolButton* PanelImpresoras::Indicador(int slot) const {
    for (qsizetype i = 0; i < impresoras.size(); ++i) {
        if (impresoras.at(i).slot == slot) {
            return indicadores.at(i);
        }
    }
    return nullptr;
}
