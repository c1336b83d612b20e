/*
 * A window of three stacked buttons that stores in Estado who delivers the order and reports the
 * outcome to its owner through signals. Both delivery buttons go through Elegir with a fixed code,
 * "ES" or "BZ", and Atrás hides the window instead. Each of these paths returns at once while
 * Estado reports a reply in progress, on top of the buttons being handed to
 * BloquearDuranteRespuesta.
 */
#include "orders/ui/FormQuienReparte.h"

#include "core/Estado.h"
#include "core/ui/Logotipo.h"
#include "core/ui/SiempreEncima.h"
#include "orders/ui/BloqueoRespuesta.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormQuienReparte::FormQuienReparte(Estado& estado, QWidget* parent)
    : QWidget(parent), estado(estado) {
    setObjectName(u"FormQuienReparte"_s);
    setWindowTitle(u"Seleccionar reparto"_s);
    setWindowIcon(IconoPrograma());

    auto* columna = new QVBoxLayout(this);
    // Each call appends a button with a 40-pixel minimum height, so the buttons stack in the order
    // they are created.
    const auto boton = [this, columna](const QString& nombre, const QString& texto) {
        auto* nuevo = new QPushButton(texto, this);
        nuevo->setObjectName(nombre);
        nuevo->setMinimumHeight(40);
        columna->addWidget(nuevo);
        return nuevo;
    };
    QPushButton* mis = boton(u"butRepMisRepartidores"_s, u"MIS REPARTIDORES"_s);
    QPushButton* brinzola = boton(u"butRepBrinzola"_s, u"BRINZOLA"_s);
    QPushButton* atras = boton(u"butCancelarSelReparto"_s, u"<< Atrás"_s);
    connect(mis, &QPushButton::clicked, this, &FormQuienReparte::butRepMisRepartidores_Click);
    connect(brinzola, &QPushButton::clicked, this, &FormQuienReparte::butRepBrinzola_Click);
    connect(atras, &QPushButton::clicked, this, &FormQuienReparte::butCancelarSelReparto_Click);
    BloquearDuranteRespuesta(estado, *this, {mis, brinzola, atras});
}

void FormQuienReparte::Abrir() {
    PonerSiempreEncima(*this, true);
}

void FormQuienReparte::Elegir(const QString& tipoReparto) {
    if (estado.RespuestaEnCurso()) {
        return;
    }
    // The code is stored before the signal, so a handler of RepartoElegido already reads the new
    // choice.
    estado.ElegirReparto(tipoReparto);
    emit RepartoElegido();
}

void FormQuienReparte::butRepMisRepartidores_Click() {
    Elegir(u"ES"_s);
}

void FormQuienReparte::butRepBrinzola_Click() {
    Elegir(u"BZ"_s);
}

void FormQuienReparte::butCancelarSelReparto_Click() {
    if (estado.RespuestaEnCurso()) {
        return;
    }
    hide();
    emit AtrasElegido();
}
