/*
 * Sends one staff answer (an acceptance, rejection, cancellation or message) that is recorded in
 * the outbox estado.Bandeja, and settles what became of it. EnviarEntradaAsincrona holds Estado's
 * answer-in-progress flag for the whole chain. It first looks up an earlier answer for the same
 * key, asking the backend for that answer's status when it is still PorResolver, and only when
 * Decide lets the new answer through does it record that answer as Enviando and send it.
 * DestinoDeEnvio classifies the transport result; an uncertain one is settled by
 * ResolverEntradaCon from the backend's status text.
 */
#include "orders/EnvioRespuesta.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "orders/EstadoPedido.h"
#include "orders/LeerPedido.h"

#include <QLoggingCategory>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcEnvio, "desk.outbox", QtInfoMsg)

// Holds Estado::RespuestaEnCurso for the lifetime of one request.
class EnVuelo {
public:
    // Begins the hold on construction and ends it on destruction, so the owner of the last copy
    // releases it; copying is deleted so one object never ends it twice.
    explicit EnVuelo(Estado& estado) : estado(estado) { estado.EmpezarRespuesta(); }
    ~EnVuelo() { estado.TerminarRespuesta(); }
    EnVuelo(const EnVuelo&) = delete;
    EnVuelo& operator=(const EnVuelo&) = delete;

private:
    Estado& estado;
};

// An empty text is not a number here, and any character outside 0-9, such as a sign or a blank,
// rejects the whole text.
bool SoloDigitos(const QString& texto) {
    if (texto.isEmpty()) {
        return false;
    }
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// "pedido 1234" / "mensaje 601" for the staff's texts.
QString Nombre(const EntradaBandeja& e) {
    return (e.EsMensaje() ? u"mensaje "_s : u"pedido "_s) + e.clave;
}

QString NombreEstado(EstadoEntrada estado) {
    switch (estado) {
    case EstadoEntrada::Enviando:
        return u"sending"_s;
    case EstadoEntrada::Entregada:
        return u"delivered"_s;
    case EstadoEntrada::Rechazada:
        return u"refused"_s;
    case EstadoEntrada::Desconocida:
        return u"unknown"_s;
    }
    return {};
}

void Guardar(Estado& estado, const EntradaBandeja& entrada) {
    // A failed write becomes a notice and never stops the caller.
    const ErrorEjecucion error = estado.Bandeja.Actualizar(entrada);
    if (error.HayError()) {
        // The newer state stays in memory; the staff see that the record is behind.
        estado.Notificar(error.descripcion);
    }
}

} // namespace

bool EsNegativaBackend(const QString& texto) {
    QString t = texto.trimmed();
    // Drops one pair of surrounding double quotes, so a quoted "Acción desconocida" matches as
    // well; a lone quote character stays.
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) {
        t = t.mid(1, t.size() - 2);
    }
    return t.startsWith(u"No se ha encontrado"_s) || t == u"Acción desconocida"_s;
}

// Checks run in order: transport outcome, then HTTP status, then body. For example, 404 gives
// Rechazada and 503 gives Desconocida. A 200 whose body begins "No se ha encontrado" gives
// Rechazada, a 200 page whose title starts "<title>502" in any case gives Desconocida, and a plain
// 200 gives Entregada.
EstadoEntrada DestinoDeEnvio(const RespuestaTransporte& respuesta) {
    switch (respuesta.destino) {
    case DestinoPeticion::NoEnviada:
        return EstadoEntrada::Rechazada;
    case DestinoPeticion::Incierta:
        return EstadoEntrada::Desconocida;
    case DestinoPeticion::Respondida:
        break;
    }
    const int http = respuesta.estadoHttp;
    if (http >= 500) {
        return EstadoEntrada::Desconocida; // the server or a gateway failed: it may have acted
    }
    // 0: a transport that gives no status (a scripted one in tests); the body alone then.
    if (http != 0 && (http < 200 || http > 299)) {
        return EstadoEntrada::Rechazada; // turned down before acting on it
    }
    const QString& texto = respuesta.texto;
    if (EsNegativaBackend(texto)) {
        return EstadoEntrada::Rechazada;
    }
    if (texto == u"error"_s || texto == u"{\"status\":500}"_s ||
        texto.contains(u"<title>50"_s, Qt::CaseInsensitive)) {
        return EstadoEntrada::Desconocida;
    }
    return EstadoEntrada::Entregada;
}

