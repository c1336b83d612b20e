#pragma once

#include <QList>

class Estado;
class QWidget;

// Disables the controls while an answer to an order is on its way (Estado::RespuestaEnCurso)
// and enables them again when it has ended: an answer window cannot start a second answer, go
// back or reject meanwhile. The controls must outlive the connection (children of one window).
void BloquearDuranteRespuesta(Estado& estado, QWidget& ventana, const QList<QWidget*>& controles);
