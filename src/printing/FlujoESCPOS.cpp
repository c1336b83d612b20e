#include "printing/FlujoESCPOS.h"

#include "platform/PuertoImpresora.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString CRLF = u"\r\n"_s;

// A decimal integer with an optional sign; blanks around it are tolerated as the backend's
// configuration screens may add them.
bool EsEnteroDecimal(QStringView texto) {
    if (texto.startsWith(u'+') || texto.startsWith(u'-')) {
        texto = texto.mid(1);
    }
    if (texto.isEmpty()) {
        return false;
    }
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

bool EsControl(char16_t u, bool conservarSaltos) {
    if (conservarSaltos && (u == u'\r' || u == u'\n')) {
        return false;
    }
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

QString LimpiarControles(const QString& texto, bool conservarSaltos) {
    // Most texts have nothing to clean: they are handed back without a copy.
    const char16_t* const inicio = QStringView(texto).utf16();
    const char16_t* const fin = inicio + texto.size();
    const char16_t* primero = inicio;
    while (primero < fin && !EsControl(*primero, conservarSaltos)) {
        ++primero;
    }
    if (primero == fin) {
        return texto;
    }
    QString resultado = texto;
    QChar* c = resultado.data() + (primero - inicio);
    for (QChar* const final = resultado.data() + resultado.size(); c < final; ++c) {
        if (EsControl(c->unicode(), conservarSaltos)) {
            *c = u' ';
        }
    }
    return resultado;
}

namespace {

// The replacement of one character: itself when it has none, 0 when it is removed. Replacements
// are plain ASCII, which no rule matches, so one pass gives what the rules in turn would give.
char16_t Reemplazo(char16_t c) {
    switch (c) {
    case u'ç':
        return u'c';
    case u'Ç':
        return u'C';
    case u'€':
    case u'º':
    case u'°':
        return 0;
    case u'á':
        return u'a';
    case u'é':
        return u'e';
    case u'í':
        return u'i';
    case u'ó':
        return u'o';
    case u'ú':
    case u'ü':
        return u'u';
    case u'Á':
        return u'A';
    case u'É':
        return u'E';
    case u'Í':
        return u'I';
    case u'Ó':
        return u'O';
    case u'Ú':
    case u'Ü':
        return u'U';
    case u'ñ':
        return u'n';
    case u'Ñ':
        return u'N';
    case u'¡':
        return u'!';
    case u'¿':
        return u'?';
    case u'´':
        return u' ';
    default:
        return c;
    }
}

} // namespace

QString ReemplazarCaracEspeciales(const QString& texto) {
    const char16_t* const inicio = QStringView(texto).utf16();
    const char16_t* const fin = inicio + texto.size();
    const char16_t* primero = inicio;
    while (primero < fin && Reemplazo(*primero) == *primero) {
        ++primero;
    }
    if (primero == fin) {
        return texto;
    }
    QString resultado(texto.size(), Qt::Uninitialized);
    QChar* destino = resultado.data();
    for (const char16_t* c = inicio; c < fin; ++c) {
        if (const char16_t r = Reemplazo(*c)) {
            *destino++ = QChar(r);
        }
    }
    resultado.truncate(destino - resultado.constData());
    return resultado;
}

QByteArray CodificarTextoESCPOS(const QString& texto, bool pc858, PaginaCodigos pagina) {
    QByteArray bytes;
    AnnadirTextoEnPagina(bytes, texto, pagina, pc858);
    return bytes;
}

namespace {

// The common form of a command, "27,33,48": up to six values of plain digits within 0 to 255,
// nothing else. Appends its bytes and answers true; anything else is left to the full reading.
bool BytesDeComandoSimple(QStringView comando, QByteArray* bytes) {
    char salida[6];
    int cantidad = 0;
    int valor = 0;
    int cifras = 0;
    for (const QChar c : comando) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            valor = valor * 10 + (u - u'0');
            if (++cifras > 3 || valor > 255) {
                return false;
            }
        } else if (u == u',' && cifras > 0 && cantidad < 5) {
            salida[cantidad++] = static_cast<char>(valor);
            valor = 0;
            cifras = 0;
        } else {
            return false;
        }
    }
    if (cifras == 0) {
        return false;
    }
    salida[cantidad++] = static_cast<char>(valor);
    bytes->append(salida, cantidad);
    return true;
}

} // namespace

ErrorEjecucion BytesDeComando(const QString& comando, QByteArray* bytes) {
    if (comando.isEmpty() || BytesDeComandoSimple(comando, bytes)) {
        return {};
    }
    const QStringList piezas = comando.split(u',');
    if (piezas.size() > 6) {
        return {};
    }
    QByteArray salida;
    for (const QString& pieza : piezas) {
        const QString valor = pieza.trimmed();
        if (!EsEnteroDecimal(valor)) {
            return {ErrorComandoNoNumerico, u"El comando ESC/POS \""_s + comando +
                                                u"\" tiene un valor que no es un número: \""_s +
                                                pieza + u"\""_s};
        }
        bool valido = false;
        const qlonglong numero = valor.toLongLong(&valido);
        if (!valido || numero < 0 || numero > 255) {
            return {ErrorComandoFueraDeRango, u"El comando ESC/POS \""_s + comando +
                                                  u"\" tiene un valor fuera de 0 a 255: "_s +
                                                  valor};
        }
        salida.append(static_cast<char>(numero));
    }
    bytes->append(salida);
    return {};
}

QString Espacios(int n) {
    return n > 0 ? QString(n, u' ') : QString();
}

