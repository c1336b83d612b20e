/*
 * Builds simulated orders and renders them in the two text forms the simulated backend serves.
 * GeneradorPedidos draws each order from the menu (Carta) with a seeded Mersenne Twister, and any
 * field set in a PeticionPedido overrides the draw for that field. The same seed, menu and call
 * sequence reproduce the same orders. PedidoSim computes its amounts from its lines and renders
 * itself either as the '#'-framed order text or as one history line. Both renderings also read the
 * state fields the backend fills in after the order is created.
 */
#include "Pedidos.h"

#include "Texto.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Pools for random customer data; Elegir picks uniformly by index, so each list must be non-empty.
const QStringList Nombres = {u"María García López"_s, u"José Martínez Ruiz"_s,
                             u"Lucía Fernández"_s,    u"Javier Sánchez Gómez"_s,
                             u"Carmen Núñez"_s,       u"Álvaro Pérez Ibáñez"_s,
                             u"Begoña Urquijo"_s,     u"Íñigo Etxeberria"_s,
                             u"Rocío Domínguez"_s,    u"Pablo Ortega Muñoz"_s};
const QStringList Calles = {
    u"Calle de Alcalá 123, 3º B"_s,  u"Avenida de la Constitución 7, bajo"_s,
    u"Calle Mayor 45, 2º izda."_s,   u"Plaza de España 3, 5º A"_s,
    u"Calle del Pez 18, ático"_s,    u"Paseo de la Castellana 200, portal 2, 8º C"_s,
    u"Calle Cañizares 9, 1º dcha."_s};
// The two empty entries make an order with no comment come up two times in eight.
const QStringList Comentarios = {
    u""_s,
    u""_s,
    u"Por favor, sin cebolla en nada."_s,
    u"Llamar al timbre 3ºB, el portero automático no funciona."_s,
    u"Alergia a los frutos secos *muy importante*"_s,
    u"Traer cambio; pago con billete grande."_s,
    u"Cubiertos para 3 personas * gracias"_s,
    u"Dejar en conserjería si no contesto."_s,
};
const QStringList Codigos = {u"BIENVENIDA10"_s, u"VERANO5"_s, u"AMIGO3"_s};
const QStringList Preguntas = {
    u"¿Podéis añadir una ración de alioli al pedido?"_s,
    u"Hola, ¿cuánto le falta al pedido? Gracias."_s,
    u"El portal es el de la derecha, junto a la farmacia."_s,
    u"¿Se puede pagar con tarjeta al repartidor?"_s,
};

} // namespace

// Sums unit price times quantity over all lines, where prices already include option supplements:
// 2 × 8.50 plus 1 × 3.00 gives 20.00.
double PedidoSim::Bruto() const {
    double suma = 0;
    for (const LineaPedidoSim& l : lineas) {
        suma += l.precio * l.cantidad;
    }
    return suma;
}

// With Bruto 20.00, envio 2.5, descuento 2.00 and no PayPal fee, Total is 20.50.
double PedidoSim::Total() const {
    return Bruto() + envio - descuento + comisionPaypal;
}

