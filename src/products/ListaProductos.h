#pragma once

#include "core/Estado.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class ValorJSON;

// What the three product lists are built from, and how their rows map back to products. Nothing
// here touches a widget.
//
// Decisions of this implementation:
// - A menu answer counts as read only when it is a JSON object with a "categorias" array; any
//   other answer ({"status":500}, an error page, "error") leaves the menu cache empty, so the
//   next list fill tries the menu again.
// - A sold-out answer counts as read only when it is a JSON array.
// - Entries of either answer that are not objects name no product and are left out.
// - A product is sold out when "fechahoraagotado" is present and not null; a product without
//   the key is available.
// - Product ids are read back from row keys strictly: after every "pr-" is removed, an optional
//   "-" and decimal digits only, within the 32-bit range. Anything else names no product.

// The three lists: the main window's sold-out list, the menu window and the per-order window.
enum class TipoListaProductos { Agotados, Carta, Pedido };

// One column of a product list.
struct ColumnaProducto {
    QString clave;
    QString cabecera;
    int anchoTwips = 0;
    bool alineadaDerecha = false;

    friend bool operator==(const ColumnaProducto&, const ColumnaProducto&) = default;
};

// The columns "Nula" (check box only, 500), "Producto" (what 500, 850 and 320 for the scroll bar
// leave of the list's width) and "Precio" (right-aligned, 850); widths in twips.
QList<ColumnaProducto> ColumnasListaProductos(int anchoListaTwips);

// One row of a product list.
struct FilaListaProducto {
    QString clave; // "pr-" + id
    QString nombre;
    QString precio; // per-order window: followed by " €"
    bool agotado = false;

    friend bool operator==(const FilaListaProducto&, const FilaListaProducto&) = default;
};

QString ClaveFilaProducto(const QString& id);
// The product id a row key names; nothing when the key names none.
std::optional<qint32> IdProductoDeClave(const QString& clave);

// A price as the lists show it: a number in plain decimal form with a decimal comma and only the
// decimals it has ("9,5", "12", "-0,25"); a text as it is; anything else empty.
QString TextoPrecio(const ValorJSON& pvp);

// The menu answer (repaired with CorregirUTF8 first) as the menu cache; empty when unreadable.
Carta LeerCarta(const QString& respuesta);
// The sold-out answer (repaired first): its entries in order; nothing when unreadable.
std::optional<QList<ProductoCarta>> LeerListaAgotados(const QString& respuesta);

// Clears every sold-out mark of the menu cache, then copies the mark of each sold-out entry into
// every menu product with the same id. An empty cache stays as it is.
void AplicarAgotadosACarta(Carta& carta, const QList<ProductoCarta>& agotados);

// Rows of the main window's list: every entry, in the answer's order.
QList<FilaListaProducto> FilasAgotados(const QList<ProductoCarta>& agotados);
// Rows of the menu window (every product offered online) or of the per-order window (only those
// that occur in the order), in menu order; products with "nocarro" true are never listed.
QList<FilaListaProducto> FilasCarta(const Carta& carta, TipoListaProductos tipo,
                                    const Pedido& pedido);

// True when nombre equals the product part (the text before the first " - ", or the whole
// name) of a line of the order; exact, letter case included.
bool ProductoEnPedido(const Pedido& pedido, const QString& nombre);

// Path and query of the mark/unmark request, without the time stamp. The configuration password
// goes through CodificarURL as in every other request that carries it.
QString ConsultaMarcarDesmarcar(const Credenciales& credenciales, qint32 idProducto,
                                const QString& agotado);
// The backend took the change: the answer is the JSON string "ok" (with its double quotes),
// spaces around it allowed.
bool MarcadoCorrecto(const QString& respuesta);
