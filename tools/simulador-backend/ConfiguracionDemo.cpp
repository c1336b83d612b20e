/*
 * Keeps the desk's whole configuration as one JSON object. The constructor fills it from the
 * simulator options, and later requests from the desk edit it in place: printer entries by their
 * number, general settings by key. Incoming query texts are typed against fixed key lists or the
 * value already stored, so each setting keeps the JSON type the desk reads. TextoAntiguo renders a
 * short legacy text from the first printer, and Copias reads from a printer entry how many copies
 * an order gets.
 */
#include "ConfiguracionDemo.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Keys of the requests that identify the desk rather than carry a setting.
const QStringList ClavesIdentificacion = {u"idEstablecimiento"_s, u"passwordconfig"_s,
                                          u"numconfig"_s,         u"version"_s,
                                          u"modeloImpresora"_s,   u"fha"_s};

// The text a printer name travels in: the backend keeps it URL-encoded, as the desk sends it.
QString NombreCodificado(const QString& nombre) {
    // Example: "Ticket Mostrador" becomes "Ticket+Mostrador", "Barra" stays as it is, and another
    // ASCII sign such as '-' becomes "%2D".
    QString salida;
    for (const QChar c : nombre) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            salida += c;
        } else if (c == u' ') {
            salida += u'+';
        } else {
            salida += u"%%1"_s.arg(int(c.unicode() & 0xFF), 2, 16, QChar(u'0')).toUpper();
        }
    }
    return salida;
}

// Printer 1 is the customer ticket and any other number a kitchen printer; the number alone
// decides rejected copies, the gross total, large products and the cocina flag. The command
// strings are stored exactly as written.
QJsonObject ImpresoraEscPos(int numero, const QString& nombre, const QString& conexion) {
    return QJsonObject{
        {u"numeroimpresora"_s, numero},
        {u"nombreimpresora"_s, NombreCodificado(nombre)},
        {u"tipoimpresion"_s, u"EP"_s},
        {u"numerocopiasaceptado"_s, 1},
        {u"numerocopiasaceptadorecoger"_s, QJsonValue()},
        {u"numerocopiasrechazado"_s, numero == 1 ? 1 : 0},
        {u"separadorlineas"_s, u"------------------------------------------"_s},
        {u"epconexion"_s, conexion},
        {u"epnumcolumnas"_s, 42},
        {u"epcominicializar"_s, u"27,64"_s},
        {u"epcomconfigcaracteres"_s, u"27,116,19"_s},
        {u"epcomdoblealtoactivar"_s, u"27,33,48"_s},
        {u"epcomdoblealtodesact"_s, u"27,33,0"_s},
        {u"epcomcotarpapel"_s, u"29,86,66,0"_s},
        {u"epcomsubirlineas"_s, u"27,100,3"_s},
        {u"epcomextrasfin"_s, QJsonValue()},
        {u"reemplazarcaracesp"_s, false},
        {u"reemplazarcaracescpospc858"_s, true},
        {u"saltolineaopciones"_s, true},
        {u"productosycomentariosgrande"_s, numero != 1},
        {u"datosclienteyenviogrande"_s, false},
        {u"productosycomentariosmayus"_s, false},
        {u"numlineasblancoinicio"_s, 0},
        {u"numlineasblancofinal"_s, 1},
        {u"mostrarseparadorproductos"_s, false},
        {u"mostrartotalbruto"_s, numero == 1},
        {u"mostrarhoraentrega"_s, true},
        {u"cocina"_s, numero != 1},
    };
}

// A stored flag stays a flag, where "1" or "true" in any case is true and anything else false. A
// stored number, or a missing key, takes a number when the text parses; otherwise the text is
// kept. So "5000" for intervaloescaneopedido gives 5000, while "1" for reparto stays the text "1".
QJsonValue ValorDeConsulta(const QJsonValue& anterior, const QString& texto) {
    if (anterior.isBool()) {
        return texto == u"1"_s || texto.compare(u"true"_s, Qt::CaseInsensitive) == 0;
    }
    bool numero = false;
    const double valor = texto.toDouble(&numero);
    // An undefined previous value is what objeto.value gives for a key never stored, so a new
    // numeric setting arrives as a number.
    if (numero && (anterior.isDouble() || anterior.isNull() || anterior.isUndefined())) {
        return valor;
    }
    return texto;
}

