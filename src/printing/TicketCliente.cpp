/*
 * Lays out the customer ticket for an ESC/POS printer from the command strings and switches in the
 * printer's record. EscritorTicket wraps one connection opened on entorno.puerto: Abrir comes
 * first, the line and size methods write through the connection, and Cerrar ends it and reports
 * any failure. TicketClienteESCPOS works on a copy of the order with control characters removed
 * and writes its blocks in a fixed order. ReformarOpciones can split product options onto lines of
 * their own, and its common case avoids a regular expression.
 */
#include "printing/TicketCliente.h"

#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "orders/ContenidoPedido.h"
#include "orders/LeerPedido.h"
#include "platform/Dialogos.h"
#include "platform/FormatoEspannol.h"
#include "platform/Reloj.h"

#include <QRegularExpression>

#include <vector>

#include <utility>

using namespace Qt::StringLiterals;

EscritorTicket::EscritorTicket(const ClassConfigImpresora& impresora, EntornoTicket entorno)
    : impresora(impresora), entorno_(entorno) {}

// Every other writer method dereferences conexion_, so Abrir must run first. The initialisation
// command is sent before the character setup, so a reset done by initialisation cannot undo that
// setup.
void EscritorTicket::Abrir() {
    conexion_.emplace(AbrirConexionESCPOS(entorno_.puerto, impresora.EPConexion));
    conexion_->EnviarComando(impresora.EPComInicializar);
    conexion_->EnviarComando(impresora.EPComConfigCaracteres);
}

void EscritorTicket::Grande() {
    conexion_->EnviarComando(impresora.EPComDobleAltoActivar);
}

void EscritorTicket::Normal() {
    conexion_->EnviarComando(impresora.EPComDobleAltoDesact);
}

// The configured separator is stripped of control characters and then written like any other line.
void EscritorTicket::Separador() {
    Linea(LimpiarControles(impresora.SeparadorLineas));
}

void EscritorTicket::Linea(const QString& texto) {
    conexion_->EnviarLinea(texto, impresora.ReemplazarCaracEsp,
                           impresora.ReemplazarCaracEscPosPC858);
}

// Skips special-character replacement, for text already passed through Limpiar whose length was
// counted for alignment.
void EscritorTicket::LineaLimpia(const QString& texto) {
    conexion_->EnviarLinea(texto, false, impresora.ReemplazarCaracEscPosPC858);
}

void EscritorTicket::LineasEnBlanco(int n) {
    for (int i = 0; i < n; ++i) {
        conexion_->LineaEnBlanco();
    }
}

void EscritorTicket::LineaConImporte(const QString& izquierda, const QString& importe,
                                     int columnas) {
    // Callers have already cleaned both texts: their lengths must be those printed.
    conexion_->LineaConImporte(izquierda, importe, columnas, false,
                               impresora.ReemplazarCaracEscPosPC858);
}

void EscritorTicket::FechaHora() {
    Linea(FormatoFechaHora(entorno_.reloj.Ahora()));
}

void EscritorTicket::LineaAjustada(const QString& texto, bool grande) {
    Linea(AjustarLineasESCPOS(texto, impresora.EPNumColumnas, impresora.EPComDobleAltoActivar,
                              grande));
}

void EscritorTicket::ComandosFinales() {
    for (const QString& comando :
         {impresora.EPComSubirLineas, impresora.EPComSubirYCotarPapel, impresora.EPComExtrasFin}) {
        if (!comando.isEmpty()) {
            conexion_->EnviarComando(comando);
        }
    }
}

// A failed close takes precedence over previo. When Abrir was never called there is no connection,
// and previo comes back unchanged.
ErrorEjecucion EscritorTicket::CerrarSinAviso(ErrorEjecucion previo) {
    ErrorEjecucion error;
    if (conexion_) {
        error = conexion_->CerrarConexionESCPOS();
    }
    return error.HayError() ? error : previo;
}

// Any error that remains, whether from closing or passed in, is shown once through
// entorno_.dialogos with the printer's name.
ErrorEjecucion EscritorTicket::Cerrar(ErrorEjecucion previo) {
    const ErrorEjecucion error = CerrarSinAviso(std::move(previo));
    if (error.HayError()) {
        entorno_.dialogos.Avisar(MensajeFalloTicket(error, impresora.NombreImpresora));
    }
    return error;
}

