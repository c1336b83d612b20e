#include "core/ClienteBackend.h"

#include "core/Estado.h"
#include "core/TextoURL.h"
#include "platform/Reloj.h"
#include "platform/Transporte.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcBackend, "desk.backend", QtInfoMsg)

const QString TextoError = u"error"_s;

ClienteBackend::Respuesta RespuestaDe(const RespuestaTransporte& r, bool porHttps) {
    return {r.texto, porHttps, r.estadoHttp, r.destino};
}

// The response of the desk's form that sends the request again over HTTP: a failure or nothing
// over HTTPS.
bool FalloQuePasaAHttp(const RespuestaTransporte& r) {
    return r.texto.isEmpty() || r.texto == TextoError;
}

bool EsClaveSecreta(QStringView clave) {
    return clave.compare(u"passwordconfig", Qt::CaseInsensitive) == 0 ||
           clave.compare(u"password", Qt::CaseInsensitive) == 0 ||
           clave.compare(u"p", Qt::CaseInsensitive) == 0;
}

} // namespace

ClienteBackend::ClienteBackend(Estado& estado, const Reloj& reloj, Transporte& transporteWinInet,
                               Transporte& transporteInet)
    : estado(estado), reloj(reloj), transporteWinInet(transporteWinInet),
      transporteInet(transporteInet) {}

void ClienteBackend::PeticionAsincrona(const QString& ruta, QObject* contexto, FinRespuesta fin,
                                       ReintentoHttps reintento) {
    if (PuedeReintentarHttps()) {
        if (reintento == ReintentoHttps::Ahora) {
            ultimoIntentoHttps = reloj.Ahora();
            EnviarAsincrono(
                estado.URLBaseHttps + ruta, contexto,
                [this, ruta, contexto, fin = std::move(fin)](const RespuestaTransporte& r) {
                    if (HttpsResponde(r.texto)) {
                        VolverAHttps();
                        fin(RespuestaDe(r, true));
                        return;
                    }
                    qCDebug(lcBackend) << "HTTPS still fails, staying on HTTP";
                    PeticionAsincronaConRespaldo(ruta, contexto, fin);
                },
                false, TopeRespuesta(ruta));
            return;
        }
        if (ReintentoHttpsDebido()) {
            ultimoIntentoHttps = reloj.Ahora();
            EnviarAsincrono(
                estado.URLBaseHttps + RutaSonda(), contexto,
                [this, ruta, contexto, fin = std::move(fin)](const RespuestaTransporte& r) {
                    if (HttpsResponde(r.texto)) {
                        VolverAHttps();
                    } else {
                        qCDebug(lcBackend) << "HTTPS still fails, staying on HTTP";
                    }
                    PeticionAsincronaConRespaldo(ruta, contexto, fin);
                },
                false);
            return;
        }
    }
    // Never from inside this call, even when nothing is left to try first.
    PeticionAsincronaConRespaldo(ruta, contexto, std::move(fin));
}

void ClienteBackend::PeticionAsincronaConRespaldo(const QString& ruta, QObject* contexto,
                                                  FinRespuesta fin) {
    // The form this request goes to, whatever another request does to URLBase meanwhile.
    const bool porHttps = estado.UsandoHttps();
    const qint64 tope = TopeRespuesta(ruta);
    EnviarAsincrono(
        estado.URLBase + ruta, contexto,
        [this, ruta, contexto, porHttps, tope, fin = std::move(fin)](const RespuestaTransporte& r) {
            // Another request may have switched to HTTP while this one was on its way.
            if (!FalloQuePasaAHttp(r) || !porHttps || !estado.UsandoHttps()) {
                fin(RespuestaDe(r, porHttps));
                return;
            }
            PasarAHttp();
            EnviarAsincrono(
                estado.URLBase + ruta, contexto,
                [fin](const RespuestaTransporte& enHttp) { fin(RespuestaDe(enHttp, false)); }, true,
                tope);
        },
        true, tope);
}

void ClienteBackend::PeticionSoloHttpsAsincrona(const QString& ruta, QObject* contexto,
                                                FinRespuesta fin) {
    if (!estado.URLBaseHttps.startsWith(u"https://"_s, Qt::CaseInsensitive)) {
        // Never from inside this call.
        QTimer::singleShot(0, contexto, [fin = std::move(fin)] { fin({TextoError, false}); });
        return;
    }
    EnviarAsincrono(
        estado.URLBaseHttps + ruta, contexto,
        [fin = std::move(fin)](const RespuestaTransporte& r) { fin(RespuestaDe(r, true)); }, false,
        TopeRespuesta(ruta));
}

qint64 ClienteBackend::TopeRespuesta(const QString& ruta) {
    constexpr qint64 KiB = 1024;
    const QStringView operacion = QStringView(ruta).left(ruta.indexOf(u'?'));
    const auto es = [&](QStringView nombre) {
        return operacion.compare(nombre, Qt::CaseInsensitive) == 0;
    };
    // An order with a few hundred lines is well under 100 KiB.
    if (es(u"pedidosgprs/pedidosnuevos") || es(u"pedidosgprs/pedidosaceptadosimprimir")) {
        return 1024 * KiB;
    }
    if (es(u"pedidosgprs/obtenerEstadoPedido") || es(u"pedidosgprs/obtenerEstadoMensaje") ||
        es(u"pedidosgprs/respuestapedidos") || es(u"pedidosgprs/respuestamensajes") ||
        es(u"pedidosgprs/obtenerUltimaVersionVB") ||
        es(u"pedidosgprs/obtenerDatosActualizacionVB")) {
        return 64 * KiB;
    }
    return 0; // the transport's own cap
}

