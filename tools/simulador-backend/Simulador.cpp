/*
 * Simulates the ordering backend for the desk application. Atender dispatches each request by its
 * route: it checks the credentials the route expects, then reads or changes the shared state and
 * returns a RespuestaSim made of a status, a body and a content type. The shared state is the
 * orders, the messages, the out-of-stock products, the closing time and the counters, all guarded
 * by one mutex. The public entry points take that lock themselves, while the private route
 * handlers run with it already held by Atender. NuevoPedido, NuevoMensaje and PasoAutomatico feed
 * orders and messages in; Estadisticas reports what the desks did with them.
 */
#include "Simulador.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// What the backend answers to an unknown establishment or a wrong password, quotes included.
const QString NoEncontrado =
    u"\"No se ha encontrado establecimento con el id y password indicado\""_s;

// Always status 200, so error texts such as NoEncontrado also go out as 200 and the client can
// tell a failure only by the body.
RespuestaSim Texto(const QString& texto) {
    return {200, Utf8(texto), "text/plain; charset=utf-8"};
}

// The bytes are copied with their explicit size, and the compact form keeps the body on one line.
RespuestaSim Json(const QJsonDocument& documento) {
    const QByteArray bytes = documento.toJson(QJsonDocument::Compact);
    return {200, std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
            "application/json; charset=utf-8"};
}

// Wraps an object in a document so it uses the same compact serialisation as the other overloads.
RespuestaSim Json(const QJsonObject& objeto) {
    return Json(QJsonDocument(objeto));
}

// Same as the object overload, for a top-level array.
RespuestaSim Json(const QJsonArray& lista) {
    return Json(QJsonDocument(lista));
}

// Rounds to cents with std::round, which rounds halves away from zero: 3.456 becomes 345.6, then
// 346, then 3.46.
double Redondeo(double euros) {
    return std::round(euros * 100) / 100;
}

// Expects two-digit day, two-digit month and four-digit year with no separators; any other text
// yields an invalid QDate.
QDate FechaConsulta(const QString& texto) {
    return QDate::fromString(texto, u"ddMMyyyy"_s);
}

// Text the desk gets back inside a "#" frame: no frame characters and no line breaks.
QString SinMarco(QString texto) {
    // Each character is replaced by a space rather than removed, so the text keeps its length.
    texto.replace(u'#', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return texto;
}

// Undoes form-style encoding: '+' becomes a space and "%XX" becomes the byte XX, so "Barra%20Uno"
// becomes "Barra Uno". A '%' that is not followed by two hex digits is kept as it is. The bytes
// are then read with DesdeWindows1252.
QString DecodificarNombre(const QString& crudo) {
    QByteArray bytes;
    for (qsizetype i = 0; i < crudo.size(); ++i) {
        if (crudo[i] == u'+') {
            bytes.append(' ');
        } else if (crudo[i] == u'%' && i + 2 < crudo.size()) {
            bool ok = false;
            const int codigo = crudo.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(static_cast<char>(codigo));
                i += 2;
            } else {
                bytes.append('%');
            }
        } else {
            bytes.append(crudo[i].toLatin1());
        }
    }
    return DesdeWindows1252(bytes);
}

// Matches whole entries only, so "12,3" contains 3 but not 1. Empty entries are skipped, so an
// empty list contains nothing.
bool ListaContiene(const QString& lista, int id) {
    return lista.split(u',', Qt::SkipEmptyParts).contains(QString::number(id));
}

} // namespace

// A seed of 0 means no fixed seed, so the system generator supplies one and the orders differ
// between runs.
Simulador::Simulador(const OpcionesSimulador& o)
    : opciones(o), config(o),
      generador(carta, o.semilla != 0 ? o.semilla : QRandomGenerator::system()->generate()),
      inicioSesion(QDateTime::currentDateTime()) {
    if (!o.segundoEscritorio.isEmpty()) {
        // Builds a second configuration from up to three comma-separated printer names taken by
        // position: client, kitchen, bar. value() gives an empty name for any missing position.
        // config2 exists only when this option is set.
        const QStringList impresoras = o.segundoEscritorio.split(u',');
        OpcionesSimulador segundo = o;
        segundo.impresoraCliente = impresoras.value(0);
        segundo.impresoraCocina = impresoras.value(1);
        segundo.impresoraBarra = impresoras.value(2);
        config2.emplace(segundo);
        config2->PonerValor(u"metcon"_s, 1);
    }
    // Out of stock since this morning: the desk shows it under "Productos Agotados:".
    agotados.insert(205, QDateTime::currentDateTime().toString(u"yyyy-MM-dd 09:30:00"_s));
}

// Compares the establishment id and the config password against the options. When numconfig is
// also required it must parse to 1..9; text that is not a number parses to 0 and is refused.
bool Simulador::CredencialesConfig(const Consulta& c, bool conNumconfig) const {
    if (c.value(u"idEstablecimiento"_s).texto != QString::number(opciones.idEstablecimiento) ||
        c.value(u"passwordconfig"_s).texto != opciones.passwordConfig) {
        return false;
    }
    if (!conNumconfig) {
        return true;
    }
    const int numero = c.value(u"numconfig"_s).texto.toInt();
    return numero >= 1 && numero <= 9;
}

