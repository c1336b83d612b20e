/*
 * Builds the ESC/POS kitchen ticket. For each product it decides whether the printer prepares it,
 * either by kitchen lines that name the printer or by the record's exclusion, category and
 * extra-product id lists, and writes the selected lines through one EscritorTicket. The connection
 * opens, with the header, only before the first selected line, so an order with nothing for the
 * printer never touches the port. Parse failures in id lists or kitchen entries go into one
 * ErrorEjecucion that stops the copy. PedidoConcierneCocina applies the same selection without
 * printing.
 */
#include "printing/TicketCocina.h"

#include "core/ClassConfigImpresora.h"
#include "core/Pedido.h"
#include "orders/LeerPedido.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QString ParaAhora = u"Para: Ahora"_s;
const QString TextoLibre = u"TEXTOLIBRE"_s;

// An exact match on the delivery text; any other FormaEntrega counts as home delivery.
bool EsRecogida(const Pedido& pedido) {
    return pedido.FormaEntrega == u"Recogen"_s;
}

// A whole number as the configuration and the kitchen entries write it.
std::optional<qint64> LeerEntero(const QString& texto, const QString& que, ErrorEjecucion& error) {
    // The text is trimmed first, so " 12 " reads as 12. A sign is allowed only in first place and
    // never on its own, so "+" or "1-2" fail as non-numbers.
    const QString limpio = texto.trimmed();
    bool digitos = !limpio.isEmpty();
    for (qsizetype i = 0; i < limpio.size(); ++i) {
        const QChar c = limpio.at(i);
        const bool signo = i == 0 && (c == u'-' || c == u'+') && limpio.size() > 1;
        if (!signo && (c < u'0' || c > u'9')) {
            digitos = false;
        }
    }
    if (!digitos) {
        error = {ErrorIdNoNumerico, que + u" \""_s + texto + u"\" no es un número entero"_s};
        return std::nullopt;
    }
    bool valido = false;
    // Parsed as a 32-bit int, so digits that pass the check but exceed its range, such as
    // "3000000000", give the overflow error instead.
    const qint32 valor = limpio.toInt(&valido);
    if (!valido) {
        error = {ErrorIdDesbordamiento, que + u" \""_s + texto + u"\" está fuera de intervalo"_s};
        return std::nullopt;
    }
    return valor;
}

// Items are read one by one up to the first match, so a bad item after it is never reached.
bool EnLista(const QStringList& lista, qint32 id, const QString& que, ErrorEjecucion& error) {
    // A bad item sets error and returns false, the same result as no match, so callers must test
    // error as well as the result.
    for (const QString& item : lista) {
        const std::optional<qint64> valor = LeerEntero(item, que, error);
        if (!valor) {
            return false;
        }
        if (*valor == id) {
            return true;
        }
    }
    return false;
}

QStringList Ids(const QString& texto) {
    // An empty list gives no items, rather than one empty item that would fail as a non-number.
    return texto.isEmpty() ? QStringList() : texto.split(u',');
}

// The delivery filter: a pickup-only printer skips home deliveries and the reverse.
bool AtiendeEntrega(const ClassConfigImpresora& imp, const Pedido& pedido) {
    // FormaEnvio 2 prints only pickups, 1 only home deliveries, and any other value both.
    return !((imp.FormaEnvio == 2 && !EsRecogida(pedido)) ||
             (imp.FormaEnvio == 1 && EsRecogida(pedido)));
}

