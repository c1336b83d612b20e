/*
 * Signs bytes with an Ed25519 private key read from a PEM file through OpenSSL, and chooses that
 * file from the environment or the demo default. Each OpenSSL object sits in a unique_ptr with its
 * matching free function, so every early return releases what was created.
 */
#include "Firma.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct BorrarClave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BorrarContexto {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BorrarBio {
    void operator()(BIO* b) const { BIO_free(b); }
};

} // namespace

QString RutaClaveFirma() {
    const QString propia = qEnvironmentVariable("BRINZOLA_CLAVE_FIRMA");
    // An empty variable counts as unset.
    return propia.isEmpty() ? QStringLiteral(DESK_CLAVE_PRIVADA_DEMO) : propia;
}

QByteArray FirmarEd25519(const QByteArray& datos, const QString& rutaClave, QString& error) {
    QFile archivo(rutaClave);
    if (!archivo.open(QIODevice::ReadOnly)) {
        error = u"No se puede leer la clave de firma "_s + rutaClave;
        return {};
    }
    // Only the first 64 KiB are read. The memory BIO reads straight from pem, so pem is declared
    // first and outlives bio.
    const QByteArray pem = archivo.read(64 * 1024);
    const std::unique_ptr<BIO, BorrarBio> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    const std::unique_ptr<EVP_PKEY, BorrarClave> clave(
        bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    const std::unique_ptr<EVP_MD_CTX, BorrarContexto> contexto(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, so the init passes a null one and signing has to be the
    // one-shot EVP_DigestSign call.
    if (!clave || EVP_PKEY_get_id(clave.get()) != EVP_PKEY_ED25519 || !contexto ||
        EVP_DigestSignInit(contexto.get(), nullptr, nullptr, nullptr, clave.get()) != 1) {
        error = u"La clave "_s + rutaClave + u" no es una clave privada Ed25519"_s;
        return {};
    }
    QByteArray firma(64, '\0');
    // largo goes in as the buffer size and comes back as the written length, which must be exactly
    // 64 for a raw Ed25519 signature.
    size_t largo = size_t(firma.size());
    if (EVP_DigestSign(contexto.get(), reinterpret_cast<unsigned char*>(firma.data()), &largo,
                       reinterpret_cast<const unsigned char*>(datos.constData()),
                       size_t(datos.size())) != 1 ||
        largo != 64) {
        error = u"No se ha podido firmar con "_s + rutaClave;
        return {};
    }
    return firma;
}