// Printer keys the desk reads as texts and as flags: a stored value keeps that type whatever the
// query's text looks like ("5" stays the category list "5", not the number 5).
const QStringList ClavesTextoImpresora = {u"tipoimpresion"_s,         u"fuente"_s,
                                          u"separadorlineas"_s,       u"epconexion"_s,
                                          u"epcominicializar"_s,      u"epcomconfigcaracteres"_s,
                                          u"epcomdoblealtoactivar"_s, u"epcomdoblealtodesact"_s,
                                          u"epcomcotarpapel"_s,       u"epcomsubirlineas"_s,
                                          u"epcomextrasfin"_s,        u"categoriasids"_s,
                                          u"productosexcepids"_s,     u"productosids"_s};
const QStringList ClavesFlagImpresora = {u"cocina"_s,
                                         u"mostrarnombreimpresora"_s,
                                         u"saltolineaopciones"_s,
                                         u"mostrarseparadorproductos"_s,
                                         u"nombreimpresoragrande"_s,
                                         u"productosycomentariosgrande"_s,
                                         u"productosycomentariosmayus"_s,
                                         u"datosclientecocina"_s,
                                         u"datosclienteyenviogrande"_s,
                                         u"mostrarpreciosprodcocina"_s,
                                         u"mostrartotalbruto"_s,
                                         u"mostrarhoraentrega"_s,
                                         u"reemplazarcaracesp"_s,
                                         u"reemplazarcaracescpospc858"_s};

// The fixed key lists come before the stored value, so a key new to this printer still gets the
// type the desk expects.
QJsonValue ValorDeImpresora(const QString& clave, const QJsonValue& anterior,
                            const QString& texto) {
    if (ClavesTextoImpresora.contains(clave)) {
        return texto;
    }
    if (ClavesFlagImpresora.contains(clave)) {
        return texto == u"1"_s || texto.compare(u"true"_s, Qt::CaseInsensitive) == 0;
    }
    return ValorDeConsulta(anterior, texto);
}

} // namespace

