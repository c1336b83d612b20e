// The backend simulator as a separate process, over real HTTP: what it serves must be what the
// desk's own download and order reader accept, and it must keep the backend's rules (passwords,
// one delivery per order, opening and closing, faults).

#include "core/ClienteBackend.h"
#include "core/Configuracion.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/Texto1252.h"
#include "orders/LeerPedido.h"
#include "support/CarpetaPrograma.h"
#include "support/RelojFijo.h"
#include "update/FirmaActualizacion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <httplib.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One configuration download, its end waited for.
bool Obtener(Configuracion& configuracion) {
    std::optional<bool> exito;
    configuracion.ObtenerConfiguracion([&exito](bool r) { exito = r; });
    return QTest::qWaitFor([&exito] { return exito.has_value(); }, 20000) && *exito;
}

const QString PgprsEnConsulta = u"pg%2Dmes%F3n"_s; // "pg-mesón" as the desk encodes it
const QString Identificacion = u"idEstablecimiento=7301&passwordconfig=tapas2026&numconfig=1"_s;
const QString Poll = u"pedidosgprs/pedidosnuevos?restid=7301&password="_s + PgprsEnConsulta +
                     u"&numconfig=1&modeloImpresora=3&version=1.6.2&printresumenauto=False"_s;

// One simulator process on a free port.
class Simulador {
public:
    explicit Simulador(const QStringList& extra = {}) {
        proceso.setProgram(QStringLiteral(DESK_SIMULADOR));
        proceso.setArguments(QStringList{u"--puerto"_s, u"0"_s, u"--semilla"_s, u"11"_s,
                                         u"--impresora"_s, u"127.0.0.1:9911"_s} +
                             extra);
        proceso.setProcessChannelMode(QProcess::SeparateChannels);
        proceso.start();
        if (!proceso.waitForStarted(10000)) {
            return;
        }
        static const QRegularExpression direccion(u"http://127\\.0\\.0\\.1:(\\d+)/api/"_s);
        QByteArray salida;
        while (puerto == 0 && proceso.waitForReadyRead(10000)) {
            salida += proceso.readAllStandardOutput();
            const auto m = direccion.match(QString::fromUtf8(salida));
            if (m.hasMatch()) {
                puerto = m.captured(1).toInt();
            }
        }
    }
    ~Simulador() {
        proceso.terminate();
        if (!proceso.waitForFinished(10000)) {
            proceso.kill();
            proceso.waitForFinished();
        }
    }

    QString URL() const { return u"http://127.0.0.1:%1/api/"_s.arg(puerto); }

    // The body as the desk's transports read it: one character per byte.
    QString Api(const QString& rutaYConsulta, int* estadoHttp = nullptr) const {
        httplib::Client cliente("127.0.0.1", puerto);
        cliente.set_read_timeout(10);
        // The query goes out exactly as written, as the desk's transports send theirs.
        cliente.set_url_encode(false);
        const auto r = cliente.Get((u"/api/"_s + rutaYConsulta).toStdString());
        if (estadoHttp) {
            *estadoHttp = r ? r->status : 0;
        }
        return r ? DesdeWindows1252(QByteArray::fromStdString(r->body)) : u"error"_s;
    }

    QJsonObject Admin(const QString& operacion, const QString& consulta = {}) const {
        httplib::Client cliente("127.0.0.1", puerto);
        const auto r = cliente.Post((u"/admin/"_s + operacion).toStdString(),
                                    consulta.toStdString(), "application/x-www-form-urlencoded");
        return r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object()
                 : QJsonObject();
    }

    // A subcommand of the same executable against this server.
    int Orden(const QStringList& argumentos, QString* salida = nullptr) const {
        QProcess orden;
        orden.start(QStringLiteral(DESK_SIMULADOR),
                    argumentos + QStringList{u"--puerto"_s, QString::number(puerto)});
        orden.waitForFinished(20000);
        if (salida) {
            *salida =
                QString::fromUtf8(orden.readAllStandardOutput() + orden.readAllStandardError());
        }
        return orden.exitStatus() == QProcess::NormalExit ? orden.exitCode() : -1;
    }

