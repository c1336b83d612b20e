/*
 * Fills the printer table from the configimpresoras JSON array, where each element names its slot
 * with numeroimpresora. CargarElemento reads an element's keys through a LectorImpresora in a
 * fixed order: common keys, then kitchen keys when cocina is true, then the keys of the DW or EP
 * print type. Each read chooses what a null does: fail, store a default, or keep what the slot
 * holds. The first failing key stops its element, and its error, carrying key and slot number,
 * ends the whole load. Slots filled before the failure keep what was read.
 */
#include "core/CargarConfigImpresoras.h"

#include "core/Json.h"
#include "core/TextoURL.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// What a JSON null in a key does.
enum class SiNulo {
    Falla,      // the load fails
    PorDefecto, // the key's default is stored
    Conservar,  // the field keeps what the slot holds
};

// Reads the keys of one element into one slot, stopping at the first error.
class LectorImpresora {
public:
    // Holds a reference to elemento, which must outlive the reader; numero goes into every error
    // it records.
    LectorImpresora(const ValorJSON& elemento, int numero) : elemento(elemento), numero(numero) {}

    // With PorDefecto a null clears the field. A value TextoDeValor cannot read fails with
    // NoValido and leaves the field as it was.
    bool Texto(const QString& clave, QString& campo, SiNulo siNulo) {
        const ValorJSON& valor = elemento.Item(clave);
        if (valor.EsNulo()) {
            return Nulo(clave, siNulo, [&campo] { campo.clear(); });
        }
        const std::optional<QString> texto = TextoDeValor(valor);
        if (!texto) {
            return Fallo(ErrorConversion::NoValido(clave, numero));
        }
        campo = *texto;
        return true;
    }

    // The value must fit qint16 (-32768 to 32767): 40000 fails with NoValido. porDefecto is used
    // only when siNulo is PorDefecto.
    bool Entero16(const QString& clave, qint16& campo, SiNulo siNulo, qint16 porDefecto = 0) {
        const ValorJSON& valor = elemento.Item(clave);
        if (valor.EsNulo()) {
            return Nulo(clave, siNulo, [&campo, porDefecto] { campo = porDefecto; });
        }
        const std::optional<qint64> n = EnteroDeValor(valor, std::numeric_limits<qint16>::min(),
                                                      std::numeric_limits<qint16>::max());
        if (!n) {
            return Fallo(ErrorConversion::NoValido(clave, numero));
        }
        campo = static_cast<qint16>(*n);
        return true;
    }

    // No null rule: a null always fails the load.
    bool Doble(const QString& clave, double& campo) {
        const ValorJSON& valor = elemento.Item(clave);
        if (valor.EsNulo()) {
            return Fallo(ErrorConversion::Nulo(clave, numero));
        }
        const std::optional<double> d = DobleDeValor(valor);
        if (!d) {
            return Fallo(ErrorConversion::NoValido(clave, numero));
        }
        campo = *d;
        return true;
    }

    // Booleans are false when null or absent.
    bool Booleano(const QString& clave, bool& campo) {
        const ValorJSON& valor = elemento.Item(clave);
        if (valor.EsNulo()) {
            campo = false;
            return true;
        }
        const std::optional<bool> b = BooleanoDeValor(valor);
        if (!b) {
            return Fallo(ErrorConversion::NoValido(clave, numero));
        }
        campo = *b;
        return true;
    }

    // Holds the first failure; empty while every read succeeded.
    const std::optional<ErrorConversion>& Error() const { return error; }

private:
    template <typename PonerDefecto>
    bool Nulo(const QString& clave, SiNulo siNulo, PonerDefecto ponerDefecto) {
        switch (siNulo) {
        case SiNulo::Falla:
            return Fallo(ErrorConversion::Nulo(clave, numero));
        case SiNulo::PorDefecto:
            ponerDefecto();
            return true;
        case SiNulo::Conservar:
            return true;
        }
        // Reached only for a value outside the three, which counts as accepted.
        return true;
    }

    // Records the error and returns false, so the && chains in CargarElemento stop at the first
    // failing key.
    bool Fallo(const ErrorConversion& e) {
        error = e;
        return false;
    }

