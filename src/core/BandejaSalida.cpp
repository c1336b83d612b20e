/*
 * Keeps the answers' outbox both as a list in memory and as a JSON object whose "respuestas" array
 * holds one object per entry. Types travel as lower-case names and states as the numbers of
 * NumeroEstadoEntrada. Abrir loads the file and sets the block when it cannot be read. Anotar and
 * Actualizar change the list and go through Guardar, which rewrites the whole file through
 * EscrituraDurable. Cambiada follows each change to the list.
 */
#include "core/BandejaSalida.h"

#include "platform/EscrituraDurable.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

// Only warnings are logged here, under "desk.outbox".
Q_LOGGING_CATEGORY(lcBandeja, "desk.outbox", QtInfoMsg)

const QString FormatoFecha = u"yyyy-MM-ddTHH:mm:ss.zzz"_s;

QString NombreTipo(TipoRespuesta tipo) {
    switch (tipo) {
    case TipoRespuesta::Aceptacion:
        return u"aceptacion"_s;
    case TipoRespuesta::Rechazo:
        return u"rechazo"_s;
    case TipoRespuesta::Cancelacion:
        return u"cancelacion"_s;
    case TipoRespuesta::Mensaje:
        return u"mensaje"_s;
    }
    // Reached only for a value outside the four; its empty name is never accepted back by
    // TipoDeNombre.
    return {};
}

// Tries each type's name in turn; an unknown name gives nullopt, and Leer then rejects the whole
// text.
std::optional<TipoRespuesta> TipoDeNombre(const QString& nombre) {
    for (const TipoRespuesta t : {TipoRespuesta::Aceptacion, TipoRespuesta::Rechazo,
                                  TipoRespuesta::Cancelacion, TipoRespuesta::Mensaje}) {
        if (NombreTipo(t) == nombre) {
            return t;
        }
    }
    return std::nullopt;
}

// Tries each state's number; 0, -1 or any number outside 1 to 4 gives nullopt.
std::optional<EstadoEntrada> EstadoDeNumero(int numero) {
    for (const EstadoEntrada e : {EstadoEntrada::Enviando, EstadoEntrada::Entregada,
                                  EstadoEntrada::Rechazada, EstadoEntrada::Desconocida}) {
        if (NumeroEstadoEntrada(e) == numero) {
            return e;
        }
    }
    return std::nullopt;
}

QString Fecha(const QDateTime& momento) {
    // An invalid moment is stored as an empty text, and LeerFecha turns that back into an invalid
    // QDateTime.
    return momento.isValid() ? momento.toString(FormatoFecha) : QString();
}

QDateTime LeerFecha(const QJsonValue& valor) {
    return QDateTime::fromString(valor.toString(), FormatoFecha);
}

// Ended long ago: neither to resolve nor to print, and older than a day.
bool Caducada(const EntradaBandeja& e, const QDateTime& ahora) {
    // Open means the status request must still settle it, or it was delivered and not yet printed.
    const bool abierta = e.PorResolver() || (e.estado == EstadoEntrada::Entregada && !e.impreso);
    // Expiry needs strictly more than a day: with decidida 86401 seconds before ahora the entry is
    // dropped, at 86400 it is kept. An entry with no decidida never expires.
    return !abierta && e.decidida.isValid() &&
           e.decidida.secsTo(ahora) > BandejaSalida::ConservarSegundos;
}

} // namespace

int NumeroEstadoEntrada(EstadoEntrada estado) {
    switch (estado) {
    case EstadoEntrada::Enviando:
        return 1;
    case EstadoEntrada::Entregada:
        return 2;
    case EstadoEntrada::Rechazada:
        return 3;
    case EstadoEntrada::Desconocida:
        return 4;
    }
    // Only a value outside the enum gets 0, which EstadoDeNumero never maps back.
    return 0;
}

