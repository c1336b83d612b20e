/*
 * Converts queued tickets to and from JSON objects, and writes and reads the unprinted list as one
 * JSON array. ObjetoTicket writes each kept field, the id as decimal text and the bytes in base64.
 * TicketDeObjeto reverses it and refuses an entry whose bytes are not a string or fail to decode.
 * SerializarNoImpresos puts one compact object on each line between brackets, and LeerNoImpresos
 * parses the whole array, keeps the good entries and reports damage through error. identidad and
 * retenido are never written, so read tickets get their defaults.
 */
#include "printing/TicketEnCola.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A moment that is not valid, such as a ticket that never failed, is stored as an empty string,
// and LeerFecha turns that back into an invalid QDateTime.
QString Fecha(const QDateTime& momento) {
    return momento.isValid() ? momento.toString(Qt::ISODateWithMs) : QString();
}

QDateTime LeerFecha(const QJsonValue& valor) {
    return QDateTime::fromString(valor.toString(), Qt::ISODateWithMs);
}

} // namespace

QJsonObject ObjetoTicket(const TicketEnCola& t) {
    QJsonObject o;
    // The id goes as text because a JSON number is a double, which cannot hold every quint64
    // exactly above 2^53.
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
    return o;
}

std::optional<TicketEnCola> TicketDeObjeto(const QJsonObject& o) {
    if (!o.value(u"bytes"_s).isString()) {
        return std::nullopt;
    }
    const QByteArray base64 = o[u"bytes"_s].toString().toLatin1();
    const auto bytes =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // With AbortOnBase64DecodingErrors, a character outside base64 fails the whole decode instead
    // of being skipped, and the result then tests false.
    if (!bytes) {
        return std::nullopt;
    }
    TicketEnCola t;
    // A missing or non-numeric id reads as 0. The other missing fields take the defaults of the
    // to...() calls: 0, false or empty.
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
    return t;
}

QByteArray SerializarNoImpresos(const QList<TicketEnCola>& tickets) {
    // Two tickets give "[\n{...},\n{...}\n]\n". An empty list gives "[\n\n]\n", which still parses
    // as an empty array.
    QByteArray texto = "[\n";
    for (qsizetype i = 0; i < tickets.size(); ++i) {
        if (i > 0) {
            texto += ",\n";
        }
        texto += QJsonDocument(ObjetoTicket(tickets[i])).toJson(QJsonDocument::Compact);
    }
    texto += "\n]\n";
    return texto;
}

QList<TicketEnCola> LeerNoImpresos(const QByteArray& contenido, QString* error) {
    QList<TicketEnCola> tickets;
    // Empty or whitespace-only content is an empty list with no error, not a damaged file.
    if (contenido.trimmed().isEmpty()) {
        return tickets;
    }
    QJsonParseError analisis;
    const QJsonDocument documento = QJsonDocument::fromJson(contenido, &analisis);
    // A parse failure, or a top-level value that is not an array, gives an empty list. error then
    // carries the parser's message.
    if (analisis.error != QJsonParseError::NoError || !documento.isArray()) {
        if (error) {
            *error = u"El archivo de tickets sin imprimir está dañado: "_s + analisis.errorString();
        }
        return tickets;
    }
    // An entry that is not a ticket (not an object, bytes that are not base64) cannot be
    // printed; it is counted and reported, never taken for an empty ticket nor dropped silently.
    int malas = 0;
    for (const QJsonValue& valor : documento.array()) {
        std::optional<TicketEnCola> t;
        if (valor.isObject()) {
            t = TicketDeObjeto(valor.toObject());
        }
        if (t) {
            tickets.append(std::move(*t));
        } else {
            ++malas;
        }
    }
    // For example, three entries of which one is not an object give malas 1, two tickets, and the
    // message "1 entradas ... 2 tickets".
    if (malas > 0 && error) {
        *error = u"El archivo de tickets sin imprimir está dañado: %1 entradas no se pueden leer; "
                 u"se han recuperado %2 tickets."_s.arg(malas)
                     .arg(tickets.size());
    }
    return tickets;
}
