/*
 * Unpacks a zip update archive with libzip in three passes over one read-only handle. Examinar
 * reads each entry's name, type, mode and declared size into a list of Entrada and refuses the
 * archive at the first bad one; Extraer writes each entry into a staging folder inside the program
 * folder; Colocar checks for files and folders in each other's way and only then renames the files
 * into place. DescomprimirActualizacion drives them in that order. Refused archives come back as
 * ErrorComprimidoNoValido, file-system failures as PermisoDenegado, and the staging folder is
 * removed when its QTemporaryDir goes out of scope.
 */
#include "update/Descompresion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct CerrarZip {
    // zip_discard closes the archive without writing anything back to it.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct CerrarArchivoZip {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// indice is the entry's position in the archive, tamanno its declared uncompressed size.
struct Entrada {
    zip_uint64_t indice = 0;
    QString ruta; // relative, "/"-separated, cleaned
    bool carpeta = false;
    QFile::Permissions permisos;
    zip_uint64_t tamanno = 0;
};

ErrorEjecucion NoValido(const QString& detalle) {
    return {ErrorComprimidoNoValido, u"El archivo de actualización no es válido: "_s + detalle};
}

// Only the owner writes; executable stays executable for everybody who may read it.
QFile::Permissions PermisosDeModo(mode_t modo) {
    // Mode 0644 gives rw-r--r--; 0700 or 0711 has an execute bit and gives rwxr-xr-x; a set-id bit
    // such as in 04755 is never carried over.
    const QFile::Permissions lectura = QFile::ReadOwner | QFile::ReadUser | QFile::WriteOwner |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    if (modo & (S_IXUSR | S_IXGRP | S_IXOTH)) {
        return lectura | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    }
    return lectura;
}

// A path under carpeta whose every existing step is a real folder (or, for the last, a file).
bool PasaPorEnlace(const QString& carpeta, const QString& relativa) {
    // For carpeta "/opt/p" and "lib/a.so" it checks "/opt/p/lib" and then "/opt/p/lib/a.so"; a
    // path that does not exist yet is not a link, so new steps pass.
    QString ruta = carpeta;
    for (const QString& paso : relativa.split(u'/')) {
        ruta += u'/' + paso;
        if (QFileInfo(ruta).isSymLink()) {
            return true;
        }
    }
    return false;
}

