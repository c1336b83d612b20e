#pragma once

// A message as the poll returns it: a JSON text with its fields in the backend's order. By
// default message 501 of a customer ("US", type 1) about an order, asking to leave out the onion.

#include <QByteArray>
#include <QString>

class ConstructorMensaje {
public:
    explicit ConstructorMensaje(int id = 501) : id(id) {}

    ConstructorMensaje& Id(int v) {
        id = v;
        return *this;
    }
    ConstructorMensaje& Pedido(const QString& v) { return Poner(numeroPedido, v); }
    ConstructorMensaje& Asunto(const QString& v) { return Poner(asunto, v); }
    ConstructorMensaje& Texto(const QString& v) { return Poner(texto, v); }
    ConstructorMensaje& Tipo(int v) {
        tipo = v;
        return *this;
    }
    // Who sends it, as sent ("US", "cliente"...).
    ConstructorMensaje& Quien(const QString& v) { return Poner(quien, v); }

    QString Json() const;
    QByteArray Bytes() const { return Json().toUtf8(); }

private:
    ConstructorMensaje& Poner(QString& campo, const QString& valor) {
        campo = valor;
        return *this;
    }

    int id;
    QString numeroPedido;
    QString asunto = QStringLiteral("Consulta");
    QString texto = QStringLiteral("¿Podéis quitar la cebolla?");
    int tipo = 1;
    QString quien = QStringLiteral("US");
};
