/*
 * Builds a fixed layout of named labels, read-only text boxes and a product list on a given
 * window, then fills them from one order. Positions are written in twips and turned into pixels by
 * Pixeles and Rectangulo. Later code keeps no pointers but finds each control again by its object
 * name, so CrearVistaPedido has to run on a window first; without it MostrarPedido and
 * AplicarTamannoFuentesPedido change no control. MostrarPedido takes every text, colour and
 * visibility from ContenidoDe and only copies them onto the controls, rebuilding the product
 * list's columns on each call.
 */
#include "orders/ui/VistaPedido.h"

#include "core/ui/TextoPlano.h"
#include "core/ui/Twips.h"

#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "core/ui/Form1.h"
#include "orders/ContenidoPedido.h"
#include "orders/LeerPedido.h"
#include "platform/Dialogos.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Left column: headers start at 120 twips and values at 2040, 4200 wide. The product list and the
// amount headers share the right-hand start at 6480, with amount values at 8520.
constexpr int IzquierdaCabecera = 120;
constexpr int IzquierdaValor = 2040;
constexpr int AnchoValor = 4200;
constexpr int AltoValor = 345;
constexpr int IzquierdaLista = 6480;
constexpr int IzquierdaCabeceraImportes = 6480;
constexpr int IzquierdaImportes = 8520;
constexpr int AnchoImportes = 7710;

// Fixed widths of the quantity and price columns and a margin kept free inside the list; the
// product column gets the rest.
constexpr int AnchoCantidadTwips = 670;
constexpr int AnchoPrecioTwips = 900;
constexpr int MargenListaTwips = 80;

// Looks the control up by object name among all descendants; the result is null when none of that
// name and type exists, and each caller checks for that.
template <class T> T* Control(QWidget& ventana, const QString& nombre) {
    return ventana.findChild<T*>(nombre);
}

// Header labels have only a place: they take the size of their caption.
void Cabecera(QWidget& ventana, const QString& nombre, const QString& texto, int izquierda,
              int arriba) {
    auto* etiqueta = EtiquetaPlana(texto, &ventana);
    etiqueta->setObjectName(nombre);
    etiqueta->move(Pixeles(izquierda), Pixeles(arriba));
    // adjustSize fits the label to its caption, so a longer caption widens the label instead of
    // being cut off.
    etiqueta->adjustSize();
}