EstadoPedidoBackend LeerEstadoPedidoBackend(const QString& respuesta) {
    if (!EsTextoPedido(respuesta)) {
        return EstadoPedidoBackend::SinDatos;
    }
    // Every '#' is removed and only digits may remain: "#2" gives Aceptado, "#0" gives SinDatos
    // and "#7" gives OtraRespuesta.
    const QString numero = QString(respuesta).remove(u'#');
    if (!SoloDigitos(numero)) {
        return EstadoPedidoBackend::SinDatos;
    }
    bool ok = false;
    const qulonglong n = numero.toULongLong(&ok);
    // Too many digits for a qulonglong fail here and count as some other answer, not as missing
    // data.
    if (!ok) {
        return EstadoPedidoBackend::OtraRespuesta;
    }
    switch (n) {
    case 0:
        return EstadoPedidoBackend::SinDatos; // no such order
    case 1:
        return EstadoPedidoBackend::Abierto;
    case 2:
        return EstadoPedidoBackend::Aceptado;
    case 3:
        return EstadoPedidoBackend::Rechazado;
    default:
        return EstadoPedidoBackend::OtraRespuesta;
    }
}

EstadoEntrada ResolverConEstadoPedido(TipoRespuesta tipo, EstadoPedidoBackend estado) {
    if (estado == EstadoPedidoBackend::SinDatos) {
        return EstadoEntrada::Desconocida;
    }
    // An answer counts as delivered only when the order is in the state that answer leaves it in.
    // An acceptance needs Aceptado, and a rejection or a cancellation needs Rechazado; an order
    // still open, or in any other state, makes it Rechazada.
    switch (tipo) {
    case TipoRespuesta::Aceptacion:
        return estado == EstadoPedidoBackend::Aceptado ? EstadoEntrada::Entregada
                                                       : EstadoEntrada::Rechazada;
    case TipoRespuesta::Rechazo:
    case TipoRespuesta::Cancelacion:
        return estado == EstadoPedidoBackend::Rechazado ? EstadoEntrada::Entregada
                                                        : EstadoEntrada::Rechazada;
    case TipoRespuesta::Mensaje:
        break;
    }
    return EstadoEntrada::Desconocida;
}

EstadoEntrada ResolverConEstadoMensaje(const QString& respuestaEstado, const QString& nuestra) {
    if (!EsTextoPedido(respuestaEstado)) {
        return EstadoEntrada::Desconocida;
    }
    // A reply such as "#2;Gracias" loses every '#'; the part before the first ';' is the number,
    // and the trimmed rest is the stored reply.
    const QString texto = CorregirUTF8(respuestaEstado).remove(u'#');
    const qsizetype separador = texto.indexOf(u';');
    const QString numero = separador < 0 ? texto : texto.left(separador);
    if (!SoloDigitos(numero)) {
        return EstadoEntrada::Desconocida;
    }
    // No validity check: a digit string too long for a qulonglong reads as 0 here and leaves the
    // entry Desconocida.
    const qulonglong n = numero.toULongLong();
    if (n == 0) {
        return EstadoEntrada::Desconocida;
    }
    if (n == 1) {
        return EstadoEntrada::Rechazada;
    }
    const QString guardada = separador < 0 ? QString() : texto.mid(separador + 1).trimmed();
    const QString mia = nuestra.trimmed();
    // A stored "Gracias" against our "Gracias " is delivered; our empty reply matches a stored
    // "Visto"; with no ';' only our empty reply matches.
    const bool igual = guardada == mia || (mia.isEmpty() && guardada == u"Visto"_s);
    return igual ? EstadoEntrada::Entregada : EstadoEntrada::Rechazada;
}

