#pragma once

#include "core/Gancho.h"
#include "core/IntegracionEscritorio.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Dialogos;
class Estado;
class Plataforma;
struct Servicios;

// The configuration work a login runs, which belongs to the configuration download; the
// application wires both (see Gancho).
struct AccionesAdmin {
    // Downloads the configuration for the credentials now in Estado, without any wait; fin
    // learns whether the backend accepted them.
    Gancho<void(std::function<void(bool aceptadas)> fin)> ObtenerConfiguracion{
        "Admin.ObtenerConfiguracion"};
    // A configuration download is already waiting for its answer.
    Gancho<bool()> DescargaEnCurso{"Admin.DescargaEnCurso"};
};

// Said instead of a failure when a configuration download is already on its way.
QString TextoDescargaEnCurso();

// The login window: the only place where the establishment id, the password and the
// configuration number are entered. A login is kept (config.txt, start with the session) only
// when the backend returns a configuration for it.
//
// The id box takes a number when its text, blanks around it aside, is a decimal integer with an
// optional sign that fits in 32 bits; anything else ("12a", "1.5", "1e3") keeps the previous id.
// A failed write of config.txt after a successful login is shown in LabelInfo: the login holds
// for this run.
class FormAdmin : public QWidget {
    Q_OBJECT

public:
    // Client area; only the controls' places are fixed, this just holds them with a margin.
    static constexpr int AnchoTwips = 5640;
    static constexpr int AltoTwips = 5040;

    // rutas: the shortcut paths the main window computed at its first activation.
    FormAdmin(Estado& estado, const Servicios& servicios, RutasAccesoDirecto rutas,
              AccionesAdmin acciones, QWidget* parent = nullptr);
    ~FormAdmin() override;

signals:
    // The backend accepted the login and its configuration is in: it is applied to the windows
    // and timers, before the login is stored.
    void ConfiguracionAceptada();

public slots:
    void botVerpass_Click();
    void butAceptar_Click();

private:
    // The end of a login once its configuration download has ended.
    void TrasDescarga(bool aceptadas);
    void CrearControles();
    // Runs once: later openings show the window as it was left.
    void Form_Load();

    Estado& estado;
    Plataforma& plataforma;
    Dialogos& dialogos;
    const RutasAccesoDirecto rutas;
    const AccionesAdmin acciones;
    // The download lets events through: a second click meanwhile must not start a second login.
    bool entrando = false;

    QLabel* label1 = nullptr;
    QLineEdit* txtIdEstablecimiento = nullptr;
    QLabel* label2 = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* botVerpass = nullptr;
    QLabel* label5 = nullptr;
    QComboBox* comboNumConfig = nullptr;
    QPushButton* butAceptar = nullptr;
    QCheckBox* checkInicioWindows = nullptr;
    QLabel* label4 = nullptr;
    QLabel* label3 = nullptr;
};
