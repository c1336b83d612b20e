/*
 * Turns backend JSON answers into the menu cache and the sold-out list, and both into rows for the
 * product lists. LeerCarta and LeerListaAgotados parse the repaired text and read each object
 * entry through LeerProducto. AplicarAgotadosACarta merges sold-out marks into the cache.
 * FilasCarta and FilasAgotados build rows whose keys IdProductoDeClave reads back.
 * ConsultaMarcarDesmarcar and MarcadoCorrecto build the mark request and check its answer.
 */
#include "products/ListaProductos.h"

#include "core/Json.h"
#include "core/TextoURL.h"

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fixed column widths in twips, taken from the list's width to size the product column.
constexpr int AnchoCasilla = 500;
constexpr int AnchoPrecio = 850;
constexpr int AnchoBarraDesplazamiento = 320;

const QString PrefijoClave = u"pr-"_s;

// fechahoraagotado stays unset when the item is null or empty (EsNulo/EsVacio); any other value is
// kept as its text.
ProductoCarta LeerProducto(const ValorJSON& producto) {
    ProductoCarta leido;
    leido.id = producto.Item(u"id"_s).Texto();
    leido.nombre = producto.Item(u"nombre"_s).Texto();
    leido.pvp = TextoPrecio(producto.Item(u"pvp"_s));
    leido.nocarro = producto.Item(u"nocarro"_s).Booleano();
    const ValorJSON& agotado = producto.Item(u"fechahoraagotado"_s);
    if (!agotado.EsNulo() && !agotado.EsVacio()) {
        leido.fechahoraagotado = agotado.Texto();
    }
    return leido;
}

FilaListaProducto Fila(const ProductoCarta& producto, const QString& sufijoPrecio) {
    return {ClaveFilaProducto(producto.id), producto.nombre, producto.pvp + sufijoPrecio,
            producto.fechahoraagotado.has_value()};
}

} // namespace

// Example: a 4000-twip list gives the product column 4000-500-850-320 = 2330. A 1500-twip list
// would give -170, clamped to 0.
QList<ColumnaProducto> ColumnasListaProductos(int anchoListaTwips) {
    const int anchoProducto =
        anchoListaTwips - AnchoCasilla - AnchoPrecio - AnchoBarraDesplazamiento;
    return {
        {u"Nula"_s, QString(), AnchoCasilla, false},
        {u"Producto"_s, u"Producto"_s, qMax(0, anchoProducto), false},
        {u"Precio"_s, u"Precio(€)"_s, AnchoPrecio, true},
    };
}

QString ClaveFilaProducto(const QString& id) {
    return PrefijoClave + id;
}

// Examples: "pr-42" gives 42, "pr--7" gives -7, and "pr-pr-5" gives 5 (every prefix is removed).
// "pr-", "pr-4a", "pr-+4" and "pr-3000000000" (out of range) give nothing.
std::optional<qint32> IdProductoDeClave(const QString& clave) {
    QString texto = clave;
    texto.remove(PrefijoClave);
    const QStringView cifras =
        texto.startsWith(u'-') ? QStringView(texto).mid(1) : QStringView(texto);
    if (cifras.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : cifras) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    bool valido = false;
    // The sign checked above is parsed together with the digits; overlong digit strings fail here
    // or at the range check.
    const qlonglong valor = texto.toLongLong(&valido);
    if (!valido || valor < std::numeric_limits<qint32>::min() ||
        valor > std::numeric_limits<qint32>::max()) {
        return std::nullopt;
    }
    return static_cast<qint32>(valor);
}

QString TextoPrecio(const ValorJSON& pvp) {
    if (const std::optional<DecimalJSON> numero = pvp.Numero()) {
        // Only the decimal point is changed here; the plain form and the decimals come from
        // DecimalJSON::Texto.
        return numero->Texto().replace(u'.', u',');
    }
    return pvp.EsTexto() ? pvp.Texto() : QString();
}

Carta LeerCarta(const QString& respuesta) {
    Carta carta;
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(CorregirUTF8(respuesta));
    // Any unreadable answer returns the default Carta, which is not marked as loaded.
    if (!raiz || !raiz->EsObjeto() || !raiz->Item(u"categorias"_s).EsArreglo()) {
        return carta;
    }
    for (const ValorJSON& categoria : raiz->Item(u"categorias"_s)) {
        QList<ProductoCarta> productos;
        for (const ValorJSON& producto : categoria.Item(u"productos"_s)) {
            if (producto.EsObjeto()) {
                productos.append(LeerProducto(producto));
            }
        }
        // A category is kept even when none of its entries is an object, so menu order and
        // category count follow the answer.
        carta.categorias.append(productos);
    }
    carta.cargada = true;
    return carta;
}

