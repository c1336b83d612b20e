/*
 * Implements the fake backend as up to three cpp-httplib servers sharing one Impl: plain HTTP, TLS
 * with a self-signed certificate, and TLS with a certificate signed by a test authority. Each
 * server's handler, Atender, records the request and serves the answer Elegir picks for its path.
 * The test thread scripts answers by storing Respuesta values in enCola or fijas under the single
 * mutex, and handler threads read them under it, waiting on the condition variable for held
 * answers. The destructor sets parando and wakes those waiters before stopping and joining the
 * servers. A bound socket that never listens supplies a port that refuses connections.
 */
#include "BackendFalso.h"

#include "CortarConexion.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// One scripted answer: tipo decides how Atender serves it, retrasoMs is read only for Tarde and
// enviados only for Cortada.
struct Respuesta {
    enum class Tipo { Normal, PorPartes, Retenida, Tarde, Colgar, Cerrar, Cortada };
    Tipo tipo = Tipo::Normal;
    QByteArray cuerpo;
    int estadoHttp = 200;
    int retrasoMs = 0;
    qsizetype enviados = 0; // Cortada: bytes sent before the connection closes
    QByteArray ubicacion{}; // a Location header, for a redirection
};

// Copies by size, so bodies with embedded zero bytes survive the conversion.
std::string ATexto(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A key and a self-signed certificate for 127.0.0.1, made in memory for each server.
struct CertificadoPropio {
    EVP_PKEY* clave = nullptr;
    X509* certificado = nullptr;

    // A failure to create the key or the certificate ends the test process through qFatal instead
    // of leaving a half-made certificate.
    CertificadoPropio() {
        clave = EVP_EC_gen("P-256");
        certificado = X509_new();
        if (clave == nullptr || certificado == nullptr) {
            qFatal("could not create the test certificate");
        }
        // Version value 2 means an X.509 v3 certificate, which the extensions below need.
        X509_set_version(certificado, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificado), 1);
        // Valid from an hour ago to a day ahead, so a small clock difference can't make it not yet
        // valid.
        X509_gmtime_adj(X509_getm_notBefore(certificado), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificado), 24 * 3600);
        X509_set_pubkey(certificado, clave);
        X509_NAME* nombre = X509_get_subject_name(certificado);
        X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equals subject: the certificate is self-signed.
        X509_set_issuer_name(certificado, nombre);
        // The name matches; only the trust in the issuer is missing.
        X509V3_CTX contexto;
        X509V3_set_ctx_nodb(&contexto);
        // This certificate is both issuer and subject in the extension context, as for any
        // self-signed certificate.
        X509V3_set_ctx(&contexto, certificado, certificado, nullptr, nullptr, 0);
        X509_EXTENSION* alternativo =
            X509V3_EXT_conf_nid(nullptr, &contexto, NID_subject_alt_name, "IP:127.0.0.1");
        // X509_add_ext stores its own copy, so the local extension is freed right after.
        X509_add_ext(certificado, alternativo, -1);
        X509_EXTENSION_free(alternativo);
        if (X509_sign(certificado, clave, EVP_sha256()) == 0) {
            qFatal("could not sign the test certificate");
        }
    }
    ~CertificadoPropio() {
        X509_free(certificado);
        EVP_PKEY_free(clave);
    }
    CertificadoPropio(const CertificadoPropio&) = delete;
    CertificadoPropio& operator=(const CertificadoPropio&) = delete;
};

// A test certificate authority and a certificate for 127.0.0.1 that it signed.
struct CertificadoConAutoridad {
    EVP_PKEY* claveAutoridad = nullptr;
    X509* autoridad = nullptr;
    EVP_PKEY* clave = nullptr;
    X509* certificado = nullptr;

