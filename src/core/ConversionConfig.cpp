/*
 * Turns the values of the backend's configuration object into typed fields. The low-level
 * conversions (text, integer in a range, double, flag, boolean) all go through NumeroDeValor and
 * EnteroEnRango, so a JSON number and a text holding one convert alike. The general configuration
 * is driven by one table, DefinicionesConfigGeneral, which gives each key its ConfigGeneral
 * member, whether null fails, and its numeric default. ClavesConfigGeneral exposes the table's
 * order, and LeerClaveConfigGeneral reads one key through it. The other readers each handle one
 * key with its own rules; on failure they return an ErrorConversion and leave their target as it
 * was.
 */
#include "core/ConversionConfig.h"

#include "core/Json.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// Bounds are held as qint64 so that a converted value is compared before it is narrowed: 70000
// exceeds Maximo16 (32767) and is refused rather than wrapped.
constexpr qint64 Minimo16 = std::numeric_limits<qint16>::min();
constexpr qint64 Maximo16 = std::numeric_limits<qint16>::max();
constexpr qint64 Minimo32 = std::numeric_limits<qint32>::min();
constexpr qint64 Maximo32 = std::numeric_limits<qint32>::max();

// Rounds with EnteroRedondeado64 first and then checks the bounds, so a fraction is judged after
// rounding: 254.4 against 0 to 254 passes as 254, while 255 fails. When EnteroRedondeado64 gives
// nothing, the value fails too.
std::optional<qint64> EnteroEnRango(const DecimalJSON& numero, qint64 minimo, qint64 maximo) {
    const std::optional<qint64> entero = numero.EnteroRedondeado64();
    if (!entero || *entero < minimo || *entero > maximo) {
        return std::nullopt;
    }
    return entero;
}

// Blanks around the text are dropped before parsing, so " 12 " reads as 12; the grammar itself is
// DecimalJSON::Leer's.
std::optional<DecimalJSON> NumeroDeTexto(QStringView texto) {
    return DecimalJSON::Leer(texto.trimmed());
}

// A JSON number, or a text that holds one.
std::optional<DecimalJSON> NumeroDeValor(const ValorJSON& valor) {
    // A number is taken as it is and only texts are parsed, so booleans, objects, arrays, null and
    // absent values give nothing here.
    if (valor.EsNumero()) {
        return valor.Numero();
    }
    if (valor.EsTexto()) {
        return NumeroDeTexto(valor.Texto());
    }
    return std::nullopt;
}

// How one key of the general configuration is read. The field's type gives the conversion.
using CampoConfig = std::variant<QString ConfigGeneral::*, qint32 ConfigGeneral::*,
                                 qint16 ConfigGeneral::*, bool ConfigGeneral::*>;

// One row of the table. nuloFalla makes a JSON null an error instead of taking the default.
// porDefecto serves only the numeric fields: text fields fall back to a fresh ConfigGeneral, and
// flags to false.
struct DefinicionClave {
    QString clave;
    CampoConfig campo;
    bool nuloFalla;
    qint16 porDefecto; // numeric keys: the value when absent or null
};

