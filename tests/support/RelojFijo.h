#pragma once

#include "platform/Reloj.h"

// A clock that stands still until the test moves it.
class RelojFijo final : public Reloj {
public:
    explicit RelojFijo(QDateTime momento = QDateTime(QDate(2022, 8, 5), QTime(9, 7, 3)))
        : momento(std::move(momento)) {}

    QDateTime Ahora() const override { return momento; }
    void Poner(const QDateTime& nuevo) { momento = nuevo; }
    void AvanzarSegundos(qint64 segundos) { momento = momento.addSecs(segundos); }

private:
    QDateTime momento;
};
