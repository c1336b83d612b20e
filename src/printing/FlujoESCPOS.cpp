#include "printing/FlujoESCPOS.h"

#include "core/Texto1252.h"
#include "platform/PuertoImpresora.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Code page 858 positions, except "º" which printers show better as the degree sign.
int BytePC858(char16_t c) {
    switch (c) {
    case u'€':
        return 213;
    case u'ç':
        return 135;
    case u'Ç':
        return 128;
    case u'¡':
        return 173;
    case u'¿':
        return 168;
    case u'º':
    case u'°':
        return 248;
    case u'á':
        return 160;
    case u'é':
        return 130;
    case u'í':
        return 161;
    case u'ó':
        return 162;
    case u'ú':
        return 163;
    case u'ñ':
        return 164;
    case u'Ñ':
        return 165;
    case u'Á':
        return 181;
    case u'É':
        return 144;
    case u'Í':
        return 214;
    case u'Ó':
        return 224;
    case u'Ú':
        return 233;
    case u'ü':
        return 129;
    case u'Ü':
        return 154;
    default:
        return -1;
    }
}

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

QString LimpiarControles(const QString& texto, bool conservarSaltos) {
    QString resultado = texto;
    for (QChar& c : resultado) {
        const char16_t u = c.unicode();
        if (conservarSaltos && (u == u'\r' || u == u'\n')) {
            continue;
        }
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            c = u' ';
        }
    }
    return resultado;
}

QString ReemplazarCaracEspeciales(const QString& texto) {
    static const std::pair<QString, QString> reemplazos[] = {
        {u"ç"_s, u"c"_s}, {u"Ç"_s, u"C"_s},    {u"€"_s, QString()}, {u"á"_s, u"a"_s},
        {u"é"_s, u"e"_s}, {u"í"_s, u"i"_s},    {u"ó"_s, u"o"_s},    {u"ú"_s, u"u"_s},
        {u"Á"_s, u"A"_s}, {u"É"_s, u"E"_s},    {u"Í"_s, u"I"_s},    {u"Ó"_s, u"O"_s},
        {u"Ú"_s, u"U"_s}, {u"ñ"_s, u"n"_s},    {u"Ñ"_s, u"N"_s},    {u"ü"_s, u"u"_s},
        {u"Ü"_s, u"U"_s}, {u"º"_s, QString()}, {u"°"_s, QString()}, {u"¡"_s, u"!"_s},
        {u"¿"_s, u"?"_s}, {u"´"_s, u" "_s}};
    QString resultado = texto;
    for (const auto& [de, a] : reemplazos) {
        resultado.replace(de, a);
    }
    return resultado;
}

QByteArray CodificarTextoESCPOS(const QString& texto, bool pc858) {
    if (!pc858) {
        return AWindows1252(texto);
    }
    // Character by character, so a byte the mapping produced is never looked at again.
    QByteArray bytes;
    bytes.reserve(texto.size());
    QString resto;
    for (const QChar c : texto) {
        const int byte = BytePC858(c.unicode());
        if (byte < 0) {
            resto.append(c);
            continue;
        }
        bytes.append(AWindows1252(resto));
        resto.clear();
        bytes.append(static_cast<char>(byte));
    }
    bytes.append(AWindows1252(resto));
    return bytes;
}

ErrorEjecucion BytesDeComando(const QString& comando, QByteArray* bytes) {
    if (comando.isEmpty()) {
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
    : puerto_(puerto), conexion_(std::move(EPConexion)) {}

void ConexionESCPOS::Escribir(const QByteArray& bytes) {
    if (!error_.HayError() && !cerrada_) {
        bytes_.append(bytes);
    }
}

void ConexionESCPOS::EnviarComando(const QString& comando) {
    if (error_.HayError() || cerrada_) {
        return;
    }
    error_ = BytesDeComando(comando, &bytes_);
}

void ConexionESCPOS::EnviarLinea(const QString& texto, bool ReemplazarCaracEsp,
                                 bool ReemplazarCaracEscPosPC858) {
    // The last guard before the wire: whatever a layout forgot, only the record's commands are
    // control bytes on the port.
    const QString sinControles = LimpiarControles(texto, true);
    const QString limpio =
        ReemplazarCaracEsp ? ReemplazarCaracEspeciales(sinControles) : sinControles;
    Escribir(CodificarTextoESCPOS(limpio, ReemplazarCaracEscPosPC858) + '\n');
}

void ConexionESCPOS::LineaEnBlanco() {
    Escribir(QByteArrayLiteral("\n"));
}

void ConexionESCPOS::LineaConImporte(const QString& izquierda, const QString& importe, int columnas,
                                     bool ReemplazarCaracEsp, bool ReemplazarCaracEscPosPC858) {
    const auto codificar = [&](const QString& texto) {
        const QString sinControles = LimpiarControles(texto, true);
        return CodificarTextoESCPOS(ReemplazarCaracEsp ? ReemplazarCaracEspeciales(sinControles)
                                                       : sinControles,
                                    ReemplazarCaracEscPosPC858);
    };
    // Lengths are taken from the bytes: the printer breaks lines by bytes, and a character
    // outside the basic plane leaves as a single "?".
    const QByteArray textoBytes = codificar(izquierda);
    const QByteArray importeBytes = codificar(importe);
    const auto largo = static_cast<int>(textoBytes.size());
    const auto a = static_cast<int>(importeBytes.size());
    if (columnas < 1) {
        Escribir(textoBytes + '\n' + importeBytes + '\n');
        return;
    }
    const int libres = largo % columnas == 0 ? 0 : columnas - largo % columnas;
    if (libres < a) {
        Escribir(textoBytes + '\n' + AWindows1252(Espacios(columnas - a)) + importeBytes + '\n');
    } else {
        Escribir(textoBytes + AWindows1252(Espacios(libres - a)) + importeBytes + '\n');
    }
}

ErrorEjecucion ConexionESCPOS::CerrarConexionESCPOS() {
    if (cerrada_) {
        return {};
    }
    cerrada_ = true;
    const ErrorEjecucion envio = puerto_.Enviar(conexion_, bytes_);
    return envio.HayError() ? envio : error_;
}
