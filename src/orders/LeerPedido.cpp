/*
 * Turns the backend's order text into a Pedido and a readable multi-block text, and also decides
 * when an order counts as framed text and when delivery is due. Leer splits the text into "*"
 * sections and fills the record through LeerProducto, LeerDetalles and LeerEstadoYEntrega, reading
 * the ";" details twice. It stops at the first field error, which is returned as an
 * ErrorEjecucion; anything already filled stays in the record. Lectura carries the facts that
 * TextoLegible needs beyond the record, such as whether the time block was complete, whether
 * change was given and the raw comments.
 */
#include "orders/LeerPedido.h"

#include "core/ConfigGeneral.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "orders/ContenidoPedido.h"
#include "platform/Dialogos.h"

#include <QStringList>
#include <QTime>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString FinLinea = u"\r\n"_s;
const QString SeparadorBloques = u"\r\n\r\n"_s;

ErrorEjecucion FueraDeIntervalo() {
    return {ErrorLecturaPedido::FueraDeIntervalo, u"Subíndice fuera del intervalo"_s};
}
ErrorEjecucion TiposNoCoinciden() {
    return {ErrorLecturaPedido::TiposNoCoinciden, u"No coinciden los tipos"_s};
}
ErrorEjecucion Desbordamiento() {
    return {ErrorLecturaPedido::Desbordamiento, u"Desbordamiento"_s};
}

// Field i of a cut text; a missing field stops the reading.
ErrorEjecucion Texto(const QStringList& campos, qsizetype i, QString& destino) {
    // A negative index is never passed; every caller uses a fixed position.
    if (i >= campos.size()) {
        return FueraDeIntervalo();
    }
    destino = campos[i];
    return {};
}

// An integer field: surrounding blanks and a sign are allowed, nothing else but digits. A number
// that does not fit the destination is an overflow, not a type mismatch.
template <typename Entero>
ErrorEjecucion Numero(const QStringList& campos, qsizetype i, Entero& destino) {
    if (i >= campos.size()) {
        return FueraDeIntervalo();
    }
    const QString limpio = campos[i].trimmed();
    qsizetype pos = 0;
    bool negativo = false;
    // One leading sign at most: "+" or "-" alone, or an empty field, is a type mismatch, not a
    // zero.
    if (pos < limpio.size() && (limpio[pos] == u'-' || limpio[pos] == u'+')) {
        negativo = limpio[pos] == u'-';
        ++pos;
    }
    if (pos == limpio.size()) {
        return TiposNoCoinciden();
    }
    qint64 valor = 0;
    bool desborda = false;
    for (; pos < limpio.size(); ++pos) {
        const QChar c = limpio[pos];
        if (c < u'0' || c > u'9') {
            return TiposNoCoinciden();
        }
        // Keep reading past the range so that a later letter is still a type mismatch.
        if (!desborda) {
            valor = valor * 10 + (c.unicode() - u'0');
            // The limit is one past the qint32 maximum so that "-2147483648" still fits after
            // negation. Once above it, accumulation stops, and the value can no longer grow past
            // qint64.
            desborda = valor > qint64{std::numeric_limits<qint32>::max()} + 1;
        }
    }
    if (negativo) {
        valor = -valor;
    }
    // The destination's own range decides last: "40000" reads fine as a number but overflows a
    // qint16 destination.
    if (desborda || valor < std::numeric_limits<Entero>::min() ||
        valor > std::numeric_limits<Entero>::max()) {
        return Desbordamiento();
    }
    destino = static_cast<Entero>(valor);
    return {};
}

// The acceptance moment as the backend writes it; nothing when it is not a date.
std::optional<QDateTime> FechaDeTexto(const QString& texto) {
    const QString limpio = texto.trimmed();
    // Formats are tried in order and the first valid parse wins. A day written with no time at all
    // falls through to the start of that day.
    for (const QString& formato : {u"d/M/yyyy H:mm:ss"_s, u"d/M/yyyy H:mm"_s,
                                   u"yyyy-MM-dd H:mm:ss"_s, u"yyyy-MM-ddTH:mm:ss"_s}) {
        const QDateTime momento = QDateTime::fromString(limpio, formato);
        if (momento.isValid()) {
            return momento;
        }
    }
    const QDate dia = QDate::fromString(limpio, u"d/M/yyyy"_s);
    if (dia.isValid()) {
        return dia.startOfDay();
    }
    return std::nullopt;
}

