// The new-order window on the offscreen platform: the order view it fills, the blinking, the
// one-minute silence, the closes it refuses and the buttons whose work lies elsewhere.

#include "core/Estado.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/VistaPedido.h"
#include "support/DatosPedido.h"
#include "support/ServiciosPrueba.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Expected colours, compared exactly with palette colours and grabbed pixels. Blue marks a
// delivery, an unpaid order, cash, and the background of a scheduled time. Dark green marks a
// pickup, a paid order and any other payment method. White is the resting background and the text
// colour of a scheduled time.
const QColor Azul(40, 142, 223);
const QColor VerdeOscuro(0, 100, 0);
const QColor Blanco(255, 255, 255);

// A delivery order for later with long names, options, cash with change, a promotion and an
// accepted state: every optional part of the view has something to show.
const Pedido PedidoLargo =
    ConstructorPedido()
        .Numero(u"1523"_s)
        .Producto(2,
                  u"Pizza familiar cuatro quesos con borde relleno de queso cheddar y orégano "
                  "fresco de la casa, masa fina - Sin cebolla - Extra de mozzarella"_s,
                  u"18,50"_s, 101, 7)
        .Producto(1, u"X"_s, u"1,00"_s, 102, 8)
        .Producto(3, u"Agua"_s, u"4,50"_s, 103, 9)
        .Envio(u"2,50€"_s)
        .ComisionPaypal(u"0,35€"_s)
        .Descuento(u"1,00€"_s)
        .Total(u"44,85€"_s)
        .TotalBruto(u"45,85€"_s)
        .Cliente(u"Ana Ruiz Pérez"_s)
        .Telefono(u"600111222"_s)
        .Entrega(u"Calle Mayor 5, 2ºB"_s)
        .RealizadoEl(u"05/08/2022 20:15"_s)
        .Para(u"Para: 21:00"_s)
        .ParaComplemento(u"(ENTRE 21:00 Y 21:15)"_s)
        .Anteriores(u"3"_s)
        .EstadoPago(u"NO Pagado"_s)
        .MetodoPago(u"Efectivo"_s)
        .Cambio(u"50,00"_s)
        .Comentarios(u"Sin sal * llamar al timbre"_s)
        .Minutos(u"30"_s)
        .Promocion(u"VERANO10"_s)
        .QuienAsume(1)
        .WebParticular()
        .Valor();

// What the window's hooks were asked to do.
struct Llamadas {
    // Counts SilencioTerminado emissions; finDelSilencio expects one only when a silence ends
    // while the order is still unanswered.
    int reproducir = 0;
    // Counts Silenciado emissions, one per silence whether it comes from the button, a minimise, a
    // refused close or an answer button.
    int detener = 0;
    // Receives the printer slot number carried by each TicketUnicoElegido, so a test can check
    // both that printing happened and which slot was chosen.
    QList<int> impresiones;
    // One entry per AceptacionElegida, holding the step chosen and the "Para" text passed with it;
    // it stays empty when Abrir is called without steps.
    QList<std::pair<PasoAceptacion, QString>> aceptar;
    int rechazar = 0;
};

// The new-order window on the shared services, with hooks that note what they were asked.
struct Ventana : ServiciosPrueba {
    // Sets every display option on and puts the long order in the state through AnunciarPedido
    // before any window exists, so a form built afterwards finds it ready to show. Tests change
    // the state afterwards and refill to check each option on its own.
    Ventana()
        : ServiciosPrueba(u"https://pedidos.example/api/"_s, u"http://pedidos.example/api/"_s) {
        estado.ConfigGeneral.nombre = u"Casa Brinzola"_s;
        estado.ConfigGeneral.parpadeopednuevo = true;
        estado.ConfigGeneral.mostrarcpr = true;
        estado.ConfigGeneral.mostrarquiena = true;
        estado.ConfigGeneral.webparticular = true;
        estado.Pedido = PedidoLargo;
        estado.AnunciarPedido();
    }

    // Each call builds a fresh form; assigning to the unique_ptr destroys any earlier one. The
    // ProgramaTerminando hook reads `terminando` when the form asks, not when it is built, so
    // descargaDelPrograma can switch it after opening. Passing false leaves the accept and reject
    // signals unconnected; botonesSinPasos relies on this.
    FormPedidoNuevo& Abrir(bool conPasos = true) {
        GanchosPedidoNuevo ganchos;
        ganchos.ProgramaTerminando = [this] {
            return terminando;
        };
        form = std::make_unique<FormPedidoNuevo>(estado, dialogos, ganchos);
        FormPedidoNuevo* f = form.get();
        QObject::connect(f, &FormPedidoNuevo::SilencioTerminado, [this] { ++llamadas.reproducir; });
        QObject::connect(f, &FormPedidoNuevo::Silenciado, [this] { ++llamadas.detener; });
        QObject::connect(f, &FormPedidoNuevo::TicketUnicoElegido,
                         [this](int numero) { llamadas.impresiones.append(numero); });
        if (conPasos) {
            QObject::connect(f, &FormPedidoNuevo::AceptacionElegida,
                             [this](PasoAceptacion paso, const QString& para) {
                                 llamadas.aceptar.append({paso, para});
                             });
            QObject::connect(f, &FormPedidoNuevo::RechazoElegido, [this] { ++llamadas.rechazar; });
        }
        return *form;
    }

    // Filled and on screen, as the poll leaves it.
    FormPedidoNuevo& Mostrado() {
        // Reuses a form that already exists, so a test can first call Abrir(false) and then get it
        // shown without losing that choice.
        FormPedidoNuevo& f = form ? *form : Abrir();
        f.show();
        // Geometry, grabbed pixels and palette checks need a window the offscreen platform has
        // really exposed. qFatal stops the whole run, because no later check would mean anything
        // without it.
        if (!QTest::qWaitForWindowExposed(&f)) {
            qFatal("window not exposed");
        }
        // The fill runs after the show, as the poll does it, and its result is ignored here. Tests
        // that care about success call MostrarPedido again under QVERIFY.
        f.MostrarPedido();
        return f;
    }