EntradaBandeja ResolverEntradaCon(Estado& estado, EntradaBandeja entrada,
                                  const QString& respuestaEstado) {
    const EstadoEntrada destino =
        entrada.EsMensaje()
            ? ResolverConEstadoMensaje(respuestaEstado, entrada.respuesta)
            : ResolverConEstadoPedido(entrada.tipo, LeerEstadoPedidoBackend(respuestaEstado));
    entrada.estado = destino;
    qCInfo(lcEnvio).noquote() << "answer to" << Nombre(entrada)
                              << "resolved by status:" << NombreEstado(entrada.estado);
    // Writes only when the stored entry differs, a missing record included, so a resolution that
    // changes nothing costs no write.
    if (estado.Bandeja.Buscar(entrada.EsMensaje(), entrada.clave) != entrada) {
        Guardar(estado, entrada);
    }
    return entrada;
}

void ResolverEntradaAsincrona(Estado& estado, ClienteBackend& cliente, EntradaBandeja entrada,
                              QObject* contexto, std::function<void(const EntradaBandeja&)> fin) {
    const QString consulta = entrada.EsMensaje() ? ConsultaEstadoMensaje(estado, entrada.clave)
                                                 : ConsultaEstadoPedido(estado, entrada.clave);
    // No answer starts while the desk asks about one (unless the asking is part of a send).
    // Released when the request ends, or when it is dropped with its context.
    std::shared_ptr<EnVuelo> enVuelo;
    // Takes the hold only when nobody holds it yet; inside a send, the send's own hold already
    // covers the query.
    if (!estado.RespuestaEnCurso()) {
        enVuelo = std::make_shared<EnVuelo>(estado);
    }
    cliente.PeticionAsincrona(consulta, contexto,
                              [&estado, entrada = std::move(entrada), enVuelo = std::move(enVuelo),
                               fin = std::move(fin)](const ClienteBackend::Respuesta& r) mutable {
                                  const EntradaBandeja resuelta =
                                      ResolverEntradaCon(estado, entrada, r.texto);
                                  // Released before fin runs, so the hold this call took is
                                  // already gone when fin may start the next answer.
                                  enVuelo.reset();
                                  fin(resuelta);
                              });
}

namespace {

// An earlier answer of the same order or message that settles the new one instead of sending it:
// delivered (only an accepted order may still be cancelled), or not known.
bool Decide(const EntradaBandeja& anterior, const EntradaBandeja& nueva) {
    if (anterior.estado == EstadoEntrada::Rechazada) {
        return false;
    }
    // Any earlier state other than Rechazada settles the new answer. The exception is a
    // cancellation that follows a delivered acceptance, which still goes out.
    return !(anterior.estado == EstadoEntrada::Entregada &&
             anterior.tipo == TipoRespuesta::Aceptacion &&
             nueva.tipo == TipoRespuesta::Cancelacion);
}

QString ConsultaEstadoDe(const Estado& estado, const EntradaBandeja& entrada) {
    return entrada.EsMensaje() ? ConsultaEstadoMensaje(estado, entrada.clave)
                               : ConsultaEstadoPedido(estado, entrada.clave);
}

void Registrar(const EntradaBandeja& entrada, const RespuestaTransporte& respuesta) {
    qCInfo(lcEnvio).noquote() << "answer to" << Nombre(entrada) << "sent: HTTP"
                              << respuesta.estadoHttp << NombreEstado(entrada.estado);
}

} // namespace

