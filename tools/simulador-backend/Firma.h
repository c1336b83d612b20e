#pragma once

#include <QByteArray>
#include <QString>

// Detached Ed25519 signature of a published file, as a publisher makes it with
// `openssl pkeyutl -sign -rawin -inkey privada.pem -in F -out F.sig`: 64 raw bytes. rutaClave is
// a PEM private key. Empty, with the reason in error, when it cannot sign.
QByteArray FirmarEd25519(const QByteArray& datos, const QString& rutaClave, QString& error);

// The key the simulator signs with: BRINZOLA_CLAVE_FIRMA when set, else the demo's private key
// in the repository (assets/firma-demo), which only demo and test builds trust.
QString RutaClaveFirma();
