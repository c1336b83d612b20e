#pragma once

#include "platform/Transporte.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The control transport (metcon = 1), on Qt's sockets: every request goes out on a connection of
// its own (PeticionUnaVez), written once and never sent again, with no proxy, no cache, no
// cookies, TLS certificates verified and the bounds of LimitesPeticion. Not on Qt Network's
// access manager, which sends a GET again by itself when the connection closes before a response
// (even under a custom verb): an answer cut after the backend acted on it would reach it twice.
class PeticionInet final : public QObject, public Transporte {
    Q_OBJECT

public:
    explicit PeticionInet(LimitesPeticion limites = {}, QObject* parent = nullptr);

    // No wait: fin runs from the socket's signals.
    void ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                          qint64 maxBytes = 0) override;

    // PEM certificates of authorities trusted besides the system's (a private backend, tests).
    // Verification stays on.
    void ConfiarAutoridades(const QByteArray& pem) { autoridades = pem; }

private:
    LimitesPeticion limites;
    QByteArray autoridades;
};