const QList<DefinicionClave>& DefinicionesConfigGeneral() {
    using C = ConfigGeneral;
    // Built once, on first use; its order is the order ClavesConfigGeneral reports. Each member
    // pointer's type picks the conversion in LeerClaveConfigGeneral, so moving a field to another
    // type changes how its key is read.
    static const QList<DefinicionClave> definiciones = {
        {u"pgprs"_s, &C::pgprs, true, 0},
        {u"nombre"_s, &C::nombre, true, 0},
        {u"reparto"_s, &C::reparto, true, 0},
        {u"intervaloescaneopedido"_s, &C::intervaloescaneopedido, true, 0},
        {u"intervaloescaneoconfiguracion"_s, &C::intervaloescaneoconfiguracion, true, 0},
        {u"numeropedidoshistorico"_s, &C::numeropedidoshistorico, true, 0},
        {u"textocabecera"_s, &C::textocabecera, true, 0},
        {u"textopiepagina"_s, &C::textopiepagina, true, 0},
        {u"mostrarquiena"_s, &C::mostrarquiena, true, 0},
        {u"mostrarcpr"_s, &C::mostrarcpr, true, 0},
        {u"mostrarcprtic"_s, &C::mostrarcprtic, true, 0},
        {u"minimizartrasresp"_s, &C::minimizartrasresp, true, 0},
        {u"cancelarsonido"_s, &C::cancelarsonido, true, 0},
        {u"parpadeopednuevo"_s, &C::parpadeopednuevo, true, 0},
        {u"intensidadparpadeo"_s, &C::intensidadparpadeo, false, 160},
        {u"intervaloescaneopedactualizado"_s, &C::intervaloescaneopedactualizado, false, 0},
        {u"metcon"_s, &C::metcon, false, 0},
        {u"tamannofuenteprincipales"_s, &C::tamannofuenteprincipales, false, 8},
        {u"tamannofuentelistascheck"_s, &C::tamannofuentelistascheck, false, 10},
        {u"tiporeproaudio"_s, &C::tiporeproaudio, false, 0},
        // Absent or null: the default melody, ConfigGeneral's own initial name.
        {u"melodiapednuevo"_s, &C::melodiapednuevo, false, 0},
        {u"volumenmelodiawmp"_s, &C::volumenmelodiawmp, false, 100},
        {u"webparticular"_s, &C::webparticular, true, 0},
        {u"ocultardatosperson"_s, &C::ocultardatosperson, true, 0},
        {u"printresumenauto"_s, &C::printresumenauto, true, 0},
        {u"aceptarautodomicilio"_s, &C::aceptarautodomicilio, false, -1},
        {u"aceptarautorecoger"_s, &C::aceptarautorecoger, false, -1},
        {u"actualizarconfigconpedido"_s, &C::actualizarconfigconpedido, true, 0},
        {u"comprobaractualizar"_s, &C::comprobaractualizar, true, 0},
        {u"mostrarsintiempo"_s, &C::mostrarsintiempo, true, 0},
        {u"rechazaraceptado"_s, &C::rechazaraceptado, false, 0},
        {u"imprimirantesaceptar"_s, &C::imprimirantesaceptar, true, 0},
        {u"comprobarpedidotrasaceptar"_s, &C::comprobarpedidotrasaceptar, true, 0},
        {u"modo"_s, &C::modo, false, 0},
    };
    return definiciones;
}

// A 16-bit key, with the rules of the keys that have their own.
std::optional<qint16> Entero16DeClave(const QString& clave, const ValorJSON& valor,
                                      qint16 porDefecto) {
    // Called only for a present, non-null value; LeerClaveConfigGeneral supplies porDefecto for
    // absent or null ones before this point.
    if (clave == u"intensidadparpadeo") {
        // Any number outside 0 to 254 means "not set", however large.
        const std::optional<DecimalJSON> numero = NumeroDeValor(valor);
        if (!numero) {
            return std::nullopt;
        }
        // A non-numeric value has already failed above. Here 300 or -1 becomes porDefecto (160
        // from the table), while 12.6 rounds into range and is stored as 13.
        const std::optional<qint64> n = EnteroEnRango(*numero, 0, 254);
        return n ? static_cast<qint16>(*n) : porDefecto;
    }
    // An empty text holds no number and would otherwise be an error; for the volume it means the
    // default, 100. No other key gets this exception.
    if (clave == u"volumenmelodiawmp" && valor.EsTexto() && valor.Texto().isEmpty()) {
        return porDefecto;
    }
    // The general 16-bit path: a value beyond -32768..32767 fails here instead of being narrowed
    // by the cast below.
    const std::optional<qint64> n = EnteroDeValor(valor, Minimo16, Maximo16);
    if (!n) {
        return std::nullopt;
    }
    // This range check comes after the 16-bit check, so modo 5 is stored as 0, but modo 70000 is
    // still an error.
    if (clave == u"modo" && (*n < 0 || *n > 2)) {
        return 0;
    }
    return static_cast<qint16>(*n);
}

} // namespace

// Builds the text from tipo, clave and impresora. FormatoRespuesta has no key, so it gets a fixed
// ending. A Nulo error for clave "nombre" with impresora 2 reads "... el valor de 'nombre' de la
// impresora 2 es nulo".
QString ErrorConversion::Descripcion() const {
    const QString inicio = u"Error en la configuración recibida: "_s;
    if (tipo == Tipo::FormatoRespuesta) {
        return inicio + u"la respuesta no tiene el formato esperado"_s;
    }
    QString sujeto = u"el valor de '%1'"_s.arg(clave);
    if (impresora > 0) {
        sujeto += u" de la impresora %1"_s.arg(impresora);
    }
    return inicio + sujeto + (tipo == Tipo::Nulo ? u" es nulo"_s : u" no es válido"_s);
}

// Texts and numbers, and an absent value (Vacio), take whatever Texto() gives. Booleans, objects,
// arrays and null give nothing, which callers report as NoValido.
std::optional<QString> TextoDeValor(const ValorJSON& valor) {
    switch (valor.Tipo()) {
    case TipoJSON::Texto:
    case TipoJSON::Numero:
    case TipoJSON::Vacio:
        return valor.Texto();
    default:
        return std::nullopt;
    }
}

