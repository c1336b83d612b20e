// The order history on a whole desk: opened from the main window, searching and fetching over
// real HTTP against the fake backend, reprinting and cancelling past orders on ESC/POS printers
// listening on loopback TCP, and a new order arriving while a past order is on screen. Every
// flow works on its own copy of the past order and leaves the order being answered alone.

#include "core/ui/Form1.h"
#include "history/ui/FormPedidoAnterior.h"
#include "history/ui/FormPedidosAnteriores.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/FormRechazarPedido.h"
#include "printing/ColaImpresion.h"
#include "printing/DecodificadorESCPOS.h"
#include "support/EsperarCola.h"
#include "support/EsperarHistorial.h"
#include "support/EsperarRespuesta.h"
#include "support/ImpresoraPrueba.h"
#include "support/Mostrador.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray Busqueda(const QString& lineas) {
    return (u"{\"totalnumpedidos\":1,\"totalimportepedidos\":\"11,50\","
            "\"totalimportepedidosbruto\":\"11,50\",\"pedidos\":\""_s +
            lineas + u"\",\"mensaje\":\"\"}"_s)
        .toUtf8();
}

template <class T = QPushButton> T* Control(QWidget& ventana, const QString& nombre) {
    T* control = ventana.findChild<T*>(nombre);
    if (control == nullptr) {
        qFatal("missing control %s", qPrintable(nombre));
    }
    return control;
}

void Pulsar(QWidget& ventana, const QString& boton) {
    QTest::mouseClick(Control(ventana, boton), Qt::LeftButton);
}

bool Contiene(const QStringList& trabajos, const QString& texto) {
    return trabajos.join(u'\n').contains(texto);
}

} // namespace

