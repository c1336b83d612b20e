#pragma once

#include "avisos/AjustesAvisos.h"

#include <QWidget>

#include <optional>

class Dialogos;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class TablaImpresoras;

// The "Avisos" tab of "Configuración General": the desk-local alert settings (AjustesAvisos).
// It only shows and reads values; storing them is its owner's.
class PestannaAvisos : public QWidget {
    Q_OBJECT

public:
    explicit PestannaAvisos(QWidget* parent = nullptr);

    // The printers are listed by slot and name, kitchen printers marked.
    void IniciarValores(const AjustesAvisos& ajustes, const TablaImpresoras& impresoras);
    // The values on screen; nullopt after telling the staff what is wrong.
    std::optional<AjustesAvisos> Leer(Dialogos& dialogos) const;

    static QString TextoZumbadorNoValido();

private:
    QCheckBox* notificaciones;
    QSpinBox* segundosInsistir;
    QSpinBox* segundosTicket;
    QCheckBox* ticketAviso;
    QListWidget* impresoras;
    QLineEdit* zumbador;
};
