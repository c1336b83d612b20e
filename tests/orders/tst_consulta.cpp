// The new-order poll of both kinds of desk against the fake backend, over the real transports.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/EstadoArchivos.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "orders/ConsultaPedidos.h"
#include "orders/UltimosImpresos.h"
#include "support/BackendFalso.h"
#include "support/CarpetaPrograma.h"
#include "support/DatosPedido.h"
#include "support/EsperarPeticion.h"
#include "support/Pendientes.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"
#include "support/SinPrivilegios.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// 5 August 2022, 09:07:03: the fixed clock's stamp.
const QString Sello = u"&fha=2022080590703"_s;
// "&", "+" and the blank would break the query unencoded.
const QString Pgprs = u"pg&1 x"_s;
const QString PgprsEnConsulta = u"pg%261+x"_s;
const QString Recogen = u"Recogen"_s;
const QString Domicilio = u"Calle Mayor 5"_s;

// A pending order of one loaf as the backend frames it, who delivers not set.
ConstructorTextoPedido PedidoDePan(const QString& numero) {
    return ConstructorTextoPedido(numero)
        .Productos(u"1%Pan%1,00%1%2;"_s)
        .Total(u"10,00"_s)
        .Entrega(Domicilio)
        .Comentarios(u"nada"_s);
}

QByteArray Bytes(const QString& texto) {
    return texto.toUtf8();
}

// A desk wired as in production, its windows and later subsystems replaced by hooks and slots that
// note what they were asked to do.
class Entorno {
public:
    explicit Entorno(qint16 metcon = 0)
        : plataforma(carpeta), estado(backend.URLRechazada(), backend.URLHttp()),
          cliente(estado, reloj, winInet, inet),
          consulta(estado, cliente, dialogos, plataforma, reloj) {
        estado.PasarAHttp();
        estado.metcon = metcon;
        estado.Credenciales.idEstablecimiento = 1234;
        estado.Credenciales.numconfig = 3;
        estado.IdEstablecimientoActivo = 1234;
        ConfigGeneral& c = estado.ConfigGeneral;
        c.pgprs = Pgprs;
        c.aceptarautodomicilio = 0;
        c.aceptarautorecoger = 0;

        GanchosConsulta& g = consulta.Ganchos();
        g.ActualizarConfiguracion = [this](const std::function<void()>& despues) {
            llamadas.append(u"configuracion"_s);
            despues();
        };
        QObject::connect(&consulta, &ConsultaPedidos::PedidoAnunciado, &estado,
                         [this] { llamadas.append(u"anunciado "_s + estado.PedidoEnCurso); });
        QObject::connect(&consulta, &ConsultaPedidos::MensajeRecibido, &estado,
                         [this](const QString&) { llamadas.append(u"mensaje"_s); });
        QObject::connect(&consulta, &ConsultaPedidos::ResumenPedido, &estado, [this](int opcion) {
            llamadas.append(u"resumen "_s + QString::number(opcion));
        });
        QObject::connect(&consulta, &ConsultaPedidos::ActualizacionOrdenada, &estado,
                         [this] { llamadas.append(u"actualizar"_s); });
        g.Respuesta.ImprimirPedido = [this](const Pedido& p, bool aplazar, bool soloCocina) {
            llamadas.append(u"imprimir %1|%2|%3|%4"_s.arg(p.Estado, p.FormaEntrega,
                                                          aplazar ? u"true"_s : u"false"_s,
                                                          soloCocina ? u"true"_s : u"false"_s));
            return imprimirCompleto;
        };
        QObject::connect(&estado, &Estado::PedidoEnPantallaRespondido, &estado,
                         [this](TipoRespuesta tipo) {
                             if (tipo == TipoRespuesta::Aceptacion) {
                                 llamadas.append(u"ocultar"_s);
                             }
                         });
        // The main window minimises itself on this signal when minimizartrasresp is on.
        QObject::connect(&estado, &Estado::RespuestaEntregada, &estado, [this] {
            if (estado.ConfigGeneral.minimizartrasresp) {
                llamadas.append(u"minimizar"_s);
            }
        });
        QObject::connect(&estado, &Estado::EstadoAperturaRecibido, &estado,
                         [this](const QString& texto) { llamadas.append(u"apertura "_s + texto); });
    }

