#include "core/PeticionWinInet.h"

#include "core/Texto1252.h"
#include "core/TextoURL.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <limits>
#include <map>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcWinInet, "desk.backend.wininet", QtInfoMsg)

constexpr qsizetype TamanoPieza = 128;
constexpr long MaxRedirecciones = 10;

// curl_global_init is not thread-safe and must run before any other libcurl call. The
// first transport constructed does it, exactly once, even if two are built on two threads;
// there is no matching cleanup because libcurl stays in use until the process ends.
void IniciarCurl() {
    static std::once_flag hecho;
    std::call_once(hecho, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Descarga {
    QByteArray cuerpo;
    qint64 maxBytes = 0;
    bool excedido = false;
};

size_t Escribir(char* datos, size_t tamano, size_t cantidad, void* usuario) {
    auto* descarga = static_cast<Descarga*>(usuario);
    const size_t longitud = tamano * cantidad;
    if (descarga->cuerpo.size() + static_cast<qint64>(longitud) > descarga->maxBytes) {
        descarga->excedido = true;
        return 0; // anything but longitud aborts the transfer
    }
    descarga->cuerpo.append(datos, static_cast<qsizetype>(longitud));
    return longitud;
}

struct BorrarMulti {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct BorrarEasy {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};

// A request that failed before anything could go out.
RespuestaTransporte Fallo() {
    return {u"error"_s, EfectoConexion::SinConexion, 0, DestinoPeticion::NoEnviada};
}

// One transfer: its handles, its body and its error text. The easy handle stays attached to the
// multi handle for the transfer's whole life.
class Transferencia {
public:
    Transferencia() : multi(curl_multi_init()), easy(curl_easy_init()) {}
    ~Transferencia() {
        if (unido) {
            curl_multi_remove_handle(multi.get(), easy.get());
        }
    }
    Transferencia(const Transferencia&) = delete;
    Transferencia& operator=(const Transferencia&) = delete;

    // False (and the reason logged) when the transfer cannot start.
    bool Preparar(const QString& url, const LimitesPeticion& limites, const QByteArray& autoridades,
                  const char* agente) {
        if (!multi || !easy) {
            qCWarning(lcWinInet) << "libcurl could not create a handle";
            return false;
        }
        direccion = URLParaEnviar(url);
        descarga.maxBytes = limites.maxBytes;
        CURL* e = easy.get();
        bool configurado = true;
        const auto poner = [&configurado](CURLcode resultado) {
            configurado &= resultado == CURLE_OK;
        };
        poner(curl_easy_setopt(e, CURLOPT_URL, direccion.constData()));
        poner(curl_easy_setopt(e, CURLOPT_USERAGENT, agente));
        // An empty proxy also overrides http_proxy and friends from the environment.
        poner(curl_easy_setopt(e, CURLOPT_PROXY, ""));
        poner(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
        // As the Qt transport: a redirection never leaves HTTPS for plain HTTP.
        const bool seguro = direccion.startsWith("https:") || direccion.startsWith("HTTPS:");
        poner(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, seguro ? "https" : "http,https"));
        poner(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
        poner(curl_easy_setopt(e, CURLOPT_MAXREDIRS, MaxRedirecciones));
        poner(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
        poner(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
        if (!autoridades.isEmpty()) {
            // Replaces the CA bundle file only: the system's CA directory is still searched.
            curl_blob pem{const_cast<char*>(autoridades.constData()),
                          static_cast<size_t>(autoridades.size()), CURL_BLOB_COPY};
            poner(curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &pem));
        }
        poner(
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limites.conexionMs)));
        poner(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limites.totalMs)));
        poner(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                               static_cast<curl_off_t>(limites.maxBytes)));
        poner(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        poner(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Escribir));
        poner(curl_easy_setopt(e, CURLOPT_WRITEDATA, &descarga));
        poner(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, mensajeError));
        if (!configurado) {
            qCWarning(lcWinInet) << "libcurl rejected an option";
            return false;
        }
        unido = curl_multi_add_handle(multi.get(), e) == CURLM_OK;
        return unido;
    }

    // The multi handle, for the socket and timer callbacks.
    CURLM* Multi() const { return multi.get(); }
    // What a socket (or, with CURL_SOCKET_TIMEOUT, the timer) is ready for; false once the
    // transfer has ended (or failed to go on).
    bool Accion(curl_socket_t socket, int eventos) {
        int activas = 0;
        if (curl_multi_socket_action(multi.get(), socket, eventos, &activas) != CURLM_OK) {
            atascada = true;
            return false;
        }
        return activas > 0;
    }
    // The response once the transfer has ended.
    RespuestaTransporte Resultado() {
        CURLcode resultado = CURLE_FAILED_INIT;
        int pendientes = 0;
        while (CURLMsg* mensaje = curl_multi_info_read(multi.get(), &pendientes)) {
            if (mensaje->msg == CURLMSG_DONE && mensaje->easy_handle == easy.get()) {
                resultado = mensaje->data.result;
            }
        }
        long estadoHttp = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &estadoHttp);
        if (atascada || resultado != CURLE_OK) {
            // The error text names the host and port, never the query with its passwords.
            qCDebug(lcWinInet).noquote()
                << "request failed:" << curl_easy_strerror(resultado)
                << (descarga.excedido ? "(body too large)" : "") << mensajeError;
            return FalloTrasEmpezar();
        }
        // An error page is still returned as its text, with its status beside it.
        return {DesdeWindows1252(PeticionWinInet::ArmarCuerpo(descarga.cuerpo)),
                EfectoConexion::EnLinea, int(estadoHttp),
                estadoHttp > 0 ? DestinoPeticion::Respondida : DestinoPeticion::Incierta};
    }

    // Bytes of the request written to the connection: none means the server never saw it
    // (refused, host not found, TLS refused); any means it may have acted on it.
    RespuestaTransporte FalloTrasEmpezar() const {
        long enviados = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_REQUEST_SIZE, &enviados);
        RespuestaTransporte fallo = Fallo();
        fallo.destino = enviados > 0 ? DestinoPeticion::Incierta : DestinoPeticion::NoEnviada;
        return fallo;
    }

