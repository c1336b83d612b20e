#pragma once

#include "platform/Transporte.h"

#include <QByteArray>
#include <QString>

// The default transport, on libcurl. Every request has its own easy and multi handle, so
// requests that overlap share no state, and is driven from the event loop by its sockets and
// libcurl's timer: nothing waits, and nothing wakes between events. No proxy (environment proxies
// included), no cache, redirects followed between http and https only (from https, to https
// only), TLS certificates always verified, and the bounds of LimitesPeticion.
class PeticionWinInet final : public Transporte {
public:
    static constexpr auto AgenteUsuario = "API-Guide test program";

    explicit PeticionWinInet(LimitesPeticion limites = {});

    void ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                          qint64 maxBytes = 0) override;

    // PEM certificates of authorities trusted besides the system's (a private backend, tests).
    // Verification stays on.
    void ConfiarAutoridades(const QByteArray& pem) { autoridades = pem; }

    // The body as the reading loop leaves it: read in pieces of 128 bytes, the first piece being
    // a whole 128-byte buffer padded with NULs; then leading and trailing blanks are trimmed and
    // afterwards every NUL is removed, so blanks just before the padding of a short body stay.
    static QByteArray ArmarCuerpo(const QByteArray& recibido);

private:
    LimitesPeticion limites;
    QByteArray autoridades;
};