QByteArray BandejaSalida::Serializar(const QList<EntradaBandeja>& entradas) {
    QJsonArray lista;
    for (const EntradaBandeja& e : entradas) {
        lista.append(QJsonObject{
            {u"tipo"_s, NombreTipo(e.tipo)},
            {u"clave"_s, e.clave},
            {u"respuesta"_s, e.respuesta},
            {u"consulta"_s, e.consulta},
            {u"decidida"_s, Fecha(e.decidida)},
            {u"estado"_s, NumeroEstadoEntrada(e.estado)},
            {u"impreso"_s, e.impreso},
            {u"tiempoEstimado"_s, e.tiempoEstimado},
            {u"tipoReparto"_s, e.tipoReparto},
            {u"fechaAceptado"_s, Fecha(e.fechaAceptado)},
            {u"motivoMostrado"_s, e.motivoMostrado},
        });
    }
    return QJsonDocument(QJsonObject{{u"respuestas"_s, lista}}).toJson(QJsonDocument::Indented);
}

std::optional<QList<EntradaBandeja>> BandejaSalida::Leer(const QByteArray& datos) {
    QJsonParseError error{};
    const QJsonDocument documento = QJsonDocument::fromJson(datos, &error);
    // Any failure here or in a single entry rejects the whole text, so Abrir moves the file aside
    // instead of silently losing entries.
    if (error.error != QJsonParseError::NoError || !documento.isObject() ||
        !documento.object().value(u"respuestas"_s).isArray()) {
        return std::nullopt;
    }
    QList<EntradaBandeja> entradas;
    for (const QJsonValue& valor : documento.object().value(u"respuestas"_s).toArray()) {
        const QJsonObject o = valor.toObject();
        const std::optional<TipoRespuesta> tipo = TipoDeNombre(o.value(u"tipo"_s).toString());
        // A missing or non-integer estado reads as -1, which matches no state.
        const std::optional<EstadoEntrada> estado = EstadoDeNumero(o.value(u"estado"_s).toInt(-1));
        const QString clave = o.value(u"clave"_s).toString();
        // consulta must be present as a string but may be empty; the other texts simply default to
        // empty.
        if (!tipo || !estado || clave.isEmpty() || !o.value(u"consulta"_s).isString()) {
            return std::nullopt;
        }
        EntradaBandeja e;
        e.tipo = *tipo;
        e.clave = clave;
        e.respuesta = o.value(u"respuesta"_s).toString();
        e.consulta = o.value(u"consulta"_s).toString();
        // A missing or unparseable date becomes an invalid QDateTime without rejecting the entry.
        e.decidida = LeerFecha(o.value(u"decidida"_s));
        e.estado = *estado;
        e.impreso = o.value(u"impreso"_s).toBool();
        e.tiempoEstimado = o.value(u"tiempoEstimado"_s).toString();
        e.tipoReparto = o.value(u"tipoReparto"_s).toString();
        e.fechaAceptado = LeerFecha(o.value(u"fechaAceptado"_s));
        e.motivoMostrado = o.value(u"motivoMostrado"_s).toString();
        entradas.append(e);
    }
    return entradas;
}

ErrorEjecucion BandejaSalida::Abrir(const QString& rutaArchivo, const QDateTime& ahora) {
    ruta = rutaArchivo;
    // Cleared before anything is read, so a block or entries from an earlier path never carry
    // over.
    bloqueo.reset();
    entradas.clear();
    QFile archivo(ruta);
    if (!archivo.exists()) {
        // No file: empty outbox, not blocked; the first Guardar creates it.
        return {};
    }
    if (!archivo.open(QIODevice::ReadOnly)) {
        // Never overwritten: what it holds may be the only record of an answer on its way.
        bloqueo = ErrorEjecucion{ErrorEjecucion::PermisoDenegado,
                                 u"No se puede leer el registro de respuestas "_s + ruta +
                                     u": no se enviarán respuestas hasta que se pueda leer."_s};
        qCWarning(lcBandeja) << "outbox unreadable, answers are not sent:" << ruta;
        return *bloqueo;
    }
    const std::optional<QList<EntradaBandeja>> leidas = Leer(archivo.readAll());
    archivo.close();
    if (!leidas) {
        // The stamp comes from ahora as yyyyMMddHHmmss, so each damaged file gets a name of its
        // own, down to the second.
        const QString aparte = ruta + u".danado-"_s + ahora.toString(u"yyyyMMddHHmmss"_s);
        if (!QFile::rename(ruta, aparte)) {
            // The damaged file is still at ruta, so writing is blocked to keep it from being
            // overwritten.
            bloqueo = ErrorEjecucion{EscrituraDurable::ErrorAcceso,
                                     u"El registro de respuestas "_s + ruta +
                                         u" está dañado y no se ha podido apartar."_s};
            return *bloqueo;
        }
        qCWarning(lcBandeja) << "damaged outbox moved aside to" << aparte;
        // The file is out of the way: the outbox starts empty and unblocked, and this error only
        // reports what happened.
        return {EscrituraDurable::ErrorES, u"El registro de respuestas estaba dañado; se ha "
                                           u"guardado aparte como "_s +
                                               aparte + u"."_s};
    }
    entradas = *leidas;
    bool cambiadas = false;
    for (EntradaBandeja& e : entradas) {
        // The desk ended while it was on its way: it may or may not have arrived.
        if (e.estado == EstadoEntrada::Enviando) {
            e.estado = EstadoEntrada::Desconocida;
            cambiadas = true;
        }
    }
    emit Cambiada();
    // The file is rewritten only when some entry changed state; Guardar's error, if any, comes
    // back.
    return cambiadas ? Guardar(entradas) : ErrorEjecucion{};
}

