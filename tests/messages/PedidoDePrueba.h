#pragma once

#include <QByteArray>
#include <QString>

// An order text as obtenerPedido returns it: one pizza for delivery to "Calle Mayor 3", placed
// by Luis, in estado with minutos (the rejection reason for "Rechazado"), paid or not, accepted
// at aceptadoEl (empty when never accepted). Its one product is in category 2.
inline QByteArray TextoPedidoEnEstado(const QString& numero, const QString& estado,
                                      const QString& minutos, bool pagado,
                                      const QString& aceptadoEl) {
    return (QStringLiteral("#0*1*") + numero +
            QStringLiteral("*1%Pizza margarita%9,50%1%2;*2,00*0;11,50;;Luis;Calle Mayor 3;"
                           "05/08/2022 20:40%%Para: Ahora;0;") +
            (pagado ? QStringLiteral("6") : QStringLiteral("1")) + QStringLiteral(";Tarjeta;611;") +
            estado + QStringLiteral(";") + minutos + QStringLiteral(";;0;;0;11,50;") + aceptadoEl +
            QStringLiteral(";null*sin cebolla#"))
        .toUtf8();
}