int ColumnasEfectivas(int EPNumColumnas, const QString& EPComDobleAltoActivar, bool grande) {
    if (!grande || EPComDobleAltoActivar.isEmpty()) {
        return EPNumColumnas;
    }
    // A last value that is no number selects no double width (and fails when sent anyway).
    const QString ultimo = EPComDobleAltoActivar.section(u',', -1).trimmed();
    bool valido = false;
    const int v = ultimo.toInt(&valido);
    if (valido && ((v >= 32 && v <= 63) || v >= 96)) {
        return EPNumColumnas / 2;
    }
    return EPNumColumnas;
}

QString AjustarLineasESCPOS(const QString& texto, int EPNumColumnas,
                            const QString& EPComDobleAltoActivar, bool grande) {
    const int ancho = ColumnasEfectivas(EPNumColumnas, EPComDobleAltoActivar, grande);
    QStringList piezas;
    for (const QString& linea : texto.split(CRLF)) {
        if (ancho < 1) {
            if (!linea.isEmpty()) {
                piezas.append(linea);
            }
            continue;
        }
        qsizetype p = 0;
        while (p < linea.size()) {
            const QString pieza = linea.mid(p, ancho);
            if (p + pieza.size() >= linea.size()) {
                piezas.append(pieza);
                break;
            }
            const qsizetype blanco = pieza.lastIndexOf(u' ');
            const qsizetype corte = blanco >= 0 ? blanco + 1 : pieza.size();
            piezas.append(pieza.left(corte));
            p += corte;
        }
    }
    return piezas.join(CRLF);
}

QString MensajeFalloTicket(const ErrorEjecucion& error, const QString& nombreImpresora) {
    if (error.numero == ErrorEjecucion::ArchivoNoEncontrado) {
        return u"La conexión indicada para la impresora "_s + nombreImpresora +
               u" no se corresponde con ningún puerto de impresora."_s;
    }
    return u"Se ha producido un error. Tipo de error = "_s + QString::number(error.numero) +
           u". Descripción: "_s + error.descripcion;
}

ConexionESCPOS::ConexionESCPOS(PuertoImpresora& puerto, QString EPConexion)
    : puerto_(puerto), conexion_(std::move(EPConexion)) {
    bytes_.reserve(8192); // a long customer ticket, without growing on the way
}

bool ConexionESCPOS::Escribiendo() const {
    return !error_.HayError() && !cerrada_;
}

void ConexionESCPOS::Escribir(const QByteArray& bytes) {
    if (!error_.HayError() && !cerrada_) {
        bytes_.append(bytes);
    }
}

void ConexionESCPOS::EnviarComando(const QString& comando) {
    if (error_.HayError() || cerrada_) {
        return;
    }
    const qsizetype antes = bytes_.size();
    error_ = BytesDeComando(comando, &bytes_);
    // Text that follows is written in the table the printer now reads.
    pagina_ = PaginaTrasComando(QByteArrayView(bytes_).sliced(antes), pagina_);
}

void ConexionESCPOS::EnviarLinea(const QString& texto, bool ReemplazarCaracEsp,
                                 bool ReemplazarCaracEscPosPC858) {
    // The last guard before the wire: whatever a layout forgot, only the record's commands are
    // control bytes on the port.
    if (!Escribiendo()) {
        return;
    }
    const QString sinControles = LimpiarControles(texto, true);
    const QString limpio =
        ReemplazarCaracEsp ? ReemplazarCaracEspeciales(sinControles) : sinControles;
    AnnadirTextoEnPagina(bytes_, limpio, pagina_, ReemplazarCaracEscPosPC858);
    bytes_.append('\n');
}

void ConexionESCPOS::LineaEnBlanco() {
    Escribir(QByteArrayLiteral("\n"));
}

void ConexionESCPOS::LineaConImporte(const QString& izquierda, const QString& importe, int columnas,
                                     bool ReemplazarCaracEsp, bool ReemplazarCaracEscPosPC858) {
    if (!Escribiendo()) {
        return;
    }
    const auto codificar = [&](const QString& texto, QByteArray& destino) {
        const QString sinControles = LimpiarControles(texto, true);
        AnnadirTextoEnPagina(
            destino, ReemplazarCaracEsp ? ReemplazarCaracEspeciales(sinControles) : sinControles,
            pagina_, ReemplazarCaracEscPosPC858);
    };
    // Lengths are taken from the bytes: the printer breaks lines by bytes, and a character
    // outside the basic plane leaves as a single "?". The text goes straight to the stream; the
    // amount waits until the padding before it is known.
    const qsizetype inicio = bytes_.size();
    codificar(izquierda, bytes_);
    const auto largo = static_cast<int>(bytes_.size() - inicio);
    QByteArray importeBytes;
    codificar(importe, importeBytes);
    const auto a = static_cast<int>(importeBytes.size());
    if (columnas < 1) {
        bytes_.append('\n').append(importeBytes).append('\n');
        return;
    }
    const int libres = largo % columnas == 0 ? 0 : columnas - largo % columnas;
    if (libres < a) {
        bytes_.append('\n').append(qMax(columnas - a, 0), ' ');
    } else {
        bytes_.append(qMax(libres - a, 0), ' ');
    }
    bytes_.append(importeBytes).append('\n');
}

ErrorEjecucion ConexionESCPOS::CerrarConexionESCPOS() {
    if (cerrada_) {
        return {};
    }
    cerrada_ = true;
    const ErrorEjecucion envio = puerto_.Enviar(conexion_, bytes_);
    return envio.HayError() ? envio : error_;
}
