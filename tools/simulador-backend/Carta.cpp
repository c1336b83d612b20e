/*
 * Builds a fixed demo menu once in the constructor and renders it as JSON for three backend
 * replies. The sold-out map, from product id to the moment text, is passed in by the caller on
 * every call and never stored, so each reply shows exactly the map it was given. All three
 * renderings go through ProductoJSON, so a product carries the same fields wherever it appears.
 */
#include "Carta.h"

using namespace Qt::StringLiterals;

namespace {

// Turns a literal list of name and surcharge pairs into one option group, keeping the order given.
QList<OpcionCarta> Opciones(std::initializer_list<std::pair<const char16_t*, double>> lista) {
    QList<OpcionCarta> grupo;
    for (const auto& [nombre, suplemento] : lista) {
        grupo.append({QString::fromUtf16(nombre), suplemento});
    }
    return grupo;
}

// The fechahoraagotado key is always present: the stored moment for a product in the map, null for
// any other.
QJsonObject ProductoJSON(const ProductoCarta& p, const QMap<int, QString>& agotados) {
    QJsonObject o{{u"id"_s, p.id},
                  {u"nombre"_s, p.nombre},
                  {u"pvp"_s, p.precio},
                  {u"idCategoria"_s, p.idCategoria},
                  {u"nocarro"_s, p.noCarro}};
    // Example: with agotados {102: "12:30"}, product 102 carries "12:30" and product 101 carries
    // null.
    o.insert(u"fechahoraagotado"_s,
             agotados.contains(p.id) ? QJsonValue(agotados.value(p.id)) : QJsonValue());
    return o;
}

} // namespace

// Category 7 is withdrawn and holds only the counter product. Product ids begin with their
// category's number, as 301 does in category 3, but lookups use only the id.
Carta::Carta() {
    categorias = {{1, u"Entrantes y raciones"_s, false},
                  {2, u"Principales"_s, false},
                  {3, u"Hamburguesas y bocadillos"_s, false},
                  {4, u"Postres"_s, false},
                  {5, u"Bebidas"_s, false},
                  {6, u"Menús"_s, false},
                  {7, u"Fuera de carta"_s, true}};

    // Shared groups are copied into each product that lists them, so changing a group here changes
    // every product that uses it.
    const auto racion = Opciones({{u"Media ración", 0}, {u"Ración entera", 3.5}});
    const auto punto = Opciones({{u"Poco hecha", 0}, {u"Al punto", 0}, {u"Muy hecha", 0}});
    const auto pan = Opciones({{u"Pan de cristal", 0.5}, {u"Pan integral", 0}});
    const auto extra = Opciones({{u"Extra de queso", 1.2}, {u"Extra de bacon", 1.5}});
    const auto tamano = Opciones({{u"Caña", 0}, {u"Tercio", 1}});

    productos = {
        {101, 1, u"Patatas bravas"_s, 4.5, {racion}, {}},
        {102, 1, u"Croquetas de jamón ibérico"_s, 7.9, {racion}, {}},
        {103, 1, u"Pimientos de Padrón"_s, 5.5, {}, {}},
        {104, 1, u"Calamares a la andaluza"_s, 9.0, {racion}, {}},
        {105, 1, u"Ensalada mixta"_s, 6.75, {}, {}},
        {201, 2, u"Paella valenciana (2 personas)"_s, 24.0, {}, {}},
        {202,
         2,
         u"Tortilla de patatas"_s,
         8.5,
         {Opciones({{u"Con cebolla", 0}, {u"Sin cebolla", 0}})},
         {}},
        {203, 2, u"Secreto ibérico con patatas"_s, 14.9, {punto}, {}},
        {204, 2, u"Bacalao al pil-pil"_s, 16.5, {}, {}},
        {205, 2, u"Pulpo a la gallega"_s, 17.0, {}, {}},
        {301, 3, u"Hamburguesa de ternera"_s, 11.5, {punto, extra}, {}},
        {302, 3, u"Bocadillo de calamares"_s, 6.5, {pan}, {}},
        {303, 3, u"Montado de lomo con pimientos"_s, 5.9, {pan}, {}},
        {401, 4, u"Tarta de queso"_s, 5.5, {}, {}},
        {402, 4, u"Flan casero"_s, 3.9, {}, {}},
        {403, 4, u"Crema catalana"_s, 4.5, {}, {}},
        {501, 5, u"Cerveza"_s, 2.2, {tamano}, {}},
        {502, 5, u"Agua mineral 50 cl"_s, 1.5, {}, {}},
        {503, 5, u"Tinto de verano"_s, 3.0, {}, {}},
        {504, 5, u"Refresco de naranja"_s, 2.3, {}, {}},
        // The menu sends its parts to the kitchen by itself: the burger and the chips as kitchen
        // lines, a free note for the same station, and the drink to a bar printer.
        {601,
         6,
         u"Menú hamburguesa"_s,
         14.5,
         {punto},
         u"Cocina//1//Hamburguesa del menú&&Cocina//1//Patatas fritas&&"
         "TEXTOLIBRE//Sacar junto con la bebida&&Barra//1//Bebida del menú"_s},
        {602,
         6,
         u"Menú infantil"_s,
         9.9,
         {},
         u"Cocina//1//Nuggets de pollo&&Cocina//1//Patatas fritas&&TEXTOLIBRE//Sin sal"_s},
        // Only for the counter: never offered online.
        {701, 7, u"Bandeja de pasteles para llevar"_s, 12.0, {}, {}, true},
    };
}

