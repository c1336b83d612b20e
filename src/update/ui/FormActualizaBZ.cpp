/*
 * A fixed-size window holding a label, a progress bar and the two downloaders, which the updater
 * connects to it. PonerMaximo sets the byte total and its scale, Avanzar adds each chunk to a
 * running count, and PonerACero restarts that count without changing the maximum.
 */
#include "update/ui/FormActualizaBZ.h"

#include "core/ui/TextoPlano.h"
#include "core/ui/Twips.h"
#include "update/DescargaActualizacion.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

#include <limits>

using namespace Qt::StringLiterals;

FormActualizaBZ::FormActualizaBZ(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(u"FormActualizaBZ"_s);
    setWindowTitle(u"Actualización BrinzolaPedidos"_s);
    setFixedSize(Pixeles(AnchoTwips), Pixeles(AltoTwips));

    etiqueta = EtiquetaPlana(u"Descargando actualización, por favor espere..."_s, this);
    etiqueta->setObjectName(u"Label1"_s);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setGeometry(Rectangulo(240, 240, 5820, 375));

    barra = new QProgressBar(this);
    barra->setObjectName(u"ProgressBar1"_s);
    barra->setGeometry(Rectangulo(240, 840, 5820, 495));
    barra->setRange(0, 100);
    barra->setValue(0);

    inet1 = new DescargaActualizacion(u"Inet1"_s, this);
    inet2 = new DescargaActualizacion(u"Inet2"_s, this);
}

void FormActualizaBZ::PonerMaximo(qint64 bytes) {
    escala = 1;
    // Divides by powers of 1024 until the total fits the bar's int range. For example, 3221225472
    // bytes exceeds 2147483647, so escala becomes 1024 and the maximum 3145728.
    while (bytes / escala > std::numeric_limits<int>::max()) {
        escala *= 1024;
    }
    acumulado = 0;
    barra->setRange(0, int(bytes / escala));
    barra->setValue(0);
}

void FormActualizaBZ::Avanzar(qint64 bytes) {
    acumulado += bytes;
    // Clamped to the maximum, so a body longer than announced keeps the bar full instead of past
    // its range.
    barra->setValue(int(qMin<qint64>(acumulado / escala, barra->maximum())));
}

void FormActualizaBZ::PonerACero() {
    acumulado = 0;
    barra->setValue(0);
}

void FormActualizaBZ::closeEvent(QCloseEvent* evento) {
    // The updater hides the window itself; a close always comes from the staff.
    evento->ignore();
    // The window stays open. The updater decides through CierrePedido whether a close cancels the
    // download.
    emit CierrePedido();
}
