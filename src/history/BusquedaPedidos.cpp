/*
 * Turns the history window's filters into the query of the order search and reads its JSON answer
 * back. ConsultaObtenerPedidos adds the credentials, the date option with its dates or count, and
 * the pair codes from CodigoPar; LeerResultadoBusqueda repairs and parses the answer into totals
 * and lines, and NumeroPedidoDeLinea takes an order number from one of those lines.
 */
#include "history/BusquedaPedidos.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/Json.h"
#include "core/TextoURL.h"

using namespace Qt::StringLiterals;

bool FechasValidas(const FiltrosBusqueda& filtros) {
    return filtros.opcionFecha != OpcionFecha::PorFecha || filtros.desde <= filtros.hasta;
}

// With neither box ticked the result is 2, the same as with only the second.
int CodigoPar(bool primero, bool segundo) {
    if (primero && segundo) {
        return 0;
    }
    return primero ? 1 : 2;
}

QString FechaBusqueda(const QDate& fecha) {
    return fecha.toString(u"ddMMyyyy"_s);
}

// Only PorFecha adds the two dates and only Ultimos the count; Hoy and Ayer send the option alone.
// With aceptados ticked and rechazados not, estado is 1.
QString ConsultaObtenerPedidos(const Estado& estado, const FiltrosBusqueda& f) {
    const Credenciales& c = estado.Credenciales;
    const QString fp = QString::number(f.formaPago);
    const QString resto = u"&estado="_s + QString::number(CodigoPar(f.aceptados, f.rechazados)) +
                          u"&fe="_s + QString::number(f.formaEnvio) + u"&origen="_s +
                          QString::number(CodigoPar(f.origenBrinzola, f.origenWebParticular));
    QString consulta = u"pedidosgprs/obtenerPedidos?idEstablecimiento="_s +
                       QString::number(c.idEstablecimiento) + u"&passwordconfig="_s +
                       CodificarURL(c.password) + u"&numconfig="_s + QString::number(c.numconfig) +
                       u"&opcion="_s + QString::number(f.opcionFecha) + u"&fp="_s + fp;
    if (f.opcionFecha == OpcionFecha::PorFecha) {
        consulta +=
            u"&fechaini="_s + FechaBusqueda(f.desde) + u"&fechafin="_s + FechaBusqueda(f.hasta);
    } else if (f.opcionFecha == OpcionFecha::Ultimos) {
        consulta += u"&numeroPedidos="_s + QString::number(f.numeroPedidos);
    }
    return consulta + resto;
}

std::optional<ResultadoBusqueda> LeerResultadoBusqueda(const QString& respuesta) {
    // A server error or a gateway page is a failed search, not an empty one.
    if (RespuestaNoLlego(respuesta)) {
        return std::nullopt;
    }
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(CorregirUTF8(respuesta));
    if (!raiz || !raiz->EsObjeto()) {
        return std::nullopt;
    }
    ResultadoBusqueda r;
    r.numeroPedidos = raiz->Item(u"totalnumpedidos"_s).Texto();
    // The euro sign is appended to whatever text the item gives.
    r.importeTotal = raiz->Item(u"totalimportepedidos"_s).Texto() + u"€"_s;
    r.importeTotalBruto = raiz->Item(u"totalimportepedidosbruto"_s).Texto() + u"€"_s;
    const QString pedidos = raiz->Item(u"pedidos"_s).Texto();
    // No text, no lines; otherwise every piece is a line, as sent.
    if (!pedidos.isEmpty()) {
        // Empty pieces are kept: a trailing or doubled '#' gives empty lines.
        r.lineas = pedidos.split(u'#');
    }
    r.mensaje = raiz->Item(u"mensaje"_s).Texto();
    return r;
}

std::optional<QString> NumeroPedidoDeLinea(const QString& linea) {
    // A line with fewer than three " - " parts gives no number; "12 - A - B" gives "12".
    const QStringList partes = linea.split(u" - "_s);
    if (partes.size() < 3) {
        return std::nullopt;
    }
    return partes.first();
}

QString TextoBusquedaFallida() {
    return u"No se han podido cargar los pedidos. Por favor, compruebe su conexión a Internet."_s;
}