// What the readable text needs beyond the record itself.
struct Lectura {
    QString quienAsume; // details field 14 as sent
    bool horaCompleta = false;
    bool conCambio = false;
    QString comentarios; // sections 6 and later, closing "#" still on
};

QString QuienAsumeTexto(qint16 valor) {
    switch (valor) {
    // Any value other than 0, 1 or 2 adds nothing to the block.
    case 0:
        return u" (Asume Brinzola)"_s;
    case 1:
        return u" (Asume Establecimiento)"_s;
    case 2:
        return u" (Asume Establecimiento y Brinzola)"_s;
    default:
        return {};
    }
}

QString TextoLegible(const Pedido& p, const Lectura& l, const ConfigGeneral& config) {
    QString productos = u"Productos: "_s;
    for (const LineaProducto& linea : p.Productos) {
        productos += FinLinea + QString::number(linea.Cantidad) + u" X "_s + linea.Nombre + u" "_s +
                     linea.Precio + u"€"_s;
    }
    QStringList bloques{p.NumeroPedido, productos, u"Importe envío: "_s + p.ImporteEnvio,
                        u"Comisión Paypal: "_s + p.ComisionPaypal,
                        u"Importe descuento: "_s + p.ImporteDescuento};
    if (!p.CodigoPromocion.isEmpty()) {
        if (config.mostrarcpr) {
            bloques.append(u"Código de Promoción: "_s + p.CodigoPromocion);
        }
        // Appended to whatever block ends the text at this point.
        if (!l.quienAsume.isEmpty() && config.mostrarquiena) {
            bloques.last() += QuienAsumeTexto(p.QuienAsume);
        }
    }
    bloques.append(u"TOTAL PEDIDO: "_s + p.Total);
    bloques.append(u"Cliente: "_s + p.Cliente);
    bloques.append(u"Forma de entrega / dirección: "_s + p.FormaEntrega);
    bloques.append(u"Realizado el: "_s + p.RealizadoEl);
    if (!l.horaCompleta) {
        bloques.append(p.Para);
    }
    bloques.append(u"Pedidos anteriores: "_s + p.PedidosAnteriores);
    // Any EstadoPago other than exactly "PAGADO" is shown as "No Pagado".
    bloques.append(p.EstadoPago == u"PAGADO" ? u"PAGADO"_s : u"No Pagado"_s);
    bloques.append(u"Forma de Pago: "_s + p.MetodoPago);
    if (l.conCambio) {
        bloques.append(u"Cambio: "_s + p.Cambio);
    }
    bloques.append(u"Teléfono: "_s + p.Telefono);
    // The closing "#" is the last character of the text here, even with no comments at all.
    QString comentarios = u"Comentarios: "_s + l.comentarios;
    // Removes only the trailing "#": comments "hola*adios#" show as "Comentarios: hola*adios".
    comentarios.chop(1);
    bloques.append(comentarios);
    if (EsEstadoAceptado(p.Estado)) {
        bloques.append(u"Estado: "_s + p.Estado);
        bloques.append(u"Tiempo Estimado: "_s + p.TiempoEstimado + u" Minutos"_s);
    } else if (p.Estado == u"Rechazado") {
        bloques.append(u"Estado: "_s + p.Estado);
        bloques.append(u"Motivo Rechazo: "_s + p.MotivoRechazo);
    }
    return bloques.join(SeparadorBloques);
}

ErrorEjecucion LeerProducto(const QString& texto, LineaProducto& linea) {
    // Fields are split by "%": fewer than five fail on a missing field, while a sixth, when
    // present, holds the kitchen lines.
    const QStringList campos = texto.split(u'%');
    if (auto e = Numero(campos, 0, linea.Cantidad); e.HayError()) {
        return e;
    }
    if (auto e = Texto(campos, 1, linea.Nombre); e.HayError()) {
        return e;
    }
    if (auto e = Texto(campos, 2, linea.Precio); e.HayError()) {
        return e;
    }
    if (auto e = Numero(campos, 3, linea.IdProducto); e.HayError()) {
        return e;
    }
    if (auto e = Numero(campos, 4, linea.IdCategoria); e.HayError()) {
        return e;
    }
    if (campos.size() > 5) {
        linea.LineasCocina = campos[5];
    }
    return {};
}

// Details field i followed by "€".
ErrorEjecucion Importe(const QStringList& campos, qsizetype i, QString& destino) {
    if (auto e = Texto(campos, i, destino); e.HayError()) {
        return e;
    }
    destino += u"€"_s;
    return {};
}

