/*
 * Keeps the last failure text of each file, keyed by file name: Anotar adds, replaces or removes
 * that entry and signals only on a real change, and ArchivosDe finds or makes the one record
 * attached to an Estado.
 */
#include "core/EstadoArchivos.h"

#include "core/Estado.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcArchivos, "desk.files", QtInfoMsg)

} // namespace

QString TextoFalloEscritura() {
    return u"No se puede guardar en la carpeta del programa (disco lleno o sin permiso): los "
           u"tickets sin imprimir y los pedidos impresos se conservan solo en memoria."_s;
}

void EstadoArchivos::Anotar(const QString& archivo, const ErrorEjecucion& resultado) {
    // Read before the change, so FallosCambiados fires only when the record goes from no failures
    // to some, or back.
    const bool habia = HayFallos();
    if (!resultado.HayError()) {
        // Nothing removed means the file was not failing, so a success on it logs and emits
        // nothing.
        if (fallos.remove(archivo) == 0) {
            return;
        }
        qCInfo(lcArchivos).noquote() << archivo << "written again";
    } else {
        // Descriptions name the file already.
        const QString detalle = resultado.descripcion.isEmpty() ? archivo : resultado.descripcion;
        // The same file failing for the same reason again stays silent: no repeated warning or
        // FalloNuevo.
        if (fallos.value(archivo) == detalle) {
            return;
        }
        fallos.insert(archivo, detalle);
        qCWarning(lcArchivos).noquote() << detalle;
        emit FalloNuevo(detalle);
    }
    if (habia != HayFallos()) {
        emit FallosCambiados(HayFallos());
    }
}

QStringList EstadoArchivos::Detalles() const {
    return fallos.values();
}

EstadoArchivos& ArchivosDe(Estado& estado) {
    // The record made below is a child of estado, so later calls find it here and it goes with the
    // state.
    if (auto* archivos = estado.findChild<EstadoArchivos*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *archivos;
    }
    return *new EstadoArchivos(&estado);
}
