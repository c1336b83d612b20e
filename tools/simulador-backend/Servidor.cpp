/*
 * Runs the simulated backend as a loopback HTTP server, plus HTTPS when a certificate is given,
 * each with a pool of 16 worker threads. /api/ requests may first be delayed or broken by the
 * fault injector, and otherwise the simulator produces the reply. /admin/ operations drive the
 * simulator from the command line, and /descargas/ serves files published through the admin
 * endpoint. One mutex guards the request log, counters, published downloads and the stop flag. Its
 * condition variable lets Dormir wake early on Parar, so sleeping handlers and the automatic loop
 * end promptly. Iniciar must succeed before Esperar, which blocks the caller on plain HTTP until
 * Parar.
 */
#include "Servidor.h"

#include "Firma.h"

#include "CortarConexion.h"
#include "Texto.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <httplib.h>

using namespace Qt::StringLiterals;

namespace {

// Only the latest 20000 entries of the in-memory request log are kept; older ones are dropped from
// the front.
constexpr size_t PeticionesGuardadas = 20000;

// Operations that change what the backend holds.
const QStringList OperacionesQueCambian = {
    u"pedidosgprs/respuestapedidos"_s,
    u"pedidosgprs/respuestamensajes"_s,
    u"establecimiento/cerrarAbrirEstablecHasta"_s,
    u"pedidosgprs/marcarDesmarcarProductoAgotado"_s,
    u"pedidosgprs/actualizarConfigImpresora"_s,
    u"pedidosgprs/eliminarConfigImpresora"_s,
    u"pedidosgprs/actualizarConfigGeneral"_s,
};

// Values that are passwords never reach the request log.
const QStringList ClavesSecretas = {u"passwordconfig"_s, u"password"_s, u"p"_s};

// Splits on '&' and replaces the value of each pair whose key is listed as secret, so "u=a&p=x"
// becomes "u=a&p=***". A pair without '=' or with nothing before it is left unchanged.
QString ConsultaEnmascarada(const std::string& consulta) {
    QStringList pares = QString::fromLatin1(consulta).split(u'&');
    for (QString& par : pares) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual > 0 && ClavesSecretas.contains(par.left(igual))) {
            par = par.left(igual) + u"=***"_s;
        }
    }
    return pares.join(u'&');
}

// Serialises the object as compact JSON with the given status, 200 by default.
void ResponderJSON(httplib::Response& respuesta, const QJsonObject& objeto, int estado = 200) {
    const QByteArray bytes = QJsonDocument(objeto).toJson(QJsonDocument::Compact);
    respuesta.status = estado;
    respuesta.set_content(std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
                          "application/json; charset=utf-8");
}

// Reads a boolean field three ways: nullopt when it is absent, true for 1, si, sí or true, and
// false for anything else, including an empty value. Callers use nullopt to leave a choice to
// chance.
std::optional<bool> Si(const Consulta& c, const QString& clave) {
    if (!c.contains(clave)) {
        return std::nullopt;
    }
    const QString v = c.value(clave).texto;
    return v == u"1"_s || v == u"si"_s || v == u"sí"_s || v == u"true"_s;
}

} // namespace

// The fault injector is seeded one above the configured seed; with seed 0 it takes a fresh random
// seed, so runs differ.
Servidor::Servidor(const OpcionesSimulador& o)
    : opciones(o), simulador(o),
      fallos(o.fallos, o.semilla != 0 ? o.semilla + 1 : std::random_device{}()) {}

// Stops both servers and wakes any sleepers first, so the HTTPS and automatic threads can return
// before they are joined.
Servidor::~Servidor() {
    Parar();
    if (hiloHttps.joinable()) {
        hiloHttps.join();
    }
    if (hiloAutomatico.joinable()) {
        hiloAutomatico.join();
    }
}

