#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QtGlobal>

// One ticket on its way to a printer: everything the print worker needs to send it again later,
// without reading the order, the settings or the printer table, which may have changed since.
struct TicketEnCola {
    quint64 id = 0;
    // Slot 1 to 10 of the printer table; 0 for a ticket printed outside it (the test ticket).
    int slot = 0;
    // What the staff call the printer (NombreImpresora), for messages and the unprinted list.
    QString nombreImpresora;
    // Where the bytes go: the ESC/POS port text, or the device name of a driver printer.
    QString conexion;
    // The bytes are a recorded driver page rather than ESC/POS.
    bool driver = false;
    // "Cliente", "Cocina", "Cancelación", "Resumen" or "Prueba".
    QString tipo;
    // The order the ticket belongs to; empty for tickets of no order.
    QString numeroPedido;
    QByteArray bytes;
    QDateTime creado;

    // The last failure, when the ticket did not reach its printer.
    int numeroError = 0;
    QString error;
    QDateTime fallo;

    // Not kept in the file: the device the port leads to, and whether the ticket waits for its
    // printer to be ready again (it prints by itself then) rather than for a click.
    QString identidad;
    bool retenido = false;
};

// The unprinted list as a file: a JSON array, the bytes in base64. Written whole to a temporary
// file that replaces the old one, readable by the owner only (tickets carry customers' names,
// addresses and telephones). A file that cannot be read gives an empty list and the reason.
QByteArray SerializarNoImpresos(const QList<TicketEnCola>& tickets);

// The same file written one ticket at a time, so that a long list (a printer dead for hours)
// never needs its whole text in memory at once.
class EscritorNoImpresos {
public:
    explicit EscritorNoImpresos(QIODevice& destino);
    void Escribir(const TicketEnCola& ticket);
    // Closes the array; false when the device refused any write.
    bool Terminar();

private:
    QIODevice& destino_;
    bool primero_ = true;
    bool correcto_ = true;
};
QList<TicketEnCola> LeerNoImpresos(const QByteArray& contenido, QString* error = nullptr);
