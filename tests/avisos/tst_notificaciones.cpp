// Desktop notifications over a real session bus (a dbus-daemon of the test's own) with a
// notification service that records every call, first for the client alone, then for a whole
// desk: an order that waits is notified, insisted on at 60 s, printed as a slip at 3 min, and
// all of it stops when the order is answered here or elsewhere.

#include "app/EscritorioAvisos.h"
#include "avisos/BusPrueba.h"
#include "avisos/TicketAviso.h"
#include "avisos/ui/NotificacionesEscritorio.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "printing/ColaImpresion.h"
#include "support/DatosImpresora.h"
#include "support/DatosMensaje.h"
#include "support/EsperarCola.h"
#include "support/EsperarPeticion.h"
#include "support/EsperarRespuesta.h"
#include "support/ImpresoraPrueba.h"
#include "support/Mostrador.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// The notification service as a desktop provides it, recording what it is asked.
class ServicioNotificaciones : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Llamada {
        uint id = 0;
        QString aplicacion;
        QString resumen;
        QString cuerpo;
        QStringList acciones;
        QVariantMap pistas;
        int caducidad = 0;
    };

    QList<Llamada> notificaciones;
    QList<uint> cerradas;

    bool Registrar(QDBusConnection& conexion) {
        return conexion.registerObject(u"/org/freedesktop/Notifications"_s, this,
                                       QDBusConnection::ExportAllSlots |
                                           QDBusConnection::ExportAllSignals) &&
               conexion.registerService(u"org.freedesktop.Notifications"_s);
    }

public slots:
    uint Notify(const QString& aplicacion, uint, const QString&, const QString& resumen,
                const QString& cuerpo, const QStringList& acciones, const QVariantMap& pistas,
                int caducidad) {
        notificaciones.append(
            {siguiente, aplicacion, resumen, cuerpo, acciones, pistas, caducidad});
        return siguiente++;
    }
    void CloseNotification(uint id) {
        cerradas.append(id);
        emit NotificationClosed(id, 3);
    }
    QStringList GetCapabilities() { return {u"actions"_s, u"body"_s}; }
    QString GetServerInformation(QString& vendedor, QString& version, QString& versionProtocolo) {
        vendedor = u"pruebas"_s;
        version = u"1"_s;
        versionProtocolo = u"1.2"_s;
        return u"servicio de pruebas"_s;
    }

signals:
    void ActionInvoked(uint id, const QString& accion);
    void NotificationClosed(uint id, uint motivo);

private:
    uint siguiente = 1;
};

class PruebaNotificaciones : public QObject {
    Q_OBJECT

private slots:
    void init() {
        bus = std::make_unique<BusSesionPrueba>();
        if (!bus->Iniciado()) {
            QSKIP("dbus-daemon no está instalado (scripts/deps lo instala)");
        }
        ++ronda;
        config = ConfigRestaurante(u"Bar Pepe"_s);
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        impresoraCliente = std::make_unique<ImpresoraTcp>();
        impresoraCocina = std::make_unique<ImpresoraTcp>();
        conexionServicio = bus->Conectar(u"servicio-%1"_s.arg(ronda));
        QVERIFY(conexionServicio.isConnected());
    }
    void cleanup() {
        notas.reset();
        m.reset();
        servicio.reset();
        impresoraCocina.reset();
        impresoraCliente.reset();
        backend.reset();
        carpeta.reset();
        bus.reset();
    }