// Registers the same routes and limits on either server, so HTTP and HTTPS behave alike. GET and
// POST both reach the admin handler, while the API and downloads answer GET only.
void Servidor::Preparar(httplib::Server& s) {
    s.Get(R"(/api/.*)",
          [this](const httplib::Request& p, httplib::Response& r) { AtenderApi(p, r); });
    s.Get(R"(/admin/.*)",
          [this](const httplib::Request& p, httplib::Response& r) { AtenderAdmin(p, r); });
    s.Post(R"(/admin/.*)",
           [this](const httplib::Request& p, httplib::Response& r) { AtenderAdmin(p, r); });
    s.Get(R"(/descargas/.*)",
          [this](const httplib::Request& p, httplib::Response& r) { AtenderDescarga(p, r); });
    // One request per connection: an idle kept-alive connection would hold a worker thread.
    s.set_keep_alive_max_count(1);
    // Read and write limits of 5 s free a worker from a stalled client.
    s.set_read_timeout(5);
    s.set_write_timeout(5);
    // Each server gets its own 16 workers, which bounds how many requests run at once, including
    // those sleeping in injected latency or hangs.
    s.new_task_queue = [] {
        return new httplib::ThreadPool(16);
    };
}

// The order matters. The log file opens first, then HTTP is bound, then HTTPS is bound and started
// on its own thread, and last comes the automatic loop. Port 0 asks for any free port. The chosen
// port is kept in puerto and puertoHttps, and -1 marks a failed bind. On any failure it returns
// false with a message, and HTTP is not yet listening.
bool Servidor::Iniciar(QString& error) {
    if (!opciones.registro.isEmpty()) {
        registro.open(opciones.registro.toStdString(), std::ios::app);
        if (!registro) {
            error = u"No se puede escribir el registro de peticiones en "_s + opciones.registro;
            return false;
        }
    }
    http = std::make_unique<httplib::Server>();
    Preparar(*http);
    puerto = opciones.puerto == 0
                 ? http->bind_to_any_port("127.0.0.1")
                 : (http->bind_to_port("127.0.0.1", opciones.puerto) ? opciones.puerto : -1);
    if (puerto <= 0) {
        error = u"No se puede escuchar en 127.0.0.1:%1 (¿puerto ocupado?)"_s.arg(opciones.puerto);
        return false;
    }
    if (!opciones.certificado.isEmpty()) {
        auto tls = std::make_unique<httplib::SSLServer>(opciones.certificado.toLocal8Bit().data(),
                                                        opciones.clave.toLocal8Bit().data());
        if (!tls->is_valid()) {
            error = u"No se pueden cargar el certificado %1 y la clave %2"_s.arg(
                opciones.certificado, opciones.clave);
            return false;
        }
        Preparar(*tls);
        puertoHttps =
            opciones.puertoHttps == 0
                ? tls->bind_to_any_port("127.0.0.1")
                : (tls->bind_to_port("127.0.0.1", opciones.puertoHttps) ? opciones.puertoHttps
                                                                        : -1);
        if (puertoHttps <= 0) {
            error = u"No se puede escuchar con TLS en 127.0.0.1:%1"_s.arg(opciones.puertoHttps);
            return false;
        }
        https = std::move(tls);
        // HTTPS listens on its own thread, while HTTP listens later, in Esperar, on the caller's
        // thread.
        hiloHttps = std::thread([this] { https->listen_after_bind(); });
    }
    // The automatic loop runs only when the interval is positive.
    if (opciones.autoSegundos > 0) {
        hiloAutomatico = std::thread([this] { BucleAutomatico(); });
    }
    return true;
}

void Servidor::Esperar() {
    http->listen_after_bind();
}

// The flag is set under the mutex before notifying, so a Dormir checking its predicate cannot miss
// the wakeup; the destructor calls this again.
void Servidor::Parar() {
    {
        const std::lock_guard bloqueo(mutex);
        parando = true;
    }
    cambio.notify_all();
    if (http) {
        http->stop();
    }
    if (https) {
        https->stop();
    }
}

// Waits up to ms milliseconds. It returns true as soon as parando is set, at once if it already
// is, and false when the time runs out; callers treat true as a reason to stop.
bool Servidor::Dormir(int ms) {
    std::unique_lock bloqueo(mutex);
    return cambio.wait_for(bloqueo, std::chrono::milliseconds(ms), [this] { return parando; });
}

// The first step comes after primeroSegundos and then one every autoSegundos; a stop during any
// wait ends the loop before another step.
void Servidor::BucleAutomatico() {
    if (Dormir(opciones.primeroSegundos * 1000)) {
        return;
    }
    do {
        simulador.PasoAutomatico();
    } while (!Dormir(opciones.autoSegundos * 1000));
}

