#pragma once

#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "platform/ErrorEjecucion.h"

#include <QList>
#include <QString>

// What the order windows show of an order, worked out without any widget: texts, which controls
// are visible, their colours and the rows of the product list. The windows only copy it over.

enum class ColorTexto { Negro, Azul, VerdeOscuro };

// One row of the product list: units, one line of a name or option, price as sent.
struct FilaProducto {
    QString cantidad;
    QString producto;
    QString precio;

    friend bool operator==(const FilaProducto&, const FilaProducto&) = default;
};

struct ContenidoPedido {
    QString numeroPedido;
    QList<FilaProducto> filas;

    QString importeEnvio;
    QString comisionPaypal;
    bool verComisionPaypal = false;
    QString descuento;

    // verPromocion only counts when cambiarPromocion is true; otherwise the promotion labels and
    // their text stay as they were except that both labels are hidden.
    bool cambiarPromocion = false;
    bool verPromocion = false;
    QString promocion;

    QString total;
    QString totalBruto;
    QString cliente;
    QString telefono;

    QString formaEnvio;
    ColorTexto colorFormaEnvio = ColorTexto::Negro;
    bool verDireccion = false;
    QString direccion; // only written when verDireccion

    QString realizadoEl;

    bool paraProgramado = false; // white on blue, one point larger; otherwise black, one smaller
    QString para;
    int tamannoPara = 0;

    QString pedidosAnteriores;
    QString estadoPago;
    ColorTexto colorEstadoPago = ColorTexto::Negro;
    QString metodoPago;
    ColorTexto colorMetodoPago = ColorTexto::Negro;
    bool verCambio = false;
    QString cambio; // only written when verCambio
    QString comentarios;

    bool verEstado = false;
    QString estado;
    QString cabTiempoEstMotivo;
    QString tiempoEstMotivo;

    bool verOrigen = false;
    QString origen;
};

struct ResultadoContenido {
    ContenidoPedido contenido;
    ErrorEjecucion error; // a failure stops the filling; the window shows it
};

// The row that closes the product list.
inline QString TextoFinProductos() {
    return QStringLiteral("==== FIN DE LOS PRODUCTOS ==== ");
}
// What the poll shows instead of the customer's data when ocultardatosperson is on.
inline QString TextoDatosOcultos() {
    return QStringLiteral("Pulse Silenciar 1 min. para ver");
}

// The wrap width of the product list for a main font size: 720 / size, ties to the even one.
// A size below 1 has no width and is reported as the error the filling stops with.
int AnchoPartido(int tamannoFuente, ErrorEjecucion& error);

// Everything the order windows show of pedido under config (mostrarcpr, mostrarquiena,
// webparticular and tamannofuenteprincipales).
ResultadoContenido ContenidoDe(const Pedido& pedido, const ConfigGeneral& config);

// The product rows: every name cut at " - ", each piece wrapped to ancho characters; only the
// first row of a product carries its units and price. Ends with the closing row.
QList<FilaProducto> FilasProductos(const QList<LineaProducto>& productos, int ancho);

// The text after the promotion code for QuienAsume 0, 1 and 2; empty for any other value.
QString TextoQuienAsume(int quienAsume);

// True when an amount such as "0,35€" is, without its "€", a number above 0.
bool ImportePositivo(const QString& importe);

// True for the four accepted states; EsEstadoConocido adds "Rechazado".
bool EsEstadoAceptado(const QString& estado);
bool EsEstadoConocido(const QString& estado);

// The requested time without "Para: " is anything but "Ahora".
bool EsPedidoProgramado(const Pedido& pedido);

// The window that follows "Aceptar Pedido": who delivers when the setting reparto reads 2, the
// scheduled acceptance when the order is not for "Para: Ahora", otherwise the minutes window.
enum class PasoAceptacion { QuienReparte, AceptarProgramado, AceptarMinutos };
PasoAceptacion SiguientePasoAceptacion(const Pedido& pedido, const ConfigGeneral& config);

// The title of the new-order window.
QString TituloPedidoNuevo(const QString& nombreEstablecimiento);
