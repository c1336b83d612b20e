/*
 * Answers an update check for a package-manager install without downloading anything.
 * AvisarActualizacionSistema sends one asynchronous version query, and its handler chooses
 * silence, an error box or an information box by motive. Every branch ends in fin, either directly
 * or when the box closes. Forced checks record the version told in a program-folder file that
 * YaAvisada reads back.
 */
#include "update/ActualizacionSistema.h"

#include "core/AlmacenCredenciales.h"
#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "platform/Dialogos.h"
#include "platform/EscrituraDurable.h"
#include "platform/Plataforma.h"
#include "update/DatosActualizacion.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The backend's text shown in a box: printable characters only, and short.
QString VersionLegible(const QString& version) {
    QString legible;
    // At most 40 characters are kept and non-printable ones such as line breaks are dropped, so
    // "2.4.0\r\n" becomes "2.4.0" even before trimming.
    for (const QChar c : version.left(40)) {
        if (c.isPrint()) {
            legible += c;
        }
    }
    return legible.trimmed();
}

QString RutaVersionAvisada(const Plataforma& plataforma) {
    return QDir(plataforma.CarpetaPrograma()).filePath(u"versionavisada.txt"_s);
}

// A missing or unreadable file counts as not told. Only the first 1024 bytes are read and trimmed,
// which also drops the line break written after the version.
bool YaAvisada(const Plataforma& plataforma, const QString& version) {
    QFile archivo(RutaVersionAvisada(plataforma));
    return archivo.open(QIODevice::ReadOnly) &&
           QString::fromUtf8(archivo.read(1024)).trimmed() == version;
}

} // namespace

bool EsInstalacionDelSistema(const Plataforma& plataforma) {
    return !plataforma.PaqueteSistema().isEmpty();
}

void AvisarActualizacionSistema(MotivoComprobacion motivo, Estado& estado, ClienteBackend& cliente,
                                Dialogos& dialogos, Plataforma& plataforma, QObject* contexto,
                                std::function<void()> fin) {
    const bool manual = motivo == MotivoComprobacion::Manual;
    // Zero means the credentials have not been read yet; a negative value is left as it is.
    if (estado.Credenciales.idEstablecimiento == 0) {
        LeerCredenciales(estado, plataforma);
    }
    // A manual check still asks the backend without an establishment, and every branch of the
    // handler then shows the staff a box.
    if (!manual && estado.Credenciales.idEstablecimiento <= 0) {
        fin();
        return;
    }
    // Copies: a login may change the credentials while the request is on its way.
    const QString id = QString::number(estado.Credenciales.idEstablecimiento);
    const QString password = estado.Credenciales.password;
    cliente.PeticionAsincrona(
        ConsultaUltimaVersion(id, password), contexto,
        [motivo, manual, &dialogos, &plataforma, contexto,
         fin = std::move(fin)](const ClienteBackend::Respuesta& r) {
            // The check ends once its box has been closed; nothing waits for the box.
            const auto informar = [&](const QString& texto, IconoDialogo icono) {
                dialogos.Informar(texto, icono, contexto, fin);
            };
            const QString paquete = plataforma.PaqueteSistema();
            const QString& respuesta = r.texto;
            if (respuesta == u"error"_s) {
                if (!manual) {
                    fin();
                    return;
                }
                informar(u"No se ha podido comprobar si hay actualizaciones. Por favor, "
                         u"compruebe su conexión a Internet."_s,
                         IconoDialogo::Error);
                return;
            }
            // Short answers count as the current version: "1.0" has 3 characters, not more than 4,
            // so a manual check says the latest is installed and the others stay silent.
            if (!EsVersionDistinta(respuesta)) {
                if (!manual) {
                    fin();
                    return;
                }
                informar(u"Ya tiene la última versión de BrinzolaPedidos ("_s +
                             QLatin1String(VersionPrograma) +
                             u"). En este equipo las nuevas versiones se instalan con las "
                             u"actualizaciones del sistema (paquete "_s +
                             paquete + u")."_s,
                         IconoDialogo::Informacion);
                return;
            }
            // The sanitized text is both shown and stored, so YaAvisada compares like with like.
            const QString version = VersionLegible(respuesta);
            // Only the forced motive remembers the version; an automatic check repeats the notice
            // every time the backend offers another version.
            if (motivo == MotivoComprobacion::Forzada) {
                if (YaAvisada(plataforma, version)) {
                    fin();
                    return;
                }
                // Kept before the box: another "update now" while it is open stays silent. A failed
                // write only means the notice may come once more.
                static_cast<void>(EscrituraDurable::Escribir(RutaVersionAvisada(plataforma),
                                                             version.toUtf8() + '\n'));
            }
            informar(u"Hay una nueva versión de BrinzolaPedidos: "_s + version +
                         u". En este equipo se instala con las actualizaciones del sistema "
                         u"(paquete "_s +
                         paquete + u"); el programa no se actualiza solo."_s,
                     IconoDialogo::Informacion);
        });
}
