#include "support/Mostrador.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

QJsonObject ConfigRestaurante(const QString& nombre) {
    return {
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
}

QByteArray TextoPedido(const QString& numero) {
    return (u"#0*1*"_s + numero +
            u"*1%Pizza margarita%9,50%1%2;*2,00*0;11,50;;Luis;Domicilio;05/08/2022 21:02%%"
            "Para: Ahora;0;1;Tarjeta;611;Pendiente;;;0;;0;11,50;;null*sin cebolla#"_s)
        .toUtf8();
}

QByteArray Cuerpo(const QJsonObject& objeto) {
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

QList<BackendFalso::Peticion> PeticionesA(const BackendFalso& backend, const QString& ruta) {
    QList<BackendFalso::Peticion> elegidas;
    for (const BackendFalso::Peticion& p : backend.Peticiones()) {
        if (p.ruta == ruta) {
            elegidas.append(p);
        }
    }
    return elegidas;
}

QByteArray LeerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

void GuardarLogin(const PlataformaPrueba& plataforma, qint32 id, const QString& password,
                  qint16 noIniciar) {
    Credenciales c;
    c.idEstablecimiento = id;
    c.passwordCodificada = CodificarPassword(password, plataforma.ClaveConfig());
    c.noIniciarConSistema = noIniciar;
    c.numconfig = 2;
    QVERIFY(!GuardarCredenciales(c, plataforma).HayError());
}

Mostrador::Mostrador(const CarpetaProgramaTemporal& carpeta, const QString& urlHttps,
                     const QString& urlHttp)
    : plataforma(carpeta, urlHttps, urlHttp), estado(urlHttps, urlHttp),
      cliente(estado, reloj, winInet, inet), servicios{plataforma, reloj, dialogos, winInet, inet},
      comandos(mezclador), reproductor(mezclador) {
    LeerCredenciales(estado, plataforma);
    escritorio =
        std::make_unique<Escritorio>(estado, servicios, cliente, comandos, reproductor, puerto);
}