// Every text field of the copy is passed through LimpiarControles, and so are each product's name,
// price and kitchen lines. Non-text fields such as the product quantity are left as they are, and
// the original is not changed.
Pedido PedidoParaTicket(const Pedido& pedido) {
    Pedido limpio = pedido;
    for (QString* texto : {&limpio.NumeroPedido,    &limpio.ImporteEnvio,
                           &limpio.ComisionPaypal,  &limpio.ImporteDescuento,
                           &limpio.Total,           &limpio.Cliente,
                           &limpio.Telefono,        &limpio.FormaEntrega,
                           &limpio.RealizadoEl,     &limpio.Para,
                           &limpio.ParaComplemento, &limpio.PedidosAnteriores,
                           &limpio.EstadoPago,      &limpio.MetodoPago,
                           &limpio.Cambio,          &limpio.Comentarios,
                           &limpio.Estado,          &limpio.TiempoEstimado,
                           &limpio.MotivoRechazo,   &limpio.CodigoPromocion,
                           &limpio.TotalBruto,      &limpio.TipoReparto}) {
        *texto = LimpiarControles(*texto);
    }
    for (LineaProducto& producto : limpio.Productos) {
        producto.Nombre = LimpiarControles(producto.Nombre);
        producto.Precio = LimpiarControles(producto.Precio);
        producto.LineasCocina = LimpiarControles(producto.LineasCocina);
    }
    return limpio;
}

QString Limpiar(const ClassConfigImpresora& impresora, const QString& texto) {
    return impresora.ReemplazarCaracEsp ? ReemplazarCaracEspeciales(texto) : texto;
}

// Accepts surrounding spaces and a comma as decimal separator: " 12,5 " gives 12.5. Empty or
// non-numeric text gives nullopt.
std::optional<double> LeerNumeroTicket(const QString& texto) {
    QString limpio = texto.trimmed();
    limpio.replace(u',', u'.');
    bool valido = false;
    const double valor = limpio.toDouble(&valido);
    if (!valido) {
        return std::nullopt;
    }
    return valor;
}

namespace {

// Characters where the expression below would behave other than the plain reading of it: line
// ends, which "." does not match, and surrogates, which it takes in pairs.
bool LecturaDirecta(QStringView texto) {
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 ||
            u == 0x2029 || c.isSurrogate()) {
            return false;
        }
    }
    return true;
}

// The list expression ":((.[^-]*),+(.[^-]*))" replaced by ": \n \1" everywhere, without the
// expression: a ":" starts a match when a "," follows it, after at least one character and before
// the next "-", and is not the last character of the text; the match then runs from the last
// such "," over the character after it up to the next "-" (or the end), and the search goes on
// from there. The replacement only puts " \n " after the ":".
// One pass from the end first notes, for every position, the last such "," before the next "-":
// each ":" then looks it up instead of scanning, so the whole is linear in the text.
QString ListasEnLineaPropia(const QString& texto) {
    const qsizetype n = texto.size();
    qsizetype p = texto.indexOf(u':');
    if (p < 0) {
        return texto;
    }
    std::vector<qsizetype> ultimaComa(size_t(n), -1);
    qsizetype actual = -1;
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (texto[i] == u'-') {
            actual = -1;
        } else if (texto[i] == u',' && i < n - 1 && actual < 0) {
            actual = i;
        }
        // A "-" itself gets -1, because the part after the colon's first character cannot cross
        // one.
        ultimaComa[size_t(i)] = texto[i] == u'-' ? -1 : actual;
    }
    QString resultado;
    qsizetype copiado = 0;
    while (p >= 0 && p + 1 < n) {
        // The lookup starts two past the colon because the expression's "." takes the character
        // right after it, whatever that character is.
        const qsizetype coma = p + 2 < n ? ultimaComa[size_t(p + 2)] : -1;
        if (coma < 0) {
            p = texto.indexOf(u':', p + 1);
            continue;
        }
        qsizetype fin = texto.indexOf(u'-', coma + 2);
        if (fin < 0) {
            fin = n;
        }
        if (resultado.isNull()) {
            resultado.reserve(n + 16);
        }
        resultado.append(QStringView(texto).mid(copiado, p + 1 - copiado));
        resultado.append(u" \n "_s);
        copiado = p + 1;
        // The search resumes at the "-" that ended the match. A match that ran to the end leaves
        // nothing more to search.
        p = fin < n ? texto.indexOf(u':', fin) : -1;
    }
    if (resultado.isNull()) {
        return texto;
    }
    resultado.append(QStringView(texto).mid(copiado));
    return resultado;
}

} // namespace