void EnviarEntradaAsincrona(Estado& estado, ClienteBackend& cliente, EntradaBandeja entrada,
                            QObject* contexto,
                            std::function<void(const ResultadoEnvioRespuesta&)> fin) {
    // Only one answer at a time: a second caller gets EnCurso at once, with nothing written or
    // sent.
    if (estado.RespuestaEnCurso()) {
        fin({ResultadoEnvioRespuesta::Fin::EnCurso, entrada, {}});
        return;
    }
    // From here every path ends through terminar, which releases the hold before handing the
    // result to fin.
    estado.EmpezarRespuesta();
    const auto terminar = [&estado, fin](const ResultadoEnvioRespuesta& resultado) {
        estado.TerminarRespuesta();
        fin(resultado);
    };
    // Asks the status of an entry; then the entry as it stands.
    const auto resolver = [&estado, &cliente,
                           contexto](const EntradaBandeja& e,
                                     std::function<void(const EntradaBandeja&)> despues) {
        // The status reply goes through ResolverEntradaCon, which also records the settled state
        // when it changed.
        cliente.PeticionAsincrona(ConsultaEstadoDe(estado, e), contexto,
                                  [&estado, e, despues](const ClienteBackend::Respuesta& r) {
                                      despues(ResolverEntradaCon(estado, e, r.texto));
                                  });
    };
    const auto enviar = [&estado, &cliente, contexto, terminar, resolver](EntradaBandeja e) {
        e.estado = EstadoEntrada::Enviando;
        // The entry is recorded as Enviando before the request leaves; when that write fails
        // nothing is sent (NoGuardada), so no answer goes out without a record in the outbox.
        if (const ErrorEjecucion error = estado.Bandeja.Anotar(e); error.HayError()) {
            terminar({ResultadoEnvioRespuesta::Fin::NoGuardada, e, error});
            return;
        }
        cliente.EnviarRespuestaAsincrona(
            e.consulta, contexto,
            [&estado, e, terminar, resolver](const RespuestaTransporte& respuesta) mutable {
                e.estado = DestinoDeEnvio(respuesta);
                Registrar(e, respuesta);
                // Not saved here: the record still reads Enviando, and the status query's
                // ResolverEntradaCon writes the settled state.
                if (e.estado == EstadoEntrada::Desconocida) {
                    resolver(e, [terminar](const EntradaBandeja& resuelta) {
                        terminar({ResultadoEnvioRespuesta::Fin::Enviada, resuelta, {}});
                    });
                    return;
                }
                Guardar(estado, e);
                terminar({ResultadoEnvioRespuesta::Fin::Enviada, e, {}});
            });
    };

    const std::optional<EntradaBandeja> anterior =
        estado.Bandeja.Buscar(entrada.EsMensaje(), entrada.clave);
    // An unsettled earlier answer is asked about first; the new one goes out only if, once
    // settled, the earlier one does not decide the matter.
    if (anterior && anterior->PorResolver()) {
        resolver(*anterior, [entrada, terminar, enviar](const EntradaBandeja& resuelta) {
            if (Decide(resuelta, entrada)) {
                terminar({ResultadoEnvioRespuesta::Fin::Anterior, resuelta, {}});
            } else {
                enviar(entrada);
            }
        });
        return;
    }
    // A settled earlier answer becomes the result (Anterior), and the new entry is neither
    // recorded nor sent.
    if (anterior && Decide(*anterior, entrada)) {
        terminar({ResultadoEnvioRespuesta::Fin::Anterior, *anterior, {}});
        return;
    }
    enviar(entrada);
}

QString TextoComprobando(const EntradaBandeja& entrada) {
    return (entrada.EsMensaje() ? u"Mensaje "_s : u"Pedido "_s) + entrada.clave +
           u": comprobando si la respuesta ha llegado…"_s;
}

QString TextoSinConfirmar(const EntradaBandeja& entrada) {
    QString hecho;
    // A rejection of order 1234 reads "No se ha podido confirmar si el pedido 1234 se ha
    // rechazado. …"; messages get their own sentence, which promises a check before another reply.
    switch (entrada.tipo) {
    case TipoRespuesta::Aceptacion:
        hecho = u"se ha aceptado"_s;
        break;
    case TipoRespuesta::Rechazo:
        hecho = u"se ha rechazado"_s;
        break;
    case TipoRespuesta::Cancelacion:
        hecho = u"se ha cancelado"_s;
        break;
    case TipoRespuesta::Mensaje:
        return u"No se ha podido confirmar si la respuesta al mensaje "_s + entrada.clave +
               u" ha llegado. Se seguirá comprobando antes de enviar otra."_s;
    }
    return u"No se ha podido confirmar si el pedido "_s + entrada.clave + u" "_s + hecho +
           u". Compruébelo en Últimos Pedidos antes de volver a intentarlo."_s;
}

QString TextoNoGuardada(const EntradaBandeja& entrada, const ErrorEjecucion& error) {
    return u"No se ha podido guardar la respuesta al "_s + Nombre(entrada) + u" ("_s +
           error.descripcion +
           u"), así que no se ha enviado. Compruebe el espacio en disco y "
           u"vuelva a intentarlo."_s;
}