bool ClienteBackend::PasarAHttpTrasRespuesta(bool porHttps, const RespuestaTransporte& r) {
    // Only an answer that certainly never left over HTTPS goes to the HTTP form; one that may have
    // reached the server is never sent a second time.
    if (r.destino != DestinoPeticion::NoEnviada || !porHttps || !estado.UsandoHttps()) {
        return false;
    }
    PasarAHttp();
    return true;
}

void ClienteBackend::PasarAHttp() {
    ultimoIntentoHttps = reloj.Ahora();
    if (!estado.UsandoHttps()) {
        return;
    }
    estado.PasarAHttp();
    // With one address for both forms the retry goes to the same place: nothing switched.
    if (estado.HttpsRecuperable()) {
        qCInfo(lcBackend) << "HTTPS failed, switching to HTTP; HTTPS will be tried again";
    }
}

void ClienteBackend::VolverAHttps() {
    if (estado.UsandoHttps()) {
        return;
    }
    qCInfo(lcBackend) << "HTTPS answers again, switching back to HTTPS";
    estado.VolverAHttps();
}

bool ClienteBackend::PuedeReintentarHttps() const {
    return !EnVuelo() && !estado.RespuestaEnCurso() && estado.HttpsRecuperable();
}

bool ClienteBackend::ReintentoHttpsDebido() {
    const QDateTime ahora = reloj.Ahora();
    if (!ultimoIntentoHttps.isValid()) {
        // Put on HTTP from outside this client: the wait starts now.
        ultimoIntentoHttps = ahora;
        return false;
    }
    // A clock put back would otherwise keep the desk on HTTP until it caught up.
    const qint64 pasados = ultimoIntentoHttps.secsTo(ahora);
    return pasados < 0 || pasados >= ReintentoHttpsSegundos;
}

QString ClienteBackend::RutaSonda() const {
    // Small, changes nothing at the backend, and answered whatever the configuration.
    const Credenciales& c = estado.Credenciales;
    return u"pedidosgprs/obtenerUltimaVersionVB?idEstablecimiento="_s +
           QString::number(c.idEstablecimiento) + u"&passwordconfig="_s + CodificarURL(c.password);
}

bool ClienteBackend::HttpsResponde(const QString& respuesta) {
    return !respuesta.isEmpty() && !RespuestaNoLlego(respuesta);
}

void ClienteBackend::AplicarEfecto(EfectoConexion efecto, bool mostrarFallo) {
    switch (efecto) {
    case EfectoConexion::EnLinea:
        estado.MostrarConexionEnLinea();
        break;
    case EfectoConexion::SinConexion:
        // A failed try of the HTTPS form says nothing about the connection the desk works on.
        if (mostrarFallo) {
            estado.MostrarConexionCaida();
        }
        break;
    case EfectoConexion::SinCambio:
        break;
    }
}

void ClienteBackend::EnviarAsincrono(const QString& url, QObject* contexto, FinPeticion fin,
                                     bool mostrarFallo, qint64 tope) {
    const QString completa = url + u"&fha="_s + SelloFecha(reloj.Ahora());
    const bool control = estado.metcon == 1;
    qCDebug(lcBackend).noquote() << (control ? "Inet" : "WinInet") << URLParaRegistro(completa);
    Transporte& transporte = control ? transporteInet : transporteWinInet;
    transporte.ObtenerAsincrono(
        completa, contexto,
        [this, mostrarFallo, testigo = enVuelo,
         fin = std::move(fin)](const RespuestaTransporte& r) mutable {
            // No longer on its way: what fin sends next may try HTTPS again.
            testigo.reset();
            AplicarEfecto(r.efecto, mostrarFallo);
            fin(r);
        },
        tope);
}

void ClienteBackend::EnviarRespuestaAsincrona(const QString& ruta, QObject* contexto,
                                              FinPeticion fin) {
    const bool porHttps = estado.UsandoHttps();
    EnviarAsincrono(
        estado.URLBase + ruta, contexto,
        [this, ruta, contexto, porHttps, fin = std::move(fin)](const RespuestaTransporte& r) {
            if (!PasarAHttpTrasRespuesta(porHttps, r)) {
                fin(r);
                return;
            }
            EnviarAsincrono(estado.URLBase + ruta, contexto, fin);
        });
}

QString ClienteBackend::SelloFecha(const QDateTime& momento) {
    const QDate dia = momento.date();
    const QTime hora = momento.time();
    const QChar cero = u'0';
    return u"%1%2%3%4%5%6"_s.arg(dia.year(), 4, 10, cero)
        .arg(dia.month(), 2, 10, cero)
        .arg(dia.day(), 2, 10, cero)
        .arg(hora.hour())
        .arg(hora.minute(), 2, 10, cero)
        .arg(hora.second(), 2, 10, cero);
}

QString ClienteBackend::URLParaRegistro(const QString& url) {
    const qsizetype interrogacion = url.indexOf(u'?');
    if (interrogacion < 0) {
        return url;
    }
    QStringList partes = url.mid(interrogacion + 1).split(u'&');
    bool ocultando = false;
    for (QString& parte : partes) {
        const qsizetype igual = parte.indexOf(u'=');
        if (igual >= 0) {
            ocultando = EsClaveSecreta(QStringView(parte).left(igual));
            if (ocultando) {
                parte = parte.left(igual + 1) + u"***"_s;
            }
        } else if (ocultando) {
            // A password typed with "&" in it: what follows is still part of the value.
            parte.clear();
        }
    }
    partes.removeAll(QString());
    return url.left(interrogacion + 1) + partes.join(u'&');
}

bool RespuestaNoLlego(const QString& respuesta) {
    return respuesta == u"error"_s || respuesta == u"{\"status\":500}"_s ||
           respuesta.contains(u"<title>502"_s);
}
