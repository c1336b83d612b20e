#include "core/PeticionInet.h"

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

} // namespace

ControlInet::ControlInet(const QString& nombre, LimitesPeticion limites, QObject* parent)
    : QObject(parent), limites(limites) {
    setObjectName(nombre);
    red.setProxy(QNetworkProxy::NoProxy);
    red.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ControlInet::Resultado ControlInet::AbrirURL(const QString& url, qint64 maxBytes) {
    maxBytes = qMin(maxBytes, limites.maxBytes);
    if (ocupado) {
        return {ErrorSigueEjecutando, {}};
    }
    ocupado = true;
    const auto liberar = qScopeGuard([this] { ocupado = false; });
    emit PeticionIniciada();

    const QUrl direccion = QUrl::fromEncoded(URLParaEnviar(url), QUrl::StrictMode);
    if (!direccion.isValid()) {
        return {ErrorPeticion, {}};
    }
    QNetworkRequest peticion(direccion);
    peticion.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);
    peticion.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    peticion.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    peticion.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    peticion.setMaximumRedirectsAllowed(MaxRedirecciones);
#if QT_CONFIG(ssl)
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!autoridades.isEmpty()) {
        tls.addCaCertificates(QSslCertificate::fromData(autoridades, QSsl::Pem));
    }
    peticion.setSslConfiguration(tls);
#endif

    const std::unique_ptr<QNetworkReply> respuesta(red.get(peticion));
    QByteArray cuerpo;
    bool excedido = false;
    bool agotado = false;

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
    if (!excedido && !agotado) {
        leer();
    }

    if (agotado) {
        qCDebug(lcInet) << objectName() << "request timed out";
        return {ErrorTiempoAgotado, {}};
    }
    if (excedido) {
        qCDebug(lcInet) << objectName() << "body larger than" << maxBytes << "bytes";
        return {ErrorPeticion, {}};
    }
    if (!EsRespuestaHttp(*respuesta)) {
        // Only the error code: Qt's error text would carry the URL with its passwords.
        qCDebug(lcInet) << objectName() << "request failed:" << respuesta->error();
        return {ErrorPeticion, {}};
    }
    return {SinError, DesdeWindows1252(cuerpo)};
}

PeticionInet::PeticionInet(LimitesPeticion limites, QObject* parent)
    : QObject(parent), inet1(new ControlInet(u"Inet1"_s, limites, this)),
      inet2(new ControlInet(u"Inet2"_s, limites, this)) {}

RespuestaTransporte PeticionInet::Obtener(const QString& url) {
    return ObtenerHasta(url, std::numeric_limits<qint64>::max());
}

RespuestaTransporte PeticionInet::ObtenerHasta(const QString& url, qint64 maxBytes) {
    ControlInet::Resultado resultado = inet1->AbrirURL(url, maxBytes);
    if (resultado.error == ControlInet::ErrorSigueEjecutando) {
        resultado = inet2->AbrirURL(url, maxBytes);
        if (resultado.error == ControlInet::ErrorSigueEjecutando) {
            // Nothing was sent: an answer must not be taken as delivered, nor the address as
            // failing.
            return {u"error"_s, EfectoConexion::SinCambio, true};
        }
    }
    if (resultado.error != ControlInet::SinError) {
        return {u"error"_s, EfectoConexion::SinConexion};
    }
    const EfectoConexion efecto =
        resultado.texto.isEmpty() ? EfectoConexion::SinConexion : EfectoConexion::EnLinea;
    return {resultado.texto, efecto};
}
