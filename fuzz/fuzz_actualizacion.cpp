// What a hostile backend or update server controls in an update: the update data (which file,
// from where) and the archive's entries. The first byte chooses which; the rest is the input.
// Checks: a name accepted for the program folder stays in it, a download host accepted is the
// backend's own, and unpacking an archive never writes outside its folder, never leaves a link,
// and never leaves a file or folder that others may write.
#include "ComunFuzz.h"

#include "update/DatosActualizacion.h"
#include "update/Descompresion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString Backend = u"https://api.brinzola.example/api/"_s;

void Fallar(const char* que, const QString& detalle) {
    std::fprintf(stderr, "%s: %s\n", que, qPrintable(detalle));
    std::abort();
}

void DatosDeActualizacion(const QString& texto) {
    for (const int minimos : {CamposComprobacion, CamposActualizador}) {
        const std::optional<DatosActualizacion> datos = LeerDatosActualizacion(texto, minimos);
        if (!datos) {
            continue;
        }
        if (datos->campos.size() < minimos) {
            Fallar("fewer fields than asked for", texto);
        }
        const QString archivo = datos->ArchivoActualizacion();
        const TipoDescarga tipo = ClasificarArchivo(archivo);
        if (tipo != TipoDescarga::Ninguna && ArchivoActualizacionSeguro(archivo, tipo)) {
            // Joined to a folder, the name (and an archive's folder) stays one step inside it.
            for (const QString& nombre : {archivo, CarpetaComprimido(archivo)}) {
                if (tipo == TipoDescarga::Programa && nombre != archivo) {
                    continue;
                }
                const QString ruta = QDir::cleanPath(u"/programa/"_s + nombre);
                if (QFileInfo(ruta).path() != u"/programa"_s || ruta == u"/programa"_s) {
                    Fallar("a name that leaves the program folder", nombre);
                }
            }
        }
        const QString url = datos->URLDescarga();
        if (EsURLDescargaSegura(url) && EsHostDescargaPermitido(url, Backend, {})) {
            const QUrl u(url, QUrl::StrictMode);
            if (u.scheme() != u"https"_s || u.host().toLower() != QUrl(Backend).host().toLower()) {
                Fallar("a download accepted from another host or without https", url);
            }
        }
    }
}

void Comprimido(const QByteArray& bytes) {
    QTemporaryDir raiz;
    if (!raiz.isValid()) {
        return;
    }
    const QString programa = raiz.filePath(u"programa"_s);
    const QString fuera = raiz.filePath(u"fuera"_s);
    QDir().mkpath(programa);
    QDir().mkpath(fuera);
    const QString zip = raiz.filePath(u"paquete.zip"_s);
    {
        QFile f(zip);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            return;
        }
    }
    const bool correcto = !DescomprimirActualizacion(zip, programa).HayError();
    const QStringList raices =
        QDir(raiz.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (raices != QStringList{u"fuera"_s, u"paquete.zip"_s, u"programa"_s}) {
        Fallar("something written beside the program folder", raices.join(u' '));
    }
    if (!QDir(fuera).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        Fallar("something written outside the program folder", fuera);
    }
    QDirIterator todo(programa,
                      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (todo.hasNext()) {
        const QString ruta = todo.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(ruta).constData(), &info) != 0) {
            continue;
        }
        if (S_ISLNK(info.st_mode)) {
            Fallar("a link unpacked", ruta);
        }
        if ((info.st_mode & (S_IWGRP | S_IWOTH | S_ISUID | S_ISGID)) != 0) {
            Fallar("a mode others may write, or set-id", ruta);
        }
        if (!correcto) {
            Fallar("a refused archive left something in the program folder", ruta);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    if (tamano < 1) {
        return 0;
    }
    const QByteArray resto = BytesDe(datos + 1, tamano - 1);
    if (datos[0] % 2 == 0) {
        DatosDeActualizacion(DesdeWindows1252(resto));
    } else if (resto.size() <= 64 * 1024) {
        Comprimido(resto);
    }
    return 0;
}