ErrorEjecucion Examinar(zip_t* z, const QString& carpeta, qint64 tamannoComprimido,
                        std::vector<Entrada>& entradas) {
    // A negative count is libzip's error and is refused together with the too-large case.
    const zip_int64_t total = zip_get_num_entries(z, 0);
    if (total < 0 || total > MaxEntradasComprimido) {
        return NoValido(u"demasiadas entradas ("_s + QString::number(total) + u')');
    }
    // A 2 MB archive may unpack to 200 MB; a 20 MB one to 2000 MB, cut to the 1 GiB ceiling. The
    // floor of 1 keeps an empty or unreadable size from allowing nothing at all.
    const qint64 maxBytes = std::min(
        MaxBytesDescomprimidos, std::max<qint64>(tamannoComprimido, 1) * RelacionMaximaComprimido);
    qint64 bytes = 0;
    QSet<QString> rutas;
    for (zip_int64_t i = 0; i < total; ++i) {
        const auto indice = zip_uint64_t(i);
        // ZIP_FL_ENC_GUESS makes libzip return the name in UTF-8, as read next.
        const char* nombreCrudo = zip_get_name(z, indice, ZIP_FL_ENC_GUESS);
        if (nombreCrudo == nullptr) {
            return NoValido(u"una entrada no tiene nombre"_s);
        }
        const QString nombre = QString::fromUtf8(nombreCrudo);
        QString normal = nombre;
        // "bin\app" becomes "bin/app" before the path is checked.
        normal.replace(u'\\', u'/');
        if (normal.isEmpty() || normal.startsWith(u'/')) {
            return NoValido(u"ruta absoluta o vacía: "_s + nombre);
        }
        QStringList pasos;
        // Empty steps vanish ("a//b" is a and b) and "." is dropped, so "./" leaves nothing and is
        // refused; ".." is refused anywhere, even in "a/../a".
        for (const QString& paso : normal.split(u'/', Qt::SkipEmptyParts)) {
            if (paso == u".."_s) {
                return NoValido(u"ruta fuera de la carpeta del programa: "_s + nombre);
            }
            if (paso != u"."_s) {
                pasos.append(paso);
            }
        }
        if (pasos.isEmpty()) {
            return NoValido(u"ruta vacía: "_s + nombre);
        }

        Entrada entrada;
        entrada.indice = indice;
        entrada.ruta = pasos.join(u'/');
        // A trailing "/" marks a folder; a Unix mode below can also mark one.
        entrada.carpeta = normal.endsWith(u'/');
        entrada.permisos = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                           QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        // Only entries made on Unix with a non-zero upper half carry a mode; the others keep
        // rw-r--r-- and are files unless their name ends in "/".
        if (zip_file_get_external_attributes(z, indice, 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX && (atributos >> 16) != 0) {
            const auto modo = mode_t(atributos >> 16);
            if (S_ISLNK(modo)) {
                return NoValido(u"enlace simbólico: "_s + nombre);
            }
            if (S_ISDIR(modo)) {
                entrada.carpeta = true;
            } else if (!S_ISREG(modo)) {
                return NoValido(u"entrada que no es un archivo ni una carpeta: "_s + nombre);
            }
            entrada.permisos = PermisosDeModo(modo);
        }
        zip_stat_t datos;
        zip_stat_init(&datos);
        // The declared size is needed: Extraer stops each entry there, and the totals are summed
        // from it.
        if (zip_stat_index(z, indice, 0, &datos) != 0 || (datos.valid & ZIP_STAT_SIZE) == 0) {
            return NoValido(u"no se puede leer la entrada "_s + nombre);
        }
        entrada.tamanno = datos.size;
        // The single-entry test comes first, so the running sum is only added to with sizes
        // already below the limit; with a 100 MB limit, entries of 60 and 50 MB fail on the
        // second.
        if (datos.size > zip_uint64_t(maxBytes) || (bytes += qint64(datos.size)) > maxBytes) {
            return NoValido(u"demasiado grande una vez descomprimido"_s);
        }
        // The real destination is checked, not the staging folder, so a link already in the
        // program folder refuses the archive.
        if (PasaPorEnlace(carpeta, entrada.ruta)) {
            return NoValido(u"la ruta pasa por un enlace simbólico: "_s + nombre);
        }
        // Compared after cleaning, so "a/b" and "./a//b" are the same path.
        if (rutas.contains(entrada.ruta)) {
            return NoValido(u"ruta repetida: "_s + nombre);
        }
        rutas.insert(entrada.ruta);
        entradas.push_back(entrada);
    }
    // A file may not be a folder of another entry ("a" and "a/b").
    for (const Entrada& entrada : entradas) {
        if (entrada.carpeta) {
            continue;
        }
        // The "/" keeps "ab" from counting as inside "a".
        const QString prefijo = entrada.ruta + u'/';
        for (const Entrada& otra : entradas) {
            if (otra.ruta.startsWith(prefijo)) {
                return NoValido(u"un archivo usado como carpeta: "_s + entrada.ruta);
            }
        }
    }
    return {};
}

ErrorEjecucion Extraer(zip_t* z, const QString& carpeta, const Entrada& entrada) {
    const QString destino = carpeta + u'/' + entrada.ruta;
    if (entrada.carpeta) {
        // Folder entries are created empty in the staging folder; Colocar only creates and masks
        // them in place.
        if (!QDir().mkpath(destino)) {
            return {ErrorEjecucion::PermisoDenegado,
                    u"No se ha podido crear la carpeta "_s + destino};
        }
        return {};
    }
    const QString padre = QFileInfo(destino).absolutePath();
    if (!QDir().mkpath(padre)) {
        return {ErrorEjecucion::PermisoDenegado, u"No se ha podido crear la carpeta "_s + padre};
    }
    const std::unique_ptr<zip_file_t, CerrarArchivoZip> origen(
        zip_fopen_index(z, entrada.indice, 0));
    if (!origen) {
        return NoValido(u"no se puede abrir la entrada "_s + entrada.ruta + u" ("_s +
                        QString::fromUtf8(zip_strerror(z)) + u')');
    }
    // QSaveFile replaces destino only on commit, and discards its work on any early return, so a
    // bad entry leaves no partial file.
    QSaveFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly)) {
        return {ErrorEjecucion::PermisoDenegado,
                u"No se ha podido escribir "_s + destino + u": "_s + salida.errorString()};
    }
    char trozo[16384];
    zip_uint64_t escritos = 0;
    for (;;) {
        const zip_int64_t leidos = zip_fread(origen.get(), trozo, sizeof trozo);
        if (leidos < 0) {
            return NoValido(u"entrada dañada: "_s + entrada.ruta);
        }
        if (leidos == 0) {
            break;
        }
        // Its declared size is all an entry may write, whatever its data says.
        if (escritos + zip_uint64_t(leidos) > entrada.tamanno) {
            return NoValido(u"entrada mayor de lo declarado: "_s + entrada.ruta);
        }
        if (salida.write(trozo, leidos) != leidos) {
            return {ErrorEjecucion::PermisoDenegado,
                    u"No se ha podido escribir "_s + destino + u": "_s + salida.errorString()};
        }
        escritos += zip_uint64_t(leidos);
    }
    // Fewer bytes than declared is as invalid as more.
    if (escritos != entrada.tamanno) {
        return NoValido(u"entrada incompleta: "_s + entrada.ruta);
    }
    if (!salida.commit()) {
        return {ErrorEjecucion::PermisoDenegado,
                u"No se ha podido escribir "_s + destino + u": "_s + salida.errorString()};
    }
    if (!QFile::setPermissions(destino, entrada.permisos)) {
        return {ErrorEjecucion::PermisoDenegado,
                u"No se han podido poner los permisos de "_s + destino};
    }
    return {};
}