    QProcess proceso;
    int puerto = 0;
};

const QString NoEncontrado =
    u"\"No se ha encontrado establecimento con el id y password indicado\""_s;

} // namespace

class PruebaSimulador : public QObject {
    Q_OBJECT

private slots:
    // The desk's own configuration download takes what the simulator serves: establishment,
    // reasons and the two ESC/POS printers pointing at the configured address.
    void laConfiguracionLaAceptaElMostrador() {
        Simulador s;
        QVERIFY(s.puerto > 0);
        CarpetaProgramaTemporal carpeta;
        PlataformaPrueba plataforma(carpeta, s.URL(), s.URL());
        Estado estado(s.URL(), s.URL());
        RelojFijo reloj;
        PeticionWinInet winInet;
        PeticionInet inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        Configuracion configuracion(estado, cliente, plataforma);
        estado.Credenciales.idEstablecimiento = 7301;
        estado.Credenciales.password = u"tapas2026"_s;
        estado.Credenciales.numconfig = 1;

        QVERIFY(Obtener(configuracion));
        const ConfigGeneral& c = estado.ConfigGeneral;
        QCOMPARE(c.nombre, u"Mesón La Brasa"_s);
        QCOMPARE(c.pgprs, u"pg-mesón"_s);
        QVERIFY(c.motivosrechazo.size() >= 9);
        QVERIFY(c.motivosrechazo.contains(u"No hay ingredientes."_s));
        QCOMPARE(c.aceptarautodomicilio, qint16(0));
        QCOMPARE(estado.IdEstablecimientoActivo, 7301);

        const ClassConfigImpresora& ticket = estado.ImpresorasConfiguradas()[1];
        QCOMPARE(ticket.TipoImpresion, u"EP"_s);
        QCOMPARE(ticket.EPConexion, u"127.0.0.1:9911"_s);
        QVERIFY(!ticket.Cocina);
        const ClassConfigImpresora& cocina = estado.ImpresorasConfiguradas()[2];
        QCOMPARE(cocina.NombreImpresora, u"Cocina"_s);
        QVERIFY(cocina.Cocina);
        QCOMPARE(cocina.CategoriasIds, u"1,2,3,4"_s);
        QVERIFY(estado.ImpresorasConfiguradas()[3].TipoImpresion.isEmpty());

        // Without the acceptance keys the desk reads its automatic default.
        Simulador automatico({u"--aceptacion-automatica"_s});
        Estado estado2(automatico.URL(), automatico.URL());
        ClienteBackend cliente2(estado2, reloj, winInet, inet);
        Configuracion configuracion2(estado2, cliente2, plataforma);
        estado2.Credenciales = estado.Credenciales;
        QVERIFY(Obtener(configuracion2));
        QCOMPARE(estado2.ConfigGeneral.aceptarautodomicilio, qint16(-1));
        QCOMPARE(estado2.ConfigGeneral.aceptarautorecoger, qint16(-1));
    }

