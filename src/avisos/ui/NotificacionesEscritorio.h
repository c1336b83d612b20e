#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// One desktop notification as the desk asks for it.
struct Notificacion {
    QString resumen;
    QString cuerpo;
    // Critical urgency: shown at once, kept until closed.
    bool critica = true;
    // The one action offered ("Ver pedido"); empty for none.
    QString accion;
};

// Client of the freedesktop notification service (org.freedesktop.Notifications) on a D-Bus
// connection, the user's session bus in the desk. Every call is asynchronous: a service that is
// slow or missing never holds the desk.
//
// Each notification is known by a key of the caller's ("pedido:1234"). Showing a key again
// replaces its notification with a new one, so it pops up again; Cerrar takes it off the screen.
// A failed call emits NoDisponible; the next successful one emits Disponible.
//
// Texts from the backend go out as plain text: the characters that notification markup reads
// ("<", ">", "&") and control characters other than line feeds become blanks.
class NotificacionesEscritorio : public QObject {
    Q_OBJECT

public:
    static QString Servicio();
    static QString Ruta();
    static QString Interfaz();
    // The action key sent with every notification that offers one.
    static QString ClaveAccion();

    explicit NotificacionesEscritorio(QDBusConnection conexion, QObject* parent = nullptr);

    // Asks the service who it is, only to learn whether it is there (NoDisponible otherwise).
    void Comprobar();
    void Mostrar(const QString& clave, const Notificacion& notificacion);
    void Cerrar(const QString& clave);

    // The last call reached the service.
    bool Disponibles() const { return disponibles; }

    static QString TextoPlano(const QString& texto);

signals:
    // The staff chose the action of clave's notification.
    void AccionElegida(const QString& clave);
    void NoDisponible(const QString& motivo);
    void Disponible();

private slots:
    void AlInvocarAccion(uint id, const QString& accion);
    void AlCerrarse(uint id, uint motivo);

private:
    // One key's notification: its id once the service has answered (0 before).
    struct Entrada {
        uint id = 0;
    };

    void Respuesta(QDBusPendingCallWatcher* llamada, const QString& clave, quint64 generacion);
    void CerrarId(uint id);
    void Fallo(const QString& motivo);

    QDBusConnection conexion;
    bool disponibles = true;
    // clave -> the latest notification shown for it; generacion tells replies of replaced ones
    // apart.
    QHash<QString, Entrada> entradas;
    QHash<QString, quint64> generaciones;
    quint64 siguienteGeneracion = 1;
};
