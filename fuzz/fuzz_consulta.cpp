// The new-orders poll's response: what it asks for, then the reader it is handed to, as the
// poll does.
#include "ComunFuzz.h"

#include "core/ConfigGeneral.h"
#include "messages/Mensaje.h"
#include "orders/ConsultaPedidos.h"
#include "orders/LeerPedido.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString respuesta = TextoRecibido(datos, tamano);
    const RespuestaNuevos clase = ClasificarRespuestaNuevos(respuesta);
    switch (clase) {
    case RespuestaNuevos::Pedido: {
        COMPROBAR(EsTextoPedido(respuesta));
        Pedido pedido;
        const LecturaPedido lectura = LeerPedido(respuesta, ConfigGeneral{}, pedido);
        COMPROBAR(lectura.error.HayError() == lectura.texto.isEmpty());
        break;
    }
    case RespuestaNuevos::ResumenSesion:
        COMPROBAR(respuesta == u"IMPSESION");
        break;
    case RespuestaNuevos::ResumenDia:
        COMPROBAR(respuesta == u"IMPDIA");
        break;
    case RespuestaNuevos::EstadoApertura: {
        const PantallaApertura pantalla = ReglaEstadoApertura(respuesta);
        // The main window offers exactly one of Close and Cancel-close, on a known colour.
        COMPROBAR(pantalla.cerrarVisible != pantalla.cancelarCerrarVisible);
        COMPROBAR(pantalla.fondoRgb == 0x00FF00 || pantalla.fondoRgb == 0xFF0000 ||
                  pantalla.fondoRgb == 0xFFFF00);
        COMPROBAR(pantalla.texto.size() <= respuesta.size());
        break;
    }
    case RespuestaNuevos::Mensaje:
        // Told by its JSON key (which may be written with escapes), not by the word in a text.
        COMPROBAR(!EsTextoPedido(respuesta) && !respuesta.startsWith(u"estadoapertura"));
        (void)LeerMensaje(respuesta);
        break;
    case RespuestaNuevos::ActualizarAhora:
        COMPROBAR(respuesta.contains(u"forzaractualizarahora:si"));
        break;
    case RespuestaNuevos::Ninguna:
        // The opening state is only ever a text that begins with its marker.
        COMPROBAR(!EsTextoPedido(respuesta) && !respuesta.startsWith(u"estadoapertura"));
        break;
    }
    return 0;
}
