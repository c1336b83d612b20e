/*
 * Downloads one update file over HTTPS in two steps: first the detached signature at the address
 * plus ".sig", then the file itself, whose body streams into a temporary file in the destination
 * folder. Iniciar resets the state and asks for the signature; FirmaRecibida checks it and calls
 * PedirArchivo; Cabeceras accepts the status and length, Leer writes the chunks, and Fin checks
 * the count, syncs the file and verifies the signature. Two single-shot timers watch the transfer,
 * espera for the connection and each pause and plazo for the whole deadline, and every failure
 * goes through Fallar, which cancels and emits Terminada. respuesta is cleared before its reply is
 * handled, so late signals return early.
 */
#include "update/DescargaActualizacion.h"

#include "update/DatosActualizacion.h"
#include "update/FirmaActualizacion.h"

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
    // Requests go straight to the host, whatever proxy the system or environment names.
    red.setProxy(QNetworkProxy::NoProxy);
    // Redirections may only stay on HTTPS.
    red.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    espera.setSingleShot(true);
    // espera first times the connection (conexionMs), then each pause between pieces
    // (inactividadMs).
    connect(&espera, &QTimer::timeout, this,
            [this] { Fallar(Resultado::Incompleta, u"tiempo de espera agotado"_s); });
    plazo.setSingleShot(true);
    // plazo is started once in Iniciar and covers the signature and the file together.
    connect(&plazo, &QTimer::timeout, this,
            [this] { Fallar(Resultado::Incompleta, u"plazo total agotado"_s); });
}

DescargaActualizacion::~DescargaActualizacion() {
    // An unfinished transfer is aborted and its temporary file removed; Cancelar emits nothing, so
    // no slot runs during destruction.
    Cancelar();
}

void DescargaActualizacion::PonerCertificadosCA(const QList<QSslCertificate>& certificados) {
    certificadosCA = certificados;
}

void DescargaActualizacion::PonerLimites(int conexion, int inactividad, int total) {
    conexionMs = conexion;
    inactividadMs = inactividad;
    totalMs = total;
}

bool DescargaActualizacion::Iniciar(const QString& url, const QString& carpetaDestino,
                                    const QString& nombreDestino) {
    // Any earlier reply and temporary file are dropped before the counters are reset, so their
    // signals cannot touch the new transfer.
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

    // For carpetaDestino "/opt/p" and nombreDestino "app.exe" this gives
    // "/opt/p/.app.exe.descarga-XXXXXX", and QTemporaryFile replaces the X's with a unique suffix.
    temporal = std::make_unique<QTemporaryFile>(carpetaDestino + u"/."_s + nombreDestino +
                                                u".descarga-XXXXXX"_s);
    if (!temporal->open()) {
        detalle = temporal->errorString();
        temporal.reset();
        resultado = Resultado::ErrorArchivo;
        // Queued, so Terminada arrives after Iniciar has returned true, like every other failure.
        QMetaObject::invokeMethod(this, &DescargaActualizacion::Terminada, Qt::QueuedConnection);
        return true;
    }

    direccion = url;
    firma.clear();
    plazo.start(totalMs);
    // The signature first: a file without one is not worth downloading.
    respuesta = Pedir(url + u".sig"_s);
    connect(respuesta, &QNetworkReply::finished, this, &DescargaActualizacion::FirmaRecibida);
    // firma is still empty here, so bytesAvailable alone is the unread body: 1025 buffered bytes
    // already exceed MaxBytesFirma (1024) and end as SinFirma.
    connect(respuesta, &QNetworkReply::readyRead, this, [this] {
        espera.start(inactividadMs);
        if (respuesta && respuesta->bytesAvailable() + firma.size() > MaxBytesFirma) {
            Fallar(Resultado::SinFirma, u"firma demasiado larga"_s);
        }
    });
    return true;
}

QNetworkReply* DescargaActualizacion::Pedir(const QString& url) {
    QNetworkRequest peticion{QUrl(url, QUrl::StrictMode)};
    // Each request goes to the network and is neither cached nor sent or saved with cookies.
    peticion.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);
    peticion.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    peticion.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    peticion.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The length is checked against the bytes written: no transparent decompression.
    peticion.setRawHeader("Accept-Encoding", "identity");
#if QT_CONFIG(ssl)
    // The default configuration keeps the system authorities; with VerifyPeer a certificate that
    // does not verify ends the reply with an error.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!certificadosCA.isEmpty()) {
        tls.addCaCertificates(certificadosCA);
    }
    peticion.setSslConfiguration(tls);
#endif
    QNetworkReply* r = red.get(peticion);
    // Once the request is out, the wait becomes the inactivity limit.
    connect(r, &QNetworkReply::requestSent, this, [this] { espera.start(inactividadMs); });
    espera.start(conexionMs);
    return r;
}

