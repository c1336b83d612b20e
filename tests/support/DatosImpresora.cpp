/*
 * Gives the two printer builders their starting records. ConstructorImpresora fills
 * ClassConfigImpresora fields directly. ConstructorImpresoraJson fills a QJsonObject under the
 * backend's lowercase keys. Each static factory returns its builder by value so a test can keep
 * chaining setters. ComoLaDePrueba brings the JSON builder's separator, columns and commands in
 * line with ConstructorImpresora::EscPos.
 */
#include "support/DatosImpresora.h"

using namespace Qt::StringLiterals;

ConstructorImpresora ConstructorImpresora::EscPos(const QString& ruta) {
    ConstructorImpresora c;
    ClassConfigImpresora& imp = c.r;
    imp.TipoImpresion = u"EP"_s;
    imp.NombreImpresora = u"Barra"_s;
    // "/tmp/x/tickets" becomes "file:/tmp/x/tickets". Any text not starting with '/' is stored
    // unchanged.
    imp.EPConexion = ruta.startsWith(u'/') ? u"file:"_s + ruta : ruta;
    imp.EPNumColumnas = 24;
    imp.SeparadorLineas = u"===="_s;
    // The commands are comma-separated byte values. The JSON factory below carries the same
    // strings under epcominicializar and epcomcotarpapel.
    imp.EPComInicializar = u"27,64"_s;
    imp.EPComConfigCaracteres = u"27,116,16"_s;
    imp.EPComDobleAltoActivar = u"27,33,48"_s;
    imp.EPComDobleAltoDesact = u"27,33,0"_s;
    imp.EPComSubirYCotarPapel = u"29,86,66,0"_s;
    return c;
}

ConstructorImpresora ConstructorImpresora::Driver(const QString& nombre) {
    ConstructorImpresora c;
    ClassConfigImpresora& imp = c.r;
    imp.TipoImpresion = u"DW"_s;
    imp.NombreImpresora = nombre;
    imp.Font = u"Arial"_s;
    imp.AnchoPapel = 80;
    imp.FactorFuente = 3.8448;
    imp.TamannoFuentePequenna = 10;
    imp.TamannoFuenteGrande = 14;
    imp.TamannoFuenteSeparador = 8;
    imp.MargenEntreLineas = 40;
    imp.NumLineasBlancoFinal = 2;
    return c;
}

ConstructorImpresoraJson ConstructorImpresoraJson::EscPos(int numero, const QString& nombre,
                                                          const QString& conexion) {
    ConstructorImpresoraJson c;
    // Keys not listed here, such as cocina, categoriasids or fuente, are left out of the object
    // until a setter adds them.
    c.objeto = {{u"numeroimpresora"_s, numero},      {u"nombreimpresora"_s, nombre},
                {u"tipoimpresion"_s, u"EP"_s},       {u"numerocopiasaceptado"_s, 1},
                {u"numerocopiasrechazado"_s, 0},     {u"separadorlineas"_s, u"-----"_s},
                {u"epconexion"_s, conexion},         {u"epnumcolumnas"_s, 42},
                {u"epcominicializar"_s, u"27,64"_s}, {u"epcomcotarpapel"_s, u"29,86,66,0"_s}};
    return c;
}

ConstructorImpresoraJson ConstructorImpresoraJson::Driver(int numero, const QString& nombre) {
    ConstructorImpresoraJson c;
    c.objeto = {{u"numeroimpresora"_s, numero}, {u"nombreimpresora"_s, nombre},
                {u"tipoimpresion"_s, u"DW"_s},  {u"anchopapel"_s, 80},
                {u"factorfuente"_s, 3.8448},    {u"tamannofuentepequenna"_s, 10},
                {u"tamannofuentegrande"_s, 14}};
    return c;
}

// Each Con call inserts or overwrites one key. The last call's reference is returned so the chain
// goes on.
ConstructorImpresoraJson& ConstructorImpresoraJson::ComandosDeTexto() {
    Con(u"epcomconfigcaracteres"_s, u"27,116,16"_s);
    Con(u"epcomdoblealtoactivar"_s, u"27,33,48"_s);
    return Con(u"epcomdoblealtodesact"_s, u"27,33,0"_s);
}

// Separador and Columnas overwrite the "-----" and 42 set by EscPos. Called on a Driver builder,
// it adds these ESC/POS keys to a "DW" record.
ConstructorImpresoraJson& ConstructorImpresoraJson::ComoLaDePrueba() {
    Separador(u"===="_s);
    Columnas(24);
    return ComandosDeTexto();
}
