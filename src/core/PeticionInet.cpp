#include "core/PeticionInet.h"

#include "core/PeticionUnaVez.h"
#include "core/Texto1252.h"
#include "core/TextoURL.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#endif

#include <limits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcInet, "desk.backend.inet", QtInfoMsg)

constexpr int MaxRedirecciones = 10;

// The reply came with an HTTP status: an error page still counts as a received answer.
bool EsRespuestaHttp(const QNetworkReply& respuesta) {
    const QNetworkReply::NetworkError error = respuesta.error();
    if (error == QNetworkReply::NoError) {
        return true;
    }
    const bool errorDeContenido =
        error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError;
    const bool errorDeServidor =
        error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return (errorDeContenido || errorDeServidor) &&
           respuesta.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QNetworkRequest PrepararPeticion(const QUrl& direccion, const QByteArray& autoridades) {
    QNetworkRequest peticion(direccion);
    peticion.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);
    peticion.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    peticion.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    peticion.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    peticion.setMaximumRedirectsAllowed(MaxRedirecciones);
#if QT_CONFIG(ssl)
    peticion.setSslConfiguration(ConfiguracionTlsVerificada(autoridades));
#else
    Q_UNUSED(autoridades)
#endif
    return peticion;
}

} // namespace

ControlInet::ControlInet(const QString& nombre, LimitesPeticion limites, QObject* parent)
    : QObject(parent), limites(limites) {
    setObjectName(nombre);
    red.setProxy(QNetworkProxy::NoProxy);
    red.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ControlInet::Resultado ControlInet::AbrirURL(const QString& url, qint64 maxBytes, bool unaVez) {
    maxBytes = qMin(maxBytes, limites.maxBytes);
    if (ocupado) {
        return {ErrorSigueEjecutando, {}};
    }
    ocupado = true;
    const auto liberar = qScopeGuard([this] { ocupado = false; });
    emit PeticionIniciada();

    const QUrl direccion = QUrl::fromEncoded(URLParaEnviar(url), QUrl::StrictMode);
    if (!direccion.isValid()) {
        return {ErrorPeticion, {}, 0, DestinoPeticion::NoEnviada};
    }
    if (unaVez) {
        return AbrirUnaVez(URLParaEnviar(url), maxBytes);
    }
    const QNetworkRequest peticion = PrepararPeticion(direccion, autoridades);
    const std::unique_ptr<QNetworkReply> respuesta(red.get(peticion));
    QByteArray cuerpo;
    bool excedido = false;
    bool agotado = false;
    bool enviada = false;

    QEventLoop bucle;
    QTimer total;
    total.setSingleShot(true);
    QTimer conexion;
    conexion.setSingleShot(true);

    const auto leer = [&] {
        cuerpo.append(respuesta->readAll());
        if (cuerpo.size() > maxBytes && !excedido) {
            excedido = true;
            respuesta->abort();
        }
    };
    connect(respuesta.get(), &QNetworkReply::readyRead, &bucle, leer);
    connect(respuesta.get(), &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    // Connected (and TLS done) once the request has gone out.
    connect(respuesta.get(), &QNetworkReply::requestSent, &conexion, &QTimer::stop);
    connect(respuesta.get(), &QNetworkReply::requestSent, &bucle, [&enviada] { enviada = true; });
    const auto agotar = [&] {
        agotado = true;
        respuesta->abort();
    };
    connect(&total, &QTimer::timeout, &bucle, agotar);
    connect(&conexion, &QTimer::timeout, &bucle, agotar);
    total.start(limites.totalMs);
    conexion.start(limites.conexionMs);

    if (!respuesta->isFinished()) {
        bucle.exec();
    }
    total.stop();
    conexion.stop();
    // What the server may have seen of a request that got no whole response.
    const DestinoPeticion sinRespuesta =
        enviada ? DestinoPeticion::Incierta : DestinoPeticion::NoEnviada;
    if (!respuesta->isFinished()) {
        // The loop was ended from outside (the program is closing): nothing came back.
        respuesta->abort();
        qCDebug(lcInet) << objectName() << "wait ended before the response";
        return {ErrorPeticion, {}, 0, sinRespuesta};
    }
    if (!excedido && !agotado) {
        leer();
    }

    if (agotado) {
        qCDebug(lcInet) << objectName() << "request timed out";
        return {ErrorTiempoAgotado, {}, 0, sinRespuesta};
    }
    if (excedido) {
        qCDebug(lcInet) << objectName() << "body larger than" << maxBytes << "bytes";
        return {ErrorPeticion, {}, 0, sinRespuesta};
    }
    if (!EsRespuestaHttp(*respuesta)) {
        // Only the error code: Qt's error text would carry the URL with its passwords.
        qCDebug(lcInet) << objectName() << "request failed:" << respuesta->error();
        return {ErrorPeticion, {}, 0, sinRespuesta};
    }
    const int estadoHttp = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return {SinError, DesdeWindows1252(cuerpo), estadoHttp,
            estadoHttp > 0 ? DestinoPeticion::Respondida : DestinoPeticion::Incierta};
}

ControlInet::Resultado ControlInet::AbrirUnaVez(const QByteArray& url, qint64 maxBytes) {
    LimitesPeticion estos = limites;
    estos.maxBytes = maxBytes;
    PeticionUnaVez peticion(url, estos, autoridades);
    std::optional<PeticionUnaVez::Resultado> resultado;
    QEventLoop bucle;
    peticion.Empezar([&](const PeticionUnaVez::Resultado& r) {
        resultado = r;
        bucle.quit();
    });
    bucle.exec();
    if (!resultado) {
        // The loop was ended from outside (the program is closing): nothing came back.
        peticion.Abortar();
        qCDebug(lcInet) << objectName() << "wait ended before the response";
    }
    const RespuestaTransporte& r = resultado->respuesta;
    if (r.destino != DestinoPeticion::Respondida) {
        return {resultado->tiempoAgotado ? ErrorTiempoAgotado : ErrorPeticion, {}, 0, r.destino};
    }
    return {SinError, r.texto, r.estadoHttp, r.destino};
}

PeticionInet::PeticionInet(LimitesPeticion limites, QObject* parent)
    : QObject(parent), inet1(new ControlInet(u"Inet1"_s, limites, this)),
      inet2(new ControlInet(u"Inet2"_s, limites, this)), limites(limites) {}

void PeticionInet::ObtenerAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                                    qint64 maxBytes) {
    LimitesPeticion estos = limites;
    if (maxBytes > 0) {
        estos.maxBytes = qMin(maxBytes, limites.maxBytes);
    }
    // Owned by the context: when it goes, the request is aborted and nothing is called. An
    // address that is not a web one ends unsent, from the event loop, like any other failure.
    auto* peticion = new PeticionUnaVez(URLParaEnviar(url), estos, autoridades, contexto);
    peticion->Empezar([peticion, fin = std::move(fin)](const PeticionUnaVez::Resultado& r) {
        peticion->deleteLater();
        fin(r.respuesta);
    });
}

RespuestaTransporte PeticionInet::Obtener(const QString& url) {
    return ObtenerCon(url, std::numeric_limits<qint64>::max(), false);
}

RespuestaTransporte PeticionInet::ObtenerHasta(const QString& url, qint64 maxBytes) {
    return ObtenerCon(url, maxBytes, false);
}

RespuestaTransporte PeticionInet::ObtenerUnaVez(const QString& url) {
    return ObtenerCon(url, std::numeric_limits<qint64>::max(), true);
}

RespuestaTransporte PeticionInet::ObtenerCon(const QString& url, qint64 maxBytes, bool unaVez) {
    ControlInet::Resultado resultado = inet1->AbrirURL(url, maxBytes, unaVez);
    if (resultado.error == ControlInet::ErrorSigueEjecutando) {
        resultado = inet2->AbrirURL(url, maxBytes, unaVez);
        if (resultado.error == ControlInet::ErrorSigueEjecutando) {
            // Nothing was sent: an answer must not be taken as delivered, nor the address as
            // failing.
            return {u"error"_s, EfectoConexion::SinCambio, true, 0, DestinoPeticion::NoEnviada};
        }
    }
    if (resultado.error != ControlInet::SinError) {
        return {u"error"_s, EfectoConexion::SinConexion, false, 0, resultado.destino};
    }
    const EfectoConexion efecto =
        resultado.texto.isEmpty() ? EfectoConexion::SinConexion : EfectoConexion::EnLinea;
    return {resultado.texto, efecto, false, resultado.estadoHttp, resultado.destino};
}
