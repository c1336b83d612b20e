#include "orders/UltimosImpresos.h"

#include "core/Estado.h"
#include "core/EstadoArchivos.h"
#include "core/Texto1252.h"
#include "platform/EscrituraDurable.h"
#include "platform/Plataforma.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QString NombreArchivo = u"ultpedim.txt"_s;

// Twenty order numbers take a few hundred bytes; anything past this is not the desk's list.
constexpr qint64 TamanoMaximo = 1 << 20;

ErrorEjecucion Escribir(Estado& estado, const QString& ruta, const QString& contenido) {
    // Order numbers of the establishment's customers: owner-only (0600).
    ErrorEjecucion error = EscrituraDurable::Escribir(ruta, AWindows1252(contenido), 0600);
    if (error.HayError()) {
        error.descripcion = u"No se ha podido escribir ultpedim.txt: "_s + error.descripcion;
    }
    ArchivosDe(estado).Anotar(NombreArchivo, error);
    return error;
}

// The newer list first, then the older one's numbers it does not name, at most twenty.
QString Combinar(const QString& nueva, const QString& anterior) {
    QString lista = anterior;
    const QStringList numeros = nueva.isEmpty() ? QStringList() : nueva.split(u',');
    for (auto n = numeros.crbegin(); n != numeros.crend(); ++n) {
        lista = AnadirPedidoImpreso(lista, *n);
    }
    return lista;
}

} // namespace

QString RutaUltimosImpresos(const Plataforma& plataforma) {
    return QDir(plataforma.CarpetaPrograma()).filePath(NombreArchivo);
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
    const QString ruta = RutaUltimosImpresos(plataforma);
    // The last write failed: the list in memory is newer than the file's.
    const bool memoriaMasNueva = ArchivosDe(estado).Fallando(NombreArchivo);
    QByteArray bytes;
    const ErrorEjecucion lectura = EscrituraDurable::Leer(ruta, bytes, TamanoMaximo);
    if (lectura.numero == ErrorEjecucion::ArchivoNoEncontrado) {
        if (!memoriaMasNueva) {
            estado.PedidosImpresos.clear();
        }
        return Escribir(estado, ruta, estado.PedidosImpresos);
    }
    if (lectura.HayError()) {
        // Left as it is, and never written over while it can't be read; the orders printed in
        // this run are still named to the backend from memory.
        const ErrorEjecucion error{lectura.numero,
                                   u"No se ha podido leer ultpedim.txt: "_s + lectura.descripcion};
        ArchivosDe(estado).Anotar(NombreArchivo, error);
        return error;
    }
    QString linea = DesdeWindows1252(bytes);
    const qsizetype fin = linea.indexOf(QRegularExpression(u"[\r\n]"_s));
    if (fin >= 0) {
        linea.truncate(fin);
    }
    if (!memoriaMasNueva) {
        estado.PedidosImpresos = linea;
        return {};
    }
    // Never an older file over newer memory: the file only completes the list, which is then
    // written back.
    estado.PedidosImpresos = Combinar(estado.PedidosImpresos, linea);
    return Escribir(estado, ruta, estado.PedidosImpresos);
}

ErrorEjecucion GuardarUltimosImpresos(Estado& estado, const Plataforma& plataforma) {
    return Escribir(estado, RutaUltimosImpresos(plataforma), estado.PedidosImpresos);
}
