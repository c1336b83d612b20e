#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

// One product line of an order.
struct LineaProducto {
    qint16 Cantidad = 0;
    QString Nombre; // the product's name followed by its " - " option lines
    QString Precio; // as sent, without "€"
    qint32 IdProducto = 0;
    qint32 IdCategoria = 0;
    QString LineasCocina; // "&&"-separated kitchen entries; empty when the line has none

    friend bool operator==(const LineaProducto&, const LineaProducto&) = default;
};

// The current order as read from the backend's order text. Amounts are kept as sent, followed by
// "€"; they are never converted to numbers. An empty record has empty texts, no products, zero
// numbers, false flags and an invalid (zero) date.
struct Pedido {
    QString NumeroPedido;
    QList<LineaProducto> Productos;
    QString ImporteEnvio;
    QString ComisionPaypal;
    QString ImporteDescuento;
    QString Total;
    QString Cliente;
    QString Telefono;
    QString FormaEntrega; // "Recogen" for pickup, otherwise the delivery address
    QString RealizadoEl;
    QString Para;
    QString ParaComplemento;
    bool ParaMarca = false;
    QString PedidosAnteriores;
    QString EstadoPago; // "PAGADO" or "NO Pagado"
    QString MetodoPago;
    QString Cambio;
    QString Comentarios;
    QString Estado;
    QString TiempoEstimado;
    QString MotivoRechazo;
    QString CodigoPromocion;
    qint16 QuienAsume = 0;
    bool WebParticular = false;
    QString TotalBruto;
    QDateTime FechaAceptado;
    QString TipoReparto; // "ES" or "BZ"; empty when not set
    // A section had more or fewer fields than the record defines (a ";" or "%" inside a
    // customer's text shifts every field after it): shown with a warning, never answered or
    // printed without a person looking at it.
    bool FormatoNoValido = false;

    friend bool operator==(const Pedido&, const Pedido&) = default;
};
