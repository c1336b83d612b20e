#pragma once

#include "avisos/AjustesAvisos.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Reloj;

enum class TipoEspera { Pedido, Mensaje };

// An order or message waiting for an answer on this desk.
struct Espera {
    TipoEspera tipo = TipoEspera::Pedido;
    // What identifies it while it waits: the order number, or the message's id.
    QString id;
    // The order it concerns: the order itself, or the order a message names (may be empty).
    QString numeroPedido;
    QDateTime desde;
    // Whole minutes waited, as last reported.
    int minutos = 0;
    bool insistido = false;
    bool avisoImpreso = false;
};

// The escalation ladder of an unanswered order or message, on the desk's clock:
//   at once                 Anunciar (notification, window urgency; the melody and blinking are
//                           the announcement's own)
//   segundosInsistir later  Insistir (melody at full volume, notification again)
//   segundosTicket later    ImprimirAviso (the alert slip), once per order or message for the
//                           whole run, only while the slip is switched on
// and MinutosCambiados whenever the whole minutes waited change. Terminar stops it at once.
//
// Nothing here runs by itself: Comprobar is the tick (every second in the desk, by hand in
// tests). A clock set back restarts the count from the new time rather than waiting for the old
// one to come round again.
class EscaladaAvisos : public QObject {
    Q_OBJECT

public:
    explicit EscaladaAvisos(const Reloj& reloj, QObject* parent = nullptr);

    void PonerAjustes(const AjustesAvisos& nuevos) { ajustes = nuevos; }
    const AjustesAvisos& Ajustes() const { return ajustes; }

    // Starts the ladder for tipo/id unless it already runs for it.
    void Empezar(TipoEspera tipo, const QString& id, const QString& numeroPedido);
    // Stops it for tipo/id; nothing when it does not run.
    void Terminar(TipoEspera tipo, const QString& id);
    // One tick: the steps that are due, in order.
    void Comprobar();

    const QList<Espera>& Esperas() const { return esperas; }
    bool Esperando(TipoEspera tipo, const QString& id) const;

signals:
    void Anunciar(const Espera& espera);
    void Insistir(const Espera& espera);
    void ImprimirAviso(const Espera& espera);
    void MinutosCambiados(const Espera& espera);
    void Terminada(const Espera& espera);

private:
    Espera* Buscar(TipoEspera tipo, const QString& id);
    static QString Clave(TipoEspera tipo, const QString& id);

    const Reloj& reloj;
    AjustesAvisos ajustes;
    QList<Espera> esperas;
    // Orders and messages whose slip has printed, newest last, so that an order offered again
    // (after a failed answer) does not print a second one.
    QStringList conAviso;
};
