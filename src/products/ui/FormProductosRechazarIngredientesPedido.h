#pragma once

#include "core/Gancho.h"

#include <QWidget>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

class Dialogos;
class ListaProductosAgotados;
struct Pedido;
class ProductosAgotados;

struct GanchosProductosPedido {
    // Sends the rejection the reject window would send ("No hay ingredientes."); fin learns,
    // from the event loop, whether it was delivered.
    Gancho<void(std::function<void(bool entregada)> fin)> CancelarPedido{
        "ProductosPedido.CancelarPedido"};
};

// "Productos Pedido - Selección Agotados": the menu products that occur in the order being
// rejected for lack of ingredients. The staff tick the missing ones (each tick goes to the
// backend at once) and then confirm the rejection here.
class FormProductosRechazarIngredientesPedido : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnchoListaTwips = 9735;

    FormProductosRechazarIngredientesPedido(ProductosAgotados& productos, Dialogos& dialogos,
                                            GanchosProductosPedido ganchos = {},
                                            QWidget* parent = nullptr);

    GanchosProductosPedido& Ganchos() { return ganchos; }
    QTreeWidget& ListViewProductosNoIngredientes() { return *lista; }
    ListaProductosAgotados& Productos() { return *productosLista; }

    // Empties the list and fills it for the order being rejected (the current order when none is
    // given, as it is now) once the menu has been renewed. A later fill replaces an earlier one
    // still on its way.
    void CargarListaProductos(const Pedido* pedido = nullptr);
    // A fill is on its way.
    bool Cargando() const { return cargando; }
    // Font size of the list in points; 0 or less leaves it as it is.
    void AplicarTamannoFuenteLista(int puntos);

signals:
    // "Cancelar": back to the reject window.
    void RechazoElegido();

public slots:
    void CommandHecho_Click();
    void butCerrar_Click();
    void ListViewProductosNoIngredientes_Click(QTreeWidgetItem* fila);
    void ListViewProductosNoIngredientes_ItemCheck(QTreeWidgetItem* fila);

protected:
    void changeEvent(QEvent* evento) override;

private:
    ProductosAgotados& productos;
    GanchosProductosPedido ganchos;
    QTreeWidget* lista = nullptr;
    ListaProductosAgotados* productosLista = nullptr;
    bool confirmando = false; // the rejection is being sent
    quint64 cargas = 0;       // fills started
    bool cargando = false;    // the last fill is on its way
};