ConfiguracionDemo::ConfiguracionDemo(const OpcionesSimulador& o) {
    QJsonObject cliente = ImpresoraEscPos(1, u"Ticket Mostrador"_s, o.impresoraCliente);
    // With no address of its own, the kitchen prints on the customer's printer.
    QJsonObject cocina = ImpresoraEscPos(
        2, u"Cocina"_s, o.impresoraCocina.isEmpty() ? o.impresoraCliente : o.impresoraCocina);
    // The kitchen prepares everything but the drinks; the menus reach it by their kitchen lines.
    cocina.insert(u"categoriasids"_s, u"1,2,3,4"_s);
    // Stored as empty texts rather than left out, so the desk finds these keys on the kitchen
    // printer.
    cocina.insert(u"productosexcepids"_s, u""_s);
    cocina.insert(u"productosids"_s, u""_s);
    cocina.insert(u"formaenvio"_s, 0);
    cocina.insert(u"mostrarnombreimpresora"_s, true);
    cocina.insert(u"nombreimpresoragrande"_s, true);
    cocina.insert(u"datosclientecocina"_s, false);
    cocina.insert(u"mostrarpreciosprodcocina"_s, false);
    cocina.insert(u"numpedidoyformaenvfinal"_s, 1);

    // The name, intervals, mode and pgprs come from the options; the other values are fixed for
    // the demo.
    objeto = QJsonObject{
        {u"pgprs"_s, o.pgprs},
        {u"nombre"_s, o.nombre},
        {u"reparto"_s, u"1"_s},
        {u"intervaloescaneopedido"_s, o.intervaloPedidosMs},
        {u"intervaloescaneoconfiguracion"_s, 600000},
        {u"numeropedidoshistorico"_s, 50},
        {u"textocabecera"_s, u"Calle Mayor 12, 28013 Madrid - Tel. 910 000 123"_s},
        {u"textopiepagina"_s, u"¡Gracias por su pedido! Buen provecho."_s},
        {u"mostrarquiena"_s, 1},
        {u"mostrarcpr"_s, 1},
        {u"mostrarcprtic"_s, 1},
        {u"minimizartrasresp"_s, 0},
        {u"cancelarsonido"_s, 0},
        {u"parpadeopednuevo"_s, 1},
        {u"intensidadparpadeo"_s, 160},
        {u"intervaloescaneopedactualizado"_s, o.intervaloEstadoMs},
        {u"metcon"_s, 0},
        {u"tamannofuenteprincipales"_s, 9},
        {u"tamannofuentelistascheck"_s, 10},
        {u"tiporeproaudio"_s, 0},
        {u"melodiapednuevo"_s, u"aviso_pedido.mp3"_s},
        {u"volumenmelodiawmp"_s, 80},
        {u"webparticular"_s, 0},
        {u"ocultardatosperson"_s, 0},
        {u"printresumenauto"_s, 0},
        {u"actualizarconfigconpedido"_s, 0},
        {u"comprobaractualizar"_s, 0},
        {u"mostrarsintiempo"_s, 1},
        {u"rechazaraceptado"_s, 1},
        {u"imprimirantesaceptar"_s, 0},
        {u"comprobarpedidotrasaceptar"_s, 1},
        {u"modo"_s, o.modo},
        {u"motivosrechazo"_s,
         QJsonArray{u"Estamos cerrados."_s, u"Demasiados pedidos, no llegamos a tiempo."_s,
                    u"No hay ingredientes."_s, u"Fuera de la zona de reparto."_s,
                    u"No hay repartidores disponibles."_s, u"Dirección incompleta o errónea."_s,
                    u"No se puede contactar con el cliente."_s, u"Problema técnico en el local."_s,
                    u"Cancelado a petición del cliente."_s}},
        {u"actualizaragotados"_s, 1},
        {u"configimpresoras"_s, QJsonArray{cliente, cocina}},
    };
    // The bar: a kitchen printer for every product, on a port of its own.
    if (!o.impresoraBarra.isEmpty()) {
        // The array is copied out, extended and stored back, because a value inside a QJsonObject
        // cannot be edited in place.
        QJsonArray impresoras = objeto.value(u"configimpresoras"_s).toArray();
        impresoras.append(ImpresoraEscPos(3, u"Barra"_s, o.impresoraBarra));
        objeto.insert(u"configimpresoras"_s, impresoras);
    }
    // Without these keys the desk accepts every order by itself.
    if (!o.aceptacionAutomatica) {
        // Stored as 0 rather than left out, since the desk accepts by itself when these keys are
        // missing.
        objeto.insert(u"aceptarautodomicilio"_s, 0);
        objeto.insert(u"aceptarautorecoger"_s, 0);
    }
}

QString ConfiguracionDemo::TextoAntiguo() const {
    // With no printers, every numeric field reads 0 and the separator is empty.
    const QJsonObject p = Impresoras().isEmpty() ? QJsonObject() : Impresoras().first().toObject();
    const auto n = [&](const char16_t* clave) {
        // A missing key gives 0, the result of toInt on an undefined value.
        return QString::number(p.value(QStringView(clave)).toInt());
    };
    const QStringList campos = {u"0"_s,
                                u"0"_s,
                                u"0"_s,
                                u"0"_s,
                                n(u"numerocopiasaceptado"),
                                n(u"numerocopiasrechazado"),
                                u"80"_s,
                                u"Lucida Console"_s,
                                u"1.2"_s,
                                u"9"_s,
                                u"12"_s,
                                u"9"_s,
                                p.value(u"separadorlineas").toString(),
                                u"0"_s,
                                u"0"_s,
                                u"0"_s};
    // Sixteen fields joined by '*' between two '#' marks; for the demo's first printer the fifth
    // and sixth fields are both 1.
    return u"#"_s + campos.join(u'*') + u"#"_s;
}

