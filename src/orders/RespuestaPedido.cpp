/*
 * Sends the acceptance and rejection answers of orders through the outbox and carries out what
 * follows each one. AceptarPedidoAsincrono and RechazarPedidoAsincrono build an outbox entry with
 * EntradaDe from their own copy of the order and its query, then send it with
 * EnviarEntradaAsincrona. In the send handler, ConcluirRespuesta tells the staff, or the notices,
 * how the answer ended. A delivered entry goes to AplicarRespuestaEntregada, which prints the
 * tickets, marks the entry printed and resolves the pending order. Estado::ImpresosAntesDeAceptar
 * links the acceptance to its delivery, so a ticket printed before sending is not printed again.
 * The remaining functions build the captions, the reason text and the minutes buttons of the
 * windows.
 */
#include "orders/RespuestaPedido.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "orders/ContenidoPedido.h"
#include "orders/EnvioRespuesta.h"
#include "orders/EstadoPedido.h"
#include "orders/LeerPedido.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"

using namespace Qt::StringLiterals;

namespace {

const QString EstadoAceptado = u"Aceptado"_s;
const QString EstadoRechazado = u"Rechazado"_s;
// Orders whose last answer failed, remembered so that the next try first asks whether it
// arrived after all. A handful is plenty: one order is answered at a time.
constexpr qsizetype MaximoRecordados = 20;

// Removing the number before appending it keeps one copy of each number and moves it to the end,
// so the oldest numbers are dropped first. With 20 numbers and "A" at the front, Recordar("A")
// moves it to the end and the size stays 20.
void Recordar(QStringList& lista, const QString& numero) {
    lista.removeAll(numero);
    lista.append(numero);
    while (lista.size() > MaximoRecordados) {
        lista.removeFirst();
    }
}

bool Imprimir(const GanchosRespuesta& ganchos, const Pedido& pedido) {
    // When the hook is unset, nothing is printed and the result is true.
    return !ganchos.ImprimirPedido.Conectado() || ganchos.ImprimirPedido(pedido, true, false);
}

// An answer that arrived: the current order follows it while it is still this order, and a
// pending order that is still this one is resolved (flag, poll, its windows).
void TomarRespuesta(Estado& estado, const Pedido& pedido, TipoRespuesta tipo) {
    // SeguirRespuesta runs for every answered order, but ResolverPedido runs only while the screen
    // still shows this order as pending, so a newer order that arrived meanwhile is not cleared.
    estado.SeguirRespuesta(pedido);
    if (EsPedidoPendiente(estado, pedido)) {
        estado.ResolverPedido(tipo);
    }
}

void Avisar(Estado& estado, Dialogos& dialogos, QuienResponde quien, const QString& texto,
            IconoDialogo icono) {
    // An automatic answer must not block on a box, so its message becomes a notice and the icon
    // goes unused.
    if (quien == QuienResponde::Automatico) {
        estado.Notificar(texto);
        return;
    }
    dialogos.Informar(texto, icono);
}

EntradaBandeja EntradaDe(TipoRespuesta tipo, const Pedido& pedido, const QString& consulta) {
    EntradaBandeja e;
    e.tipo = tipo;
    e.clave = pedido.NumeroPedido;
    // Only an acceptance records "Accepted"; both Rechazo and Cancelacion record "Rejected",
    // matching the ak value of their queries.
    e.respuesta = tipo == TipoRespuesta::Aceptacion ? u"Accepted"_s : u"Rejected"_s;
    e.consulta = consulta;
    // decidida is the local time when the entry is built, before anything is sent.
    e.decidida = QDateTime::currentDateTime();
    e.tiempoEstimado = pedido.TiempoEstimado;
    e.tipoReparto = pedido.TipoReparto;
    e.fechaAceptado = pedido.FechaAceptado;
    e.motivoMostrado = pedido.MotivoRechazo;
    return e;
}

// The order as the entry answered it: its tickets show the answer that arrived.
Pedido PedidoSegunEntrada(Pedido pedido, const EntradaBandeja& e) {
    if (e.tipo == TipoRespuesta::Aceptacion) {
        pedido.Estado = EstadoAceptado;
        pedido.TiempoEstimado = e.tiempoEstimado;
        pedido.TipoReparto = e.tipoReparto;
        // An invalid date in the entry keeps the order's own FechaAceptado instead of clearing it.
        if (e.fechaAceptado.isValid()) {
            pedido.FechaAceptado = e.fechaAceptado;
        }
    } else {
        pedido.Estado = EstadoRechazado;
        pedido.MotivoRechazo = e.motivoMostrado;
    }
    return pedido;
}

} // namespace

