/*
 * Builds the request paths the settings screens send to the backend: saving or deleting one
 * printer's record, saving the general configuration and fetching the categories, plus the
 * no-connection message. The save and delete paths share Identificacion for the establishment,
 * password and configuration number. Text fields are URL-encoded with CodificarURL, while numbers
 * and flags are written plainly. The printer save sends only the fields of the record's own print
 * type, then the options common to every type.
 */
#include "settings/PeticionesAjustes.h"

#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/Credenciales.h"
#include "core/Estado.h"
#include "core/TextoURL.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

QString Entero(qint64 valor) {
    return QString::number(valor);
}

QString Bool(bool valor) {
    // Flags travel as "1" or "0".
    return valor ? u"1"_s : u"0"_s;
}

// "3.8448": a full stop and no exponent, whatever the locale.
QString Decimal(double valor) {
    // The C locale keeps a Spanish system locale from putting a comma into the query; the screen
    // uses DecimalConComa instead.
    return QLocale::c().toString(valor, 'f', QLocale::FloatingPointShortest);
}

// Returns everything after "idEstablecimiento=", which each caller writes in front of it, so the
// parameters always come as id, password, numconfig.
QString Identificacion(const Credenciales& c) {
    return QString::number(c.idEstablecimiento) + u"&passwordconfig="_s + CodificarURL(c.password) +
           u"&numconfig="_s + Entero(c.numconfig);
}

} // namespace

QString ConsultaGuardarImpresora(const Credenciales& credenciales, int numero,
                                 const ClassConfigImpresora& r) {
    QString q = u"pedidosgprs/actualizarConfigImpresora?idEstablecimiento="_s +
                Identificacion(credenciales) + u"&version="_s +
                QString::fromLatin1(VersionPrograma) + u"&numeroimpresora="_s + Entero(numero) +
                u"&nombreimpresora="_s + CodificarURL(r.NombreImpresora) + u"&tipoimpresion="_s +
                CodificarURL(r.TipoImpresion) + u"&numerocopiasaceptado="_s +
                Entero(r.NumeroCopiasAceptado) + u"&numerocopiasaceptadorecoger="_s +
                Entero(r.NumeroCopiasAceptadoRecoger) + u"&numerocopiasrechazado="_s +
                Entero(r.NumeroCopiasRechazado);
    // Driver printers send the page-layout fields and any other type sends the ESC/POS commands.
    // The separator line goes in both branches, but its font size only goes for DW.
    if (r.TipoImpresion == u"DW"_s) {
        q += u"&anchopapel="_s + Entero(r.AnchoPapel) + u"&fuente="_s + CodificarURL(r.Font) +
             u"&factorfuente="_s + Decimal(r.FactorFuente) + u"&tamannofuentepequenna="_s +
             Entero(r.TamannoFuentePequenna) + u"&tamannofuentegrande="_s +
             Entero(r.TamannoFuenteGrande) + u"&margenentrelineas="_s +
             Entero(r.MargenEntreLineas) + u"&iniciox="_s + Entero(r.InicioX) + u"&inicioy="_s +
             Entero(r.InicioY) + u"&separadorlineas="_s + CodificarURL(r.SeparadorLineas) +
             u"&tamannofuenteseparador="_s + Entero(r.TamannoFuenteSeparador);
    } else {
        q += u"&epconexion="_s + CodificarURL(r.EPConexion) + u"&epnumcolumnas="_s +
             Entero(r.EPNumColumnas) + u"&epcominicializar="_s + CodificarURL(r.EPComInicializar) +
             u"&epcomconfigcaracteres="_s + CodificarURL(r.EPComConfigCaracteres) +
             u"&epcomdoblealtoactivar="_s + CodificarURL(r.EPComDobleAltoActivar) +
             u"&epcomdoblealtodesact="_s + CodificarURL(r.EPComDobleAltoDesact) +
             u"&epcomcotarpapel="_s + CodificarURL(r.EPComSubirYCotarPapel) +
             u"&epcomsubirlineas="_s + CodificarURL(r.EPComSubirLineas) + u"&epcomextrasfin="_s +
             CodificarURL(r.EPComExtrasFin) + u"&separadorlineas="_s +
             CodificarURL(r.SeparadorLineas);
    }
    // The tail common to every type: kitchen filters and display options. categoriasids is encoded
    // because it holds commas.
    q += u"&cocina="_s + Bool(r.Cocina) + u"&categoriasids="_s + CodificarURL(r.CategoriasIds) +
         u"&formaenvio="_s + Entero(r.FormaEnvio) + u"&mostrarnombreimpresora="_s +
         Bool(r.MostrarNombreImpresora) + u"&saltolineaopciones="_s + Bool(r.SaltoLineaOpciones) +
         u"&mostrarseparadorproductos="_s + Bool(r.MostrarSeparadorProductos) +
         u"&nombreimpresoragrande="_s + Bool(r.NombreImpresoraGrande) +
         u"&productosycomentariosgrande="_s + Bool(r.ProductosYComentariosGrande) +
         u"&productosycomentariosmayus="_s + Bool(r.ProductosYComentariosMayus) +
         u"&datosclientecocina="_s + Bool(r.DatosClienteCocina) + u"&datosclienteyenviogrande="_s +
         Bool(r.DatosClienteYEnvioGrande) + u"&numlineasblancoinicio="_s +
         Entero(r.NumLineasBlancoInicio) + u"&numlineasblancofinal="_s +
         Entero(r.NumLineasBlancoFinal) + u"&numpedidoyformaenvfinal="_s +
         Entero(r.NumPedidoYFormaenvFinal) + u"&mostrarpreciosprodcocina="_s +
         Bool(r.MostrarPreciosProdCocina) + u"&mostrartotalbruto="_s + Bool(r.MostrarTotalBruto) +
         u"&mostrarhoraentrega="_s + Bool(r.MostrarHoraEntrega) + u"&reemplazarcaracesp="_s +
         Bool(r.ReemplazarCaracEsp) + u"&reemplazarcaracescpospc858="_s +
         Bool(r.ReemplazarCaracEscPosPC858);
    return q;
}

QString ConsultaEliminarImpresora(const Credenciales& credenciales, int numero) {
    // A printer is deleted by its number alone, with no record fields.
    return u"pedidosgprs/eliminarConfigImpresora?idEstablecimiento="_s +
           Identificacion(credenciales) + u"&numeroimpresora="_s + Entero(numero);
}

QString ConsultaGuardarConfigGeneral(const Credenciales& credenciales, const ConfigGeneral& c) {
    return u"pedidosgprs/actualizarConfigGeneral?idEstablecimiento="_s +
           Identificacion(credenciales) + u"&tamannofuenteprincipales="_s +
           Entero(c.tamannofuenteprincipales) + u"&tamannofuentelistascheck="_s +
           Entero(c.tamannofuentelistascheck) + u"&tiporeproaudio="_s + Entero(c.tiporeproaudio) +
           u"&melodiapednuevo="_s + CodificarURL(c.melodiapednuevo) + u"&volumenmelodiawmp="_s +
           Entero(c.volumenmelodiawmp) + u"&minimizartrasresp="_s + Bool(c.minimizartrasresp);
}

QString ConsultaCategorias(qint32 idEstablecimiento) {
    // Takes only the establishment id, with no password or configuration number, unlike the other
    // paths.
    return u"categoria/find?estId="_s + QString::number(idEstablecimiento);
}

QString TextoSinConexionGuardar() {
    return u"No se ha podido guardar la configuración porque no hay conexión, por favor, "
           "compruebe su conexión a Internet y vuelva a intentarlo."_s;
}
