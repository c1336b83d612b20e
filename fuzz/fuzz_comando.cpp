// The printer record's command strings ("27,112,0,25,250") turned into bytes, and text lines of
// a ticket: only the record's commands may put control bytes on the wire.
#include "ComunFuzz.h"

#include "platform/PuertoImpresora.h"
#include "printing/FlujoESCPOS.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The bytes gather in memory until the connection closes; no ticket is closed here.
class PuertoSinUso : public PuertoImpresora {
public:
    ErrorEjecucion Enviar(const QString&, const QByteArray&) override { std::abort(); }
};

// The value of one piece of a command as a plain reading gives it, or -1 for no number.
int ValorDe(const QString& pieza) {
    QString v = pieza.trimmed();
    bool negativo = false;
    if (v.startsWith(u'+') || v.startsWith(u'-')) {
        negativo = v.startsWith(u'-');
        v.remove(0, 1);
    }
    if (v.isEmpty()) {
        return -1;
    }
    qint64 valor = 0;
    for (const QChar c : v) {
        if (c < u'0' || c > u'9') {
            return -1;
        }
        valor = std::min<qint64>(valor * 10 + (c.unicode() - u'0'), 1000);
    }
    return negativo && valor != 0 ? -2 : static_cast<int>(valor);
}

void ComprobarComando(const QString& comando) {
    const QByteArray previos("\x01\x02", 2);
    QByteArray bytes = previos;
    const ErrorEjecucion error = BytesDeComando(comando, &bytes);
    const QStringList piezas = comando.split(u',');
    if (comando.isEmpty() || piezas.size() > 6) {
        COMPROBAR(!error.HayError() && bytes == previos);
        return;
    }
    QByteArray esperados = previos;
    int esperado = 0;
    for (const QString& pieza : piezas) {
        const int v = ValorDe(pieza);
        if (v == -1) {
            esperado = ErrorComandoNoNumerico;
            break;
        }
        if (v < 0 || v > 255) {
            esperado = ErrorComandoFueraDeRango;
            break;
        }
        esperados.append(static_cast<char>(v));
    }
    COMPROBAR(error.numero == esperado);
    COMPROBAR(bytes == (esperado == 0 ? esperados : previos));
    if (error.HayError()) {
        COMPROBAR(error.descripcion.contains(comando));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString texto = TextoCualquiera(datos, tamano);
    ComprobarComando(texto);
    ComprobarComando(TextoRecibido(datos, tamano));

    // Double width halves the columns or leaves them.
    for (const int columnas : {0, 1, 42}) {
        const int efectivas = ColumnasEfectivas(columnas, texto, true);
        COMPROBAR(efectivas == columnas || efectivas == columnas / 2);
    }

    // The same text as an order's line: through the connection, every byte but CR and LF is
    // printable, whatever the replacements.
    PuertoSinUso puerto;
    for (const bool especiales : {false, true}) {
        for (const bool pc858 : {false, true}) {
            ConexionESCPOS conexion(puerto, u"impresora"_s);
            conexion.EnviarLinea(texto, especiales, pc858);
            conexion.LineaConImporte(texto, u"12,50"_s, 42, especiales, pc858);
            COMPROBAR(!conexion.HayError());
            for (const char b : conexion.Bytes()) {
                const auto c = static_cast<unsigned char>(b);
                COMPROBAR(c >= 0x20 || c == '\r' || c == '\n');
                COMPROBAR(c != 0x7F);
            }
        }
    }
    const QString limpio = LimpiarControles(texto);
    COMPROBAR(limpio.size() == texto.size());
    for (const QChar c : limpio) {
        COMPROBAR(c.unicode() >= 0x20 && !(c.unicode() >= 0x7F && c.unicode() <= 0x9F));
    }
    return 0;
}