class PruebaHistorial : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        horno = std::make_unique<ImpresoraTcp>();
        barra = std::make_unique<ImpresoraTcp>();
        bebidas = std::make_unique<ImpresoraTcp>();
        config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"rechazaraceptado"_s, 1);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        // Slot 1 holds no printer and slot 2 is a kitchen printer: the history's single ticket
        // goes to slot 3.
        config.insert(
            u"configimpresoras"_s,
            QJsonArray{ConstructorImpresoraJson::EscPos(2, u"Horno"_s, horno->Conexion())
                           .Cocina(1)
                           .Categorias(u"2"_s)
                           .Json(),
                       ConstructorImpresoraJson::EscPos(3, u"Barra"_s, barra->Conexion())
                           .Cocina(0)
                           .Categorias(QString())
                           .Json(),
                       ConstructorImpresoraJson::EscPos(4, u"Bebidas"_s, bebidas->Conexion())
                           .Cocina(1)
                           .Categorias(u"5"_s)
                           .Json()});
        backend->Responder(RutaRespuesta, "ok");
        backend->Responder(RutaPedidos, Busqueda(u"77 - 20:40 - Luis - 11,50€"_s));
        backend->Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                           .Estado(u"Aceptado"_s)
                                           .Minutos(u"30"_s)
                                           .Pagado()
                                           .AceptadoEl(u"05/08/2022 20:45"_s)
                                           .Bytes());
    }
    void cleanup() {
        m.reset();
        bebidas.reset();
        barra.reset();
        horno.reset();
        backend.reset();
        carpeta.reset();
    }

    // "Últimos Pedidos" searches with the defaults and shows the window; while an order waits
    // for its answer the button does nothing.
    void abrirHistorial() {
        Arrancar();
        FormPedidosAnteriores& historial = AbrirHistorial();
        const QStringList busquedas = backend->Consultas(RutaPedidos);
        QCOMPARE(busquedas.size(), 1);
        QVERIFY2(busquedas[0].startsWith(u"idEstablecimiento=31&passwordconfig=pw&numconfig=2"
                                         "&opcion=0&fp=0&estado=1&fe=0&origen=0&fha="_s),
                 qPrintable(busquedas[0]));
        QCOMPARE(Control<QRadioButton>(historial, u"OptBuscarPedidos_3"_s)->text(),
                 u"Últimos 20"_s);
        auto* lista = Control<QListWidget>(historial, u"ListPedidosAnteriores"_s);
        QCOMPARE(lista->count(), 1);
        QCOMPARE(lista->item(0)->text(), u"77 - 20:40 - Luis - 11,50€"_s);
        Pulsar(historial, u"butCerrar"_s);
        QVERIFY(!historial.isVisible());

        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"90"_s));
        QVERIFY(m->Sondear());
        QVERIFY(m->estado.PedidoPendiente());
        Pulsar(m->Principal(), u"butHistoricoPedidos"_s);
        QVERIFY(!historial.isVisible());
        QCOMPARE(backend->Consultas(RutaPedidos).size(), 1);
    }

    // The three reprints from either window: the ticket goes to slot 3, the kitchen reprint to
    // the kitchen printer that prepares the pizza, the complete one to both; the other kitchen
    // printer has nothing to print. The desk's current order is never touched.
    void reimpresiones_data() {
        QTest::addColumn<bool>("desdeLista");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<int>("enHorno");
        QTest::addColumn<int>("enBarra");
        for (bool lista : {true, false}) {
            const char* donde = lista ? "lista: " : "pedido: ";
            QTest::addRow("%sticket", donde) << lista << u"butImprimirPedAnt"_s << 0 << 1;
            QTest::addRow("%scocina", donde) << lista << u"butImprimirPedAntCocina"_s << 1 << 0;
            QTest::addRow("%scompleto", donde) << lista << u"butImprimirPedAntCompleto"_s << 1 << 1;
        }
    }
    void reimpresiones() {
        QFETCH(bool, desdeLista);
        QFETCH(QString, boton);
        Arrancar();
        FormPedidosAnteriores& historial = AbrirHistorial();
        ElegirLinea(historial);
        if (desdeLista) {
            Pulsar(historial, boton);
            QVERIFY(EsperarPedido(historial));
        } else {
            Pulsar(VerPedido(historial), boton);
        }
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        const QStringList enHorno = horno->Trabajos();
        const QStringList enBarra = barra->Trabajos();
        QTEST(int(enHorno.size()), "enHorno");
        QTEST(int(enBarra.size()), "enBarra");
        for (const QString& ticket : enHorno + enBarra) {
            QVERIFY2(ticket.contains(u"Ped. Nº: 77"_s), qPrintable(ticket));
        }
        QVERIFY(bebidas->Trabajos().isEmpty());
        QVERIFY(m->dialogos.Cajas().isEmpty());
        QVERIFY(m->estado.Pedido.NumeroPedido.isEmpty());
        QVERIFY(m->estado.PedidoEnCurso.isEmpty());
    }

    // Cancelling an accepted, paid order from the history: the rejection of that order reaches
    // the backend, the kitchen printer that had the pizza prints the cancellation (the other one
    // nothing, the customer printer no rejection copy), the staff see the refund confirmation
    // and the history windows go.
    void cancelarDesdeHistorial() {
        Arrancar();
        FormPedidosAnteriores& historial = AbrirHistorial();
        ElegirLinea(historial);
        FormPedidoAnterior& anterior = VerPedido(historial);
        QPushButton* cancelar = Control(anterior, u"Rechazar"_s);
        QVERIFY(cancelar->isVisible());
        QCOMPARE(cancelar->palette().color(QPalette::Button), QColor(192, 192, 192));
        QTest::mouseClick(cancelar, Qt::LeftButton);

        auto* rechazo = Cargada<FormRechazarPedido>();
        QVERIFY(rechazo && rechazo->isVisible());
        QCOMPARE(rechazo->windowTitle(), u"Cancelar Pedido"_s);
        QVERIFY(!Control<QLabel>(*rechazo, u"labInfoRechazoPago"_s)->isHidden());
        Control<QComboBox>(*rechazo, u"comMotivoRechazo"_s)->setCurrentIndex(1);
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        Pulsar(*rechazo, u"butRechazar"_s);
        QVERIFY(EsperarSinRespuesta(m->estado));

        const QStringList rechazos = backend->Consultas(RutaRespuesta);
        QCOMPARE(rechazos.size(), 1);
        QVERIFY2(rechazos[0].startsWith(u"a=31&o=77&ak=Rejected&m=Cerrado&dt=nousado&"_s),
                 qPrintable(rechazos[0]));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        const QStringList enHorno = horno->Trabajos();
        QCOMPARE(enHorno.size(), 1);
        QVERIFY2(enHorno[0].contains(u"SE HA CANCELADO EL PEDIDO 77"_s), qPrintable(enHorno[0]));
        QVERIFY(!enHorno[0].contains(u"Pizza"_s));
        QVERIFY(bebidas->Trabajos().isEmpty());
        QVERIFY(barra->Trabajos().isEmpty());
        QCOMPARE(m->dialogos.Textos(),
                 QStringList{u"PEDIDO CANCELADO CORRECTAMENTE. SE HA DEVUELTO EL IMPORTE DEL "
                             "PAGO, INFORMANDO AL CLIENTE. POR FAVOR, AVISE A COCINA PARA QUE NO "
                             "PREPARE EL PEDIDO."_s});
        QVERIFY(!rechazo->isVisible());
        QVERIFY(!anterior.isVisible());
        QVERIFY(!historial.isVisible());
        QVERIFY(PeticionesA(*backend, RutaMensajes).isEmpty());
        QVERIFY(m->Principal().TimerPedidos().isActive());
    }

    // A new order arrives while a past order is on screen with its cancellation open: every
    // window of the past order goes, the new order is the one shown, and it is the one accepted
    // and printed. A cancellation asked for while it waits is refused and leaves it in place.
    void pedidoNuevoConPedidoAnterior() {
        Arrancar();
        FormPedidosAnteriores& historial = AbrirHistorial();
        ElegirLinea(historial);
        FormPedidoAnterior& anterior = VerPedido(historial);
        Pulsar(anterior, u"Rechazar"_s);
        QWidget* rechazo = Cargada<FormRechazarPedido>();
        QVERIFY(rechazo && rechazo->isVisible());

        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"90"_s));
        QVERIFY(m->Sondear());
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(!anterior.isVisible());
        QVERIFY(!historial.isVisible());
        QVERIFY(!rechazo->isVisible());
        FormPedidoNuevo* nuevo = m->escritorio->PedidoNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QCOMPARE(Control<QLabel>(*nuevo, u"LabNPedido"_s)->text(), u"90"_s);
        QCOMPARE(m->estado.PedidoEnCurso, u"90"_s);

        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        anterior.Rechazar_Click();
        QCOMPARE(m->dialogos.Textos(),
                 QStringList{u"Hay un pedido nuevo esperando respuesta. Respóndalo antes de "
                             "cancelar un pedido anterior."_s});
        QVERIFY(!rechazo->isVisible());
        QCOMPARE(m->estado.Pedido.NumeroPedido, u"90"_s);
        QCOMPARE(m->estado.PedidoEnCurso, u"90"_s);

        backend->Responder(RutaRespuesta, "ok");
        Pulsar(*nuevo, u"Aceptar"_s);
        FormAceptarPedido& aceptar = m->escritorio->VentanaAceptar();
        QVERIFY(aceptar.isVisible());
        QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        const QStringList respuestas = backend->Consultas(RutaRespuesta);
        QCOMPARE(respuestas.size(), 1);
        QVERIFY2(respuestas[0].startsWith(u"a=31&o=90&ak=Accepted&m=15_Minutos&"_s),
                 qPrintable(respuestas[0]));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        const QStringList enBarra = barra->Trabajos();
        QCOMPARE(enBarra.size(), 1);
        QVERIFY2(enBarra[0].contains(u"Ped. Nº: 90"_s), qPrintable(enBarra[0]));
        QVERIFY(!Contiene(enBarra + horno->Trabajos(), u"Ped. Nº: 77"_s));
        QVERIFY(!m->estado.PedidoPendiente());
    }

    // An order announced while the history's search is on its way keeps the screen: the history
    // opened at once goes, and does not come up over the order once the answer is in.
    void pedidoNuevoDuranteLaBusqueda() {
        Arrancar();
        backend->ResponderAlSoltar(RutaPedidos, Busqueda(u"77 - 20:40 - Luis - 11,50€"_s));
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"90"_s));
        Pulsar(m->Principal(), u"butHistoricoPedidos"_s);
        auto* historial = Cargada<FormPedidosAnteriores>();
        QVERIFY(historial && historial->isVisible() && historial->Buscando());
        QTRY_COMPARE(backend->Consultas(RutaPedidos).size(), 1);
        QVERIFY(m->Sondear());
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(!historial->isVisible());
        backend->Soltar(RutaPedidos);
        QVERIFY(EsperarBusqueda(*historial));
        QCOMPARE(backend->Consultas(RutaPedidos).size(), 1);
        QVERIFY(!historial->isVisible());
        FormPedidoNuevo* nuevo = m->escritorio->PedidoNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QCOMPARE(m->estado.PedidoEnCurso, u"90"_s);
    }

    // A configuration applied later gives the history's list and order view their font sizes.
    void tamannosDeFuente() {
        Arrancar();
        FormPedidosAnteriores& historial = AbrirHistorial();
        ElegirLinea(historial);
        FormPedidoAnterior& anterior = VerPedido(historial);
        m->estado.ConfigGeneral.tamannofuenteprincipales = 12;
        m->estado.ConfigGeneral.tamannofuentelistascheck = 14;
        m->Principal().AplicarConfiguracion();
        QCOMPARE(Control<QListWidget>(historial, u"ListPedidosAnteriores"_s)->font().pointSize(),
                 14);
        QCOMPARE(Control<QLabel>(anterior, u"LabDescuento"_s)->font().pointSize(), 12);
        QCOMPARE(Control<QLabel>(anterior, u"LabTotal"_s)->font().pointSize(), 16);
    }

    // "Ver Pedido" of a customer's message shows the message's order in the past-order window,
    // on top without the focus, its cancel button orange while the message waits.
    void pedidoDeUnMensaje() {
        backend->ResponderEnCola(
            RutaNuevos, "{\"mensajeestablec\":1,\"id\":701,\"asunto\":\"Pedido\",\"mensaje\":"
                        "\"¿Falta mucho?\",\"numeropedidoest\":\"77\",\"tipo\":1,"
                        "\"quienenvia\":\"US\"}");
        Arrancar();
        FormMensajeNuevo* mensaje = m->escritorio->MensajeNuevoCargado();
        QVERIFY(mensaje && mensaje->isVisible());
        QVERIFY(EsperarPedido(*mensaje));
        Pulsar(*mensaje, u"butVerPedido"_s);
        QVERIFY(EsperarPedido(*mensaje));
        auto* anterior = Cargada<FormPedidoAnterior>();
        QVERIFY(anterior && anterior->isVisible());
        QVERIFY(anterior->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(Control<QLabel>(*anterior, u"LabNPedido"_s)->text(), u"77"_s);
        QPushButton* cancelar = Control(*anterior, u"Rechazar"_s);
        QVERIFY(cancelar->isVisible());
        QCOMPARE(cancelar->palette().color(QPalette::Button), QColor(255, 153, 51));
        QVERIFY(backend->Consultas(RutaPedido).last().contains(u"&idPedidoEst=77&"_s));
    }

private:
    void Arrancar() {
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->Responder(RutaNuevos, "sin novedad");
        m->Arrancar();
    }

    FormPedidosAnteriores& AbrirHistorial() {
        Pulsar(m->Principal(), u"butHistoricoPedidos"_s);
        auto* ventana = Cargada<FormPedidosAnteriores>();
        if (ventana == nullptr || !ventana->isVisible() || !EsperarBusqueda(*ventana)) {
            qFatal("the history did not open");
        }
        return *ventana;
    }

    static void ElegirLinea(FormPedidosAnteriores& historial) {
        auto* lista = Control<QListWidget>(historial, u"ListPedidosAnteriores"_s);
        lista->setCurrentRow(0);
    }

    FormPedidoAnterior& VerPedido(FormPedidosAnteriores& historial) {
        Pulsar(historial, u"butVerPedido"_s);
        if (!EsperarPedido(historial)) {
            qFatal("the past order never came");
        }
        auto* ventana = Cargada<FormPedidoAnterior>();
        if (ventana == nullptr || !ventana->isVisible()) {
            qFatal("the past order is not shown");
        }
        return *ventana;
    }

    template <class T> T* Cargada() const { return m->escritorio->Ventanas().Cargada<T>(); }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<ImpresoraTcp> horno;
    std::unique_ptr<ImpresoraTcp> barra;
    std::unique_ptr<ImpresoraTcp> bebidas;
    QJsonObject config;
    std::unique_ptr<Mostrador> m;
};

QTEST_MAIN(PruebaHistorial)
#include "tst_historial.moc"