// An absent value is not parsed: a default-constructed DecimalJSON goes through the same range
// check. A present value must be a number or a numeric text; null, booleans and other types fail.
std::optional<qint64> EnteroDeValor(const ValorJSON& valor, qint64 minimo, qint64 maximo) {
    if (valor.EsVacio()) {
        return EnteroEnRango(DecimalJSON(), minimo, maximo);
    }
    const std::optional<DecimalJSON> numero = NumeroDeValor(valor);
    if (!numero) {
        return std::nullopt;
    }
    return EnteroEnRango(*numero, minimo, maximo);
}

// The same path a text value takes in EnteroDeValor, for callers that hold a bare string rather
// than a ValorJSON.
std::optional<qint64> EnteroDeTexto(QStringView texto, qint64 minimo, qint64 maximo) {
    const std::optional<DecimalJSON> numero = NumeroDeTexto(texto);
    if (!numero) {
        return std::nullopt;
    }
    return EnteroEnRango(*numero, minimo, maximo);
}

// An absent value gives 0.0 directly. A number whose double is infinite or NaN, such as one too
// large for a double, fails rather than passing inf on.
std::optional<double> DobleDeValor(const ValorJSON& valor) {
    if (valor.EsVacio()) {
        return 0.0;
    }
    const std::optional<DecimalJSON> numero = NumeroDeValor(valor);
    if (!numero || !std::isfinite(numero->Doble())) {
        return std::nullopt;
    }
    return numero->Doble();
}

// The same finiteness rule as DobleDeValor, for a bare text; there is no absent case here.
std::optional<double> DobleDeTexto(QStringView texto) {
    const std::optional<DecimalJSON> numero = NumeroDeTexto(texto);
    if (!numero || !std::isfinite(numero->Doble())) {
        return std::nullopt;
    }
    return numero->Doble();
}

// Never fails. Only a number whose Entero64 is 1, or the exact text "1" with no blanks, counts as
// set; " 1", "true" and JSON true are all false.
bool BanderaDeValor(const ValorJSON& valor) {
    if (valor.EsNumero()) {
        return valor.Numero()->Entero64() == 1;
    }
    return valor.EsTexto() && valor.Texto() == u"1";
}

