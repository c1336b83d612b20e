/*
 * Turns a recorded driver page into compact JSON and back, so it can be stored or queued as plain
 * bytes. PaginaABytes writes one object per recorded call under the key "pagina". PaginaDesdeBytes
 * parses that JSON and replays each object through the matching PaginaGrabada call, so the rebuilt
 * page works out its own paper length instead of trusting stored values.
 */
#include "printing/PaginaEnBytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

QByteArray PaginaABytes(const PaginaGrabada& pagina) {
    QJsonArray operaciones;
    for (const OperacionPagina& op : pagina.Operaciones()) {
        // Every field is written whatever the call's kind, so each object has the same six keys.
        // The kind is stored as the enum's integer.
        operaciones.append(QJsonObject{{u"t"_s, static_cast<int>(op.tipo)},
                                       {u"texto"_s, op.texto},
                                       {u"tamanno"_s, op.tamanno},
                                       {u"negrita"_s, op.negrita},
                                       {u"x"_s, op.x},
                                       {u"y"_s, op.y}});
    }
    return QJsonDocument(QJsonObject{{u"pagina"_s, operaciones}}).toJson(QJsonDocument::Compact);
}

std::optional<PaginaGrabada> PaginaDesdeBytes(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !documento.isObject() ||
        !documento.object().value(u"pagina"_s).isArray()) {
        return std::nullopt;
    }
    // Replayed through the recording's own calls, so it keeps its own bookkeeping (length).
    PaginaGrabada pagina;
    // A value that is not an object reads as an empty one. Its missing "t" then becomes -1, and
    // the whole page is rejected below, as it is for any unknown kind.
    for (const QJsonValue& valor : documento.object().value(u"pagina"_s).toArray()) {
        const QJsonObject o = valor.toObject();
        const QString texto = o.value(u"texto"_s).toString();
        switch (static_cast<OperacionPagina::Tipo>(o.value(u"t"_s).toInt(-1))) {
        case OperacionPagina::Tipo::SeleccionarImpresora:
            pagina.SeleccionarImpresora(texto);
            break;
        case OperacionPagina::Tipo::Empezar:
            pagina.Empezar(o.value(u"x"_s).toDouble(), o.value(u"y"_s).toDouble());
            break;
        case OperacionPagina::Tipo::Fuente:
            pagina.Fuente(texto, o.value(u"tamanno"_s).toDouble(), o.value(u"negrita"_s).toBool());
            break;
        case OperacionPagina::Tipo::Escribir:
            pagina.Escribir(o.value(u"x"_s).toDouble(), o.value(u"y"_s).toDouble(), texto);
            break;
        case OperacionPagina::Tipo::Terminar:
            pagina.Terminar();
            break;
        default:
            return std::nullopt;
        }
    }
    return pagina;
}
