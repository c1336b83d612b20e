/*
 * Helpers for the update flow: comparing the offered version, splitting the framed update data,
 * classifying and vetting the download file name and URL, and building the two backend queries
 * with the credentials encoded.
 */
#include "update/DatosActualizacion.h"

#include "core/Estado.h"
#include "core/TextoURL.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

// Needs more than four characters and must differ from the running version. "error", short replies
// such as "1.0", and an identical version all count as nothing new.
bool EsVersionDistinta(const QString& respuesta) {
    return respuesta != u"error"_s && respuesta.size() > 4 &&
           respuesta != QLatin1String(VersionPrograma);
}

std::optional<DatosActualizacion> LeerDatosActualizacion(const QString& texto, int camposMinimos) {
    // Anchored at the very end: "$" alone would also accept a trailing line break.
    static const QRegularExpression forma(QRegularExpression::anchoredPattern(u"#.+#"_s));
    // The text must start and end with "#" and hold at least one character between them.
    if (!forma.match(texto).hasMatch()) {
        return std::nullopt;
    }
    DatosActualizacion datos;
    // Strips the two hashes and splits on "*": "#a*b*c*d#" gives four fields, enough for a minimum
    // of 4.
    datos.campos = texto.mid(1, texto.size() - 2).split(u'*');
    if (datos.campos.size() < camposMinimos) {
        return std::nullopt;
    }
    return datos;
}

TipoDescarga ClasificarArchivo(const QString& archivo) {
    static const QRegularExpression programa(u".exe$"_s);
    static const QRegularExpression comprimido(u".zip$"_s);
    // "$" here also matches before a final line break; the name check refuses such a name
    // afterwards.
    if (programa.match(archivo).hasMatch()) {
        return TipoDescarga::Programa;
    }
    if (comprimido.match(archivo).hasMatch()) {
        return TipoDescarga::Comprimido;
    }
    return TipoDescarga::Ninguna;
}

bool EsNombreArchivoSimple(const QString& nombre) {
    // An empty name or a dot entry would name a folder, not a file.
    if (nombre.isEmpty() || nombre == u"."_s || nombre == u".."_s) {
        return false;
    }
    for (const QChar c : nombre) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

// Removes every ".zip", not only the last: "datos.zip" gives the folder "datos".
QString CarpetaComprimido(const QString& archivo) {
    return QString(archivo).remove(u".zip"_s);
}

bool ArchivoActualizacionSeguro(const QString& archivo, TipoDescarga tipo) {
    if (!EsNombreArchivoSimple(archivo)) {
        return false;
    }
    // A zip must also leave a usable folder name: ".zip" leaves an empty name and is refused.
    return tipo != TipoDescarga::Comprimido || EsNombreArchivoSimple(CarpetaComprimido(archivo));
}

bool EsURLDescargaSegura(const QString& url) {
    const QUrl direccion(url, QUrl::StrictMode);
    // Requires the https scheme and a host; a URL that fails strict parsing is invalid and fails.
    return direccion.isValid() && direccion.scheme() == u"https"_s && !direccion.host().isEmpty();
}

bool EsHostDescargaPermitido(const QString& url, const QString& urlBackend,
                             const QStringList& hostsAdicionales) {
    // Hosts are compared in lowercase, so hostsAdicionales must already hold lowercase names to
    // match.
    const QString host = QUrl(url, QUrl::StrictMode).host().toLower();
    if (host.isEmpty()) {
        return false;
    }
    const QString propio = QUrl(urlBackend, QUrl::StrictMode).host().toLower();
    return host == propio || hostsAdicionales.contains(host);
}

namespace {

QString Identificacion(const QString& idEstablecimiento, const QString& password) {
    return u"?idEstablecimiento="_s + CodificarURL(idEstablecimiento) + u"&passwordconfig="_s +
           CodificarURL(password);
}

} // namespace

QString ConsultaUltimaVersion(const QString& idEstablecimiento, const QString& password) {
    return u"pedidosgprs/obtenerUltimaVersionVB"_s + Identificacion(idEstablecimiento, password);
}

QString ConsultaDatosActualizacion(const QString& idEstablecimiento, const QString& password) {
    return u"pedidosGPRS/obtenerDatosActualizacionVB"_s +
           Identificacion(idEstablecimiento, password);
}
