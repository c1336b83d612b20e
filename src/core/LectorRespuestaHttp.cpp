/*
 * Reads an HTTP/1.x response incrementally. Anadir appends each arrival to pendiente, and Procesar
 * runs a state machine over Parte that consumes pendiente until it needs more bytes or fase leaves
 * Leyendo. The Cabeceras state hands the header block to LeerCabeceras, which records the status
 * and Location and chooses how the body ends: by length, by chunks or at the close. Body bytes go
 * through AnadirCuerpo, which enforces maxCuerpo. Fallar sets the final fase and clears the body
 * on Excedida, and CerrarConexion completes a body that runs to the close.
 */
#include "core/LectorRespuestaHttp.h"

#include <QList>

namespace {

// A chunk-size line that reaches more than 1024 bytes without its '\n' fails as Invalida instead
// of waiting forever.
constexpr qsizetype MaxLineaTrozo = 1024;

// Where the line that starts pendiente ends: the index of its '\n', or -1.
qsizetype FinDeLinea(const QByteArray& datos) {
    return datos.indexOf('\n');
}

// Removes one trailing '\r', so CRLF and bare LF lines compare alike; "abc\r\r" becomes "abc\r".
QByteArray SinRetorno(QByteArray linea) {
    if (linea.endsWith('\r')) {
        linea.chop(1);
    }
    return linea;
}

// Empty text is refused, so an empty Content-Length or status code fails; signs and inner spaces,
// which toLongLong would accept, are refused too.
bool SoloDigitos(const QByteArray& texto) {
    if (texto.isEmpty()) {
        return false;
    }
    for (const char c : texto) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

LectorRespuestaHttp::Fase LectorRespuestaHttp::Anadir(QByteArrayView datos) {
    // Once fase is Completa, Invalida or Excedida, new bytes are dropped and the final fase is
    // returned as it stands.
    if (fase != Fase::Leyendo || datos.isEmpty()) {
        return fase;
    }
    pendiente.append(datos);
    return Procesar();
}

LectorRespuestaHttp::Fase LectorRespuestaHttp::CerrarConexion() {
    if (fase != Fase::Leyendo) {
        return fase;
    }
    // Only a body delimited by the close is finished by it; unfinished headers, a short
    // Content-Length body or unfinished chunks become Invalida.
    return parte == Parte::CuerpoHastaCierre ? (fase = Fase::Completa) : Fallar(Fase::Invalida);
}

LectorRespuestaHttp::Fase LectorRespuestaHttp::Fallar(Fase motivo) {
    if (motivo == Fase::Excedida) {
        cuerpo.clear();
    }
    return fase = motivo;
}

bool LectorRespuestaHttp::AnadirCuerpo(QByteArrayView datos) {
    // Checked before appending, so the body never goes past maxCuerpo: with a bound of 10 and 8
    // bytes held, 3 more fail and 2 pass.
    if (cuerpo.size() + datos.size() > maxCuerpo) {
        Fallar(Fase::Excedida);
        return false;
    }
    cuerpo.append(datos);
    return true;
}

bool LectorRespuestaHttp::LeerCabeceras(const QByteArray& bloque) {
    // Lines are split on '\n' only, and SinRetorno strips each '\r'. The block excludes the blank
    // separator line, so every line after the first must be a header.
    const QList<QByteArray> lineas = bloque.split('\n');
    // "HTTP/1.1 200 OK" has a space at index 8, the code at 9 to 11, and either ends at 12
    // characters or has a space at index 12; a bare "HTTP/1.1 200" is accepted.
    const QByteArray estado = SinRetorno(lineas.value(0));
    // "HTTP/1.x NNN reason"
    if (!estado.startsWith("HTTP/1.") || estado.size() < 12 || estado.at(8) != ' ' ||
        (estado.size() > 12 && estado.at(12) != ' ')) {
        return false;
    }
    const QByteArray codigo = estado.mid(9, 3);
    // A leading '0' is refused, so accepted codes run from 100 to 999.
    if (!SoloDigitos(codigo) || codigo.at(0) == '0') {
        return false;
    }
    const int numero = codigo.toInt();

    // -1 means that no Content-Length was seen.
    qint64 longitud = -1;
    bool trozos = false;
    bool otraCodificacion = false;
    QByteArray nuevaUbicacion;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray linea = SinRetorno(lineas.at(i));
        const qsizetype dosPuntos = linea.indexOf(':');
        if (dosPuntos <= 0) {
            return false;
        }
        const QByteArray nombre = linea.left(dosPuntos).toLower();
        const QByteArray valor = linea.mid(dosPuntos + 1).trimmed();
        if (nombre == "content-length") {
            bool ok = false;
            const qint64 n = valor.toLongLong(&ok);
            // Repeated Content-Length headers must agree: "10" then "10" passes, "10" then "12"
            // fails.
            if (!SoloDigitos(valor) || !ok || (longitud >= 0 && longitud != n)) {
                return false;
            }
            longitud = n;
        } else if (nombre == "transfer-encoding") {
            // The last coding decides how the body ends.
            const QByteArray ultima = valor.split(',').constLast().trimmed().toLower();
            // "gzip, chunked" ends in chunked; "chunked, gzip" sets otraCodificacion, so that body
            // runs to the close. A later Transfer-Encoding header overrides an earlier one.
            trozos = ultima == "chunked";
            otraCodificacion = !trozos && !ultima.isEmpty();
        } else if (nombre == "location") {
            // When several Location headers appear, the last one is kept.
            nuevaUbicacion = valor;
        }
    }

    // For a 1xx response that is not 101, returning true leaves parte at Cabeceras, so Procesar
    // looks for the next header block. estadoHttp and ubicacion are not touched, so they describe
    // only the final response.
    if (numero < 200) {
        // An interim response (100 Continue, 103 Early Hints): the final one follows. A switch
        // of protocols is nothing this reader can follow.
        return numero != 101;
    }
    estadoHttp = numero;
    ubicacion = nuevaUbicacion;
    // A 204 or 304 response has no body: a length of 0 makes the next pass complete the response
    // without waiting for any more bytes.
    if (numero == 204 || numero == 304) {
        parte = Parte::CuerpoConLongitud;
        restante = 0;
    } else if (trozos) {
        parte = Parte::TamanoTrozo;
    } else if (otraCodificacion || longitud < 0) {
        parte = Parte::CuerpoHastaCierre;
    } else {
        // A declared length above the bound fails before any body is read. Returning true keeps
        // Procesar from also marking the response Invalida, and its loop stops because fase is no
        // longer Leyendo.
        if (longitud > maxCuerpo) {
            Fallar(Fase::Excedida);
            return true;
        }
        parte = Parte::CuerpoConLongitud;
        restante = longitud;
    }
    return true;
}

LectorRespuestaHttp::Fase LectorRespuestaHttp::Procesar() {
    // Each case either consumes bytes and breaks to try the next state, or returns when it needs
    // more input.
    while (fase == Fase::Leyendo) {
        switch (parte) {
        case Parte::Cabeceras: {
            const qsizetype crlf = pendiente.indexOf("\r\n\r\n");
            const qsizetype lf = pendiente.indexOf("\n\n");
            qsizetype fin = -1;
            qsizetype separador = 0;
            // The earlier of "\r\n\r\n" and "\n\n" ends the headers. Its length is removed as
            // well, so the first body byte is at the head of pendiente.
            if (crlf >= 0 && (lf < 0 || crlf < lf)) {
                fin = crlf;
                separador = 4;
            } else if (lf >= 0) {
                fin = lf;
                separador = 2;
            }
            if (fin < 0) {
                // Without a blank line, the reader waits unless more than MaxCabeceras (65536)
                // bytes are already pending.
                return pendiente.size() > MaxCabeceras ? Fallar(Fase::Excedida) : fase;
            }
            if (fin > MaxCabeceras) {
                return Fallar(Fase::Excedida);
            }
            const QByteArray bloque = pendiente.left(fin);
            pendiente.remove(0, fin + separador);
            if (!LeerCabeceras(bloque)) {
                return Fallar(Fase::Invalida);
            }
            break;
        }
        case Parte::CuerpoConLongitud: {
            // Takes at most restante bytes, and anything after them is left unread. With restante
            // 100 and 40 bytes pending, it appends 40, leaves 60, and returns Leyendo.
            const qsizetype n = static_cast<qsizetype>(qMin<qint64>(restante, pendiente.size()));
            if (!AnadirCuerpo(QByteArrayView(pendiente).first(n))) {
                return fase;
            }
            pendiente.remove(0, n);
            restante -= n;
            if (restante == 0) {
                fase = Fase::Completa;
            }
            return fase;
        }
        case Parte::CuerpoHastaCierre:
            // A failing AnadirCuerpo has already set Excedida, and the returned fase shows it.
            AnadirCuerpo(pendiente);
            pendiente.clear();
            return fase;
        case Parte::TamanoTrozo: {
            const qsizetype fin = FinDeLinea(pendiente);
            if (fin < 0) {
                return pendiente.size() > MaxLineaTrozo ? Fallar(Fase::Invalida) : fase;
            }
            QByteArray linea = SinRetorno(pendiente.left(fin));
            pendiente.remove(0, fin + 1);
            // Chunk extensions after ';' are ignored.
            const qsizetype extension = linea.indexOf(';');
            if (extension >= 0) {
                linea.truncate(extension);
            }
            linea = linea.trimmed();
            bool ok = false;
            // At most 15 hex digits keep the size within qint64, and "1a" gives 26. toLongLong
            // would accept signs and a "0x" prefix, so these are refused explicitly.
            const qint64 tamano = linea.size() <= 15 ? linea.toLongLong(&ok, 16) : -1;
            if (!ok || tamano < 0 || linea.startsWith('+') || linea.startsWith('-') ||
                linea.contains('x') || linea.contains('X')) {
                return Fallar(Fase::Invalida);
            }
            // Size 0 marks the last chunk, and trailers follow it. Otherwise the bound is checked
            // against the body so far plus the whole chunk before any of it is read.
            if (tamano == 0) {
                parte = Parte::Remolque;
            } else if (cuerpo.size() + tamano > maxCuerpo) {
                return Fallar(Fase::Excedida);
            } else {
                restante = tamano;
                parte = Parte::Trozo;
            }
            break;
        }
        case Parte::Trozo: {
            const qsizetype n = static_cast<qsizetype>(qMin<qint64>(restante, pendiente.size()));
            // No chunk bytes are pending yet, so the reader waits.
            if (n == 0) {
                return fase;
            }
            if (!AnadirCuerpo(QByteArrayView(pendiente).first(n))) {
                return fase;
            }
            pendiente.remove(0, n);
            restante -= n;
            if (restante == 0) {
                parte = Parte::FinTrozo;
            }
            break;
        }
        case Parte::FinTrozo:
            // A line ending must follow each chunk's data. A lone "\r" may be the first half of
            // CRLF, so the reader waits for more.
            if (pendiente.startsWith("\r\n")) {
                pendiente.remove(0, 2);
            } else if (pendiente.startsWith('\n')) {
                pendiente.remove(0, 1);
            } else if (pendiente.isEmpty() || pendiente == "\r") {
                return fase;
            } else {
                return Fallar(Fase::Invalida);
            }
            parte = Parte::TamanoTrozo;
            break;
        case Parte::Remolque: {
            const qsizetype fin = FinDeLinea(pendiente);
            if (fin < 0) {
                // Trailer lines are discarded, but their bytes, added to what is pending, count
                // against MaxCabeceras.
                return remolque + pendiente.size() > MaxCabeceras ? Fallar(Fase::Excedida) : fase;
            }
            const QByteArray linea = SinRetorno(pendiente.left(fin));
            pendiente.remove(0, fin + 1);
            remolque += fin + 1;
            // An empty line ends the trailers and completes the response.
            if (linea.isEmpty()) {
                fase = Fase::Completa;
            } else if (remolque > MaxCabeceras) {
                return Fallar(Fase::Excedida);
            }
            break;
        }
        }
    }
    return fase;
}