// Creates or updates the printer named by numeroimpresora and returns true. It returns false,
// changing nothing, when that number is outside 1 to 10, which includes a missing or unreadable
// number read as 0.
bool ConfiguracionDemo::ActualizarImpresora(const Consulta& consulta) {
    const int numero = consulta.value(u"numeroimpresora"_s).texto.toInt();
    if (numero < 1 || numero > 10) {
        return false;
    }
    QJsonArray lista = Impresoras();
    qsizetype indice = -1;
    // If several entries share the number, the last one is the one updated.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (lista.at(i).toObject().value(u"numeroimpresora").toInt() == numero) {
            indice = i;
        }
    }
    // A new number starts from an empty entry and gets only the keys the request brings.
    QJsonObject entrada = indice >= 0 ? lista.at(indice).toObject() : QJsonObject();
    for (auto it = consulta.cbegin(); it != consulta.cend(); ++it) {
        // Identification keys are skipped so they never become printer settings.
        if (ClavesIdentificacion.contains(it.key())) {
            continue;
        }
        // The name stays in the encoded form the desk sent; the desk decodes it on loading.
        entrada.insert(it.key(),
                       it.key() == u"nombreimpresora"_s
                           ? QJsonValue(it.value().crudo)
                           : ValorDeImpresora(it.key(), entrada.value(it.key()), it.value().texto));
    }
    // Set after the loop so the entry always holds the number as an integer, whatever text the
    // request sent.
    entrada.insert(u"numeroimpresora"_s, numero);
    if (indice >= 0) {
        lista.replace(indice, entrada);
    } else {
        lista.append(entrada);
    }
    objeto.insert(u"configimpresoras"_s, lista);
    return true;
}

// Removes every entry whose number matches and returns true if at least one was removed. A missing
// or unreadable number reads as 0 and matches only entries whose own number reads 0.
bool ConfiguracionDemo::EliminarImpresora(const Consulta& consulta) {
    const int numero = consulta.value(u"numeroimpresora"_s).texto.toInt();
    QJsonArray lista;
    bool quitada = false;
    for (const QJsonValue& v : Impresoras()) {
        if (v.toObject().value(u"numeroimpresora").toInt() == numero) {
            quitada = true;
        } else {
            lista.append(v);
        }
    }
    objeto.insert(u"configimpresoras"_s, lista);
    return quitada;
}

void ConfiguracionDemo::ActualizarGeneral(const Consulta& consulta) {
    for (auto it = consulta.cbegin(); it != consulta.cend(); ++it) {
        // The printer list and the rejection reasons are arrays, and a query value here is a
        // single text, so both are left untouched.
        if (ClavesIdentificacion.contains(it.key()) || it.key() == u"configimpresoras"_s ||
            it.key() == u"motivosrechazo"_s) {
            continue;
        }
        // Keys not yet in the object are added as well, and ValorDeConsulta types them as number
        // or text.
        objeto.insert(it.key(), ValorDeConsulta(objeto.value(it.key()), it.value().texto));
    }
}

// For an accepted pick-up order, numerocopiasaceptadorecoger wins when it is set. Printer 1 of the
// demo has it null, so that order falls back to numerocopiasaceptado, which is 1. Negative counts
// read as 0.
int ConfiguracionDemo::Copias(const QJsonObject& impresora, bool aceptado, bool recoger) {
    if (aceptado) {
        const QJsonValue recogerValor = impresora.value(u"numerocopiasaceptadorecoger");
        // Only an explicit null means "not set": -1 marks it, so a stored 0 still means no copies.
        const int copiasRecoger = recogerValor.isNull() ? -1 : recogerValor.toInt();
        if (recoger && copiasRecoger >= 0) {
            return copiasRecoger;
        }
        return std::max(0, impresora.value(u"numerocopiasaceptado").toInt());
    }
    return std::max(0, impresora.value(u"numerocopiasrechazado").toInt());
}