// Joins, with '*', a reference of 900000 plus the number, the establishment, the number, the
// product list, the delivery cost, the ';'-joined details and the comments, all framed by '#'.
// Fields in detalles are read by position, so inserting one shifts every later field.
QString PedidoSim::Texto(int idEstablecimiento) const {
    QString productos;
    for (const LineaPedidoSim& l : lineas) {
        // Each line becomes cantidad%nombre%line total%product id%category id, with kitchen lines
        // added as a sixth '%' field only when present, and ends with ';'. For example, 2 of a
        // 4.00 item carries Importe(8.00) as its total.
        productos += QString::number(l.cantidad) + u'%' + l.nombre + u'%' +
                     Importe(l.precio * l.cantidad) + u'%' + QString::number(l.idProducto) + u'%' +
                     QString::number(l.idCategoria);
        if (!l.lineasCocina.isEmpty()) {
            productos += u'%' + l.lineasCocina;
        }
        productos += u';';
    }

    QString horas = FechaHora(realizado);
    // Scheduled orders carry the requested time, the date and a trailing "n" marker; orders for
    // now say "Para: Ahora".
    if (programado) {
        horas += u"%%Para: "_s + HoraMinutos(para) + u"%%Programado para el "_s +
                 para.toString(u"dd/MM/yyyy"_s) + u"%%n"_s;
    } else {
        horas += u"%%Para: Ahora"_s;
    }

    QString estadoTexto = u"Pendiente"_s;
    QString tiempoOMotivo;
    QString fechaAceptado;
    // Retirado is reported as Aceptado. The time/reason field holds the minutes when the order is
    // accepted and the rejection reason when it is rejected. It stays empty, like the answer date,
    // while the order is pending.
    switch (estado) {
    case EstadoPedidoSim::Pendiente:
        break;
    case EstadoPedidoSim::Aceptado:
    case EstadoPedidoSim::Retirado:
        estadoTexto = u"Aceptado"_s;
        tiempoOMotivo = QString::number(minutos);
        fechaAceptado = respondido.toString(u"dd/MM/yyyy HH:mm:ss"_s);
        break;
    case EstadoPedidoSim::Rechazado:
        estadoTexto = u"Rechazado"_s;
        tiempoOMotivo = motivoRechazo;
        fechaAceptado = respondido.toString(u"dd/MM/yyyy HH:mm:ss"_s);
        break;
    }

    QString metodo = metodoPago;
    // Cash with change appends the note the customer pays with to the payment method text.
    if (pago == TipoPago::EfectivoConCambio) {
        metodo += u" Cambio: "_s + Importe(cambioDe) + u"€"_s;
    }

    // Literal "0" fills the third and sixteenth fields. The paid code is "6" for online payment
    // and "1" otherwise. The who-assumes field is empty when no promotion code was used, and an
    // empty delivery type is sent as the word null.
    const QStringList detalles = {
        Importe(descuento),
        Importe(Total()),
        u"0"_s,
        cliente,
        Recoger() ? u"Recogen"_s : direccion,
        horas,
        QString::number(pedidosAnteriores),
        Pagado() ? u"6"_s : u"1"_s,
        metodo,
        telefono,
        estadoTexto,
        tiempoOMotivo,
        codigoPromocion,
        Importe(comisionPaypal),
        codigoPromocion.isEmpty() ? QString() : QString::number(quienAsume),
        u"0"_s,
        Importe(Bruto()),
        fechaAceptado,
        tipoReparto.isEmpty() ? u"null"_s : tipoReparto,
    };

    // Order 12 starts "#900012*", and its plain number appears again as the third '*' field.
    return u"#"_s + QString::number(900000 + numero) + u'*' + QString::number(idEstablecimiento) +
           u'*' + QString::number(numero) + u'*' + productos + u'*' + Importe(envio) + u'*' +
           detalles.join(u';') + u'*' + comentarios + u'#';
}

// Seven parts in this order: number, time to the minute, customer, Recogen or A domicilio, Pago
// online or Efectivo, total with €, and state. States map as in Texto, with Retirado shown as
// Aceptado.
QString PedidoSim::LineaHistorico() const {
    QString estadoTexto;
    switch (estado) {
    case EstadoPedidoSim::Pendiente:
        estadoTexto = u"Pendiente"_s;
        break;
    case EstadoPedidoSim::Aceptado:
    case EstadoPedidoSim::Retirado:
        estadoTexto = u"Aceptado"_s;
        break;
    case EstadoPedidoSim::Rechazado:
        estadoTexto = u"Rechazado"_s;
        break;
    }
    return QStringList{QString::number(numero),
                       realizado.toString(u"dd/MM/yyyy HH:mm"_s),
                       cliente,
                       Recoger() ? u"Recogen"_s : u"A domicilio"_s,
                       Pagado() ? u"Pago online"_s : u"Efectivo"_s,
                       Importe(Total()) + u"€"_s,
                       estadoTexto}
        .join(u" - "_s);
}

// Holds a reference to the menu, which must outlive the generator; the seed fixes the whole random
// sequence.
GeneradorPedidos::GeneradorPedidos(const Carta& carta, unsigned semilla)
    : carta(carta), azar(semilla) {}

// Both ends are inclusive, so Entero(1, 5) can return 1 or 5; each call builds a fresh
// distribution over the shared engine.
int GeneradorPedidos::Entero(int minimo, int maximo) {
    return std::uniform_int_distribution<int>(minimo, maximo)(azar);
}

// True with probability p, so p = 0 never passes and p = 1 always does.
bool GeneradorPedidos::Probabilidad(double p) {
    return std::uniform_real_distribution<double>(0, 1)(azar) < p;
}