std::optional<QList<ProductoCarta>> LeerListaAgotados(const QString& respuesta) {
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(CorregirUTF8(respuesta));
    if (!raiz || !raiz->EsArreglo()) {
        return std::nullopt;
    }
    QList<ProductoCarta> agotados;
    for (const ValorJSON& entrada : *raiz) {
        if (entrada.EsObjeto()) {
            agotados.append(LeerProducto(entrada));
        }
    }
    return agotados;
}

// All marks are cleared first, so a product that is no longer in the list becomes available again.
// An entry without a date marks nothing, and an id found in several categories is marked in each
// of them.
void AplicarAgotadosACarta(Carta& carta, const QList<ProductoCarta>& agotados) {
    if (carta.Vacia()) {
        return;
    }
    for (QList<ProductoCarta>& categoria : carta.categorias) {
        for (ProductoCarta& producto : categoria) {
            producto.fechahoraagotado.reset();
        }
    }
    for (const ProductoCarta& agotado : agotados) {
        if (!agotado.fechahoraagotado) {
            continue;
        }
        for (QList<ProductoCarta>& categoria : carta.categorias) {
            for (ProductoCarta& producto : categoria) {
                if (producto.id == agotado.id) {
                    producto.fechahoraagotado = agotado.fechahoraagotado;
                }
            }
        }
    }
}

QList<FilaListaProducto> FilasAgotados(const QList<ProductoCarta>& agotados) {
    QList<FilaListaProducto> filas;
    filas.reserve(agotados.size());
    for (const ProductoCarta& producto : agotados) {
        filas.append(Fila(producto, QString()));
    }
    return filas;
}

QList<FilaListaProducto> FilasCarta(const Carta& carta, TipoListaProductos tipo,
                                    const Pedido& pedido) {
    const bool soloPedido = tipo == TipoListaProductos::Pedido;
    // Only the per-order window adds the currency after the price.
    const QString sufijoPrecio = soloPedido ? u" €"_s : QString();
    QList<FilaListaProducto> filas;
    for (const QList<ProductoCarta>& categoria : carta.categorias) {
        for (const ProductoCarta& producto : categoria) {
            if (producto.nocarro || (soloPedido && !ProductoEnPedido(pedido, producto.nombre))) {
                continue;
            }
            filas.append(Fila(producto, sufijoPrecio));
        }
    }
    return filas;
}

bool ProductoEnPedido(const Pedido& pedido, const QString& nombre) {
    for (const LineaProducto& linea : pedido.Productos) {
        // Example: the line "Pizza - grande" matches "Pizza"; only the first " - " splits, and
        // "pizza" does not match.
        const qsizetype fin = linea.Nombre.indexOf(u" - "_s);
        const QStringView producto =
            fin < 0 ? QStringView(linea.Nombre) : QStringView(linea.Nombre).left(fin);
        if (producto == nombre) {
            return true;
        }
    }
    return false;
}

QString ConsultaMarcarDesmarcar(const Credenciales& credenciales, qint32 idProducto,
                                const QString& agotado) {
    return u"pedidosgprs/marcarDesmarcarProductoAgotado?idEstablecimiento="_s +
           QString::number(credenciales.idEstablecimiento) + u"&passwordconfig="_s +
           CodificarURL(credenciales.password) + u"&numconfig="_s +
           QString::number(credenciales.numconfig) + u"&idProducto="_s +
           QString::number(idProducto) + u"&agotado="_s + agotado;
}

// Only plain spaces are trimmed: ' "ok" ' is accepted, but '"ok"\n' and 'ok' are not.
bool MarcadoCorrecto(const QString& respuesta) {
    qsizetype inicio = 0;
    qsizetype fin = respuesta.size();
    while (inicio < fin && respuesta[inicio] == u' ') {
        ++inicio;
    }
    while (fin > inicio && respuesta[fin - 1] == u' ') {
        --fin;
    }
    return QStringView(respuesta).sliced(inicio, fin - inicio) == u"\"ok\"";
}
