/*
 * Builds plain-text labels and tooltips; an empty tooltip text stays empty rather than being
 * converted.
 */
#include "core/ui/TextoPlano.h"

#include <QLabel>
#include <QTextDocument>

QLabel* EtiquetaPlana(QWidget* padre) {
    auto* etiqueta = new QLabel(padre);
    etiqueta->setTextFormat(Qt::PlainText);
    return etiqueta;
}

QLabel* EtiquetaPlana(const QString& texto, QWidget* padre) {
    QLabel* etiqueta = EtiquetaPlana(padre);
    etiqueta->setText(texto);
    return etiqueta;
}

QString TooltipPlano(const QString& texto) {
    return texto.isEmpty() ? QString() : Qt::convertFromPlainText(texto, Qt::WhiteSpaceNormal);
}