    // findChild searches the whole widget tree by object name. The default type is QLabel, so an
    // edit or button name must pass its own type, or the lookup returns null and the run stops.
    template <class T = QLabel> T& Control(const QString& nombre) {
        T* control = form->findChild<T*>(nombre);
        if (!control) {
            qFatal("no control %s", qPrintable(nombre));
        }
        return *control;
    }
    QString Texto(const QString& nombre) { return Control(nombre).text(); }
    // isVisibleTo answers whether the control would show while the form itself is shown. The
    // result therefore does not depend on the form being on screen, minimised or hidden.
    bool Visible(const QString& nombre) { return Control<QWidget>(nombre).isVisibleTo(form.get()); }
    QColor ColorTexto(const QString& nombre) {
        // WindowText is the palette role the form sets on value labels; the blue and green checks
        // read it, not a style sheet.
        return Control(nombre).palette().color(QPalette::WindowText);
    }
    QTreeWidget& Lista() { return Control<QTreeWidget>(u"ListViewProductos"_s); }
    void Pulsar(const QString& boton) {
        // A real mouse click goes through the button's normal press and release, so its clicked
        // signal reaches the form just as a user's click would.
        QTest::mouseClick(&Control<QPushButton>(boton), Qt::LeftButton);
    }

    Llamadas llamadas;
    bool terminando = false;
    // Declared last, so it is destroyed first. The connected lambdas and the hook therefore never
    // outlive `llamadas` or `terminando`, which they write and read through `this`.
    std::unique_ptr<FormPedidoNuevo> form;
};

// The timer's tick, as the event loop would deliver it.
void Vencer(QTimer& temporizador) {
    // invokeMethod emits the timer's timeout signal in this thread, so the form's slot runs before
    // the call returns without waiting for the interval. The timer's own active state is left as
    // it was, so any stop seen afterwards comes from the form. A false return means the signal was
    // not found, and the run stops.
    if (!QMetaObject::invokeMethod(&temporizador, "timeout")) {
        qFatal("timeout not delivered");
    }
}

// Reads one column of the top-level rows only; child items are not visited. The products list
// checks rely on options being separate top-level rows.
QStringList Columna(QTreeWidget& lista, int columna) {
    QStringList textos;
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        textos.append(lista.topLevelItem(i)->text(columna));
    }
    return textos;
}

} // namespace

// Qt Test runs every private slot as a test function. A slot ending in _data supplies the rows for
// the slot of the same name, which reads them with QFETCH and QTEST.
class TestFormPedidoNuevo : public QObject {
    Q_OBJECT

private slots:
    void controlesYTitulo();
    void pedidoLargo();
    void columnasYFilas();
    void formaEnvioYPago_data();
    void formaEnvioYPago();
    void horaSolicitada();
    void promocion_data();
    void promocion();
    void estadoComisionYOrigen_data();
    void estadoComisionYOrigen();
    void tamannoFuentes();
    void errorAlRellenar();
    void anunciarYDatosOcultos();
    void datosVisiblesSinOcultar();
    void avisoDeFormatoNoValido();
    void parpadeo();
    void sinParpadeo();
    void silencioReiniciaElMinuto();
    void finDelSilencio();
    void cierreYMinimizado();
    void descargaDelPrograma();
    void imprimir_data();
    void imprimir();
    void aceptar_data();
    void aceptar();
    void rechazar();
    void botonesSinPasos();
};

// The title is computed when PonerTitulo runs. Changing the configured name does nothing until it
// is called again, which is why the test calls it explicitly.
void TestFormPedidoNuevo::controlesYTitulo() {
    Ventana e;
    FormPedidoNuevo& form = e.Abrir();
    QCOMPARE(form.windowTitle(), u"¡NUEVO PEDIDO! Casa Brinzola"_s);
    e.estado.ConfigGeneral.nombre = u"Otro"_s;
    form.PonerTitulo();
    QCOMPARE(form.windowTitle(), u"¡NUEVO PEDIDO! Otro"_s);

    const std::pair<QString, QString> cabeceras[] = {
        {u"LabCabNPedido"_s, u"Pedido:"_s},
        {u"LabCabCliente"_s, u"Cliente:"_s},
        {u"LabCabTelefono"_s, u"Teléfono:"_s},
        {u"LabCabFormaEnvio"_s, u"Forma envío:"_s},
        {u"LabCabDireccion"_s, u"Dirección:"_s},
        {u"LabCabRealizadoEl"_s, u"Realizado el:"_s},
        {u"LabCabPara"_s, u"Para:"_s},
        {u"LabCabPedAnteriores"_s, u"Ped. anteriores:"_s},
        {u"LabCabEstadoPago"_s, u"Estado pago:"_s},
        {u"LabCabMetodoPago"_s, u"Método de pago:"_s},
        {u"LabCabCambio"_s, u"Cambio:"_s},
        {u"LabCabComentarios"_s, u"Comentarios:"_s},
        {u"LabCabImporteEnvio"_s, u"Importe envío:"_s},
        {u"LabCabComisionPaypal"_s, u"Comisión Paypal:"_s},
        {u"LabCabDescuento"_s, u"Descuento:"_s},
        {u"LabCabPromocion"_s, u"Promoción:"_s},
        {u"LabCabTotal"_s, u"Total:"_s},
        {u"labCabTotalBruto"_s, u"Total bruto:"_s},
        {u"LabCabEstado"_s, u"Estado:"_s},
        {u"LabCabTiempoEstMotivo"_s, u"Tiempo Est.:"_s},
        {u"LabCabOrigen"_s, u"Origen:"_s},
    };
    // Header texts are set when the form is built, before any order is shown. pedidoLargo then
    // sees the time header change its text once a state is filled.
    for (const auto& [nombre, texto] : cabeceras) {
        QCOMPARE(e.Texto(nombre), texto);
    }
    const std::pair<QString, QString> botones[] = {
        {u"Aceptar"_s, u"Aceptar Pedido"_s},
        {u"Rechazar"_s, u"Rechazar"_s},
        {u"Imprimir"_s, u"Imprimir"_s},
        {u"Silenciar"_s, u"Silenciar 1 min."_s},
    };
    for (const auto& [nombre, texto] : botones) {
        QCOMPARE(e.Control<QPushButton>(nombre).text(), texto);
    }
    // These lookups only prove the two edits exist with the right type; a missing or differently
    // typed one stops the run inside Control.
    e.Control<QPlainTextEdit>(u"TxtDireccion"_s);
    e.Control<QPlainTextEdit>(u"TxtComentarios"_s);
    // Neither timer runs after construction alone; blinking begins only through Anunciar or
    // IniciarParpadeo, and the silence only through a silencing action.
    QVERIFY(!form.TimerSilenciar().isActive());
    QVERIFY(!form.TimerColorFondo().isActive());
}

