#pragma once

#include "core/ConfigGeneral.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

class ValorJSON;

// Conversions of the values of the backend's configuration object into their fields.
//
// How values convert (the same rules serve the printer entries and the old printer answer):
// - text: a JSON string as it is; a JSON number in its plain decimal form with "." ("12.5",
//   "1000"), never in a locale's form. Booleans, objects and arrays cannot be converted.
// - integer: a JSON number, or a text holding a number in the JSON number grammar (surrounding
//   blanks allowed, "." as decimal point). Fractions are rounded to the nearest whole number,
//   halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). The result must fit the field:
//   70000 in a 16-bit field is an error, never wrapped. An empty text, any other text and
//   booleans, objects or arrays are errors.
// - flag: true exactly for the number 1 or the text "1"; anything else, JSON true included, is
//   false. Never an error.
// - boolean (printer entries): JSON true/false; a number is true when not 0; a text holding a
//   number counts as that number, the texts "true" and "false" (any letter case) as themselves;
//   any other text, an object or an array is an error.
// - double: a JSON number or a numeric text as for integers, kept with its fraction; a value
//   beyond the range of a double is an error.
// An absent key gives the empty text, 0 or false; a JSON null cannot be converted (flags aside).
// The key readers below replace these by each key's own default where it has one.

// Why a value could not be taken: its key, and the printer entry it belongs to.
struct ErrorConversion {
    enum class Tipo { Nulo, NoValido, FormatoRespuesta };

    Tipo tipo = Tipo::NoValido;
    QString clave;     // JSON key (for the old printer answer, the printer setting's key)
    int impresora = 0; // printer number (1 to 10) when the key belongs to a printer; 0 otherwise

    static ErrorConversion Nulo(const QString& clave, int impresora = 0) {
        return {Tipo::Nulo, clave, impresora};
    }
    static ErrorConversion NoValido(const QString& clave, int impresora = 0) {
        return {Tipo::NoValido, clave, impresora};
    }
    // The answer is not a JSON object at all.
    static ErrorConversion FormatoRespuesta() { return {Tipo::FormatoRespuesta, {}, 0}; }

    // The short Spanish text shown in LabelInfo, e.g.
    // "Error en la configuración recibida: el valor de 'nombre' no es válido".
    QString Descripcion() const;

    friend bool operator==(const ErrorConversion&, const ErrorConversion&) = default;
};

// Value conversions. Nothing when the value cannot be converted (see above).
std::optional<QString> TextoDeValor(const ValorJSON& valor);
std::optional<qint64> EnteroDeValor(const ValorJSON& valor, qint64 minimo, qint64 maximo);
std::optional<qint64> EnteroDeTexto(QStringView texto, qint64 minimo, qint64 maximo);
std::optional<double> DobleDeValor(const ValorJSON& valor);
std::optional<double> DobleDeTexto(QStringView texto);
bool BanderaDeValor(const ValorJSON& valor);
std::optional<bool> BooleanoDeValor(const ValorJSON& valor);

// A decimal number as the backend's queries take it: "." as decimal point, no exponent, the
// shortest digits that give the value back ("1.25", "0.5", "3").
QString TextoDecimalConsulta(double valor);

// The keys of the general configuration in the order the download reads them: pgprs ... modo.
const QStringList& ClavesConfigGeneral();

// Reads one key of ClavesConfigGeneral from the configuration object into its field of
// ConfigGeneral. Absent or null keys take the key's default, except that null fails for the
// keys without one. Per-key rules: intensidadparpadeo takes any number outside 0 to 254 as 160;
// volumenmelodiawmp takes an empty text as 100; modo keeps only 0, 1 and 2 (anything else is
// stored as 0). On an error the field keeps what it held.
std::optional<ErrorConversion> LeerClaveConfigGeneral(const ValorJSON& raiz, const QString& clave,
                                                      ConfigGeneral& config);

// "motivosrechazo": an array of at least one text. An empty array, a missing key, null, or an
// element that is not a text fails; the list changes only when every element converted.
std::optional<ErrorConversion> LeerMotivosRechazo(const ValorJSON& raiz, QStringList& motivos);

// "actualizaragotados": an integer; true when it is 1. Absent or null give false.
std::optional<ErrorConversion> LeerActualizarAgotados(const ValorJSON& raiz, bool& descargar);

// "configimpresoras" must be an array (it may be empty); absent, null or anything else fails.
std::optional<ErrorConversion> ComprobarConfigImpresoras(const ValorJSON& raiz);
