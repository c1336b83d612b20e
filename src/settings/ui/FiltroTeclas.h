#pragma once

#include <QObject>

class QLineEdit;

// Applies FiltrarTeclaEntero or FiltrarTeclaDecimal to what is typed into a text box. Keys that
// type nothing (arrows, Delete, Tab) pass; a refused key sounds the system beep. Pasted text is
// not filtered here: the save checks every number.
class FiltroTeclas : public QObject {
    Q_OBJECT

public:
    enum class Tipo { Entero, Decimal };
    // The filter belongs to the box.
    static void Instalar(QLineEdit& caja, Tipo tipo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    FiltroTeclas(Tipo tipo, QObject* padre) : QObject(padre), tipo(tipo) {}
    Tipo tipo;
};