// Unlike a flag, this reads any non-zero number as true and can fail. An absent value is false. A
// text is trimmed and tried as a number first ("0.0" gives false, " 2 " gives true), then as true
// or false in any letter case. "yes", objects, arrays and null give nothing.
std::optional<bool> BooleanoDeValor(const ValorJSON& valor) {
    switch (valor.Tipo()) {
    case TipoJSON::Vacio:
        return false;
    case TipoJSON::Booleano:
    case TipoJSON::Numero:
        return valor.Booleano();
    case TipoJSON::Texto: {
        const QString texto = valor.Texto().trimmed();
        if (const std::optional<DecimalJSON> numero = DecimalJSON::Leer(texto)) {
            return !numero->EsCero();
        }
        if (texto.compare(u"true", Qt::CaseInsensitive) == 0) {
            return true;
        }
        if (texto.compare(u"false", Qt::CaseInsensitive) == 0) {
            return false;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString TextoDecimalConsulta(double valor) {
    // The C locale's shortest form, but never in exponent notation.
    QString texto = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    // -0.0 prints as "-0"; the query gets "0" so that zero has only one spelling.
    if (texto == u"-0") {
        texto = u"0"_s;
    }
    return texto;
}

// Filled once from the definitions table, so the list and the table always agree on keys and
// order.
const QStringList& ClavesConfigGeneral() {
    static const QStringList claves = [] {
        QStringList lista;
        for (const DefinicionClave& d : DefinicionesConfigGeneral()) {
            lista.append(d.clave);
        }
        return lista;
    }();
    return claves;
}

std::optional<ErrorConversion> LeerClaveConfigGeneral(const ValorJSON& raiz, const QString& clave,
                                                      ConfigGeneral& config) {
    const auto& definiciones = DefinicionesConfigGeneral();
    // A linear search over the table; clave must be one of ClavesConfigGeneral.
    const auto definicion =
        std::find_if(definiciones.begin(), definiciones.end(),
                     [&clave](const DefinicionClave& d) { return d.clave == clave; });
    // Debug builds stop at an unknown key. Release builds report it as NoValido and write nothing.
    Q_ASSERT_X(definicion != definiciones.end(), "LeerClaveConfigGeneral", "unknown key");
    if (definicion == definiciones.end()) {
        return ErrorConversion::NoValido(clave);
    }

    const ValorJSON& valor = raiz.Item(clave);
    // From here on, absent and null are treated alike, except that null is rejected first for keys
    // marked nuloFalla.
    const bool sinValor = valor.EsVacio() || valor.EsNulo();
    if (valor.EsNulo() && definicion->nuloFalla) {
        return ErrorConversion::Nulo(clave);
    }

    bool convertido = true;
    // The visitor dispatches on the member's type: text, flag, 32-bit and 16-bit fields each use
    // their own converter. Each converter writes destino only on success, so a failed key leaves
    // the field as it was.
    std::visit(
        [&](auto campo) {
            using Tipo = std::remove_reference_t<decltype(config.*campo)>;
            Tipo& destino = config.*campo;
            if constexpr (std::is_same_v<Tipo, QString>) {
                // Text keys default to ConfigGeneral's initial value: empty, or the melody.
                const std::optional<QString> texto =
                    sinValor ? std::optional<QString>(ConfigGeneral{}.*campo) : TextoDeValor(valor);
                convertido = texto.has_value();
                if (convertido) {
                    destino = *texto;
                }
            } else if constexpr (std::is_same_v<Tipo, bool>) {
                // Flags cannot fail. An absent value, or a null on a key allowed to be null, gives
                // false.
                destino = !sinValor && BanderaDeValor(valor);
            } else if constexpr (std::is_same_v<Tipo, qint32>) {
                // 32-bit keys have no per-key rules; an absent or null value gives the row's
                // porDefecto.
                const std::optional<qint64> n = sinValor
                                                    ? std::optional<qint64>(definicion->porDefecto)
                                                    : EnteroDeValor(valor, Minimo32, Maximo32);
                convertido = n.has_value();
                if (convertido) {
                    destino = static_cast<qint32>(*n);
                }
            } else {
                // An absent or null value takes porDefecto here, so Entero16DeClave's own default
                // branches only ever see present values. For example, an absent intensidadparpadeo
                // gives 160 directly.
                const std::optional<qint16> n =
                    sinValor ? std::optional<qint16>(definicion->porDefecto)
                             : Entero16DeClave(clave, valor, definicion->porDefecto);
                convertido = n.has_value();
                if (convertido) {
                    destino = *n;
                }
            }
        },
        definicion->campo);
    // Any converter that gave nothing ends here as NoValido; Nulo is reported only for nuloFalla
    // keys, above.
    if (!convertido) {
        return ErrorConversion::NoValido(clave);
    }
    return std::nullopt;
}

std::optional<ErrorConversion> LeerMotivosRechazo(const ValorJSON& raiz, QStringList& motivos) {
    const QString clave = u"motivosrechazo"_s;
    const ValorJSON& valor = raiz.Item(clave);
    // A null is tested before the type so that the message can say the value is null. Anything
    // other than a non-empty array is NoValido.
    if (valor.EsNulo()) {
        return ErrorConversion::Nulo(clave);
    }
    if (!valor.EsArreglo() || valor.Cantidad() == 0) {
        return ErrorConversion::NoValido(clave);
    }
    // Elements are collected into a separate list and copied to motivos only after the last one
    // has converted, so one bad element leaves the previous reasons in place. Numbers are accepted
    // and kept as text; absent values, null, booleans and nested values fail.
    QStringList leidos;
    for (const ValorJSON& elemento : valor) {
        const std::optional<QString> texto =
            elemento.EsVacio() ? std::nullopt : TextoDeValor(elemento);
        if (!texto) {
            return ErrorConversion::NoValido(clave);
        }
        leidos.append(*texto);
    }
    motivos = leidos;
    return std::nullopt;
}

std::optional<ErrorConversion> LeerActualizarAgotados(const ValorJSON& raiz, bool& descargar) {
    const QString clave = u"actualizaragotados"_s;
    const ValorJSON& valor = raiz.Item(clave);
    // An absent or null value simply means no download is asked for; it is never an error.
    if (valor.EsVacio() || valor.EsNulo()) {
        descargar = false;
        return std::nullopt;
    }
    // Any 32-bit integer is accepted, but only 1 asks for the download. "1" and 1 give true, and 0
    // or 2 give false. A non-numeric text fails and leaves descargar unchanged.
    const std::optional<qint64> n = EnteroDeValor(valor, Minimo32, Maximo32);
    if (!n) {
        return ErrorConversion::NoValido(clave);
    }
    descargar = *n == 1;
    return std::nullopt;
}

std::optional<ErrorConversion> ComprobarConfigImpresoras(const ValorJSON& raiz) {
    const QString clave = u"configimpresoras"_s;
    const ValorJSON& valor = raiz.Item(clave);
    // Null is tested before the type so that the message can say the value is null.
    if (valor.EsNulo()) {
        return ErrorConversion::Nulo(clave);
    }
    // Only the type is checked: an empty array passes, and nothing inside the array is examined
    // here.
    if (!valor.EsArreglo()) {
        return ErrorConversion::NoValido(clave);
    }
    return std::nullopt;
}
