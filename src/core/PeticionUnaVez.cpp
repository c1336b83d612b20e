/*
 * Sends one GET over a socket of its own and never sends it again. Empezar starts the total timer
 * and, from the event loop, Conectar opens a plain or TLS socket; when it is connected or
 * encrypted, EscribirPeticion writes the request once, and Leer feeds each arrival into a
 * LectorRespuestaHttp. A complete response goes to Responder, which either follows a redirection
 * on a new socket and reader or finishes. Closes, socket errors and timeouts go through Cerrada,
 * FallarConexion and TerminarSinRespuesta, and every path ends in Terminar, which calls fin at
 * most once. escrita decides whether a failure is reported as NoEnviada or Incierta.
 */
#include "core/PeticionUnaVez.h"

#include "core/Texto1252.h"

#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QTcpSocket>
#if QT_CONFIG(ssl)
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#endif

using namespace Qt::StringLiterals;

namespace {

// Only messages of info level and above are on by default, so the debug messages below appear only
// when logging rules enable them.
Q_LOGGING_CATEGORY(lcUnaVez, "desk.backend.once", QtInfoMsg)

constexpr int MaxRedirecciones = 10;
// What Qt Network puts in a request without a user agent of its own: the Qt transport's
// requests look the same on the wire whichever way they are sent.
constexpr auto AgenteUsuario = "Mozilla/5.0";

// Only http or https with a host is accepted; anything else ends the request unsent, or stops a
// redirection.
bool EsDireccionWeb(const QUrl& url) {
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) &&
           !url.host().isEmpty();
}

// Path and query as they go on the request line. From the bytes as given when they can be
// found there (the transports send a URL exactly as it was prepared), from QUrl otherwise.
QByteArray DestinoDe(const QByteArray& url) {
    QByteArray resto = url;
    const qsizetype fragmento = resto.indexOf('#');
    if (fragmento >= 0) {
        resto.truncate(fragmento);
    }
    const qsizetype esquema = resto.indexOf("://");
    if (esquema < 0) {
        return "/";
    }
    qsizetype inicio = esquema + 3;
    while (inicio < resto.size() && resto.at(inicio) != '/' && resto.at(inicio) != '?') {
        ++inicio;
    }
    QByteArray destino = resto.mid(inicio);
    if (destino.isEmpty() || destino.startsWith('?')) {
        destino.prepend('/');
    }
    return destino;
}

// Used for redirection targets, which come from QUrl::resolved and have no raw bytes to keep.
QByteArray DestinoDe(const QUrl& url) {
    QByteArray destino =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (destino.isEmpty() || destino.startsWith('?')) {
        destino.prepend('/');
    }
    return destino;
}

int PuertoPorDefecto(const QUrl& url) {
    return url.scheme() == u"https"_s ? 443 : 80;
}

QByteArray CabeceraHost(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) {
        host = '[' + host + ']';
    }
    const int puerto = url.port(-1);
    if (puerto >= 0 && puerto != PuertoPorDefecto(url)) {
        host += ':' + QByteArray::number(puerto);
    }
    return host;
}

// Other 3xx codes are returned as responses and not followed.
bool EsRedireccion(int estadoHttp) {
    return estadoHttp == 301 || estadoHttp == 302 || estadoHttp == 303 || estadoHttp == 307 ||
           estadoHttp == 308;
}

} // namespace

#if QT_CONFIG(ssl)
// Starting from the default configuration keeps the system's authorities, and the PEM certificates
// extend them. VerifyPeer makes the handshake fail on an untrusted certificate.
QSslConfiguration ConfiguracionTlsVerificada(const QByteArray& autoridades) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!autoridades.isEmpty()) {
        tls.addCaCertificates(QSslCertificate::fromData(autoridades, QSsl::Pem));
    }
    return tls;
}
#endif

// StrictMode turns a malformed URL into an invalid QUrl, which Empezar then refuses.
// destinoPeticion comes from the raw bytes.
PeticionUnaVez::PeticionUnaVez(QByteArray url, LimitesPeticion limites, QByteArray autoridades,
                               QObject* parent)
    : QObject(parent), direccion(QUrl::fromEncoded(url, QUrl::StrictMode)),
      destinoPeticion(DestinoDe(url)), limites(limites), autoridades(std::move(autoridades)) {
    plazoConexion.setSingleShot(true);
    plazoTotal.setSingleShot(true);
    // Both timers end the request with tiempoAgotado set to true.
    connect(&plazoConexion, &QTimer::timeout, this, [this] { TerminarSinRespuesta(true); });
    connect(&plazoTotal, &QTimer::timeout, this, [this] { TerminarSinRespuesta(true); });
}

