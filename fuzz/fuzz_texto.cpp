// The text repairs and encodings around requests: CorregirUTF8 on responses, DecodificarURL on
// printer names from the backend, CodificarURL and URLParaEnviar on what goes into a query.
#include "ComunFuzz.h"

#include "core/TextoURL.h"

using namespace Qt::StringLiterals;

namespace {

bool EsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// What CodificarURL can carry: characters outside the code page become "?" (one per code point).
QString EnCodigo(const QString& texto) {
    return DesdeWindows1252(AWindows1252(texto));
}

void ComprobarURLParaEnviar(const QString& url) {
    const QByteArray bytes = URLParaEnviar(url);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // Nothing that could end the request line, split it or leave the query.
        COMPROBAR(b > 0x20 && b < 0x7F);
        COMPROBAR(QByteArrayView("\"<>\\^`{|}").indexOf(static_cast<char>(b)) < 0);
        if (b == '%') {
            COMPROBAR(i + 2 < bytes.size() && EsHex(bytes.at(i + 1)) && EsHex(bytes.at(i + 2)));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString recibido = TextoRecibido(datos, tamano);
    const QString cualquiera = TextoCualquiera(datos, tamano);

    // Repair of UTF-8 read byte by byte: never longer, ASCII untouched, and text that was sent
    // as UTF-8 comes back as it was when every character has a two-byte form or none.
    const QString reparado = CorregirUTF8(recibido);
    COMPROBAR(reparado.size() <= recibido.size());
    bool latino = true;
    bool ascii = true;
    for (const QChar c : cualquiera) {
        latino = latino && (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF));
        ascii = ascii && c.unicode() < 0x80;
    }
    if (latino) {
        COMPROBAR(CorregirUTF8(DesdeWindows1252(cualquiera.toUtf8())) == cualquiera);
    }
    if (ascii) {
        COMPROBAR(reparado == recibido);
    }

    // Query values: encoded, they hold only letters, digits, "+" and escapes, and decode back.
    for (const QString& valor : {recibido, cualquiera}) {
        const QString codificado = CodificarURL(valor);
        for (const QChar c : codificado) {
            COMPROBAR(c.isLetterOrNumber() || c == u'+' || c == u'%');
            COMPROBAR(c.unicode() < 0x80);
        }
        COMPROBAR(DecodificarURL(codificado) == EnCodigo(valor));
        ComprobarURLParaEnviar(valor);
    }

    // Decoding never grows a text, and a text without "%" or "+" is left as it is.
    const QString decodificado = DecodificarURL(recibido);
    COMPROBAR(decodificado.size() <= recibido.size());
    if (!recibido.contains(u'%') && !recibido.contains(u'+')) {
        COMPROBAR(decodificado == recibido);
    }
    return 0;
}
