#pragma once

#include <QWidget>

class DescargaActualizacion;
class QLabel;
class QProgressBar;

// "Actualización BrinzolaPedidos": the updater's download window, with its label, its progress
// bar and the two transfers (`Inet1` for a program file, `Inet2` for an archive).
class FormActualizaBZ : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnchoTwips = 6300;
    static constexpr int AltoTwips = 1800;

    explicit FormActualizaBZ(QWidget* parent = nullptr);

    QLabel& Etiqueta() { return *etiqueta; }
    QProgressBar& ProgressBar1() { return *barra; }
    DescargaActualizacion& Inet1() { return *inet1; }
    DescargaActualizacion& Inet2() { return *inet2; }

    // Advances the bar by a chunk; a bar past an int's range counts in KiB.
    void PonerMaximo(qint64 bytes);
    void Avanzar(qint64 bytes);
    void PonerACero();

signals:
    // The staff closed the window.
    void CierrePedido();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    QLabel* etiqueta = nullptr;
    QProgressBar* barra = nullptr;
    DescargaActualizacion* inet1 = nullptr;
    DescargaActualizacion* inet2 = nullptr;
    qint64 escala = 1;
    qint64 acumulado = 0;
};