void Valor(QWidget& ventana, const QString& nombre, const QRect& lugar) {
    auto* etiqueta = EtiquetaPlana(&ventana);
    etiqueta->setObjectName(nombre);
    etiqueta->setGeometry(lugar);
    // Values can be selected with the mouse, so they can be copied, but not edited.
    etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void CajaTexto(QWidget& ventana, const QString& nombre, const QRect& lugar) {
    auto* caja = new QPlainTextEdit(&ventana);
    caja->setObjectName(nombre);
    caja->setGeometry(lugar);
    caja->setReadOnly(true);
}

// A row of the left column: header at the left, value beside it.
void Fila(QWidget& ventana, const QString& cabecera, const QString& texto, const QString& valor,
          int arriba, int alto = AltoValor) {
    // Headers sit 30 twips below the top of their value, lining up the two captions' text.
    Cabecera(ventana, cabecera, texto, IzquierdaCabecera, arriba + 30);
    Valor(ventana, valor, Rectangulo(IzquierdaValor, arriba, AnchoValor, alto));
}

void FilaImporte(QWidget& ventana, const QString& cabecera, const QString& texto,
                 const QString& valor, int arriba, int alto = AltoValor) {
    Cabecera(ventana, cabecera, texto, IzquierdaCabeceraImportes, arriba + 30);
    Valor(ventana, valor, Rectangulo(IzquierdaImportes, arriba, AnchoImportes, alto));
}

// Both roles are set because labels draw with WindowText and plain text boxes with Text, so one
// helper colours either kind.
void PonerColorTexto(QWidget& control, const QColor& color) {
    QPalette paleta = control.palette();
    paleta.setColor(QPalette::WindowText, color);
    paleta.setColor(QPalette::Text, color);
    control.setPalette(paleta);
}

QColor Color(ColorTexto color) {
    switch (color) {
    case ColorTexto::Azul:
        return AzulPedido;
    case ColorTexto::VerdeOscuro:
        return VerdeOscuroPedido;
    case ColorTexto::Negro:
        break;
    }
    // Negro, and any value outside the switch, ends here as black.
    return Qt::black;
}

void PonerTamanno(QWidget* control, int puntos) {
    if (!control) {
        return;
    }
    QFont fuente = control->font();
    // A size the backend sends below 1 point cannot be drawn; the smallest one is used.
    fuente.setPointSize(qMax(1, puntos));
    control->setFont(fuente);
}

void Mostrar(QWidget& ventana, const QString& nombre, bool visible) {
    if (auto* control = Control<QWidget>(ventana, nombre)) {
        control->setVisible(visible);
    }
}

// Tries a label first, then a text box; a control of any other type, such as the product list, is
// left untouched.
void PonerTexto(QWidget& ventana, const QString& nombre, const QString& texto) {
    if (auto* etiqueta = Control<QLabel>(ventana, nombre)) {
        etiqueta->setText(texto);
    } else if (auto* caja = Control<QPlainTextEdit>(ventana, nombre)) {
        caja->setPlainText(texto);
    }
}

void ReconstruirColumnas(QTreeWidget& lista) {
    lista.clear();
    // The list's pixel width is converted to twips, so the product column can be worked out in the
    // same unit as the fixed ones.
    const int anchoLista = lista.width() * Form1::TwipsPorPixel;
    struct Columna {
        QString clave;
        QString texto;
        int twips;
    };
    // For a list 9750 twips wide, the product column gets 9750 − 670 − 900 − 80 = 8100 twips; a
    // list narrower than 1650 twips gives a negative width, which becomes 0 when the sections are
    // sized.
    const Columna columnas[] = {
        // The first column is never shown: the list's own first column cannot align right.
        {u"Nula"_s, QString(), 0},
        {u"Cant"_s, u"Uds."_s, AnchoCantidadTwips},
        {u"Producto"_s, u"Producto"_s,
         anchoLista - AnchoCantidadTwips - AnchoPrecioTwips - MargenListaTwips},
        {u"Precio"_s, u"Precio(€)"_s, AnchoPrecioTwips},
    };
    lista.setColumnCount(4);
    auto* cabecera = new QTreeWidgetItem;
    for (int i = 0; i < 4; ++i) {
        cabecera->setText(i, columnas[i].texto);
        // Each header cell also carries its column key under Qt::UserRole.
        cabecera->setData(i, Qt::UserRole, columnas[i].clave);
    }
    // Only the price header aligns right, matching the price cells added in MostrarPedido.
    cabecera->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    lista.setHeaderItem(cabecera);
    for (int i = 0; i < 4; ++i) {
        lista.header()->resizeSection(i, qMax(0, Pixeles(columnas[i].twips)));
    }
}

} // namespace

