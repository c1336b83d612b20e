#pragma once

// Writes ZIP archives for the update tests with libzip, entry by entry, so that a test can store
// what a careful archiver never would: "..", absolute paths, symbolic links.

#include <QByteArray>
#include <QList>
#include <QString>

#include <zip.h>

#include <sys/stat.h>

struct EntradaZip {
    QByteArray nombre;
    QByteArray datos;
    // Unix mode (type and permissions); 0 stores no Unix attributes, as Windows archivers do.
    quint32 modo = S_IFREG | 0644;
    bool carpeta = false;
};

inline bool CrearZip(const QString& ruta, const QList<EntradaZip>& entradas) {
    int error = 0;
    zip_t* z = zip_open(ruta.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (z == nullptr) {
        return false;
    }
    for (const EntradaZip& e : entradas) {
        zip_int64_t indice = -1;
        if (e.carpeta) {
            indice = zip_dir_add(z, e.nombre.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the buffer at zip_close: the entries' bytes outlive this loop.
            zip_source_t* fuente =
                zip_source_buffer(z, e.datos.constData(), zip_uint64_t(e.datos.size()), 0);
            indice = zip_file_add(z, e.nombre.constData(), fuente, ZIP_FL_ENC_UTF_8);
            if (indice < 0) {
                zip_source_free(fuente);
            }
        }
        if (indice < 0) {
            zip_discard(z);
            return false;
        }
        if (e.modo != 0) {
            zip_file_set_external_attributes(z, zip_uint64_t(indice), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(e.modo) << 16);
        } else {
            zip_file_set_external_attributes(z, zip_uint64_t(indice), 0, ZIP_OPSYS_DOS, 0);
        }
    }
    return zip_close(z) == 0;
}
