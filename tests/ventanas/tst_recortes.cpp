// No caption of any window is cut: every window of the desk, opened as the staff meet it, with
// the fonts the package depends on, at the scale the test runs with (QT_SCALE_FACTOR) and with
// the font sizes the settings allow.

#include "MedidaTextos.h"

#include "core/AlmacenCredenciales.h"
#include "core/ui/AdaptarVentana.h"
#include "core/ui/FormAdmin.h"
#include "history/ui/FormPedidoAnterior.h"
#include "history/ui/FormPedidosAnteriores.h"
#include "messages/ui/FormMensajeAnterior.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "messages/ui/FormNoCancelarPed.h"
#include "opening/ui/FormCerrarEstablec.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormAceptarPedidoProg.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/FormQuienReparte.h"
#include "orders/ui/FormRechazarPedido.h"
#include "printing/TicketEnCola.h"
#include "printing/ui/FormTicketsNoImpresos.h"
#include "products/ui/FormProductosRechazarIngredientes.h"
#include "products/ui/FormProductosRechazarIngredientesPedido.h"
#include "reports/ui/FormInformes.h"
#include "settings/ui/FormCategoriasCocina.h"
#include "settings/ui/FormConfig.h"
#include "settings/ui/FormExtraConfigImpr.h"
#include "settings/ui/FormImpresoras.h"
#include "support/EsperarHistorial.h"
#include "support/Mostrador.h"
#include "update/ui/FormActualizaBZ.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QJsonArray>
#include <QSaveFile>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// An order with long texts where customers write long texts.
const QByteArray TextoPedidoLargo =
    ConstructorTextoPedido(u"84211"_s)
        .Productos(u"1%Pizza cuatro quesos con extra de mozzarella%9,50%1%2;"_s)
        .Cliente(u"María de los Ángeles Fernández-Villaverde"_s)
        .Bytes();

// Writes one queued ticket whose error text is long into the program folder's
// ticketsnoimpresos.json, so the unprinted-tickets window has a row to measure; QSaveFile only
// replaces the file at commit, and a failed QVERIFY here returns from this helper while QTest
// still marks the row as failed.
void EscribirTicketNoImpreso(const QString& carpeta) {
    TicketEnCola t;
    t.id = 1;
    t.slot = 1;
    t.nombreImpresora = u"Ticket Mostrador"_s;
    t.conexion = u"127.0.0.1:9"_s;
    t.tipo = u"Cliente"_s;
    t.numeroPedido = u"84211"_s;
    t.bytes = "ticket";
    // Fixed times keep the shown dates the same on every run; the failure is stamped three seconds
    // after creation.
    t.creado = QDateTime(QDate(2026, 12, 13), QTime(21, 2, 5));
    t.fallo = t.creado.addSecs(3);
    t.numeroError = 5;
    // The longest text that window shows, and the one most likely to be cut.
    t.error = u"No se puede conectar con la impresora: conexión rechazada por el equipo"_s;
    QSaveFile archivo(QDir(carpeta).filePath(u"ticketsnoimpresos.json"_s));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(SerializarNoImpresos({t}));
    QVERIFY(archivo.commit());
}

} // namespace

// Qt Test runs initTestCase once, then ningunTextoCortado once for each row of
// ningunTextoCortado_data.
class PruebaRecortes : public QObject {
    Q_OBJECT

private slots:
    // A failure here skips every row, and the message names the family actually found, so a
    // missing font shows as such rather than as cut texts.
    void initTestCase() {
        // The package depends on the DejaVu fonts; they are what a counter PC shows.
        const QFontInfo fuente(QApplication::font());
        QVERIFY2(fuente.family().contains(u"DejaVu"_s),
                 qPrintable(u"default font is "_s + fuente.family()));
    }