PedidoSim GeneradorPedidos::Nuevo(int numero, const PeticionPedido& peticion,
                                  const QDateTime& ahora) {
    PedidoSim p;
    p.numero = numero;
    p.realizado = ahora;

    // Products marked noCarro are never ordered. The menu must offer at least one product without
    // that mark, because Elegir indexes into this list.
    QList<ProductoCarta> enCarro;
    for (const ProductoCarta& producto : carta.Productos()) {
        if (!producto.noCarro) {
            enCarro.append(producto);
        }
    }
    const int lineas = Entero(1, 5);
    for (int i = 0; i < lineas; ++i) {
        const ProductoCarta& producto = Elegir(enCarro);
        LineaPedidoSim l;
        // Quantity is 1 when the 1–10 draw is 7 or less (70%); otherwise a second draw gives 2 to
        // 4.
        l.cantidad = Entero(1, 10) <= 7 ? 1 : Entero(2, 4);
        l.idProducto = producto.id;
        l.idCategoria = producto.idCategoria;
        l.nombre = producto.nombre;
        l.precio = producto.precio;
        // Each option group is filled with 80% chance. The choice's name is appended after " - "
        // and its supplement is added to the unit price, so 8.00 plus a 1.50 option gives 9.50 per
        // unit.
        for (const QList<OpcionCarta>& grupo : producto.opciones) {
            if (Probabilidad(0.8)) {
                const OpcionCarta& opcion = Elegir(grupo);
                l.nombre += u" - "_s + opcion.nombre;
                l.precio += opcion.suplemento;
            }
        }
        l.lineasCocina = producto.lineasCocina;
        p.lineas.append(l);
    }

    // A request field wins; otherwise delivery is 60% home. Payment splits on a 0–9 draw: 0–5
    // online (60%), 6–7 cash (20%), 8–9 cash with change (20%). value_or evaluates its argument
    // first, so the draws happen even when the request fixes the field, and later draws stay
    // aligned with unrequested runs.
    p.entrega = peticion.entrega.value_or(Probabilidad(0.6) ? TipoEntrega::Domicilio
                                                            : TipoEntrega::Recoger);
    const int sorteoPago = Entero(0, 9);
    p.pago = peticion.pago.value_or(sorteoPago < 6   ? TipoPago::Online
                                    : sorteoPago < 8 ? TipoPago::Efectivo
                                                     : TipoPago::EfectivoConCambio);
    // Scheduled with 15% chance unless the request decides.
    p.programado = peticion.programado.value_or(Probabilidad(0.15));
    if (p.programado) {
        // A whole quarter of an hour, at least an hour ahead.
        QDateTime para = ahora.addSecs(60 * Entero(60, 180));
        para.setTime(QTime(para.time().hour(), para.time().minute() / 15 * 15));
        p.para = para;
    }

    p.cliente = Elegir(Nombres);
    // "6" followed by eight digits from 10000000 to 99999999, nine digits in all.
    p.telefono = u"6%1"_s.arg(Entero(10000000, 99999999));
    p.direccion = Elegir(Calles);
    // Delivery costs a flat 2.5 and pickup costs nothing, so this must follow the choice of
    // entrega.
    p.envio = p.Recoger() ? 0 : 2.5;
    p.pedidosAnteriores = Entero(0, 25);
    // A requested comment, even an empty one, replaces the draw, which still consumes a random
    // number.
    p.comentarios = peticion.comentario.value_or(Elegir(Comentarios));

    switch (p.pago) {
    case TipoPago::Online:
        // A quarter of online payments are PayPal, which adds a 0.35 fee to Total.
        p.metodoPago = Probabilidad(0.25) ? u"PayPal"_s : u"Tarjeta"_s;
        if (p.metodoPago == u"PayPal"_s) {
            p.comisionPaypal = 0.35;
        }
        break;
    case TipoPago::Efectivo:
        p.metodoPago = u"Efectivo"_s;
        break;
    case TipoPago::EfectivoConCambio:
        p.metodoPago = u"Efectivo"_s;
        break;
    }

    // The discount is a tenth of the gross, capped at 3.0, so Bruto 20.00 gives 2.00 and Bruto
    // 45.00 gives 3.00. It reads Bruto, so it must follow the lines.
    if (peticion.promocion.value_or(Probabilidad(0.2))) {
        p.codigoPromocion = Elegir(Codigos);
        p.quienAsume = Entero(0, 2);
        p.descuento = std::min(3.0, p.Bruto() / 10);
    }
    // Runs last because it needs the final total with discount and fee. A total under 20 pays with
    // 20, under 50 with 50, otherwise with 100, and 100 or more pays with 200, so 23.40 pays with
    // 50.
    if (p.pago == TipoPago::EfectivoConCambio) {
        // The next round note above the total.
        const double total = p.Total();
        p.cambioDe = total < 20 ? 20 : total < 50 ? 50 : 100;
        if (p.cambioDe <= total) {
            p.cambioDe = 200;
        }
    }
    return p;
}

// Draws one of the fixed questions from the shared engine, advancing the same sequence that orders
// use.
QString GeneradorPedidos::PreguntaCliente() {
    return Elegir(Preguntas);
}
