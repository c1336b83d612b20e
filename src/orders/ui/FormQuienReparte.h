#pragma once

#include <QWidget>

#include <functional>

class Estado;

// "Seleccionar reparto": who delivers the order, the establishment ("ES") or the platform ("BZ").
class FormQuienReparte : public QWidget {
    Q_OBJECT

public:
    explicit FormQuienReparte(Estado& estado, QWidget* parent = nullptr);

    // Shows the window topmost without the focus.
    void Abrir();

signals:
    // A choice was made (TipoReparto is set): the scheduled or the minutes window opens; this
    // window stays open behind it.
    void RepartoElegido();
    // "<< Atrás": the new-order window comes back.
    void AtrasElegido();

public slots:
    void butRepMisRepartidores_Click();
    void butRepBrinzola_Click();
    void butCancelarSelReparto_Click();

private:
    void Elegir(const QString& tipoReparto);

    Estado& estado;
};