void CrearVistaPedido(QWidget& ventana) {
    // Rows of the left column are 360 twips apart; the address box is 735 twips high, and Para is
    // 390 high, with the next row starting 480 below it.
    Fila(ventana, u"LabCabNPedido"_s, u"Pedido:"_s, u"LabNPedido"_s, 120);
    Fila(ventana, u"LabCabCliente"_s, u"Cliente:"_s, u"LabCliente"_s, 480);
    Fila(ventana, u"LabCabTelefono"_s, u"Teléfono:"_s, u"LabTelefono"_s, 840);
    Fila(ventana, u"LabCabFormaEnvio"_s, u"Forma envío:"_s, u"LabFormaEnvio"_s, 1200);
    Cabecera(ventana, u"LabCabDireccion"_s, u"Dirección:"_s, IzquierdaCabecera, 1590);
    CajaTexto(ventana, u"TxtDireccion"_s, Rectangulo(IzquierdaValor, 1560, AnchoValor, 735));
    Fila(ventana, u"LabCabRealizadoEl"_s, u"Realizado el:"_s, u"LabRealizadoEl"_s, 2400);
    Fila(ventana, u"LabCabPara"_s, u"Para:"_s, u"labPara"_s, 2760, 390);
    Fila(ventana, u"LabCabPedAnteriores"_s, u"Ped. anteriores:"_s, u"LabPedAnteriores"_s, 3240);
    Fila(ventana, u"LabCabEstadoPago"_s, u"Estado pago:"_s, u"LabEstadoPago"_s, 3600);
    Fila(ventana, u"LabCabMetodoPago"_s, u"Método de pago:"_s, u"LabMetodoPago"_s, 3960);
    Fila(ventana, u"LabCabCambio"_s, u"Cambio:"_s, u"LabCambio"_s, 4320);
    Cabecera(ventana, u"LabCabComentarios"_s, u"Comentarios:"_s, IzquierdaCabecera, 4710);
    CajaTexto(ventana, u"TxtComentarios"_s, Rectangulo(IzquierdaValor, 4680, AnchoValor, 1455));
    Fila(ventana, u"LabCabEstado"_s, u"Estado:"_s, u"LabEstado"_s, 6240);
    Fila(ventana, u"LabCabTiempoEstMotivo"_s, u"Tiempo Est.:"_s, u"LabTiempoEstMotivo"_s, 6600);
    Fila(ventana, u"LabCabOrigen"_s, u"Origen:"_s, u"LabOrigen"_s, 6960);

    // The list is created without columns; ReconstruirColumnas sets them each time an order is
    // shown.
    auto* lista = new QTreeWidget(&ventana);
    lista->setObjectName(u"ListViewProductos"_s);
    lista->setGeometry(Rectangulo(IzquierdaLista, 120, AnchoListaProductosTwips, 5535));
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A zero minimum lets the hidden first column be 0 wide, and with no stretching or moving the
    // computed widths stay as they are set.
    lista->header()->setMinimumSectionSize(0);
    lista->header()->setStretchLastSection(false);
    lista->header()->setSectionsMovable(false);
    lista->setColumnCount(0);

    // The amounts sit below the list, which ends at 120 + 5535 = 5655 twips, in rows 360 apart.
    FilaImporte(ventana, u"LabCabImporteEnvio"_s, u"Importe envío:"_s, u"LabImporteEnvio"_s, 5760);
    FilaImporte(ventana, u"LabCabComisionPaypal"_s, u"Comisión Paypal:"_s, u"LabComisionPaypal"_s,
                6120);
    FilaImporte(ventana, u"LabCabDescuento"_s, u"Descuento:"_s, u"LabDescuento"_s, 6480);
    FilaImporte(ventana, u"LabCabPromocion"_s, u"Promoción:"_s, u"LabPromocion"_s, 6840);
    FilaImporte(ventana, u"LabCabTotal"_s, u"Total:"_s, u"LabTotal"_s, 7200, 390);
    FilaImporte(ventana, u"labCabTotalBruto"_s, u"Total bruto:"_s, u"labTotalBruto"_s, 7620);
}