void TestFormPedidoNuevo::pedidoLargo() {
    Ventana e;
    e.Mostrado();
    // For a look by eye (see the README): DESK_CAPTURA_PEDIDO=/tmp/pedido.png saves the window.
    if (const QString captura = qEnvironmentVariable("DESK_CAPTURA_PEDIDO"); !captura.isEmpty()) {
        QVERIFY(e.form->grab().save(captura));
    }
    // Some values are derived from the order. "Para: 21:00" loses its prefix and gains the
    // lower-cased extra text after a blank. QuienAsume 1 adds "(Asume Establecimiento)" after the
    // promotion code. Minutos 30 becomes "30 Minutos". The time header switches from the
    // constructor's "Tiempo Est.:" to "Tiempo est.:".
    const std::pair<QString, QString> valores[] = {
        {u"LabNPedido"_s, u"1523"_s},
        {u"LabCliente"_s, u"Ana Ruiz Pérez"_s},
        {u"LabTelefono"_s, u"600111222"_s},
        {u"LabFormaEnvio"_s, u"Envío a domicilio"_s},
        {u"LabRealizadoEl"_s, u"05/08/2022 20:15"_s},
        {u"labPara"_s, u"21:00 (entre 21:00 y 21:15)"_s},
        {u"LabPedAnteriores"_s, u"3"_s},
        {u"LabEstadoPago"_s, u"NO Pagado"_s},
        {u"LabMetodoPago"_s, u"Efectivo"_s},
        {u"LabCambio"_s, u"50,00"_s},
        {u"LabImporteEnvio"_s, u"2,50€"_s},
        {u"LabComisionPaypal"_s, u"0,35€"_s},
        {u"LabDescuento"_s, u"1,00€"_s},
        {u"LabPromocion"_s, u"VERANO10 (Asume Establecimiento)"_s},
        {u"LabTotal"_s, u"44,85€"_s},
        {u"labTotalBruto"_s, u"45,85€"_s},
        {u"LabEstado"_s, u"Aceptado"_s},
        {u"LabCabTiempoEstMotivo"_s, u"Tiempo est.:"_s},
        {u"LabTiempoEstMotivo"_s, u"30 Minutos"_s},
        {u"LabOrigen"_s, u"Web particular"_s},
    };
    for (const auto& [nombre, texto] : valores) {
        QCOMPARE(e.Texto(nombre), texto);
        // The visibility check proves that the fill shows every optional row this order carries,
        // not only that it writes the text.
        QVERIFY2(e.Visible(nombre), qPrintable(nombre));
    }
    QCOMPARE(e.Control<QPlainTextEdit>(u"TxtDireccion"_s).toPlainText(), u"Calle Mayor 5, 2ºB"_s);
    QCOMPARE(e.Control<QPlainTextEdit>(u"TxtComentarios"_s).toPlainText(),
             u"Sin sal * llamar al timbre"_s);
    QVERIFY(e.Visible(u"TxtDireccion"_s) && e.Visible(u"LabCabDireccion"_s));
    QVERIFY(e.Visible(u"LabCabCambio"_s));

    QCOMPARE(e.ColorTexto(u"LabFormaEnvio"_s), Azul);
    QCOMPARE(e.ColorTexto(u"LabEstadoPago"_s), Azul);
    QCOMPARE(e.ColorTexto(u"LabMetodoPago"_s), Azul);

    // The window is never covered: each value label lies inside it, clear of the buttons.
    const QRect botones = e.Control<QPushButton>(u"Aceptar"_s).geometry();
    for (const auto& [nombre, texto] : valores) {
        const QRect lugar = e.Control<QWidget>(nombre).geometry();
        QVERIFY2(e.form->rect().contains(lugar) && lugar.bottom() < botones.top(),
                 qPrintable(nombre));
    }
}

void TestFormPedidoNuevo::columnasYFilas() {
    Ventana e;
    e.Mostrado();
    QTreeWidget& lista = e.Lista();
    QCOMPARE(lista.columnCount(), 4);
    QTreeWidgetItem* cabecera = lista.headerItem();
    const QStringList claves = {u"Nula"_s, u"Cant"_s, u"Producto"_s, u"Precio"_s};
    const QStringList textos = {QString(), u"Uds."_s, u"Producto"_s, u"Precio(€)"_s};
    // Twips 0, 670, list width - 670 - 900 - 80 and 900, at 15 twips per pixel.
    const int producto = (lista.width() * 15 - 670 - 900 - 80 + 7) / 15;
    const QList<int> anchos = {0, 45, producto, 60};
    for (int i = 0; i < 4; ++i) {
        // Each header column carries a key in Qt::UserRole besides its caption. Column 0, keyed
        // "Nula", has no text and zero width.
        QCOMPARE(cabecera->data(i, Qt::UserRole).toString(), claves[i]);
        QCOMPARE(cabecera->text(i), textos[i]);
        QCOMPARE(lista.columnWidth(i), anchos[i]);
    }
    QCOMPARE(producto, 540);
    QVERIFY(Qt::Alignment(cabecera->textAlignment(3)).testFlag(Qt::AlignRight));

    // Size 8: lines of at most 90 characters, cut after a blank; the options follow on rows of
    // their own, without their " - ".
    const QStringList productos = {
        u"Pizza familiar cuatro quesos con borde relleno de queso cheddar y orégano fresco de la "_s,
        u"casa, masa fina"_s,
        u"Sin cebolla"_s,
        u"Extra de mozzarella"_s,
        u"X"_s,
        u"Agua"_s,
        u"==== FIN DE LOS PRODUCTOS ==== "_s,
    };
    // The wrap limit is 720 divided by the main font size, so 90 characters at the default 8. The
    // first line keeps the blank at which it was cut. The options, split on " - ", follow as rows
    // of their own, and a final marker row closes the list.
    QCOMPARE(Columna(lista, 2), productos);
    // Only a product's first row carries the quantity and price; its option rows and the marker
    // row leave them empty, and column 0 is empty in all seven rows.
    QCOMPARE(Columna(lista, 1), (QStringList{u"2"_s, {}, {}, {}, u"1"_s, u"3"_s, {}}));
    QCOMPARE(Columna(lista, 3), (QStringList{u"18,50"_s, {}, {}, {}, u"1,00"_s, u"4,50"_s, {}}));
    QCOMPARE(Columna(lista, 0), QStringList(7, QString()));
    QVERIFY(Qt::Alignment(lista.topLevelItem(0)->textAlignment(3)).testFlag(Qt::AlignRight));

    // Refilling starts the list afresh; a larger font wraps narrower (720 / 11 = 65).
    e.estado.ConfigGeneral.tamannofuenteprincipales = 11;
    // Removing "Agua" and refilling must give six rows, not thirteen, proving the list is cleared
    // before it is rebuilt. The column count also stays at four rather than growing.
    e.estado.Pedido.Productos.removeLast();
    QVERIFY(e.form->MostrarPedido());
    QCOMPARE(Columna(lista, 2),
             (QStringList{u"Pizza familiar cuatro quesos con borde relleno de queso cheddar "_s,
                          u"y orégano fresco de la casa, masa fina"_s, u"Sin cebolla"_s,
                          u"Extra de mozzarella"_s, u"X"_s, u"==== FIN DE LOS PRODUCTOS ==== "_s}));
    QCOMPARE(lista.columnCount(), 4);
}