void DescargaActualizacion::FirmaRecibida() {
    if (!respuesta) {
        return;
    }
    // deleteLater keeps r usable until this handler returns, while respuesta is already null for
    // Fallar and any late signal.
    QNetworkReply* r = respuesta;
    respuesta = nullptr;
    r->deleteLater();
    espera.stop();
    const int estadoHttp = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (estadoHttp == 0) {
        // No answer at all (refused, TLS, cut): a failed transfer, not a missing signature.
        Fallar(Resultado::Incompleta, u"error de red "_s + QString::number(int(r->error())));
        return;
    }
    // For example a 404 ends as SinFirma with "sin firma (HTTP 404)".
    if (r->error() != QNetworkReply::NoError || estadoHttp != 200) {
        Fallar(Resultado::SinFirma, u"sin firma (HTTP "_s + QString::number(estadoHttp) + u')');
        return;
    }
    // One byte more than the limit is read, so an overlong body fails the exact-length check
    // instead of being cut to size.
    firma = r->read(MaxBytesFirma + 1);
    if (!EsFirmaBienFormada(firma)) {
        Fallar(Resultado::SinFirma, u"firma de "_s + QString::number(firma.size()) + u" bytes"_s);
        return;
    }
    PedirArchivo();
}

void DescargaActualizacion::PedirArchivo() {
    respuesta = Pedir(direccion);
    connect(respuesta, &QNetworkReply::metaDataChanged, this, &DescargaActualizacion::Cabeceras);
    connect(respuesta, &QNetworkReply::readyRead, this, &DescargaActualizacion::Leer);
    connect(respuesta, &QNetworkReply::finished, this, &DescargaActualizacion::Fin);
}

void DescargaActualizacion::Cancelar() {
    espera.stop();
    plazo.stop();
    if (respuesta) {
        QNetworkReply* r = respuesta;
        respuesta = nullptr;
        // Disconnected before abort, so the finished signal that abort raises never reaches
        // FirmaRecibida or Fin.
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    // Resetting the QTemporaryFile deletes the partial file unless Conservar has already released
    // it.
    temporal.reset();
}

void DescargaActualizacion::Cabeceras() {
    // Runs from metaDataChanged and from Leer; once longitud is set the headers have been accepted
    // and are not read again.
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
    // A missing header reads as empty, so numero stays false and the transfer ends SinLongitud.
    const qint64 valor = respuesta->rawHeader("Content-length").trimmed().toLongLong(&numero);
    if (!numero || valor < 0) {
        Fallar(Resultado::SinLongitud, u"sin Content-length numérico"_s);
        return;
    }
    // MaxBytes is 268435456, so a Content-length of 268435457 is refused before anything is
    // written.
    if (valor > MaxBytes) {
        Fallar(Resultado::Incompleta, u"archivo de "_s + QString::number(valor) + u" bytes"_s);
        return;
    }
    longitud = valor;
    emit LongitudConocida(longitud);
}

void DescargaActualizacion::Leer() {
    if (!respuesta || !temporal) {
        return;
    }
    // Data can come before metaDataChanged has been handled, so the headers are checked first; a
    // redirection or a refusal leaves nothing to write.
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
        // With longitud 1000 and 1000 bytes already written, any further byte ends the transfer.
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
        // respuesta is a QPointer, so a slot of Avance that called Cancelar leaves it null here.
        if (!respuesta) {
            return; // a slot cancelled the transfer
        }
    }
}

void DescargaActualizacion::Fin() {
    if (!respuesta) {
        return;
    }
    // Drains what is still buffered; that may fail and clear respuesta.
    Leer();
    if (!respuesta) {
        return;
    }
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
    // The bytes reach the disk before the signature is checked and before the caller moves the
    // file.
    if (!temporal->flush() || ::fsync(temporal->handle()) != 0) {
        Fallar(Resultado::ErrorArchivo, temporal->errorString());
        return;
    }
    // The timers stop here so no late timeout can turn the result into a failure; temporal stays
    // alive, so RutaTemporal still names the file.
    temporal->close();
    espera.stop();
    plazo.stop();
    if (!FirmaValida(temporal->fileName(), firma, ClavePublicaActualizacion())) {
        Fallar(Resultado::SinFirma, u"la firma no corresponde al archivo"_s);
        return;
    }
    resultado = Resultado::Completa;
    emit Terminada();
}

void DescargaActualizacion::Fallar(Resultado motivo, const QString& texto) {
    // Cancelar runs first and resultado is set before Terminada, so slots see the final state.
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
        // Auto-removal is switched off before the reset, so the file the caller has moved is not
        // deleted.
        temporal->setAutoRemove(false);
        temporal.reset();
    }
}

void DescargaActualizacion::Descartar() {
    temporal.reset();
}
