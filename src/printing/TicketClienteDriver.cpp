/*
 * Records one copy of the customer ticket onto a PaginaGrabada through DibujoDriver, from the
 * business name and date down to the footer text. The product, comments and customer blocks are
 * shared with the kitchen driver ticket. Each drawing call uses the size last chosen by Grande,
 * Pequenna or Tamanno, so every block sets its size before it draws. The page is started with
 * Empezar and closed with Terminar before it is returned.
 */
#include "printing/TicketClienteDriver.h"

#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "orders/ContenidoPedido.h"
#include "orders/LeerPedido.h"
#include "platform/FormatoEspannol.h"
#include "platform/Reloj.h"
#include "printing/DibujoDriver.h"
#include "printing/FlujoESCPOS.h"
#include "printing/TicketCliente.h"

using namespace Qt::StringLiterals;

namespace {

// Compared with pedido.Para as a whole: any other value counts as a scheduled order.
const QString ParaAhora = u"Para: Ahora"_s;

// The state lines, each after a margin; whether the expected time follows.
bool BloqueEstadoDriver(DibujoDriver& d, const Pedido& pedido) {
    const auto linea = [&d](const QString& texto) {
        d.Margen();
        d.Dibujar(texto);
    };
    // Read once and used both for the estimate test and for the return value; it is nullopt when
    // TiempoEstimado is not a number.
    const std::optional<double> minutos = LeerNumeroTicket(pedido.TiempoEstimado);
    bool hora = d.impresora.MostrarHoraEntrega;
    // Any state that is not accepted prints nothing more, except a rejection, which prints its
    // state and reason. No time follows in either case.
    if (!EsEstadoAceptado(pedido.Estado)) {
        if (pedido.Estado == u"Rechazado"_s) {
            linea(pedido.Estado);
            linea(pedido.MotivoRechazo);
        }
        return false;
    }
    if (pedido.Para != ParaAhora) {
        // A scheduled order already says when; an estimate would contradict it.
        linea(pedido.Estado);
        return false;
    }
    // With MostrarHoraEntrega off, the state and the minutes go on two lines whatever
    // TiempoEstimado holds. With it on, "20" prints the state and ": 20 Minutos" on one line. "0"
    // or a non-number prints "No especificado" and clears hora.
    if (!hora) {
        linea(pedido.Estado);
        linea(pedido.TiempoEstimado + u" Minutos"_s);
    } else if (minutos && *minutos != 0) {
        linea(pedido.Estado + u": "_s + pedido.TiempoEstimado + u" Minutos"_s);
    } else {
        linea(pedido.Estado + u": No especificado"_s);
        hora = false;
    }
    // True only on the middle branch, where hora is still set and minutos is a nonzero number.
    return hora && minutos.has_value();
}

} // namespace

QString TextoProductoDriver(const DibujoDriver& d, const LineaProducto& producto, bool conPrecio) {
    const ClassConfigImpresora& imp = d.impresora;
    // Options are reformed before wrapping, and the price is added after it, so the wrap width
    // counts only the product text. Upper case comes last and covers the price as well.
    QString texto = QString::number(producto.Cantidad) + u" X "_s + producto.Nombre;
    if (imp.SaltoLineaOpciones) {
        texto = ReformarOpciones(texto);
    }
    texto = AjustarLineasDriver(texto, imp.AnchoPapel, imp.FactorFuente, d.TamannoActual());
    if (conPrecio) {
        texto = d.ConPrecio(texto, u" "_s + producto.Precio + u"€"_s);
    }
    return imp.ProductosYComentariosMayus ? texto.toUpper() : texto;
}

void ComentariosDriver(DibujoDriver& d, const Pedido& pedido) {
    const ClassConfigImpresora& imp = d.impresora;
    d.Separador();
    d.Tamanno(imp.TamannoFuentePequenna + 2);
    d.Dibujar(u"Comentarios:"_s);
    // The heading takes its own size above. The comments then take the large or the small size
    // according to ProductosYComentariosGrande.
    imp.ProductosYComentariosGrande ? d.Grande() : d.Pequenna();
    d.Dibujar(imp.ProductosYComentariosMayus ? pedido.Comentarios.toUpper() : pedido.Comentarios);
}

void ClienteDriver(DibujoDriver& d, const Pedido& pedido) {
    d.impresora.DatosClienteYEnvioGrande ? d.Grande() : d.Pequenna();
    d.Margen();
    // The \r\n puts the name on the line below the label.
    d.Dibujar(u"Cliente: \r\n"_s + pedido.Cliente);
    d.Dibujar(u"Teléfono: "_s + pedido.Telefono);
    d.Dibujar(pedido.FormaEntrega);
}

