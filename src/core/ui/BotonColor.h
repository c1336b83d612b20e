#pragma once

#include <QPushButton>

// A push button whose caption wraps onto several lines when it does not fit on one, as the
// desk's narrow coloured buttons need ("Cerrar Temporalmente" in 121 pixels). The caption stays
// the button's text().
class BotonColor : public QPushButton {
    Q_OBJECT

public:
    explicit BotonColor(const QString& texto, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* evento) override;
};