// A product without kitchen lines: not excluded, and in the printer's categories (all of them
// when none is listed) or among its extra products.
bool SeleccionadoPorCategoria(const ClassConfigImpresora& imp, const LineaProducto& producto,
                              ErrorEjecucion& error) {
    // Exclusion is checked before every other list. EnLista also returns false on a bad item,
    // hence the separate error test.
    if (EnLista(Ids(imp.ProductosExcepIds), producto.IdProducto, u"El producto excluido"_s,
                error) ||
        error.HayError()) {
        return false;
    }
    const QStringList categorias = Ids(imp.CategoriasIds);
    // Short-circuit order. With no categories the product is selected without reading
    // ProductosIds; otherwise the category is checked, then the extra ids. With CategoriasIds
    // "3,5", category 5 is selected, and category 7 only if its product id is in ProductosIds.
    const bool seleccionado =
        categorias.isEmpty() ||
        EnLista(categorias, producto.IdCategoria, u"La categoría"_s, error) ||
        (!error.HayError() &&
         EnLista(Ids(imp.ProductosIds), producto.IdProducto, u"El producto"_s, error));
    return seleccionado && !error.HayError();
}

// A product with kitchen lines belongs to the printers its entries name ("TEXTOLIBRE" names
// none: a free text only follows the product to a named printer).
bool LineasNombranImpresora(const ClassConfigImpresora& imp, const LineaProducto& producto) {
    // The same test as the first pass of TicketCocina::LineasCocina, so PedidoConcierneCocina can
    // decide without printing.
    for (const QString& entrada : producto.LineasCocina.split(u"&&"_s)) {
        const QString destino = entrada.section(u"//"_s, 0, 0);
        if (destino != TextoLibre && destino == imp.NombreImpresora) {
            return true;
        }
    }
    return false;
}

// Prints one kitchen copy of a cleaned order. Imprimir walks the products, and each selected line
// opens the ticket through AntesDeLinea when needed. Final adds the closing blocks only if
// something opened the ticket. error is shared by every step and checked after each product.
class TicketCocina {
public:
    TicketCocina(const ClassConfigImpresora& impresora, const Pedido& pedido, EntornoTicket entorno)
        : imp(impresora), pedido(pedido), t(impresora, entorno),
          columnas(ColumnasEfectivas(imp.EPNumColumnas, imp.EPComDobleAltoActivar,
                                     imp.ProductosYComentariosGrande)) {}

    ErrorEjecucion Imprimir() {
        // An order the delivery filter leaves out returns no error and never opens the port.
        if (!AtiendeEntrega(imp, pedido)) {
            return {};
        }
        for (const LineaProducto& producto : pedido.Productos) {
            Producto(producto);
            // Closing with error shows the failure and ends the copy, so the products after the
            // failing one are not printed.
            if (error.HayError()) {
                return t.Cerrar(error);
            }
        }
        // No product reached AntesDeLinea, so there is no ticket to finish.
        if (!t.Abierto()) {
            return {};
        }
        Final();
        return t.Cerrar();
    }

private:
    void Producto(const LineaProducto& producto) {
        // Kitchen lines replace the category selection for this product entirely.
        if (!producto.LineasCocina.isEmpty()) {
            LineasCocina(producto);
            return;
        }
        if (!SeleccionadoPorCategoria(imp, producto, error)) {
            return;
        }
        QString texto = QString::number(producto.Cantidad) + u" X "_s + producto.Nombre;
        if (imp.SaltoLineaOpciones) {
            texto = ReformarOpciones(texto);
        }
        // The name and the price are cleaned here, which is why the line is written with
        // LineaLimpia rather than Linea.
        texto = Limpiar(imp, texto);
        const QString precio = Limpiar(imp, u" "_s + producto.Precio + u"€"_s);
        // The header, separator and large size must come before the text, and the size is reset
        // with Normal after it.
        AntesDeLinea();
        if (imp.ProductosYComentariosMayus) {
            texto = texto.toUpper();
        }
        if (imp.MostrarPreciosProdCocina) {
            t.LineaConImporte(texto, precio, columnas);
        } else {
            t.LineaLimpia(texto);
        }
        t.Normal();
    }

