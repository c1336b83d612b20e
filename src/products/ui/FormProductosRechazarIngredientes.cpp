/*
 * Builds the window that lists every menu product with its sold-out tick, and decides when that
 * list is filled again. Filling, ticking and sending changes are all done by a
 * ListaProductosAgotados. A show that the program asked for (not a spontaneous one) and each
 * activation after a deactivation call Activar. Activar frees a list left busy and asks
 * ProductosAgotados for the menu rows. The rellenada flag stops the activation that comes with
 * showing from starting a second fill, and cargando folds requests made during a fill into that
 * fill.
 */
#include "products/ui/FormProductosRechazarIngredientes.h"

#include "core/ui/Logotipo.h"
#include "products/ProductosAgotados.h"
#include "products/ui/ListaProductosAgotados.h"

#include <QEvent>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

FormProductosRechazarIngredientes::FormProductosRechazarIngredientes(ProductosAgotados& productos,
                                                                     Dialogos& dialogos,
                                                                     QWidget* parent)
    : QWidget(parent), productos(productos) {
    setObjectName(u"FormProductosRechazarIngredientes"_s);
    setWindowTitle(u"Productos - Selección Agotados"_s);
    setWindowIcon(IconoPrograma());
    setFixedSize(RectanguloTwips(0, 0, 9975, 6390).size());

    lista = new QTreeWidget(this);
    lista->setObjectName(u"ListViewProductosNoIngredientes"_s);
    lista->setGeometry(RectanguloTwips(120, 120, AnchoListaTwips, 5415));
    PrepararListaProductos(*lista);
    productosLista = new ListaProductosAgotados(*lista, AnchoListaTwips, productos, dialogos, this);
    // Before any answer arrives the list already has its three columns and headers, but no rows.
    productosLista->Rellenar(std::nullopt);

    auto* hecho = new QPushButton(u"Hecho"_s, this);
    hecho->setObjectName(u"CommandHecho"_s);
    hecho->setGeometry(RectanguloTwips(8040, 5655, 1815, 615));

    connect(hecho, &QPushButton::clicked, this,
            &FormProductosRechazarIngredientes::CommandHecho_Click);
    connect(lista, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* fila) { ListViewProductosNoIngredientes_Click(fila); });
    // Only column 0 holds the check box, so only its changes count as a tick or untick.
    connect(lista, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* fila, int columna) {
        if (columna == 0) {
            ListViewProductosNoIngredientes_ItemCheck(fila);
        }
    });
}

void FormProductosRechazarIngredientes::CargarListaProductos() {
    // Activations that arrive while the list waits for the backend are the same fill.
    if (cargando) {
        return;
    }
    cargando = true;
    productos.CargarFilasListaProductos(
        TipoListaProductos::Carta, nullptr, this,
        [this](const std::optional<QList<FilaListaProducto>>& filas) {
            // The flag is cleared on every answer, readable or not. With an unreadable menu,
            // Rellenar leaves the headers and no rows. Because the answer is bound to this window,
            // cargando stays set if the window is gone before the answer.
            cargando = false;
            productosLista->Rellenar(filas);
        });
}

void FormProductosRechazarIngredientes::AplicarTamannoFuenteLista(int puntos) {
    PonerTamannoFuenteLista(*lista, puntos);
}

void FormProductosRechazarIngredientes::Activar() {
    // rellenada is set when the fill starts, not when it ends. So the activation that arrives
    // right after showing finds it set and starts nothing.
    rellenada = true;
    // Freeing the list first lets a tick be made as soon as the window is back, unless a change
    // still waits for the backend.
    productosLista->TerminarComprobacion();
    CargarListaProductos();
}

void FormProductosRechazarIngredientes::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Some window systems never activate a window shown again; showing it is enough.
    if (!evento->spontaneous()) {
        Activar();
    }
}

void FormProductosRechazarIngredientes::hideEvent(QHideEvent* evento) {
    QWidget::hideEvent(evento);
    // Clearing the flag makes the next activation fill again, even if no deactivation comes
    // between hiding and showing.
    rellenada = false;
}

void FormProductosRechazarIngredientes::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    if (evento->type() != QEvent::ActivationChange) {
        return;
    }
    // Losing activation clears the flag. For example, moving to another window and back reloads
    // the sold-out marks, which may have changed elsewhere meanwhile.
    if (!isActiveWindow()) {
        rellenada = false;
    } else if (!rellenada) {
        Activar();
    }
}

void FormProductosRechazarIngredientes::CommandHecho_Click() {
    hide();
}

void FormProductosRechazarIngredientes::ListViewProductosNoIngredientes_Click(
    QTreeWidgetItem* fila) {
    productosLista->Click(fila);
}

void FormProductosRechazarIngredientes::ListViewProductosNoIngredientes_ItemCheck(
    QTreeWidgetItem* fila) {
    productosLista->ItemCheck(fila);
}
