#pragma once

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

class Dialogos;
class ListaProductosAgotados;
class ProductosAgotados;

// "Productos - Selección Agotados": every product of the menu offered online, ticked where sold
// out; each tick or untick goes to the backend at once. The list is filled again each time the
// window is shown or activated; the activation that comes with showing it is the same fill.
class FormProductosRechazarIngredientes : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnchoListaTwips = 9735;

    FormProductosRechazarIngredientes(ProductosAgotados& productos, Dialogos& dialogos,
                                      QWidget* parent = nullptr);

    QTreeWidget& ListViewProductosNoIngredientes() { return *lista; }
    ListaProductosAgotados& Productos() { return *productosLista; }

    // Fills the list once the menu has been renewed; a fill asked while one is on its way is
    // that same fill.
    void CargarListaProductos();
    bool Cargando() const { return cargando; }
    // Font size of the list in points; 0 or less leaves it as it is.
    void AplicarTamannoFuenteLista(int puntos);

public slots:
    void CommandHecho_Click();
    void ListViewProductosNoIngredientes_Click(QTreeWidgetItem* fila);
    void ListViewProductosNoIngredientes_ItemCheck(QTreeWidgetItem* fila);

protected:
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void Activar();

    ProductosAgotados& productos;
    QTreeWidget* lista = nullptr;
    ListaProductosAgotados* productosLista = nullptr;
    bool cargando = false;  // a fill is on its way
    bool rellenada = false; // filled since the window was last shown or activated
};
