/*
 * Produces the backend's configuration answer for tests. ConfigRestaurante fills a fixed set of
 * keys with quiet defaults, then lays cambios over them. Cuerpo serialises any object into the
 * bytes a fake reply carries.
 */
#include "support/DatosConfiguracion.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

QJsonObject ConfigRestaurante(const QString& nombre, const QJsonObject& cambios) {
    QJsonObject config{
        {u"pgprs"_s, u"pg"_s},
        {u"nombre"_s, nombre},
        {u"reparto"_s, u"0"_s},
        {u"intervaloescaneopedido"_s, 15000},
        {u"intervaloescaneoconfiguracion"_s, 3600},
        {u"numeropedidoshistorico"_s, 20},
        {u"textocabecera"_s, u""_s},
        {u"textopiepagina"_s, u""_s},
        {u"mostrarquiena"_s, 0},
        {u"mostrarcpr"_s, 0},
        {u"mostrarcprtic"_s, 0},
        {u"minimizartrasresp"_s, 0},
        {u"cancelarsonido"_s, 0},
        {u"parpadeopednuevo"_s, 1},
        {u"webparticular"_s, 0},
        {u"ocultardatosperson"_s, 0},
        {u"printresumenauto"_s, 0},
        {u"actualizarconfigconpedido"_s, 0},
        {u"comprobaractualizar"_s, 0},
        {u"mostrarsintiempo"_s, 0},
        {u"imprimirantesaceptar"_s, 0},
        {u"comprobarpedidotrasaceptar"_s, 0},
        // Absent, both would accept every order automatically.
        {u"aceptarautodomicilio"_s, 0},
        {u"aceptarautorecoger"_s, 0},
        {u"motivosrechazo"_s, QJsonArray{u"Cerrado"_s}},
        {u"configimpresoras"_s, QJsonArray{}},
    };
    // insert replaces a key that exists and adds one that does not. For example, cambios
    // {"reparto":"1","extra":2} gives reparto "1", adds extra, and leaves the other defaults
    // untouched.
    for (auto it = cambios.constBegin(); it != cambios.constEnd(); ++it) {
        config.insert(it.key(), it.value());
    }
    return config;
}

QByteArray Cuerpo(const QJsonObject& objeto) {
    // Compact output has no spaces or line breaks between tokens.
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}
