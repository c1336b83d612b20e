#pragma once

#include <QDateTime>

// Source of the current local date and time. Every date and time the desk uses comes from here,
// so tests can fix it.
class Reloj {
public:
    virtual ~Reloj() = default;
    virtual QDateTime Ahora() const = 0;
};

class RelojSistema final : public Reloj {
public:
    QDateTime Ahora() const override { return QDateTime::currentDateTime(); }
};