// Linear search by id; nullptr when the id is not in the menu.
const ProductoCarta* Carta::Producto(int id) const {
    for (const ProductoCarta& p : productos) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

QJsonObject Carta::CartaJSON(const QMap<int, QString>& agotados) const {
    QJsonArray lista;
    for (const CategoriaCarta& c : categorias) {
        // Withdrawn categories are left out, so product 701 appears only in the counter group
        // built below.
        if (c.deBaja) {
            continue;
        }
        QJsonArray suyos;
        for (const ProductoCarta& p : productos) {
            if (p.idCategoria == c.id) {
                suyos.append(ProductoJSON(p, agotados));
            }
        }
        lista.append(
            QJsonObject{{u"id"_s, c.id}, {u"nombre"_s, c.nombre}, {u"productos"_s, suyos}});
    }
    // The counter-only products are in the menu too, flagged "nocarro".
    QJsonArray mostrador;
    // Picked by the noCarro flag, not by category; in this menu that is only product 701, listed
    // under id 0.
    for (const ProductoCarta& p : productos) {
        if (p.noCarro) {
            mostrador.append(ProductoJSON(p, agotados));
        }
    }
    lista.append(
        QJsonObject{{u"id"_s, 0}, {u"nombre"_s, u"Solo mostrador"_s}, {u"productos"_s, mostrador}});
    return QJsonObject{{u"categorias"_s, lista}};
}

QJsonArray Carta::CategoriasJSON() const {
    QJsonArray lista;
    for (const CategoriaCarta& c : categorias) {
        // Unlike CartaJSON, this also lists withdrawn categories, with a fixed withdrawal text;
        // active ones carry a null fechabaja.
        lista.append(
            QJsonObject{{u"id"_s, c.id},
                        {u"nombre"_s, c.nombre},
                        {u"fechabaja"_s, c.deBaja ? QJsonValue(u"2026-01-31"_s) : QJsonValue()}});
    }
    return lista;
}

QJsonArray Carta::AgotadosJSON(const QMap<int, QString>& agotados) const {
    QJsonArray lista;
    for (auto it = agotados.cbegin(); it != agotados.cend(); ++it) {
        // Map ids that name no product are skipped, so the list can be shorter than the map; its
        // order follows the map's ascending ids.
        if (const ProductoCarta* p = Producto(it.key())) {
            lista.append(ProductoJSON(*p, agotados));
        }
    }
    return lista;
}