    // Every kind of generated order passes the desk's framing check and reads without error,
    // with the fields its kind promises.
    void pedidosGeneradosLosLeeElMostrador_data() {
        QTest::addColumn<QString>("peticion");
        QTest::newRow("domicilio en efectivo con cambio")
            << u"tipo=domicilio&pago=cambio&programado=0&promocion=0"_s;
        QTest::newRow("recoger pagado online") << u"tipo=recoger&pago=online&programado=0"_s;
        QTest::newRow("programado") << u"tipo=domicilio&pago=efectivo&programado=1"_s;
        QTest::newRow("promoción y comentario con asteriscos")
            << u"pago=online&promocion=1&comentario=Sin+sal+*+gracias+*+%C3%B1"_s;
    }
    void pedidosGeneradosLosLeeElMostrador() {
        QFETCH(QString, peticion);
        Simulador s;
        const int numero = s.Admin(u"pedido"_s, peticion).value(u"numero").toInt();
        QVERIFY(numero > 0);
        const QString texto = s.Api(Poll);
        QVERIFY2(EsTextoPedido(texto), qPrintable(texto));

        ConfigGeneral config;
        config.mostrarcpr = true;
        Pedido p;
        const LecturaPedido lectura = LeerPedido(texto, config, p);
        QVERIFY2(!lectura.texto.isEmpty(), qPrintable(lectura.error.descripcion));
        QCOMPARE(p.NumeroPedido, QString::number(numero));
        QVERIFY(!p.Productos.isEmpty());
        QVERIFY(p.Total.endsWith(u"€"_s));
        QVERIFY(p.Estado != u"Aceptado"_s && p.Estado != u"Rechazado"_s);

        if (peticion.contains(u"tipo=recoger"_s)) {
            QCOMPARE(p.FormaEntrega, u"Recogen"_s);
        } else if (peticion.contains(u"tipo=domicilio"_s)) {
            QVERIFY(!p.FormaEntrega.isEmpty() && p.FormaEntrega != u"Recogen"_s);
        }
        if (peticion.contains(u"pago=cambio"_s)) {
            QCOMPARE(p.MetodoPago, u"Efectivo"_s);
            QVERIFY(!p.Cambio.isEmpty());
            QCOMPARE(p.EstadoPago, u"NO Pagado"_s);
        }
        if (peticion.contains(u"pago=online"_s)) {
            QCOMPARE(p.EstadoPago, u"PAGADO"_s);
        }
        if (peticion.contains(u"programado=1"_s)) {
            QVERIFY(p.Para != u"Para: Ahora"_s && p.Para.startsWith(u"Para: "_s));
            QVERIFY(!p.ParaComplemento.isEmpty());
            QVERIFY(!p.ParaMarca); // the kitchen ticket waits
        } else if (peticion.contains(u"programado=0"_s)) {
            QCOMPARE(p.Para, u"Para: Ahora"_s);
        }
        if (peticion.contains(u"promocion=1"_s)) {
            QVERIFY(!p.CodigoPromocion.isEmpty());
            QVERIFY(lectura.texto.contains(u"Código de Promoción: "_s + p.CodigoPromocion));
            QCOMPARE(p.Comentarios, u"Sin sal * gracias * ñ"_s);
        }
    }

    // The menu's own kitchen lines name the configured kitchen printer.
    void lineasDeCocinaNombranLaCocina() {
        Simulador s({u"--semilla"_s, u"5"_s});
        bool vistas = false;
        for (int i = 0; i < 40 && !vistas; ++i) {
            s.Admin(u"pedido"_s);
            Pedido p;
            QVERIFY(!LeerPedido(s.Api(Poll), ConfigGeneral(), p).texto.isEmpty());
            for (const LineaProducto& l : p.Productos) {
                if (!l.LineasCocina.isEmpty()) {
                    QVERIFY(l.LineasCocina.startsWith(u"Cocina//1//"_s));
                    vistas = true;
                }
            }
        }
        QVERIFY(vistas);
    }

