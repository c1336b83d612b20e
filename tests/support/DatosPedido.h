#pragma once

// Orders for the tests: the order text the backend sends (the poll, the single-order fetch) and
// Pedido values as the desk holds them once read.

#include "core/Pedido.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// An order text as the backend frames it. By default Luis's pending delivery of one pizza
// margarita (category 2) to "Domicilio", 11,50 with 2,00 delivery, unpaid by card, nobody set to
// deliver it, "sin cebolla". Every setter changes one field of the text as sent.
class ConstructorTextoPedido {
public:
    explicit ConstructorTextoPedido(const QString& numero = QStringLiteral("8001"))
        : numero(numero) {}
    // An earlier order as obtenerPedido returns it: placed at 20:40, for "Calle Mayor 3".
    static ConstructorTextoPedido Anterior(const QString& numero) {
        return ConstructorTextoPedido(numero)
            .Entrega(QStringLiteral("Calle Mayor 3"))
            .RealizadoEl(QStringLiteral("05/08/2022 20:40"));
    }

    ConstructorTextoPedido& Numero(const QString& v) { return Poner(numero, v); }
    // The products section as sent: "units%name%price%id%category;" per line.
    ConstructorTextoPedido& Productos(const QString& v) { return Poner(productos, v); }
    ConstructorTextoPedido& Envio(const QString& v) { return Poner(envio, v); }
    // The total and the gross total, which these orders keep equal.
    ConstructorTextoPedido& Total(const QString& v) { return Poner(total, v); }
    ConstructorTextoPedido& Cliente(const QString& v) { return Poner(cliente, v); }
    // The address, or "Recogen" for a pickup.
    ConstructorTextoPedido& Entrega(const QString& v) { return Poner(entrega, v); }
    ConstructorTextoPedido& RealizadoEl(const QString& v) { return Poner(realizadoEl, v); }
    // The time it is wanted for, after "Para: ".
    ConstructorTextoPedido& Para(const QString& v) { return Poner(para, v); }
    ConstructorTextoPedido& Pagado(bool v = true) {
        pagado = v;
        return *this;
    }
    ConstructorTextoPedido& MetodoPago(const QString& v) { return Poner(metodoPago, v); }
    ConstructorTextoPedido& Telefono(const QString& v) { return Poner(telefono, v); }
    ConstructorTextoPedido& Estado(const QString& v) { return Poner(estado, v); }
    // The minutes it takes, or the rejection reason of a rejected order.
    ConstructorTextoPedido& Minutos(const QString& v) { return Poner(minutos, v); }
    ConstructorTextoPedido& AceptadoEl(const QString& v) { return Poner(aceptadoEl, v); }
    // Who delivers it, as sent ("null" for nobody).
    ConstructorTextoPedido& Reparto(const QString& v) { return Poner(reparto, v); }
    ConstructorTextoPedido& Comentarios(const QString& v) { return Poner(comentarios, v); }
    // A line break after the closing "#", as a file written by hand has it.
    ConstructorTextoPedido& SaltoDeLineaFinal() {
        saltoFinal = true;
        return *this;
    }

    QString Texto() const;
    QByteArray Bytes() const { return Texto().toUtf8(); }

private:
    ConstructorTextoPedido& Poner(QString& campo, const QString& valor) {
        campo = valor;
        return *this;
    }

    QString numero;
    QString productos = QStringLiteral("1%Pizza margarita%9,50%1%2;");
    QString envio = QStringLiteral("2,00");
    QString total = QStringLiteral("11,50");
    QString cliente = QStringLiteral("Luis");
    QString entrega = QStringLiteral("Domicilio");
    QString realizadoEl = QStringLiteral("05/08/2022 21:02");
    QString para = QStringLiteral("Ahora");
    bool pagado = false;
    QString metodoPago = QStringLiteral("Tarjeta");
    QString telefono = QStringLiteral("611");
    QString estado = QStringLiteral("Pendiente");
    QString minutos;
    QString aceptadoEl;
    QString reparto = QStringLiteral("null");
    QString comentarios = QStringLiteral("sin cebolla");
    bool saltoFinal = false;
};