    // What the service receives: the desk's name, the texts as plain text, critical urgency as
    // a byte, the action; the action chosen comes back for the right key; Cerrar closes it.
    void clienteContraElServicio() {
        Servir();
        NotificacionesEscritorio cliente(bus->Conectar(u"cliente-%1"_s.arg(ronda)));
        QSignalSpy elegidas(&cliente, &NotificacionesEscritorio::AccionElegida);
        cliente.Mostrar(u"pedido:1"_s, {u"¡NUEVO PEDIDO! 1"_s, u"Total: <b>5</b> & más\x07"_s, true,
                                        u"Ver pedido"_s});
        cliente.Mostrar(u"otro"_s, {u"Aviso"_s, u"sin acción"_s, false, QString()});
        QTRY_COMPARE(servicio->notificaciones.size(), 2);

        const auto n = servicio->notificaciones[0];
        QCOMPARE(n.aplicacion, u"BrinzolaPedidos"_s);
        QCOMPARE(n.resumen, u"¡NUEVO PEDIDO! 1"_s);
        QCOMPARE(n.cuerpo, u"Total:  b 5 /b    más "_s);
        QCOMPARE(n.acciones,
                 (QStringList{u"default"_s, u"Ver pedido"_s, u"ver"_s, u"Ver pedido"_s}));
        const QVariant urgencia = n.pistas.value(u"urgency"_s);
        QCOMPARE(urgencia.metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(urgencia.value<uchar>(), uchar(2));
        QCOMPARE(n.caducidad, 0);
        const auto otra = servicio->notificaciones[1];
        QVERIFY(otra.acciones.isEmpty());
        QCOMPARE(otra.pistas.value(u"urgency"_s).value<uchar>(), uchar(1));

        // An unknown action, or one of a notification the desk did not show, means nothing.
        emit servicio->ActionInvoked(n.id, u"otra-cosa"_s);
        emit servicio->ActionInvoked(999, u"ver"_s);
        emit servicio->ActionInvoked(n.id, u"ver"_s);
        QTRY_COMPARE(elegidas.size(), 1);
        QCOMPARE(elegidas[0][0].toString(), u"pedido:1"_s);

        // Shown again: the old one closes and a new one pops up.
        cliente.Mostrar(u"pedido:1"_s, {u"otra vez"_s, QString(), true, u"Ver pedido"_s});
        QTRY_COMPARE(servicio->notificaciones.size(), 3);
        QTRY_COMPARE(servicio->cerradas, QList<uint>{n.id});
        cliente.Cerrar(u"pedido:1"_s);
        QTRY_COMPARE(servicio->cerradas, (QList<uint>{n.id, servicio->notificaciones[2].id}));
        QVERIFY(cliente.Disponibles());
    }

    // A bus without the service, and no bus at all: the failure is told once, not at every
    // notification; once the service appears it is told that it is back.
    void sinServicio() {
        NotificacionesEscritorio cliente(bus->Conectar(u"cliente-%1"_s.arg(ronda)));
        QSignalSpy caidas(&cliente, &NotificacionesEscritorio::NoDisponible);
        QSignalSpy vueltas(&cliente, &NotificacionesEscritorio::Disponible);
        cliente.Comprobar();
        cliente.Mostrar(u"pedido:2"_s, {u"a"_s, u"b"_s, true, u"Ver pedido"_s});
        cliente.Mostrar(u"pedido:3"_s, {u"a"_s, u"b"_s, true, u"Ver pedido"_s});
        QTRY_VERIFY(!cliente.Disponibles());
        QTest::qWait(200);
        QCOMPARE(caidas.size(), 1);

        Servir();
        cliente.Mostrar(u"pedido:4"_s, {u"a"_s, u"b"_s, true, u"Ver pedido"_s});
        QTRY_COMPARE(vueltas.size(), 1);
        QCOMPARE(servicio->notificaciones.size(), 1);

        NotificacionesEscritorio sinBus(QDBusConnection(u"no-existe"_s));
        QSignalSpy caidasSinBus(&sinBus, &NotificacionesEscritorio::NoDisponible);
        sinBus.Mostrar(u"pedido:5"_s, {u"a"_s, u"b"_s, true, u"Ver pedido"_s});
        QTRY_COMPARE(caidasSinBus.size(), 1);
    }

    // The whole ladder for an order on a desk: notified with its number, kind and total; "Ver
    // pedido" brings its window back; at 60 s the melody goes to full volume and the notification
    // comes again; at 3 min one slip on the kitchen printer only, with nothing of the order but
    // its number; the title counts the minutes; a withdrawal ends all of it.
    void pedidoEsperandoHastaQueSeRetira() {
        Servir();
        config.insert(u"tiporeproaudio"_s, 1);
        config.insert(u"volumenmelodiawmp"_s, 30);
        Anunciar(TextoPedido(u"8301"_s));
        AvisosEscritorio& avisos = *m->escritorio->Avisos();

        QTRY_COMPARE(servicio->notificaciones.size(), 1);
        const auto primera = servicio->notificaciones[0];
        QCOMPARE(primera.resumen, u"¡NUEVO PEDIDO! 8301"_s);
        QCOMPARE(primera.cuerpo, u"Envío a domicilio\nTotal: 11,50€"_s);
        QVERIFY(primera.acciones.contains(u"Ver pedido"_s));
        QCOMPARE(primera.pistas.value(u"urgency"_s).value<uchar>(), uchar(2));
        QCOMPARE(m->Principal().windowTitle(), u"Brinzola - Pedido 8301 esperando 0 min"_s);

        FormPedidoNuevo& ventana = *m->escritorio->PedidoNuevoCargado();
        ventana.showMinimized();
        QTRY_VERIFY(ventana.isMinimized());
        emit servicio->ActionInvoked(primera.id, u"ver"_s);
        QTRY_VERIFY(!ventana.isMinimized());
        QVERIFY(ventana.isVisible());
        QTRY_VERIFY(ventana.isActiveWindow());

        QCOMPARE(m->reproductor.Volumen(), 30);
        m->reloj.AvanzarSegundos(60);
        avisos.Tick();
        QCOMPARE(m->reproductor.Volumen(), 100);
        QTRY_COMPARE(servicio->notificaciones.size(), 2);
        QCOMPARE(servicio->notificaciones[1].resumen,
                 u"¡PEDIDO 8301 SIN RESPONDER DESDE HACE 1 MIN!"_s);
        QTRY_COMPARE(servicio->cerradas, QList<uint>{primera.id});
        QCOMPARE(m->Principal().windowTitle(), u"Brinzola - Pedido 8301 esperando 1 min"_s);

        m->reloj.AvanzarSegundos(120);
        avisos.Tick();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QTRY_COMPARE(impresoraCocina->Trabajos().size(), 1);
        const QString ticket = impresoraCocina->Trabajos().constFirst();
        QVERIFY2(ticket.simplified().contains(u"PEDIDO 8301 ESPERANDO RESPUESTA EN EL MOSTRADOR"_s),
                 qPrintable(ticket));
        QVERIFY2(!ticket.contains(u"Luis"_s) && !ticket.contains(u"Pizza"_s), qPrintable(ticket));
        QCOMPARE(ticket.count(u"[CORTE]"_s), 1);

        // Later ticks print no second slip; the customer printer never gets one.
        m->reloj.AvanzarSegundos(600);
        avisos.Tick();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(impresoraCocina->Trabajos().size(), 1);
        QVERIFY(impresoraCliente->Trabajos().isEmpty());
        QCOMPARE(m->Principal().windowTitle(), u"Brinzola - Pedido 8301 esperando 13 min"_s);

        // Answered on another desk: the notification goes, title and volume come back.
        backend->Responder(RutaEstadoPedido, "#2#");
        m->Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));
        QVERIFY(!m->estado.PedidoPendiente());
        QTRY_COMPARE(servicio->cerradas.size(), 2);
        QCOMPARE(servicio->cerradas[1], servicio->notificaciones[1].id);
        QCOMPARE(m->Principal().windowTitle(), u"Brinzola"_s);
        QCOMPARE(m->reproductor.Volumen(), 30);
        QVERIFY(avisos.Escalada().Esperas().isEmpty());
        QCOMPARE(servicio->notificaciones.size(), 2);
    }

    // Accepted here before the minute: nothing more is notified or printed for it, however long
    // the desk runs afterwards.
    void respuestaLocalParaLaEscalera() {
        Servir();
        Anunciar(TextoPedido(u"8302"_s));
        QTRY_COMPARE(servicio->notificaciones.size(), 1);
        backend->Responder(RutaRespuesta, "ok");
        Pulsar(*m->escritorio->PedidoNuevoCargado(), u"Aceptar"_s);
        FormAceptarPedido& aceptar = m->escritorio->VentanaAceptar();
        QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QVERIFY(!m->estado.PedidoPendiente());
        QTRY_COMPARE(servicio->cerradas, QList<uint>{servicio->notificaciones[0].id});
        QCOMPARE(m->Principal().windowTitle(), u"Brinzola"_s);

        m->reloj.AvanzarSegundos(600);
        m->escritorio->Avisos()->Tick();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        for (const QString& ticket : impresoraCocina->Trabajos()) {
            QVERIFY2(!ticket.contains(u"ESPERANDO"_s), qPrintable(ticket));
        }
        QCOMPARE(servicio->notificaciones.size(), 1);
    }

    // A message: notified without its text, "Ver mensaje" brings its window, and a withdrawal
    // ends the wait.
    void mensajeEsperando() {
        Servir();
        backend->Responder(RutaPedido, "error");
        Anunciar(ConstructorMensaje(55).Pedido(u"8303"_s).Bytes(), false);
        QTRY_COMPARE(servicio->notificaciones.size(), 1);
        const auto n = servicio->notificaciones[0];
        QCOMPARE(n.resumen, u"¡NUEVO MENSAJE!"_s);
        QCOMPARE(n.cuerpo, u"Mensaje sobre el pedido 8303"_s);
        QVERIFY(!n.cuerpo.contains(u"cebolla"_s));
        QVERIFY(n.acciones.contains(u"Ver mensaje"_s));
        QCOMPARE(m->Principal().windowTitle(), u"Brinzola - Mensaje esperando 0 min"_s);

        FormMensajeNuevo& ventana = *m->escritorio->MensajeNuevoCargado();
        ventana.showMinimized();
        QTRY_VERIFY(ventana.isMinimized());
        emit servicio->ActionInvoked(n.id, u"default"_s);
        QTRY_VERIFY(!ventana.isMinimized());

        backend->Responder(RutaEstadoMensaje, "#2;Visto#");
        m->Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));
        QVERIFY(!m->estado.MensajePendiente());
        QTRY_COMPARE(servicio->cerradas, QList<uint>{n.id});
        QCOMPARE(m->Principal().windowTitle(), u"Brinzola"_s);
    }

    // No notification service: the desk says so once in its information line and goes on with
    // the melody and the blinking; the slip still prints.
    void escritorioSinServicio() {
        Anunciar(TextoPedido(u"8304"_s));
        m->reloj.AvanzarSegundos(60);
        m->escritorio->Avisos()->Tick();
        m->reloj.AvanzarSegundos(120);
        m->escritorio->Avisos()->Tick();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QTRY_COMPARE(impresoraCocina->Trabajos().size(), 1);
        QTest::qWait(200);
        const QString texto = u"Las notificaciones del escritorio no están disponibles: los "
                              "pedidos nuevos se avisan con la melodía y el parpadeo."_s;
        QCOMPARE(notas->count(QVariantList{texto}), 1);
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(m->escritorio->PedidoNuevoCargado()->TimerColorFondo().isActive());
    }

    // A sound problem is notified once while it lasts, the line stays, and the notification
    // goes when the sound is back; a desk set to play no sound says nothing.
    void sonidoAvisadoUnaVez() {
        Servir();
        Anunciar(TextoPedido(u"8305"_s));
        QTRY_COMPARE(servicio->notificaciones.size(), 1);
        AvisosEscritorio& avisos = *m->escritorio->Avisos();
        EstadoSonido silenciado;
        silenciado.resultado = EstadoSonido::Resultado::Silenciado;
        avisos.MostrarSonido(silenciado);
        avisos.MostrarSonido(silenciado);
        QTRY_COMPARE(servicio->notificaciones.size(), 2);
        QCOMPARE(servicio->notificaciones[1].cuerpo,
                 u"El sonido del equipo está silenciado: no oirá los pedidos nuevos"_s);
        QVERIFY(servicio->notificaciones[1].acciones.isEmpty());
        QVERIFY(avisos.LabelSonido().isVisible());

        avisos.MostrarSonido(EstadoSonido{EstadoSonido::Resultado::Audible, {}, {}, 100});
        QVERIFY(!avisos.LabelSonido().isVisible());
        QTRY_COMPARE(servicio->cerradas, QList<uint>{servicio->notificaciones[1].id});
        // The service takes the desk's calls in order: a second notice for the second report
        // would have come before this close.
        QCOMPARE(servicio->notificaciones.size(), 2);

        m->estado.ConfigGeneral.cancelarsonido = true;
        avisos.MostrarSonido(silenciado);
        QVERIFY(!avisos.LabelSonido().isVisible());
        // Another problem with sound on: its notice comes behind anything the silent report
        // sent, so once it is in, it must be the only one after the first two.
        m->estado.ConfigGeneral.cancelarsonido = false;
        avisos.MostrarSonido(EstadoSonido{EstadoSonido::Resultado::SinDispositivo, {}, {}, 0});
        const QString sinSalida =
            u"El equipo no tiene ninguna salida de sonido: no oirá los pedidos nuevos"_s;
        QTRY_VERIFY(!servicio->notificaciones.isEmpty() &&
                    servicio->notificaciones.last().cuerpo == sinSalida);
        QCOMPARE(servicio->notificaciones.size(), 3);
    }

