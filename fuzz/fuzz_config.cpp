// config.txt as it lies in the program folder: raw bytes of any length, truncated or garbage,
// read into the credentials, with the stored password unscrambled.
#include "ComunFuzz.h"

#include "core/AlmacenCredenciales.h"

using namespace Qt::StringLiterals;

namespace {

// The configuration key of a desk; any text works the same way.
const QString Clave = u"clave-de-prueba-7301"_s;

bool Igual(const Credenciales& a, const Credenciales& b) {
    return a.idEstablecimiento == b.idEstablecimiento && a.password == b.password &&
           a.impresoraAntigua == b.impresoraAntigua && a.textoReservado == b.textoReservado &&
           a.passwordCodificada == b.passwordCodificada &&
           a.noIniciarConSistema == b.noIniciarConSistema && a.metcon == b.metcon &&
           a.numconfig == b.numconfig;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QByteArray bytes = BytesDe(datos, tamano);
    const Credenciales leidas = DecodificarRegistroCredenciales(bytes);

    // Writing what was read and reading it again loses nothing but the plain password, which
    // never reaches the file.
    const QByteArray escrito = CodificarRegistroCredenciales(leidas);
    COMPROBAR(escrito.size() <= bytes.size() + 4 + 4 * 2 + 3 * 2);
    Credenciales esperadas = leidas;
    esperadas.password.clear();
    COMPROBAR(Igual(DecodificarRegistroCredenciales(escrito), esperadas));
    COMPROBAR(CodificarRegistroCredenciales(esperadas) == escrito);

    // The scrambled password: any stored text unscrambles, and a password without NUL (which
    // the scrambling cannot tell from its key stream) survives scrambling and unscrambling.
    const QString password = DecodificarPassword(leidas.passwordCodificada, Clave);
    COMPROBAR(password.size() == (leidas.passwordCodificada.size() + 1) / 2);
    const QString codificada = CodificarPassword(password, Clave);
    COMPROBAR(codificada.size() == 2 * password.size());
    if (!password.contains(QChar(0))) {
        COMPROBAR(DecodificarPassword(codificada, Clave) == password);
    }
    if (!leidas.password.contains(QChar(0))) {
        COMPROBAR(DecodificarPassword(CodificarPassword(leidas.password, Clave), Clave) ==
                  leidas.password);
    }
    return 0;
}
