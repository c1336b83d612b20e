#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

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

// One ticket as a JSON object, the bytes in base64: the unit of the unprinted list's file.
QJsonObject ObjetoTicket(const TicketEnCola& ticket);
// Back from ObjetoTicket; nothing when the bytes are missing or not valid base64 (a damaged
// entry cannot be printed).
std::optional<TicketEnCola> TicketDeObjeto(const QJsonObject& objeto);

// The unprinted list as earlier versions kept it: one JSON array. Read when such a file is
// found, so that an update loses no ticket; a file that cannot be read gives an empty list and
// the reason, and entries that are not tickets are left out and counted in the reason.
QByteArray SerializarNoImpresos(const QList<TicketEnCola>& tickets);
QList<TicketEnCola> LeerNoImpresos(const QByteArray& contenido, QString* error = nullptr);