private:
    void Servir() {
        servicio = std::make_unique<ServicioNotificaciones>();
        QVERIFY(servicio->Registrar(conexionServicio));
    }

    // A desk with alerts on, a customer printer (1) and a kitchen printer (2), whose first poll
    // announces respuesta.
    void Anunciar(const QByteArray& respuesta, bool pedido = true) {
        config.insert(u"intervaloescaneopedactualizado"_s, 600000);
        config.insert(
            u"configimpresoras"_s,
            QJsonArray{ConstructorImpresoraJson::EscPos(1, u"Barra"_s, impresoraCliente->Conexion())
                           .ComandosDeTexto()
                           .Cocina(false)
                           .Json(),
                       ConstructorImpresoraJson::EscPos(2, u"Cocina"_s, impresoraCocina->Conexion())
                           .ComandosDeTexto()
                           .Cocina(true)
                           .Json()});
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->ResponderEnCola(RutaNuevos, respuesta);
        backend->Responder(RutaNuevos, "sin novedad");
        notas = std::make_unique<QSignalSpy>(&m->estado, &Estado::Notificacion);
        m->escritorio->ActivarAvisos(
            {bus->Conectar(u"escritorio-%1"_s.arg(ronda)), "unix:/nonexistent", false});
        m->Arrancar();
        QVERIFY(pedido ? m->estado.PedidoPendiente() : m->estado.MensajePendiente());
        // The ladder starts once the announcement has shown its window.
        QTRY_COMPARE(m->escritorio->Avisos()->Escalada().Esperas().size(), 1);
    }

    static void Pulsar(QWidget& ventana, const QString& boton) {
        auto* control = ventana.findChild<QPushButton*>(boton);
        QVERIFY2(control, qPrintable(boton));
        QTest::mouseClick(control, Qt::LeftButton);
    }

    int ronda = 0;
    std::unique_ptr<QSignalSpy> notas;
    std::unique_ptr<BusSesionPrueba> bus;
    QDBusConnection conexionServicio{u"ninguna"_s};
    std::unique_ptr<ServicioNotificaciones> servicio;
    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<ImpresoraTcp> impresoraCliente;
    std::unique_ptr<ImpresoraTcp> impresoraCocina;
    QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
    std::unique_ptr<Mostrador> m;
};

QTEST_MAIN(PruebaNotificaciones)
#include "tst_notificaciones.moc"
