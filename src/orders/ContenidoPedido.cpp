/*
 * Turns a Pedido and the ConfigGeneral settings into a ContenidoPedido of texts, visibility flags,
 * colours and wrapped product rows for the order windows to copy. ContenidoDe drives it: it works
 * out the wrap width with AnchoPartido and stops when that fails, then builds the rows with
 * FilasProductos and fills every other field from the order. The small predicates beside it read
 * the same order texts for the windows' own choices: accepted states, scheduled orders and the
 * step after "Aceptar Pedido".
 */
#include "orders/ContenidoPedido.h"

#include "orders/PartirTexto.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A number as the backend writes amounts and minutes: blanks around it, a decimal comma or point.
std::optional<double> LeerNumero(const QString& texto) {
    // Trims, then turns every comma into a point, so " 12,5 " reads as 12.5; an empty text, or one
    // holding both signs such as "1.234,5" (which becomes "1.234.5"), reads as no number.
    QString limpio = texto.trimmed();
    limpio.replace(u',', u'.');
    bool valido = false;
    const double valor = limpio.toDouble(&valido);
    if (!valido) {
        return std::nullopt;
    }
    return valor;
}

} // namespace

QString TituloPedidoNuevo(const QString& nombreEstablecimiento) {
    return u"¡NUEVO PEDIDO! "_s + nombreEstablecimiento;
}

int AnchoPartido(int tamannoFuente, ErrorEjecucion& error) {
    // A size of 0 and a negative size report different errors; either way the width is 0 and
    // ContenidoDe stops on the error.
    if (tamannoFuente == 0) {
        error = {11, u"División por cero"_s};
        return 0;
    }
    if (tamannoFuente < 0) {
        error = {5, u"Llamada a procedimiento o argumento no válidos"_s};
        return 0;
    }
    // For example size 16 gives 720 / 16 = 45 characters, and size 160 gives 4.5, which goes to 4.
    return DividirRedondeoPar(720, tamannoFuente);
}

QList<FilaProducto> FilasProductos(const QList<LineaProducto>& productos, int ancho) {
    QList<FilaProducto> filas;
    for (const LineaProducto& linea : productos) {
        // Cut only at " - " with its blanks, so "Pizza - Extra queso" gives two pieces while
        // "Semi-curado" stays whole.
        const QStringList piezas = linea.Nombre.split(u" - "_s);
        bool primera = true;
        for (const QString& pieza : piezas) {
            for (const QString& texto : PartirTexto(pieza, ancho)) {
                // primera spans every piece of one product: with Cantidad 2 and Precio "9,50" the
                // pieces above give the rows ("2", "Pizza", "9,50") and ("", "Extra queso", "")
                // when each fits in ancho.
                if (primera) {
                    filas.append(
                        FilaProducto{QString::number(linea.Cantidad), texto, linea.Precio});
                    primera = false;
                } else {
                    filas.append(FilaProducto{QString(), texto, QString()});
                }
            }
        }
    }
    // Appended even when productos is empty, so the list always holds at least this closing row.
    filas.append(FilaProducto{QString(), TextoFinProductos(), QString()});
    return filas;
}

QString TextoQuienAsume(int quienAsume) {
    switch (quienAsume) {
    case 0:
        return u" (Asume Brinzola)"_s;
    case 1:
        return u" (Asume Establecimiento)"_s;
    case 2:
        return u" (Asume Establecimiento y Brinzola)"_s;
    default:
        return QString();
    }
}

bool ImportePositivo(const QString& importe) {
    // The "€" goes before the number is read: "0,35€" gives 0.35 and is positive, while "0€", an
    // empty text or one that is no number gives false.
    const std::optional<double> valor = LeerNumero(QString(importe).remove(u'€'));
    return valor && *valor > 0;
}

bool EsEstadoAceptado(const QString& estado) {
    return estado == u"Aceptado"_s || estado == u"Preparado"_s || estado == u"En reparto"_s ||
           estado == u"Entregado"_s;
}

bool EsEstadoConocido(const QString& estado) {
    return EsEstadoAceptado(estado) || estado == u"Rechazado"_s;
}

bool EsPedidoProgramado(const Pedido& pedido) {
    // Every "Para: " is removed before comparing, so "Para: Ahora" and a bare "Ahora" are both
    // immediate, while "Para: 21:30" is scheduled.
    return QString(pedido.Para).remove(u"Para: "_s) != u"Ahora"_s;
}

PasoAceptacion SiguientePasoAceptacion(const Pedido& pedido, const ConfigGeneral& config) {
    const std::optional<double> reparto = LeerNumero(config.reparto);
    // reparto is a text setting: "2", " 2,0" or "2.0" all read as 2 and send every acceptance to
    // QuienReparte first, scheduled orders included.
    if (reparto && *reparto == 2) {
        return PasoAceptacion::QuienReparte;
    }
    // Compared with the whole text, prefix included.
    if (pedido.Para != u"Para: Ahora"_s) {
        return PasoAceptacion::AceptarProgramado;
    }
    return PasoAceptacion::AceptarMinutos;
}

