#pragma once

#include <QString>

class QLabel;
class QWidget;

// Labels show customer and backend text as typed. A QLabel left on Qt::AutoText renders
// anything that looks like markup, and an <img> in it makes Qt read the file it names (a FIFO
// hangs the desk, a device can eat its memory), so every label of the windows is made here.
QLabel* EtiquetaPlana(QWidget* padre);
QLabel* EtiquetaPlana(const QString& texto, QWidget* padre);

// A tooltip that shows the text as typed: tooltips have no plain format of their own.
QString TooltipPlano(const QString& texto);