    // Wrong identification gets the platform's refusal on every operation that checks it.
    void credencialesIncorrectas_data() {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("configuración, contraseña")
            << u"pedidosgprs/obtenerConfiguracionV2?idEstablecimiento=7301&passwordconfig=otra&"
               "numconfig=1&modeloImpresora=3"_s;
        QTest::newRow("configuración, id")
            << u"pedidosgprs/obtenerConfiguracionV2?idEstablecimiento=7302&passwordconfig="
               "tapas2026&numconfig=1&modeloImpresora=3"_s;
        QTest::newRow("configuración, número 10")
            << u"pedidosgprs/obtenerConfiguracionV2?idEstablecimiento=7301&passwordconfig="
               "tapas2026&numconfig=10&modeloImpresora=3"_s;
        QTest::newRow("consulta de pedidos")
            << u"pedidosgprs/pedidosnuevos?restid=7301&password=pg%2Dmeson&numconfig=1"_s;
        QTest::newRow("respuesta a un pedido")
            << u"pedidosgprs/respuestapedidos?a=7301&o=1001&ak=Accepted&m=15_Minutos&dt=nousado"
               "&u=nousado&p=mal&re="_s;
        QTest::newRow("estado de un pedido")
            << u"pedidosgprs/obtenerEstadoPedido?idEstablecimiento=7301&passwordconfig=x&"
               "numconfig=1&idPedidoEst=1001"_s;
    }
    void credencialesIncorrectas() {
        QFETCH(QString, ruta);
        Simulador s;
        s.Admin(u"pedido"_s);
        QCOMPARE(s.Api(ruta), NoEncontrado);
        // The refused poll handed nothing out: the order is still there for the right password.
        QVERIFY(EsTextoPedido(s.Api(Poll)));
    }

    // An injected order is handed out by one poll only; an answer is recorded once and the
    // status check reports it answered.
    void pedidoSaleUnaSolaVez() {
        Simulador s;
        QCOMPARE(s.Orden({u"pedido"_s, u"--tipo"_s, u"recoger"_s}), 0);
        const QString texto = s.Api(Poll);
        QVERIFY(EsTextoPedido(texto));
        Pedido p;
        QVERIFY(!LeerPedido(texto, ConfigGeneral(), p).texto.isEmpty());
        QCOMPARE(s.Api(Poll), u"estadoapertura:Abierto"_s);
        QCOMPARE(s.Api(Poll), u"estadoapertura:Abierto"_s);

        const QString estado = u"pedidosgprs/obtenerEstadoPedido?"_s + Identificacion +
                               u"&idPedidoEst="_s + p.NumeroPedido +
                               u"&modeloImpresora=3&version=1.6.2"_s;
        QCOMPARE(s.Api(estado), u"#1#"_s);
        const QString aceptar = u"pedidosgprs/respuestapedidos?a=7301&o="_s + p.NumeroPedido +
                                u"&ak=Accepted&m=15_Minutos&dt=nousado&u=nousado&p="_s +
                                PgprsEnConsulta + u"&re="_s;
        QVERIFY(s.Api(aceptar) != NoEncontrado);
        QCOMPARE(s.Api(estado), u"#2#"_s);

        const QJsonObject pedido = s.Admin(u"estado-pedido"_s, u"numero="_s + p.NumeroPedido);
        QCOMPARE(pedido.value(u"estado").toString(), u"Aceptado"_s);
        QCOMPARE(pedido.value(u"minutos").toInt(), 15);
        QCOMPARE(pedido.value(u"entregas").toInt(), 1);
        const QJsonObject e = s.Admin(u"estadisticas"_s);
        QCOMPARE(e.value(u"aceptadosUnaVez").toInt(), 1);
        QCOMPARE(e.value(u"aceptadosVariasVeces").toInt(), 0);
        // Customer ticket only: a pickup order of drinks alone would leave the kitchen out, so
        // the count is at least the one customer copy.
        QVERIFY(e.value(u"ticketsEsperados").toInt() >= 1);
        // The tickets owed by printer name this order and add up to that count.
        const QJsonObject debidos = e.value(u"ticketsDebidos").toObject();
        QCOMPARE(debidos.value(u"Ticket Mostrador").toArray(), QJsonArray{p.NumeroPedido.toInt()});
        qsizetype total = 0;
        for (const QJsonValue& v : debidos) {
            total += v.toArray().size();
        }
        QCOMPARE(total, e.value(u"ticketsEsperados").toInt());

        // The order as the history and the single-order request show it now.
        Pedido leido;
        QVERIFY(!LeerPedido(s.Api(u"pedidosgprs/obtenerPedido?"_s + Identificacion +
                                  u"&idPedidoEst="_s + p.NumeroPedido +
                                  u"&modeloImpresora=3&version=1.6.2"_s),
                            ConfigGeneral(), leido)
                     .texto.isEmpty());
        QCOMPARE(leido.Estado, u"Aceptado"_s);
        QCOMPARE(leido.TiempoEstimado, u"15"_s);
        QVERIFY(leido.FechaAceptado.isValid());
    }