private:
    std::unique_ptr<CURLM, BorrarMulti> multi;
    std::unique_ptr<CURL, BorrarEasy> easy;
    QByteArray direccion;
    Descarga descarga;
    char mensajeError[CURL_ERROR_SIZE] = {};
    bool unido = false;
    bool atascada = false;
};

// A request on its way: libcurl says which sockets to watch and when its next time-out is due;
// a QSocketNotifier per socket and direction and a single-shot timer hand it each event as it
// happens, so a response is read the moment it arrives and nothing wakes in between. It ends in
// fin, bound to the context object (a request whose context is gone ends without calling it).
class TransferenciaAsincrona final : public QObject {
public:
    TransferenciaAsincrona(QObject* contexto, FinPeticion fin)
        : QObject(contexto), fin(std::move(fin)) {
        plazo.setSingleShot(true);
        connect(&plazo, &QTimer::timeout, this, [this] { Accion(CURL_SOCKET_TIMEOUT, 0); });
    }
    ~TransferenciaAsincrona() override {
        // The notifiers go before the handles: libcurl calls back while it closes its sockets.
        if (CURLM* multi = transferencia.Multi()) {
            curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, nullptr);
            curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, nullptr);
        }
    }

    Transferencia& Datos() { return transferencia; }
    // fallida: it could not even start, and ends as not sent.
    void Empezar(bool fallida) {
        if (fallida) {
            QTimer::singleShot(0, this, [this] { Terminar(Fallo()); });
            return;
        }
        CURLM* multi = transferencia.Multi();
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &TransferenciaAsincrona::AlSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &TransferenciaAsincrona::AlPlazo);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        // The first step from the event loop, never from inside the caller.
        plazo.start(0);
    }