// The timestamp and masking are computed before taking the lock. An empty fallo means a normal
// answer and anything else counts as an injected fault. Status 0 is what the callers log for cut
// or hung connections.
void Servidor::Registrar(const QString& ruta, const std::string& consulta, const char* fallo,
                         int estadoHttp) {
    const QString momento = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    const QString enmascarada = ConsultaEnmascarada(consulta);
    const std::lock_guard bloqueo(mutex);
    ++totalPeticiones;
    ultimaPeticion = QDateTime::currentDateTime();
    if (*fallo != '\0') {
        ++totalFallos;
    }
    peticiones.push_back(QJsonObject{{u"momento"_s, momento},
                                     {u"ruta"_s, ruta},
                                     {u"consulta"_s, enmascarada},
                                     {u"fallo"_s, QString::fromLatin1(fallo)},
                                     {u"estado"_s, estadoHttp}});
    if (peticiones.size() > PeticionesGuardadas) {
        peticiones.pop_front();
    }
    // Writes "<time> <route>?<masked query> [fault] <status>" and flushes each line, so the file
    // stays current while the server runs.
    if (registro.is_open()) {
        registro << Utf8(momento) << ' ' << Utf8(ruta) << '?' << Utf8(enmascarada);
        if (*fallo != '\0') {
            registro << " [" << fallo << ']';
        }
        registro << ' ' << estadoHttp << '\n';
        registro.flush();
    }
}

// The route is the target after "/api/" up to '?', so "/api/pedidosgprs/x?a=1" gives route
// "pedidosgprs/x" and query "a=1".
void Servidor::AtenderApi(const httplib::Request& peticion, httplib::Response& respuesta) {
    const std::string& objetivo = peticion.target;
    const size_t interrogacion = objetivo.find('?');
    const std::string consultaCruda =
        interrogacion == std::string::npos ? std::string() : objetivo.substr(interrogacion + 1);
    const QString ruta = QString::fromLatin1(objetivo.substr(
        5, interrogacion == std::string::npos ? std::string::npos : interrogacion - 5));
    const Consulta consulta = LeerConsulta(consultaCruda, false);

    // Injected latency comes first; if Parar arrives during it, the connection is cut without an
    // answer.
    if (const int espera = fallos.Latencia(); espera > 0 && Dormir(espera)) {
        CortarConexion(peticion);
        return;
    }
    // The second desk runs on the control transport, whose agent is not the default one's.
    const int escritorio =
        peticion.get_header_value("User-Agent") == "API-Guide test program" ? 1 : 2;
    // One fault draw per request. With respuestasSinFallos, the operations listed as changing are
    // forced to no fault.
    Fallos::Tipo fallo = fallos.Elegir();
    if (fallos.Opciones().respuestasSinFallos && OperacionesQueCambian.contains(ruta)) {
        fallo = Fallos::Tipo::Ninguno;
    }
    switch (fallo) {
    case Fallos::Tipo::Ninguno:
        break;
    // 502, and the JSON status 500 below, leave the request unprocessed but let the simulator note
    // the error page. The 500 case still answers HTTP 200 with a JSON body.
    case Fallos::Tipo::Pagina502:
        Registrar(ruta, consultaCruda, Fallos::Nombre(fallo), 502);
        simulador.AnotarRespuestaConPaginaDeError(ruta, consulta);
        respuesta.status = 502;
        respuesta.set_content(Fallos::Pagina502(), "text/html");
        return;
    case Fallos::Tipo::Error500:
        Registrar(ruta, consultaCruda, Fallos::Nombre(fallo), 200);
        simulador.AnotarRespuestaConPaginaDeError(ruta, consulta);
        respuesta.set_content("{\"status\":500}", "application/json");
        return;
    // Corte cuts at once. Cuelgue first holds the worker for cuelgueSegundos, ended early by
    // Parar, and then cuts. Both are logged with status 0 and never reach the simulator.
    case Fallos::Tipo::Corte:
        Registrar(ruta, consultaCruda, Fallos::Nombre(fallo), 0);
        CortarConexion(peticion);
        return;
    case Fallos::Tipo::Cuelgue:
        Registrar(ruta, consultaCruda, Fallos::Nombre(fallo), 0);
        Dormir(fallos.Opciones().cuelgueSegundos * 1000);
        CortarConexion(peticion);
        return;
    // Unlike 502 and 500, a 503 is not reported to the simulator.
    case Fallos::Tipo::Pagina503:
        Registrar(ruta, consultaCruda, Fallos::Nombre(fallo), 503);
        respuesta.status = 503;
        respuesta.set_content(Fallos::Pagina503(), "text/html");
        return;
    case Fallos::Tipo::CorteTrasProcesar:
    case Fallos::Tipo::Pagina504: {
        // Carried out by the backend; what went wrong was on the way back.
        simulador.Atender(ruta, consulta, escritorio);
        simulador.AnotarFalloTrasProcesar(ruta);
        if (fallo == Fallos::Tipo::CorteTrasProcesar) {
            Registrar(ruta, consultaCruda, Fallos::Nombre(fallo), 0);
            CortarConexion(peticion);
            return;
        }
        Registrar(ruta, consultaCruda, Fallos::Nombre(fallo), 504);
        respuesta.status = 504;
        respuesta.set_content(Fallos::Pagina504(), "text/html");
        return;
    }
    }

    // On the normal path, the simulator decides the status, body and content type.
    const RespuestaSim r = simulador.Atender(ruta, consulta, escritorio);
    Registrar(ruta, consultaCruda, "", r.estadoHttp);
    respuesta.status = r.estadoHttp;
    respuesta.set_content(r.cuerpo, r.tipo);
}