    // Closing for a while shows in the poll until reopened; the reopen answer is "Abierto".
    void cerrarYReabrir() {
        Simulador s;
        const QString cerrada =
            s.Api(u"establecimiento/cerrarAbrirEstablecHasta?id=7301&accion=C&minutos=90&dias="_s);
        static const QRegularExpression hora(u"^\"\\d\\d:\\d\\d\"$"_s);
        QVERIFY2(hora.match(cerrada).hasMatch(), qPrintable(cerrada));
        QCOMPARE(s.Api(Poll), u"estadoapertura:Cerrado hasta "_s + cerrada.mid(1, 5));
        QCOMPARE(s.Api(u"establecimiento/cerrarAbrirEstablecHasta?id=7301&accion=A"_s),
                 u"\"Abierto\""_s);
        QCOMPARE(s.Api(Poll), u"estadoapertura:Abierto"_s);

        QCOMPARE(s.Api(u"establecimiento/cerrarAbrirEstablecHasta?id=7301&accion=C&minutos=&"
                       "dias=1"_s),
                 u"\"23:59\""_s);
        QVERIFY(s.Api(Poll).startsWith(u"estadoapertura:Cerrado hasta "_s));
        QVERIFY(s.Admin(u"estadisticas"_s).value(u"cerrado").toBool());
        QCOMPARE(s.Api(u"establecimiento/cerrarAbrirEstablecHasta?id=9&accion=A"_s), NoEncontrado);
    }

    // Messages: a cancellation request about an accepted order reaches the poll as the message
    // object; the reply is recorded and the status check returns it.
    void mensajeYRespuesta() {
        Simulador s;
        QString salida;
        QCOMPARE(s.Orden({u"cancelacion"_s}, &salida), 1); // nothing accepted yet
        QVERIFY2(salida.contains(u"No hay ningún pedido aceptado"_s), qPrintable(salida));

        const int numero = s.Admin(u"pedido"_s).value(u"numero").toInt();
        s.Api(Poll);
        s.Api(u"pedidosgprs/respuestapedidos?a=7301&o=%1&ak=Accepted&m=30_Minutos&dt=nousado&"
              "u=nousado&p="_s.arg(numero) +
              PgprsEnConsulta + u"&re="_s);
        QCOMPARE(s.Orden({u"cancelacion"_s}), 0);

        const QString respuesta = CorregirUTF8Local(s.Api(Poll));
        QVERIFY(respuesta.contains(u"mensajeestablec"_s));
        const QJsonObject m = QJsonDocument::fromJson(respuesta.toUtf8()).object();
        QCOMPARE(m.value(u"tipo").toInt(), 2);
        QCOMPARE(m.value(u"numeropedidoest").toString(), QString::number(numero));
        QCOMPARE(m.value(u"quienenvia").toString(), u"US"_s);
        const int id = m.value(u"id").toInt();

        const QString estado = u"pedidosgprs/obtenerEstadoMensaje?"_s + Identificacion +
                               u"&idMensaje=%1&modeloImpresora=3&version=1.6.2"_s.arg(id);
        QCOMPARE(s.Api(estado), u"#1;#"_s);
        // The reply as the desk sends it: Windows-1252 escapes.
        s.Api(u"pedidosgprs/respuestamensajes?a=7301&im=%1&mr=El+pedido+ya+est%E1+en+reparto"
              "&p="_s.arg(id) +
              PgprsEnConsulta);
        QCOMPARE(CorregirUTF8Local(s.Api(estado)), u"#2;El pedido ya está en reparto#"_s);
        QCOMPARE(s.Api(Poll), u"estadoapertura:Abierto"_s);
    }

