#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the backend says about new versions, and the rules that read it.

// True when the latest-version answer names another version than this program's: not "error",
// longer than 4 characters, and not exactly this version. Versions are not ordered: any other
// text counts, an older number included.
bool EsVersionDistinta(const QString& respuesta);

// The update data: "#" fields cut at "*" "#". Field 0 is not read.
struct DatosActualizacion {
    QStringList campos;

    QString Campo(int numero) const { return campos.value(numero); }
    // Download base address followed by the file name.
    QString URLDescarga() const { return Campo(1) + Campo(2); }
    // Field 2, `ArchivoActualizacion`.
    QString ArchivoActualizacion() const { return Campo(2); }
    // Field 3: the normal program launches the updater without asking.
    bool SinPreguntar() const { return Campo(3) == QLatin1String("true"); }
    // Field 4: the updater shows no completion message.
    bool SinMensajeFinal() const { return Campo(4) == QLatin1String("true"); }
    // Field 5: the archive's installer runs silently.
    bool InstaladorSilencioso() const { return Campo(5) == QLatin1String("true"); }
};

// Fields the check reads (0 to 3) and fields the updater reads (0 to 5). Shorter data is treated
// as invalid: it cannot say what to download or how to install it.
inline constexpr int CamposComprobacion = 4;
inline constexpr int CamposActualizador = 6;

// The data when texto is exactly "#", at least one character and "#" (no line break anywhere)
// and has at least camposMinimos fields; nothing otherwise.
std::optional<DatosActualizacion> LeerDatosActualizacion(const QString& texto, int camposMinimos);

enum class TipoDescarga {
    Ninguna,   // neither rule matches: nothing is downloaded
    Programa,  // ".exe$": the new program file
    Comprimido // ".zip$": an archive with an installer
};
// The rules are regular expressions as the backend has always been read: case-sensitive, and the
// dot matches any character ("xexe" is a program file too).
TipoDescarga ClasificarArchivo(const QString& archivo);

// A file name that stays in the folder it is joined to: not empty, not "." or "..", no "/" or
// "\", no control characters.
bool EsNombreArchivoSimple(const QString& nombre);

// ArchivoActualizacion with every ".zip" removed: the archive's folder, holding its installer.
QString CarpetaComprimido(const QString& archivo);

// ArchivoActualizacion can be used for this download: a plain file name and, for an archive, a
// plain folder name once ".zip" is removed (so nothing outside the program folder, nor the
// folder itself, is written or deleted).
bool ArchivoActualizacionSeguro(const QString& archivo, TipoDescarga tipo);

// The download is accepted only over HTTPS to a named host.
bool EsURLDescargaSegura(const QString& url);

// The download's host is the backend's own (the host of urlBackend) or one of hostsAdicionales
// (lower case, as built in: HostsActualizacionAdicionales). Hosts compare without case.
bool EsHostDescargaPermitido(const QString& url, const QString& urlBackend,
                             const QStringList& hostsAdicionales);

// Path and query of the two requests; every value goes through CodificarURL.
QString ConsultaUltimaVersion(const QString& idEstablecimiento, const QString& password);
QString ConsultaDatosActualizacion(const QString& idEstablecimiento, const QString& password);