    // Entries "impresora//unidades//texto" and "TEXTOLIBRE//texto" separated by "&&".
    void LineasCocina(const LineaProducto& producto) {
        // Two passes. The first splits every entry and notes whether any entry other than
        // TEXTOLIBRE names this printer, because the free texts print only when one does.
        QList<QStringList> entradas;
        bool nombrada = false;
        for (const QString& entrada : producto.LineasCocina.split(u"&&"_s)) {
            entradas.append(entrada.split(u"//"_s));
            const QString& destino = entradas.last().constFirst();
            nombrada = nombrada || (destino != TextoLibre && destino == imp.NombreImpresora);
        }
        for (const QStringList& partes : entradas) {
            if (partes.constFirst() == TextoLibre) {
                if (!nombrada) {
                    continue;
                }
                // A missing part records the error and abandons the rest of this product's
                // entries; Imprimir then closes with that error.
                if (!Partes(partes, 2)) {
                    return;
                }
                // Free texts go as written: only the PC858 mapping applies.
                EnviarLineaProducto(partes.at(1));
            } else if (partes.constFirst() == imp.NombreImpresora) {
                if (!Partes(partes, 3)) {
                    return;
                }
                // The units per product unit multiply Cantidad. On printer P, Cantidad 2 and the
                // entry "P//3//Pan" print "6 X Pan".
                const std::optional<qint64> porUnidad =
                    LeerEntero(partes.at(1), u"Las unidades de la línea de cocina"_s, error);
                if (!porUnidad) {
                    return;
                }
                QString texto =
                    QString::number(producto.Cantidad * *porUnidad) + u" X "_s + partes.at(2);
                if (imp.SaltoLineaOpciones) {
                    texto = ReformarOpciones(texto);
                }
                EnviarLineaProducto(Limpiar(imp, texto));
            }
        }
    }

    // Counts the parts left after splitting on "//", so "TEXTOLIBRE" alone has 1 of the 2 parts a
    // free text needs.
    bool Partes(const QStringList& partes, int necesarias) {
        if (partes.size() >= necesarias) {
            return true;
        }
        error = {ErrorEntradaIncompleta,
                 u"La línea de cocina \""_s + partes.join(u"//"_s) + u"\" está incompleta"_s};
        return false;
    }

    void EnviarLineaProducto(const QString& texto) {
        AntesDeLinea();
        t.LineaLimpia(imp.ProductosYComentariosMayus ? texto.toUpper() : texto);
        t.Normal();
    }

    // The only place the ticket is opened, through the header, so the header always precedes the
    // first product line.
    void AntesDeLinea() {
        if (!t.Abierto()) {
            CabeceraCocinaESCPOS(t, pedido);
        }
        if (imp.MostrarSeparadorProductos) {
            t.Separador();
        }
        if (imp.ProductosYComentariosGrande) {
            t.Grande();
        }
    }

    // Each block resets to Normal and draws its own separator first, so any block can be switched
    // off without disturbing the others.
    void Final() {
        if (!pedido.Comentarios.isEmpty()) {
            t.Normal();
            t.Separador();
            t.Linea(u"Comentarios:"_s);
            if (imp.ProductosYComentariosGrande) {
                t.Grande();
            }
            t.Linea(imp.ProductosYComentariosMayus ? pedido.Comentarios.toUpper()
                                                   : pedido.Comentarios);
            t.Normal();
        }
        if (imp.DatosClienteCocina) {
            t.Normal();
            t.Separador();
            t.GrandeONormal(imp.DatosClienteYEnvioGrande);
            t.Linea(u"Cliente:"_s);
            t.LineaAjustada(pedido.Cliente, imp.DatosClienteYEnvioGrande);
            t.Linea(pedido.Telefono);
            t.LineaAjustada(pedido.FormaEntrega, imp.DatosClienteYEnvioGrande);
            t.Normal();
        }
        if (imp.NumPedidoYFormaenvFinal > 0) {
            t.Normal();
            t.Separador();
            // NumPedidoYFormaenvFinal 3 gives 2 blank lines before the large number line, and 1
            // gives none.
            t.LineasEnBlanco(imp.NumPedidoYFormaenvFinal - 1);
            t.Grande();
            t.Linea(pedido.NumeroPedido + u" "_s +
                    (EsRecogida(pedido) ? u"Recogen"_s : u"Envío a Dom."_s));
        }
        const std::optional<double> minutos = LeerNumeroTicket(pedido.TiempoEstimado);
        // Only a positive estimate, with MostrarHoraEntrega on, adds the expected time.
        if (imp.MostrarHoraEntrega && minutos && *minutos > 0) {
            t.Normal();
            t.Separador();
            t.Grande();
            t.Linea(HoraPrevistaEntrega(pedido));
        }
        t.Normal();
        t.LineasEnBlanco(imp.NumLineasBlancoFinal);
        // The closing commands go after the trailing blank lines.
        t.ComandosFinales();
    }