    // Withdrawal from outside: the status check reports the order answered elsewhere.
    void retirarDesdeFuera() {
        Simulador s;
        const int numero = s.Admin(u"pedido"_s).value(u"numero").toInt();
        s.Api(Poll);
        QCOMPARE(s.Orden({u"retirar"_s, u"--pedido"_s, QString::number(numero)}), 0);
        QCOMPARE(s.Api(u"pedidosgprs/obtenerEstadoPedido?"_s + Identificacion +
                       u"&idPedidoEst=%1&modeloImpresora=3&version=1.6.2"_s.arg(numero)),
                 u"#4#"_s);
        QVERIFY(s.Orden({u"retirar"_s, u"--pedido"_s, QString::number(numero)}) != 0);
        QCOMPARE(s.Orden({u"imprimir-dia"_s}), 0);
        QCOMPARE(s.Api(Poll), u"IMPDIA"_s);
    }

    // Injected faults hit the backend operations and leave the state alone; admin is spared.
    void fallosInyectados_data() {
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("502") << u"--fallo-502"_s << u"<title>502"_s;
        QTest::newRow("500") << u"--fallo-500"_s << u"{\"status\":500}"_s;
        QTest::newRow("corte") << u"--fallo-corte"_s << u"error"_s;
    }
    void fallosInyectados() {
        QFETCH(QString, opcion);
        QFETCH(QString, esperado);
        Simulador s({opcion, u"1"_s});
        QVERIFY(s.Admin(u"pedido"_s).value(u"numero").toInt() > 0);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(s.Api(Poll).contains(esperado));
        }
        const QJsonObject e = s.Admin(u"estadisticas"_s);
        QCOMPARE(e.value(u"fallosInyectados").toInt(), 3);
        QCOMPARE(e.value(u"pedidosPendientes").toInt(), 1);