// Merges the query string with the POST body, body last, into one query. The operation is the path
// after "/admin/", so "/admin/pedido" gives "pedido". Each branch replies and returns, and unknown
// operations get 404.
void Servidor::AtenderAdmin(const httplib::Request& peticion, httplib::Response& respuesta) {
    const std::string& objetivo = peticion.target;
    const size_t interrogacion = objetivo.find('?');
    std::string consultaCruda =
        interrogacion == std::string::npos ? std::string() : objetivo.substr(interrogacion + 1);
    if (peticion.method == "POST" && !peticion.body.empty()) {
        consultaCruda += (consultaCruda.empty() ? "" : "&") + peticion.body;
    }
    const std::string operacion = objetivo.substr(
        7, interrogacion == std::string::npos ? std::string::npos : interrogacion - 7);
    const Consulta c = LeerConsulta(consultaCruda, true);
    // Replies {"error": texto} with 400 unless another status is given.
    const auto error = [&](const QString& texto, int estado = 400) {
        ResponderJSON(respuesta, QJsonObject{{u"error"_s, texto}}, estado);
    };

    // An empty tipo or pago leaves the choice to the generator; an unknown word answers 400 before
    // any order is made.
    if (operacion == "pedido") {
        PeticionPedido p;
        const QString tipo = c.value(u"tipo"_s).texto;
        if (tipo == u"domicilio"_s) {
            p.entrega = TipoEntrega::Domicilio;
        } else if (tipo == u"recoger"_s) {
            p.entrega = TipoEntrega::Recoger;
        } else if (!tipo.isEmpty()) {
            return error(u"Tipo de entrega desconocido: "_s + tipo + u" (domicilio o recoger)"_s);
        }
        const QString pago = c.value(u"pago"_s).texto;
        if (pago == u"online"_s) {
            p.pago = TipoPago::Online;
        } else if (pago == u"efectivo"_s) {
            p.pago = TipoPago::Efectivo;
        } else if (pago == u"cambio"_s) {
            p.pago = TipoPago::EfectivoConCambio;
        } else if (!pago.isEmpty()) {
            return error(u"Forma de pago desconocida: "_s + pago +
                         u" (online, efectivo o cambio)"_s);
        }
        // Absent flags stay nullopt so the generator draws them; a comentario that is present,
        // even empty, is fixed.
        p.programado = Si(c, u"programado"_s);
        p.promocion = Si(c, u"promocion"_s);
        if (c.contains(u"comentario"_s)) {
            p.comentario = c.value(u"comentario"_s).texto;
        }
        const int numero = simulador.NuevoPedido(p);
        return ResponderJSON(respuesta, QJsonObject{{u"numero"_s, numero}});
    }
    if (operacion == "mensaje" || operacion == "cancelacion") {
        const bool cancelacion = operacion == "cancelacion";
        // A missing or non-numeric pedido reads as 0.
        int pedido = c.value(u"pedido"_s).texto.toInt();
        const QString de = c.value(u"de"_s).texto;
        // An empty sender passes through unchanged; otherwise only US, RE or BZ are accepted.
        if (!de.isEmpty() && de != u"US"_s && de != u"RE"_s && de != u"BZ"_s) {
            return error(u"Remitente desconocido: "_s + de + u" (US, RE o BZ)"_s);
        }
        // sinpedido sends -1 in place of an order number and is ignored for cancellations.
        if (!cancelacion && c.contains(u"sinpedido"_s)) {
            pedido = -1;
        }
        const int id = simulador.NuevoMensaje(pedido, cancelacion, c.value(u"texto"_s).texto, de);
        // A 0 from NuevoMensaje is answered as no accepted order to cancel, with 404.
        if (id == 0) {
            return error(u"No hay ningún pedido aceptado que cancelar."_s, 404);
        }
        return ResponderJSON(respuesta, QJsonObject{{u"id"_s, id}});
    }
    // pedido takes precedence when both pedido and mensaje are given; respuesta is used only for
    // messages.
    if (operacion == "retirar") {
        bool hecho = false;
        if (c.contains(u"pedido"_s)) {
            hecho = simulador.RetirarPedido(c.value(u"pedido"_s).texto.toInt());
        } else if (c.contains(u"mensaje"_s)) {
            hecho = simulador.RetirarMensaje(c.value(u"mensaje"_s).texto.toInt(),
                                             c.value(u"respuesta"_s).texto);
        } else {
            return error(u"Indique el pedido o el mensaje que se retira."_s);
        }
        if (!hecho) {
            return error(u"No hay ningún pedido o mensaje sin responder con ese número."_s, 404);
        }
        return ResponderJSON(respuesta, QJsonObject{{u"retirado"_s, true}});
    }
    if (operacion == "imprimir-dia") {
        // A true sesion sends IMPSESION; absent or false sends IMPDIA.
        simulador.OrdenResumen(Si(c, u"sesion"_s).value_or(false) ? u"IMPSESION"_s : u"IMPDIA"_s);
        return ResponderJSON(respuesta, QJsonObject{{u"orden"_s, true}});
    }
    if (operacion == "fallos") {
        // Without activos the state is only reported. With it, 1, si, sí or true enable faults and
        // any other value disables them.
        if (c.contains(u"activos"_s)) {
            fallos.Activar(Si(c, u"activos"_s).value_or(true));
        }
        return ResponderJSON(respuesta, QJsonObject{{u"activos"_s, fallos.Activos()}});
    }
    if (operacion == "estado-pedido") {
        const QJsonObject p = simulador.PedidoJSON(c.value(u"numero"_s).texto.toInt());
        if (p.isEmpty()) {
            return error(u"No existe ese pedido."_s, 404);
        }
        return ResponderJSON(respuesta, p);
    }
    // Adds the server's own counters under the mutex; seconds since the last request are -1 before
    // any request arrives.
    if (operacion == "estadisticas") {
        QJsonObject e = simulador.Estadisticas();
        const std::lock_guard bloqueo(mutex);
        e.insert(u"peticiones"_s, totalPeticiones);
        e.insert(u"fallosInyectados"_s, totalFallos);
        e.insert(u"segundosDesdeUltimaPeticion"_s,
                 ultimaPeticion.isValid()
                     ? ultimaPeticion.msecsTo(QDateTime::currentDateTime()) / 1000.0
                     : -1.0);
        return ResponderJSON(respuesta, e);
    }
    // Copies the stored log under the mutex, oldest entry first.
    if (operacion == "peticiones") {
        QJsonArray lista;
        const std::lock_guard bloqueo(mutex);
        for (const QJsonObject& p : peticiones) {
            lista.append(p);
        }
        return ResponderJSON(respuesta, QJsonObject{{u"peticiones"_s, lista}});
    }
    // Checks in order that both parameters are present, that the name ends in .exe or .zip, that
    // the file is readable and that there is a signature. Any failure answers 400 before anything
    // is published.
    if (operacion == "publicar-version") {
        const QString version = c.value(u"version"_s).texto;
        const QString ruta = c.value(u"archivo"_s).texto;
        if (version.isEmpty() || ruta.isEmpty()) {
            return error(u"Indique la versión (--version) y el archivo (--archivo)."_s);
        }
        const QString nombre = QFileInfo(ruta).fileName();
        if (!nombre.endsWith(u".exe"_s) && !nombre.endsWith(u".zip"_s)) {
            return error(u"El archivo debe terminar en .exe (el programa nuevo) o en .zip (un "
                         u"instalador): "_s +
                         nombre);
        }
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly)) {
            return error(u"No se puede leer "_s + ruta);
        }
        // The whole file is read into memory and later served from there, so changes on disk after
        // publishing are not seen.
        const QByteArray bytes = archivo.readAll();
        // The desk installs only signed files: a signature the publisher made beside the file
        // (F.sig) is served as it is; otherwise the simulator signs with its key.
        QByteArray firma;
        QFile firmaPublicada(ruta + u".sig"_s);
        if (firmaPublicada.open(QIODevice::ReadOnly)) {
            // At most 1024 bytes of a published signature are read.
            firma = firmaPublicada.read(1024);
        } else {
            QString fallo;
            firma = FirmarEd25519(bytes, RutaClaveFirma(), fallo);
            if (firma.isEmpty()) {
                return error(fallo);
            }
        }
        // The desk only downloads over HTTPS: without it the update is published all the same,
        // and the desk refuses it, as it would refuse a real server's.
        const QString base = puertoHttps > 0 ? u"https://127.0.0.1:%1/descargas/"_s.arg(puertoHttps)
                                             : u"http://127.0.0.1:%1/descargas/"_s.arg(puerto);
        // Flags are written as the words true or false.
        const auto bandera = [&](const QString& clave) {
            return Si(c, clave).value_or(false) ? u"true"_s : u"false"_s;
        };
        // The announcement reads "#0*<base>*app.exe*false*true*false#" for app.exe published with
        // only sinmensaje set.
        const QString datos = u"#0*"_s + base + u'*' + nombre + u'*' + bandera(u"sinpreguntar"_s) +
                              u'*' + bandera(u"sinmensaje"_s) + u'*' + bandera(u"silencioso"_s) +
                              u'#';
        {
            const std::lock_guard bloqueo(mutex);
            // Stored by file name, replacing any earlier file of the same name, with the signature
            // beside it as name.sig under the same download route.
            descargas[Utf8(nombre)] = std::string(bytes.constData(), size_t(bytes.size()));
            descargas[Utf8(nombre + u".sig"_s)] =
                std::string(firma.constData(), size_t(firma.size()));
        }
        // Announced only after the bytes and signature are stored, so a desk acting on the
        // announcement finds both.
        simulador.PublicarVersion(version, datos);
        QJsonObject publicada{
            {u"version"_s, version}, {u"url"_s, base + nombre}, {u"bytes"_s, double(bytes.size())}};
        if (puertoHttps <= 0) {
            publicada.insert(u"aviso"_s, u"Sin punto HTTPS (--certificado, --clave) el programa "
                                         u"rechaza la descarga."_s);
        }
        return ResponderJSON(respuesta, publicada);
    }
    error(u"Operación desconocida: "_s + QString::fromStdString(operacion), 404);
}

// Every download is logged as status 200 before the lookup, found or not. The name is the path
// after /descargas/, matched exactly against the published names.
void Servidor::AtenderDescarga(const httplib::Request& peticion, httplib::Response& respuesta) {
    const std::string nombre = peticion.path.substr(std::string("/descargas/").size());
    Registrar(u"descargas/"_s + QString::fromStdString(nombre), {}, "", 200);
    const std::lock_guard bloqueo(mutex);
    const auto archivo = descargas.find(nombre);
    if (archivo == descargas.end()) {
        respuesta.status = 404;
        respuesta.set_content("Not Found", "text/plain; charset=utf-8");
        return;
    }
    // Sends the stored bytes as they are, under the mutex, with a generic binary type.
    respuesta.set_content(archivo->second, "application/octet-stream");
}
