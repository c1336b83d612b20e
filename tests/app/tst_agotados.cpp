// Sold-out products on a whole desk: the main window's list, the menu window and the per-order
// window of a rejection, over real HTTP against the fake backend with real windows.

#include "core/TextoURL.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/FormRechazarPedido.h"
#include "products/PruebaListas.h"
#include "products/ui/FormProductosRechazarIngredientes.h"
#include "products/ui/FormProductosRechazarIngredientesPedido.h"
#include "products/ui/ListaProductosAgotados.h"
#include "support/EsperarPeticion.h"
#include "support/EsperarRespuesta.h"
#include "support/Mostrador.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The warning text expected when a sold-out change is not taken, compared whole against the texts
// the recorded dialogs hold.
const QString TextoError = u"Error al intentar marcar/desmarcar el producto como agotado, por "
                           "favor, inténtelo de nuevo"_s;

// "idProducto=11&agotado=s" of each change the backend received, in order.
QStringList Cambios(const BackendFalso& backend) {
    QStringList cambios;
    for (const BackendFalso::Peticion& p : PeticionesA(backend, RutaMarcar)) {
        // Cuts the query at "idProducto=" and keeps two '&'-separated fields. For
        // "idEstablecimiento=31&…&idProducto=11&agotado=s&fha=…" this gives
        // "idProducto=11&agotado=s".
        cambios.append(p.consulta.mid(p.consulta.indexOf(u"idProducto="_s)).section(u'&', 0, 1));
    }
    return cambios;
}

} // namespace

