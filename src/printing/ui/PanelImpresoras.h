#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ColaImpresion;
class QHBoxLayout;
class QToolButton;

// One small indicator per configured printer: its name, a colour for its state (green ready,
// yellow paper near its end, red stopped, grey no news or a printer that never says) and how many
// of its tickets wait. A click asks for that printer's unprinted tickets. It follows the queue's
// signals, so it changes as soon as a worker hears from its printer.
class PanelImpresoras : public QWidget {
    Q_OBJECT

public:
    struct Impresora {
        int slot = 0;
        QString nombre;
        QString conexion; // the ESC/POS port, or the device name of a driver printer
    };

    explicit PanelImpresoras(ColaImpresion& cola, QWidget* parent = nullptr);

    void PonerImpresoras(const QList<Impresora>& impresoras);
    void Refrescar();

    // The indicator of a slot; null when the slot holds no printer.
    QToolButton* Indicador(int slot) const;

signals:
    void ImpresoraPulsada(const QString& conexion, const QString& nombre);

private:
    ColaImpresion& cola;
    QHBoxLayout* fila = nullptr;
    QList<Impresora> impresoras;
    QList<QToolButton*> indicadores;
};
