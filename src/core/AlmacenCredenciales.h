#pragma once

#include "core/Credenciales.h"
#include "platform/ErrorEjecucion.h"

#include <QByteArray>
#include <QString>

class Estado;
class Plataforma;

// config.txt: the credentials record, raw little-endian bytes with no header. Texts are a 16-bit
// byte count followed by Windows-1252 bytes. The plain password is always written empty; the
// password travels scrambled with the configuration key (see CodificarPassword).

// The record as bytes. The plain password field is written empty whatever the record holds.
QByteArray CodificarRegistroCredenciales(const Credenciales& credenciales);
// Reads one record from the start of the bytes and ignores anything after it. A truncated or
// garbage record reads what it can; missing fields stay empty or 0. The plain password field is
// returned as read (older versions stored it there).
Credenciales DecodificarRegistroCredenciales(const QByteArray& bytes);

// RC4 with one change (a key-stream byte equal to the input keeps the input), written as
// upper-case hexadecimal, two digits per character.
QString CodificarPassword(const QString& password, const QString& clave);
QString DecodificarPassword(const QString& hexadecimal, const QString& clave);

// config.txt readable or writable by group or others is made owner-only (0600); a file that
// cannot be changed is logged and left. True when the file is owner-only or absent.
bool ProtegerConfig(const Plataforma& plataforma);

// Reads config.txt from the program folder into the state, first making it owner-only
// (ProtegerConfig), repairing older files (plain password,
// configuration number outside 1 to 9) and writing the repair back. Copies the stored transport
// choice into the active one. A config.txt that exists but cannot be read is reported in
// ArchivosDe(estado) and never repaired or replaced: the desk starts unconfigured.
void LeerCredenciales(Estado& estado, const Plataforma& plataforma);
// Writes the credentials to config.txt completely or not at all (EscrituraDurable), owner-only
// (0600). An existing config.txt that cannot be read is not replaced.
ErrorEjecucion GuardarCredenciales(const Credenciales& credenciales, const Plataforma& plataforma);
// The same, and the outcome is recorded in ArchivosDe(estado) (the main window's red line).
ErrorEjecucion GuardarCredenciales(Estado& estado, const Credenciales& credenciales,
                                   const Plataforma& plataforma);
