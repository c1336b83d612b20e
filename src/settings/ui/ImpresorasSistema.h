#pragma once

#include <QStringList>

// The printers installed on this computer by device name, in the system's order (CUPS queues,
// through Qt Print Support).
QStringList ImpresorasInstaladas();
