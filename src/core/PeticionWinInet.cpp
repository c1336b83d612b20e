#include "core/PeticionWinInet.h"

#include "core/Texto1252.h"
#include "core/TextoURL.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <curl/curl.h>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcWinInet, "desk.backend.wininet", QtInfoMsg)

constexpr qsizetype TamanoPieza = 128;
constexpr int EsperaPasoMs = 10;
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

// Keeps the easy handle attached to the multi handle only while both live.
class Union {
public:
    Union(CURLM* multi, CURL* easy) : multi(multi), easy(easy) {
        unido = curl_multi_add_handle(multi, easy) == CURLM_OK;
    }
    ~Union() {
        if (unido) {
            curl_multi_remove_handle(multi, easy);
        }
    }
    Union(const Union&) = delete;
    Union& operator=(const Union&) = delete;
    bool Unido() const { return unido; }

private:
    CURLM* multi;
    CURL* easy;
    bool unido = false;
};

RespuestaTransporte Fallo() {
    return {u"error"_s, EfectoConexion::SinConexion};
}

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

RespuestaTransporte PeticionWinInet::Obtener(const QString& url) {
    return ObtenerHasta(url, limites.maxBytes);
}

RespuestaTransporte PeticionWinInet::ObtenerHasta(const QString& url, qint64 maxBytes) {
    const std::unique_ptr<CURLM, BorrarMulti> multi(curl_multi_init());
    const std::unique_ptr<CURL, BorrarEasy> easy(curl_easy_init());
    if (!multi || !easy) {
        qCWarning(lcWinInet) << "libcurl could not create a handle";
        return Fallo();
    }

    const QByteArray direccion = URLParaEnviar(url);
    Descarga descarga;
    descarga.maxBytes = qMin(maxBytes, limites.maxBytes);
    char mensajeError[CURL_ERROR_SIZE] = {};

    CURL* e = easy.get();
    bool configurado = true;
    const auto poner = [&configurado](CURLcode resultado) {
        configurado &= resultado == CURLE_OK;
    };
    poner(curl_easy_setopt(e, CURLOPT_URL, direccion.constData()));
    poner(curl_easy_setopt(e, CURLOPT_USERAGENT, AgenteUsuario));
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
    poner(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limites.conexionMs)));
    poner(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limites.totalMs)));
    poner(
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(descarga.maxBytes)));
    poner(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    poner(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Escribir));
    poner(curl_easy_setopt(e, CURLOPT_WRITEDATA, &descarga));
    poner(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, mensajeError));
    if (!configurado) {
        qCWarning(lcWinInet) << "libcurl rejected an option";
        return Fallo();
    }

    const Union union_(multi.get(), e);
    if (!union_.Unido()) {
        return Fallo();
    }

    int activas = 1;
    while (true) {
        if (curl_multi_perform(multi.get(), &activas) != CURLM_OK) {
            return Fallo();
        }
        if (activas == 0) {
            break;
        }
        if (curl_multi_poll(multi.get(), nullptr, 0, EsperaPasoMs, nullptr) != CURLM_OK) {
            return Fallo();
        }
        // A timer tick or a click may arrive meanwhile, and may even start another request.
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::processEvents();
        }
    }

    CURLcode resultado = CURLE_FAILED_INIT;
    int pendientes = 0;
    while (CURLMsg* mensaje = curl_multi_info_read(multi.get(), &pendientes)) {
        if (mensaje->msg == CURLMSG_DONE && mensaje->easy_handle == e) {
            resultado = mensaje->data.result;
        }
    }
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
    if (resultado != CURLE_OK) {
        // The error text names the host and port, never the query with its passwords.
        qCDebug(lcWinInet).noquote()
            << "request failed:" << curl_easy_strerror(resultado)
            << (descarga.excedido ? "(body too large)" : "") << mensajeError;
        return Fallo();
    }
    // The status code is ignored: an error page is returned as its text.
    return {DesdeWindows1252(ArmarCuerpo(descarga.cuerpo)), EfectoConexion::EnLinea};
}