class PruebaAgotados : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a fresh program folder and fake backend. The standing answers are set before
    // any desk starts, and a test overrides one with Responder before calling Arrancar when it
    // needs another.
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        // "No hay ingredientes." must be among the reasons: AbrirVentanaPedido and
        // rechazoPorFaltaDeIngredientes select it by its text.
        config.insert(u"motivosrechazo"_s, QJsonArray{u"Cerrado"_s, u"No hay ingredientes."_s});
        // A 20-second interval for checking the order on screen, so the check does not fire during
        // a test on its own; the tests that need it call TimerPedActualizado_Timer by hand.
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaCarta, MenuRestaurante());
        backend->Responder(RutaAgotados, AgotadosConBarbacoa());
        // The answer that counts as a change taken: the JSON string "ok", with its quotes.
        backend->Responder(RutaMarcar, "\"ok\"");
        backend->Responder(RutaRespuesta, "ok");
    }
    void cleanup() {
        // Teardown runs in the reverse order of creation: the backend goes before the folder it
        // served.
        backend.reset();
        carpeta.reset();
    }

    // Starting loads the menu with the configuration and fills the main list; a product ticked
    // in the menu window is sent as sold out and the main list is rebuilt from the backend.
    void marcarDesdeLaCarta() {
        auto m = Arrancar();
        QTreeWidget& principal = m->Principal().ListViewProductosNoIngredientes();
        QCOMPARE(FilasVisibles(principal), QStringList{u"[x] Pizza barbacoa"_s});
        // Column 2 of the main list holds the price, 11 for the barbacoa pizza.
        QCOMPARE(principal.topLevelItem(0)->text(2), u"11"_s);
        QCOMPARE(PeticionesA(*backend, RutaCarta).size(), 1);
        // The single menu request at start carries establishment 31 as its first field.
        QCOMPARE(PeticionesA(*backend, RutaCarta)[0].consulta.section(u'&', 0, 0), u"id=31"_s);

        QTest::mouseClick(BotonPrincipal(*m, u"CommandProductosSinIngredientes"_s), Qt::LeftButton);
        FormProductosRechazarIngredientes* ventana = VentanaCarta(*m);
        QVERIFY(ventana && ventana->isVisible());
        QTreeWidget& lista = ventana->ListViewProductosNoIngredientes();
        // QTRY because the window's list may still be filling when the window appears. Each tick
        // comes from the sold-out list that init set.
        QTRY_COMPARE(FilasVisibles(lista), (QStringList{u"[ ] Pizza margarita"_s,
                                                        u"[x] Pizza barbacoa"_s, u"[ ] Agua"_s}));

        // The sold-out list the backend gives after the change. It holds both pizzas, and the
        // margarita carries "21:02", which the test later finds copied into the loaded menu.
        backend->Responder(RutaAgotados, R"([
            {"id":12,"nombre":"Pizza barbacoa","pvp":11,"fechahoraagotado":"20:00"},
            {"id":11,"nombre":"Pizza margarita","pvp":9.5,"fechahoraagotado":"21:02"}])");
        ClicEnNombre(lista, *FilaDe(lista, u"Pizza margarita"_s));
        // Waits for the window's product list to stop being busy, so the change and the refetch of
        // the sold-out list have both finished before the checks below.
        QTRY_VERIFY(!ventana->Productos().Ocupada());

        const QList<BackendFalso::Peticion> cambios = PeticionesA(*backend, RutaMarcar);
        QCOMPARE(cambios.size(), 1);
        // The query carries the stored login (31, "pw"), then numconfig, product, flag and a time
        // stamp whose value is not checked.
        QVERIFY2(cambios[0].consulta.startsWith(u"idEstablecimiento=31&passwordconfig=pw&"
                                                "numconfig=2&idProducto=11&agotado=s&fha="_s),
                 qPrintable(cambios[0].consulta));
        QCOMPARE(FilasVisibles(principal),
                 (QStringList{u"[x] Pizza barbacoa"_s, u"[x] Pizza margarita"_s}));
        // The first product of the first category, the margarita, takes its sold-out time from the
        // refetched list.
        QCOMPARE(m->estado.Carta.categorias[0][0].fechahoraagotado, u"21:02"_s);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // Unticking a row of the main list sends "n"; the list then shows what the backend lists.
    void desmarcarDesdeLaPrincipal() {
        auto m = Arrancar();
        QTreeWidget& principal = m->Principal().ListViewProductosNoIngredientes();
        QCOMPARE(FilasVisibles(principal), QStringList{u"[x] Pizza barbacoa"_s});
        // From now on the backend lists nothing, so the main list rebuilt after the untick must
        // end up empty.
        backend->Responder(RutaAgotados, "[]");

        // A click on the check box of the main list's only row, not on its name.
        ClicEnCasilla(principal, *principal.topLevelItem(0));
        // The main list's busy flag lives on the desk, not on a window.
        QTRY_VERIFY(!m->escritorio->ListaAgotados().Ocupada());

        QCOMPARE(Cambios(*backend), QStringList{u"idProducto=12&agotado=n"_s});
        QCOMPARE(principal.topLevelItemCount(), 0);
        // An emptied list keeps its three columns.
        QCOMPARE(principal.columnCount(), 3);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // Only the JSON string "ok", blanks around it allowed, is a change taken: anything else puts
    // the row back and warns once. The main list is rebuilt either way.
    void respuestaAlCambio_data() {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("correcto");
        QTest::newRow("ok sin comillas") << QByteArray("ok") << false;
        QTest::newRow("ok con blancos") << QByteArray("  \"ok\"  ") << true;
        QTest::newRow("otro texto") << QByteArray("\"ko\"") << false;
        // A server error takes the same path as a wrong body: row put back, one warning.
        QTest::newRow("error del servidor") << BackendFalso::Error500() << false;
    }
    void respuestaAlCambio() {
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, correcto);
        // Set before the desk starts, so the answer is in place for the one change this test
        // makes.
        backend->Responder(RutaMarcar, respuesta);
        auto m = Arrancar();
        m->Principal().CommandProductosSinIngredientes_Click();
        FormProductosRechazarIngredientes* ventana = VentanaCarta(*m);
        QTreeWidget& lista = ventana->ListViewProductosNoIngredientes();
        // Agua only appears once the menu has loaded into the window.
        QTRY_VERIFY(FilaDe(lista, u"Agua"_s));
        // Counted after loading, so the +1 checked below is the refetch caused by the click alone.
        const qsizetype agotadosAntes = PeticionesA(*backend, RutaAgotados).size();
        if (!correcto) {
            // The warning a failed change raises needs its answer queued before the click that
            // triggers it.
            m->dialogos.Responder(RespuestaDialogo::Aceptar);
        }

        ClicEnNombre(lista, *FilaDe(lista, u"Agua"_s));
        QTRY_VERIFY(!ventana->Productos().Ocupada());

        // Agua is product 21, and the change is sent whatever the outcome.
        QCOMPARE(Cambios(*backend), QStringList{u"idProducto=21&agotado=s"_s});
        QCOMPARE(FilaDe(lista, u"Agua"_s)->checkState(0), correcto ? Qt::Checked : Qt::Unchecked);
        QCOMPARE(PeticionesA(*backend, RutaAgotados).size(), agotadosAntes + 1);
        if (correcto) {
            QVERIFY(m->dialogos.Cajas().isEmpty());
        } else {
            QCOMPARE(m->dialogos.Textos(), QStringList{TextoError});
            QCOMPARE(m->dialogos.Cajas().constFirst().titulo, u"Brinzola"_s);
            QCOMPARE(m->dialogos.Cajas().constFirst().icono, IconoDialogo::Exclamacion);
        }
    }

    // Rejecting a new order for lack of ingredients: the per-order window lists only the order's
    // products; "Cancelar" goes back to the reject window; a product ticked there is sent; and
    // "Hecho" rejects the order and closes both windows.
    void rechazoPorFaltaDeIngredientes() {
        // The melody must be in the program folder before the desk starts, so the ringing checks
        // below have a sound to play.
        CopiarMelodia();
        // The order is given to one poll only; later polls get init's "sin novedad".
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8005"_s));
        auto m = Arrancar();
        QVERIFY(m->estado.PedidoPendiente());
        FormPedidoNuevo* nuevo = m->escritorio->PedidoNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());

        FormProductosRechazarIngredientesPedido* ventana = AbrirVentanaPedido(*m);
        QVERIFY(ventana);
        FormRechazarPedido& rechazo = m->escritorio->VentanaRechazar();
        // The reject window is hidden once its confirmation has opened the per-order window.
        QVERIFY(!rechazo.isVisible());
        QVERIFY(ventana->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(nuevo->TimerSilenciar().isActive());
        QTreeWidget& lista = ventana->ListViewProductosNoIngredientes();
        // Only the order's own product is listed. Its price is shown as "9,5 €" here, unlike the
        // main list's bare number.
        QCOMPARE(FilasVisibles(lista), QStringList{u"[ ] Pizza margarita"_s});
        QCOMPARE(lista.topLevelItem(0)->text(2), u"9,5 €"_s);
        // With this window open the order does not ring, even once the silence is over.
        nuevo->TimerSilenciar().stop();
        // Fires the melody tick by hand instead of waiting for it.
        m->Principal().TimerMusica_Timer();
        QVERIFY(!m->mezclador.Sonando(FuenteSonido::Comandos));

        // "butCerrar" is this window's way back. It hides the window and shows the reject window
        // with the same reason still selected, and nothing is sent.
        QTest::mouseClick(ventana->findChild<QPushButton*>(u"butCerrar"_s), Qt::LeftButton);
        QVERIFY(!ventana->isVisible());
        QVERIFY(rechazo.isVisible());
        QCOMPARE(rechazo.findChild<QComboBox*>(u"comMotivoRechazo"_s)->currentText(),
                 u"No hay ingredientes."_s);
        QVERIFY(PeticionesA(*backend, RutaRespuesta).isEmpty());

        // Confirming again brings the per-order window back; the reject window then hides.
        QTest::mouseClick(rechazo.findChild<QPushButton*>(u"butRechazar"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QVERIFY(ventana->isVisible());
        QVERIFY(!rechazo.isVisible());
        // Reopening reloads the list, so the test waits for loading to end before reading rows.
        QTRY_VERIFY(!ventana->Cargando());
        QCOMPARE(FilasVisibles(lista), QStringList{u"[ ] Pizza margarita"_s});
        ClicEnNombre(lista, *lista.topLevelItem(0));
        QTRY_VERIFY(!ventana->Productos().Ocupada());
        QCOMPARE(Cambios(*backend), QStringList{u"idProducto=11&agotado=s"_s});
        QVERIFY(PeticionesA(*backend, RutaRespuesta).isEmpty());

        // "CommandHecho" sends the rejection: one request whose query starts with establishment
        // 31, order 8005 and "Rejected".
        QTest::mouseClick(ventana->findChild<QPushButton*>(u"CommandHecho"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        const QList<BackendFalso::Peticion> respuestas = PeticionesA(*backend, RutaRespuesta);
        QCOMPARE(respuestas.size(), 1);
        const QString consulta = respuestas[0].consulta;
        QVERIFY2(consulta.startsWith(u"a=31&o=8005&ak=Rejected&m="_s), qPrintable(consulta));
        // The reason sits between "&m=" and "&dt=" and is URL-encoded. The +3 skips the three
        // characters of "&m=", and DecodificarURL turns the slice back into "No hay
        // ingredientes.".
        const qsizetype motivo = consulta.indexOf(u"&m="_s) + 3;
        QCOMPARE(DecodificarURL(consulta.mid(motivo, consulta.indexOf(u"&dt="_s) - motivo)),
                 u"No hay ingredientes."_s);
        QVERIFY(!m->estado.PedidoPendiente());
        QVERIFY(!ventana->isVisible());
        QVERIFY(!rechazo.isVisible());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // An order answered elsewhere also takes the per-order window away.
    void pedidoRetiradoOcultaLaVentana() {
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8006"_s));
        // The status check always answers "#3#", which the assertions below show the desk treats
        // as no longer pending.
        backend->Responder(RutaEstadoPedido, "#3#");
        auto m = Arrancar();
        FormProductosRechazarIngredientesPedido* ventana = AbrirVentanaPedido(*m);
        QVERIFY(ventana && ventana->isVisible());

        // Fires the status check by hand rather than waiting out the configured interval.
        m->Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));
        QVERIFY(!m->estado.PedidoPendiente());
        QVERIFY(!ventana->isVisible());
        // An order withdrawn this way gets no rejection from the desk.
        QVERIFY(PeticionesA(*backend, RutaRespuesta).isEmpty());
    }

    // A menu and a sold-out list that cannot be read leave every list with its headers only,
    // without a message.
    void cartaIlegibleSoloCabeceras() {
        // A 502 page for the menu and a 500 for the sold-out list: neither body can be read.
        backend->Responder(RutaCarta, BackendFalso::Pagina502());
        backend->Responder(RutaAgotados, BackendFalso::Error500());
        auto m = Arrancar();
        QTreeWidget& principal = m->Principal().ListViewProductosNoIngredientes();
        m->Principal().CommandProductosSinIngredientes_Click();
        FormProductosRechazarIngredientes* ventana = VentanaCarta(*m);
        QVERIFY(ventana && ventana->isVisible());
        // The menu window asked for the menu again, since none was loaded.
        QTRY_COMPARE(PeticionesA(*backend, RutaCarta).size(), 2);
        for (QTreeWidget* lista : {&principal, &ventana->ListViewProductosNoIngredientes()}) {
            QCOMPARE(lista->topLevelItemCount(), 0);
            QCOMPARE(lista->columnCount(), 3);
            QCOMPARE(lista->headerItem()->text(1), u"Producto"_s);
            QCOMPARE(lista->headerItem()->text(2), u"Precio(€)"_s);
        }
        // Nothing unreadable was kept, so the menu stays empty.
        QVERIFY(m->estado.Carta.Vacia());
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // A desk with no establishment yet asks for neither list; both show their headers only.
    void sinEstablecimientoNoSePideNada() {
        // No login is stored or read here, so the desk has no establishment.
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        m.Principal().Form_Load();
        m.Arrancar();
        m.Principal().CommandProductosSinIngredientes_Click();
        FormProductosRechazarIngredientes* ventana = VentanaCarta(m);
        QVERIFY(ventana && ventana->isVisible());
        // A short fixed wait gives any stray request time to reach the backend before the test
        // checks that none did.
        QTest::qWait(100);
        QVERIFY(backend->Peticiones().isEmpty());
        QCOMPARE(ventana->ListViewProductosNoIngredientes().columnCount(), 3);
        QCOMPARE(ventana->ListViewProductosNoIngredientes().topLevelItemCount(), 0);
        QCOMPARE(m.Principal().ListViewProductosNoIngredientes().columnCount(), 3);
        QVERIFY(m.dialogos.Cajas().isEmpty());
    }

    // The lists take the configured font size, also in windows loaded before a new size comes.
    void tamannoDeFuenteDeLasListas() {
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"tamannofuentelistascheck"_s, 14);
        backend->Responder(RutaConfig, Cuerpo(config));
        auto m = Arrancar();
        m->Principal().CommandProductosSinIngredientes_Click();
        QTreeWidget& carta = VentanaCarta(*m)->ListViewProductosNoIngredientes();
        QCOMPARE(carta.font().pointSize(), 14);
        QCOMPARE(m->Principal().ListViewProductosNoIngredientes().font().pointSize(), 14);

        config.insert(u"tamannofuentelistascheck"_s, 11);
        backend->Responder(RutaConfig, Cuerpo(config));
        // A configuration download after both windows were loaded. The menu window and the
        // VentanaProductosPedido window both take the new size, 11.
        QVERIFY(ActualizarConfiguracion(m->escritorio->Configuracion()));
        QCOMPARE(carta.font().pointSize(), 11);
        QCOMPARE(m->escritorio->VentanaProductosPedido()
                     .ListViewProductosNoIngredientes()
                     .font()
                     .pointSize(),
                 11);
    }

private:
    // A configured desk, started as the program starts it.
    std::unique_ptr<Mostrador> Arrancar() {
        // Both address forms are the plain HTTP server, so no HTTPS fallback is involved.
        auto m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        // Establishment 31 and password "pw", the values the tests' queries check. They are stored
        // and read into the state before the main window loads, and Arrancar comes after
        // Form_Load.
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        m->Principal().Form_Load();
        m->Arrancar();
        return m;
    }

    static QPushButton* BotonPrincipal(Mostrador& m, const QString& nombre) {
        return m.Principal().findChild<QPushButton*>(nombre);
    }

    static FormProductosRechazarIngredientes* VentanaCarta(Mostrador& m) {
        // Null until the desk has loaded that window.
        return m.escritorio->Ventanas().Cargada<FormProductosRechazarIngredientes>();
    }

    // From the new-order window on screen: "Rechazar", the reason "No hay ingredientes.", and
    // the reject window's confirmation.
    static FormProductosRechazarIngredientesPedido* AbrirVentanaPedido(Mostrador& m) {
        // Null when no new order is loaded; the calling test's QVERIFY then fails.
        FormPedidoNuevo* nuevo = m.escritorio->PedidoNuevoCargado();
        if (nuevo == nullptr) {
            return nullptr;
        }
        QTest::mouseClick(nuevo->findChild<QPushButton*>(u"Rechazar"_s), Qt::LeftButton);
        FormRechazarPedido& rechazo = m.escritorio->VentanaRechazar();
        auto* motivo = rechazo.findChild<QComboBox*>(u"comMotivoRechazo"_s);
        // Selects the reason by its text.
        motivo->setCurrentIndex(motivo->findText(u"No hay ingredientes."_s));
        QTest::mouseClick(rechazo.findChild<QPushButton*>(u"butRechazar"_s), Qt::LeftButton);
        auto* ventana = m.escritorio->Ventanas().Cargada<FormProductosRechazarIngredientesPedido>();
        // The list is filled once the menu has been renewed.
        if (ventana != nullptr &&
            !QTest::qWaitFor([ventana] { return !ventana->Cargando(); }, 20000)) {
            return nullptr;
        }
        return ventana;
    }

    void CopiarMelodia() {
        const QString melodia = u"aviso_pedido.mp3"_s;
        // DESK_EJECUTABLE is the built program's path. The melody is copied from its folder into
        // the temporary program folder that the desk uses.
        QVERIFY(QFile::copy(QFileInfo(QStringLiteral(DESK_EJECUTABLE)).dir().filePath(melodia),
                            carpeta->Archivo(melodia)));
    }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
};

// QTEST_MAIN runs each private slot between init and cleanup; respuestaAlCambio runs once per row
// of its _data slot.
QTEST_MAIN(PruebaAgotados)
#include "tst_agotados.moc"
