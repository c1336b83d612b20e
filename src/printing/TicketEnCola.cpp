#include "printing/TicketEnCola.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QString Fecha(const QDateTime& momento) {
    return momento.isValid() ? momento.toString(Qt::ISODateWithMs) : QString();
}

QDateTime LeerFecha(const QJsonValue& valor) {
    return QDateTime::fromString(valor.toString(), Qt::ISODateWithMs);
}

} // namespace

EscritorNoImpresos::EscritorNoImpresos(QIODevice& destino) : destino_(destino) {
    correcto_ = destino_.write("[\n") == 2;
}

void EscritorNoImpresos::Escribir(const TicketEnCola& t) {
    QJsonObject o;
    o[u"id"_s] = QString::number(t.id);
    o[u"slot"_s] = t.slot;
    o[u"impresora"_s] = t.nombreImpresora;
    o[u"conexion"_s] = t.conexion;
    o[u"driver"_s] = t.driver;
    o[u"tipo"_s] = t.tipo;
    o[u"pedido"_s] = t.numeroPedido;
    o[u"bytes"_s] = QString::fromLatin1(t.bytes.toBase64());
    o[u"creado"_s] = Fecha(t.creado);
    o[u"numeroError"_s] = t.numeroError;
    o[u"error"_s] = t.error;
    o[u"fallo"_s] = Fecha(t.fallo);
    QByteArray texto = primero_ ? QByteArray() : QByteArrayLiteral(",\n");
    texto += QJsonDocument(o).toJson(QJsonDocument::Compact);
    primero_ = false;
    correcto_ = destino_.write(texto) == texto.size() && correcto_;
}

bool EscritorNoImpresos::Terminar() {
    return destino_.write("\n]\n") == 3 && correcto_;
}

QByteArray SerializarNoImpresos(const QList<TicketEnCola>& tickets) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EscritorNoImpresos escritor(buffer);
    for (const TicketEnCola& t : tickets) {
        escritor.Escribir(t);
    }
    escritor.Terminar();
    return buffer.data();
}

QList<TicketEnCola> LeerNoImpresos(const QByteArray& contenido, QString* error) {
    QList<TicketEnCola> tickets;
    if (contenido.trimmed().isEmpty()) {
        return tickets;
    }
    QJsonParseError analisis;
    const QJsonDocument documento = QJsonDocument::fromJson(contenido, &analisis);
    if (analisis.error != QJsonParseError::NoError || !documento.isArray()) {
        if (error) {
            *error = u"El archivo de tickets sin imprimir está dañado: "_s + analisis.errorString();
        }
        return tickets;
    }
    for (const QJsonValue& valor : documento.array()) {
        const QJsonObject o = valor.toObject();
        const QByteArray base64 = o[u"bytes"_s].toString().toLatin1();
        const auto bytes =
            QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes) {
            continue; // a damaged entry cannot be printed; the others still can
        }
        TicketEnCola t;
        t.id = o[u"id"_s].toString().toULongLong();
        t.slot = o[u"slot"_s].toInt();
        t.nombreImpresora = o[u"impresora"_s].toString();
        t.conexion = o[u"conexion"_s].toString();
        t.driver = o[u"driver"_s].toBool();
        t.tipo = o[u"tipo"_s].toString();
        t.numeroPedido = o[u"pedido"_s].toString();
        t.bytes = *bytes;
        t.creado = LeerFecha(o[u"creado"_s]);
        t.numeroError = o[u"numeroError"_s].toInt();
        t.error = o[u"error"_s].toString();
        t.fallo = LeerFecha(o[u"fallo"_s]);
        tickets.append(t);
    }
    return tickets;
}
