#pragma once

// Signs as a publisher does, with the demo's private key of the repository (which the test
// builds trust): what the updater must accept, and what it must refuse when changed.

#include <QByteArray>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

inline QByteArray FirmaDemo(const QByteArray& datos) {
    QFile archivo(QStringLiteral(DESK_CLAVE_PRIVADA_DEMO));
    if (!archivo.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray pem = archivo.readAll();
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* clave = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX* contexto = EVP_MD_CTX_new();
    QByteArray firma(64, '\0');
    size_t largo = 64;
    const bool hecho =
        clave != nullptr && contexto != nullptr &&
        EVP_DigestSignInit(contexto, nullptr, nullptr, nullptr, clave) == 1 &&
        EVP_DigestSign(contexto, reinterpret_cast<unsigned char*>(firma.data()), &largo,
                       reinterpret_cast<const unsigned char*>(datos.constData()),
                       size_t(datos.size())) == 1;
    EVP_MD_CTX_free(contexto);
    EVP_PKEY_free(clave);
    return hecho && largo == 64 ? firma : QByteArray();
}
