/*
 * Paints a push button in two passes: the style draws the frame and background with an empty
 * caption, then the caption is drawn centred and word-wrapped inside the style's contents area.
 */
#include "core/ui/BotonColor.h"

#include <QStyleOptionButton>
#include <QStylePainter>

BotonColor::BotonColor(const QString& texto, QWidget* parent) : QPushButton(texto, parent) {}

void BotonColor::paintEvent(QPaintEvent*) {
    QStylePainter pintor(this);
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    const QString texto = opcion.text;
    // With a blank caption the style cannot draw text that would clash with the wrapped one.
    opcion.text.clear();
    pintor.drawControl(QStyle::CE_PushButton, opcion);

    const QRect zona = style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, this);
    pintor.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    pintor.drawText(zona.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, texto);
}