// Section 5. The fill order matters: it decides what a short details section leaves behind.
ErrorEjecucion LeerDetalles(const QStringList& d, Pedido& p, Lectura& l) {
    // Index 13 is read first, so a details section with fewer than 14 fields fails before anything
    // is filled. With exactly 16 fields, the commission, discount, promotion code, quienAsume
    // (when there is a code) and Total are filled before index 16 stops the reading.
    if (auto e = Importe(d, 13, p.ComisionPaypal); e.HayError()) {
        return e;
    }
    if (auto e = Importe(d, 0, p.ImporteDescuento); e.HayError()) {
        return e;
    }
    if (auto e = Texto(d, 12, p.CodigoPromocion); e.HayError()) {
        return e;
    }
    if (!p.CodigoPromocion.isEmpty()) {
        // The field is read as text first, and parsed as a number only when it is not empty, so an
        // empty field does not cause a type mismatch.
        if (auto e = Texto(d, 14, l.quienAsume); e.HayError()) {
            return e;
        }
        if (!l.quienAsume.isEmpty()) {
            if (auto e = Numero(d, 14, p.QuienAsume); e.HayError()) {
                return e;
            }
        }
    }
    if (auto e = Importe(d, 1, p.Total); e.HayError()) {
        return e;
    }
    if (auto e = Importe(d, 16, p.TotalBruto); e.HayError()) {
        return e;
    }
    if (auto e = Texto(d, 3, p.Cliente); e.HayError()) {
        return e;
    }
    if (auto e = Texto(d, 4, p.FormaEntrega); e.HayError()) {
        return e;
    }
    QString bloqueHora;
    if (auto e = Texto(d, 5, bloqueHora); e.HayError()) {
        return e;
    }
    const QStringList hora = bloqueHora.split(u"%%"_s);
    // split always returns at least one piece, so hora[0] exists even without "%%". Exactly four
    // pieces count as a complete time block, and then the time text itself stays out of the
    // readable text.
    p.RealizadoEl = hora[0];
    if (auto e = Texto(hora, 1, p.Para); e.HayError()) {
        return e;
    }
    l.horaCompleta = hora.size() == 4;
    if (l.horaCompleta) {
        p.ParaComplemento = hora[2];
        p.ParaMarca = hora[3] != u"n";
    }
    if (auto e = Texto(d, 6, p.PedidosAnteriores); e.HayError()) {
        return e;
    }
    QString pago;
    if (auto e = Texto(d, 7, pago); e.HayError()) {
        return e;
    }
    // Only the exact payment code "6" marks the order as paid.
    p.EstadoPago = pago == u"6" ? u"PAGADO"_s : u"NO Pagado"_s;
    QString metodo;
    if (auto e = Texto(d, 8, metodo); e.HayError()) {
        return e;
    }
    if (metodo.contains(u"Cambio")) {
        const QStringList partes = metodo.split(u" Cambio: "_s);
        // "Efectivo Cambio: 20" gives method "Efectivo" and change "20". If "Cambio" appears
        // without the full separator, there is only one piece, and reading index 1 fails.
        p.MetodoPago = partes[0].trimmed();
        // "Cambio" without the full separator leaves no change part to read.
        if (auto e = Texto(partes, 1, p.Cambio); e.HayError()) {
            return e;
        }
        l.conCambio = true;
    } else {
        p.MetodoPago = metodo;
    }
    return Texto(d, 9, p.Telefono);
}

ErrorEjecucion LeerEstadoYEntrega(const QStringList& d, Pedido& p) {
    if (auto e = Texto(d, 10, p.Estado); e.HayError()) {
        return e;
    }
    if (EsEstadoAceptado(p.Estado)) {
        if (auto e = Texto(d, 11, p.TiempoEstimado); e.HayError()) {
            return e;
        }
    } else if (p.Estado == u"Rechazado") {
        if (auto e = Texto(d, 11, p.MotivoRechazo); e.HayError()) {
            return e;
        }
    }
    QString campo;
    if (auto e = Texto(d, 15, campo); e.HayError()) {
        return e;
    }
    // Only exactly "1" sets WebParticular.
    p.WebParticular = campo == u"1";
    if (auto e = Texto(d, 17, campo); e.HayError()) {
        return e;
    }
    if (!campo.isEmpty()) {
        // A text that is not a date leaves FechaAceptado as VaciarPedido set it, without an error.
        if (const std::optional<QDateTime> fecha = FechaDeTexto(campo)) {
            p.FechaAceptado = *fecha;
        }
    }
    if (auto e = Texto(d, 18, campo); e.HayError()) {
        return e;
    }
    // Both an empty field and the literal "null" leave TipoReparto untouched.
    if (!campo.isEmpty() && campo != u"null") {
        p.TipoReparto = campo;
    }
    return {};
}