void AplicarRespuestaEntregada(Estado& estado, const GanchosRespuesta& ganchos,
                               const EntradaBandeja& entrada, const Pedido& base) {
    // The tickets and the pending check use the order rebuilt from the entry, so they show the
    // answer that was delivered.
    const Pedido pedido = PedidoSegunEntrada(base, entrada);
    const bool aceptacion = entrada.tipo == TipoRespuesta::Aceptacion;
    TomarRespuesta(estado, pedido, entrada.tipo);
    if (!entrada.impreso) {
        // If the acceptance ticket was printed before sending, its number is in
        // ImpresosAntesDeAceptar and the ticket is not printed twice. Rejections and cancellations
        // always print here.
        const bool yaImpreso =
            aceptacion && estado.ImpresosAntesDeAceptar.contains(pedido.NumeroPedido);
        if (!yaImpreso) {
            Imprimir(ganchos, pedido);
        }
        // A cancellation is confirmed only the first time its entry is handled, while impreso is
        // still false.
        if (entrada.tipo == TipoRespuesta::Cancelacion) {
            estado.ConfirmarCancelacion(pedido);
        }
        EntradaBandeja impresa = entrada;
        impresa.impreso = true;
        const ErrorEjecucion error = estado.Bandeja.Actualizar(impresa);
        // A failure to store the printed flag only raises a notice; the answer still counts as
        // delivered.
        if (error.HayError()) {
            estado.Notificar(error.descripcion);
        }
    }
    // The pre-print mark is dropped whenever an answer for the number is delivered, even if the
    // entry had already been printed.
    estado.ImpresosAntesDeAceptar.removeAll(pedido.NumeroPedido);
    estado.ConfirmarRespuesta();
}

namespace {

// What the staff (or the notices) learn of an answer, and what follows a delivered one.
bool ConcluirRespuesta(Estado& estado, Dialogos& dialogos, const GanchosRespuesta& ganchos,
                       const Pedido& pedido, const ResultadoEnvioRespuesta& resultado,
                       QuienResponde quien) {
    const EntradaBandeja& e = resultado.entrada;
    const IconoDialogo icono =
        e.tipo == TipoRespuesta::Aceptacion ? IconoDialogo::Ninguno : IconoDialogo::Exclamacion;
    // NoGuardada and EnCurso return before the entry's state is read; Anterior, meaning an earlier
    // answer was found, and Enviada go on to the state.
    switch (resultado.fin) {
    case ResultadoEnvioRespuesta::Fin::NoGuardada:
        Avisar(estado, dialogos, quien, TextoNoGuardada(e, resultado.error),
               IconoDialogo::Exclamacion);
        return false;
    case ResultadoEnvioRespuesta::Fin::EnCurso:
        // A staff answer refused because another is in flight gets no box here; only the automatic
        // one is told, by a notice.
        if (quien == QuienResponde::Automatico) {
            estado.Notificar(u"El pedido "_s + pedido.NumeroPedido +
                             u" se aceptará automáticamente cuando termine la respuesta en "
                             u"curso."_s);
        }
        return false;
    case ResultadoEnvioRespuesta::Fin::Anterior:
    case ResultadoEnvioRespuesta::Fin::Enviada:
        break;
    }
    switch (e.estado) {
    case EstadoEntrada::Entregada:
        AplicarRespuestaEntregada(estado, ganchos, e, pedido);
        if (resultado.fin == ResultadoEnvioRespuesta::Fin::Anterior) {
            // What this desk answered earlier did arrive: that answer stands.
            estado.Notificar(u"La respuesta anterior al pedido "_s + e.clave +
                             u" sí había llegado; no se ha enviado otra."_s);
        }
        return true;
    // When it is unknown whether the answer arrived, or it is still being sent, the staff are told
    // it is unconfirmed. Nothing is printed and false keeps the order pending.
    case EstadoEntrada::Desconocida:
    case EstadoEntrada::Enviando:
        Avisar(estado, dialogos, quien, TextoSinConfirmar(e), IconoDialogo::Exclamacion);
        return false;
    case EstadoEntrada::Rechazada:
        break;
    }
    // Only Rechazada reaches this point: the answer did not get through. An acceptance shows the
    // box without an icon, and a rejection shows it with an exclamation.
    if (quien == QuienResponde::Automatico) {
        estado.Notificar(u"No se ha podido aceptar automáticamente el pedido "_s +
                         pedido.NumeroPedido +
                         u": no hay conexión. Se volverá a intentar en la próxima consulta."_s);
        return false;
    }
    dialogos.Informar(TextoSinConexionRespuesta(), icono);
    return false;
}

} // namespace

