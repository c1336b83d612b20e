#include "core/IntegracionEscritorio.h"

#include "core/Estado.h"
#include "platform/Plataforma.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const auto NombreAcceso = u"BrinzolaPedidos.desktop"_s;
const auto NombrePrograma = u"BrinzolaPedidos"_s;

// The autostart folder is tested each time: without it the registry branch applies.
bool ExisteCarpetaDe(const QString& ruta) {
    return QFileInfo(QFileInfo(ruta).path()).isDir();
}

// The registry value of platforms that have one: named after the running executable, pointing
// at it.
QString NombreValorInicio(const Plataforma& plataforma) {
    return plataforma.NombreBaseEjecutable();
}

QString ValorInicio(const Plataforma& plataforma) {
    return QDir(plataforma.CarpetaPrograma())
        .filePath(plataforma.NombreBaseEjecutable() + plataforma.SufijoEjecutable());
}

} // namespace

RutasAccesoDirecto CalcularRutasAcceso(Plataforma& plataforma) {
    return {QDir(plataforma.CarpetaEscritorio()).filePath(NombreAcceso),
            QDir(plataforma.CarpetaInicioAutomatico()).filePath(NombreAcceso)};
}

QString DestinoAccesoDirecto(const Plataforma& plataforma) {
    return QDir(plataforma.CarpetaPrograma())
        .filePath(NombrePrograma + plataforma.SufijoEjecutable());
}

void RegistrarInicioWindows(Estado& estado, Plataforma& plataforma,
                            const RutasAccesoDirecto& rutas) {
    ErrorEjecucion error;
    if (ExisteCarpetaDe(rutas.inicio)) {
        // An existing desktop entry is left as the user may have edited it; the autostart entry
        // is always refreshed from it.
        if (!QFileInfo::exists(rutas.escritorio)) {
            error =
                plataforma.CrearAccesoDirecto(rutas.escritorio, DestinoAccesoDirecto(plataforma));
        }
        if (!error.HayError()) {
            error = plataforma.CopiarArchivo(rutas.escritorio, rutas.inicio);
        }
    } else {
        error =
            plataforma.EscribirValorInicio(NombreValorInicio(plataforma), ValorInicio(plataforma));
    }
    if (error.HayError()) {
        estado.MostrarInfo(u"No se ha podido incluir en el inicio automático: "_s +
                           error.descripcion);
    }
}

void QuitarInicioWindows(Plataforma& plataforma, const RutasAccesoDirecto& rutas) {
    if (ExisteCarpetaDe(rutas.inicio)) {
        if (QFileInfo::exists(rutas.inicio)) {
            // Ignored on purpose: see the header.
            plataforma.BorrarArchivo(rutas.inicio);
        }
        return;
    }
    const QString nombre = NombreValorInicio(plataforma);
    if (!plataforma.LeerValorInicio(nombre).isEmpty()) {
        plataforma.BorrarValorInicio(nombre);
    }
}
