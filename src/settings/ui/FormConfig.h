#pragma once

#include "core/Gancho.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class ClienteBackend;
class Dialogos;
class Estado;
class Melodia;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

// What the general settings screen asks of the rest of the desk.
struct GanchosConfig {
    // The main window's ReproduciendoMusica: a melody started by hand is playing.
    Gancho<bool()> ReproduciendoMusica{"Config.ReproduciendoMusica"};
    Gancho<void(bool)> PonerReproduciendoMusica{"Config.PonerReproduciendoMusica"};
};

// A further tab of the screen for settings kept elsewhere than on the backend.
struct PaginaConfig {
    // Fills the page when the screen is filled (IniciarValores).
    std::function<void()> iniciar;
    // "Aceptar", once the screen's own fields are valid and before anything is stored: stores
    // the page; false (the page has said why) stops "Aceptar" and the window stays open.
    std::function<bool()> guardar;
};

// "Configuración General": font sizes, the alert melody, its volume and the minimising after an
// answer. "Aceptar" changes the settings in memory and stores them on the backend.
//
// Decisions of this implementation:
// - "Tamaño fuente listados checks:" must hold a whole number from 1 to 72; anything else is
//   refused with its own message before anything is stored.
// - A store request that does not reach the backend is reported and the window stays open with
//   what was typed; the values are already in force in memory, as for a successful store.
// - While the store is on its way "Aceptar" is disabled and a further one sends nothing; the
//   melody, the fonts and the hiding (or the box) follow once its answer is in.
class FormConfig : public QWidget {
    Q_OBJECT

public:
    FormConfig(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos, Melodia& melodia,
               GanchosConfig ganchos, QWidget* parent = nullptr);

    // Fills the controls from the settings in memory.
    void IniciarValores();
    // "Play" / "Stop".
    void Reproducir();
    // "Aceptar": checks the fields, puts the settings in force and sends them; what follows the
    // store happens when its answer arrives, and GuardadoTerminado tells how it ended. Refused
    // (nothing sent, no signal) when a field is wrong or a store is still on its way.
    void Aceptar();
    // A store sent by "Aceptar" has not been answered yet.
    bool Guardando() const { return guardando; }
    void Cancelar();
    // Font size of the melody list ("tamannofuentelistascheck").
    void AplicarTamannoFuenteLista(int puntos);
    // Adds a tab after the backend's settings, which are the first tab.
    void AgregarPestanna(QWidget* pagina, const QString& titulo, PaginaConfig acciones);

signals:
    // A save has ended: the font sizes in memory are to be applied to the windows.
    void FuentesGuardadas();
    // A store sent by "Aceptar" has ended: true when it reached the backend and the window hid.
    void GuardadoTerminado(bool guardado);

private:
    // Stops a preview that is playing, with the mode and melody it was started with, and puts
    // the settings in force back.
    void DetenerVistaPrevia();
    void Preparar(qint16 modo, const QString& melodia);
    int ModoElegido() const;
    // What follows the store once its answer is in.
    void TerminarGuardado(bool noLlego);

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    ::Melodia& melodia;
    GanchosConfig ganchos;
    QLineEdit *fuentePrinc, *fuenteListas;
    QRadioButton *optMCI, *optWMP;
    QComboBox* melodias;
    QPushButton* reproducir;
    QPushButton* aceptar;
    QSlider* volumen;
    QCheckBox* minimizar;
    QTabWidget* pestannas;
    std::vector<PaginaConfig> paginas;
    // The preview's mode and melody, remembered when it starts.
    qint16 modoVistaPrevia = 0;
    QString melodiaVistaPrevia;
    bool guardando = false;
};