PaginaGrabada TicketClienteDriver(const ClassConfigImpresora& impresora, const Pedido& pedido,
                                  const ConfigGeneral& config, const Reloj& reloj) {
    PaginaGrabada pagina;
    DibujoDriver d(impresora, pagina);
    d.Empezar();
    d.LineasVacias(impresora.NumLineasBlancoInicio);
    d.Grande();
    d.Dibujar(config.nombre);
    d.Separador();
    d.Margen();
    d.Pequenna();
    d.DibujarSinAjustar(FormatoFechaHora(reloj.Ahora()));
    d.Margen();
    d.Grande();
    d.Dibujar(config.textocabecera);
    d.Separador();
    d.Margen();
    d.Grande();
    d.DibujarSinAjustar(u"Ped. Nº: "_s + pedido.NumeroPedido);
    d.Margen();
    d.Pequenna();
    if (impresora.ProductosYComentariosGrande) {
        d.Grande();
    }
    // Each product is drawn unwrapped because TextoProductoDriver has already wrapped it at the
    // size set just above.
    for (const LineaProducto& producto : pedido.Productos) {
        if (impresora.MostrarSeparadorProductos) {
            d.Separador();
        }
        d.DibujarSinAjustar(TextoProductoDriver(d, producto, true));
    }
    if (!pedido.Comentarios.isEmpty()) {
        ComentariosDriver(d, pedido);
    }

    d.Pequenna();
    d.Separador();
    const auto conMargen = [&d](const QString& texto) {
        d.Margen();
        d.Dibujar(texto);
    };
    // Shipping and discount always print. Gross total, PayPal fee and promotion print only under
    // their flag or when present.
    conMargen(u"Importe envío: "_s + pedido.ImporteEnvio);
    if (impresora.MostrarTotalBruto) {
        conMargen(u"Total Bruto: "_s + pedido.TotalBruto);
    }
    if (ImportePositivo(pedido.ComisionPaypal)) {
        conMargen(u"Comisión Paypal: "_s + pedido.ComisionPaypal);
    }
    conMargen(u"Descuento: "_s + pedido.ImporteDescuento);
    if (!pedido.CodigoPromocion.isEmpty() && config.mostrarcprtic) {
        conMargen(u"Promoción: "_s + pedido.CodigoPromocion);
    }

    d.Margen();
    // With Columnas() at 24 and Total "25,50", 24 - 7 for "Total: " - 5 leaves 12 spaces, so the
    // line fills exactly 24 columns.
    d.Grande();
    // The amount ends at the right margin of a large line.
    d.Dibujar(u"Total: "_s + Espacios(d.Columnas() - 7 - static_cast<int>(pedido.Total.size())) +
              pedido.Total);

    d.Separador();
    ClienteDriver(d, pedido);

    d.Separador();
    d.Margen();
    d.Pequenna();
    d.Dibujar(u"Realizado el:"_s);
    d.DibujarSinAjustar(pedido.RealizadoEl);
    d.Margen();
    // A scheduled time is drawn large, while "Para: Ahora" stays small.
    pedido.Para != ParaAhora ? d.Grande() : d.Pequenna();
    d.Dibujar(pedido.Para);
    if (!pedido.ParaComplemento.isEmpty()) {
        d.Dibujar(pedido.ParaComplemento);
    }
    d.Pequenna();
    d.Dibujar(u"Pedidos anteriores: "_s + pedido.PedidosAnteriores);
    d.Margen();
    d.Grande();
    d.Dibujar(pedido.EstadoPago);
    d.Pequenna();
    d.Dibujar(u"Método de pago: "_s + pedido.MetodoPago);
    if (!pedido.Cambio.isEmpty()) {
        d.Dibujar(u"Cambio: "_s + pedido.Cambio);
    }

    d.Separador();
    // The state block comes after the payment block, and its result decides whether the expected
    // delivery time is drawn.
    const bool hora = BloqueEstadoDriver(d, pedido);
    d.Grande();
    if (hora) {
        d.Grande();
        d.Dibujar(HoraPrevistaEntrega(pedido));
    }

    d.Pequenna();
    d.Separador();
    d.Dibujar(config.textopiepagina);
    // The trailing lines and Terminar close the recording, and the page is returned only after
    // them.
    d.LineasFinales(impresora.NumLineasBlancoFinal);
    d.Terminar();
    return pagina;
}
