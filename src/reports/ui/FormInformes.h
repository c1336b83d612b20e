#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class QDateEdit;

// "Informes": the sales summaries of today, yesterday, the last opening period of either, or a
// range of dates. Not modal. Each button hands its report option and the two dates to imprimir.
class FormInformes : public QWidget {
    Q_OBJECT

public:
    using Imprimir = std::function<void(int opcion, const QDate& desde, const QDate& hasta)>;

    // The range starts as the week before hoy.
    FormInformes(const QDate& hoy, Imprimir imprimir, QWidget* parent = nullptr);

    QDateEdit& DTDesdeInf() { return *desde; }
    QDateEdit& DTHastaInf() { return *hasta; }

public slots:
    void butHoy_Click();
    void butAyer_Click();
    void butUltimaSesion_Click();
    void Command1_Click();
    void Command2_Click();
    void butCerrar_Click();

private:
    Imprimir imprimir;
    QDateEdit* desde = nullptr;
    QDateEdit* hasta = nullptr;
};
