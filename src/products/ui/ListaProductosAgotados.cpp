/*
 * Holds the helpers that set up and size the product lists, and the ListaProductosAgotados logic
 * that turns a tick into a backend change. A tick reaches ItemCheck, which sets ocupada and
 * enviando and defers Procesar to the event loop. Procesar sends the change through
 * ProductosAgotados. Terminar undoes the mark on failure and warns, then clears enviando and
 * starts the espera timer, whose end frees the list. TerminarComprobacion frees the list early
 * when the window is activated, but never while a change waits. Each row keeps its key under
 * RolClave, so it can be found again after the list has been rebuilt.
 */
#include "products/ui/ListaProductosAgotados.h"

#include "core/ui/Twips.h"

#include "platform/Dialogos.h"
#include "products/ProductosAgotados.h"

#include <QFont>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using namespace Qt::StringLiterals;

namespace {

// Where a row keeps its key ("pr-" + id) and a column header its key.
constexpr int RolClave = Qt::UserRole;

} // namespace

void PrepararListaProductos(QTreeWidget& lista) {
    lista.setRootIsDecorated(false);
    lista.setItemsExpandable(false);
    lista.setUniformRowHeights(true);
    lista.setHeaderHidden(false);
    lista.setSelectionMode(QAbstractItemView::SingleSelection);
    lista.setSelectionBehavior(QAbstractItemView::SelectRows);
    lista.setAllColumnsShowFocus(true);
    lista.setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista.header()->setSectionsMovable(false);
    lista.header()->setStretchLastSection(false);
    // Grid lines between rows and columns.
    lista.setStyleSheet(u"QTreeView::item { border-right: 1px solid #d4d4d4; "
                        "border-bottom: 1px solid #d4d4d4; }"_s);
}

void PonerTamannoFuenteLista(QTreeWidget& lista, int puntos) {
    if (puntos <= 0) {
        return;
    }
    QFont fuente = lista.font();
    fuente.setPointSize(puntos);
    lista.setFont(fuente);
}

// Each of the four values goes through Pixeles on its own. The right edge is therefore
// Pixeles(izquierda) + Pixeles(ancho), not Pixeles of their sum in twips.
QRect RectanguloTwips(int izquierda, int arriba, int ancho, int alto) {
    return {Pixeles(izquierda), Pixeles(arriba), Pixeles(ancho), Pixeles(alto)};
}

ListaProductosAgotados::ListaProductosAgotados(QTreeWidget& lista, int anchoTwips,
                                               ProductosAgotados& productos, Dialogos& dialogos,
                                               QObject* parent)
    : QObject(parent), lista(lista), anchoTwips(anchoTwips), productos(productos),
      dialogos(dialogos), espera(new QTimer(this)) {
    espera->setSingleShot(true);
    espera->setInterval(EsperaTrasCambioMs);
    // If a change is waiting when the timer ends, the list stays busy. That change's Terminar
    // starts the timer again.
    connect(espera, &QTimer::timeout, this, [this] {
        if (!enviando) {
            ocupada = false;
        }
    });
}

