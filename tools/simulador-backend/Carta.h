#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The demo establishment's menu: categories of Spanish dishes, their options, and the products
// that send their own lines to the kitchen.

struct OpcionCarta {
    QString nombre;
    double suplemento = 0;
};

struct ProductoCarta {
    int id = 0;
    int idCategoria = 0;
    QString nombre;
    double precio = 0;
    // Groups of options; an order picks at most one option of each group.
    QList<QList<OpcionCarta>> opciones;
    // Kitchen lines: printer name "//" units per product "//" text, entries joined with "&&";
    // "Cocina" is the kitchen printer of the demo configuration.
    QString lineasCocina;
    bool noCarro = false; // not offered in the online cart
};

struct CategoriaCarta {
    int id = 0;
    QString nombre;
    bool deBaja = false; // withdrawn: still in old orders, no longer listed
};

class Carta {
public:
    Carta();

    const QList<CategoriaCarta>& Categorias() const { return categorias; }
    const QList<ProductoCarta>& Productos() const { return productos; }
    const ProductoCarta* Producto(int id) const;

    // "establecimiento/carta2": categories in menu order with their products. Sold-out products
    // carry the moment they were marked in "fechahoraagotado", the others null.
    QJsonObject CartaJSON(const QMap<int, QString>& agotados) const;
    // "categoria/find": every category, withdrawn ones with their "fechabaja".
    QJsonArray CategoriasJSON() const;
    // "pedidosgprs/obtenerProductosAgotados": the sold-out products.
    QJsonArray AgotadosJSON(const QMap<int, QString>& agotados) const;

private:
    QList<CategoriaCarta> categorias;
    QList<ProductoCarta> productos;
};