ResultadoContenido ContenidoDe(const Pedido& pedido, const ConfigGeneral& config) {
    ResultadoContenido resultado;
    ContenidoPedido& c = resultado.contenido;
    const int principales = config.tamannofuenteprincipales;

    c.numeroPedido = pedido.NumeroPedido;
    // On error the result holds only numeroPedido; every other field keeps its default.
    const int ancho = AnchoPartido(principales, resultado.error);
    if (resultado.error.HayError()) {
        return resultado;
    }
    c.filas = FilasProductos(pedido.Productos, ancho);

    c.comisionPaypal = pedido.ComisionPaypal;
    c.importeEnvio = pedido.ImporteEnvio;
    c.verComisionPaypal = ImportePositivo(pedido.ComisionPaypal);
    c.descuento = pedido.ImporteDescuento;

    c.cambiarPromocion = !pedido.CodigoPromocion.isEmpty();
    if (c.cambiarPromocion) {
        // With code "VERANO", QuienAsume 1 and both settings on, promocion reads "VERANO (Asume
        // Establecimiento)"; with only mostrarquiena on it holds just the bracketed text; with
        // neither, the labels are hidden.
        c.verPromocion = config.mostrarcpr || config.mostrarquiena;
        if (config.mostrarcpr) {
            c.promocion = pedido.CodigoPromocion;
        }
        if (config.mostrarquiena) {
            c.promocion += TextoQuienAsume(pedido.QuienAsume);
        }
    }

    c.total = pedido.Total;
    c.totalBruto = pedido.TotalBruto;
    c.cliente = pedido.Cliente;
    c.telefono = pedido.Telefono;

    // Any FormaEntrega other than exactly "Recogen" counts as delivery, and that text itself is
    // shown as the address.
    if (pedido.FormaEntrega != u"Recogen"_s) {
        c.formaEnvio = u"Envío a domicilio"_s;
        c.colorFormaEnvio = ColorTexto::Azul;
        c.verDireccion = true;
        c.direccion = pedido.FormaEntrega;
    } else {
        c.formaEnvio = u"Recogen"_s;
        c.colorFormaEnvio = ColorTexto::VerdeOscuro;
    }

    c.realizadoEl = pedido.RealizadoEl;

    const QString para = QString(pedido.Para).remove(u"Para: "_s);
    c.paraProgramado = para != u"Ahora"_s;
    // With a main size of 12, a scheduled time shows at 13 points followed by the lowered
    // ParaComplemento, and "Ahora" shows at 11.
    if (c.paraProgramado) {
        c.para = para + u" "_s + pedido.ParaComplemento.toLower();
        c.tamannoPara = principales + 1;
    } else {
        c.para = u"Ahora"_s;
        c.tamannoPara = principales - 1;
    }

    c.pedidosAnteriores = pedido.PedidosAnteriores;
    c.estadoPago = pedido.EstadoPago;
    // Compared upper-cased, so "Pagado" and "pagado" both show dark green; any other payment state
    // is blue.
    c.colorEstadoPago =
        pedido.EstadoPago.toUpper() == u"PAGADO"_s ? ColorTexto::VerdeOscuro : ColorTexto::Azul;

    c.metodoPago = pedido.MetodoPago;
    // Only cash shows the change field; every other payment method is dark green.
    if (pedido.MetodoPago != u"Efectivo"_s) {
        c.colorMetodoPago = ColorTexto::VerdeOscuro;
    } else {
        c.verCambio = true;
        c.cambio = pedido.Cambio;
        c.colorMetodoPago = ColorTexto::Azul;
    }

    c.comentarios = pedido.Comentarios;

    // An unknown state hides the whole state block and leaves its texts empty.
    c.verEstado = EsEstadoConocido(pedido.Estado);
    if (c.verEstado) {
        c.estado = pedido.Estado;
        if (pedido.Estado == u"Rechazado"_s) {
            c.cabTiempoEstMotivo = u"Motivo:"_s;
            c.tiempoEstMotivo = pedido.MotivoRechazo;
        } else {
            c.cabTiempoEstMotivo = u"Tiempo est.:"_s;
            // The shown estimate keeps the text as sent: "20" gives "20 Minutos" and "20,0" gives
            // "20,0 Minutos", while "null", "0" or a text that is no number gives "No
            // especificado".
            const std::optional<double> minutos = pedido.TiempoEstimado == u"null"_s
                                                      ? std::nullopt
                                                      : LeerNumero(pedido.TiempoEstimado);
            c.tiempoEstMotivo = minutos && *minutos != 0 ? pedido.TiempoEstimado + u" Minutos"_s
                                                         : u"No especificado"_s;
        }
    }

    // The origin row appears only under the webparticular setting, whatever the order's own flag.
    c.verOrigen = config.webparticular;
    if (c.verOrigen) {
        c.origen = pedido.WebParticular ? u"Web particular"_s : u"Brinzola"_s;
    }
    return resultado;
}