// The default new order numero as the poll returns it.
QByteArray TextoPedido(const QString& numero);

// A Pedido value. By default order 1234 of Ana García for now, accepted, with nothing else:
// every setter fills one field as the desk keeps it (amounts with "€").
class ConstructorPedido {
public:
    ConstructorPedido();
    // A record with every field empty.
    static ConstructorPedido Vacio() { return ConstructorPedido(Pedido()); }
    // Order 8001 placed on 05/08/2022 at 21:02 by a customer with three earlier orders, paid by
    // card, 30 minutes, "Sin cebolla", 2,00€ delivery and no discount; its first line two burgers
    // with chips (category 5).
    static ConstructorPedido PagadoConTarjeta();

    ConstructorPedido& Numero(const QString& v) { return Poner(p.NumeroPedido, v); }
    // Adds a product line.
    ConstructorPedido& Producto(qint16 cantidad, const QString& nombre,
                                const QString& precio = QString(), qint32 id = 0,
                                qint32 categoria = 0, const QString& lineasCocina = QString()) {
        p.Productos.append({cantidad, nombre, precio, id, categoria, lineasCocina});
        return *this;
    }
    // One unit of each product named, with nothing else set.
    ConstructorPedido& UnoDeCada(const QStringList& nombres) {
        for (const QString& nombre : nombres) {
            Producto(1, nombre);
        }
        return *this;
    }
    ConstructorPedido& Envio(const QString& v) { return Poner(p.ImporteEnvio, v); }
    ConstructorPedido& ComisionPaypal(const QString& v) { return Poner(p.ComisionPaypal, v); }
    ConstructorPedido& Descuento(const QString& v) { return Poner(p.ImporteDescuento, v); }
    ConstructorPedido& Total(const QString& v) { return Poner(p.Total, v); }
    ConstructorPedido& TotalBruto(const QString& v) { return Poner(p.TotalBruto, v); }
    ConstructorPedido& Cliente(const QString& v) { return Poner(p.Cliente, v); }
    ConstructorPedido& Telefono(const QString& v) { return Poner(p.Telefono, v); }
    ConstructorPedido& Entrega(const QString& v) { return Poner(p.FormaEntrega, v); }
    ConstructorPedido& RealizadoEl(const QString& v) { return Poner(p.RealizadoEl, v); }
    ConstructorPedido& Para(const QString& v) { return Poner(p.Para, v); }
    ConstructorPedido& ParaComplemento(const QString& v) { return Poner(p.ParaComplemento, v); }
    ConstructorPedido& Anteriores(const QString& v) { return Poner(p.PedidosAnteriores, v); }
    ConstructorPedido& EstadoPago(const QString& v) { return Poner(p.EstadoPago, v); }
    ConstructorPedido& MetodoPago(const QString& v) { return Poner(p.MetodoPago, v); }
    ConstructorPedido& Cambio(const QString& v) { return Poner(p.Cambio, v); }
    ConstructorPedido& Comentarios(const QString& v) { return Poner(p.Comentarios, v); }
    ConstructorPedido& Estado(const QString& v) { return Poner(p.Estado, v); }
    ConstructorPedido& Minutos(const QString& v) { return Poner(p.TiempoEstimado, v); }
    ConstructorPedido& MotivoRechazo(const QString& v) { return Poner(p.MotivoRechazo, v); }
    ConstructorPedido& Promocion(const QString& v) { return Poner(p.CodigoPromocion, v); }
    ConstructorPedido& QuienAsume(qint16 v) {
        p.QuienAsume = v;
        return *this;
    }
    ConstructorPedido& WebParticular(bool v = true) {
        p.WebParticular = v;
        return *this;
    }
    ConstructorPedido& AceptadoEl(const QDateTime& v) {
        p.FechaAceptado = v;
        return *this;
    }

    Pedido Valor() const { return p; }

private:
    explicit ConstructorPedido(const Pedido& base) : p(base) {}
    ConstructorPedido& Poner(QString& campo, const QString& valor) {
        campo = valor;
        return *this;
    }

    Pedido p;
};