// terminada is set and the signals are cut before abort, so nothing the socket emits while closing
// can reach fin.
PeticionUnaVez::~PeticionUnaVez() {
    terminada = true;
    if (conexion) {
        disconnect(conexion, nullptr, this, nullptr);
        conexion->abort();
    }
}

void PeticionUnaVez::Empezar(Fin alTerminar) {
    fin = std::move(alTerminar);
    // The total timer is started only here, so it covers every redirection too.
    plazoTotal.start(limites.totalMs);
    // Even a failure that the socket reports at once reaches fin from the event loop.
    QTimer::singleShot(0, this, [this] {
        if (terminada) {
            return;
        }
        if (!EsDireccionWeb(direccion)) {
            TerminarSinRespuesta(false);
            return;
        }
        Conectar();
    });
}

void PeticionUnaVez::Conectar() {
    // Every connection, including one for a redirection, starts with escrita false, a new reader
    // and a restarted connection timer.
    escrita = false;
    lector = std::make_unique<LectorRespuestaHttp>(limites.maxBytes);
    plazoConexion.start(limites.conexionMs);
    const bool segura = direccion.scheme() == u"https"_s;
    const quint16 puerto = static_cast<quint16>(direccion.port(PuertoPorDefecto(direccion)));
#if QT_CONFIG(ssl)
    if (segura) {
        auto* tls = new QSslSocket(this);
        tls->setSslConfiguration(ConfiguracionTlsVerificada(autoridades));
        tls->setPeerVerifyName(direccion.host());
        conexion = tls;
        // Over TLS the request is written on encrypted, not on connected, so nothing is sent
        // before the certificate has been verified.
        connect(tls, &QSslSocket::encrypted, this, &PeticionUnaVez::EscribirPeticion);
    }
#else
    if (segura) {
        TerminarSinRespuesta(false);
        return;
    }
#endif
    // conexion is null here, either on the first call or after SoltarConexion.
    if (!conexion) {
        conexion = new QTcpSocket(this);
        connect(conexion, &QTcpSocket::connected, this, &PeticionUnaVez::EscribirPeticion);
    }
    // NoProxy overrides any proxy set for the application or by the system.
    conexion->setProxy(QNetworkProxy::NoProxy);
    connect(conexion, &QTcpSocket::readyRead, this, &PeticionUnaVez::Leer);
    connect(conexion, &QTcpSocket::disconnected, this, &PeticionUnaVez::Cerrada);
    connect(conexion, &QTcpSocket::errorOccurred, this, &PeticionUnaVez::FallarConexion);
#if QT_CONFIG(ssl)
    if (auto* tls = qobject_cast<QSslSocket*>(conexion)) {
        tls->connectToHostEncrypted(direccion.host(), puerto);
        return;
    }
#endif
    conexion->connectToHost(direccion.host(), puerto);
}

void PeticionUnaVez::EscribirPeticion() {
    // escrita keeps the request from being written a second time.
    if (terminada || escrita) {
        return;
    }
    const QByteArray peticion =
        "GET " + destinoPeticion + " HTTP/1.1\r\nHost: " + CabeceraHost(direccion) +
        "\r\nUser-Agent: " + AgenteUsuario + "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    // From here on the server may have seen it: whatever ends the exchange without a whole
    // response leaves its fate unknown.
    escrita = true;
    // Once the request is written, only plazoTotal bounds the rest of the exchange.
    plazoConexion.stop();
    // escrita is already true, so a short write ends the request as Incierta.
    if (conexion->write(peticion) != peticion.size()) {
        TerminarSinRespuesta(false);
    }
}