// Moves the unpacked files from the staging folder into place, folders created as needed.
ErrorEjecucion Colocar(const QString& preparada, const QString& carpeta,
                       const std::vector<Entrada>& entradas) {
    // rwxr-xr-x for every folder an entry names.
    const QFile::Permissions carpetas = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther;
    // What could stop a move is looked for before the first one: a file where a folder goes, or
    // the reverse.
    for (const Entrada& entrada : entradas) {
        QString ruta = carpeta;
        const QStringList pasos = entrada.ruta.split(u'/');
        for (qsizetype i = 0; i < pasos.size(); ++i) {
            ruta += u'/' + pasos[i];
            const QFileInfo info(ruta);
            const bool ultimo = i == pasos.size() - 1;
            // For entry "lib/a.so", an existing "lib" must be a folder and an existing "a.so" a
            // file; for a folder entry every existing step must be a folder.
            if (info.exists() && info.isDir() != (!ultimo || entrada.carpeta)) {
                return {ErrorEjecucion::PermisoDenegado,
                        u"No se puede colocar "_s + entrada.ruta + u": "_s + ruta +
                            (info.isDir() ? u" es una carpeta"_s : u" es un archivo"_s)};
            }
        }
    }
    for (const Entrada& entrada : entradas) {
        const QString destino = carpeta + u'/' + entrada.ruta;
        // A folder entry is created and masked itself; for a file, only its parent folder is
        // created.
        const QString padre = entrada.carpeta ? destino : QFileInfo(destino).absolutePath();
        if (!QDir().mkpath(padre)) {
            return {ErrorEjecucion::PermisoDenegado,
                    u"No se ha podido crear la carpeta "_s + padre};
        }
        if (entrada.carpeta) {
            if (!QFile::setPermissions(destino, carpetas)) {
                return {ErrorEjecucion::PermisoDenegado,
                        u"No se han podido poner los permisos de "_s + destino};
            }
            continue;
        }
        const QString origen = preparada + u'/' + entrada.ruta;
        // rename replaces an existing file in one step and works only within one file system,
        // hence the staging folder inside base.
        if (::rename(QFile::encodeName(origen).constData(),
                     QFile::encodeName(destino).constData()) != 0) {
            return {ErrorEjecucion::PermisoDenegado, u"No se ha podido colocar "_s + destino};
        }
    }
    return {};
}

} // namespace

ErrorEjecucion DescomprimirActualizacion(const QString& rutaComprimido, const QString& carpeta) {
    int codigo = 0;
    const std::unique_ptr<zip_t, CerrarZip> z(
        zip_open(QFile::encodeName(rutaComprimido).constData(), ZIP_RDONLY, &codigo));
    if (!z) {
        zip_error_t error;
        zip_error_init_with_code(&error, codigo);
        const QString texto = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return NoValido(texto);
    }
    // Absolute and cleaned, so the staging folder and every destination are built from one form of
    // the path.
    const QString base = QDir::cleanPath(QDir(carpeta).absolutePath());
    std::vector<Entrada> entradas;
    // The archive's size on disk is the base of the size ratio.
    if (ErrorEjecucion e = Examinar(z.get(), base, QFileInfo(rutaComprimido).size(), entradas);
        e.HayError()) {
        return e;
    }
    // Unpacked beside the program, on the same file system, so the moves below are renames.
    QTemporaryDir preparada(base + u"/.actualizacion-XXXXXX"_s);
    if (!preparada.isValid()) {
        return {ErrorEjecucion::PermisoDenegado,
                u"No se ha podido preparar la carpeta de la actualización en "_s + base};
    }
    // Folders first, so that a file entry listed before its folder still finds it.
    for (const bool carpetas : {true, false}) {
        for (const Entrada& entrada : entradas) {
            if (entrada.carpeta != carpetas) {
                continue;
            }
            if (ErrorEjecucion e = Extraer(z.get(), preparada.path(), entrada); e.HayError()) {
                return e;
            }
        }
    }
    // Once the files are renamed out, QTemporaryDir removes the staging folder with the folders
    // left in it.
    return Colocar(preparada.path(), base, entradas);
}