        // Switched off while running: the order waiting all along comes through.
        QCOMPARE(s.Orden({u"fallos"_s, u"--activos"_s, u"0"_s}), 0);
        QVERIFY(EsTextoPedido(s.Api(Poll)));
    }

    // Spared answers: with every request cut or answered by a gateway page, an order answer
    // still gets through.
    void respuestasSinFallos_data() {
        QTest::addColumn<QString>("fallo");
        QTest::newRow("corte") << u"--fallo-corte"_s;
        QTest::newRow("502") << u"--fallo-502"_s;
    }
    void respuestasSinFallos() {
        QFETCH(QString, fallo);
        Simulador s({fallo, u"1"_s, u"--respuestas-sin-fallos"_s});
        const int numero = s.Admin(u"pedido"_s).value(u"numero").toInt();
        QVERIFY(RespuestaNoLlego(s.Api(Poll)));
        QCOMPARE(s.Api(u"pedidosgprs/respuestapedidos?a=7301&o=%1&ak=Rejected&m=Cerrado&"
                       "dt=nousado&u=nousado&p="_s.arg(numero) +
                       PgprsEnConsulta),
                 u"\"ok\""_s);
        QCOMPARE(s.Admin(u"estado-pedido"_s, u"numero=%1"_s.arg(numero)).value(u"estado"),
                 u"Rechazado"_s);
    }

    // A wrong command line is refused with a Spanish reason and nothing listens.
    void lineaDeComandosIncorrecta() {
        QProcess p;
        p.start(QStringLiteral(DESK_SIMULADOR), {u"--fallo-502"_s, u"1.5"_s});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(u"proporción entre 0 y 1"_s));
    }

    // A published version is what the desk's update check and its updater then read, and the
    // file is served as it was given.
    void publicarVersion() {
        Simulador s;
        QVERIFY(s.puerto > 0);
        const QString identificacion = u"?idEstablecimiento=7301&passwordconfig=tapas2026"_s;
        QCOMPARE(s.Api(u"pedidosgprs/obtenerUltimaVersionVB"_s + identificacion), u"1.6.2"_s);

        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"Brinzola-1.7.0.exe"_s);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        const QByteArray bytes = QByteArray(5000, 'x') + QByteArray("\0\xff fin", 7);
        archivo.write(bytes);
        archivo.close();

        QString salida;
        QCOMPARE(s.Orden({u"publicar-version"_s, u"--version"_s, u"1.7.0"_s, u"--archivo"_s, ruta,
                          u"--sin-preguntar"_s},
                         &salida),
                 0);
        const QString base = u"http://127.0.0.1:%1/descargas/"_s.arg(s.puerto);
        QVERIFY2(salida.contains(base + u"Brinzola-1.7.0.exe"_s), qPrintable(salida));
        // Without a TLS endpoint the desk will refuse it, and the simulator says so.
        QVERIFY(salida.contains(u"HTTPS"_s));
        QCOMPARE(s.Api(u"pedidosgprs/obtenerUltimaVersionVB"_s + identificacion), u"1.7.0"_s);
        QCOMPARE(s.Api(u"pedidosGPRS/obtenerDatosActualizacionVB"_s + identificacion),
                 u"#0*"_s + base + u"*Brinzola-1.7.0.exe*true*false*false#"_s);
        QCOMPARE(s.Api(u"pedidosgprs/obtenerUltimaVersionVB?idEstablecimiento=7301"
                       u"&passwordconfig=otra"_s),
                 NoEncontrado);

        httplib::Client cliente("127.0.0.1", s.puerto);
        const auto r = cliente.Get("/descargas/Brinzola-1.7.0.exe");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(QByteArray::fromStdString(r->body), bytes);
        QCOMPARE(r->get_header_value("Content-Length"), std::to_string(bytes.size()));
        // Signed with the demo's key, which this build trusts: what the updater verifies.
        const auto firma = cliente.Get("/descargas/Brinzola-1.7.0.exe.sig");
        QVERIFY(firma);
        QCOMPARE(firma->status, 200);
        QVERIFY(
            FirmaValida(ruta, QByteArray::fromStdString(firma->body), ClavePublicaActualizacion()));
        // A signature the publisher made beside the file is served as it is.
        const QString otra = carpeta.filePath(u"Brinzola-1.7.1.exe"_s);
        QVERIFY(QFile::copy(ruta, otra));
        QFile propia(otra + u".sig"_s);
        QVERIFY(propia.open(QIODevice::WriteOnly));
        propia.write(QByteArray(64, 'f'));
        propia.close();
        QCOMPARE(s.Orden({u"publicar-version"_s, u"--version"_s, u"1.7.1"_s, u"--archivo"_s, otra},
                         &salida),
                 0);
        QCOMPARE(QByteArray::fromStdString(cliente.Get("/descargas/Brinzola-1.7.1.exe.sig")->body),
                 QByteArray(64, 'f'));

        QCOMPARE(s.Orden({u"publicar-version"_s, u"--version"_s, u"1.8"_s, u"--archivo"_s,
                          carpeta.filePath(u"notas.txt"_s)},
                         &salida),
                 1);
        QCOMPARE(s.Api(u"pedidosgprs/obtenerUltimaVersionVB"_s + identificacion), u"1.7.1"_s);
    }

private:
    // The UTF-8 bytes read one per character, made text again, as the desk's repair does for
    // the characters it keeps.
    static QString CorregirUTF8Local(const QString& texto) {
        return QString::fromUtf8(AWindows1252(texto));
    }
};

QTEST_GUILESS_MAIN(PruebaSimulador)
#include "tst_simulador.moc"