void ListaProductosAgotados::Rellenar(const std::optional<QList<FilaListaProducto>>& filas) {
    const QSignalBlocker silencio(&lista);
    lista.clear();
    const QList<ColumnaProducto> columnas = ColumnasListaProductos(anchoTwips);
    lista.setColumnCount(int(columnas.size()));
    // The header is rebuilt on every fill from ColumnasListaProductos for this list's width. Each
    // column keeps its key under RolClave.
    auto* cabecera = new QTreeWidgetItem;
    for (int i = 0; i < columnas.size(); ++i) {
        const ColumnaProducto& columna = columnas[i];
        cabecera->setText(i, columna.cabecera);
        cabecera->setData(i, RolClave, columna.clave);
        if (columna.alineadaDerecha) {
            cabecera->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    lista.setHeaderItem(cabecera);
    for (int i = 0; i < columnas.size(); ++i) {
        lista.setColumnWidth(i, Pixeles(columnas[i].anchoTwips));
    }
    // With nullopt the list keeps its columns, headers and widths, but has no rows.
    if (!filas) {
        return;
    }
    QList<QTreeWidgetItem*> nuevas;
    nuevas.reserve(filas->size());
    for (const FilaListaProducto& fila : *filas) {
        auto* item = new QTreeWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Column 0 holds both the key and the check box, column 1 the name, and column 2 the
        // price, right-aligned like its header.
        item->setData(0, RolClave, fila.clave);
        item->setCheckState(0, fila.agotado ? Qt::Checked : Qt::Unchecked);
        item->setText(1, fila.nombre);
        item->setText(2, fila.precio);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        nuevas.append(item);
    }
    lista.addTopLevelItems(nuevas);
}

void ListaProductosAgotados::Click(QTreeWidgetItem* fila) {
    // A click on the check box has already toggled it, which made the list busy.
    if (fila == nullptr || ocupada) {
        return;
    }
    // Setting the state raises itemChanged on column 0, which the window passes to ItemCheck. A
    // click on a row thus goes the same way as a click on its check box.
    fila->setCheckState(0, fila->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void ListaProductosAgotados::ItemCheck(QTreeWidgetItem* fila) {
    if (fila == nullptr) {
        return;
    }
    const bool marcada = fila->checkState(0) == Qt::Checked;
    // While busy, the toggle is undone with signals blocked, so the undo does not come back as
    // another ItemCheck.
    if (ocupada) {
        PonerMarca(*fila, !marcada);
        return;
    }
    ocupada = true;
    enviando = true;
    // Stopping the timer keeps the 200 ms of an earlier change from freeing the list in the middle
    // of this one.
    espera->stop();
    const QString clave = fila->data(0, RolClave).toString();
    // The zero-delay single shot lets the click handling finish before Procesar, whose round trip
    // can rebuild the list. The key is captured instead of the item pointer, because the item may
    // no longer exist by then.
    QTimer::singleShot(0, this, [this, clave, marcada] { Procesar(clave, marcada); });
}

void ListaProductosAgotados::Procesar(const QString& clave, bool agotado) {
    // The row is found by key and made current. If it is gone, the change is still sent.
    if (QTreeWidgetItem* fila = FilaDeClave(clave)) {
        lista.setCurrentItem(fila);
    }
    const std::optional<qint32> id = IdProductoDeClave(clave);
    // A key that yields no product id is treated as a failed change: the mark goes back and the
    // warning shows, with no request sent.
    if (!id) {
        Terminar(clave, agotado, false);
        return;
    }
    // The answer is bound to this object, so Terminar does not run once it is gone.
    productos.MarcarDesmarcarProductoAgotado(
        *id, agotado ? u"s"_s : u"n"_s, this,
        [this, clave, agotado](bool correcto) { Terminar(clave, agotado, correcto); });
}

void ListaProductosAgotados::Terminar(const QString& clave, bool agotado, bool correcto) {
    if (!correcto) {
        // The list may have been rebuilt meanwhile; the row is found again by its key.
        if (QTreeWidgetItem* fila = FilaDeClave(clave)) {
            // The mark returns to its state before the tick; for example, a failed "s" leaves the
            // row unticked.
            PonerMarca(*fila, !agotado);
        }
        dialogos.Abrir(u"Error al intentar marcar/desmarcar el producto como agotado, por favor, "
                       "inténtelo de nuevo"_s,
                       BotonesDialogo::Aceptar, IconoDialogo::Exclamacion, u"Brinzola"_s, nullptr,
                       {});
    }
    // enviando is cleared before CambioTerminado and the timer start. The list then frees itself
    // 200 ms later, or sooner through TerminarComprobacion.
    enviando = false;
    emit CambioTerminado();
    espera->start();
}

void ListaProductosAgotados::TerminarComprobacion() {
    if (!enviando) {
        ocupada = false;
    }
}

QTreeWidgetItem* ListaProductosAgotados::FilaDeClave(const QString& clave) const {
    // The search scans the top-level rows in order and returns the first match. It returns nullptr
    // when a rebuild left no row with that key.
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = lista.topLevelItem(i);
        if (fila->data(0, RolClave).toString() == clave) {
            return fila;
        }
    }
    return nullptr;
}

void ListaProductosAgotados::PonerMarca(QTreeWidgetItem& fila, bool marcada) {
    // Signals are blocked so that setting the mark from code is not taken for a new tick.
    const QSignalBlocker silencio(&lista);
    fila.setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
}