// The rows pin exact, case-sensitive matches. Only "Recogen" counts as pickup, hiding the address
// and turning the text dark green; any other value becomes "Envío a domicilio" in blue with the
// value shown as the address. Payment text is blue only for "NO Pagado". Method text is blue, and
// the change shown, only in the row whose method is "Efectivo".
void TestFormPedidoNuevo::formaEnvioYPago_data() {
    QTest::addColumn<QString>("formaEntrega");
    QTest::addColumn<QString>("estadoPago");
    QTest::addColumn<QString>("metodoPago");
    QTest::addColumn<QString>("textoForma");
    QTest::addColumn<QColor>("colorForma");
    QTest::addColumn<bool>("verDireccion");
    QTest::addColumn<QColor>("colorPago");
    QTest::addColumn<QColor>("colorMetodo");
    QTest::addColumn<bool>("verCambio");

    QTest::newRow("recogen pagado con tarjeta")
        << u"Recogen"_s << u"PAGADO"_s << u"Tarjeta"_s << u"Recogen"_s << VerdeOscuro << false
        << VerdeOscuro << VerdeOscuro << false;
    QTest::newRow("domicilio sin pagar en efectivo")
        << u"Plaza 1"_s << u"NO Pagado"_s << u"Efectivo"_s << u"Envío a domicilio"_s << Azul << true
        << Azul << Azul << true;
    QTest::newRow("pagado en minúsculas")
        << u"Plaza 1"_s << u"Pagado"_s << u"Bizum"_s << u"Envío a domicilio"_s << Azul << true
        << VerdeOscuro << VerdeOscuro << false;
    // Only the exact words count: "recogen" is an address and "efectivo" not cash.
    QTest::newRow("mayúsculas distintas")
        << u"recogen"_s << u"NO Pagado"_s << u"efectivo"_s << u"Envío a domicilio"_s << Azul << true
        << Azul << VerdeOscuro << false;
}

void TestFormPedidoNuevo::formaEnvioYPago() {
    QFETCH(QString, formaEntrega);
    QFETCH(QString, estadoPago);
    QFETCH(QString, metodoPago);
    Ventana e;
    // The long order had the address and the change visible, so rows that expect them hidden prove
    // the refill hides them again.
    e.Mostrado(); // first the long order: what the next one hides was visible
    e.estado.Pedido.FormaEntrega = formaEntrega;
    e.estado.Pedido.EstadoPago = estadoPago;
    e.estado.Pedido.MetodoPago = metodoPago;
    // A change amount different from the long order's 50,00 shows that a visible change label was
    // rewritten, not left over from before.
    e.estado.Pedido.Cambio = u"20,00"_s;
    QVERIFY(e.form->MostrarPedido());

    QTEST(e.Texto(u"LabFormaEnvio"_s), "textoForma");
    QTEST(e.ColorTexto(u"LabFormaEnvio"_s), "colorForma");
    QTEST(e.Visible(u"TxtDireccion"_s), "verDireccion");
    QTEST(e.Visible(u"LabCabDireccion"_s), "verDireccion");
    QFETCH(bool, verDireccion);
    if (verDireccion) {
        QCOMPARE(e.Control<QPlainTextEdit>(u"TxtDireccion"_s).toPlainText(), formaEntrega);
    }
    QCOMPARE(e.Texto(u"LabEstadoPago"_s), estadoPago);
    QTEST(e.ColorTexto(u"LabEstadoPago"_s), "colorPago");
    QCOMPARE(e.Texto(u"LabMetodoPago"_s), metodoPago);
    QTEST(e.ColorTexto(u"LabMetodoPago"_s), "colorMetodo");
    QTEST(e.Visible(u"LabCambio"_s), "verCambio");
    QTEST(e.Visible(u"LabCabCambio"_s), "verCambio");
    QFETCH(bool, verCambio);
    if (verCambio) {
        QCOMPARE(e.Texto(u"LabCambio"_s), u"20,00"_s);
    }
}

void TestFormPedidoNuevo::horaSolicitada() {
    Ventana e;
    FormPedidoNuevo& form = e.Mostrado();
    // One label reference serves all three fills, since refilling rewrites the same control
    // instead of creating a new one.
    QLabel& para = e.Control(u"labPara"_s);
    // Scheduled: white on an opaque blue, one point above the main size.
    QCOMPARE(para.text(), u"21:00 (entre 21:00 y 21:15)"_s);
    QCOMPARE(para.palette().color(QPalette::WindowText), Blanco);
    QVERIFY(para.autoFillBackground());
    // The main size defaults to 8, so a scheduled time is drawn at 9 and an order for now at 7.
    QCOMPARE(para.font().pointSize(), 9);
    // The sampled pixel lies near the label's top-right corner, inside its own filled background
    // rather than behind the text.
    QCOMPARE(para.grab().toImage().pixelColor(para.width() - 2, 2), Azul);

    // "Ahora": black on whatever lies behind, one point below.
    e.estado.Pedido.Para = u"Para: Ahora"_s;
    // An order for now shows only "Ahora"; any extra text is dropped, whatever it holds.
    e.estado.Pedido.ParaComplemento = u"IGNORADO"_s;
    QVERIFY(form.MostrarPedido());
    QCOMPARE(para.text(), u"Ahora"_s);
    QCOMPARE(para.palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(!para.autoFillBackground());
    QCOMPARE(para.font().pointSize(), 7);
    // Nothing blinks here, so the form's white shows through the transparent label. The label's
    // geometry is in form coordinates, so its corner can be sampled on the form's grab.
    QCOMPARE(form.grab().toImage().pixelColor(para.geometry().topRight() + QPoint(-2, 2)), Blanco);

    // An empty further text leaves the blank after the time.
    e.estado.Pedido.Para = u"Para: 13:30"_s;
    e.estado.Pedido.ParaComplemento.clear();
    QVERIFY(form.MostrarPedido());
    QCOMPARE(para.text(), u"13:30 "_s);
    // The background fill returns for a scheduled time after the "Ahora" fill turned it off, so
    // each fill sets it both ways.
    QVERIFY(para.autoFillBackground());
}

// The label is the code when mostrarcpr is on, followed by " (Asume …)" when mostrarquiena is on.
// QuienAsume 1, 2 and 0 each give their own suffix, and 3 gives none. With only the suffix
// enabled, the text begins with its blank.
void TestFormPedidoNuevo::promocion_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<qint16>("quienAsume");
    QTest::addColumn<bool>("mostrarcpr");
    QTest::addColumn<bool>("mostrarquiena");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("texto");

    QTest::newRow("código y quién asume") << u"PROMO"_s << qint16(2) << true << true << true
                                          << u"PROMO (Asume Establecimiento y Brinzola)"_s;
    QTest::newRow("solo el código")
        << u"PROMO"_s << qint16(0) << true << false << true << u"PROMO"_s;
    QTest::newRow("solo quién asume")
        << u"PROMO"_s << qint16(0) << false << true << true << u" (Asume Brinzola)"_s;
    QTest::newRow("otro valor no añade nada")
        << u"PROMO"_s << qint16(3) << true << true << true << u"PROMO"_s;
    // Hidden, and emptied so that the previous order's promotion does not linger.
    QTest::newRow("ajustes apagados")
        << u"PROMO"_s << qint16(1) << false << false << false << QString();
    // No code: hidden, the label left as it was.
    QTest::newRow("sin código") << QString() << qint16(1) << true << true << false
                                << u"VERANO10 (Asume Establecimiento)"_s;
}