// Each order route names its own keys (restid/password or a/p). The password is read from the
// current configuration's "pgprs" at every call, not from the options.
bool Simulador::CredencialesPedidos(const Consulta& c, const QString& claveId,
                                    const QString& clavePassword) const {
    return c.value(claveId).texto == QString::number(opciones.idEstablecimiento) &&
           c.value(clavePassword).texto == config.Objeto().value(u"pgprs").toString();
}

// Linear search by number. The pointer points into pedidos, so it is only good until pedidos is
// appended to.
PedidoSim* Simulador::Pedido(int numero) {
    for (PedidoSim& p : pedidos) {
        if (p.numero == numero) {
            return &p;
        }
    }
    return nullptr;
}

const PedidoSim* Simulador::Pedido(int numero) const {
    for (const PedidoSim& p : pedidos) {
        if (p.numero == numero) {
            return &p;
        }
    }
    return nullptr;
}

// A first delivery is always due. Later ones happen only when reentregaSegundos is positive and
// has elapsed: with 20 and a last delivery 25 s ago, the item is due again.
bool Simulador::EntregaDebida(const QDateTime& ultima, int entregas) const {
    return entregas == 0 ||
           (opciones.reentregaSegundos > 0 &&
            ultima.secsTo(QDateTime::currentDateTime()) >= opciones.reentregaSegundos);
}

// Not const: once a closing period has run out, the first poll clears it and restarts
// inicioSesion, so session totals (option 4) count from the reopening.
QString Simulador::TextoApertura() {
    const QDateTime ahora = QDateTime::currentDateTime();
    if (cerradoHasta.isValid() && ahora < cerradoHasta) {
        return u"Cerrado hasta "_s + HoraMinutos(cerradoHasta);
    }
    if (cerradoHasta.isValid()) {
        // The period is over: a new opening session starts.
        cerradoHasta = QDateTime();
        inicioSesion = ahora;
    }
    return u"Abierto"_s;
}

// Takes the lock itself. Unlike TextoApertura, it never ends the period or resets the session.
bool Simulador::Cerrado() const {
    const std::lock_guard bloqueo(mutex);
    return cerradoHasta.isValid() && QDateTime::currentDateTime() < cerradoHasta;
}