// Example: " -Salsa: ketchup, mayo - Bebida: agua" becomes " -Salsa: \n  ketchup\n  mayo\n
// -Bebida: agua". The list after "Salsa:" moves to its own line, then each ", " and each " - "
// starts a new line. "Bebida:" has no comma after it and is left alone.
QString ReformarOpciones(const QString& opciones) {
    // A value list after ":" (up to the next "-") moves to a line of its own.
    QString resultado;
    if (LecturaDirecta(opciones)) {
        resultado = ListasEnLineaPropia(opciones);
    } else {
        // Only text with line ends or surrogates takes the regular expression. It is compiled once
        // and kept for later calls.
        static const QRegularExpression lista(u":((.[^-]*),+(.[^-]*))"_s);
        resultado = opciones;
        resultado.replace(lista, u": \n \\1"_s);
    }
    resultado.replace(u", "_s, u"\n  "_s);
    resultado.replace(u" - "_s, u"\n -"_s);
    return resultado;
}

namespace {

// The exact Para text of an order for now. Any other value is treated as a scheduled order.
const QString ParaAhora = u"Para: Ahora"_s;

void LineasProductos(EscritorTicket& t, const Pedido& pedido) {
    const ClassConfigImpresora& imp = t.impresora;
    const bool grande = imp.ProductosYComentariosGrande;
    const int columnas = ColumnasEfectivas(imp.EPNumColumnas, imp.EPComDobleAltoActivar, grande);
    for (const LineaProducto& producto : pedido.Productos) {
        if (imp.MostrarSeparadorProductos) {
            t.Normal();
            t.Separador();
            t.GrandeONormal(grande);
        }
        const QString precio = Limpiar(imp, u" "_s + producto.Precio + u"€"_s);
        const QString texto =
            Limpiar(imp, QString::number(producto.Cantidad) + u" X "_s + producto.Nombre);
        // Only the first " - " splits the text. "2 X Pizza - Extra queso" gives the head "2 X
        // Pizza", printed with its price at the right, and the options " -Extra queso" on the next
        // line.
        const qsizetype corte = texto.indexOf(u" - "_s);
        QString cabeza = corte < 0 ? texto : texto.left(corte);
        if (imp.ProductosYComentariosMayus) {
            cabeza = cabeza.toUpper();
        }
        t.LineaConImporte(cabeza, precio, columnas);
        if (corte < 0) {
            continue;
        }
        QString opciones = u" -"_s + texto.mid(corte + 3);
        if (imp.SaltoLineaOpciones) {
            opciones = ReformarOpciones(opciones);
        }
        if (imp.ProductosYComentariosMayus) {
            opciones = opciones.toUpper();
        }
        t.LineaLimpia(opciones);
    }
}

// Of the states that are not accepted, only "Rechazado" prints anything: its state and its reason.
// An accepted scheduled order shows only its state. An immediate one shows the estimate, and with
// MostrarHoraEntrega also the expected time, but only when the estimate reads as a non-zero
// number; "0" or unreadable text gives "No especificado".
void BloqueEstado(EscritorTicket& t, const Pedido& pedido) {
    const bool aceptado = EsEstadoAceptado(pedido.Estado);
    const std::optional<double> minutos = LeerNumeroTicket(pedido.TiempoEstimado);
    bool hora = t.impresora.MostrarHoraEntrega;
    if (!aceptado) {
        if (pedido.Estado == u"Rechazado"_s) {
            t.Linea(pedido.Estado);
            t.Linea(pedido.MotivoRechazo);
        }
    } else if (pedido.Para != ParaAhora) {
        // A scheduled order already says when; an estimate would contradict it.
        hora = false;
        t.Linea(pedido.Estado);
    } else if (!hora) {
        t.Linea(pedido.Estado);
        t.Linea(pedido.TiempoEstimado + u" Minutos"_s);
    } else if (minutos && *minutos != 0) {
        t.Linea(pedido.Estado + u": "_s + pedido.TiempoEstimado + u" Minutos"_s);
    } else {
        t.Linea(pedido.Estado + u": No especificado"_s);
        hora = false;
    }
    t.Grande();
    // hora is still true here only on the branch with a readable non-zero estimate, so the time
    // line appears only in that case.
    if (aceptado && minutos && hora) {
        t.Grande();
        t.Linea(HoraPrevistaEntrega(pedido));
    }
}

} // namespace

