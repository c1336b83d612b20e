#pragma once

// Helpers shared by the product list tests: the staff's clicks on a row, and a restaurant's
// menu and sold-out list as the backend sends them.

#include "support/Rutas.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

// Pizzas (one of them not offered online, one sold out) and drinks.
inline QByteArray MenuRestaurante() {
    return R"({"categorias":[
        {"nombre":"Pizzas","productos":[
            {"id":11,"nombre":"Pizza margarita","pvp":9.50,"nocarro":false,"fechahoraagotado":null},
            {"id":12,"nombre":"Pizza barbacoa","pvp":11,"nocarro":null,"fechahoraagotado":"2022-08-05 20:00"},
            {"id":13,"nombre":"Pizza del chef","pvp":14.25,"nocarro":true,"fechahoraagotado":null}]},
        {"nombre":"Bebidas","productos":[
            {"id":21,"nombre":"Agua","pvp":1.2,"nocarro":false,"fechahoraagotado":null}]}]})";
}

inline QByteArray AgotadosConBarbacoa() {
    return R"([{"id":12,"nombre":"Pizza barbacoa","pvp":11,"fechahoraagotado":"2022-08-05 20:00"}])";
}

// Names in the list, in order, with "[x]" before the ticked ones.
inline QStringList FilasVisibles(const QTreeWidget& lista) {
    QStringList filas;
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fila = lista.topLevelItem(i);
        filas.append(
            (fila->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
            fila->text(1));
    }
    return filas;
}

inline QTreeWidgetItem* FilaDe(const QTreeWidget& lista, const QString& nombre) {
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        if (lista.topLevelItem(i)->text(1) == nombre) {
            return lista.topLevelItem(i);
        }
    }
    return nullptr;
}

inline QModelIndex IndiceDe(const QTreeWidget& lista, const QTreeWidgetItem& fila, int columna) {
    return lista.model()->index(lista.indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(&fila)),
                                columna);
}

// A click on the row's name, away from its check box.
inline void ClicEnNombre(QTreeWidget& lista, const QTreeWidgetItem& fila) {
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {},
                      lista.visualRect(IndiceDe(lista, fila, 1)).center());
}

// A click right on the row's check box, where the list itself toggles it.
inline void ClicEnCasilla(QTreeWidget& lista, const QTreeWidgetItem& fila) {
    QStyleOptionViewItem opcion;
    opcion.initFrom(&lista);
    opcion.rect = lista.visualRect(IndiceDe(lista, fila, 0));
    opcion.features |= QStyleOptionViewItem::HasCheckIndicator;
    opcion.widget = &lista;
    const QRect casilla =
        lista.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcion, &lista);
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, casilla.center());
}
