#pragma once

#include "opening/AperturaEstablecimiento.h"

#include <QWidget>

class QPushButton;

// "Cerrar Establecimiento": ten buttons that close the establishment to new orders for a period,
// and "<< Atrás". Not modal; it stays on top of the desk's other windows while open.
class FormCerrarEstablec : public QWidget {
    Q_OBJECT

public:
    // Client area in twips: the button grid and its margin.
    static constexpr int AnchoTwips = 11655;
    static constexpr int AltoTwips = 6375;

    explicit FormCerrarEstablec(AperturaEstablecimiento& apertura, QWidget* parent = nullptr);

    // Shows the window topmost without taking the focus.
    void Abrir();

    QPushButton* TiempoCerrar(int indice) const { return botones[indice]; }

public slots:
    // A period button: closes for that period and, once the close has been answered, hides the
    // window. Meanwhile the period buttons are disabled.
    void TiempoCerrar_Click(int indice);
    // "<< Atrás".
    void butCancelarCerrar_Click();

private:
    void PonerBotonesActivos(bool activos);

    AperturaEstablecimiento& apertura;
    QPushButton* botones[NumeroPeriodosCierre] = {};
};
