/*
 * Builds orders two ways. ConstructorTextoPedido::Texto frames the backend's order text, and
 * ConstructorPedido fills a Pedido directly. TextoPedido is the default text for one number, and
 * PagadoConTarjeta chains setters on the constructor's defaults.
 */
#include "support/DatosPedido.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// The details field holding realizadoEl also carries "%%Para: " and para. pagado picks "6" or "1",
// and total fills two of the details.
QString ConstructorTextoPedido::Texto() const {
    // The details section: 19 fields, those these tests never change as the backend leaves them.
    const QStringList detalles{u"0"_s,     total,
                               QString(),  cliente,
                               entrega,    realizadoEl + u"%%Para: "_s + para,
                               u"0"_s,     pagado ? u"6"_s : u"1"_s,
                               metodoPago, telefono,
                               estado,     minutos,
                               QString(),  u"0"_s,
                               QString(),  u"0"_s,
                               total,      aceptadoEl,
                               reparto};
    // With the defaults and numero "8001" the text starts "#0*1*8001*1%Pizza
    // margarita%9,50%1%2;*2,00*0;11,50;;Luis;Domicilio;05/08/2022 21:02%%Para: Ahora;0;1;..." and
    // ends "*sin cebolla#".
    return u"#0*1*"_s + numero + u'*' + productos + u'*' + envio + u'*' + detalles.join(u';') +
           u'*' + comentarios + u'#' + (saltoFinal ? u"\n"_s : QString());
}

QByteArray TextoPedido(const QString& numero) {
    return ConstructorTextoPedido(numero).Bytes();
}

// Fields not set here keep Pedido's own defaults. Vacio skips this constructor and starts from a
// plain Pedido.
ConstructorPedido::ConstructorPedido() {
    p.NumeroPedido = u"1234"_s;
    p.Cliente = u"Ana García"_s;
    p.Para = u"Para: Ahora"_s;
    p.Estado = u"Aceptado"_s;
}

// The chain starts from the default constructor, so Cliente, Para and Estado keep "Ana García",
// "Para: Ahora" and "Aceptado".
ConstructorPedido ConstructorPedido::PagadoConTarjeta() {
    return ConstructorPedido()
        .Numero(u"8001"_s)
        .Producto(2, u"Hamburguesa completa con patatas - Salsas: Ketchup, Mostaza"_s, u"12,50"_s,
                  1, 5)
        .Envio(u"2,00€"_s)
        .Descuento(u"0,00€"_s)
        .Telefono(u"611222333"_s)
        .RealizadoEl(u"05/08/2022 21:02"_s)
        .Anteriores(u"3"_s)
        .EstadoPago(u"PAGADO"_s)
        .MetodoPago(u"Tarjeta"_s)
        .Comentarios(u"Sin cebolla"_s)
        .Minutos(u"30"_s);
}
