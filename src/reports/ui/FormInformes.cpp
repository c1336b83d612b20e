/*
 * Builds the "Informes" window at fixed twip positions and turns each report button into one
 * InformeElegido signal. The helper lambdas create children owned by the window, name them and
 * place them; for buttons they also connect clicked to a slot. Every button sends both dates as
 * they stand in the boxes, whatever its option. Cerrar only hides the window, so the window and
 * its dates live on for the next show.
 */
#include "reports/ui/FormInformes.h"

#include "core/ui/BotonColor.h"
#include "core/ui/Logotipo.h"
#include "core/ui/TextoPlano.h"
#include "core/ui/Twips.h"
#include "reports/TotalesVentas.h"

#include <QDateEdit>
#include <QLabel>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int AnchoTwips = 5295;
constexpr int AltoTwips = 6120;

} // namespace

FormInformes::FormInformes(const QDate& hoy, QWidget* parent) : QWidget(parent) {
    setObjectName(u"FormInformes"_s);
    setWindowTitle(u"Informes"_s);
    setWindowIcon(IconoPrograma());
    // Sizes are given in twips and turned into pixels by Pixeles. The window cannot be resized, so
    // the Rectangulo positions of the children stay inside it.
    setFixedSize(Pixeles(AnchoTwips), Pixeles(AltoTwips));

    const auto boton = [this](const QString& nombre, const QString& texto, QRect lugar,
                              void (FormInformes::*accion)()) {
        auto* b = new BotonColor(texto, this);
        b->setObjectName(nombre);
        b->setGeometry(lugar);
        connect(b, &QPushButton::clicked, this, accion);
        return b;
    };
    boton(u"butHoy"_s, u"Ventas Hoy"_s, Rectangulo(240, 240, 4815, 495),
          &FormInformes::butHoy_Click);
    boton(u"butAyer"_s, u"Ventas Ayer"_s, Rectangulo(240, 840, 4815, 495),
          &FormInformes::butAyer_Click);
    boton(u"butUltimaSesion"_s, u"Ventas Última Sesión Hoy"_s, Rectangulo(240, 1440, 4815, 495),
          &FormInformes::butUltimaSesion_Click);
    boton(u"Command1"_s, u"Ventas Última Sesión Ayer"_s, Rectangulo(240, 2040, 4815, 495),
          &FormInformes::Command1_Click);

    const auto etiqueta = [this](const QString& nombre, const QString& texto, QRect lugar) {
        auto* l = EtiquetaPlana(texto, this);
        l->setObjectName(nombre);
        // Labels always show their text literally, never as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(lugar);
        return l;
    };
    QLabel* cabecera =
        etiqueta(u"labcabporfechas"_s, u"Por fechas:"_s, Rectangulo(240, 2760, 4815, 285));
    QFont negrita = cabecera->font();
    negrita.setBold(true);
    cabecera->setFont(negrita);

    const auto fecha = [this](const QString& nombre, const QDate& valor, QRect lugar) {
        auto* f = new QDateEdit(valor, this);
        f->setObjectName(nombre);
        f->setCalendarPopup(true);
        f->setDisplayFormat(u"dd/MM/yyyy"_s);
        f->setGeometry(lugar);
        return f;
    };
    etiqueta(u"labDesde"_s, u"Desde"_s, Rectangulo(240, 3180, 1095, 375));
    // Desde starts seven days before hoy and Hasta on hoy. Nothing here keeps the two in order.
    desde = fecha(u"DTDesdeInf"_s, hoy.addDays(-7), Rectangulo(1440, 3150, 3615, 405));
    etiqueta(u"labHasta"_s, u"Hasta:"_s, Rectangulo(240, 3720, 1095, 375));
    hasta = fecha(u"DTHastaInf"_s, hoy, Rectangulo(1440, 3690, 3615, 405));
    boton(u"Command2"_s, u"Imprimir"_s, Rectangulo(240, 4320, 4815, 495),
          &FormInformes::Command2_Click);
    boton(u"butCerrar"_s, u"Cerrar"_s, Rectangulo(240, 5280, 4815, 495),
          &FormInformes::butCerrar_Click);
}

void FormInformes::butHoy_Click() {
    emit InformeElegido(ResumenHoy, desde->date(), hasta->date());
}

void FormInformes::butAyer_Click() {
    emit InformeElegido(ResumenAyer, desde->date(), hasta->date());
}

void FormInformes::butUltimaSesion_Click() {
    emit InformeElegido(ResumenSesionHoy, desde->date(), hasta->date());
}

void FormInformes::Command1_Click() {
    emit InformeElegido(ResumenSesionAyer, desde->date(), hasta->date());
}

// The range button sends ResumenFechas. The other four buttons send the same two dates, which
// ConsultaTotales adds to the request only for ResumenFechas.
void FormInformes::Command2_Click() {
    emit InformeElegido(ResumenFechas, desde->date(), hasta->date());
}

void FormInformes::butCerrar_Click() {
    // Hides the window rather than closing or deleting it, so the typed dates remain when it is
    // shown again.
    hide();
}
