/*
 * Fits tree and plain lists to their contents: AjustarLista sets the header's resize modes, hangs
 * a tooltip filter on the list's viewport and inserts a plain detail label after the list in the
 * box layout that holds it. Selection and current-item changes refill that label. For trees, a
 * zero-interval single-shot timer owned by the label recomputes the minimum width after rows are
 * inserted, removed, changed or reset, so a burst of changes is measured once.
 */
#include "core/ui/ListaAjustada.h"

#include "core/ui/TextoPlano.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Room the stretching column keeps at least, in average characters.
constexpr int CaracteresMinimosEstirada = 24;

// Searches capa and its nested layouts depth first; on finding control it sets indice to its
// position and returns that layout only if it is a box layout, otherwise the search goes on.
QBoxLayout* CapaQueContiene(QLayout& capa, QWidget& control, int& indice) {
    for (int i = 0; i < capa.count(); ++i) {
        QLayoutItem* elemento = capa.itemAt(i);
        if (elemento->widget() == &control) {
            indice = i;
            return qobject_cast<QBoxLayout*>(&capa);
        }
        if (QLayout* interior = elemento->layout()) {
            if (QBoxLayout* encontrada = CapaQueContiene(*interior, control, indice)) {
                return encontrada;
            }
        }
    }
    return nullptr;
}

// The label is a child of the list's parent; when no box layout holds the list, it comes back
// without being placed in any layout.
QLabel* LineaDetalle(QAbstractItemView& lista) {
    auto* detalle = EtiquetaPlana(lista.parentWidget());
    detalle->setObjectName(u"labDetalle"_s + lista.objectName());
    detalle->setWordWrap(true);
    detalle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    int indice = -1;
    if (QLayout* capa = lista.parentWidget()->layout()) {
        if (QBoxLayout* caja = CapaQueContiene(*capa, lista, indice)) {
            caja->insertWidget(indice + 1, detalle);
        }
    }
    return detalle;
}

// The whole text of the cell under the pointer, whether or not the column shows all of it.
class TextoAlPasar final : public QObject {
public:
    explicit TextoAlPasar(QAbstractItemView& lista) : QObject(&lista), lista(lista) {
        lista.viewport()->installEventFilter(this);
    }

protected:
    // Takes every tooltip event on the viewport and returns true, so the view's own tooltip never
    // shows; a point outside any cell, or an empty cell, hides a showing tooltip.
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() != QEvent::ToolTip) {
            return false;
        }
        const auto& ayuda = static_cast<const QHelpEvent&>(*evento);
        const QModelIndex celda = lista.indexAt(ayuda.pos());
        const QString texto = celda.isValid() ? celda.data(Qt::DisplayRole).toString() : QString();
        if (texto.isEmpty()) {
            QToolTip::hideText();
        } else {
            // Passing the cell's rectangle makes Qt hide the tooltip once the pointer leaves that
            // cell.
            QToolTip::showText(ayuda.globalPos(), TooltipPlano(texto), lista.viewport(),
                               lista.visualRect(celda));
        }
        return true;
    }

private:
    QAbstractItemView& lista;
};

// The list is at least as wide as its fixed columns plus some room for the stretching one.
void PedirAnchoColumnas(QTreeWidget& lista, int columnaEstirada) {
    QHeaderView& cabecera = *lista.header();
    const QAbstractItemView& vista = lista;
    int ancho = 0;
    // Each visible fixed column counts with the larger of its contents' and header's hints: hints
    // of 60 and 80, plus 24 average characters of 7 pixels, give 308 before the frame and scroll
    // bar.
    for (int i = 0; i < lista.columnCount(); ++i) {
        if (i != columnaEstirada && !cabecera.isSectionHidden(i)) {
            ancho += qMax(vista.sizeHintForColumn(i), cabecera.sectionSizeHint(i));
        }
    }
    ancho += lista.fontMetrics().averageCharWidth() * CaracteresMinimosEstirada;
    ancho += lista.frameWidth() * 2 + lista.verticalScrollBar()->sizeHint().width();
    // The minimum only grows, so rows removed later never shrink the list.
    lista.setMinimumWidth(qMax(lista.minimumWidth(), ancho));
}

} // namespace

// Empty when no row is current or the current one is not selected; hidden and empty cells are left
// out, and a column without a header title gives its bare value.
QString TextoDetalle(const QTreeWidget& lista) {
    const QTreeWidgetItem* fila = lista.currentItem();
    if (fila == nullptr || !fila->isSelected()) {
        return {};
    }
    QStringList partes;
    for (int i = 0; i < lista.columnCount(); ++i) {
        if (lista.isColumnHidden(i) || fila->text(i).isEmpty()) {
            continue;
        }
        const QString titulo = lista.headerItem()->text(i);
        partes.append(titulo.isEmpty() ? fila->text(i) : titulo + u": "_s + fila->text(i));
    }
    return partes.join(u" · "_s);
}

QLabel* AjustarLista(QTreeWidget& lista, int columnaEstirada) {
    QHeaderView& cabecera = *lista.header();
    // Turned off so that only columnaEstirada stretches, not the last column as well.
    cabecera.setStretchLastSection(false);
    cabecera.setSectionResizeMode(QHeaderView::ResizeToContents);
    cabecera.setSectionResizeMode(columnaEstirada, QHeaderView::Stretch);
    lista.setTextElideMode(Qt::ElideRight);
    new TextoAlPasar(lista);

    QLabel* detalle = LineaDetalle(lista);
    const auto mostrar = [&lista, detalle] {
        detalle->setText(TextoDetalle(lista));
    };
    // Both signals are needed: the current item can move without the selection changing, and the
    // other way round.
    QObject::connect(&lista, &QTreeWidget::itemSelectionChanged, detalle, mostrar);
    QObject::connect(&lista, &QTreeWidget::currentItemChanged, detalle, mostrar);
    // Filled later, often many rows at once: measured once the filling is over.
    auto* medir = new QTimer(detalle);
    medir->setSingleShot(true);
    medir->setInterval(0);
    QObject::connect(medir, &QTimer::timeout, &lista,
                     [&lista, columnaEstirada] { PedirAnchoColumnas(lista, columnaEstirada); });
    QAbstractItemModel* modelo = lista.model();
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        QObject::connect(modelo, senal, medir, qOverload<>(&QTimer::start));
    }
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, medir, qOverload<>(&QTimer::start));
    QObject::connect(modelo, &QAbstractItemModel::modelReset, medir, qOverload<>(&QTimer::start));
    // Measured and shown once now, for a list that already has rows.
    PedirAnchoColumnas(lista, columnaEstirada);
    mostrar();
    return detalle;
}

QLabel* AjustarLista(QListWidget& lista) {
    new TextoAlPasar(lista);
    QLabel* detalle = LineaDetalle(lista);
    const auto mostrar = [&lista, detalle] {
        const QListWidgetItem* linea = lista.currentItem();
        detalle->setText(linea != nullptr && linea->isSelected() ? linea->text() : QString());
    };
    QObject::connect(&lista, &QListWidget::itemSelectionChanged, detalle, mostrar);
    QObject::connect(&lista, &QListWidget::currentItemChanged, detalle, mostrar);
    return detalle;
}