EstadoRemoto EstadoRemotoPedido(const QString& respuesta) {
    if (!EsTextoPedido(respuesta)) {
        return EstadoRemoto::Desconocido;
    }
    // Every "#" is removed, not only the two ends. For example, "#7#" gives "7", while "#7a#"
    // gives "7a", which the digit check below rejects.
    const QString numero = QString(respuesta).remove(u'#');
    if (numero.isEmpty()) {
        return EstadoRemoto::Desconocido;
    }
    for (const QChar c : numero) {
        if (c < u'0' || c > u'9') {
            return EstadoRemoto::Desconocido;
        }
    }
    // PedidoRetirado receives the whole raw response, not the stripped number.
    return PedidoRetirado(respuesta) ? EstadoRemoto::Respondido : EstadoRemoto::Pendiente;
}

bool EsPedidoPendiente(const Estado& estado, const Pedido& pedido) {
    return estado.PedidoPendiente() && estado.Pedido.NumeroPedido == pedido.NumeroPedido;
}

// indice must lie between 0 and NumeroBotonesMinutos - 1. Indices 0 to 10 give 5 to 55 minutes in
// steps of 5 (index 3 gives "20 minutos"), 11 gives one hour, and 12 to 16 come from largos; 16 is
// "No especificar" with 0 minutes.
BotonMinutos BotonMinutosDe(int indice) {
    static const BotonMinutos largos[] = {
        {u"1 hora 15 min."_s, 75}, {u"1 hora 30 min."_s, 90}, {u"1 hora 45 min."_s, 105},
        {u"2 horas"_s, 120},       {u"No especificar"_s, 0},
    };
    if (indice < 11) {
        const int minutos = indice * 5 + 5;
        return {QString::number(minutos) + u" minutos"_s, minutos};
    }
    if (indice == 11) {
        return {u"1 hora"_s, 60};
    }
    return largos[indice - 12];
}

QString TextoSinMotivo() {
    return u"-- Seleccionar Motivo de Rechazo --"_s;
}

QString TextoFaltaMotivo() {
    return u"Debe indicar un motivo de rechazo o escribir al menos 10 caracteres en el campo Más "
           u"información"_s;
}

QStringList ListaMotivos(const QStringList& motivosrechazo) {
    return QStringList{TextoSinMotivo()} + motivosrechazo;
}

bool MotivoSuficiente(int indiceMotivo, const QString& masInfo) {
    // Index 0 is TextoSinMotivo. The length check counts every character of masInfo, blanks
    // included.
    return indiceMotivo > 0 || masInfo.size() >= 10;
}

QString TextoMotivoRechazo(const QString& motivoElegido, const QString& masInfo) {
    // With TextoSinMotivo chosen and masInfo "cerrado", the removal leaves "", the blank gives "
    // cerrado", and trimming gives "cerrado". With "Sin stock" chosen and nothing typed, the
    // result is "Sin stock".
    return (QString(motivoElegido).remove(TextoSinMotivo()) + u' ' + masInfo).trimmed();
}

TextosRechazo TextosVentanaRechazo(const QString& estadoPedido) {
    // One window serves both cases: an accepted order gets the cancellation captions.
    if (EsEstadoAceptado(estadoPedido)) {
        return {u"Cancelar Pedido"_s, u"Cancelar Pedido"_s,
                u"Al cancelar el pedido se le devolverá automáticamente al cliente el importe del "
                u"pago realizado :)"_s};
    }
    return {u"Rechazar Pedido"_s, u"Rechazar"_s,
            u"Al rechazar el pedido se le devolverá automáticamente al cliente el importe del "
            u"pago realizado :)"_s};
}

QString TextoSinConexionRespuesta() {
    return u"No se ha podido responder al pedido porque no hay conexión, por favor, compruebe su "
           u"conexión a Internet y vuelva a intentarlo."_s;
}