    // imp and pedido are references, so the record and the cleaned order must outlive the object,
    // as they do inside TicketCocinaESCPOS.
    const ClassConfigImpresora& imp;
    const Pedido& pedido;
    EscritorTicket t;
    const int columnas;
    // The first failure of the copy, written by the selection and parse steps and checked after
    // each product.
    ErrorEjecucion error;
};

} // namespace

// Called from AntesDeLinea while the ticket is closed; it opens the connection before writing
// anything.
void CabeceraCocinaESCPOS(EscritorTicket& t, const Pedido& pedido) {
    const ClassConfigImpresora& imp = t.impresora;
    t.Abrir();
    if (imp.NumLineasBlancoInicio > 0) {
        t.Normal();
        t.LineasEnBlanco(imp.NumLineasBlancoInicio);
    }
    if (imp.MostrarNombreImpresora) {
        if (imp.NombreImpresoraGrande) {
            t.Grande();
        }
        // The name comes from the record, not from the order that PedidoParaTicket cleaned, so it
        // is cleaned here.
        t.Linea(LimpiarControles(imp.NombreImpresora));
    }
    t.Normal();
    t.FechaHora();
    t.Grande();
    // Only a scheduled order gets its time, large and wrapped to large columns, between
    // separators.
    if (pedido.Para != ParaAhora) {
        t.Separador();
        t.LineaAjustada(pedido.Para, true);
        if (!pedido.ParaComplemento.isEmpty()) {
            t.LineaAjustada(pedido.ParaComplemento, true);
        }
        t.Separador();
    }
    t.Linea(u"Ped. Nº: "_s + pedido.NumeroPedido);
    t.Normal();
    t.Linea(EsRecogida(pedido) ? u"Recogen"_s : u"Envío a domicilio"_s);
    t.Normal();
}

ErrorEjecucion TicketCocinaESCPOS(const ClassConfigImpresora& impresora, const Pedido& pedido,
                                  EntornoTicket entorno) {
    // The TicketCocina holds a reference to limpio, which lives until Imprimir returns.
    const Pedido limpio = PedidoParaTicket(pedido);
    return TicketCocina(impresora, limpio, entorno).Imprimir();
}

ErrorEjecucion PedidoConcierneCocina(const ClassConfigImpresora& impresora, const Pedido& pedido,
                                     bool* concierne) {
    *concierne = false;
    if (!AtiendeEntrega(impresora, pedido)) {
        return {};
    }
    ErrorEjecucion error;
    // Stops at the first product that belongs to the printer, so a bad id item reached only by a
    // later product is never read.
    for (const LineaProducto& producto : pedido.Productos) {
        const bool suyo = producto.LineasCocina.isEmpty()
                              ? SeleccionadoPorCategoria(impresora, producto, error)
                              : LineasNombranImpresora(impresora, producto);
        if (error.HayError()) {
            return error;
        }
        if (suyo) {
            *concierne = true;
            return {};
        }
    }
    return {};
}
