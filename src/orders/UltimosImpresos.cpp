#include "orders/UltimosImpresos.h"

#include "core/Estado.h"
#include "core/Texto1252.h"
#include "platform/Plataforma.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

ErrorEjecucion ErrorArchivo(const QFileDevice& archivo, const QString& accion) {
    const int numero =
        archivo.error() == QFileDevice::PermissionsError ? ErrorEjecucion::PermisoDenegado : 75;
    return {numero, u"No se ha podido %1 ultpedim.txt: %2"_s.arg(accion, archivo.errorString())};
}

ErrorEjecucion Escribir(const QString& ruta, const QString& contenido) {
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        return ErrorArchivo(archivo, u"escribir"_s);
    }
    // Order numbers of the establishment's customers: owner-only (0600), set before the rename.
    if (!archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        archivo.cancelWriting();
        return ErrorArchivo(archivo, u"escribir"_s);
    }
    archivo.write(AWindows1252(contenido));
    if (!archivo.commit()) {
        return ErrorArchivo(archivo, u"escribir"_s);
    }
    return {};
}

} // namespace

QString RutaUltimosImpresos(const Plataforma& plataforma) {
    return QDir(plataforma.CarpetaPrograma()).filePath(u"ultpedim.txt"_s);
}

QString AnadirPedidoImpreso(const QString& lista, const QString& numero) {
    QStringList numeros = lista.isEmpty() ? QStringList() : lista.split(u',');
    numeros.removeAll(numero);
    numeros.prepend(numero);
    while (numeros.size() > MaximoPedidosImpresos) {
        numeros.removeLast();
    }
    return numeros.join(u',');
}

ErrorEjecucion CargarUltimosImpresos(Estado& estado, const Plataforma& plataforma) {
    estado.PedidosImpresos.clear();
    const QString ruta = RutaUltimosImpresos(plataforma);
    if (!QFile::exists(ruta)) {
        return Escribir(ruta, QString());
    }
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return ErrorArchivo(archivo, u"leer"_s);
    }
    QString linea = DesdeWindows1252(archivo.readAll());
    const qsizetype fin = linea.indexOf(QRegularExpression(u"[\r\n]"_s));
    if (fin >= 0) {
        linea.truncate(fin);
    }
    estado.PedidosImpresos = linea;
    return {};
}

ErrorEjecucion GuardarUltimosImpresos(const Estado& estado, const Plataforma& plataforma) {
    return Escribir(RutaUltimosImpresos(plataforma), estado.PedidosImpresos);
}