    QStringList Consultas(const QString& ruta) const { return backend.Consultas(ruta); }
    // What the print hook reports: every ticket handed to the printers.
    bool imprimirCompleto = true;

    BackendFalso backend;
    CarpetaProgramaTemporal carpeta;
    PlataformaPrueba plataforma;
    Estado estado;
    RelojFijo reloj;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    RegistroDialogos dialogos;
    ConsultaPedidos consulta;
    QStringList llamadas;
};

} // namespace

class TestConsulta : public QObject {
    Q_OBJECT

private slots:
    void consultaLlevaSusClavesEnOrden_data() {
        QTest::addColumn<qint16>("modo");
        QTest::addColumn<bool>("printresumenauto");
        QTest::addColumn<QString>("impresos");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("consulta");

        const QString comun = u"restid=1234&password="_s + PgprsEnConsulta +
                              u"&numconfig=3&modeloImpresora=3&version=1.6.2"_s;
        QTest::newRow("normal, resumen automatico") << qint16(0) << true << QString() << RutaNuevos
                                                    << comun + u"&printresumenauto=True"_s + Sello;
        QTest::newRow("normal, sin resumen automatico")
            << qint16(0) << false << u"9"_s << RutaNuevos
            << comun + u"&printresumenauto=False"_s + Sello;
        QTest::newRow("solo impresion, lista vacia")
            << qint16(1) << true << QString() << RutaAceptados << comun + u"&pedexec="_s + Sello;
        QTest::newRow("solo impresion con mensajes")
            << qint16(2) << false << u"12,11"_s << RutaAceptados
            << comun + u"&pedexec=12,11"_s + Sello;
        // Numbers from the backend with "&", "=", "#" and a blank stay values of pedexec.
        QTest::newRow("solo impresion, numeros con simbolos")
            << qint16(1) << false << u"7 & #1,x=2"_s << RutaAceptados
            << comun + u"&pedexec=7+%26+%231,x%3D2"_s + Sello;
    }
    void consultaLlevaSusClavesEnOrden() {
        QFETCH(qint16, modo);
        QFETCH(bool, printresumenauto);
        QFETCH(QString, impresos);
        QFETCH(QString, ruta);
        QFETCH(QString, consulta);
        Entorno e;
        e.estado.ConfigGeneral.modo = modo;
        e.estado.ConfigGeneral.printresumenauto = printresumenauto;
        e.estado.PedidosImpresos = impresos;

        QVERIFY(Sondear(e.consulta));

        QCOMPARE(e.backend.Peticiones().size(), 1);
        QCOMPARE(e.backend.Peticiones().first().ruta, ruta);
        QCOMPARE(e.backend.Peticiones().first().consulta, consulta);
    }

