#include "update/DescargaActualizacion.h"

#include "update/DatosActualizacion.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#endif

#include <unistd.h>

using namespace Qt::StringLiterals;

DescargaActualizacion::DescargaActualizacion(const QString& nombre, QObject* parent)
    : QObject(parent) {
    setObjectName(nombre);
    red.setProxy(QNetworkProxy::NoProxy);
    // Redirections may only stay on HTTPS.
    red.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    espera.setSingleShot(true);
    connect(&espera, &QTimer::timeout, this,
            [this] { Fallar(Resultado::Incompleta, u"tiempo de espera agotado"_s); });
}

DescargaActualizacion::~DescargaActualizacion() {
    Cancelar();
}

void DescargaActualizacion::PonerCertificadosCA(const QList<QSslCertificate>& certificados) {
    certificadosCA = certificados;
}

void DescargaActualizacion::PonerLimites(int conexion, int inactividad) {
    conexionMs = conexion;
    inactividadMs = inactividad;
}

bool DescargaActualizacion::Iniciar(const QString& url, const QString& carpetaDestino,
                                    const QString& nombreDestino) {
    Cancelar();
    resultado = Resultado::EnCurso;
    longitud = -1;
    recibidos = 0;
    detalle.clear();
    if (!EsURLDescargaSegura(url)) {
        resultado = Resultado::Incompleta;
        detalle = u"la dirección no es HTTPS"_s;
        return false;
    }

    temporal = std::make_unique<QTemporaryFile>(carpetaDestino + u"/."_s + nombreDestino +
                                                u".descarga-XXXXXX"_s);
    if (!temporal->open()) {
        detalle = temporal->errorString();
        temporal.reset();
        resultado = Resultado::ErrorArchivo;
        QMetaObject::invokeMethod(this, &DescargaActualizacion::Terminada, Qt::QueuedConnection);
        return true;
    }

    QNetworkRequest peticion{QUrl(url, QUrl::StrictMode)};
    peticion.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);
    peticion.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    peticion.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    peticion.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The length is checked against the bytes written: no transparent decompression.
    peticion.setRawHeader("Accept-Encoding", "identity");
#if QT_CONFIG(ssl)
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!certificadosCA.isEmpty()) {
        tls.addCaCertificates(certificadosCA);
    }
    peticion.setSslConfiguration(tls);
#endif
    respuesta = red.get(peticion);
    connect(respuesta, &QNetworkReply::metaDataChanged, this, &DescargaActualizacion::Cabeceras);
    connect(respuesta, &QNetworkReply::readyRead, this, &DescargaActualizacion::Leer);
    connect(respuesta, &QNetworkReply::finished, this, &DescargaActualizacion::Fin);
    connect(respuesta, &QNetworkReply::requestSent, this, [this] { espera.start(inactividadMs); });
    espera.start(conexionMs);
    return true;
}

void DescargaActualizacion::Cancelar() {
    espera.stop();
    if (respuesta) {
        QNetworkReply* r = respuesta;
        respuesta = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    temporal.reset();
}

void DescargaActualizacion::Cabeceras() {
    if (!respuesta || longitud >= 0) {
        return;
    }
    const int estadoHttp = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (estadoHttp >= 300 && estadoHttp < 400) {
        return; // a redirection: the headers that count come with the final answer
    }
    if (estadoHttp != 200) {
        Fallar(Resultado::Incompleta, u"respuesta HTTP "_s + QString::number(estadoHttp));
        return;
    }
    bool numero = false;
    const qint64 valor = respuesta->rawHeader("Content-length").trimmed().toLongLong(&numero);
    if (!numero || valor < 0) {
        Fallar(Resultado::SinLongitud, u"sin Content-length numérico"_s);
        return;
    }
    longitud = valor;
    emit LongitudConocida(longitud);
}

void DescargaActualizacion::Leer() {
    if (!respuesta || !temporal) {
        return;
    }
    if (longitud < 0) {
        Cabeceras();
        if (!respuesta || longitud < 0) {
            return;
        }
    }
    espera.start(inactividadMs);
    char trozo[TamannoTrozo];
    for (;;) {
        const qint64 leidos = respuesta->read(trozo, TamannoTrozo);
        if (leidos <= 0) {
            break;
        }
        if (recibidos + leidos > longitud) {
            Fallar(Resultado::Incompleta, u"más datos que Content-length"_s);
            return;
        }
        if (temporal->write(trozo, leidos) != leidos) {
            Fallar(Resultado::ErrorArchivo, temporal->errorString());
            return;
        }
        recibidos += leidos;
        emit Avance(leidos);
        if (!respuesta) {
            return; // a slot cancelled the transfer
        }
    }
}

void DescargaActualizacion::Fin() {
    if (!respuesta) {
        return;
    }
    Leer();
    if (!respuesta) {
        return;
    }
    espera.stop();
    QNetworkReply* r = respuesta;
    respuesta = nullptr;
    r->deleteLater();
    if (r->error() != QNetworkReply::NoError) {
        Fallar(Resultado::Incompleta, u"error de red "_s + QString::number(int(r->error())));
        return;
    }
    if (longitud < 0) {
        Fallar(Resultado::SinLongitud, u"sin Content-length numérico"_s);
        return;
    }
    if (recibidos != longitud) {
        Fallar(Resultado::Incompleta, u"recibidos "_s + QString::number(recibidos) + u" de "_s +
                                          QString::number(longitud) + u" bytes"_s);
        return;
    }
    if (!temporal->flush() || ::fsync(temporal->handle()) != 0) {
        Fallar(Resultado::ErrorArchivo, temporal->errorString());
        return;
    }
    temporal->close();
    resultado = Resultado::Completa;
    emit Terminada();
}

void DescargaActualizacion::Fallar(Resultado motivo, const QString& texto) {
    Cancelar();
    resultado = motivo;
    detalle = texto;
    emit Terminada();
}

QString DescargaActualizacion::RutaTemporal() const {
    return temporal ? temporal->fileName() : QString();
}

void DescargaActualizacion::Conservar() {
    if (temporal) {
        temporal->setAutoRemove(false);
        temporal.reset();
    }
}

void DescargaActualizacion::Descartar() {
    temporal.reset();
}
