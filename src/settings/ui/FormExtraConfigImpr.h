#pragma once

#include <QWidget>

class Dialogos;
class Estado;
class QCheckBox;
class QLineEdit;

// "Extra Configuración Impresora": ticket layout options of one printer configuration, changed in
// memory; the printer screen's "Guardar" sends them.
class FormExtraConfigImpr : public QWidget {
    Q_OBJECT

public:
    FormExtraConfigImpr(Estado& estado, Dialogos& dialogos, QWidget* parent = nullptr);

    // Fills the window from configuration numero (ConfigImpresoraEnEdicion) and shows it.
    void Editar(int numero);
    int ConfigImpresoraEnEdicion() const { return enEdicion; }
    // "Hecho": true when stored and hidden.
    bool Hecho();

private:
    void Rellenar();

    Estado& estado;
    Dialogos& dialogos;
    int enEdicion = 1;
    QCheckBox *saltoLinea, *separador, *nombreGrande, *prodGrande, *prodMayus, *datosCliCocina,
        *datosCliGrande, *precios, *totalBruto, *horaEntrega;
    QLineEdit *pedEnvFin, *linBlanIni, *linBlanFin;
};