qsizetype BandejaSalida::Indice(bool mensaje, const QString& clave) const {
    // Linear search. An order and a message with the same clave are separate entries, and Anotar
    // keeps at most one entry for each pair.
    for (qsizetype i = 0; i < entradas.size(); ++i) {
        if (entradas[i].EsMensaje() == mensaje && entradas[i].clave == clave) {
            return i;
        }
    }
    return -1;
}

std::optional<EntradaBandeja> BandejaSalida::Buscar(bool mensaje, const QString& clave) const {
    const qsizetype i = Indice(mensaje, clave);
    return i < 0 ? std::nullopt : std::optional(entradas[i]);
}

ErrorEjecucion BandejaSalida::Anotar(const EntradaBandeja& entrada) {
    if (bloqueo) {
        return *bloqueo;
    }
    // Built apart from entradas so that a failed write leaves the list in memory untouched.
    QList<EntradaBandeja> nuevas;
    for (const EntradaBandeja& e : entradas) {
        const bool misma = e.EsMensaje() == entrada.EsMensaje() && e.clave == entrada.clave;
        // Expiry is measured against the new entry's decidida, not a clock, and also drops the
        // entries that have ended.
        if (!misma && !Caducada(e, entrada.decidida)) {
            nuevas.append(e);
        }
    }
    // Appended at the end, so the list stays in the order answers were last decided, oldest first.
    nuevas.append(entrada);
    const ErrorEjecucion error = Guardar(nuevas);
    if (error.HayError()) {
        return error;
    }
    entradas = nuevas;
    emit Cambiada();
    return {};
}

ErrorEjecucion BandejaSalida::Actualizar(const EntradaBandeja& entrada) {
    const qsizetype i = Indice(entrada.EsMensaje(), entrada.clave);
    if (i < 0) {
        // An entry not found is added through Anotar, block check included.
        return Anotar(entrada);
    }
    // Memory is changed before the block is checked, so while blocked the change lives only in
    // memory.
    entradas[i] = entrada;
    emit Cambiada();
    if (bloqueo) {
        return *bloqueo;
    }
    return Guardar(entradas);
}

QList<EntradaBandeja> BandejaSalida::Pendientes() const {
    QList<EntradaBandeja> pendientes;
    for (const EntradaBandeja& e : entradas) {
        if (e.PorResolver() ||
            (!e.EsMensaje() && e.estado == EstadoEntrada::Entregada && !e.impreso)) {
            pendientes.append(e);
        }
    }
    return pendientes;
}

ErrorEjecucion BandejaSalida::Guardar(const QList<EntradaBandeja>& nuevas) {
    if (ruta.isEmpty()) {
        // No path: kept in memory only, and the change counts as stored.
        return {};
    }
    // The whole list is written each time, readable by the owner only (0600).
    const ErrorEjecucion error = EscrituraDurable::Escribir(ruta, Serializar(nuevas), 0600);
    if (error.HayError()) {
        qCWarning(lcBandeja).noquote() << "outbox not stored:" << error.descripcion;
    }
    return error;
}