void TestFormPedidoNuevo::promocion() {
    QFETCH(QString, codigo);
    QFETCH(qint16, quienAsume);
    QFETCH(bool, mostrarcpr);
    QFETCH(bool, mostrarquiena);
    Ventana e;
    // Starting from the long order, whose promotion is visible, lets the hidden rows prove the
    // refill hides it.
    e.Mostrado();
    QVERIFY(e.Visible(u"LabPromocion"_s));
    e.estado.Pedido.CodigoPromocion = codigo;
    e.estado.Pedido.QuienAsume = quienAsume;
    e.estado.ConfigGeneral.mostrarcpr = mostrarcpr;
    e.estado.ConfigGeneral.mostrarquiena = mostrarquiena;
    QVERIFY(e.form->MostrarPedido());
    QTEST(e.Visible(u"LabPromocion"_s), "visible");
    QTEST(e.Visible(u"LabCabPromocion"_s), "visible");
    QTEST(e.Texto(u"LabPromocion"_s), "texto");
}

// "Pendiente" hides the state and time rows, and "Rechazado" turns the time row into the refusal
// reason. A time of "0", "null" or non-numeric text reads "No especificado". In these rows the
// PayPal commission shows for 1,20€ and 0.5€ but not for zero, negative or non-numeric amounts.
// The origin row follows the webparticular setting, and its text depends on whether the order came
// from the own website.
void TestFormPedidoNuevo::estadoComisionYOrigen_data() {
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("tiempo");
    QTest::addColumn<QString>("comision");
    QTest::addColumn<bool>("webparticular");
    QTest::addColumn<bool>("pedidoWeb");
    QTest::addColumn<bool>("verEstado");
    QTest::addColumn<QString>("cabecera");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("verComision");
    QTest::addColumn<QString>("origen");

    QTest::newRow("en reparto con minutos")
        << u"En reparto"_s << u"45"_s << u"1,20€"_s << true << false << true << u"Tiempo est.:"_s
        << u"45 Minutos"_s << true << u"Brinzola"_s;
    QTest::newRow("aceptado sin tiempo")
        << u"Aceptado"_s << u"0"_s << u"0,00€"_s << true << true << true << u"Tiempo est.:"_s
        << u"No especificado"_s << false << u"Web particular"_s;
    QTest::newRow("tiempo null") << u"Entregado"_s << u"null"_s << u"0€"_s << false << true << true
                                 << u"Tiempo est.:"_s << u"No especificado"_s << false << QString();
    QTest::newRow("tiempo no numérico")
        << u"Preparado"_s << u"pronto"_s << u"abc€"_s << false << false << true << u"Tiempo est.:"_s
        << u"No especificado"_s << false << QString();
    QTest::newRow("rechazado") << u"Rechazado"_s << u"30"_s << u"0.5€"_s << false << false << true
                               << u"Motivo:"_s << u"Fuera de zona"_s << true << QString();
    QTest::newRow("sin responder") << u"Pendiente"_s << u"30"_s << u"-1€"_s << false << false
                                   << false << QString() << QString() << false << QString();
}

void TestFormPedidoNuevo::estadoComisionYOrigen() {
    QFETCH(QString, estado);
    QFETCH(QString, tiempo);
    QFETCH(QString, comision);
    QFETCH(bool, webparticular);
    QFETCH(bool, pedidoWeb);
    QFETCH(bool, verEstado);
    Ventana e;
    e.Mostrado();
    Pedido& p = e.estado.Pedido;
    p.Estado = estado;
    p.TiempoEstimado = tiempo;
    // The refusal reason is set in every row, so only the "Rechazado" row may show it; the others
    // must keep showing the time.
    p.MotivoRechazo = u"Fuera de zona"_s;
    p.ComisionPaypal = comision;
    p.WebParticular = pedidoWeb;
    e.estado.ConfigGeneral.webparticular = webparticular;
    QVERIFY(e.form->MostrarPedido());

    for (const QString& nombre :
         {u"LabCabEstado"_s, u"LabEstado"_s, u"LabCabTiempoEstMotivo"_s, u"LabTiempoEstMotivo"_s}) {
        // The two headers and two values switch together; none of the four may be left visible
        // when the state is hidden.
        QCOMPARE(e.Visible(nombre), verEstado);
    }
    if (verEstado) {
        QCOMPARE(e.Texto(u"LabEstado"_s), estado);
        QTEST(e.Texto(u"LabCabTiempoEstMotivo"_s), "cabecera");
        QTEST(e.Texto(u"LabTiempoEstMotivo"_s), "valor");
    }
    QTEST(e.Visible(u"LabComisionPaypal"_s), "verComision");
    QTEST(e.Visible(u"LabCabComisionPaypal"_s), "verComision");
    // The commission text is written even when the row is hidden, so a later visible refill never
    // shows a stale amount.
    QCOMPARE(e.Texto(u"LabComisionPaypal"_s), comision);
    QCOMPARE(e.Visible(u"LabOrigen"_s), webparticular);
    QCOMPARE(e.Visible(u"LabCabOrigen"_s), webparticular);
    if (webparticular) {
        QTEST(e.Texto(u"LabOrigen"_s), "origen");
    }
}

