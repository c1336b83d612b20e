/*
 * Returns installed printer names as Qt's QPrinterInfo reports them.
 */
#include "settings/ui/ImpresorasSistema.h"

#include <QPrinterInfo>

QStringList ImpresorasInstaladas() {
    return QPrinterInfo::availablePrinterNames();
}
