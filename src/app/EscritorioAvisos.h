#pragma once

#include "avisos/AjustesAvisos.h"
#include "avisos/ComprobacionSonido.h"
#include "avisos/EscaladaAvisos.h"
#include "avisos/ui/NotificacionesEscritorio.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QHash>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>

class Escritorio;
class Estado;
class QLabel;
class QWidget;
struct Servicios;

// What the alerts need from outside the desk.
struct ServiciosAvisos {
    // Where the notification service is: the user's session bus in the desk.
    QDBusConnection bus;
    // The sound server to ask, as in PULSE_SERVER; empty for the user's default.
    QByteArray servidorSonido;
    // Check the sound at start and every minute.
    bool comprobarSonido = true;
};

// The escalation of unanswered orders and messages wired to the desk.
//
// It follows Estado rather than the answer flows: an order or message waits while
// PedidoPendiente (MensajePendiente) is set for it, whoever clears the flag (an answer here, a
// withdrawal, an answer elsewhere) ends the wait, and the flags are looked at again whenever
// polling pauses or resumes and at every tick of TimerAvisos (1 s).
//
// Steps: at once a desktop notification (critical, with "Ver pedido"/"Ver mensaje") and the
// window's urgency hint; after segundosInsistir the melody at full volume (the player back end;
// the command back end always plays at full volume) and the notification again; after
// segundosTicket the alert slip on the chosen printers. The main window's title counts the
// minutes. The sound check runs at start and every minute (TimerSonido) and shows a red line
// (LabelSonido) on the main window while the sound cannot be heard.
class AvisosEscritorio : public QObject {
    Q_OBJECT

public:
    AvisosEscritorio(Escritorio& escritorio, Estado& estado, const Servicios& servicios,
                     const ServiciosAvisos& serviciosAvisos, QObject* parent = nullptr);
    ~AvisosEscritorio() override;

    EscaladaAvisos& Escalada() { return escalada; }
    NotificacionesEscritorio& Notificaciones() { return notificaciones; }
    ComprobadorSonido& Sonido() { return sonido; }
    QTimer& TimerAvisos() { return timerAvisos; }
    QTimer& TimerSonido() { return timerSonido; }
    QLabel& LabelSonido() { return *labelSonido; }

    const AjustesAvisos& Ajustes() const { return escalada.Ajustes(); }
    void PonerAjustes(const AjustesAvisos& ajustes);

    // Starts or ends waits as the pending flags now stand.
    void Revisar();
    // One tick: the flags, then the steps that are due.
    void Tick();
    // The sound as last checked, on the main window.
    void MostrarSonido(const EstadoSonido& estadoSonido);

    static QString Clave(const Espera& espera);
    static QString ClaveSonido();
    // "Brinzola - Pedido 1234 esperando 3 min"
    static QString Titulo(const QString& base, const Espera& espera);

private:
    void Anunciar(const Espera& espera);
    void Insistir(const Espera& espera);
    void ImprimirAviso(const Espera& espera);
    void Terminada(const Espera& espera);
    void PonerTitulo();
    void ForzarVolumen();
    // "Ver pedido" / "Ver mensaje": the window where it is answered comes to the front.
    void Ver(const QString& clave);
    QWidget* VentanaDe(const Espera& espera);
    Notificacion NotificacionDe(const Espera& espera);

    Escritorio& escritorio;
    Estado& estado;
    const Servicios& servicios;
    EscaladaAvisos escalada;
    NotificacionesEscritorio notificaciones;
    ComprobadorSonido sonido;
    QTimer timerAvisos;
    QTimer timerSonido;
    QPointer<QLabel> labelSonido;
    QString tituloBase;
    // What each wait's notification says, taken when it started: the current order may change
    // while a message waits, and a repeat must say the same.
    QHash<QString, Notificacion> contenidos;
    bool volumenForzado = false;
    QString problemaSonidoAvisado;
};