void TestFormPedidoNuevo::tamannoFuentes() {
    Ventana e;
    FormPedidoNuevo& form = e.Abrir();
    // Called on a form that was opened but never shown or filled, so the sizes come from this call
    // alone.
    form.AplicarTamannoFuentes(10);
    for (const QString& nombre :
         {u"ListViewProductos"_s, u"TxtComentarios"_s, u"LabImporteEnvio"_s, u"LabDescuento"_s}) {
        QCOMPARE(e.Control<QWidget>(nombre).font().pointSize(), 10);
    }
    for (const QString& nombre : {u"LabTotal"_s, u"LabFormaEnvio"_s, u"TxtDireccion"_s,
                                  u"LabTelefono"_s, u"LabMetodoPago"_s, u"LabCambio"_s}) {
        // At main size 10 this second group is drawn at 14, larger than the first group.
        QCOMPARE(e.Control<QWidget>(nombre).font().pointSize(), 14);
    }
    // Other controls keep the window's font.
    QCOMPARE(e.Control<QWidget>(u"LabCliente"_s).font().pointSize(), form.font().pointSize());
}

void TestFormPedidoNuevo::errorAlRellenar() {
    Ventana e;
    e.Mostrado();
    // A main font size of 0 makes the 720 / size wrap width divide by zero partway through the
    // fill.
    e.estado.ConfigGeneral.tamannofuenteprincipales = 0;
    e.estado.Pedido.NumeroPedido = u"77"_s;
    // The test dialogs are given their answer before the call that opens the message box, so the
    // modal box does not wait on a user.
    e.dialogos.Responder(RespuestaDialogo::Aceptar);
    // The fill reports the failure by returning false after showing its message, instead of
    // letting the error escape.
    QVERIFY(!e.form->MostrarPedido());
    QCOMPARE(e.dialogos.Textos(),
             QStringList{u"Se ha producido un error. Tipo de error = 11. Descripción: División "
                         "por cero"_s});
    // The filling stopped: the number was written, the list emptied, the rest left alone.
    QCOMPARE(e.Texto(u"LabNPedido"_s), u"77"_s);
    QCOMPARE(e.Lista().topLevelItemCount(), 0);
    QCOMPARE(e.Texto(u"LabCliente"_s), u"Ana Ruiz Pérez"_s);
}

void TestFormPedidoNuevo::anunciarYDatosOcultos() {
    Ventana e;
    e.estado.ConfigGeneral.ocultardatosperson = true;
    FormPedidoNuevo& form = e.Abrir();
    // Anunciar both shows and fills the window, so no Mostrado call is needed; it also keeps the
    // window on top and starts blinking.
    QVERIFY(form.Anunciar());
    QVERIFY(form.isVisible());
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form.TimerColorFondo().isActive());
    const QString oculto = u"Pulse Silenciar 1 min. para ver"_s;
    QCOMPARE(e.Texto(u"LabCliente"_s), oculto);
    QCOMPARE(e.Texto(u"LabTelefono"_s), oculto);
    QCOMPARE(e.Control<QPlainTextEdit>(u"TxtDireccion"_s).toPlainText(), oculto);
    // Only the client, phone and address are masked; the order number is shown as usual.
    QCOMPARE(e.Texto(u"LabNPedido"_s), u"1523"_s);

    // Pressing Silenciar while data are masked restores the real client, phone and address from
    // the state and counts as one silence.
    e.Pulsar(u"Silenciar"_s);
    QCOMPARE(e.Texto(u"LabCliente"_s), u"Ana Ruiz Pérez"_s);
    QCOMPARE(e.Texto(u"LabTelefono"_s), u"600111222"_s);
    QCOMPARE(e.Control<QPlainTextEdit>(u"TxtDireccion"_s).toPlainText(), u"Calle Mayor 5, 2ºB"_s);
    QCOMPARE(e.llamadas.detener, 1);
    QVERIFY(form.TimerSilenciar().isActive());
}

// An order whose record had the wrong shape carries a red line, in plain text, that goes away
// with the next order that is sound.
void TestFormPedidoNuevo::avisoDeFormatoNoValido() {
    Ventana e;
    // The flag is set before the form is built, so the first Anunciar fill is the one that must
    // show the warning.
    e.estado.Pedido.FormatoNoValido = true;
    FormPedidoNuevo& form = e.Abrir();
    QVERIFY(form.Anunciar());
    QVERIFY(e.Visible(u"LabFormatoNoValido"_s));
    QCOMPARE(e.Texto(u"LabFormatoNoValido"_s),
             u"Este pedido tiene datos con un formato no válido: compruebe el pago y la dirección "
             u"en la plataforma antes de prepararlo"_s);
    // Plain-text format makes the label show the sentence literally, whatever characters it
    // contains.
    QCOMPARE(e.Control(u"LabFormatoNoValido"_s).textFormat(), Qt::PlainText);
    QVERIFY(e.Control(u"LabFormatoNoValido"_s).styleSheet().contains(u"rgb(255, 0, 0)"_s));
    // Inside the window, clear of the buttons.
    const QRect linea = e.Control<QWidget>(u"LabFormatoNoValido"_s).geometry();
    QVERIFY(form.rect().contains(linea));
    QVERIFY(!linea.intersects(e.Control<QWidget>(u"Aceptar"_s).geometry()));

    e.estado.Pedido.FormatoNoValido = false;
    // A refill with the flag off hides the warning line again, so one bad order does not mark the
    // next one.
    form.MostrarPedido();
    QVERIFY(!e.Visible(u"LabFormatoNoValido"_s));
}

void TestFormPedidoNuevo::datosVisiblesSinOcultar() {
    Ventana e;
    FormPedidoNuevo& form = e.Abrir();
    QVERIFY(form.Anunciar());
    QCOMPARE(e.Texto(u"LabCliente"_s), u"Ana Ruiz Pérez"_s);
    // Silencing leaves the shown data alone, even after something changed them.
    e.Control(u"LabCliente"_s).setText(u"otro"_s);
    e.Pulsar(u"Silenciar"_s);
    QCOMPARE(e.Texto(u"LabCliente"_s), u"otro"_s);
}