QString ConsultaAceptarPedido(const Estado& estado, const Pedido& pedido) {
    // TiempoEstimado is always set from a whole number of minutes before sending.
    const int minutos = pedido.TiempoEstimado.toInt();
    // The minutes are sent as, for example, "30_Minutos". The id is IdEstablecimientoActivo, not
    // the id in the credentials.
    return u"pedidosgprs/respuestapedidos?a="_s + QString::number(estado.IdEstablecimientoActivo) +
           u"&o="_s + CodificarURL(pedido.NumeroPedido) + u"&ak=Accepted&m="_s +
           QString::number(minutos) + u"_Minutos&dt=nousado&u=nousado&p="_s +
           CodificarURL(estado.ConfigGeneral.pgprs) + u"&re="_s + CodificarURL(pedido.TipoReparto);
}

void AceptarPedidoAsincrono(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const GanchosRespuesta& ganchos, Pedido pedido, QuienResponde quien,
                            std::function<void(bool entregada)> fin) {
    pedido.Estado = EstadoAceptado;
    // The ticket is not printed early while another answer is in flight, because that answer will
    // be refused. It is printed early once per order number, recorded by Recordar, which
    // AplicarRespuestaEntregada checks so it does not print it again.
    if (!estado.RespuestaEnCurso() && estado.ConfigGeneral.imprimirantesaceptar &&
        !estado.ImpresosAntesDeAceptar.contains(pedido.NumeroPedido)) {
        Imprimir(ganchos, pedido);
        Recordar(estado.ImpresosAntesDeAceptar, pedido.NumeroPedido);
    }
    const EntradaBandeja entrada =
        EntradaDe(TipoRespuesta::Aceptacion, pedido, ConsultaAceptarPedido(estado, pedido));
    EnviarEntradaAsincrona(estado, cliente, entrada, &estado,
                           [&estado, &dialogos, ganchos, pedido, quien,
                            fin](const ResultadoEnvioRespuesta& resultado) {
                               // ganchos and pedido are captured by value, so the handler works on
                               // this copy even if the current order changes before the answer
                               // ends; estado and dialogos are captured by reference.
                               const bool entregada = ConcluirRespuesta(estado, dialogos, ganchos,
                                                                        pedido, resultado, quien);
                               if (fin) {
                                   fin(entregada);
                               }
                           });
}

void AceptarConMinutos(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                       const Reloj& reloj, int minutos, const GanchosRespuesta& ganchos,
                       std::function<void(bool entregada)> fin) {
    // The copy of the order on screen is taken now; the clicked minutes and the current time go
    // only into this copy.
    Pedido pedido = estado.Pedido;
    pedido.TiempoEstimado = QString::number(minutos);
    pedido.FechaAceptado = reloj.Ahora();
    AceptarPedidoAsincrono(estado, cliente, dialogos, ganchos, std::move(pedido),
                           QuienResponde::Personal, std::move(fin));
}

QString ConsultaRechazarPedido(const Estado& estado, const Pedido& pedido, const QString& motivo) {
    return u"pedidosgprs/respuestapedidos?a="_s + QString::number(estado.IdEstablecimientoActivo) +
           u"&o="_s + CodificarURL(pedido.NumeroPedido) + u"&ak=Rejected&m="_s +
           CodificarURL(motivo) + u"&dt=nousado&u=nousado&p="_s +
           CodificarURL(estado.ConfigGeneral.pgprs);
}

void RechazarPedidoAsincrono(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                             const GanchosRespuesta& ganchos, Pedido pedido, const QString& motivo,
                             const QString& motivoMostrado,
                             std::function<void(bool entregada)> fin) {
    // An order already accepted is cancelled: only a rejected/cancelled state proves it.
    const TipoRespuesta tipo =
        EsEstadoAceptado(pedido.Estado) ? TipoRespuesta::Cancelacion : TipoRespuesta::Rechazo;
    // Only the entry's copy carries motivoMostrado, and the query sends motivo. The handler keeps
    // the original pedido, whose MotivoRechazo PedidoSegunEntrada fills from the entry once it is
    // delivered.
    Pedido rechazado = pedido;
    rechazado.MotivoRechazo = motivoMostrado;
    EntradaBandeja entrada =
        EntradaDe(tipo, rechazado, ConsultaRechazarPedido(estado, pedido, motivo));
    EnviarEntradaAsincrona(estado, cliente, std::move(entrada), &estado,
                           [&estado, &dialogos, ganchos, pedido = std::move(pedido),
                            fin = std::move(fin)](const ResultadoEnvioRespuesta& resultado) {
                               // Rejections always come from the staff, so a failure is shown in a
                               // box, not a notice.
                               const bool entregada =
                                   ConcluirRespuesta(estado, dialogos, ganchos, pedido, resultado,
                                                     QuienResponde::Personal);
                               if (fin) {
                                   fin(entregada);
                               }
                           });
}
