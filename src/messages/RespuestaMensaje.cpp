#include "messages/RespuestaMensaje.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "platform/Dialogos.h"

using namespace Qt::StringLiterals;

QString TextoSinConexionMensaje() {
    return u"No se ha podido responder al mensaje porque no hay conexión, por favor, compruebe "
           "su conexión a Internet y vuelva a intentarlo."_s;
}

QString ConsultaRespuestaMensaje(const Estado& estado, qint32 id, const QString& texto) {
    return u"pedidosgprs/respuestamensajes?a="_s + QString::number(estado.IdEstablecimientoActivo) +
           u"&im="_s + QString::number(id) + u"&mr="_s + CodificarURL(texto) + u"&p="_s +
           CodificarURL(estado.ConfigGeneral.pgprs);
}

bool EnviarRespuestaMensaje(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                            const GanchosEnvioMensaje& ganchos, qint32 id, const QString& texto) {
    if (RespuestaNoLlego(cliente.PeticionServidor(ConsultaRespuestaMensaje(estado, id, texto)))) {
        dialogos.Avisar(TextoSinConexionMensaje());
        return false;
    }
    estado.MensajePendiente = false;
    if (ganchos.OcultarMensajeNuevo) {
        ganchos.OcultarMensajeNuevo();
    }
    if (estado.ConfigGeneral.minimizartrasresp && ganchos.MinimizarPrincipal) {
        ganchos.MinimizarPrincipal();
    }
    return true;
}

QString RespuestaGuardada(const QString& texto) {
    return texto.isEmpty() ? u"Visto"_s : texto;
}
