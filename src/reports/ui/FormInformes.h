#pragma once

#include <QDate>
#include <QWidget>

class QDateEdit;

// "Informes": the sales summaries of today, yesterday, the last opening period of either, or a
// range of dates. Not modal. Each button announces its report option and the two dates
// (InformeElegido).
class FormInformes : public QWidget {
    Q_OBJECT

public:
    // The range starts as the week before hoy.
    explicit FormInformes(const QDate& hoy, QWidget* parent = nullptr);

    QDateEdit& DTDesdeInf() { return *desde; }
    QDateEdit& DTHastaInf() { return *hasta; }

signals:
    // A report button: the summary opcion for the dates in the two boxes is to be printed.
    void InformeElegido(int opcion, const QDate& desde, const QDate& hasta);

public slots:
    void butHoy_Click();
    void butAyer_Click();
    void butUltimaSesion_Click();
    void Command1_Click();
    void Command2_Click();
    void butCerrar_Click();

private:
    QDateEdit* desde = nullptr;
    QDateEdit* hasta = nullptr;
};