    static void Nombrar(X509* c, const char* cn) {
        X509_NAME* nombre = X509_get_subject_name(c);
        X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    }
    // emisor is the issuer in the extension context, from which a "keyid" authority key identifier
    // is taken; the local extension is freed once added.
    static void Extension(X509* c, X509* emisor, int nid, const char* valor) {
        X509V3_CTX contexto;
        X509V3_set_ctx_nodb(&contexto);
        X509V3_set_ctx(&contexto, emisor, c, nullptr, nullptr, 0);
        X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &contexto, nid, valor);
        X509_add_ext(c, e, -1);
        X509_EXTENSION_free(e);
    }
    // A v3 certificate with this serial and public key, valid from an hour ago for a day; the
    // caller still adds name, issuer, extensions and signature.
    static X509* Nuevo(EVP_PKEY* clave, long serie) {
        X509* c = X509_new();
        X509_set_version(c, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(c), serie);
        X509_gmtime_adj(X509_getm_notBefore(c), -3600);
        X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
        X509_set_pubkey(c, clave);
        return c;
    }

    CertificadoConAutoridad() {
        claveAutoridad = EVP_EC_gen("P-256");
        clave = EVP_EC_gen("P-256");
        if (claveAutoridad == nullptr || clave == nullptr) {
            qFatal("could not create the test keys");
        }
        autoridad = Nuevo(claveAutoridad, 1);
        Nombrar(autoridad, "Autoridad de pruebas del mostrador");
        X509_set_issuer_name(autoridad, X509_get_subject_name(autoridad));
        // CA:TRUE and keyCertSign let the authority sign the server certificate; its subject key
        // identifier is what the server certificate's authority key identifier refers to.
        Extension(autoridad, autoridad, NID_basic_constraints, "critical,CA:TRUE");
        Extension(autoridad, autoridad, NID_key_usage, "critical,keyCertSign,cRLSign");
        Extension(autoridad, autoridad, NID_subject_key_identifier, "hash");
        if (X509_sign(autoridad, claveAutoridad, EVP_sha256()) == 0) {
            qFatal("could not sign the test authority");
        }

        certificado = Nuevo(clave, 2);
        Nombrar(certificado, "127.0.0.1");
        X509_set_issuer_name(certificado, X509_get_subject_name(autoridad));
        // Signed below with the authority's key, not its own, so a client that trusts AutoridadPEM
        // accepts it for 127.0.0.1.
        Extension(certificado, autoridad, NID_basic_constraints, "CA:FALSE");
        Extension(certificado, autoridad, NID_subject_alt_name, "IP:127.0.0.1");
        Extension(certificado, autoridad, NID_ext_key_usage, "serverAuth");
        Extension(certificado, autoridad, NID_authority_key_identifier, "keyid");
        if (X509_sign(certificado, claveAutoridad, EVP_sha256()) == 0) {
            qFatal("could not sign the test certificate");
        }
    }
    ~CertificadoConAutoridad() {
        X509_free(certificado);
        EVP_PKEY_free(clave);
        X509_free(autoridad);
        EVP_PKEY_free(claveAutoridad);
    }
    CertificadoConAutoridad(const CertificadoConAutoridad&) = delete;
    CertificadoConAutoridad& operator=(const CertificadoConAutoridad&) = delete;

    // The memory BIO owns the PEM bytes, so they are copied into the QByteArray before the BIO is
    // freed.
    QByteArray AutoridadPEM() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, autoridad);
        char* datos = nullptr;
        const long n = BIO_get_mem_data(bio, &datos);
        QByteArray pem(datos, qsizetype(n));
        BIO_free(bio);
        return pem;
    }
};

} // namespace

// Shared by the handler threads of every server and the test thread; mutex guards parando, enCola,
// fijas, soltadas and peticiones, and cambio is notified whenever parando or soltadas changes.
struct BackendFalso::Impl {
    std::mutex mutex;
    std::condition_variable cambio;
    bool parando = false;
    std::map<QString, std::deque<Respuesta>> enCola;
    std::map<QString, Respuesta> fijas;
    // Released paths are never removed, so a path stays released for every later held request.
    std::set<QString> soltadas;
    QList<Peticion> peticiones;

