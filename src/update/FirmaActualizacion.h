#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Update files are published with a detached Ed25519 signature: the download address followed by
// ".sig" holds the 64 raw bytes that `openssl pkeyutl -sign -rawin` writes for the file. The
// program verifies them against the public key built into it (CMake setting
// BRINZOLA_CLAVE_ACTUALIZACION); a build without a key refuses self-update.

inline constexpr qsizetype LongitudFirma = 64;
inline constexpr qsizetype LongitudClavePublica = 32;
// A signature file is never larger than this: anything more is refused unread.
inline constexpr qint64 MaxBytesFirma = 1024;

// The 32 raw bytes of the built-in public key; empty when the build has none.
QByteArray ClavePublicaActualizacion();

// Hosts that may serve downloads besides the backend's own (CMake setting
// BRINZOLA_HOSTS_ACTUALIZACION, empty by default), lower case.
QStringList HostsActualizacionAdicionales();

// The signature file's body as downloaded: exactly 64 bytes.
bool EsFirmaBienFormada(const QByteArray& firma);

// True only when firma is a valid Ed25519 signature of the whole file by clavePublica. The file
// is mapped, not read into memory, so a large archive costs no heap.
bool FirmaValida(const QString& rutaArchivo, const QByteArray& firma,
                 const QByteArray& clavePublica);

// Said when this build carries no public key: it cannot update itself.
QString MensajeSinClaveActualizacion();
// Said when the update check or the update data cannot be fetched over verified HTTPS.
QString MensajeSinComprobacionSegura();
