#pragma once

#include <QWidget>

#include <functional>

class Estado;

struct GanchosQuienReparte {
    // A choice was made (TipoReparto is set): open the scheduled or the minutes window; this
    // window stays open behind it.
    std::function<void()> Continuar;
    // "<< Atrás": show the new-order window again.
    std::function<void()> Atras;
};

// "Seleccionar reparto": who delivers the order, the establishment ("ES") or the platform ("BZ").
class FormQuienReparte : public QWidget {
    Q_OBJECT

public:
    explicit FormQuienReparte(Estado& estado, GanchosQuienReparte ganchos = {},
                              QWidget* parent = nullptr);

    GanchosQuienReparte& Ganchos() { return ganchos; }

    // Shows the window topmost without the focus.
    void Abrir();

public slots:
    void butRepMisRepartidores_Click();
    void butRepBrinzola_Click();
    void butCancelarSelReparto_Click();

private:
    void Elegir(const QString& tipoReparto);

    Estado& estado;
    GanchosQuienReparte ganchos;
};