    httplib::Server servidor;
    std::thread hilo;
    int puerto = 0;

    std::unique_ptr<CertificadoPropio> certificado;
    std::unique_ptr<httplib::SSLServer> servidorTls;
    std::thread hiloTls;
    int puertoTls = 0;

    std::unique_ptr<CertificadoConAutoridad> certificadoConfiable;
    std::unique_ptr<httplib::SSLServer> servidorConfiable;
    std::thread hiloConfiable;
    int puertoConfiable = 0;

    int socketRechazo = -1;
    int puertoRechazo = 0;

    // Called with mutex held. Example: two queued answers and a fixed one on "a" serve the first
    // queued, then the second, then the fixed one from then on; an unknown path gets a Normal 404
    // with an empty body.
    Respuesta Elegir(const QString& ruta) {
        auto cola = enCola.find(ruta);
        if (cola != enCola.end() && !cola->second.empty()) {
            Respuesta r = cola->second.front();
            cola->second.pop_front();
            return r;
        }
        auto fija = fijas.find(ruta);
        if (fija != fijas.end()) {
            return fija->second;
        }
        Respuesta noEncontrada;
        noEncontrada.estadoHttp = 404;
        return noEncontrada;
    }

    void Atender(const httplib::Request& peticion, httplib::Response& respuesta) {
        // Example: target "/api/pedidos?x=1" gives ruta "pedidos" and consulta "x=1"; "/otra"
        // gives ruta "otra" and an empty query.
        const QString objetivo = QString::fromLatin1(peticion.target);
        const qsizetype interrogacion = objetivo.indexOf(u'?');
        QString ruta = interrogacion < 0 ? objetivo : objetivo.left(interrogacion);
        const QString consulta = interrogacion < 0 ? QString() : objetivo.mid(interrogacion + 1);
        if (ruta.startsWith(u"/api/"_s)) {
            ruta = ruta.mid(5);
        } else if (ruta.startsWith(u'/')) {
            ruta = ruta.mid(1);
        }

        // Recording and choosing under one lock keeps the recorded order equal to the order
        // answers were taken from the queues.
        std::unique_lock bloqueo(mutex);
        peticiones.append({ruta, consulta,
                           QString::fromLatin1(peticion.get_header_value("User-Agent")),
                           std::chrono::steady_clock::now()});
        const Respuesta elegida = Elegir(ruta);
        switch (elegida.tipo) {
        case Respuesta::Tipo::Normal:
        case Respuesta::Tipo::PorPartes:
        case Respuesta::Tipo::Cortada:
            break;
        case Respuesta::Tipo::Retenida:
            // Returns at once when the path was already released; a stop during the wait cuts the
            // connection instead of answering.
            cambio.wait(bloqueo, [&] { return parando || soltadas.count(ruta) > 0; });
            if (parando) {
                CortarConexion(peticion);
                return;
            }
            break;
        case Respuesta::Tipo::Tarde:
            // wait_for with a predicate is true only when parando was set before the delay ran
            // out; on timeout the answer is served as usual.
            if (cambio.wait_for(bloqueo, std::chrono::milliseconds(elegida.retrasoMs),
                                [this] { return parando; })) {
                CortarConexion(peticion);
                return;
            }
            break;
        case Respuesta::Tipo::Colgar:
            // Waits only for parando, so this worker thread stays busy until the backend is
            // destroyed.
            cambio.wait(bloqueo, [this] { return parando; });
            CortarConexion(peticion);
            return;
        case Respuesta::Tipo::Cerrar:
            CortarConexion(peticion);
            return;
        }
        // Unlocked before the body is sent, so other requests and scripting calls aren't blocked
        // meanwhile.
        bloqueo.unlock();

        respuesta.status = elegida.estadoHttp;
        if (elegida.tipo == Respuesta::Tipo::PorPartes) {
            // Sends 1000-byte chunks at increasing offsets: a 2500-byte body goes as 1000, 1000
            // and 500 bytes, then done() ends the chunked stream.
            respuesta.set_chunked_content_provider(
                "text/plain", [cuerpo = elegida.cuerpo](size_t desde, httplib::DataSink& salida) {
                    const auto pieza = cuerpo.mid(static_cast<qsizetype>(desde), 1000);
                    if (pieza.isEmpty()) {
                        salida.done();
                        return true;
                    }
                    return salida.write(pieza.constData(), static_cast<size_t>(pieza.size()));
                });
            return;
        }
        if (elegida.tipo == Respuesta::Tipo::Cortada) {
            // Example: a 5000-byte body with enviados 1500 announces 5000, sends 1000 and 500
            // bytes, and at offset 1500 the provider returns false, so cpp-httplib abandons the
            // response and the connection closes.
            respuesta.set_content_provider(
                static_cast<size_t>(elegida.cuerpo.size()), "application/octet-stream",
                [cuerpo = elegida.cuerpo.left(elegida.enviados)](size_t desde, size_t,
                                                                 httplib::DataSink& salida) {
                    const auto pieza = cuerpo.mid(static_cast<qsizetype>(desde), 1000);
                    if (pieza.isEmpty()) {
                        return false; // the announced length is never reached
                    }
                    return salida.write(pieza.constData(), static_cast<size_t>(pieza.size()));
                });
            return;
        }
        // Only answers served through set_content get a Location header; Redirigir sets it
        // together with an empty body.
        if (!elegida.ubicacion.isEmpty()) {
            respuesta.set_header("Location", ATexto(elegida.ubicacion));
        }
        // Bodies containing "<html", such as Pagina502, go out as text/html, everything else as
        // text/plain.
        const bool html = elegida.cuerpo.contains("<html");
        respuesta.set_content(ATexto(elegida.cuerpo), html ? "text/html" : "text/plain");
    }