void PeticionUnaVez::Leer() {
    if (terminada || !conexion) {
        return;
    }
    // readAll drains everything buffered; the reader ignores any bytes that come after a complete
    // response.
    const QByteArray datos = conexion->readAll();
    switch (lector->Anadir(datos)) {
    case LectorRespuestaHttp::Fase::Leyendo:
        return;
    case LectorRespuestaHttp::Fase::Completa:
        Responder(*lector);
        return;
    case LectorRespuestaHttp::Fase::Invalida:
    case LectorRespuestaHttp::Fase::Excedida:
        qCDebug(lcUnaVez) << "response unreadable or too large";
        TerminarSinRespuesta(false);
        return;
    }
}

void PeticionUnaVez::Cerrada() {
    if (terminada || !conexion) {
        return;
    }
    // The last bytes may complete the response here; a redirection then goes on over a new
    // connection, which this close is not about.
    const QTcpSocket* cerrada = conexion;
    // Bytes that arrived together with the close are read first.
    Leer();
    // Leer may have finished the request or started a redirection on another socket; either way,
    // this close is not handled further.
    if (terminada || conexion != cerrada) {
        return;
    }
    if (lector->CerrarConexion() == LectorRespuestaHttp::Fase::Completa) {
        Responder(*lector);
        return;
    }
    qCDebug(lcUnaVez) << "connection closed before a whole response";
    TerminarSinRespuesta(false);
}

void PeticionUnaVez::FallarConexion() {
    if (terminada || !conexion) {
        return;
    }
    // A remote close reported as an error is handled like disconnected, so a body delimited by the
    // close still completes. A later disconnected signal returns early.
    if (conexion->error() == QAbstractSocket::RemoteHostClosedError) {
        Cerrada();
        return;
    }
    // Only the error code: the error text may carry the address with its passwords.
    qCDebug(lcUnaVez) << "connection failed:" << conexion->error();
    TerminarSinRespuesta(false);
}

void PeticionUnaVez::Responder(const LectorRespuestaHttp& leida) {
    const int estadoHttp = leida.EstadoHttp();
    // A redirection is followed only with a Location header and while fewer than 10 have been
    // followed; otherwise the 3xx is returned.
    if (EsRedireccion(estadoHttp) && !leida.Ubicacion().isEmpty() &&
        redirecciones < MaxRedirecciones) {
        const QUrl siguiente =
            direccion.resolved(QUrl::fromEncoded(leida.Ubicacion(), QUrl::StrictMode));
        const bool menosSegura =
            direccion.scheme() == u"https"_s && siguiente.scheme() != u"https"_s;
        if (EsDireccionWeb(siguiente) && !menosSegura) {
            ++redirecciones;
            // The old socket must go first, because Conectar creates a socket only when conexion
            // is null.
            SoltarConexion();
            direccion = siguiente;
            destinoPeticion = DestinoDe(siguiente);
            Conectar();
            return;
        }
    }
    const QString texto = DesdeWindows1252(leida.Cuerpo());
    // An empty body is reported as SinConexion even though its status is kept; a 204 gives
    // SinConexion with status 204.
    Terminar({{texto, texto.isEmpty() ? EfectoConexion::SinConexion : EfectoConexion::EnLinea,
               estadoHttp, DestinoPeticion::Respondida},
              false});
}

void PeticionUnaVez::TerminarSinRespuesta(bool agotado) {
    if (terminada) {
        return;
    }
    // Once the request has been written, the server may have acted on it.
    const DestinoPeticion destino =
        escrita ? DestinoPeticion::Incierta : DestinoPeticion::NoEnviada;
    Terminar({{u"error"_s, EfectoConexion::SinConexion, 0, destino}, agotado});
}

void PeticionUnaVez::Terminar(const Resultado& resultado) {
    if (terminada) {
        return;
    }
    terminada = true;
    plazoConexion.stop();
    plazoTotal.stop();
    SoltarConexion();
    // fin is taken and cleared before it is called, and terminada is already set, so a re-entrant
    // call finds nothing to run.
    const Fin alTerminar = std::move(fin);
    fin = {};
    if (alTerminar) {
        alTerminar(resultado);
    }
}

void PeticionUnaVez::SoltarConexion() {
    if (!conexion) {
        return;
    }
    // Signals are cut before abort so that abort's own signals do not reach Cerrada; deleteLater
    // allows this to run from inside the socket's own signal.
    disconnect(conexion, nullptr, this, nullptr);
    conexion->abort();
    conexion->deleteLater();
    conexion = nullptr;
}
