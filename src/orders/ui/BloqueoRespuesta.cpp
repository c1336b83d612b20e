/*
 * Sets each control's enabled state from Estado::RespuestaEnCurso now and again on every
 * RespuestaEnCursoCambiada, for as long as ventana, the connection's context object, exists.
 */
#include "orders/ui/BloqueoRespuesta.h"

#include "core/Estado.h"

#include <QPointer>
#include <QWidget>

void BloquearDuranteRespuesta(Estado& estado, QWidget& ventana, const QList<QWidget*>& controles) {
    QList<QPointer<QWidget>> vigilados;
    for (QWidget* control : controles) {
        vigilados.append(control);
        control->setEnabled(!estado.RespuestaEnCurso());
    }
    QObject::connect(&estado, &Estado::RespuestaEnCursoCambiada, &ventana,
                     [vigilados](bool enCurso) {
                         for (const QPointer<QWidget>& control : vigilados) {
                             // A control destroyed before ventana leaves a null QPointer and is
                             // skipped.
                             if (control) {
                                 control->setEnabled(!enCurso);
                             }
                         }
                     });
}