void TestFormPedidoNuevo::parpadeo() {
    Ventana e;
    // Intensity 0 gives the strongest alert colour, (255, 130, 0).
    e.estado.ConfigGeneral.intensidadparpadeo = 0;
    FormPedidoNuevo& form = e.Mostrado();
    QCOMPARE(form.ColorFondo(), Blanco);
    form.IniciarParpadeo();
    QVERIFY(form.TimerColorFondo().isActive());
    QCOMPARE(form.TimerColorFondo().interval(), 1000);
    // FaseParpadeo true right after the start means the next tick paints the alert colour.
    QVERIFY(form.FaseParpadeo());

    const QColor alerta(255, 130, 0);
    const QList<QColor> esperados = {alerta, Blanco, alerta, Blanco};
    for (const QColor& esperado : esperados) {
        // Each tick flips between the alert colour and white, so four ticks give alert, white,
        // alert, white.
        Vencer(form.TimerColorFondo());
        QCOMPARE(form.ColorFondo(), esperado);
        // What is painted, not only what is asked for: a corner of the window and the
        // transparent "Para" label of an order for now show the same colour.
        QCOMPARE(form.grab().toImage().pixelColor(2, form.height() - 2), esperado);
    }

    // The default intensity, and a restart always begins with the alert colour.
    e.estado.ConfigGeneral.intensidadparpadeo = 160;
    Vencer(form.TimerColorFondo());
    QCOMPARE(form.ColorFondo(), QColor(255, 208, 160));
    // The last tick painted the alert colour, so without a phase reset the next would be white;
    // restarting makes it alert again.
    form.IniciarParpadeo();
    QVERIFY(form.FaseParpadeo());
    Vencer(form.TimerColorFondo());
    QCOMPARE(form.ColorFondo(), QColor(255, 208, 160));

    // Silencing stops the blink timer and puts the white background back, whichever phase was
    // showing.
    form.SilenciarPedidoNuevo();
    QVERIFY(!form.TimerColorFondo().isActive());
    QCOMPARE(form.ColorFondo(), Blanco);
}

void TestFormPedidoNuevo::sinParpadeo() {
    Ventana e;
    FormPedidoNuevo& form = e.Mostrado();
    // Without touching the intensity, the alert colour equals the one produced at intensity 160.
    form.IniciarParpadeo();
    Vencer(form.TimerColorFondo());
    const QColor alerta = form.ColorFondo();
    QCOMPARE(alerta, QColor(255, 208, 160));

    // With the setting off a start does nothing and a silence touches neither the timer nor the
    // colour.
    e.estado.ConfigGeneral.parpadeopednuevo = false;
    // The blink timer is stopped by hand first, so its staying idle proves IniciarParpadeo did
    // nothing.
    form.TimerColorFondo().stop();
    form.IniciarParpadeo();
    QVERIFY(!form.TimerColorFondo().isActive());
    // A blink timer started directly shows that silencing with the setting off leaves a running
    // timer alone.
    form.TimerColorFondo().start();
    form.SilenciarPedidoNuevo();
    QVERIFY(form.TimerColorFondo().isActive());
    QCOMPARE(form.ColorFondo(), alerta);
    // The one-minute silence still starts even though blinking is switched off.
    QVERIFY(form.TimerSilenciar().isActive());
}

void TestFormPedidoNuevo::silencioReiniciaElMinuto() {
    Ventana e;
    FormPedidoNuevo& form = e.Mostrado();
    form.IniciarParpadeo();
    QTimer& silencio = form.TimerSilenciar();
    QVERIFY(!silencio.isActive());

    e.Pulsar(u"Silenciar"_s);
    QVERIFY(silencio.isActive());
    // The silence lasts one minute, 60000 ms.
    QCOMPARE(silencio.interval(), 60000);
    QCOMPARE(e.llamadas.detener, 1);
    // A second of the minute goes by; the margins below leave half of it to a loaded machine.
    QTest::qWait(1000);
    const int quedaba = silencio.remainingTime();
    QVERIFY2(quedaba <= 59000, qPrintable(QString::number(quedaba)));

    // The second silence counts a full minute again.
    e.Pulsar(u"Silenciar"_s);
    QVERIFY(silencio.isActive());
    // A restart must win back more than half of the second that passed. For example, 59000 ms left
    // means more than 59500 after the second press.
    QVERIFY2(silencio.remainingTime() > quedaba + 500,
             qPrintable(u"%1 after %2"_s.arg(silencio.remainingTime()).arg(quedaba)));
    QCOMPARE(e.llamadas.detener, 2);
    // Restarting the minute does not count as the end of a silence, so no melody request is sent.
    QCOMPARE(e.llamadas.reproducir, 0);
}

void TestFormPedidoNuevo::finDelSilencio() {
    Ventana e;
    FormPedidoNuevo& form = e.Mostrado();
    // Minimising through the window state is handled as a silence, just as the button press is.
    form.setWindowState(Qt::WindowMinimized); // minimising silences
    QCOMPARE(e.llamadas.detener, 1);
    QVERIFY(form.TimerSilenciar().isActive());
    QVERIFY(!form.TimerColorFondo().isActive());

    // Still pending a minute later: the melody, the blinking and the normal size come back.
    Vencer(form.TimerSilenciar());
    // The form stops the silence timer itself once the minute ends, since Vencer leaves the
    // timer's state untouched.
    QVERIFY(!form.TimerSilenciar().isActive());
    QCOMPARE(e.llamadas.reproducir, 1);
    QVERIFY(form.TimerColorFondo().isActive());
    // Blinking restarts in the alert phase, as after IniciarParpadeo.
    QVERIFY(form.FaseParpadeo());
    QVERIFY(!form.isMinimized());
    QVERIFY(form.isVisible());

    // Answered in the meantime: the silence just ends.
    form.SilenciarPedidoNuevo();
    form.setWindowState(Qt::WindowMinimized);
    // Marking the order as accepted before the minute ends turns the timeout into a plain end of
    // the silence.
    e.estado.ResolverPedido(TipoRespuesta::Aceptacion);
    Vencer(form.TimerSilenciar());
    QVERIFY(!form.TimerSilenciar().isActive());
    QCOMPARE(e.llamadas.reproducir, 1);
    QVERIFY(!form.TimerColorFondo().isActive());
    // With the order answered, the window is not restored and stays minimised.
    QVERIFY(form.isMinimized());
}

void TestFormPedidoNuevo::cierreYMinimizado() {
    Ventana e;
    FormPedidoNuevo& form = e.Mostrado();
    // Blinking is running before the close, so the check that the close stopped it means
    // something.
    form.IniciarParpadeo();

    // A close by the user or by code keeps the window, minimised and silenced once.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QVERIFY(form.isMinimized());
    QCOMPARE(e.llamadas.detener, 1);
    QVERIFY(form.TimerSilenciar().isActive());
    QVERIFY(!form.TimerColorFondo().isActive());

    // Closing it again while minimised still silences.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(e.llamadas.detener, 2);

    // A hidden window refuses too and is not brought back on screen by it.
    form.hide();
    QVERIFY(!form.close());
    QVERIFY(!form.isVisible());
    // The refused close on a hidden window still counts as a silence but does not show the window.
    QCOMPARE(e.llamadas.detener, 3);
}