    // Three pairs of font sizes, main texts first and check lists second; each row runs the whole
    // check with a new folder, backend and desk.
    void ningunTextoCortado_data() {
        QTest::addColumn<int>("principales");
        QTest::addColumn<int>("listas");
        QTest::newRow("tamaños por defecto") << 8 << 10;
        QTest::newRow("tamaños medianos") << 11 << 12;
        QTest::newRow("tamaños grandes") << 14 << 16;
    }
    void ningunTextoCortado() {
        QFETCH(int, principales);
        QFETCH(int, listas);
        // A new temporary folder per row, so the ticket file and the settings of one row never
        // reach the next.
        CarpetaProgramaTemporal carpeta;
        BackendFalso backend;
        // Written before the desk is built, so the file is already in the folder when it starts.
        EscribirTicketNoImpreso(carpeta.Ruta());
        // A long restaurant name, as captions that show it must fit it too.
        QJsonObject config = ConfigRestaurante(u"Restaurante La Brasa de Villaverde"_s);
        // The row's sizes travel in the settings the fake backend serves; the "tamaños grandes"
        // row, for example, sends 14 and 16.
        config.insert(u"tamannofuenteprincipales"_s, principales);
        config.insert(u"tamannofuentelistascheck"_s, listas);
        config.insert(u"webparticular"_s, 1);
        config.insert(u"mostrarsintiempo"_s, 1);
        config.insert(u"motivosrechazo"_s,
                      QJsonArray{u"Cerrado"_s, u"No hay repartidores disponibles"_s,
                                 u"No hay ingredientes."_s});
        backend.Responder(RutaConfig, Cuerpo(config));
        // The long order answers a poll for new orders; the next line gives the answer after that.
        backend.ResponderEnCola(RutaNuevos, TextoPedidoLargo);
        backend.Responder(RutaNuevos, "sin novedad");
        // Two past orders, separated by '#', so the past-orders window has rows after its search.
        backend.Responder(
            RutaPedidos,
            "{\"totalnumpedidos\":2,\"totalimportepedidos\":\"32,00\","
            "\"totalimportepedidosbruto\":\"35,20\",\"pedidos\":\"1523 - 21:02 - Luis - "
            "Domicilio - 12,00€#1524 - 21:10 - Ana - Recogen - 20,00€\",\"mensaje\":\"\"}");

        // Both addresses point to the fake backend.
        Mostrador m(carpeta, backend.URLHttp(), backend.URLHttp());
        // Credentials are saved on the platform and read into the state, in that order, before
        // Arrancar.
        GuardarLogin(m.plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        m.Arrancar();
        // Without a pending order, the new-order, reject and past-order windows would be measured
        // without the long texts.
        QVERIFY(m.estado.PedidoPendiente());
        Escritorio& e = *m.escritorio;

        // The update window is built by the test itself and adapted with AdaptarVentana before it
        // is shown; it lives until the end of the function, past the loop that shows it.
        FormActualizaBZ actualizacion;
        AdaptarVentana(actualizacion);

        // Each window as the staff open it.
        const std::vector<std::pair<QString, std::function<QWidget*()>>> ventanas = {
            {u"principal"_s,
             [&] {
                 // Returned as it is; the loop checks that it is visible.
                 return &m.Principal();
             }},
            {u"pedido nuevo"_s,
             [&] {
                 // A null pointer here is reported by the loop under this window's name.
                 return e.PedidoNuevoCargado();
             }},
            {u"admin"_s,
             [&] {
                 // Each entry opens its window the way the desk does, with show(), Abrir() or
                 // Mostrar(), and returns it.
                 e.VentanaAdmin().show();
                 return &e.VentanaAdmin();
             }},
            {u"aceptar"_s,
             [&] {
                 e.VentanaAceptar().Abrir();
                 return &e.VentanaAceptar();
             }},
            {u"aceptar programado"_s,
             [&] {
                 // A scheduled time text is passed in, so the window shows it.
                 e.VentanaAceptarProg().Abrir(u"Para: 21:30 (mañana)"_s);
                 return &e.VentanaAceptarProg();
             }},
            {u"quién reparte"_s,
             [&] {
                 e.VentanaQuienReparte().Abrir();
                 return &e.VentanaQuienReparte();
             }},
            {u"rechazar"_s,
             [&] {
                 // The reject window is given the pending long order.
                 e.VentanaRechazar().Abrir(m.estado.Pedido);
                 return &e.VentanaRechazar();
             }},
            {u"no cancelar"_s,
             [&] {
                 e.VentanaNoCancelarPed().Abrir();
                 return &e.VentanaNoCancelarPed();
             }},
            {u"mensaje nuevo"_s,
             [&] {
                 e.VentanaMensajeNuevo().show();
                 return &e.VentanaMensajeNuevo();
             }},
            {u"mensaje anterior"_s,
             [&] {
                 e.VentanaMensajeAnterior().show();
                 return &e.VentanaMensajeAnterior();
             }},
            {u"cerrar establecimiento"_s,
             [&] {
                 e.VentanaCerrarEstablec().show();
                 return &e.VentanaCerrarEstablec();
             }},
            {u"informes"_s,
             [&] {
                 e.VentanaInformes().show();
                 return &e.VentanaInformes();
             }},
            {u"impresoras"_s,
             [&] {
                 e.VentanaImpresoras().show();
                 return &e.VentanaImpresoras();
             }},
            {u"extra impresora"_s,
             [&] {
                 e.VentanaExtraConfigImpr().show();
                 return &e.VentanaExtraConfigImpr();
             }},
            {u"categorías"_s,
             [&] {
                 e.VentanaCategoriasCocina().show();
                 return &e.VentanaCategoriasCocina();
             }},
            {u"configuración"_s,
             [&] {
                 e.VentanaConfig().show();
                 return &e.VentanaConfig();
             }},
            {u"últimos pedidos"_s,
             [&] {
                 // The search runs as a click on the search button would run it; a null pointer
                 // when the wait fails stops the row with this window's name.
                 FormPedidosAnteriores& v = e.VentanaPedidosAnteriores();
                 v.show();
                 v.botBuscarPedidos_Click();
                 return EsperarBusqueda(v) ? &v : nullptr;
             }},
            {u"pedido anterior"_s,
             [&] {
                 // The pending order is shown under a title.
                 e.VentanaPedidoAnterior().Mostrar({m.estado.Pedido, u"Pedido 84211"_s});
                 e.VentanaPedidoAnterior().show();
                 return &e.VentanaPedidoAnterior();
             }},
            {u"productos agotados"_s,
             [&] {
                 e.VentanaProductosAgotados().show();
                 return &e.VentanaProductosAgotados();
             }},
            {u"productos del pedido"_s,
             [&] {
                 e.VentanaProductosPedido().show();
                 return &e.VentanaProductosPedido();
             }},
            {u"tickets sin imprimir"_s,
             [&] {
                 // Shows the ticket written before the desk started.
                 e.VentanaTicketsNoImpresos().Mostrar();
                 return &e.VentanaTicketsNoImpresos();
             }},
            {u"actualización"_s,
             [&] {
                 actualizacion.show();
                 return &actualizacion;
             }},
        };
        // A picture of every window as checked, to look at: DESK_CAPTURAS=folder.
        const QString capturas = qEnvironmentVariable("DESK_CAPTURAS");
        // The folder is created once before the loop, and a failure stops the row.
        if (!capturas.isEmpty()) {
            QVERIFY(QDir().mkpath(capturas));
        }
        QStringList fallos;
        // Windows are opened in list order, and each is measured right after it opens.
        for (const auto& [nombre, abrir] : ventanas) {
            QWidget* ventana = abrir();
            // A null or hidden window stops the row, with its name as the message.
            QVERIFY2(ventana != nullptr && ventana->isVisible(), qPrintable(nombre));
            // Texts set while showing are fitted by the next turn of the event loop.
            QTest::qWait(1);
            // Cut texts are gathered over all windows, so one run reports every failure, not just
            // the first.
            fallos += medida::Recortes(*ventana);
            if (!capturas.isEmpty()) {
                // Named from the row's main size and the window, e.g. "14-<name>.png" for the
                // large sizes, so each row writes its own pictures.
                QVERIFY(ventana->grab().save(QDir(capturas).filePath(
                    u"%1-%2.png"_s.arg(principales).arg(medida::Nombre(*ventana)))));
            }
        }
        // The leading line break starts the list of cut texts on a line of its own.
        QVERIFY2(fallos.isEmpty(), qPrintable(u"\n"_s + fallos.join(u'\n')));
        // No dialog may have come up during the whole row; their texts appear in the failure
        // message.
        QCOMPARE(m.dialogos.Textos(), QStringList());
    }
};

// QTEST_MAIN creates the QApplication and runs the class; the moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(PruebaRecortes)
#include "tst_recortes.moc"
