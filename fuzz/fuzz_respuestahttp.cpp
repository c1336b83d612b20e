// The reader of HTTP responses on the Qt transport's answers: whatever a server or the network
// sends, the reader ends in one of its phases, keeps the body within its bound, and reads the
// same response whether the bytes arrive at once or in pieces.
#include "ComunFuzz.h"

#include "core/LectorRespuestaHttp.h"

namespace {

constexpr qint64 Tope = 4096;

struct Lectura {
    LectorRespuestaHttp::Fase fase;
    int estadoHttp;
    QByteArray cuerpo;
};

Lectura Leer(const QByteArray& datos, qsizetype pieza, bool cerrar) {
    LectorRespuestaHttp lector(Tope);
    for (qsizetype i = 0; i < datos.size(); i += pieza) {
        lector.Anadir(QByteArrayView(datos).sliced(i, qMin(pieza, datos.size() - i)));
    }
    if (cerrar) {
        lector.CerrarConexion();
    }
    COMPROBAR(lector.Cuerpo().size() <= Tope);
    COMPROBAR(lector.EstadoHttp() == 0 ||
              (lector.EstadoHttp() >= 100 && lector.EstadoHttp() <= 999));
    if (lector.Estado() == LectorRespuestaHttp::Fase::Completa) {
        COMPROBAR(lector.EstadoHttp() >= 200);
    }
    return {lector.Estado(), lector.EstadoHttp(), lector.Cuerpo()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    if (tamano < 1) {
        return 0;
    }
    // The first byte chooses the size of the pieces and whether the connection closes after.
    const qsizetype pieza = (datos[0] & 0x3F) + 1;
    const bool cerrar = (datos[0] & 0x40) != 0;
    const QByteArray resto = BytesDe(datos + 1, tamano - 1);
    const Lectura entera = Leer(resto, qMax<qsizetype>(resto.size(), 1), cerrar);
    const Lectura porPiezas = Leer(resto, pieza, cerrar);
    COMPROBAR(entera.fase == porPiezas.fase);
    COMPROBAR(entera.estadoHttp == porPiezas.estadoHttp);
    COMPROBAR(entera.cuerpo == porPiezas.cuerpo);
    return 0;
}
