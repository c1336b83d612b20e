/*
 * Records the kitchen ticket and the kitchen cancellation ticket of driver printers onto a
 * PaginaGrabada. Here a product belongs to the printer by its category alone: kitchen lines,
 * exclusions and extra product ids play no part, and an unreadable category item is skipped, not
 * reported. Both tickets return nullopt when the delivery filter or the categories leave nothing
 * for the printer. The header and final blocks follow the ESC/POS kitchen ticket and reuse the
 * customer driver helpers for products, comments and customer.
 */
#include "printing/TicketCocinaDriver.h"

#include "core/ClassConfigImpresora.h"
#include "core/Pedido.h"
#include "orders/LeerPedido.h"
#include "platform/FormatoEspannol.h"
#include "platform/Reloj.h"
#include "printing/DibujoDriver.h"
#include "printing/ImprimirCancelacion.h"
#include "printing/TicketCliente.h"
#include "printing/TicketClienteDriver.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QString ParaAhora = u"Para: Ahora"_s;

bool EsRecogida(const Pedido& pedido) {
    return pedido.FormaEntrega == u"Recogen"_s;
}

// FormaEnvio 2 keeps only pickups, 1 only home deliveries, and any other value both.
bool AtiendeEntrega(const ClassConfigImpresora& imp, const Pedido& pedido) {
    return !((imp.FormaEnvio == 2 && !EsRecogida(pedido)) ||
             (imp.FormaEnvio == 1 && EsRecogida(pedido)));
}

// Starts the recording. The caller draws the products, and FinalCocinaDriver ends it.
void CabeceraCocinaDriver(DibujoDriver& d, const Pedido& pedido, const Reloj& reloj) {
    const ClassConfigImpresora& imp = d.impresora;
    d.Empezar();
    d.Pequenna();
    d.LineasVacias(imp.NumLineasBlancoInicio);
    if (imp.MostrarNombreImpresora) {
        if (imp.NombreImpresoraGrande) {
            d.Grande();
        }
        d.DibujarSinAjustar(imp.NombreImpresora);
    }
    d.Pequenna();
    d.DibujarSinAjustar(FormatoFechaHora(reloj.Ahora()));
    d.Margen();
    d.Grande();
    // A scheduled time is drawn large between pairs of separators.
    if (pedido.Para != ParaAhora) {
        d.Separador();
        d.Separador();
        d.Dibujar(pedido.Para);
        if (!pedido.ParaComplemento.isEmpty()) {
            d.Dibujar(pedido.ParaComplemento);
        }
        d.Separador();
        d.Separador();
    }
    d.DibujarSinAjustar(u"Ped. Nº: "_s + pedido.NumeroPedido);
    d.Pequenna();
    d.DibujarSinAjustar(EsRecogida(pedido) ? u"Recogen"_s : u"Envío a domicilio"_s);
    d.Margen();
    d.Pequenna();
}

void FinalCocinaDriver(DibujoDriver& d, const Pedido& pedido) {
    const ClassConfigImpresora& imp = d.impresora;
    if (!pedido.Comentarios.isEmpty()) {
        ComentariosDriver(d, pedido);
    }
    if (imp.DatosClienteCocina) {
        d.Separador();
        ClienteDriver(d, pedido);
    }
    if (imp.NumPedidoYFormaenvFinal > 0) {
        d.Separador();
        d.Pequenna();
        // NumPedidoYFormaenvFinal 2 gives one blank line before the large number line.
        d.LineasVacias(imp.NumPedidoYFormaenvFinal - 1);
        d.Grande();
        d.Dibujar(pedido.NumeroPedido + u" "_s +
                  (EsRecogida(pedido) ? u"Recogen"_s : u"Envío a Dom."_s));
    }
    const std::optional<double> minutos = LeerNumeroTicket(pedido.TiempoEstimado);
    // Only a positive estimate, with MostrarHoraEntrega on, shows the expected time.
    if (imp.MostrarHoraEntrega && minutos && *minutos > 0) {
        d.Separador();
        d.Grande();
        d.Dibujar(HoraPrevistaEntrega(pedido));
    }
    d.Pequenna();
    d.LineasFinales(imp.NumLineasBlancoFinal);
    // Terminar ends the recording that CabeceraCocinaDriver started.
    d.Terminar();
}

} // namespace

bool ProductoDeCocinaDriver(const ClassConfigImpresora& impresora, const LineaProducto& producto) {
    // No listed categories means every product belongs to the printer.
    if (impresora.CategoriasIds.isEmpty()) {
        return true;
    }
    for (const QString& item : impresora.CategoriasIds.split(u',')) {
        bool valido = false;
        // Items that do not parse are skipped without error. With CategoriasIds "3, x,5", a
        // product of category 5 matches and "x" is ignored.
        const qint32 id = item.trimmed().toInt(&valido);
        if (valido && id == producto.IdCategoria) {
            return true;
        }
    }
    return false;
}

bool PedidoConcierneCocinaDriver(const ClassConfigImpresora& impresora, const Pedido& pedido) {
    if (!AtiendeEntrega(impresora, pedido)) {
        return false;
    }
    for (const LineaProducto& producto : pedido.Productos) {
        if (ProductoDeCocinaDriver(impresora, producto)) {
            return true;
        }
    }
    return false;
}

std::optional<PaginaGrabada> TicketCocinaDriver(const ClassConfigImpresora& impresora,
                                                const Pedido& pedido, const Reloj& reloj) {
    // Checked before anything is recorded, so an order with nothing for the printer gets no page.
    if (!PedidoConcierneCocinaDriver(impresora, pedido)) {
        return std::nullopt;
    }
    PaginaGrabada pagina;
    DibujoDriver d(impresora, pagina);
    CabeceraCocinaDriver(d, pedido, reloj);
    for (const LineaProducto& producto : pedido.Productos) {
        if (!ProductoDeCocinaDriver(impresora, producto)) {
            continue;
        }
        // The size is set before TextoProductoDriver, whose wrapping uses the size in force.
        if (impresora.ProductosYComentariosGrande) {
            d.Grande();
        }
        const QString texto = TextoProductoDriver(d, producto, impresora.MostrarPreciosProdCocina);
        if (impresora.MostrarSeparadorProductos) {
            d.Separador();
        }
        d.DibujarSinAjustar(texto);
    }
    FinalCocinaDriver(d, pedido);
    return pagina;
}

std::optional<PaginaGrabada> TicketCancelacionDriver(const ClassConfigImpresora& impresora,
                                                     const Pedido& pedido, const Reloj& reloj) {
    // Only DW kitchen printers that the order concerns get a cancellation page.
    if (impresora.TipoImpresion != u"DW"_s || !impresora.Cocina ||
        !PedidoConcierneCocinaDriver(impresora, pedido)) {
        return std::nullopt;
    }
    PaginaGrabada pagina;
    DibujoDriver d(impresora, pagina);
    d.Empezar();
    d.Pequenna();
    d.LineasVacias(impresora.NumLineasBlancoInicio);
    d.Dibujar(FormatoFechaHora(reloj.Ahora()));
    d.Margen();
    d.Grande();
    // TextoCancelacion, a UTF-16 text from ImprimirCancelacion, is joined directly before the
    // order number.
    d.Dibujar(QString::fromUtf16(TextoCancelacion) + pedido.NumeroPedido);
    d.LineasFinales(impresora.NumLineasBlancoFinal);
    d.Terminar();
    return pagina;
}
