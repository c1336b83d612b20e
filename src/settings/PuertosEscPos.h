#pragma once

#include <QString>
#include <QStringList>

// The connections an ESC/POS printer can have on this computer, as the connection box takes
// them, to pick from instead of typing: serial ports (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*)
// with the usual "9600,n,8,1" settings, USB printer devices (/dev/usb/lp*), parallel ports
// (/dev/lp*), then each local CUPS queue as "\\" + computer + "\" + queue. Network printers
// ("host:9100") are typed. carpetaDispositivos is "/dev" except in tests.
QStringList ListarPuertosEscPos(const QString& carpetaDispositivos, const QStringList& colasCups,
                                const QString& nombreEquipo);
