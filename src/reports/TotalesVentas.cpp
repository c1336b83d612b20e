/*
 * Turns the backend's sales totals into a printable summary. ConsultaTotales builds the request
 * path. LeerTotales reads the JSON answer into nine blocks, driven by the Bloques table.
 * LineasResumen lays those blocks out as ticket lines, with EtiquetaPeriodo naming the period.
 * LineasResumen picks its separators by block index (2, 5 and 8), so the table's order and its
 * nine entries must stay in step with it. Values are kept as text, and numbers get a decimal
 * comma.
 */
#include "reports/TotalesVentas.h"

#include "core/Credenciales.h"
#include "core/Json.h"
#include "core/TextoURL.h"
#include "platform/FormatoEspannol.h"

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ClavesBloque {
    const char16_t* titulo;
    const char16_t* numero;
    const char16_t* importe;
    // When true, the count goes through TextoEntero, which rounds it and gives 0 when it is
    // missing or out of 32-bit range; otherwise TextoValor prints it as sent.
    bool numeroEntero; // read as a 32-bit integer
};

// The order here is print order. Entries 2, 5 and 8 are the totals that LineasResumen places after
// a separator, so reordering, adding or removing entries shifts those separators.
const ClavesBloque Bloques[] = {
    {u"= VENTAS P. ONLINE RECOGER =", u"totalnumpedidosOnlineRecoger",
     u"totalimportepedidosOnlineRecoger", false},
    {u"= VENTAS P. ONLINE DOMICILIO =", u"totalnumpedidosOnlineDomicilio",
     u"totalimportepedidosOnlineDomicilio", true},
    {u"== TOTAL VENTAS P. ONLINE ==", u"totalnumpedidosOnline", u"totalimportepedidosOnline",
     false},
    {u"= VENTAS EFECTIVO RECOGER =", u"totalnumpedidosEfectivoRecoger",
     u"totalimportepedidosEfectivoRecoger", false},
    {u"= VENTAS EFECTIVO DOMICILIO =", u"totalnumpedidosEfectivoDomicilio",
     u"totalimportepedidosEfectivoDomicilio", true},
    {u"== TOTAL VENTAS EFECTIVO ==", u"totalnumpedidosEfectivo", u"totalimportepedidosEfectivo",
     false},
    {u"=== TOTAL VENTAS RECOGER ===", u"totalnumpedidosRecoger", u"totalimportepedidosRecoger",
     false},
    {u"=== TOTAL VENTAS DOMICILIO ===", u"totalnumpedidosDomicilio",
     u"totalimportepedidosDomicilio", true},
    {u"==== TOTAL VENTAS ====", u"totalnumpedidos", u"totalimportepedidos", false},
};

QString FechaConsulta(const QDate& fecha) {
    // Takes the short date form and drops every slash from it.
    return FormatoFechaCorta(fecha).remove(u'/');
}

// The text form of a value: numbers with a decimal comma, exactly as sent.
QString TextoValor(const ValorJSON& valor) {
    switch (valor.Tipo()) {
    case TipoJSON::Numero:
        // Only the full stop changes: a number sent as "12.5" prints as "12,5". The digits are
        // kept as sent, so nothing is rounded or padded here.
        return valor.Texto().replace(u'.', u',');
    case TipoJSON::Booleano:
        return valor.Booleano() ? u"Verdadero"_s : u"Falso"_s;
    default:
        return valor.Texto();
    }
}

// A count read as a whole number: rounded, 0 when missing or unreadable.
QString TextoEntero(const ValorJSON& valor) {
    std::optional<DecimalJSON> numero = valor.Numero();
    // A count sent as a string is parsed after trimming, so " 3 " still counts as 3.
    if (!numero && valor.EsTexto()) {
        numero = DecimalJSON::Leer(valor.Texto().trimmed());
    }
    const std::optional<qint64> entero = numero ? numero->EnteroRedondeado64() : std::nullopt;
    // Values outside the 32-bit range print as 0 rather than being clamped; 3000000000 gives "0".
    if (!entero || *entero < std::numeric_limits<qint32>::min() ||
        *entero > std::numeric_limits<qint32>::max()) {
        return u"0"_s;
    }
    return QString::number(*entero);
}

} // namespace

