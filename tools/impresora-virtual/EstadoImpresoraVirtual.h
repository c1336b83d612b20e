#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

// What the virtual printer says of itself, and what it does about it. It answers the real-time
// status DLE EOT n (n = 1, 2, 4) at once, as a printer does, and takes the question out of the
// job. Its state changes while it runs, by a line on its standard input or by a signal:
//
//   normal        ready
//   poco-papel    ready, the roll near its end
//   sin-papel     paper end: jobs wait in its memory and print when the paper is back
//   tapa-abierta  cover open: likewise
//   desconectada  offline: likewise
//   sorda         takes no connection and reads nothing: the network accepts, nobody answers
//
// SIGUSR1 switches between normal and sin-papel, SIGUSR2 between normal and sorda.
class EstadoImpresoraVirtual : public QObject {
    Q_OBJECT

public:
    enum class Modo { Normal, PocoPapel, SinPapel, TapaAbierta, Desconectada, Sorda };

    EstadoImpresoraVirtual(QTcpServer& servidor, std::function<void(const QByteArray&)> imprimir,
                           QObject* parent = nullptr);
    ~EstadoImpresoraVirtual() override;

    static std::optional<Modo> LeerModo(const QString& texto);
    static QString Nombre(Modo modo);

    Modo Actual() const { return modo_; }
    void Poner(Modo modo);
    // Listens for commands on the standard input and for SIGUSR1 and SIGUSR2.
    void EscucharOrdenes();

    // Bytes arrived on a connection: status questions are answered on it at once; the rest is
    // the job's and is returned. fin: the connection ended, nothing is held back for a question
    // the next bytes might complete.
    QByteArray Recibir(QTcpSocket& conexion, const QByteArray& datos, bool fin = false);
    // A job is complete: printed now, or kept until the printer can print.
    void Trabajo(const QByteArray& trabajo);

    // The answer byte to DLE EOT n in the current state.
    quint8 Respuesta(int n) const;

private:
    void Orden(const QString& linea);

    QTcpServer& servidor_;
    std::function<void(const QByteArray&)> imprimir_;
    Modo modo_ = Modo::Normal;
    QList<QByteArray> enMemoria_;
    QHash<QTcpSocket*, QByteArray> restos_;
    QSocketNotifier* entrada_ = nullptr;
    QSocketNotifier* senales_ = nullptr;
    QByteArray lineaEntrada_;
};