    const ValorJSON& elemento;
    const int numero;
    std::optional<ErrorConversion> error;
};

bool CargarElemento(LectorImpresora& l, ClassConfigImpresora& r) {
    // The name is read first; a null name fails before any other field is touched.
    if (!l.Texto(u"nombreimpresora"_s, r.NombreImpresora, SiNulo::Falla)) {
        return false;
    }
    // "+" and "%XX" as in query values.
    r.NombreImpresora = DecodificarURL(r.NombreImpresora);

    // && stops at the first false, so keys after a failing one are not read, while the fields read
    // before it are already written into the slot. A null numerocopiasaceptadorecoger stores -1.
    const bool comunes =
        l.Texto(u"tipoimpresion"_s, r.TipoImpresion, SiNulo::Falla) &&
        l.Entero16(u"numerocopiasaceptado"_s, r.NumeroCopiasAceptado, SiNulo::Falla) &&
        l.Entero16(u"numerocopiasaceptadorecoger"_s, r.NumeroCopiasAceptadoRecoger,
                   SiNulo::PorDefecto, -1) &&
        l.Entero16(u"numerocopiasrechazado"_s, r.NumeroCopiasRechazado, SiNulo::Falla) &&
        l.Texto(u"separadorlineas"_s, r.SeparadorLineas, SiNulo::Falla) &&
        l.Booleano(u"reemplazarcaracesp"_s, r.ReemplazarCaracEsp) &&
        l.Booleano(u"reemplazarcaracescpospc858"_s, r.ReemplazarCaracEscPosPC858) &&
        l.Booleano(u"saltolineaopciones"_s, r.SaltoLineaOpciones) &&
        l.Booleano(u"productosycomentariosgrande"_s, r.ProductosYComentariosGrande) &&
        l.Booleano(u"datosclienteyenviogrande"_s, r.DatosClienteYEnvioGrande) &&
        l.Booleano(u"productosycomentariosmayus"_s, r.ProductosYComentariosMayus) &&
        l.Entero16(u"numlineasblancoinicio"_s, r.NumLineasBlancoInicio, SiNulo::PorDefecto) &&
        l.Entero16(u"numlineasblancofinal"_s, r.NumLineasBlancoFinal, SiNulo::PorDefecto) &&
        l.Booleano(u"mostrarseparadorproductos"_s, r.MostrarSeparadorProductos) &&
        l.Booleano(u"mostrartotalbruto"_s, r.MostrarTotalBruto) &&
        l.Booleano(u"mostrarhoraentrega"_s, r.MostrarHoraEntrega) &&
        l.Booleano(u"cocina"_s, r.Cocina);
    if (!comunes) {
        return false;
    }

    // When cocina is false the kitchen fields are not read and keep what the slot held.
    if (r.Cocina) {
        const bool cocina =
            l.Texto(u"categoriasids"_s, r.CategoriasIds, SiNulo::Conservar) &&
            l.Texto(u"productosexcepids"_s, r.ProductosExcepIds, SiNulo::Conservar) &&
            l.Texto(u"productosids"_s, r.ProductosIds, SiNulo::Conservar) &&
            l.Entero16(u"formaenvio"_s, r.FormaEnvio, SiNulo::PorDefecto) &&
            l.Booleano(u"mostrarnombreimpresora"_s, r.MostrarNombreImpresora) &&
            l.Booleano(u"nombreimpresoragrande"_s, r.NombreImpresoraGrande) &&
            l.Booleano(u"datosclientecocina"_s, r.DatosClienteCocina) &&
            l.Booleano(u"mostrarpreciosprodcocina"_s, r.MostrarPreciosProdCocina) &&
            l.Entero16(u"numpedidoyformaenvfinal"_s, r.NumPedidoYFormaenvFinal, SiNulo::PorDefecto);
        if (!cocina) {
            return false;
        }
    }

    // Compared exactly and case-sensitively; "dw" matches neither branch.
    if (r.TipoImpresion == u"DW") {
        return l.Entero16(u"tamannofuenteseparador"_s, r.TamannoFuenteSeparador, SiNulo::Falla) &&
               l.Entero16(u"anchopapel"_s, r.AnchoPapel, SiNulo::Falla) &&
               l.Doble(u"factorfuente"_s, r.FactorFuente) &&
               l.Texto(u"fuente"_s, r.Font, SiNulo::Falla) &&
               l.Entero16(u"iniciox"_s, r.InicioX, SiNulo::Falla) &&
               l.Entero16(u"inicioy"_s, r.InicioY, SiNulo::Falla) &&
               l.Entero16(u"margenentrelineas"_s, r.MargenEntreLineas, SiNulo::Falla) &&
               l.Entero16(u"tamannofuentegrande"_s, r.TamannoFuenteGrande, SiNulo::Falla) &&
               l.Entero16(u"tamannofuentepequenna"_s, r.TamannoFuentePequenna, SiNulo::Falla);
    }
    if (r.TipoImpresion == u"EP") {
        return l.Texto(u"epconexion"_s, r.EPConexion, SiNulo::Falla) &&
               l.Entero16(u"epnumcolumnas"_s, r.EPNumColumnas, SiNulo::Falla) &&
               l.Texto(u"epcominicializar"_s, r.EPComInicializar, SiNulo::Falla) &&
               l.Texto(u"epcomconfigcaracteres"_s, r.EPComConfigCaracteres, SiNulo::Falla) &&
               l.Texto(u"epcomdoblealtoactivar"_s, r.EPComDobleAltoActivar, SiNulo::Falla) &&
               l.Texto(u"epcomdoblealtodesact"_s, r.EPComDobleAltoDesact, SiNulo::Falla) &&
               l.Texto(u"epcomcotarpapel"_s, r.EPComSubirYCotarPapel, SiNulo::Falla) &&
               l.Texto(u"epcomsubirlineas"_s, r.EPComSubirLineas, SiNulo::Conservar) &&
               l.Texto(u"epcomextrasfin"_s, r.EPComExtrasFin, SiNulo::Conservar);
    }
    // Any other TipoImpresion loads with the common keys, and the kitchen keys if any, and no
    // type-specific ones.
    return true;
}

} // namespace

