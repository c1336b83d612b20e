#pragma once

#include "platform/ErrorEjecucion.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// What an answer of the desk answers.
enum class TipoRespuesta {
    Aceptacion,  // a new order accepted
    Rechazo,     // a new order rejected
    Cancelacion, // an order already accepted, cancelled (sent as a rejection)
    Mensaje,     // a message's reply, "Visto" and "NO cancelar" included
};

// Where an answer is: being sent, taken by the backend, certainly not taken (it may be decided
// again), or not known (it may have reached the backend: only the status request can tell).
enum class EstadoEntrada { Enviando, Entregada, Rechazada, Desconocida };

// One answer in the outbox.
struct EntradaBandeja {
    TipoRespuesta tipo = TipoRespuesta::Aceptacion;
    // The order number, or the message id.
    QString clave;
    // The intended answer: "Accepted" or "Rejected" for an order, the reply text for a message.
    QString respuesta;
    // Path and query as sent, without the time stamp.
    QString consulta;
    QDateTime decidida;
    EstadoEntrada estado = EstadoEntrada::Enviando;
    // Its tickets have been handed to the printers (orders only).
    bool impreso = false;
    // What its tickets say, once it is delivered: minutes, who delivers, time of acceptance,
    // the reason as the staff saw it.
    QString tiempoEstimado;
    QString tipoReparto;
    QDateTime fechaAceptado;
    QString motivoMostrado;

    bool EsMensaje() const { return tipo == TipoRespuesta::Mensaje; }
    // Still needs the status request before anything else is sent for its order or message.
    bool PorResolver() const {
        return estado == EstadoEntrada::Enviando || estado == EstadoEntrada::Desconocida;
    }

    friend bool operator==(const EntradaBandeja&, const EntradaBandeja&) = default;
};

// The answers' outbox: every answer the desk decides is written here before it is sent, and its
// fate after. One entry per order and per message (the newest answer); entries that ended are
// kept for a day so that an order is never answered twice, then dropped.
//
// The file (bandejasalida.json in the program folder) is small: it is rewritten whole through the
// durable writer at each change. A file that cannot be read is never overwritten: the outbox then
// refuses new entries, so no answer goes out that could not be remembered.
class BandejaSalida : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 ConservarSegundos = 24 * 60 * 60;

    // ruta empty: kept in memory only.
    explicit BandejaSalida(QObject* parent = nullptr) : QObject(parent) {}

    // Reads ruta and keeps writing there. An entry left "sending" by a desk that ended becomes
    // unknown. A damaged file is moved aside (its name gets ".danado-" and a stamp) and reported;
    // an unreadable one is reported and left alone.
    ErrorEjecucion Abrir(const QString& ruta, const QDateTime& ahora);
    const QString& Ruta() const { return ruta; }

    // The newest entry of an order (mensaje false) or message.
    std::optional<EntradaBandeja> Buscar(bool mensaje, const QString& clave) const;
    // Adds entrada, replacing the entry of the same order or message, and stores the outbox.
    // When it cannot be stored nothing changes and the error comes back.
    ErrorEjecucion Anotar(const EntradaBandeja& entrada);
    // Stores a change of an existing entry. When it cannot be stored the change is still kept in
    // memory (it is the newer truth) and the error comes back.
    ErrorEjecucion Actualizar(const EntradaBandeja& entrada);

    // Entries the status request must settle, and delivered order answers whose tickets were not
    // handed to the printers yet; oldest first.
    QList<EntradaBandeja> Pendientes() const;
    const QList<EntradaBandeja>& Entradas() const { return entradas; }

    // The file's contents for a list of entries, and back; nullopt for a damaged text.
    static QByteArray Serializar(const QList<EntradaBandeja>& entradas);
    static std::optional<QList<EntradaBandeja>> Leer(const QByteArray& datos);

signals:
    // Any entry changed (the main window's information line follows it).
    void Cambiada();

private:
    ErrorEjecucion Guardar(const QList<EntradaBandeja>& nuevas);
    qsizetype Indice(bool mensaje, const QString& clave) const;

    QString ruta;
    QList<EntradaBandeja> entradas;
    // The file could not be read: it must not be overwritten, and nothing is sent.
    std::optional<ErrorEjecucion> bloqueo;
};

// The number the file uses for each state, and its name in logs and the README.
int NumeroEstadoEntrada(EstadoEntrada estado);