    // The order is announced once (the main window's timers follow from that, see its own
    // tests), after the configuration when actualizarconfigconpedido asks for it.
    void pedidoNuevoSeAnuncia_data() {
        QTest::addColumn<bool>("configConPedido");
        QTest::addColumn<QStringList>("llamadas");

        const QStringList anuncio{u"anunciado 55"_s};
        QTest::newRow("anuncio") << false << anuncio;
        QTest::newRow("configuracion antes de leer")
            << true << QStringList{u"configuracion"_s} + anuncio;
    }
    void pedidoNuevoSeAnuncia() {
        QFETCH(bool, configConPedido);
        QFETCH(QStringList, llamadas);
        Entorno e;
        e.estado.ConfigGeneral.intervaloescaneopedactualizado = 20000;
        e.estado.ConfigGeneral.actualizarconfigconpedido = configConPedido;
        e.backend.Responder(RutaNuevos, PedidoDePan(u"55"_s).Bytes());
        EspiaPendientes pausa(e.estado, Anuncios);

        QVERIFY(Sondear(e.consulta));
        QTRY_VERIFY(!e.estado.RespuestaEnCurso()); // the automatic answer ends on its own

        QVERIFY(e.estado.PedidoPendiente());
        QCOMPARE(e.estado.PedidoEnCurso, u"55"_s);
        QCOMPARE(e.estado.Pedido.FormaEntrega, Domicilio);
        QCOMPARE(e.llamadas, llamadas);
        QCOMPARE(pausa.size(), 1);
        QVERIFY(e.Consultas(RutaRespuesta).isEmpty());

        // However often a poll is asked for, nothing goes out while the order waits.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(Sondear(e.consulta));
        }
        QCOMPARE(e.backend.Peticiones().size(), 1);
        QCOMPARE(e.llamadas, llamadas);
    }

    void mensajePendienteNoConsulta_data() {
        QTest::addColumn<qint16>("modo");
        QTest::newRow("normal") << qint16(0);
        QTest::newRow("solo impresion") << qint16(2);
    }
    void mensajePendienteNoConsulta() {
        QFETCH(qint16, modo);
        Entorno e;
        e.estado.ConfigGeneral.modo = modo;
        e.estado.AnunciarMensaje();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(Sondear(e.consulta));
        }
        QVERIFY(e.backend.Peticiones().isEmpty());
    }

    void aceptacionAutomatica_data() {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<qint16>("domicilio");
        QTest::addColumn<qint16>("recoger");
        QTest::addColumn<int>("minutos"); // -2: announced

        QTest::newRow("domicilio con minutos") << Domicilio << qint16(20) << qint16(-1) << 20;
        QTest::newRow("domicilio -1: 0 minutos") << Domicilio << qint16(-1) << qint16(30) << 0;
        QTest::newRow("domicilio 1 minuto") << Domicilio << qint16(1) << qint16(0) << 1;
        QTest::newRow("domicilio 0 se anuncia") << Domicilio << qint16(0) << qint16(15) << -2;
        QTest::newRow("domicilio -5 se anuncia") << Domicilio << qint16(-5) << qint16(-1) << -2;
        QTest::newRow("recogida no usa domicilio") << Recogen << qint16(20) << qint16(0) << -2;
        QTest::newRow("recogida con minutos") << Recogen << qint16(0) << qint16(15) << 15;
        QTest::newRow("recogida -1: 0 minutos") << Recogen << qint16(0) << qint16(-1) << 0;
    }
    void aceptacionAutomatica() {
        QFETCH(QString, forma);
        QFETCH(qint16, domicilio);
        QFETCH(qint16, recoger);
        QFETCH(int, minutos);
        Entorno e;
        e.estado.ConfigGeneral.aceptarautodomicilio = domicilio;
        e.estado.ConfigGeneral.aceptarautorecoger = recoger;
        e.estado.ConfigGeneral.intervaloescaneopedactualizado = 20000;
        e.backend.Responder(RutaNuevos, PedidoDePan(u"55"_s).Entrega(forma).Bytes());
        e.backend.Responder(RutaRespuesta, "ok");
        EspiaPendientes pausa(e.estado, Anuncios);

        QVERIFY(Sondear(e.consulta));
        QTRY_VERIFY(!e.estado.RespuestaEnCurso()); // the automatic answer ends on its own

        if (minutos == -2) {
            QVERIFY(e.estado.PedidoPendiente());
            QVERIFY(e.Consultas(RutaRespuesta).isEmpty());
            return;
        }
        QCOMPARE(e.Consultas(RutaRespuesta),
                 QStringList{u"a=1234&o=55&ak=Accepted&m="_s + QString::number(minutos) +
                             u"_Minutos&dt=nousado&u=nousado&p="_s + PgprsEnConsulta + u"&re="_s +
                             Sello});
        QVERIFY(!e.estado.PedidoPendiente());
        QCOMPARE(e.estado.Pedido.TiempoEstimado, QString::number(minutos));
        QCOMPARE(e.estado.Pedido.FechaAceptado, e.reloj.Ahora());
        QCOMPARE(e.estado.Pedido.Estado, u"Aceptado"_s);
        // No window, no melody, no withdrawal watch: the desk stays idle.
        QCOMPARE(e.llamadas, (QStringList{u"imprimir Aceptado|"_s + forma + u"|true|false"_s}));
        QCOMPARE(pausa.size(), 0);
    }

    // -1 is not used up by the first order: every later one is accepted too.
    void menosUnoSigueAceptando() {
        Entorno e;
        e.estado.ConfigGeneral.aceptarautodomicilio = -1;
        e.estado.ConfigGeneral.imprimirantesaceptar = true;
        e.estado.ConfigGeneral.minimizartrasresp = true;
        e.backend.ResponderEnCola(RutaNuevos, PedidoDePan(u"55"_s).Bytes());
        e.backend.ResponderEnCola(RutaNuevos, PedidoDePan(u"56"_s).Bytes());
        e.backend.Responder(RutaRespuesta, "ok");

        QVERIFY(Sondear(e.consulta));
        QTRY_VERIFY(!e.estado.RespuestaEnCurso()); // the automatic answer ends on its own
        QVERIFY(Sondear(e.consulta));
        QTRY_VERIFY(!e.estado.RespuestaEnCurso()); // the automatic answer ends on its own

        const QStringList respuestas = e.Consultas(RutaRespuesta);
        QCOMPARE(respuestas.size(), 2);
        QVERIFY(respuestas[0].startsWith(u"a=1234&o=55&ak=Accepted&m=0_Minutos&"_s));
        QVERIFY(respuestas[1].startsWith(u"a=1234&o=56&ak=Accepted&m=0_Minutos&"_s));
        QCOMPARE(e.estado.ConfigGeneral.aceptarautodomicilio, qint16(-1));
        // imprimirantesaceptar prints before the answer goes out.
        const QString imprimir = u"imprimir Aceptado|"_s + Domicilio + u"|true|false"_s;
        QCOMPARE(e.llamadas, (QStringList{imprimir, u"minimizar"_s, imprimir, u"minimizar"_s}));
    }

    void aceptacionAutomaticaSinConexion() {
        Entorno e;
        e.estado.ConfigGeneral.aceptarautodomicilio = 10;
        e.backend.Responder(RutaNuevos, PedidoDePan(u"55"_s).Bytes());
        e.backend.CerrarConexion(RutaRespuesta);
        e.backend.Responder(RutaEstadoPedido, "#1#");
        EspiaPendientes reanudar(e.estado, ConsultaReanudada);
        QSignalSpy avisos(&e.estado, &Estado::Notificacion);

        QVERIFY(Sondear(e.consulta));
        QTRY_VERIFY(!e.estado.RespuestaEnCurso()); // the automatic answer ends on its own

        // Nobody may be at the counter: a notice, never a box that would hold the poll.
        QVERIFY(e.dialogos.Cajas().isEmpty());
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().first().toString().contains(u"55"_s));
        QVERIFY(!e.consulta.Consultando());
        QCOMPARE(e.Consultas(RutaRespuesta).size(), 1);
        // The answer's fate was asked before giving up: the order is still waiting there.
        QCOMPARE(e.Consultas(RutaEstadoPedido).size(), 1);
        QVERIFY(!e.estado.PedidoPendiente());
        QCOMPARE(reanudar.size(), 0);
        QVERIFY(e.llamadas.isEmpty()); // neither printed nor announced

        // The backend offers it again at the next poll, and this time it goes through: one
        // answer that arrived, one print.
        e.backend.Responder(RutaRespuesta, "ok");
        QVERIFY(Sondear(e.consulta));
        QTRY_VERIFY(!e.estado.RespuestaEnCurso()); // the automatic answer ends on its own
        QCOMPARE(e.Consultas(RutaRespuesta).size(), 2);
        QCOMPARE(e.llamadas, (QStringList{u"imprimir Aceptado|"_s + Domicilio + u"|true|false"_s}));
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // An acceptance cut after it was sent did arrive: the order's status says it is answered, so
    // it is taken as delivered and printed once, without a notice and without a second answer.
    void aceptacionCortadaQueLlego() {
        Entorno e;
        e.estado.ConfigGeneral.aceptarautodomicilio = 10;
        e.backend.Responder(RutaNuevos, PedidoDePan(u"55"_s).Bytes());
        e.backend.CerrarConexion(RutaRespuesta);
        e.backend.Responder(RutaEstadoPedido, "#2#");
        QSignalSpy avisos(&e.estado, &Estado::Notificacion);

        QVERIFY(Sondear(e.consulta));
        QTRY_VERIFY(!e.estado.RespuestaEnCurso()); // the automatic answer ends on its own

        QCOMPARE(e.Consultas(RutaRespuesta).size(), 1);
        QCOMPARE(e.Consultas(RutaEstadoPedido).size(), 1);
        QVERIFY(avisos.isEmpty());
        QCOMPARE(e.llamadas, (QStringList{u"imprimir Aceptado|"_s + Domicilio + u"|true|false"_s}));
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // The reading's message box is shown; what was read is announced, never accepted unseen.
    void pedidoIlegibleSeAnuncia() {
        Entorno e;
        e.estado.ConfigGeneral.aceptarautodomicilio = -1;
        e.backend.Responder(RutaNuevos, "#0*1*77*#");
        QSignalSpy avisos(&e.estado, &Estado::Notificacion);

        QVERIFY(Sondear(e.consulta));

        // Told without a box, which would hold the poll: the order's own window follows.
        QVERIFY(e.dialogos.Cajas().isEmpty());
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().first().toString().startsWith(
            u"Se ha producido un error. Tipo de error"_s));
        QVERIFY(e.estado.PedidoPendiente());
        QCOMPARE(e.estado.PedidoEnCurso, e.estado.Pedido.NumeroPedido);
        QVERIFY(e.Consultas(RutaRespuesta).isEmpty());
        QVERIFY(e.llamadas.contains(u"anunciado "_s + e.estado.PedidoEnCurso));
    }

    // A customer's ";" shifted the details: the order is announced for a person to look at, never
    // accepted by itself, whatever the settings say; the print-only desk neither prints it nor
    // tells the backend it did.
    void formatoNoValidoNuncaAutomatico_data() {
        QTest::addColumn<qint16>("modo");
        QTest::newRow("counter desk, accepting by itself") << qint16(0);
        QTest::newRow("print-only desk") << qint16(1);
    }
    void formatoNoValidoNuncaAutomatico() {
        QFETCH(qint16, modo);
        Entorno e;
        e.estado.ConfigGeneral.modo = modo;
        e.estado.ConfigGeneral.aceptarautodomicilio = -1;
        // A whole record's worth of fields in the name: it reads, as paid, at another address.
        const QString desplazado = PedidoDePan(u"60"_s).Texto().replace(
            u"Luis;"_s, u"Ana;C/ Inventada 9;13/12/2026 21:00:00%%Para: Ahora;0;6;Pago con "
                        u"tarjeta;699999999;Pendiente;;;0,00;;0;0,00;;null;"_s);
        e.backend.Responder(modo == 0 ? RutaNuevos : RutaAceptados, Bytes(desplazado));
        QSignalSpy avisos(&e.estado, &Estado::Notificacion);

        QVERIFY(Sondear(e.consulta));

        QVERIFY(e.estado.Pedido.FormatoNoValido);
        QCOMPARE(e.estado.Pedido.EstadoPago, u"PAGADO"_s); // what the flag warns about
        QVERIFY(e.Consultas(RutaRespuesta).isEmpty());
        if (modo == 0) {
            QVERIFY(e.estado.PedidoPendiente());
            QVERIFY(e.llamadas.contains(u"anunciado 60"_s));
        } else {
            QVERIFY(e.llamadas.isEmpty()); // nothing printed
            QVERIFY(e.estado.PedidosImpresos.isEmpty());
            QStringList textos;
            for (const QList<QVariant>& aviso : avisos) {
                textos.append(aviso.first().toString());
            }
            QVERIFY2(textos.join(u'|').contains(u"no se imprime: Este pedido tiene datos con un "
                                                u"formato no válido"_s),
                     qPrintable(textos.join(u'|')));
        }
    }

    // Messages are told by their JSON key; an opening state by its leading marker. Words in a
    // customer's text decide nothing.
    void clasificacionPorClave_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<int>("tipo");
        const int mensaje = int(RespuestaNuevos::Mensaje);
        const int apertura = int(RespuestaNuevos::EstadoApertura);
        const int ninguna = int(RespuestaNuevos::Ninguna);
        QTest::newRow("message asking about estadoapertura")
            << uR"({"mensajeestablec":1,"id":5,"asunto":"Duda","mensaje":"¿cuál es vuestro estadoapertura?","numeropedidoest":"","tipo":1,"quienenvia":"US"})"_s
            << mensaje;
        QTest::newRow("message asking to forzaractualizarahora:si")
            << uR"({"mensajeestablec":1,"mensaje":"forzaractualizarahora:si"})"_s << mensaje;
        QTest::newRow("the word, not the key")
            << uR"({"asunto":"mensajeestablec","id":5})"_s << ninguna;
        QTest::newRow("the word in plain text") << u"hola mensajeestablec"_s << ninguna;
        QTest::newRow("opening state") << u"estadoapertura:Abierto"_s << apertura;
        QTest::newRow("the marker later in a text") << u"Abierto estadoapertura:"_s << ninguna;
    }
    void clasificacionPorClave() {
        QFETCH(QString, respuesta);
        QFETCH(int, tipo);
        QCOMPARE(int(ClasificarRespuestaNuevos(respuesta)), tipo);
    }

    void despachoDeLaRespuesta_data() {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QStringList>("llamadas");

        const QStringList ninguna;
        QTest::newRow("pedido") << PedidoDePan(u"55"_s).Bytes() << QStringList{u"anunciado 55"_s};
        QTest::newRow("resumen de sesion")
            << QByteArray("IMPSESION") << QStringList{u"resumen 4"_s};
        QTest::newRow("resumen del dia") << QByteArray("IMPDIA") << QStringList{u"resumen 0"_s};
        QTest::newRow("resumen con blanco") << QByteArray("IMPSESION ") << ninguna;
        QTest::newRow("resumen en minusculas") << QByteArray("impdia") << ninguna;
        QTest::newRow("apertura") << QByteArray("estadoapertura:Abierto")
                                  << QStringList{u"apertura Abierto"_s};
        QTest::newRow("apertura gana a mensaje")
            << QByteArray("estadoapertura:Cerrado mensajeestablec")
            << QStringList{u"apertura Cerrado mensajeestablec"_s};
        QTest::newRow("mensaje") << QByteArray(R"({"mensajeestablec":"Hola","id":3})")
                                 << QStringList{u"mensaje"_s};
        QTest::newRow("mensaje gana a actualizar")
            << QByteArray(R"({"mensajeestablec":"forzaractualizarahora:si"})")
            << QStringList{u"mensaje"_s};
        QTest::newRow("actualizar ahora")
            << QByteArray("forzaractualizarahora:si") << QStringList{u"actualizar"_s};
        QTest::newRow("actualizar en mayusculas")
            << QByteArray("forzaractualizarahora:SI") << ninguna;
        QTest::newRow("error") << QByteArray("error") << ninguna;
        QTest::newRow("vacia") << QByteArray() << ninguna;
        QTest::newRow("marco con salto de linea") << QByteArray("#0*1*55*\n#") << ninguna;
    }
    void despachoDeLaRespuesta() {
        QFETCH(QByteArray, respuesta);
        QFETCH(QStringList, llamadas);
        Entorno e;
        e.backend.Responder(RutaNuevos, respuesta);

        QVERIFY(Sondear(e.consulta));

        QCOMPARE(e.llamadas, llamadas);
        QCOMPARE(e.estado.PedidoPendiente(), llamadas.contains(u"anunciado 55"_s));
    }

    void reglaEstadoApertura_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<quint32>("fondo");
        QTest::addColumn<bool>("cancelarCerrar");
        QTest::addColumn<bool>("cerrar");

        QTest::newRow("abierto") << u"estadoapertura:Abierto"_s << u"Abierto"_s << quint32(0x00FF00)
                                 << false << true;
        QTest::newRow("cerrado") << u"estadoapertura:Cerrado"_s << u"Cerrado"_s << quint32(0xFF0000)
                                 << false << true;
        QTest::newRow("cerrado un rato")
            << u"estadoapertura:Cerrado hasta 21:30"_s << u"Cerrado hasta 21:30"_s
            << quint32(0xFFFF00) << true << false;
        QTest::newRow("otra capitalizacion")
            << u"estadoapertura:abierto"_s << u"abierto"_s << quint32(0xFFFF00) << true << false;
        QTest::newRow("cada marca se quita") << u"estadoapertura:Abiertoestadoapertura:"_s
                                             << u"Abierto"_s << quint32(0x00FF00) << false << true;
        QTest::newRow("marca sin dos puntos")
            << u"estadoapertura Abierto"_s << u"estadoapertura Abierto"_s << quint32(0xFFFF00)
            << true << false;
    }
    void reglaEstadoApertura() {
        QFETCH(QString, respuesta);
        QFETCH(QString, texto);
        QFETCH(quint32, fondo);
        QFETCH(bool, cancelarCerrar);
        QFETCH(bool, cerrar);
        Entorno e;
        e.backend.Responder(RutaNuevos, Bytes(respuesta));
        QSignalSpy apertura(&e.estado, &Estado::EstadoAperturaRecibido);

        QVERIFY(Sondear(e.consulta));

        QCOMPARE(apertura.size(), 1);
        const QList<QVariant> args = apertura.first();
        QCOMPARE(args[0].toString(), texto);
        QCOMPARE(args[1].value<quint32>(), fondo);
        QCOMPARE(args[2].toBool(), cancelarCerrar);
        QCOMPARE(args[3].toBool(), cerrar);
    }

    // A poll asked for while another waits for a late answer sends nothing; the first one
    // still handles its answer.
    void consultaSolapadaSeOmite_data() {
        QTest::addColumn<qint16>("metcon");
        QTest::newRow("libcurl") << qint16(0);
        QTest::newRow("Qt Network") << qint16(1);
    }
    void consultaSolapadaSeOmite() {
        QFETCH(qint16, metcon);
        Entorno e(metcon);
        e.backend.ResponderAlSoltar(RutaNuevos, PedidoDePan(u"55"_s).Bytes());
        bool anidadaEjecutada = false;
        bool consultandoDurante = false;
        QTimer::singleShot(50, &e.estado, [&] {
            consultandoDurante = e.consulta.Consultando();
            e.consulta.ConsultarPedidosNuevos();
            e.consulta.ConsultarPedidosAceptados();
            anidadaEjecutada = true;
            e.backend.Soltar(RutaNuevos);
        });

        QVERIFY(Sondear(e.consulta));

        QVERIFY(anidadaEjecutada);
        QVERIFY(consultandoDurante);
        QCOMPARE(e.backend.Peticiones().size(), 1);
        QCOMPARE(e.llamadas.count(u"anunciado 55"_s), 1);
        QVERIFY(!e.consulta.Consultando());
    }

    // After a failed request the next poll goes out as usual.
    void fallosNoBloquean() {
        Entorno e;
        e.backend.CerrarConexion(RutaNuevos);
        QVERIFY(Sondear(e.consulta));
        e.backend.Responder(RutaNuevos, "IMPDIA");
        QVERIFY(Sondear(e.consulta));
        QCOMPARE(e.backend.Peticiones().size(), 2);
        QCOMPARE(e.llamadas, QStringList{u"resumen 0"_s});
    }

    // The print-only desk prints what another desk accepted and keeps the newest 20 numbers, in
    // memory and in its file, for the next request to carry.
    void escritorioImpresionImprimeYRecuerda() {
        Entorno e;
        e.estado.ConfigGeneral.modo = 1;
        QStringList veinte;
        for (int i = 20; i >= 1; --i) {
            veinte.append(QString::number(i));
        }
        {
            QFile archivo(e.carpeta.Archivo(u"ultpedim.txt"_s));
            QVERIFY(archivo.open(QIODevice::WriteOnly));
            archivo.write(veinte.join(u',').toLatin1());
        }
        QVERIFY(!CargarUltimosImpresos(e.estado, e.plataforma).HayError());
        e.backend.ResponderEnCola(RutaAceptados, PedidoDePan(u"21"_s).Entrega(Recogen).Bytes());
        e.backend.Responder(RutaAceptados, "");

        QVERIFY(Sondear(e.consulta));
        QVERIFY(Sondear(e.consulta));

        QCOMPARE(e.llamadas, QStringList{u"imprimir Pendiente|Recogen|true|false"_s});
        QCOMPARE(e.estado.PedidoEnCurso, u"21"_s);
        QVERIFY(!e.estado.PedidoPendiente());
        QStringList esperada = veinte;
        esperada.prepend(u"21"_s);
        esperada.removeLast();
        const QString lista = esperada.join(u',');
        QCOMPARE(e.estado.PedidosImpresos, lista);
        QFile archivo(e.carpeta.Archivo(u"ultpedim.txt"_s));
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(archivo.readAll(), lista.toLatin1());
        const QStringList consultas = e.Consultas(RutaAceptados);
        QCOMPARE(consultas.size(), 2);
        QVERIFY(consultas[0].contains(u"&pedexec="_s + veinte.join(u',') + Sello));
        QVERIFY(consultas[1].contains(u"&pedexec="_s + lista + Sello));
    }

    // A print-only desk that cannot write ultpedim.txt (full disk) still names the order it
    // printed in the next poll, also after the reload every configuration download makes, so
    // the backend does not send it to print again; the file is marked as failing.
    void escritorioImpresionSinEspacioNoOlvida() {
        Entorno e;
        e.estado.ConfigGeneral.modo = 1;
        QVERIFY(!CargarUltimosImpresos(e.estado, e.plataforma).HayError());
        e.backend.ResponderEnCola(RutaAceptados, PedidoDePan(u"21"_s).Entrega(Recogen).Bytes());
        e.backend.Responder(RutaAceptados, "");
        {
            DiscoLleno lleno{0};
            QVERIFY(lleno.Activo());
            QVERIFY(Sondear(e.consulta));
            QVERIFY(ArchivosDe(e.estado).Fallando(u"ultpedim.txt"_s));
            // What every configuration download does on a print-only desk:
            QVERIFY(CargarUltimosImpresos(e.estado, e.plataforma).HayError());
            QVERIFY(Sondear(e.consulta));
        }
        QCOMPARE(e.llamadas.size(), 1);
        const QStringList consultas = e.Consultas(RutaAceptados);
        QCOMPARE(consultas.size(), 2);
        QVERIFY2(consultas[1].contains(u"&pedexec=21"_s + Sello), qPrintable(consultas[1]));
    }

    // Without the printing wired, the order is not marked as printed: it comes back later.
    void escritorioImpresionSinImpresionNoMarca() {
        Entorno e;
        e.estado.ConfigGeneral.modo = 1;
        e.consulta.Ganchos().Respuesta.ImprimirPedido = nullptr;
        e.backend.Responder(RutaAceptados, PedidoDePan(u"21"_s).Bytes());
        QVERIFY(Sondear(e.consulta));
        QVERIFY(e.estado.PedidosImpresos.isEmpty());
        QVERIFY(!QFile::exists(e.carpeta.Archivo(u"ultpedim.txt"_s)));
    }

    void escritorioImpresionDespacho_data() {
        QTest::addColumn<qint16>("modo");
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QStringList>("llamadas");

        const QStringList ninguna;
        for (const qint16 modo : {qint16(1), qint16(2)}) {
            const QByteArray m = QByteArray::number(modo);
            QTest::newRow("resumen " + m) << modo << QByteArray("IMPDIA") << ninguna;
            QTest::newRow("sesion " + m) << modo << QByteArray("IMPSESION") << ninguna;
            QTest::newRow("apertura " + m)
                << modo << QByteArray("estadoapertura:Abierto") << ninguna;
            QTest::newRow("actualizar " + m)
                << modo << QByteArray("forzaractualizarahora:si") << ninguna;
        }
        const QByteArray mensaje = R"({"mensajeestablec":1,"id":4})";
        QTest::newRow("mensaje en modo 1") << qint16(1) << mensaje << ninguna;
        QTest::newRow("mensaje en modo 2") << qint16(2) << mensaje << QStringList{u"mensaje"_s};
    }
    void escritorioImpresionDespacho() {
        QFETCH(qint16, modo);
        QFETCH(QByteArray, respuesta);
        QFETCH(QStringList, llamadas);
        Entorno e;
        e.estado.ConfigGeneral.modo = modo;
        e.backend.Responder(RutaAceptados, respuesta);
        QSignalSpy apertura(&e.estado, &Estado::EstadoAperturaRecibido);

        QVERIFY(Sondear(e.consulta));

        QCOMPARE(e.llamadas, llamadas);
        QCOMPARE(apertura.size(), 0);
        QVERIFY(e.Consultas(RutaNuevos).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConsulta)
#include "tst_consulta.moc"
