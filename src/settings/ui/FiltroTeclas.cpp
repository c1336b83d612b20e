/*
 * Filters the keys typed into a line edit. Events that are not key presses, keys whose text is not
 * exactly one character, Ctrl combinations and Backspace go on untouched. Any other character is
 * accepted, refused with a beep, or, in decimal boxes, replaced by the character
 * FiltrarTeclaDecimal returns.
 */
#include "settings/ui/FiltroTeclas.h"

#include "settings/PantallaImpresora.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

void FiltroTeclas::Instalar(QLineEdit& caja, Tipo tipo) {
    caja.installEventFilter(new FiltroTeclas(tipo, &caja));
}

bool FiltroTeclas::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) {
        return false;
    }
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const QString texto = tecla->text();
    // Returning false lets the box handle the key; returning true consumes it.
    if (!caja || texto.size() != 1 || (tecla->modifiers() & Qt::ControlModifier)) {
        return false;
    }
    const QChar caracter = texto.at(0);
    if (caracter.unicode() == 8 || tecla->key() == Qt::Key_Backspace) {
        return false;
    }
    if (tipo == Tipo::Entero) {
        if (FiltrarTeclaEntero(caracter)) {
            return false;
        }
        QApplication::beep();
        return true;
    }
    // A selected comma is about to be replaced, so it does not count as present.
    QString restante = caja->text();
    if (caja->hasSelectedText()) {
        restante.remove(caja->selectionStart(), caja->selectedText().size());
    }
    const std::optional<QChar> admitido = FiltrarTeclaDecimal(restante, caracter);
    if (!admitido) {
        QApplication::beep();
        return true;
    }
    // Getting the same character back means the key may type itself.
    if (*admitido == caracter) {
        return false;
    }
    // A different character is inserted in its place, replacing any selection, and the original
    // key is consumed.
    caja->insert(QString(*admitido));
    return true;
}
