// An order text as the poll receives it: the framing check, then the reading into the order
// record and the readable text, under both settings of the promotion lines.
#include "ComunFuzz.h"

#include "core/ConfigGeneral.h"
#include "orders/LeerPedido.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

LecturaPedido Leer(const QString& texto, bool promociones, Pedido& pedido) {
    ConfigGeneral config;
    config.mostrarcpr = promociones;
    config.mostrarquiena = promociones;
    return LeerPedido(texto, config, pedido);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString texto = TextoRecibido(datos, tamano);
    // The framing decides whether the poll reads the text at all; the reading itself must cope
    // with anything (the history and the message window read texts the poll never framed).
    const bool enmarcado = EsTextoPedido(texto);
    if (enmarcado) {
        COMPROBAR(!texto.contains(u'\n'));
    }

    Pedido conLineas;
    Pedido sinLineas;
    const LecturaPedido a = Leer(texto, true, conLineas);
    const LecturaPedido b = Leer(texto, false, sinLineas);

    // The settings change the readable text only, never what was read nor whether it failed.
    COMPROBAR(conLineas == sinLineas);
    COMPROBAR(a.error.numero == b.error.numero);
    for (const LecturaPedido* l : {&a, &b}) {
        const int n = l->error.numero;
        COMPROBAR(n == 0 || n == ErrorLecturaPedido::Desbordamiento ||
                  n == ErrorLecturaPedido::FueraDeIntervalo ||
                  n == ErrorLecturaPedido::TiposNoCoinciden);
        if (n != 0) {
            COMPROBAR(l->texto.isEmpty());
            COMPROBAR(!l->error.descripcion.isEmpty());
            COMPROBAR(MensajeErrorEjecucion(l->error).contains(QString::number(n)));
        } else {
            COMPROBAR(!conLineas.Productos.isEmpty());
            COMPROBAR(l->texto.startsWith(conLineas.NumeroPedido + u"\r\n\r\nProductos: "_s));
        }
    }
    if (a.error.numero == 0) {
        // Promotion lines only ever add to the text.
        COMPROBAR(a.texto.size() >= b.texto.size());
        COMPROBAR(conLineas.EstadoPago == u"PAGADO" || conLineas.EstadoPago == u"NO Pagado");
    }

    static const QRegularExpression hora(u"^([01]?[0-9]|2[0-3]):[0-5][0-9]$"_s);
    COMPROBAR(hora.match(HoraPrevistaEntrega(conLineas)).hasMatch());
    return 0;
}
