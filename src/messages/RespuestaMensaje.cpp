/*
 * Builds the answer to a message, sends it through the outbox and decides from the result what the
 * staff see and whether the message is settled. EnviarRespuestaMensaje packs an EntradaBandeja
 * keyed by the message id and hands it to EnviarEntradaAsincrona. When the request ends,
 * ConcluirRespuestaMensaje reads the result and then fin runs. The pending state is cleared only
 * after a confirmed delivery of the message that is still current.
 */
#include "messages/RespuestaMensaje.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "orders/EnvioRespuesta.h"
#include "platform/Dialogos.h"

using namespace Qt::StringLiterals;

QString TextoSinConexionMensaje() {
    return u"No se ha podido responder al mensaje porque no hay conexión, por favor, compruebe "
           "su conexión a Internet y vuelva a intentarlo."_s;
}

QString ConsultaRespuestaMensaje(const Estado& estado, qint32 id, const QString& texto) {
    // The keys follow in the order a, im, mr, p; the id goes in as a decimal number.
    return u"pedidosgprs/respuestamensajes?a="_s + QString::number(estado.IdEstablecimientoActivo) +
           u"&im="_s + QString::number(id) + u"&mr="_s + CodificarURL(texto) + u"&p="_s +
           CodificarURL(estado.ConfigGeneral.pgprs);
}

namespace {

// What the staff learn of a reply, and what follows a delivered one; whether it was delivered.
bool ConcluirRespuestaMensaje(Estado& estado, Dialogos& dialogos,
                              const GanchosEnvioMensaje& ganchos, qint32 id,
                              const ResultadoEnvioRespuesta& resultado) {
    const EntradaBandeja& e = resultado.entrada;
    // Nothing stored informs the staff; another answer on its way ends silently; an earlier or
    // just-sent entry goes on to its delivery state.
    switch (resultado.fin) {
    case ResultadoEnvioRespuesta::Fin::NoGuardada:
        dialogos.Informar(TextoNoGuardada(e, resultado.error), IconoDialogo::Exclamacion);
        return false;
    case ResultadoEnvioRespuesta::Fin::EnCurso:
        return false;
    case ResultadoEnvioRespuesta::Fin::Anterior:
    case ResultadoEnvioRespuesta::Fin::Enviada:
        break;
    }
    // The outcome is not yet known, so the message stays pending and false is returned.
    if (e.estado == EstadoEntrada::Desconocida || e.estado == EstadoEntrada::Enviando) {
        dialogos.Informar(TextoSinConfirmar(e), IconoDialogo::Exclamacion);
        return false;
    }
    // Any other state that is not a delivery gets the no-connection box.
    if (e.estado != EstadoEntrada::Entregada) {
        dialogos.Informar(TextoSinConexionMensaje());
        return false;
    }
    // A message announced while the reply waited keeps its window and its pending state.
    if (ganchos.EsMensajeActual && !ganchos.EsMensajeActual(id)) {
        return true;
    }
    // The pending state is cleared before the window is hidden and before the confirmation, so
    // whatever reacts to either already sees no pending message.
    estado.ResolverMensaje();
    if (ganchos.OcultarMensajeNuevo) {
        ganchos.OcultarMensajeNuevo();
    }
    estado.ConfirmarRespuesta();
    return true;
}

} // namespace

void EnviarRespuestaMensaje(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const GanchosEnvioMensaje& ganchos, qint32 id, const QString& texto,
                            std::function<void(bool entregada)> fin) {
    EntradaBandeja entrada;
    entrada.tipo = TipoRespuesta::Mensaje;
    // The key is the message id as decimal text.
    entrada.clave = QString::number(id);
    entrada.respuesta = texto;
    entrada.consulta = ConsultaRespuestaMensaje(estado, id, texto);
    entrada.decidida = QDateTime::currentDateTime();
    // estado and dialogos are captured by reference, so both must outlive the request; ganchos is
    // copied and fin is moved into the closure.
    EnviarEntradaAsincrona(estado, cliente, std::move(entrada), &estado,
                           [&estado, &dialogos, ganchos, id,
                            fin = std::move(fin)](const ResultadoEnvioRespuesta& resultado) {
                               const bool entregada = ConcluirRespuestaMensaje(
                                   estado, dialogos, ganchos, id, resultado);
                               if (fin) {
                                   fin(entregada);
                               }
                           });
}

QString RespuestaGuardada(const QString& texto) {
    // Only a truly empty text becomes "Visto"; a text of spaces is kept as it is.
    return texto.isEmpty() ? u"Visto"_s : texto;
}
