#pragma once

#include "products/ListaProductos.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class Dialogos;
class ProductosAgotados;

// Display settings shared by the three product lists: report view with headers, check boxes,
// full-row single selection, grid lines, no in-place editing.
void PrepararListaProductos(QTreeWidget& lista);
// The list font's size in points ("tamannofuentelistascheck"); 0 or less leaves it as it is.
void PonerTamannoFuenteLista(QTreeWidget& lista, int puntos);
// A rectangle given in twips, in pixels.
QRect RectanguloTwips(int izquierda, int arriba, int ancho, int alto);

// The behaviour shared by the three product lists: filling them, and sending every tick or
// untick to the backend at once.
//
// One click anywhere on a row toggles its check box once; a click on the check box itself (which
// the list has already toggled) toggles nothing more. From the toggle until 200 ms after its
// handling ends the list is busy: further clicks do nothing and a check box toggled meanwhile
// goes back at once. The change itself is handled once the click has been dealt with, so the
// list never rebuilds itself under its own mouse handling, and the 200 ms pass without holding
// up the event loop.
class ListaProductosAgotados : public QObject {
    Q_OBJECT

public:
    static constexpr int EsperaTrasCambioMs = 200;

    // anchoTwips: the list's width, from which its columns are sized. The object belongs to
    // parent; lista and productos outlive it.
    ListaProductosAgotados(QTreeWidget& lista, int anchoTwips, ProductosAgotados& productos,
                           Dialogos& dialogos, QObject* parent);

    QTreeWidget& Lista() { return lista; }

    // Removes every row and column, adds the three columns and then the rows (none when the
    // answer could not be read). No check change is reported while filling.
    void Rellenar(const std::optional<QList<FilaListaProducto>>& filas);

    // The list's click and check-change events.
    void Click(QTreeWidgetItem* fila);
    void ItemCheck(QTreeWidgetItem* fila);

    // The window was activated: a list left busy is free again, unless a change is still waiting
    // for the backend.
    void TerminarComprobacion();

    bool Ocupada() const { return ocupada; }

signals:
    // A change has been handled (its warning included); the list stays busy 200 ms more.
    void CambioTerminado();

private:
    // Sends the change; Terminar runs once the backend has answered it and the sold-out list has
    // been renewed.
    void Procesar(const QString& clave, bool agotado);
    void Terminar(const QString& clave, bool agotado, bool correcto);
    QTreeWidgetItem* FilaDeClave(const QString& clave) const;
    void PonerMarca(QTreeWidgetItem& fila, bool marcada);

    QTreeWidget& lista;
    int anchoTwips;
    ProductosAgotados& productos;
    Dialogos& dialogos;
    QTimer* espera; // the 200 ms after a change
    bool ocupada = false;
    bool enviando = false; // a change is waiting for the backend
};
