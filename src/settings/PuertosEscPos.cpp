#include "settings/PuertosEscPos.h"

#include <QDir>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Device files of one folder matching the patterns, in natural order (ttyS2 before ttyS10).
QStringList Dispositivos(const QString& carpeta, const QStringList& patrones) {
    QStringList nombres =
        QDir(carpeta).entryList(patrones, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    // By name, then by the number that ends it; no collator: its numeric mode needs a locale
    // the counter PC may not have.
    const auto partes = [](const QString& nombre) {
        qsizetype inicio = nombre.size();
        while (inicio > 0 && nombre.at(inicio - 1).isDigit()) {
            --inicio;
        }
        return std::pair(nombre.left(inicio), nombre.mid(inicio).toLongLong());
    };
    std::sort(nombres.begin(), nombres.end(),
              [&](const QString& a, const QString& b) { return partes(a) < partes(b); });
    QStringList rutas;
    for (const QString& nombre : nombres) {
        rutas.append(QDir(carpeta).filePath(nombre));
    }
    return rutas;
}

} // namespace

QStringList ListarPuertosEscPos(const QString& carpetaDispositivos, const QStringList& colasCups,
                                const QString& nombreEquipo) {
    QStringList puertos;
    for (const QString& patron : {u"ttyS*"_s, u"ttyUSB*"_s, u"ttyACM*"_s}) {
        for (const QString& ruta : Dispositivos(carpetaDispositivos, {patron})) {
            puertos.append(ruta + u":9600,n,8,1"_s);
        }
    }
    puertos += Dispositivos(carpetaDispositivos + u"/usb"_s, {u"lp*"_s});
    puertos += Dispositivos(carpetaDispositivos, {u"lp*"_s});
    for (const QString& cola : colasCups) {
        puertos.append(u"\\\\"_s + nombreEquipo + u"\\"_s + cola);
    }
    return puertos;
}