void TestFormPedidoNuevo::descargaDelPrograma() {
    {
        Ventana e;
        FormPedidoNuevo& form = e.Mostrado();
        form.IniciarParpadeo();
        form.SilenciarPedidoNuevo();
        // Descargar hides the form and stops both timers, even in the middle of a silence.
        form.Descargar();
        QVERIFY(!form.isVisible());
        QVERIFY(!form.TimerSilenciar().isActive());
        QVERIFY(!form.TimerColorFondo().isActive());
    }
    {
        // The registry unloads windows with a plain close once the main window has unloaded.
        Ventana e;
        FormPedidoNuevo& form = e.Mostrado();
        form.IniciarParpadeo();
        // The hook is read at close time, so switching it after opening is enough for the close to
        // be accepted.
        e.terminando = true;
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QVERIFY(!form.TimerColorFondo().isActive());
        // Unloading at program end emits no Silenciado, unlike every refused close.
        QCOMPARE(e.llamadas.detener, 0);
    }
}

void TestFormPedidoNuevo::imprimir_data() {
    // Each list entry is the printer name for one slot, from slot 1 to slot 3; an empty name
    // leaves that slot without a printer.
    QTest::addColumn<QStringList>("nombres"); // printer names of slots 1, 2, 3
    QTest::addColumn<int>("impresora");       // 0: the message instead

    QTest::newRow("ninguna") << QStringList{{}, {}, {}} << 0;
    QTest::newRow("la primera") << QStringList{u"Cocina"_s, u"Barra"_s, {}} << 1;
    // Slot 1 wins when both of the first two slots have a printer, and slot 2 is used when only it
    // has one.
    QTest::newRow("solo la segunda") << QStringList{{}, u"Barra"_s, {}} << 2;
    // Only the first two slots take a single ticket.
    QTest::newRow("solo la tercera") << QStringList{{}, {}, u"Terraza"_s} << 0;
}

void TestFormPedidoNuevo::imprimir() {
    QFETCH(QStringList, nombres);
    QFETCH(int, impresora);
    Ventana e;
    for (int i = 0; i < nombres.size(); ++i) {
        ClassConfigImpresora config;
        config.NombreImpresora = nombres[i];
        config.TipoImpresion = u"EP"_s;
        // Printers are configured before the form is shown, so the Imprimir press finds them
        // already in place.
        e.estado.CambiarImpresora(i + 1, config);
    }
    e.Mostrado();
    if (impresora == 0) {
        // An answer is queued only when a message box is expected, since the rows that print open
        // none.
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
    }
    e.Pulsar(u"Imprimir"_s);
    if (impresora == 0) {
        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"Debe seleccionar una impresora en configuración de impresoras"_s});
        // The first box shown carries the application title alongside its text.
        QCOMPARE(e.dialogos.Cajas().constFirst().titulo, u"BrinzolaPedidos"_s);
        QVERIFY(e.llamadas.impresiones.isEmpty());
    } else {
        QVERIFY(e.dialogos.Textos().isEmpty());
        QCOMPARE(e.llamadas.impresiones, QList<int>{impresora});
    }
    // Printing neither silences nor hides.
    QCOMPARE(e.llamadas.detener, 0);
    QVERIFY(e.form->isVisible());
}

void TestFormPedidoNuevo::aceptar_data() {
    QTest::addColumn<QString>("reparto");
    QTest::addColumn<QString>("para");
    QTest::addColumn<int>("paso");
    QTest::addColumn<QString>("textoPara");

    // The delivery setting and the requested time select the accept step. In these rows, "2" asks
    // who delivers even for a scheduled order, "1" with a time gives AceptarProgramado, and "0" or
    // empty with "Ahora" gives AceptarMinutos. The text sent with the step is the "Para" label as
    // shown.
    QTest::newRow("programado") << u"1"_s << u"Para: 21:00"_s
                                << int(PasoAceptacion::AceptarProgramado)
                                << u"21:00 (entre 21:00 y 21:15)"_s;
    QTest::newRow("ahora") << u"0"_s << u"Para: Ahora"_s << int(PasoAceptacion::AceptarMinutos)
                           << u"Ahora"_s;
    QTest::newRow("quién reparte antes que la hora")
        << u"2"_s << u"Para: 21:00"_s << int(PasoAceptacion::QuienReparte)
        << u"21:00 (entre 21:00 y 21:15)"_s;
    QTest::newRow("reparto vacío")
        << QString() << u"Para: Ahora"_s << int(PasoAceptacion::AceptarMinutos) << u"Ahora"_s;
}

void TestFormPedidoNuevo::aceptar() {
    QFETCH(QString, reparto);
    QFETCH(QString, para);
    QFETCH(int, paso);
    QFETCH(QString, textoPara);
    Ventana e;
    e.estado.ConfigGeneral.reparto = reparto;
    e.estado.Pedido.Para = para;
    FormPedidoNuevo& form = e.Mostrado();
    form.IniciarParpadeo();
    e.Pulsar(u"Aceptar"_s);
    QCOMPARE(e.llamadas.aceptar.size(), 1);
    // The step goes through an int because the data column stores it that way.
    QCOMPARE(int(e.llamadas.aceptar.constFirst().first), paso);
    QCOMPARE(e.llamadas.aceptar.constFirst().second, textoPara);
    // After an accept is chosen the form hides itself, silences once and starts the minute, and
    // blinking stops.
    QVERIFY(!form.isVisible());
    QCOMPARE(e.llamadas.detener, 1);
    QVERIFY(form.TimerSilenciar().isActive());
    QVERIFY(!form.TimerColorFondo().isActive());
}

void TestFormPedidoNuevo::rechazar() {
    Ventana e;
    FormPedidoNuevo& form = e.Mostrado();
    // Rejecting emits RechazoElegido once, then hides and silences exactly like accepting.
    e.Pulsar(u"Rechazar"_s);
    QCOMPARE(e.llamadas.rechazar, 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(e.llamadas.detener, 1);
    QVERIFY(form.TimerSilenciar().isActive());
}

void TestFormPedidoNuevo::botonesSinPasos() {
    // Without the answer windows the order stays on screen, silenced.
    Ventana e;
    // Mostrado only opens a form when none exists, so the form opened here without steps is the
    // one that gets shown.
    FormPedidoNuevo& form = e.Abrir(false);
    e.Mostrado();
    e.Pulsar(u"Aceptar"_s);
    e.Pulsar(u"Rechazar"_s);
    QVERIFY(form.isVisible());
    // Both presses still silence, one Silenciado each, even though neither answer signal is
    // connected.
    QCOMPARE(e.llamadas.detener, 2);
}

QTEST_MAIN(TestFormPedidoNuevo)
#include "tst_formpedidonuevo.moc"