// numeropedidoest is an empty string, not 0, when the message is tied to no order.
QString Simulador::MensajeJSON(const MensajeSim& m) const {
    QJsonObject o{
        {u"mensajeestablec"_s, 1},
        {u"id"_s, m.id},
        {u"asunto"_s, m.asunto},
        {u"mensaje"_s, m.texto},
        {u"numeropedidoest"_s, m.numeroPedido > 0 ? QString::number(m.numeroPedido) : QString()},
        {u"tipo"_s, m.tipo},
        {u"quienenvia"_s, m.quienEnvia}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The whole request runs under the lock. Routes are compared exactly and case-sensitively, so the
// update-data route with "pedidosGPRS" matches only that spelling. escritorio reaches only
// respuestapedidos, where it records which desk accepted.
RespuestaSim Simulador::Atender(const QString& ruta, const Consulta& c, int escritorio) {
    const std::lock_guard bloqueo(mutex);
    if (ruta == u"pedidosgprs/obtenerConfiguracionV2"_s) {
        if (!CredencialesConfig(c, true)) {
            return Texto(NoEncontrado);
        }
        // With a second desk, numconfig 2 gets its configuration; every other valid number gets
        // the main one.
        if (config2 && c.value(u"numconfig"_s).texto == u"2"_s) {
            return Json(config2->Objeto());
        }
        return Json(config.Objeto());
    }
    if (ruta == u"pedidosgprs/obtenerConfiguracion"_s) {
        // The old text route needs no numconfig.
        return CredencialesConfig(c, false) ? Texto(config.TextoAntiguo()) : Texto(NoEncontrado);
    }
    if (ruta == u"pedidosgprs/pedidosnuevos"_s) {
        return Pedidosnuevos(c);
    }
    if (ruta == u"pedidosgprs/pedidosaceptadosimprimir"_s) {
        return PedidosAceptadosImprimir(c);
    }
    if (ruta == u"pedidosgprs/respuestapedidos"_s) {
        return RespuestaPedidos(c, escritorio);
    }
    if (ruta == u"pedidosgprs/respuestamensajes"_s) {
        return RespuestaMensajes(c);
    }
    if (ruta == u"establecimiento/cerrarAbrirEstablecHasta"_s) {
        return CerrarAbrir(c);
    }
    if (ruta == u"pedidosgprs/obtenerPedido"_s) {
        if (!CredencialesConfig(c, true)) {
            return Texto(NoEncontrado);
        }
        const PedidoSim* p = Pedido(c.value(u"idPedidoEst"_s).texto.toInt());
        return p ? Texto(p->Texto(opciones.idEstablecimiento))
                 : Texto(u"\"No se ha encontrado el pedido\""_s);
    }
    if (ruta == u"pedidosgprs/obtenerEstadoPedido"_s) {
        if (!CredencialesConfig(c, true)) {
            return Texto(NoEncontrado);
        }
        const PedidoSim* p = Pedido(c.value(u"idPedidoEst"_s).texto.toInt());
        int estado = 0;
        if (p) {
            // Pending maps to 1, accepted to 2, rejected to 3 and any other state to 4. An unknown
            // order stays 0, so an accepted order answers "#2#".
            estado = p->estado == EstadoPedidoSim::Pendiente   ? 1
                     : p->estado == EstadoPedidoSim::Aceptado  ? 2
                     : p->estado == EstadoPedidoSim::Rechazado ? 3
                                                               : 4;
        }
        return Texto(u"#%1#"_s.arg(estado));
    }
    if (ruta == u"pedidosgprs/obtenerEstadoMensaje"_s) {
        if (!CredencialesConfig(c, true)) {
            return Texto(NoEncontrado);
        }
        const int id = c.value(u"idMensaje"_s).texto.toInt();
        for (const MensajeSim& m : mensajes) {
            if (m.id == id) {
                // Replies "#2;text#" once answered and "#1;#" while waiting; an unknown id gets
                // "#0;#" below. SinMarco keeps the reply text from breaking the frame.
                return Texto(m.respondido ? u"#2;"_s + SinMarco(m.respuesta) + u"#"_s : u"#1;#"_s);
            }
        }
        return Texto(u"#0;#"_s);
    }
    if (ruta == u"pedidosgprs/obtenerTotales"_s) {
        return CredencialesConfig(c, true) ? Totales(c) : Texto(NoEncontrado);
    }
    if (ruta == u"pedidosgprs/obtenerPedidos"_s) {
        return CredencialesConfig(c, true) ? Historico(c) : Texto(NoEncontrado);
    }
    if (ruta == u"pedidosgprs/actualizarConfigImpresora"_s ||
        ruta == u"pedidosgprs/eliminarConfigImpresora"_s ||
        ruta == u"pedidosgprs/actualizarConfigGeneral"_s) {
        if (!CredencialesConfig(c, true)) {
            return Texto(NoEncontrado);
        }
        // A general update always answers ok. Printer updates and deletions report false as a
        // missing printer.
        if (ruta.endsWith(u"ConfigGeneral"_s)) {
            config.ActualizarGeneral(c);
            return Texto(u"\"ok\""_s);
        }
        const bool hecho = ruta.contains(u"eliminar"_s) ? config.EliminarImpresora(c)
                                                        : config.ActualizarImpresora(c);
        return Texto(hecho ? u"\"ok\""_s : u"\"No existe la impresora indicada\""_s);
    }
    // A wrong establishment gets an empty array rather than an error text.
    if (ruta == u"categoria/find"_s) {
        return c.value(u"estId"_s).texto == QString::number(opciones.idEstablecimiento)
                   ? Json(carta.CategoriasJSON())
                   : Json(QJsonArray());
    }
    if (ruta == u"establecimiento/carta2"_s) {
        return c.value(u"id"_s).texto == QString::number(opciones.idEstablecimiento)
                   ? Json(carta.CartaJSON(agotados))
                   : Json(QJsonObject());
    }
    if (ruta == u"pedidosgprs/obtenerProductosAgotados"_s) {
        return c.value(u"idEstablecimiento"_s).texto == QString::number(opciones.idEstablecimiento)
                   ? Json(carta.AgotadosJSON(agotados))
                   : Json(QJsonArray());
    }
    if (ruta == u"pedidosgprs/marcarDesmarcarProductoAgotado"_s) {
        return CredencialesConfig(c, true) ? MarcarAgotado(c) : Texto(NoEncontrado);
    }
    // versionPublicada stays empty until PublicarVersion sets it.
    if (ruta == u"pedidosgprs/obtenerUltimaVersionVB"_s) {
        return CredencialesConfig(c, false) ? Texto(versionPublicada) : Texto(NoEncontrado);
    }
    if (ruta == u"pedidosGPRS/obtenerDatosActualizacionVB"_s) {
        if (!CredencialesConfig(c, false)) {
            return Texto(NoEncontrado);
        }
        // Until a version is published there is no update data to hand out.
        return Texto(datosActualizacion.isEmpty() ? u"\"1.6.2\""_s : datosActualizacion);
    }
    return {404, "Not Found", "text/plain; charset=utf-8"};
}

// Both values change under one lock, so no request sees a version without its data.
void Simulador::PublicarVersion(const QString& version, const QString& datos) {
    const std::lock_guard bloqueo(mutex);
    versionPublicada = version;
    datosActualizacion = datos;
}

// Each poll hands out at most one item, in priority order: queued OrdenResumen texts (first in,
// first out), then the first pending order that is due, then the first unanswered message that is
// due, and otherwise the opening status. Counting entregas and stamping ultimaEntrega is what
// EntregaDebida later uses to gate redelivery.
RespuestaSim Simulador::Pedidosnuevos(const Consulta& c) {
    if (!CredencialesPedidos(c, u"restid"_s, u"password"_s)) {
        return Texto(NoEncontrado);
    }
    if (!ordenesPendientes.isEmpty()) {
        return Texto(ordenesPendientes.takeFirst());
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    for (PedidoSim& p : pedidos) {
        if (p.estado == EstadoPedidoSim::Pendiente && EntregaDebida(p.ultimaEntrega, p.entregas)) {
            ++p.entregas;
            p.ultimaEntrega = ahora;
            return Texto(p.Texto(opciones.idEstablecimiento));
        }
    }
    for (MensajeSim& m : mensajes) {
        if (!m.respondido && EntregaDebida(m.ultimaEntrega, m.entregas)) {
            ++m.entregas;
            m.ultimaEntrega = ahora;
            return Texto(MensajeJSON(m));
        }
    }
    return Texto(u"estadoapertura:"_s + TextoApertura());
}

// Serves accepted orders once each in print mode and counts their acceptance tickets as expected.
// Messages come after them, but only when the current configuration's "modo" is 2; "0" means
// nothing is left.
RespuestaSim Simulador::PedidosAceptadosImprimir(const Consulta& c) {
    if (!CredencialesPedidos(c, u"restid"_s, u"password"_s)) {
        return Texto(NoEncontrado);
    }
    const QStringList impresos = c.value(u"pedexec"_s).texto.split(u',', Qt::SkipEmptyParts);
    for (PedidoSim& p : pedidos) {
        // An order listed in pedexec is skipped without being marked, so it can still be served
        // later if it drops out of that list.
        if (p.estado == EstadoPedidoSim::Aceptado && !p.impresoEnModoImpresion &&
            !impresos.contains(QString::number(p.numero))) {
            p.impresoEnModoImpresion = true;
            ++p.entregas;
            p.ultimaEntrega = QDateTime::currentDateTime();
            ticketsEsperados += TicketsDe(p, true);
            return Texto(p.Texto(opciones.idEstablecimiento));
        }
    }
    if (config.Objeto().value(u"modo").toInt() == 2) {
        for (MensajeSim& m : mensajes) {
            if (!m.respondido && EntregaDebida(m.ultimaEntrega, m.entregas)) {
                ++m.entregas;
                m.ultimaEntrega = QDateTime::currentDateTime();
                return Texto(MensajeJSON(m));
            }
        }
    }
    return Texto(u"0"_s);
}

// Every answer is counted, and its tickets are added to ticketsEsperados even when it repeats an
// earlier one. The order's state changes only on the first effective answer.
RespuestaSim Simulador::RespuestaPedidos(const Consulta& c, int escritorio) {
    if (!CredencialesPedidos(c, u"a"_s, u"p"_s)) {
        return Texto(NoEncontrado);
    }
    PedidoSim* p = Pedido(c.value(u"o"_s).texto.toInt());
    if (!p) {
        return Texto(u"\"No se ha encontrado el pedido\""_s);
    }
    const QString accion = c.value(u"ak"_s).texto;
    const QString m = c.value(u"m"_s).texto;
    if (accion == u"Accepted"_s) {
        ++p->aceptaciones;
        ticketsEsperados += TicketsDe(*p, true);
        if (p->estado == EstadoPedidoSim::Pendiente) {
            p->estado = EstadoPedidoSim::Aceptado;
            p->aceptadoPor = escritorio;
            // Only the part before the first '_' counts: "45_x" gives 45 minutes.
            p->minutos = m.section(u'_', 0, 0).toInt();
            p->tipoReparto = c.value(u"re"_s).texto;
            p->respondido = QDateTime::currentDateTime();
        }
        return Texto(u"\"ok\""_s);
    }
    if (accion == u"Rejected"_s) {
        ++p->rechazos;
        ticketsEsperados += TicketsDe(*p, false);
        // A pending order is rejected; an accepted one is cancelled.
        if (p->estado == EstadoPedidoSim::Pendiente || p->estado == EstadoPedidoSim::Aceptado) {
            p->estado = EstadoPedidoSim::Rechazado;
            p->motivoRechazo = m;
            p->respondido = QDateTime::currentDateTime();
        }
        return Texto(u"\"ok\""_s);
    }
    return Texto(u"\"Acción desconocida\""_s);
}

// Counts every reply, but only the first one sets the answer text; an empty reply is stored as
// "Visto".
RespuestaSim Simulador::RespuestaMensajes(const Consulta& c) {
    if (!CredencialesPedidos(c, u"a"_s, u"p"_s)) {
        return Texto(NoEncontrado);
    }
    const int id = c.value(u"im"_s).texto.toInt();
    for (MensajeSim& m : mensajes) {
        if (m.id == id) {
            ++m.respuestas;
            if (!m.respondido) {
                m.respondido = true;
                const QString texto = c.value(u"mr"_s).texto;
                m.respuesta = texto.isEmpty() ? u"Visto"_s : texto;
            }
            return Texto(u"\"ok\""_s);
        }
    }
    return Texto(u"\"No se ha encontrado el mensaje\""_s);
}

// "A" reopens and restarts the session. "C" with minutos closes for that many minutes: 90 at 20:15
// reopens at 21:45, which is returned as HoraMinutos renders it. "C" with dias closes until
// midnight dias days ahead, so 1 means the next midnight and 0 means today's, which has already
// passed. "C" with neither leaves cerradoHasta unset.
RespuestaSim Simulador::CerrarAbrir(const Consulta& c) {
    if (c.value(u"id"_s).texto != QString::number(opciones.idEstablecimiento)) {
        return Texto(NoEncontrado);
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    const QString accion = c.value(u"accion"_s).texto;
    if (accion == u"A"_s) {
        cerradoHasta = QDateTime();
        inicioSesion = ahora;
        return Texto(u"\"Abierto\""_s);
    }
    if (accion != u"C"_s) {
        return Texto(u"\"Acción desconocida\""_s);
    }
    const QString minutos = c.value(u"minutos"_s).texto;
    const QString dias = c.value(u"dias"_s).texto;
    if (!minutos.isEmpty()) {
        cerradoHasta = ahora.addSecs(60 * minutos.toInt());
    } else if (!dias.isEmpty()) {
        // The rest of the day: open again at midnight.
        cerradoHasta = QDateTime(ahora.date().addDays(dias.toInt()), QTime(0, 0));
        return Texto(u"\"23:59\""_s);
    } else {
        // The desk closes at exit. The shop opens again when the desk is back and polls.
        return Texto(u"\"Cerrado\""_s);
    }
    return Texto(u"\""_s + HoraMinutos(cerradoHasta) + u"\""_s);
}

// Both dates are inclusive and compared with the order's creation date. The list keeps the order
// of pedidos, and its pointers point into pedidos.
QList<const PedidoSim*> Simulador::PedidosDelPeriodo(const QDate& desde, const QDate& hasta) const {
    QList<const PedidoSim*> lista;
    for (const PedidoSim& p : pedidos) {
        const QDate dia = p.realizado.date();
        if (dia >= desde && dia <= hasta) {
            lista.append(&p);
        }
    }
    return lista;
}

// Option 1 is yesterday, 2 a range that includes its end day, 4 the current session up to one
// second from now, 5 an empty span, and anything else today. Orders are matched on the half-open
// span from inicio to fin.
RespuestaSim Simulador::Totales(const Consulta& c) {
    const QDate hoy = QDate::currentDate();
    const int opcion = c.value(u"opcion"_s).texto.toInt();
    QDateTime inicio;
    QDateTime fin;
    switch (opcion) {
    case 1:
        inicio = hoy.addDays(-1).startOfDay();
        fin = hoy.startOfDay();
        break;
    case 2:
        inicio = FechaConsulta(c.value(u"fechaini"_s).texto).startOfDay();
        fin = FechaConsulta(c.value(u"fechafin"_s).texto).addDays(1).startOfDay();
        break;
    case 4:
        inicio = inicioSesion;
        fin = QDateTime::currentDateTime().addSecs(1);
        break;
    case 5:
        // The simulator was not running yesterday: an empty session.
        inicio = hoy.startOfDay();
        fin = inicio;
        break;
    default:
        inicio = hoy.startOfDay();
        fin = hoy.addDays(1).startOfDay();
        break;
    }

    struct Suma {
        int numero = 0;
        double importe = 0;
    };
    QMap<QString, Suma> sumas;
    for (const PedidoSim& p : pedidos) {
        // Retired orders count like accepted ones here, while rejected and pending ones are left
        // out.
        if (p.estado != EstadoPedidoSim::Aceptado && p.estado != EstadoPedidoSim::Retirado) {
            continue;
        }
        if (p.realizado < inicio || p.realizado >= fin) {
            continue;
        }
        const QString pago = p.Pagado() ? u"Online"_s : u"Efectivo"_s;
        const QString entrega = p.Recoger() ? u"Recoger"_s : u"Domicilio"_s;
        // Each order is added to four buckets: a paid pickup of 12.50 adds 1 and 12.50 to
        // OnlineRecoger, Online, Recoger and the empty key. The empty key is the grand total.
        for (const QString& clave : {pago + entrega, pago, entrega, QString()}) {
            sumas[clave].numero += 1;
            sumas[clave].importe += p.Total();
        }
    }
    QJsonObject o;
    for (const QString& clave :
         {u"OnlineRecoger"_s, u"OnlineDomicilio"_s, u"Online"_s, u"EfectivoRecoger"_s,
          u"EfectivoDomicilio"_s, u"Efectivo"_s, u"Recoger"_s, u"Domicilio"_s, QString()}) {
        // The empty key produces the bare names "totalnumpedidos" and "totalimportepedidos".
        // value() yields zeros for buckets that no order reached.
        o.insert(u"totalnumpedidos"_s + clave, sumas.value(clave).numero);
        o.insert(u"totalimportepedidos"_s + clave, Redondeo(sumas.value(clave).importe));
    }
    const bool conHora = opcion == 4 || opcion == 5;
    o.insert(u"fechaHoraInicioSesion"_s,
             inicio.toString(conHora ? u"dd/MM/yyyy HH:mm"_s : u"dd/MM/yyyy"_s));
    // The end shown is fin minus one second, which is the last included day. For option 5, where
    // fin equals inicio, that is the previous day at 23:59; option 4 has no end.
    o.insert(u"fechaHoraFinSesion"_s,
             opcion == 4
                 ? QString()
                 : fin.addSecs(-1).toString(conHora ? u"dd/MM/yyyy HH:mm"_s : u"dd/MM/yyyy"_s));
    return Json(o);
}

// Option 1 is yesterday, 2 a date range, 3 everything since 2000 capped at numeroPedidos, and
// anything else today.
RespuestaSim Simulador::Historico(const Consulta& c) {
    const QDate hoy = QDate::currentDate();
    const int opcion = c.value(u"opcion"_s).texto.toInt();
    QDate desde = hoy;
    QDate hasta = hoy;
    if (opcion == 1) {
        desde = hasta = hoy.addDays(-1);
    } else if (opcion == 2) {
        desde = FechaConsulta(c.value(u"fechaini"_s).texto);
        hasta = FechaConsulta(c.value(u"fechafin"_s).texto);
    } else if (opcion == 3) {
        desde = QDate(2000, 1, 1);
    }
    const int fp = c.value(u"fp"_s).texto.toInt();
    const int estado = c.value(u"estado"_s).texto.toInt();
    const int fe = c.value(u"fe"_s).texto.toInt();
    // -1 means no cap: decrementing it never reaches 0. With option 3 and a count of 0 or one that
    // is not a number, nothing is listed.
    int limite = opcion == 3 ? c.value(u"numeroPedidos"_s).texto.toInt() : -1;

    QStringList lineas;
    double total = 0;
    double bruto = 0;
    QList<const PedidoSim*> lista = PedidosDelPeriodo(desde, hasta);
    // Walks newest first. Pending orders are never listed. estado 1 keeps only accepted or retired
    // orders and estado 2 only rejected ones; fp 1 hides paid orders and fp 2 unpaid ones; fe 1
    // hides pickups and fe 2 deliveries.
    for (auto it = lista.crbegin(); it != lista.crend() && limite != 0; ++it) {
        const PedidoSim& p = **it;
        const bool aceptado =
            p.estado == EstadoPedidoSim::Aceptado || p.estado == EstadoPedidoSim::Retirado;
        const bool rechazado = p.estado == EstadoPedidoSim::Rechazado;
        if ((!aceptado && !rechazado) || (estado == 1 && !aceptado) ||
            (estado == 2 && !rechazado) || (fp == 1 && p.Pagado()) || (fp == 2 && !p.Pagado()) ||
            (fe == 1 && p.Recoger()) || (fe == 2 && !p.Recoger())) {
            continue;
        }
        lineas.append(p.LineaHistorico());
        // Rejected orders are listed but never summed.
        if (aceptado) {
            total += p.Total();
            bruto += p.Bruto();
        }
        --limite;
    }
    return Json(QJsonObject{
        {u"totalnumpedidos"_s, static_cast<int>(lineas.size())},
        {u"totalimportepedidos"_s, QString::number(total, 'f', 2)},
        {u"totalimportepedidosbruto"_s, QString::number(bruto, 'f', 2)},
        {u"pedidos"_s, lineas.join(u'#')},
        {u"mensaje"_s,
         lineas.isEmpty() ? u"No hay pedidos con los filtros indicados."_s : QString()},
    });
}

// The product must exist and agotado must be "s" or "n". Marking an already marked product
// overwrites its timestamp, and unmarking removes the entry.
RespuestaSim Simulador::MarcarAgotado(const Consulta& c) {
    const int id = c.value(u"idProducto"_s).texto.toInt();
    const QString agotado = c.value(u"agotado"_s).texto;
    if (!carta.Producto(id) || (agotado != u"s"_s && agotado != u"n"_s)) {
        return Texto(u"\"No se ha encontrado el producto\""_s);
    }
    if (agotado == u"s"_s) {
        agotados.insert(id, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
    } else {
        agotados.remove(id);
    }
    return Texto(u"\"ok\""_s);
}

// For an answer that got an error page, adds the tickets that answer would print, just as
// RespuestaPedidos does, without touching the order's state.
void Simulador::AnotarRespuestaConPaginaDeError(const QString& ruta, const Consulta& c) {
    if (ruta != u"pedidosgprs/respuestapedidos"_s) {
        return;
    }
    const std::lock_guard bloqueo(mutex);
    ++respuestasConError;
    if (const PedidoSim* p = Pedido(c.value(u"o"_s).texto.toInt())) {
        ticketsEsperados += TicketsDe(*p, c.value(u"ak"_s).texto == u"Accepted"_s);
    }
}

// Only the two answer routes are counted; any other route is ignored.
void Simulador::AnotarFalloTrasProcesar(const QString& ruta) {
    if (ruta != u"pedidosgprs/respuestapedidos"_s && ruta != u"pedidosgprs/respuestamensajes"_s) {
        return;
    }
    const std::lock_guard bloqueo(mutex);
    ++respuestasPerdidasTrasProcesar;
}

// Counts copies per printer name, and only for printers whose tipoimpresion is "EP". Ordinary
// printers take every order. Kitchen printers are skipped when the kitchen is deferred, when
// formaenvio 1 meets a pickup or formaenvio 2 meets a delivery, and when no line concerns them.
QMap<QString, int> Simulador::TicketsPorImpresora(const PedidoSim& p, bool aceptado) const {
    QMap<QString, int> tickets;
    for (const QJsonValue& v : config.Impresoras()) {
        const QJsonObject impresora = v.toObject();
        // Only raw ESC/POS printers reach the virtual printer.
        if (impresora.value(u"tipoimpresion").toString() != u"EP"_s) {
            continue;
        }
        const int copias = ConfiguracionDemo::Copias(impresora, aceptado, p.Recoger());
        if (copias <= 0) {
            continue;
        }
        const QString nombre = DecodificarNombre(impresora.value(u"nombreimpresora").toString());
        const bool cocina = impresora.value(u"cocina").toBool();
        if (!cocina) {
            tickets[nombre] += copias;
            continue;
        }
        if (p.CocinaAplazada()) {
            continue;
        }
        const int formaEnvio = impresora.value(u"formaenvio").toInt();
        if ((formaEnvio == 1 && p.Recoger()) || (formaEnvio == 2 && !p.Recoger())) {
            continue;
        }
        // A kitchen printer prints only when some product concerns it.
        const QString categorias = impresora.value(u"categoriasids").toString();
        const QString excluidos = impresora.value(u"productosexcepids").toString();
        const QString incluidos = impresora.value(u"productosids").toString();
        bool concierne = false;
        for (const LineaPedidoSim& l : p.lineas) {
            // A line with its own kitchen routing concerns the printers named before "//" in each
            // "&&" entry, and the category and product lists are not used for it.
            if (!l.lineasCocina.isEmpty()) {
                for (const QString& entrada : l.lineasCocina.split(u"&&"_s)) {
                    concierne |= entrada.section(u"//"_s, 0, 0) == nombre;
                }
                continue;
            }
            if (ListaContiene(excluidos, l.idProducto)) {
                continue;
            }
            // An empty category list takes every line that is not excluded. Otherwise, with
            // categoriasids "3,7", a line in category 7 concerns the printer, as does any product
            // in productosids.
            concierne |= categorias.isEmpty() || ListaContiene(categorias, l.idCategoria) ||
                         ListaContiene(incluidos, l.idProducto);
        }
        if (concierne) {
            tickets[nombre] += copias;
        }
    }
    return tickets;
}

// The total over all printers, as used for ticketsEsperados.
int Simulador::TicketsDe(const PedidoSim& p, bool aceptado) const {
    int tickets = 0;
    for (const int copias : TicketsPorImpresora(p, aceptado)) {
        tickets += copias;
    }
    return tickets;
}

// Numbers run on from siguienteNumero. With modo 1 or 2 in the options, the order is created
// already accepted, so the pending loop of pedidosnuevos never serves it and only the print route
// does.
int Simulador::NuevoPedido(const PeticionPedido& peticion) {
    const std::lock_guard bloqueo(mutex);
    PedidoSim p = generador.Nuevo(siguienteNumero++, peticion, QDateTime::currentDateTime());
    if (opciones.modo == 1 || opciones.modo == 2) {
        // A print-only desk prints what another desk accepted.
        p.estado = EstadoPedidoSim::Aceptado;
        p.minutos = 30;
        p.respondido = p.realizado;
    }
    pedidos.append(p);
    return p.numero;
}

int Simulador::NuevoMensaje(int numeroPedido, bool cancelacion, const QString& texto,
                            const QString& quienEnvia) {
    const std::lock_guard bloqueo(mutex);
    // 0 picks the newest order: any order for a question, and only an accepted one for a
    // cancellation. With no accepted order a cancellation creates nothing and returns 0. Negative
    // numbers are clamped to 0 below, meaning no order.
    if (numeroPedido == 0) {
        // The newest order, accepted for a cancellation request.
        for (auto it = pedidos.crbegin(); it != pedidos.crend(); ++it) {
            if (!cancelacion || it->estado == EstadoPedidoSim::Aceptado) {
                numeroPedido = it->numero;
                break;
            }
        }
        if (numeroPedido == 0 && cancelacion) {
            return 0;
        }
    }
    MensajeSim m;
    m.id = siguienteMensaje++;
    m.numeroPedido = std::max(0, numeroPedido);
    m.tipo = cancelacion ? 2 : 1;
    m.quienEnvia = quienEnvia.isEmpty() ? u"US"_s : quienEnvia;
    if (cancelacion) {
        m.asunto = u"Solicitud de cancelación del pedido %1"_s.arg(m.numeroPedido);
        m.texto = texto.isEmpty()
                      ? u"Hola, me he equivocado de dirección. ¿Podéis cancelar el pedido?"_s
                      : texto;
    } else if (m.quienEnvia == u"BZ"_s) {
        m.asunto = u"Aviso de Brinzola"_s;
        m.texto = texto.isEmpty()
                      ? u"Esta noche hay mucha demanda: revisad los tiempos de preparación."_s
                      : texto;
    } else {
        m.asunto = m.numeroPedido > 0 ? u"Consulta sobre el pedido %1"_s.arg(m.numeroPedido)
                                      : u"Consulta"_s;
        m.texto = texto.isEmpty() ? generador.PreguntaCliente() : texto;
    }
    mensajes.append(m);
    return m.id;
}

// Only a pending order can be retired. Retired orders then count in totals and history, but not as
// accepted in Estadisticas.
bool Simulador::RetirarPedido(int numero) {
    const std::lock_guard bloqueo(mutex);
    PedidoSim* p = Pedido(numero);
    if (!p || p->estado != EstadoPedidoSim::Pendiente) {
        return false;
    }
    p->estado = EstadoPedidoSim::Retirado;
    p->minutos = 30;
    p->respondido = QDateTime::currentDateTime();
    return true;
}

// Only the first unanswered message with that id changes; an empty reply gets a default text.
bool Simulador::RetirarMensaje(int id, const QString& respuesta) {
    const std::lock_guard bloqueo(mutex);
    for (MensajeSim& m : mensajes) {
        if (m.id == id && !m.respondido) {
            m.respondido = true;
            m.respuesta = respuesta.isEmpty() ? u"Respondido desde otro puesto."_s : respuesta;
            return true;
        }
    }
    return false;
}

// Queued texts are handed out by pedidosnuevos before any order or message.
void Simulador::OrdenResumen(const QString& orden) {
    const std::lock_guard bloqueo(mutex);
    ordenesPendientes.append(orden);
}

// NuevoPedido, Cerrado and NuevoMensaje each take the lock themselves, so the counter is read
// inside its own block and the lock is released before the messages are made. With mensajeCada 2,
// order 2 brings a question, order 4 a platform notice and order 6 a cancellation.
void Simulador::PasoAutomatico() {
    if (Cerrado()) {
        return; // a closed shop takes no orders
    }
    NuevoPedido({});
    int numero = 0;
    {
        const std::lock_guard bloqueo(mutex);
        numero = ++pedidosAutomaticos;
    }
    if (opciones.mensajeCada > 0 && numero % opciones.mensajeCada == 0) {
        // Alternate: a question, a cancellation request, a notice from the platform.
        switch ((numero / opciones.mensajeCada) % 3) {
        case 0:
            // When there is no accepted order to cancel, NuevoMensaje returns 0 and the case falls
            // through to a plain question.
            if (NuevoMensaje(0, true, {}, u"US"_s) != 0) {
                break;
            }
            [[fallthrough]];
        case 1:
            NuevoMensaje(0, false, {}, u"US"_s);
            break;
        default:
            NuevoMensaje(-1, false, {}, u"BZ"_s);
            break;
        }
    }
}

// An unknown number gives an empty object. The Estados table is indexed by the enum's integer
// value, so it must keep the enumerators' order.
QJsonObject Simulador::PedidoJSON(int numero) const {
    const std::lock_guard bloqueo(mutex);
    const PedidoSim* p = Pedido(numero);
    if (!p) {
        return {};
    }
    static const char16_t* const Estados[] = {u"Pendiente", u"Aceptado", u"Rechazado", u"Retirado"};
    return QJsonObject{{u"numero"_s, p->numero},
                       {u"estado"_s, QString::fromUtf16(Estados[static_cast<int>(p->estado)])},
                       {u"minutos"_s, p->minutos},
                       {u"motivo"_s, p->motivoRechazo},
                       {u"reparto"_s, p->tipoReparto},
                       {u"aceptaciones"_s, p->aceptaciones},
                       {u"rechazos"_s, p->rechazos},
                       {u"entregas"_s, p->entregas},
                       {u"texto"_s, p->Texto(opciones.idEstablecimiento)}};
}

// ticketsDebidos lists, for each printer, one accepted order number per copy owed. Retired orders
// are not counted there. Any aceptadoPor other than 2 is reported under desk 1.
QJsonObject Simulador::Estadisticas() const {
    const std::lock_guard bloqueo(mutex);
    int aceptados = 0;
    int unaVez = 0;
    int variasVeces = 0;
    int rechazados = 0;
    int pendientes = 0;
    int reentregados = 0;
    QJsonArray repetidos;
    // Orders that received more than one answer of any kind (acceptance or rejection).
    QJsonArray variasRespuestas;
    // Accepted orders by the desk whose acceptance took effect.
    QJsonArray aceptadosPor1;
    QJsonArray aceptadosPor2;
    // The tickets each accepted order owes, by printer: one entry per copy.
    QMap<QString, QJsonArray> debidosPorImpresora;
    for (const PedidoSim& p : pedidos) {
        if (p.estado == EstadoPedidoSim::Aceptado) {
            const QMap<QString, int> porImpresora = TicketsPorImpresora(p, true);
            for (auto it = porImpresora.cbegin(); it != porImpresora.cend(); ++it) {
                for (int copia = 0; copia < it.value(); ++copia) {
                    debidosPorImpresora[it.key()].append(p.numero);
                }
            }
        }
        if (p.estado == EstadoPedidoSim::Aceptado) {
            ++aceptados;
        } else if (p.estado == EstadoPedidoSim::Rechazado) {
            ++rechazados;
        } else if (p.estado == EstadoPedidoSim::Pendiente) {
            ++pendientes;
        }
        if (p.aceptaciones == 1) {
            ++unaVez;
        } else if (p.aceptaciones > 1) {
            ++variasVeces;
            repetidos.append(p.numero);
        }
        if (p.entregas > 1) {
            ++reentregados;
        }
        if (p.aceptaciones + p.rechazos > 1) {
            variasRespuestas.append(p.numero);
        }
        if (p.estado == EstadoPedidoSim::Aceptado) {
            (p.aceptadoPor == 2 ? aceptadosPor2 : aceptadosPor1).append(p.numero);
        }
    }
    QJsonObject debidos;
    for (auto it = debidosPorImpresora.cbegin(); it != debidosPorImpresora.cend(); ++it) {
        debidos.insert(it.key(), it.value());
    }
    int mensajesRespondidos = 0;
    for (const MensajeSim& m : mensajes) {
        mensajesRespondidos += m.respondido ? 1 : 0;
    }
    return QJsonObject{
        {u"pedidosGenerados"_s, static_cast<int>(pedidos.size())},
        {u"pedidosAceptados"_s, aceptados},
        {u"aceptadosUnaVez"_s, unaVez},
        {u"aceptadosVariasVeces"_s, variasVeces},
        {u"pedidosConAceptacionRepetida"_s, repetidos},
        {u"pedidosRechazados"_s, rechazados},
        {u"pedidosPendientes"_s, pendientes},
        {u"pedidosEntregadosMasDeUnaVez"_s, reentregados},
        {u"respuestasConPaginaDeError"_s, respuestasConError},
        {u"respuestasPerdidasTrasProcesar"_s, respuestasPerdidasTrasProcesar},
        {u"pedidosConVariasRespuestas"_s, variasRespuestas},
        {u"aceptadosPorEscritorio"_s,
         QJsonObject{{u"1"_s, aceptadosPor1}, {u"2"_s, aceptadosPor2}}},
        {u"ticketsEsperados"_s, ticketsEsperados},
        {u"ticketsDebidos"_s, debidos},
        {u"mensajes"_s, static_cast<int>(mensajes.size())},
        {u"mensajesRespondidos"_s, mensajesRespondidos},
        {u"cerrado"_s, cerradoHasta.isValid() && QDateTime::currentDateTime() < cerradoHasta}};
}
