/*
 * Builds the per-order sold-out window: a label, the shared product list, and the Cancelar and
 * Hecho buttons. Each fill empties the list and asks ProductosAgotados for the rows of one order.
 * Fills are numbered in cargas and only the answer of the latest one is applied, so an earlier
 * order's rows never replace the current ones. Hecho hands the rejection to the CancelarPedido
 * hook and hides the window only once it has been delivered; Cancelar hides it and emits
 * RechazoElegido. Unlike the menu window, activation never refills the list; it only frees a busy
 * one.
 */
#include "products/ui/FormProductosRechazarIngredientesPedido.h"

#include "core/ui/Logotipo.h"
#include "core/ui/TextoPlano.h"
#include "products/ProductosAgotados.h"
#include "products/ui/ListaProductosAgotados.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

FormProductosRechazarIngredientesPedido::FormProductosRechazarIngredientesPedido(
    ProductosAgotados& productos, Dialogos& dialogos, GanchosProductosPedido ganchos,
    QWidget* parent)
    : QWidget(parent), productos(productos), ganchos(std::move(ganchos)) {
    setObjectName(u"FormProductosRechazarIngredientesPedido"_s);
    setWindowTitle(u"Productos Pedido - Selección Agotados"_s);
    setWindowIcon(IconoPrograma());
    setFixedSize(RectanguloTwips(0, 0, 9975, 6390).size());

    auto* label2 =
        EtiquetaPlana(u"Indique que productos del pedido están agotados por favor:"_s, this);
    label2->setObjectName(u"Label2"_s);
    label2->setGeometry(RectanguloTwips(120, 120, AnchoListaTwips, 375));

    lista = new QTreeWidget(this);
    lista->setObjectName(u"ListViewProductosNoIngredientes"_s);
    lista->setGeometry(RectanguloTwips(120, 600, AnchoListaTwips, 4935));
    PrepararListaProductos(*lista);
    productosLista = new ListaProductosAgotados(*lista, AnchoListaTwips, productos, dialogos, this);
    // The list starts with its headers only; rows arrive with CargarListaProductos.
    productosLista->Rellenar(std::nullopt);

    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"butCerrar"_s);
    cancelar->setGeometry(RectanguloTwips(6120, 5655, 1815, 615));
    auto* hecho = new QPushButton(u"Hecho"_s, this);
    hecho->setObjectName(u"CommandHecho"_s);
    hecho->setGeometry(RectanguloTwips(8040, 5655, 1815, 615));

    connect(hecho, &QPushButton::clicked, this,
            &FormProductosRechazarIngredientesPedido::CommandHecho_Click);
    connect(cancelar, &QPushButton::clicked, this,
            &FormProductosRechazarIngredientesPedido::butCerrar_Click);
    connect(lista, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* fila) { ListViewProductosNoIngredientes_Click(fila); });
    connect(lista, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* fila, int columna) {
        if (columna == 0) {
            ListViewProductosNoIngredientes_ItemCheck(fila);
        }
    });
}

void FormProductosRechazarIngredientesPedido::CargarListaProductos(const Pedido* pedido) {
    // No row of another order stands while the menu is renewed.
    productosLista->Rellenar(std::nullopt);
    // Example: fills 1 and 2 are started. Fill 1's answer carries esta 1 while cargas is 2, so it
    // is dropped, and cargando stays true until fill 2's answer.
    const quint64 esta = ++cargas;
    cargando = true;
    productos.CargarFilasListaProductos(
        TipoListaProductos::Pedido, pedido, this,
        [this, esta](const std::optional<QList<FilaListaProducto>>& filas) {
            // A dropped answer leaves cargando as it is, so Cargando reports the latest fill only.
            if (esta != cargas) {
                return;
            }
            cargando = false;
            productosLista->Rellenar(filas);
        });
}

void FormProductosRechazarIngredientesPedido::AplicarTamannoFuenteLista(int puntos) {
    PonerTamannoFuenteLista(*lista, puntos);
}

void FormProductosRechazarIngredientesPedido::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Activation frees a list left busy, unless a change still waits for the backend. It never
        // reloads the rows.
        productosLista->TerminarComprobacion();
    }
}

void FormProductosRechazarIngredientesPedido::CommandHecho_Click() {
    // A second click while the rejection waits for the backend would send it twice.
    if (confirmando) {
        return;
    }
    confirmando = true;
    // The hook answers from the event loop, and the window may be destroyed by then. The QPointer
    // turns that case into doing nothing.
    ganchos.CancelarPedido([viva = QPointer(this)](bool entregada) {
        if (!viva) {
            return;
        }
        // confirmando is cleared whether or not the rejection was delivered. A failed send leaves
        // the window open, and another click on Hecho tries again.
        viva->confirmando = false;
        if (entregada) {
            viva->hide();
        }
    });
}

void FormProductosRechazarIngredientesPedido::butCerrar_Click() {
    // Cancelar sends nothing itself. Ticks already made went to the backend when they were made
    // and stay there.
    hide();
    emit RechazoElegido();
}

void FormProductosRechazarIngredientesPedido::ListViewProductosNoIngredientes_Click(
    QTreeWidgetItem* fila) {
    productosLista->Click(fila);
}

void FormProductosRechazarIngredientesPedido::ListViewProductosNoIngredientes_ItemCheck(
    QTreeWidgetItem* fila) {
    productosLista->ItemCheck(fila);
}
