// A poll response that carries a customer or platform message, read into the current message,
// and what the message window makes of it.
#include "ComunFuzz.h"

#include "core/Pedido.h"
#include "core/TextoURL.h"
#include "messages/Mensaje.h"

using namespace Qt::StringLiterals;

namespace {

bool EnWindows1252(const QString& texto) {
    for (const QChar c : texto) {
        if (CodigoWindows1252(c) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString respuesta = TextoRecibido(datos, tamano);
    const Mensaje mensaje = LeerMensaje(respuesta);
    COMPROBAR(LeerMensaje(respuesta) == mensaje);

    // The message id goes back in the status check's query: it must arrive as it was received.
    if (EnWindows1252(mensaje.idTexto)) {
        COMPROBAR(DecodificarURL(CodificarURL(mensaje.idTexto)) == mensaje.idTexto);
    }
    if (mensaje.idTexto.isEmpty()) {
        COMPROBAR(mensaje.id == 0);
    }

    // Every message can be answered: without an order it always offers the reply pair.
    const DisposicionMensaje disposicion = DisponerMensaje(mensaje, nullptr);
    COMPROBAR(disposicion.botones == BotonesMensaje::Respuesta);
    const Pedido vacio;
    COMPROBAR(DisponerMensaje(mensaje, &vacio).botones == BotonesMensaje::Respuesta);

    if (const std::optional<TextosInfoMensaje> info =
            TextosInfo(mensaje.quienenvia, mensaje.solicitudCancelacion)) {
        COMPROBAR(mensaje.quienenvia == u"US" || mensaje.quienenvia == u"RE" ||
                  mensaje.quienenvia == u"BZ");
        COMPROBAR(!info->cabecera.isEmpty());
    }
    return 0;
}