ErrorEjecucion Leer(const QString& textoPedido, Pedido& p, Lectura& l) {
    // The record is cleared before anything else, so on an error it holds only what this text
    // filled.
    const QStringList secciones = CorregirUTF8(textoPedido).split(u'*');
    VaciarPedido(p);
    if (auto e = Texto(secciones, 2, p.NumeroPedido); e.HayError()) {
        return e;
    }
    if (secciones.size() <= 3) {
        return FueraDeIntervalo();
    }
    // Every line ends with ";": the piece after the last one is not a product.
    const QStringList lineas = secciones[3].split(u';');
    // For "a%b%1.5%3%4;c%d%2%3%4;" the pieces are three and the products two; a section with no
    // ";" at all has no products and fails.
    const qsizetype cuantas = lineas.size() - 1;
    if (cuantas < 1) {
        return FueraDeIntervalo();
    }
    p.Productos.resize(cuantas);
    for (qsizetype i = 0; i < cuantas; ++i) {
        if (auto e = LeerProducto(lineas[i], p.Productos[i]); e.HayError()) {
            return e;
        }
        const qsizetype campos = lineas[i].count(u'%') + 1;
        // Fewer than five fields have already failed in LeerProducto, so in practice only more
        // than six fields raise the flag, and reading continues.
        if (campos != 5 && campos != 6) {
            p.FormatoNoValido = true;
        }
    }
    if (auto e = Importe(secciones, 4, p.ImporteEnvio); e.HayError()) {
        return e;
    }
    if (secciones.size() <= 5) {
        return FueraDeIntervalo();
    }
    const QStringList detalles = secciones[5].split(u';');
    // A count that differs from CamposDetallesPedido only marks the order; the reading continues
    // as long as the fields it needs exist.
    if (detalles.size() != CamposDetallesPedido) {
        p.FormatoNoValido = true;
    }
    if (auto e = LeerDetalles(detalles, p, l); e.HayError()) {
        return e;
    }
    // Comments may themselves contain "*": put them back together.
    if (secciones.size() <= 6) {
        return FueraDeIntervalo();
    }
    // Comments follow the details, so a text with no sixth section fails before the state, the
    // acceptance time and the delivery type are read.
    l.comentarios = secciones.mid(6).join(u'*');
    p.Comentarios = l.comentarios;
    p.Comentarios.chop(1);
    return LeerEstadoYEntrega(detalles, p);
}

} // namespace

QString AvisoFormatoNoValido() {
    return u"Este pedido tiene datos con un formato no válido: compruebe el pago y la dirección "
           u"en la plataforma antes de prepararlo"_s;
}

void VaciarPedido(Pedido& pedido) {
    pedido = Pedido{};
}

bool EsTextoPedido(const QString& respuesta) {
    // A length of at least 3 requires something between the two "#", so "##" is rejected; any line
    // feed also rejects the text.
    return respuesta.size() >= 3 && respuesta.startsWith(u'#') && respuesta.endsWith(u'#') &&
           !respuesta.contains(u'\n');
}

LecturaPedido LeerPedido(const QString& textoPedido, const ConfigGeneral& config, Pedido& pedido) {
    Lectura lectura;
    // On an error the readable text is empty, and the record keeps what was read up to that point.
    if (ErrorEjecucion error = Leer(textoPedido, pedido, lectura); error.HayError()) {
        return {QString(), error};
    }
    return {TextoLegible(pedido, lectura, config), {}};
}

QString MensajeErrorEjecucion(const ErrorEjecucion& error) {
    return u"Se ha producido un error. Tipo de error = "_s + QString::number(error.numero) +
           u". Descripción: "_s + error.descripcion;
}

QString HoraPrevistaEntrega(const Pedido& pedido) {
    // With no valid acceptance moment, the count starts from 0:00.
    const QTime inicio = pedido.FechaAceptado.isValid() ? pedido.FechaAceptado.time() : QTime(0, 0);
    bool esNumero = false;
    const qint64 minutos = pedido.TiempoEstimado.trimmed().toLongLong(&esNumero);
    // Whole days do not change the hour; QTime wraps around midnight.
    const int resto = esNumero ? static_cast<int>(minutos % (24 * 60)) : 0;
    return inicio.addSecs(resto * 60).toString(u"H:mm"_s);
}