// The option and the fixed filters (fp, estado, fe, origen) always go. The password is
// URL-encoded, while the numeric ids are written plainly.
QString ConsultaTotales(const Credenciales& c, int opcion, const QDate& desde, const QDate& hasta) {
    QString consulta = u"pedidosgprs/obtenerTotales?idEstablecimiento="_s +
                       QString::number(c.idEstablecimiento) + u"&passwordconfig="_s +
                       CodificarURL(c.password) + u"&numconfig="_s + QString::number(c.numconfig) +
                       u"&opcion="_s + QString::number(opcion) + u"&fp=0&estado=1&fe=0&origen=0"_s;
    // For every other option, desde and hasta are ignored, even when they are invalid.
    if (opcion == ResumenFechas) {
        consulta += u"&fechaini="_s + FechaConsulta(desde) + u"&fechafin="_s + FechaConsulta(hasta);
    }
    return consulta;
}

std::optional<TotalesVentas> LeerTotales(const QString& respuesta) {
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(respuesta);
    if (!raiz || !raiz->EsObjeto()) {
        return std::nullopt;
    }
    // The server's own failure is an object too, and no totals.
    if (raiz->Cantidad() == 1 && raiz->Item(u"status"_s).EsNumero() &&
        raiz->Item(u"status"_s).Texto() == u"500"_s) {
        return std::nullopt;
    }
    TotalesVentas totales;
    // The nine blocks are appended in table order, so a successful read always yields exactly nine
    // blocks.
    for (const ClavesBloque& claves : Bloques) {
        const ValorJSON& numero = raiz->Item(QString::fromUtf16(claves.numero));
        totales.bloques.append({QString::fromUtf16(claves.titulo),
                                claves.numeroEntero ? TextoEntero(numero) : TextoValor(numero),
                                TextoValor(raiz->Item(QString::fromUtf16(claves.importe)))});
    }
    totales.inicio = TextoValor(raiz->Item(u"fechaHoraInicioSesion"_s));
    totales.fin = TextoValor(raiz->Item(u"fechaHoraFinSesion"_s));
    return totales;
}

QString EtiquetaPeriodo(int opcion, const QString& inicio, const QString& fin) {
    // The " - fin" part is used only by the two session labels, and only when an end was sent.
    const QString hasta = fin.isEmpty() ? QString() : u" - "_s + fin;
    switch (opcion) {
    case ResumenHoy:
        return u"Hoy ("_s + inicio + u")"_s;
    case ResumenAyer:
        return u"Ayer ("_s + inicio + u")"_s;
    case ResumenFechas:
        // A range with the same start and end, such as a single day, prints the date once.
        return inicio == fin ? inicio : inicio + u" - "_s + fin;
    case ResumenSesionHoy:
        return u"Última sesión hoy ("_s + inicio + hasta + u")"_s;
    case ResumenSesionAyer:
        return u"Última sesión ayer ("_s + inicio + hasta + u")"_s;
    // Any option not listed shows the start alone.
    default:
        return inicio;
    }
}

QList<LineaResumen> LineasResumen(const TotalesVentas& totales, int opcion,
                                  const QDateTime& ahora) {
    using Tipo = LineaResumen::Tipo;
    QList<LineaResumen> lineas = {
        {Tipo::Titulo, u"RESUMEN VENTAS"_s},
        {Tipo::Texto, u"Hora: "_s + FormatoFechaHora(ahora)},
        {Tipo::Texto, u"Periodo: "_s + EtiquetaPeriodo(opcion, totales.inicio, totales.fin)},
    };
    for (qsizetype i = 0; i < totales.bloques.size(); ++i) {
        const BloqueVentas& bloque = totales.bloques.at(i);
        // The three totals stand out after a separator instead of an empty line.
        const bool total = i == 2 || i == 5 || i == 8;
        lineas.append({total ? Tipo::Separador : Tipo::Vacia, {}});
        lineas.append({Tipo::Texto, bloque.titulo});
        lineas.append({Tipo::Texto, u"Pedidos: "_s + bloque.pedidos});
        lineas.append({Tipo::Texto, u"Importe: "_s + bloque.importe + u"€"_s});
        // Block 2 is followed by one empty line. Block 5 is followed by an empty line and two
        // separators, and block 6 then starts with its own empty line, which splits the payment
        // blocks from the pickup/delivery ones.
        if (i == 2) {
            lineas.append({Tipo::Vacia, {}});
        } else if (i == 5) {
            lineas.append({Tipo::Vacia, {}});
            lineas.append({Tipo::Separador, {}});
            lineas.append({Tipo::Separador, {}});
        }
    }
    return lineas;
}