bool MostrarPedido(QWidget& ventana, const Pedido& pedido, const ConfigGeneral& config,
                   Dialogos& dialogos) {
    const ResultadoContenido resultado = ContenidoDe(pedido, config);
    const ContenidoPedido& c = resultado.contenido;

    // The number is written and the list cleared before the error check, so a failed order shows
    // its number and an empty list while the other controls keep the previous order's texts.
    PonerTexto(ventana, u"LabNPedido"_s, c.numeroPedido);
    auto* lista = Control<QTreeWidget>(ventana, u"ListViewProductos"_s);
    if (lista) {
        ReconstruirColumnas(*lista);
    }
    if (resultado.error.HayError()) {
        dialogos.Informar(MensajeErrorEjecucion(resultado.error));
        return false;
    }
    if (lista) {
        QList<QTreeWidgetItem*> filas;
        filas.reserve(c.filas.size());
        for (const FilaProducto& fila : c.filas) {
            // Column 0 gets an empty text to stay in step with the hidden first column.
            auto* item =
                new QTreeWidgetItem({QString(), fila.cantidad, fila.producto, fila.precio});
            item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            filas.append(item);
        }
        lista->addTopLevelItems(filas);
    }

    PonerTexto(ventana, u"LabComisionPaypal"_s, c.comisionPaypal);
    PonerTexto(ventana, u"LabImporteEnvio"_s, c.importeEnvio);
    Mostrar(ventana, u"LabCabComisionPaypal"_s, c.verComisionPaypal);
    Mostrar(ventana, u"LabComisionPaypal"_s, c.verComisionPaypal);
    PonerTexto(ventana, u"LabDescuento"_s, c.descuento);

    // Without cambiarPromocion the previous promotion text stays, shown or hidden by verPromocion.
    if (c.cambiarPromocion) {
        PonerTexto(ventana, u"LabPromocion"_s, c.promocion);
    }
    Mostrar(ventana, u"LabCabPromocion"_s, c.verPromocion);
    Mostrar(ventana, u"LabPromocion"_s, c.verPromocion);

    PonerTexto(ventana, u"LabTotal"_s, c.total);
    PonerTexto(ventana, u"labTotalBruto"_s, c.totalBruto);
    PonerTexto(ventana, u"LabCliente"_s, c.cliente);
    PonerTexto(ventana, u"LabTelefono"_s, c.telefono);

    PonerTexto(ventana, u"LabFormaEnvio"_s, c.formaEnvio);
    if (auto* forma = Control<QLabel>(ventana, u"LabFormaEnvio"_s)) {
        PonerColorTexto(*forma, Color(c.colorFormaEnvio));
    }
    Mostrar(ventana, u"LabCabDireccion"_s, c.verDireccion);
    Mostrar(ventana, u"TxtDireccion"_s, c.verDireccion);
    // A hidden address box keeps whatever text it had before.
    if (c.verDireccion) {
        PonerTexto(ventana, u"TxtDireccion"_s, c.direccion);
    }

    PonerTexto(ventana, u"LabRealizadoEl"_s, c.realizadoEl);

    if (auto* para = Control<QLabel>(ventana, u"labPara"_s)) {
        QPalette paleta = para->palette();
        // White on the blue background for a scheduled order, black otherwise.
        paleta.setColor(QPalette::WindowText, c.paraProgramado ? QColor(Qt::white) : Qt::black);
        paleta.setColor(QPalette::Window, AzulPedido);
        para->setPalette(paleta);
        // Opaque only for a scheduled order; "Ahora" shows whatever is behind it.
        para->setAutoFillBackground(c.paraProgramado);
        PonerTamanno(para, c.tamannoPara);
        para->setText(c.para);
    }

    PonerTexto(ventana, u"LabPedAnteriores"_s, c.pedidosAnteriores);
    PonerTexto(ventana, u"LabEstadoPago"_s, c.estadoPago);
    if (auto* pago = Control<QLabel>(ventana, u"LabEstadoPago"_s)) {
        PonerColorTexto(*pago, Color(c.colorEstadoPago));
    }

    PonerTexto(ventana, u"LabMetodoPago"_s, c.metodoPago);
    Mostrar(ventana, u"LabCabCambio"_s, c.verCambio);
    Mostrar(ventana, u"LabCambio"_s, c.verCambio);
    if (c.verCambio) {
        PonerTexto(ventana, u"LabCambio"_s, c.cambio);
    }
    if (auto* metodo = Control<QLabel>(ventana, u"LabMetodoPago"_s)) {
        PonerColorTexto(*metodo, Color(c.colorMetodoPago));
    }

    PonerTexto(ventana, u"TxtComentarios"_s, c.comentarios);

    for (const QString& nombre :
         {u"LabCabEstado"_s, u"LabCabTiempoEstMotivo"_s, u"LabEstado"_s, u"LabTiempoEstMotivo"_s}) {
        Mostrar(ventana, nombre, c.verEstado);
    }
    if (c.verEstado) {
        PonerTexto(ventana, u"LabEstado"_s, c.estado);
        PonerTexto(ventana, u"LabCabTiempoEstMotivo"_s, c.cabTiempoEstMotivo);
        // This header's caption changes from order to order, so it is refitted like the fixed
        // headers.
        if (auto* cabecera = Control<QLabel>(ventana, u"LabCabTiempoEstMotivo"_s)) {
            cabecera->adjustSize();
        }
        PonerTexto(ventana, u"LabTiempoEstMotivo"_s, c.tiempoEstMotivo);
    }

    Mostrar(ventana, u"LabCabOrigen"_s, c.verOrigen);
    Mostrar(ventana, u"LabOrigen"_s, c.verOrigen);
    if (c.verOrigen) {
        PonerTexto(ventana, u"LabOrigen"_s, c.origen);
    }
    return true;
}

void AplicarTamannoFuentesPedido(QWidget& ventana, int principales) {
    for (const QString& nombre :
         {u"ListViewProductos"_s, u"TxtComentarios"_s, u"LabImporteEnvio"_s, u"LabDescuento"_s}) {
        PonerTamanno(Control<QWidget>(ventana, nombre), principales);
    }
    for (const QString& nombre : {u"LabTotal"_s, u"LabFormaEnvio"_s, u"TxtDireccion"_s,
                                  u"LabTelefono"_s, u"LabMetodoPago"_s, u"LabCambio"_s}) {
        // The second group is 4 points larger: principales 10 gives 14. Any size below 1 becomes 1
        // in PonerTamanno, so −6 gives 1 in both groups.
        PonerTamanno(Control<QWidget>(ventana, nombre), principales + 4);
    }
}
