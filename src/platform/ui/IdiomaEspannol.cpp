#include "platform/ui/IdiomaEspannol.h"

#include "platform/FormatoEspannol.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool ConfigurarIdiomaEspannol(QCoreApplication& aplicacion) {
    QLocale::setDefault(LocaleEspannol());

    // Owned by the application, so it lives as long as the texts it translates.
    auto* traductor = new QTranslator(&aplicacion);
    if (!traductor->load(u"qtbase_es"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traductor;
        return false;
    }
    QCoreApplication::installTranslator(traductor);
    return true;
}