std::optional<ErrorConversion> CargarConfigImpresoras(const ValorJSON& configimpresoras,
                                                      TablaImpresoras& impresoras) {
    // Checked before Vaciar, so a null or non-array value reports its error and leaves the table
    // as it was.
    if (!configimpresoras.EsArreglo()) {
        return configimpresoras.EsNulo() ? ErrorConversion::Nulo(u"configimpresoras"_s)
                                         : ErrorConversion::NoValido(u"configimpresoras"_s);
    }
    impresoras.Vaciar();
    for (const ValorJSON& elemento : configimpresoras) {
        const ValorJSON& valorNumero = elemento.Item(u"numeroimpresora"_s);
        if (!valorNumero.EsNumero() && !valorNumero.EsTexto()) {
            // A numeroimpresora that is missing, null or neither number nor text skips the element
            // without an error.
            continue; // no number: nothing to fill
        }
        // Any whole number is accepted here; only 1 to 10 name a slot.
        const std::optional<DecimalJSON> decimal =
            valorNumero.EsNumero() ? valorNumero.Numero()
                                   : DecimalJSON::Leer(valorNumero.Texto().trimmed());
        if (!decimal) {
            // A text that is not a number ends the whole load, whereas a number outside the slots
            // only skips the element.
            return ErrorConversion::NoValido(u"numeroimpresora"_s);
        }
        const std::optional<qint64> numero = decimal->EnteroRedondeado64();
        if (!numero || !TablaImpresoras::EsNumeroValido(*numero)) {
            continue;
        }
        // Fits an int because EsNumeroValido accepted it.
        const int slot = static_cast<int>(*numero);
        LectorImpresora lector(elemento, slot);
        // Two elements naming the same slot both load into it: the later one overwrites the fields
        // it reads, and fields it does not read keep the earlier element's values.
        if (!CargarElemento(lector, impresoras[slot])) {
            // The table is returned as filled up to this element, the failing one partly written.
            return lector.Error();
        }
    }
    return std::nullopt;
}
