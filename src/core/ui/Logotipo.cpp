/*
 * Paints the program's artwork with QPainter at run time. DibujarEmblema draws a filled disc with
 * a white line, arch and dot on a transparent ground; IconoPrograma gathers it at seven sizes into
 * one icon; DibujarLogotipo puts an emblem three quarters of the height tall at the left of a
 * white pixmap, with two lines of text beside it.
 */
#include "core/ui/Logotipo.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

const QColor Naranja(245, 124, 0);
const QColor Gris(64, 64, 64);

} // namespace

QPixmap DibujarEmblema(int lado, qreal escala) {
    // The pixmap holds lado×escala device pixels but is painted in lado logical pixels: lado 32 at
    // escala 2 is 64×64 pixels drawn as 32.
    QPixmap imagen(qRound(lado * escala), qRound(lado * escala));
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);

    // Every coordinate below is a fraction of the side, so the drawing scales with lado.
    const qreal l = lado;
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Naranja);
    pintor.drawEllipse(QRectF(0, 0, l, l));

    // A plate seen from above, with a cover rising over it.
    pintor.setBrush(Qt::NoBrush);
    pintor.setPen(QPen(Qt::white, l * 0.06, Qt::SolidLine, Qt::RoundCap));
    pintor.drawLine(QPointF(l * 0.20, l * 0.68), QPointF(l * 0.80, l * 0.68));
    QPainterPath campana;
    campana.moveTo(l * 0.26, l * 0.62);
    campana.cubicTo(l * 0.26, l * 0.36, l * 0.74, l * 0.36, l * 0.74, l * 0.62);
    pintor.drawPath(campana);
    pintor.setBrush(Qt::white);
    pintor.setPen(Qt::NoPen);
    pintor.drawEllipse(QPointF(l * 0.5, l * 0.36), l * 0.05, l * 0.05);
    return imagen;
}

QIcon IconoPrograma() {
    QIcon icono;
    for (const int lado : {16, 24, 32, 48, 64, 128, 256}) {
        icono.addPixmap(DibujarEmblema(lado));
    }
    return icono;
}

QPixmap DibujarLogotipo(QSize tamanno, qreal escala) {
    QPixmap imagen(tamanno * escala);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::TextAntialiasing);

    const int alto = tamanno.height();
    // For a height of 64: side 48, margin 8, text area from x 64 and 48 tall; the first line sits
    // in its top half in a 19-pixel bold font, the second starts 26 down in 9 pixels.
    const int lado = alto * 3 / 4;
    const int margen = (alto - lado) / 2;
    pintor.drawPixmap(margen, margen, DibujarEmblema(lado, escala));

    const QRect zonaTexto(margen * 2 + lado, margen, tamanno.width() - margen * 3 - lado, lado);
    QFont nombre = pintor.font();
    nombre.setBold(true);
    nombre.setPixelSize(qMax(8, lado * 2 / 5));
    pintor.setFont(nombre);
    pintor.setPen(Gris);
    pintor.drawText(zonaTexto.adjusted(0, 0, 0, -lado / 2), Qt::AlignLeft | Qt::AlignBottom,
                    u"Brinzola"_s);

    QFont lema = nombre;
    lema.setBold(false);
    lema.setPixelSize(qMax(6, lado / 5));
    pintor.setFont(lema);
    pintor.setPen(Naranja);
    pintor.drawText(zonaTexto.adjusted(0, lado / 2 + lado / 20, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    u"Pedidos"_s);
    return imagen;
}