private:
    struct Vigilancia {
        std::unique_ptr<QSocketNotifier> lectura;
        std::unique_ptr<QSocketNotifier> escritura;
    };

    static int AlSocket(CURL*, curl_socket_t socket, int que, void* datos, void*) {
        static_cast<TransferenciaAsincrona*>(datos)->Vigilar(socket, que);
        return 0;
    }
    static int AlPlazo(CURLM*, long ms, void* datos) {
        auto* t = static_cast<TransferenciaAsincrona*>(datos);
        if (ms < 0) {
            t->plazo.stop();
        } else {
            t->plazo.start(int(qMin<long>(ms, std::numeric_limits<int>::max())));
        }
        return 0;
    }

    void Vigilar(curl_socket_t socket, int que) {
        Vigilancia& v = vigiladas[socket];
        const auto poner = [this, socket](std::unique_ptr<QSocketNotifier>& notificador,
                                          QSocketNotifier::Type tipo, bool quiere) {
            if (!quiere) {
                Retirar(notificador);
                return;
            }
            if (!notificador) {
                notificador = std::make_unique<QSocketNotifier>(socket, tipo);
                const int evento =
                    tipo == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
                connect(notificador.get(), &QSocketNotifier::activated, this,
                        [this, socket, evento] { Accion(socket, evento); });
            }
            notificador->setEnabled(true);
        };
        const bool quitar = que == CURL_POLL_REMOVE;
        poner(v.lectura, QSocketNotifier::Read,
              !quitar && (que == CURL_POLL_IN || que == CURL_POLL_INOUT));
        poner(v.escritura, QSocketNotifier::Write,
              !quitar && (que == CURL_POLL_OUT || que == CURL_POLL_INOUT));
        if (quitar) {
            vigiladas.erase(socket);
        }
    }

    // A notifier may be the one whose signal is running: it is disabled now and deleted later.
    static void Retirar(std::unique_ptr<QSocketNotifier>& notificador) {
        if (notificador) {
            notificador->setEnabled(false);
            notificador.release()->deleteLater();
        }
    }

    void Accion(curl_socket_t socket, int eventos) {
        if (terminada || transferencia.Accion(socket, eventos)) {
            return;
        }
        Terminar(transferencia.Resultado());
    }

    void Terminar(const RespuestaTransporte& respuesta) {
        if (terminada) {
            return;
        }
        terminada = true;
        plazo.stop();
        for (auto& [socket, v] : vigiladas) {
            Retirar(v.lectura);
            Retirar(v.escritura);
        }
        vigiladas.clear();
        const FinPeticion terminar = std::move(fin);
        deleteLater();
        terminar(respuesta);
    }

    Transferencia transferencia;
    QTimer plazo;
    std::map<curl_socket_t, Vigilancia> vigiladas;
    FinPeticion fin;
    bool terminada = false;
};

} // namespace

PeticionWinInet::PeticionWinInet(LimitesPeticion limites) : limites(limites) {
    IniciarCurl();
}

QByteArray PeticionWinInet::ArmarCuerpo(const QByteArray& recibido) {
    QByteArray cuerpo = recibido.left(TamanoPieza);
    if (cuerpo.size() < TamanoPieza) {
        cuerpo.append(TamanoPieza - cuerpo.size(), '\0');
    }
    cuerpo.append(recibido.mid(TamanoPieza));

    qsizetype inicio = 0;
    qsizetype fin = cuerpo.size();
    while (inicio < fin && cuerpo.at(inicio) == ' ') {
        ++inicio;
    }
    while (fin > inicio && cuerpo.at(fin - 1) == ' ') {
        --fin;
    }
    QByteArray resultado;
    resultado.reserve(fin - inicio);
    for (qsizetype i = inicio; i < fin; ++i) {
        if (cuerpo.at(i) != '\0') {
            resultado.append(cuerpo.at(i));
        }
    }
    return resultado;
}

void PeticionWinInet::ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                                       qint64 maxBytes) {
    LimitesPeticion estos = limites;
    if (maxBytes > 0) {
        estos.maxBytes = qMin(maxBytes, limites.maxBytes);
    }
    // Owned by the context: a request outlived by nobody is dropped with its handles.
    auto* peticion = new TransferenciaAsincrona(contexto, std::move(fin));
    // A request that cannot start is still reported from the event loop, never from here.
    peticion->Empezar(!peticion->Datos().Preparar(url, estos, autoridades, AgenteUsuario));
}
