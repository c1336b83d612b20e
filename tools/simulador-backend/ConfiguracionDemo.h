#pragma once

#include "Opciones.h"
#include "Texto.h"

#include <QJsonArray>
#include <QJsonObject>

// The demo establishment's settings as the backend keeps them: general keys and printer entries.
// The configuration screens of the desk store their changes here and the next download brings
// them back.
class ConfiguracionDemo {
public:
    explicit ConfiguracionDemo(const OpcionesSimulador& opciones);

    // The object of "pedidosgprs/obtenerConfiguracionV2".
    const QJsonObject& Objeto() const { return objeto; }
    QJsonArray Impresoras() const { return objeto.value(u"configimpresoras").toArray(); }

    // The old framed answer of "pedidosgprs/obtenerConfiguracion", from printer 1.
    QString TextoAntiguo() const;

    // "pedidosgprs/actualizarConfigImpresora": the entry numbered "numeroimpresora" takes the
    // query's values (created when missing). False when the number is not 1 to 10.
    bool ActualizarImpresora(const Consulta& consulta);
    // "pedidosgprs/eliminarConfigImpresora".
    bool EliminarImpresora(const Consulta& consulta);
    // "pedidosgprs/actualizarConfigGeneral": the general keys of the query.
    void ActualizarGeneral(const Consulta& consulta);

    // Sets one general key (the second desk's transport).
    void PonerValor(const QString& clave, const QJsonValue& valor) { objeto.insert(clave, valor); }

    // The copies a printer entry prints for an order, as the desk's dispatch counts them.
    static int Copias(const QJsonObject& impresora, bool aceptado, bool recoger);

private:
    QJsonObject objeto;
};