ErrorEjecucion TicketClienteESCPOS(const ClassConfigImpresora& impresora, const Pedido& original,
                                   const ConfigGeneral& config, EntornoTicket entorno) {
    // Everything below reads from this cleaned copy, never from original.
    const Pedido pedido = PedidoParaTicket(original);
    EscritorTicket t(impresora, entorno);
    t.Abrir();
    if (impresora.NumLineasBlancoInicio > 0) {
        t.Normal();
        t.LineasEnBlanco(impresora.NumLineasBlancoInicio);
    }
    t.Grande();
    // Configuration texts are cleaned here, since PedidoParaTicket covers only the order.
    t.Linea(LimpiarControles(config.nombre));
    t.Normal();
    t.Separador();
    t.FechaHora();
    t.Grande();
    t.Linea(LimpiarControles(config.textocabecera));
    t.Normal();
    t.Separador();
    t.Grande();
    t.Linea(u"Ped. Nº: "_s + pedido.NumeroPedido);
    t.GrandeONormal(impresora.ProductosYComentariosGrande);
    LineasProductos(t, pedido);
    t.Normal();

    // Comments are large only with the setting. Otherwise the normal size set just above stays in
    // effect.
    if (!pedido.Comentarios.isEmpty()) {
        t.Separador();
        t.Linea(u"Comentarios:"_s);
        if (impresora.ProductosYComentariosGrande) {
            t.Grande();
        }
        t.Linea(impresora.ProductosYComentariosMayus ? pedido.Comentarios.toUpper()
                                                     : pedido.Comentarios);
    }
    t.Normal();
    t.Separador();
    t.Linea(u"Importe envío: "_s + pedido.ImporteEnvio);
    if (impresora.MostrarTotalBruto) {
        t.Linea(u"Total Bruto: "_s + pedido.TotalBruto);
    }
    if (ImportePositivo(pedido.ComisionPaypal)) {
        t.Linea(u"Comisión Paypal: "_s + pedido.ComisionPaypal);
    }
    t.Linea(u"Descuento: "_s + pedido.ImporteDescuento);
    if (!pedido.CodigoPromocion.isEmpty() && config.mostrarcprtic) {
        t.Linea(u"Promoción: "_s + pedido.CodigoPromocion);
    }

    t.Grande();
    // The amount ends at the right margin of a large line; its length is the printed one.
    const QString total = Limpiar(impresora, pedido.Total);
    const int columnasGrandes =
        ColumnasEfectivas(impresora.EPNumColumnas, impresora.EPComDobleAltoActivar, true);
    // "Total:" takes 6 columns. With 24 large columns and a total of "25,50", there are 13 spaces
    // and the amount ends in column 24.
    t.LineaLimpia(u"Total:"_s + Espacios(columnasGrandes - 6 - static_cast<int>(total.size())) +
                  total);

    t.Normal();
    t.Separador();
    // The wrapped lines get the same size flag, so the wrapping is told the size these lines are
    // printed in.
    t.GrandeONormal(impresora.DatosClienteYEnvioGrande);
    t.Linea(u"Cliente:"_s);
    t.LineaAjustada(pedido.Cliente, impresora.DatosClienteYEnvioGrande);
    t.Linea(pedido.Telefono);
    t.LineaAjustada(pedido.FormaEntrega, impresora.DatosClienteYEnvioGrande);

    t.Normal();
    t.Separador();
    t.Linea(u"Realizado el:"_s);
    t.Linea(pedido.RealizadoEl);
    // A scheduled order's time and its complement print large. For an immediate order the
    // complement is not printed.
    if (pedido.Para != ParaAhora) {
        t.Grande();
        t.LineaAjustada(pedido.Para, true);
        if (!pedido.ParaComplemento.isEmpty()) {
            t.LineaAjustada(pedido.ParaComplemento, true);
        }
    } else {
        t.LineaAjustada(pedido.Para, false);
    }
    t.Normal();
    t.Linea(u"Pedidos anteriores: "_s + pedido.PedidosAnteriores);
    t.Grande();
    t.Linea(pedido.EstadoPago);
    t.Normal();
    t.Linea(u"Método de pago: "_s + pedido.MetodoPago);
    if (!pedido.Cambio.isEmpty()) {
        t.Linea(u"Cambio: "_s + pedido.Cambio);
    }
    t.Separador();

    // BloqueEstado ends in large mode; the Normal after it resets the size for the footer.
    BloqueEstado(t, pedido);

    t.Normal();
    t.Separador();
    t.Linea(LimpiarControles(config.textopiepagina));
    t.LineasEnBlanco(impresora.NumLineasBlancoFinal);
    // The final commands come after the closing blank lines. Cerrar then reports a failed close
    // through the dialogs.
    t.ComandosFinales();
    return t.Cerrar();
}