    void Preparar(httplib::Server& s) {
        // Only GET requests reach Atender.
        s.Get(".*", [this](const httplib::Request& p, httplib::Response& r) { Atender(p, r); });
        // One request per connection: no idle keep-alive connection holds a worker thread.
        s.set_keep_alive_max_count(1);
        s.set_keep_alive_timeout(1);
        s.set_read_timeout(2);
        s.set_write_timeout(2);
        // Each server gets its own pool of 12 worker threads; every held, hanging or delayed
        // answer occupies one of them while it waits.
        s.new_task_queue = [] {
            return new httplib::ThreadPool(12);
        };
    }

    // Binds synchronously, so the port is known and accepting before the constructor returns.
    static void Arrancar(httplib::Server& s, int& puerto, std::thread& hilo) {
        // Returns the port the system chose, or a value of zero or less on failure.
        puerto = s.bind_to_any_port("127.0.0.1");
        if (puerto <= 0) {
            qFatal("the fake backend could not bind a port");
        }
        // The thread holds a reference to s, so the server must outlive it; the destructor stops
        // each server before joining its thread.
        hilo = std::thread([&s] { s.listen_after_bind(); });
        // stop() only acts on a running server: wait until it runs.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!s.is_running()) {
            if (std::chrono::steady_clock::now() > limite) {
                qFatal("the fake backend did not start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Replaces the path's previous fixed answer; its queued answers stay as they are.
    void Fijar(const QString& ruta, Respuesta respuesta) {
        const std::lock_guard bloqueo(mutex);
        fijas[ruta] = std::move(respuesta);
    }
};

// SIGPIPE is ignored for the whole process, not only while this object lives.
BackendFalso::BackendFalso() : impl(std::make_unique<Impl>()) {
    // Writing to a connection the client has dropped must not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    impl->Preparar(impl->servidor);
    Impl::Arrancar(impl->servidor, impl->puerto, impl->hilo);

    // Bound but not listening: the port stays ours and every connection to it is refused.
    impl->socketRechazo = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // sin_port stays 0, so bind picks a free port and getsockname reads back which one.
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longitud = sizeof direccion;
    if (impl->socketRechazo < 0 ||
        ::bind(impl->socketRechazo, reinterpret_cast<sockaddr*>(&direccion), longitud) != 0 ||
        ::getsockname(impl->socketRechazo, reinterpret_cast<sockaddr*>(&direccion), &longitud) !=
            0) {
        qFatal("the fake backend could not reserve a port");
    }
    impl->puertoRechazo = ntohs(direccion.sin_port);
}

BackendFalso::~BackendFalso() {
    {
        // Set under the lock, so a waiting handler can't miss it between checking its predicate
        // and sleeping.
        const std::lock_guard bloqueo(impl->mutex);
        impl->parando = true;
    }
    // Waiters are woken before the servers stop, so held, hanging and delayed handlers cut their
    // connections and free their worker threads.
    impl->cambio.notify_all();
    impl->servidor.stop();
    if (impl->servidorTls) {
        impl->servidorTls->stop();
    }
    if (impl->servidorConfiable) {
        impl->servidorConfiable->stop();
    }
    // The plain server always has a thread; the TLS threads exist only once their URL has been
    // asked for.
    impl->hilo.join();
    if (impl->hiloTls.joinable()) {
        impl->hiloTls.join();
    }
    if (impl->hiloConfiable.joinable()) {
        impl->hiloConfiable.join();
    }
    ::close(impl->socketRechazo);
}

QString BackendFalso::URLHttp() const {
    return u"http://127.0.0.1:%1/api/"_s.arg(impl->puerto);
}

// Nothing locks this check-and-create, which is why the first call must come from a single thread.
QString BackendFalso::URLHttpsQueFalla() const {
    if (!impl->servidorTls) {
        impl->certificado = std::make_unique<CertificadoPropio>();
        impl->servidorTls = std::make_unique<httplib::SSLServer>(impl->certificado->certificado,
                                                                 impl->certificado->clave);
        if (!impl->servidorTls->is_valid()) {
            qFatal("the fake backend could not set up TLS");
        }
        impl->Preparar(*impl->servidorTls);
        Impl::Arrancar(*impl->servidorTls, impl->puertoTls, impl->hiloTls);
    }
    return u"https://127.0.0.1:%1/api/"_s.arg(impl->puertoTls);
}

QString BackendFalso::URLHttpsConfiable() const {
    if (!impl->servidorConfiable) {
        impl->certificadoConfiable = std::make_unique<CertificadoConAutoridad>();
        impl->servidorConfiable = std::make_unique<httplib::SSLServer>(
            impl->certificadoConfiable->certificado, impl->certificadoConfiable->clave);
        if (!impl->servidorConfiable->is_valid()) {
            qFatal("the fake backend could not set up trusted TLS");
        }
        impl->Preparar(*impl->servidorConfiable);
        Impl::Arrancar(*impl->servidorConfiable, impl->puertoConfiable, impl->hiloConfiable);
    }
    return u"https://127.0.0.1:%1/api/"_s.arg(impl->puertoConfiable);
}

QByteArray BackendFalso::CertificadoAutoridad() const {
    // Creates the trusted server and its authority first if needed, so the certificate exists to
    // be read.
    URLHttpsConfiable();
    return impl->certificadoConfiable->AutoridadPEM();
}

QString BackendFalso::URLRechazada() const {
    return u"http://127.0.0.1:%1/api/"_s.arg(impl->puertoRechazo);
}

void BackendFalso::Responder(const QString& ruta, const QByteArray& cuerpo, int estadoHttp) {
    // The aggregate leaves enviados at 0 and ubicacion empty.
    impl->Fijar(ruta, {Respuesta::Tipo::Normal, cuerpo, estadoHttp, 0});
}

void BackendFalso::ResponderEnCola(const QString& ruta, const QByteArray& cuerpo, int estadoHttp) {
    const std::lock_guard bloqueo(impl->mutex);
    // Queued answers are always Normal and are used up before the path's fixed answer.
    impl->enCola[ruta].push_back({Respuesta::Tipo::Normal, cuerpo, estadoHttp, 0});
}

void BackendFalso::ResponderPorPartes(const QString& ruta, const QByteArray& cuerpo) {
    impl->Fijar(ruta, {Respuesta::Tipo::PorPartes, cuerpo, 200, 0});
}

void BackendFalso::Redirigir(const QString& ruta, const QString& destino, int estadoHttp) {
    // Empty body; Atender sends destino as the Location header.
    Respuesta r{Respuesta::Tipo::Normal, {}, estadoHttp, 0, 0, destino.toUtf8()};
    impl->Fijar(ruta, r);
}

void BackendFalso::ResponderAlSoltar(const QString& ruta, const QByteArray& cuerpo) {
    impl->Fijar(ruta, {Respuesta::Tipo::Retenida, cuerpo, 200, 0});
}

void BackendFalso::Soltar(const QString& ruta) {
    {
        const std::lock_guard bloqueo(impl->mutex);
        // Wakes every request held on this path, and any later held request on it answers at once.
        impl->soltadas.insert(ruta);
    }
    impl->cambio.notify_all();
}

void BackendFalso::ResponderTarde(const QString& ruta, const QByteArray& cuerpo, int retrasoMs) {
    impl->Fijar(ruta, {Respuesta::Tipo::Tarde, cuerpo, 200, retrasoMs});
}

void BackendFalso::Colgar(const QString& ruta) {
    impl->Fijar(ruta, {Respuesta::Tipo::Colgar, {}, 200, 0});
}

void BackendFalso::CerrarConexion(const QString& ruta) {
    impl->Fijar(ruta, {Respuesta::Tipo::Cerrar, {}, 200, 0});
}

void BackendFalso::ResponderCortado(const QString& ruta, const QByteArray& cuerpo,
                                    qsizetype enviados) {
    impl->Fijar(ruta, {Respuesta::Tipo::Cortada, cuerpo, 200, 0, enviados});
}

QByteArray BackendFalso::ObtenerHttpsSinVerificar(const QString& rutaYConsulta) const {
    // Starts the self-signed server if needed, so this works even before URLHttpsQueFalla was
    // called.
    URLHttpsQueFalla();
    httplib::SSLClient cliente("127.0.0.1", impl->puertoTls);
    cliente.enable_server_certificate_verification(false);
    cliente.set_connection_timeout(5);
    cliente.set_read_timeout(5);
    const auto resultado = cliente.Get(("/api/" + rutaYConsulta.toStdString()).c_str());
    // Only a failed connection or read gives an empty result; an HTTP error status still returns
    // its body, such as the empty body of a 404.
    if (!resultado) {
        return {};
    }
    return QByteArray::fromStdString(resultado->body);
}

QByteArray BackendFalso::Pagina502() {
    return "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
           "<center><h1>502 Bad Gateway</h1></center>\r\n</body>\r\n</html>\r\n";
}

QByteArray BackendFalso::Error500() {
    return R"({"status":500})";
}

// A copy taken under the lock, so callers can iterate while requests keep arriving.
QList<BackendFalso::Peticion> BackendFalso::Peticiones() const {
    const std::lock_guard bloqueo(impl->mutex);
    return impl->peticiones;
}

// ruta is compared as recorded, already without the "/api/" prefix.
QStringList BackendFalso::Consultas(const QString& ruta) const {
    QStringList consultas;
    for (const Peticion& p : Peticiones()) {
        if (p.ruta == ruta) {
            consultas.append(p.consulta);
        }
    }
    return consultas;
}

void BackendFalso::OlvidarPeticiones() {
    const std::lock_guard bloqueo(impl->mutex);
    // Only the record is cleared; scripted answers and released paths remain.
    impl->peticiones.clear();
}
