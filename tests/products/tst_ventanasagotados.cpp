// The sold-out windows and the list behaviour they share with the main window, with real
// windows (offscreen) and real HTTP against the fake backend.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "products/ProductosAgotados.h"
#include "products/PruebaListas.h"
#include "products/ui/FormProductosRechazarIngredientes.h"
#include "products/ui/FormProductosRechazarIngredientesPedido.h"
#include "products/ui/ListaProductosAgotados.h"
#include "support/BackendFalso.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString TextoError = u"Error al intentar marcar/desmarcar el producto como agotado, por "
                           "favor, inténtelo de nuevo"_s;

// A configured desk's state and backend client, without its windows.
struct Entorno {
    Entorno() {
        estado.PasarAHttp();
        estado.Credenciales.idEstablecimiento = 42;
        estado.Credenciales.password = u"pw"_s;
        estado.Credenciales.numconfig = 2;
        backend.Responder(RutaCarta, MenuRestaurante());
        backend.Responder(RutaAgotados, AgotadosConBarbacoa());
        backend.Responder(RutaMarcar, "\"ok\"");
    }

    QStringList Cambios() const {
        QStringList cambios;
        for (const BackendFalso::Peticion& p : backend.Peticiones()) {
            if (p.ruta == RutaMarcar) {
                // "idProducto=11&agotado=s", without the identification and the stamp.
                const qsizetype desde = p.consulta.indexOf(u"idProducto="_s);
                cambios.append(p.consulta.mid(desde).section(u'&', 0, 1));
            }
        }
        return cambios;
    }
    qsizetype PeticionesA(const QString& ruta) const {
        qsizetype n = 0;
        for (const BackendFalso::Peticion& p : backend.Peticiones()) {
            n += p.ruta == ruta ? 1 : 0;
        }
        return n;
    }

    BackendFalso backend;
    Estado estado{backend.URLRechazada(), backend.URLHttp()};
    RelojFijo reloj;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente{estado, reloj, winInet, inet};
    RegistroDialogos dialogos;
    ProductosAgotados productos{estado, cliente};
};

// Makes the window the active one as the window system does, at once: the offscreen platform
// may leave a window shown again inactive, or activate it only after later events.
void Activar(QWidget& ventana) {
    QApplication::setActiveWindow(&ventana);
    QVERIFY(ventana.isActiveWindow());
}

// Shows the menu window and waits for the fill its activation starts.
void Abrir(FormProductosRechazarIngredientes& ventana) {
    ventana.show();
    Activar(ventana);
    QTRY_VERIFY(ventana.ListViewProductosNoIngredientes().topLevelItemCount() > 0);
}

} // namespace

class PruebaVentanasAgotados : public QObject {
    Q_OBJECT

private slots:
    // The clicks of these tests land where they should: a bare list of the same kind toggles a
    // row clicked on its check box and leaves one clicked on its name.
    void clicsDePrueba() {
        Entorno e;
        QTreeWidget lista;
        PrepararListaProductos(lista);
        ListaProductosAgotados relleno(lista, 9735, e.productos, e.dialogos, nullptr);
        relleno.Rellenar(QList<FilaListaProducto>{{u"pr-1"_s, u"Agua"_s, u"1"_s, false}});
        lista.resize(650, 140);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        ClicEnNombre(lista, *lista.topLevelItem(0));
        QCOMPARE(lista.topLevelItem(0)->checkState(0), Qt::Unchecked);
        ClicEnCasilla(lista, *lista.topLevelItem(0));
        QCOMPARE(lista.topLevelItem(0)->checkState(0), Qt::Checked);
        QVERIFY(e.backend.Peticiones().isEmpty());
    }

    // One click toggles the row once, whether it lands on the name or on the check box (which
    // the list toggles by itself first); a second click undoes it.
    void unClicCambiaUnaVez_data() {
        QTest::addColumn<bool>("enCasilla");
        QTest::newRow("en el nombre") << false;
        QTest::newRow("en la casilla") << true;
    }
    void unClicCambiaUnaVez() {
        QFETCH(bool, enCasilla);
        Entorno e;
        FormProductosRechazarIngredientes ventana(e.productos, e.dialogos);
        Abrir(ventana);
        QTreeWidget& lista = ventana.ListViewProductosNoIngredientes();
        QTreeWidgetItem* margarita = FilaDe(lista, u"Pizza margarita"_s);
        QVERIFY(margarita);
        const auto clic = [&] {
            enCasilla ? ClicEnCasilla(lista, *margarita) : ClicEnNombre(lista, *margarita);
        };

        clic();
        QTRY_VERIFY(!ventana.Productos().Ocupada());
        QCOMPARE(e.Cambios(), QStringList{u"idProducto=11&agotado=s"_s});
        QCOMPARE(margarita->checkState(0), Qt::Checked);
        QCOMPARE(lista.currentItem(), margarita);

        clic();
        QTRY_VERIFY(!ventana.Productos().Ocupada());
        QCOMPARE(e.Cambios(),
                 (QStringList{u"idProducto=11&agotado=s"_s, u"idProducto=11&agotado=n"_s}));
        QCOMPARE(margarita->checkState(0), Qt::Unchecked);
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // While a change waits for the backend, clicks on other rows change nothing: a click on a
    // name sends nothing, and a check box the list toggled goes back at once.
    void cambioEnCursoBloqueaOtros() {
        Entorno e;
        FormProductosRechazarIngredientes ventana(e.productos, e.dialogos);
        Abrir(ventana);
        QTreeWidget& lista = ventana.ListViewProductosNoIngredientes();
        e.backend.ResponderAlSoltar(RutaMarcar, "\"ok\"");

        ClicEnNombre(lista, *FilaDe(lista, u"Pizza margarita"_s));
        QTRY_COMPARE(e.Cambios().size(), 1);
        const bool ocupadaDurante = ventana.Productos().Ocupada();
        ClicEnNombre(lista, *FilaDe(lista, u"Agua"_s));
        ClicEnCasilla(lista, *FilaDe(lista, u"Pizza barbacoa"_s));
        ventana.Productos().TerminarComprobacion(); // an activation meanwhile
        ClicEnNombre(lista, *FilaDe(lista, u"Agua"_s));
        e.backend.Soltar(RutaMarcar);
        QTRY_VERIFY(!ventana.Productos().Ocupada());

        QVERIFY(ocupadaDurante);
        QCOMPARE(e.Cambios(), QStringList{u"idProducto=11&agotado=s"_s});
        QCOMPARE(FilasVisibles(lista),
                 (QStringList{u"[x] Pizza margarita"_s, u"[x] Pizza barbacoa"_s, u"[ ] Agua"_s}));
    }

    // The 200 ms after a change keep the list busy without holding up the event loop; then a
    // click works again.
    void esperaTrasCambioNoBloquea() {
        Entorno e;
        FormProductosRechazarIngredientes ventana(e.productos, e.dialogos);
        Abrir(ventana);
        QTreeWidget& lista = ventana.ListViewProductosNoIngredientes();
        QSignalSpy terminado(&ventana.Productos(), &ListaProductosAgotados::CambioTerminado);

        ClicEnNombre(lista, *FilaDe(lista, u"Agua"_s));
        QTRY_COMPARE(terminado.size(), 1);
        QElapsedTimer reloj;
        reloj.start();
        int vueltas = 0;
        QTimer latido;
        connect(&latido, &QTimer::timeout, this, [&] { ++vueltas; });
        latido.start(10);
        QVERIFY(ventana.Productos().Ocupada());
        ClicEnNombre(lista, *FilaDe(lista, u"Pizza margarita"_s));
        QTRY_VERIFY(!ventana.Productos().Ocupada());
        QVERIFY2(reloj.elapsed() >= 150, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY(vueltas >= 5);
        QCOMPARE(e.Cambios(), QStringList{u"idProducto=21&agotado=s"_s});

        ClicEnNombre(lista, *FilaDe(lista, u"Pizza margarita"_s));
        QTRY_COMPARE(e.Cambios().size(), 2);
        QCOMPARE(e.Cambios().constLast(), u"idProducto=11&agotado=s"_s);
    }

    // A change the backend did not take puts the row back and warns once; the sold-out list is
    // asked for again anyway. A connection that fails counts the same as a wrong answer.
    void cambioFallidoDevuelveLaFila() {
        Entorno e;
        FormProductosRechazarIngredientes ventana(e.productos, e.dialogos);
        Abrir(ventana);
        QTreeWidget& lista = ventana.ListViewProductosNoIngredientes();
        e.backend.CerrarConexion(RutaMarcar);
        const qsizetype agotadosAntes = e.PeticionesA(RutaAgotados);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);

        ClicEnCasilla(lista, *FilaDe(lista, u"Pizza barbacoa"_s));
        QTRY_VERIFY(!ventana.Productos().Ocupada());

        QCOMPARE(FilaDe(lista, u"Pizza barbacoa"_s)->checkState(0), Qt::Checked);
        QCOMPARE(e.dialogos.Cajas().size(), 1);
        const RegistroDialogos::Caja& caja = e.dialogos.Cajas().constFirst();
        QCOMPARE(caja.texto, TextoError);
        QCOMPARE(caja.titulo, u"Brinzola"_s);
        QCOMPARE(caja.icono, IconoDialogo::Exclamacion);
        QCOMPARE(caja.botones, BotonesDialogo::Aceptar);
        QCOMPARE(e.PeticionesA(RutaAgotados), agotadosAntes + 1);
    }

    // A row whose key names no product sends nothing and is put back with the warning.
    void claveSinProductoNoSeEnvia() {
        Entorno e;
        e.backend.Responder(RutaCarta, R"({"categorias":[{"productos":[
            {"id":"once","nombre":"Tarta","pvp":4,"fechahoraagotado":null}]}]})");
        FormProductosRechazarIngredientes ventana(e.productos, e.dialogos);
        Abrir(ventana);
        QTreeWidget& lista = ventana.ListViewProductosNoIngredientes();
        e.dialogos.Responder(RespuestaDialogo::Aceptar);

        ClicEnNombre(lista, *FilaDe(lista, u"Tarta"_s));
        QTRY_VERIFY(!ventana.Productos().Ocupada());

        QVERIFY(e.Cambios().isEmpty());
        QCOMPARE(FilasVisibles(lista), QStringList{u"[ ] Tarta"_s});
        QCOMPARE(e.dialogos.Textos(), QStringList{TextoError});
    }

    // A menu that cannot be read leaves the three headers and no rows, without a message, and
    // the next activation asks for the menu again; once it is loaded, activations only renew
    // its sold-out marks. "Hecho" hides the window.
    void activacionRellenaLaLista() {
        Entorno e;
        e.backend.Responder(RutaCarta, BackendFalso::Pagina502());
        FormProductosRechazarIngredientes ventana(e.productos, e.dialogos);
        QCOMPARE(ventana.windowTitle(), u"Productos - Selección Agotados"_s);
        ventana.show();
        Activar(ventana);
        QTRY_COMPARE(e.PeticionesA(RutaCarta), 1);
        QTRY_VERIFY(!ventana.Cargando());
        QTreeWidget& lista = ventana.ListViewProductosNoIngredientes();
        QCOMPARE(lista.topLevelItemCount(), 0);
        QCOMPARE(lista.columnCount(), 3);
        QCOMPARE(lista.headerItem()->text(0), QString());
        QCOMPARE(lista.headerItem()->text(1), u"Producto"_s);
        QCOMPARE(lista.headerItem()->text(2), u"Precio(€)"_s);
        QVERIFY(!lista.header()->isHidden());
        QVERIFY(e.estado.Carta.Vacia());

        QTest::mouseClick(ventana.findChild<QPushButton*>(u"CommandHecho"_s), Qt::LeftButton);
        QVERIFY(!ventana.isVisible());

        e.backend.Responder(RutaCarta, MenuRestaurante());
        Abrir(ventana);
        QCOMPARE(e.PeticionesA(RutaCarta), 2);
        QCOMPARE(FilasVisibles(lista),
                 (QStringList{u"[ ] Pizza margarita"_s, u"[x] Pizza barbacoa"_s, u"[ ] Agua"_s}));
        const QTreeWidgetItem* margarita = FilaDe(lista, u"Pizza margarita"_s);
        QCOMPARE(margarita->text(2), u"9,5"_s);
        QVERIFY(margarita->textAlignment(2) & Qt::AlignRight);
        QCOMPARE(margarita->data(0, Qt::UserRole).toString(), u"pr-11"_s);
        QCOMPARE(lista.columnWidth(1), (9735 - 500 - 850 - 320 + 7) / 15);

        // The barbecue pizza is available again at the backend. Another window is used, then
        // this one again.
        e.backend.Responder(RutaAgotados, "[]");
        const qsizetype agotadosAntes = e.PeticionesA(RutaAgotados);
        QWidget otra;
        otra.show();
        Activar(otra);
        QVERIFY(!ventana.isActiveWindow());
        QCOMPARE(e.PeticionesA(RutaAgotados), agotadosAntes);
        Activar(ventana);
        QTRY_COMPARE(FilaDe(lista, u"Pizza barbacoa"_s)->checkState(0), Qt::Unchecked);
        QCOMPARE(e.PeticionesA(RutaCarta), 2);
        QCOMPARE(e.PeticionesA(RutaAgotados), agotadosAntes + 1);
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // A sold-out answer that cannot be read empties the main list but leaves the menu's marks
    // as the last readable one set them.
    void agotadosIlegiblesNoTocanLaCarta() {
        Entorno e;
        std::optional<QList<FilaListaProducto>> mostradas;
        int veces = 0;
        QObject::connect(&e.productos, &ProductosAgotados::ListaAgotadosRecibida,
                         [&](const std::optional<QList<FilaListaProducto>>& filas) {
                             mostradas = filas;
                             ++veces;
                         });
        bool cargada = false;
        e.productos.CargarCarta([&cargada] { cargada = true; });
        QVERIFY(!cargada); // nothing waits for the answer
        QTRY_VERIFY(cargada);
        e.productos.ObtenerProductosAgotados();
        QCOMPARE(veces, 0);
        QTRY_COMPARE(veces, 1);
        QCOMPARE(mostradas->size(), 1);

        e.backend.Responder(RutaAgotados, BackendFalso::Pagina502());
        e.productos.ObtenerProductosAgotados();
        QTRY_COMPARE(veces, 2);
        QVERIFY(!mostradas.has_value());
        QCOMPARE(e.estado.Carta.categorias[0][1].fechahoraagotado, u"2022-08-05 20:00"_s);
    }

    // Two downloads on their way at once: a late answer of the first does not undo what the
    // second, already applied, said.
    void agotadosTardiosNoDeshacenLosNuevos() {
        Entorno e;
        QList<std::optional<QList<FilaListaProducto>>> mostradas;
        QObject::connect(
            &e.productos, &ProductosAgotados::ListaAgotadosRecibida,
            [&](const std::optional<QList<FilaListaProducto>>& filas) { mostradas.append(filas); });
        bool cargada = false;
        e.productos.CargarCarta([&cargada] { cargada = true; });
        QTRY_VERIFY(cargada);
        e.backend.ResponderTarde(RutaAgotados, AgotadosConBarbacoa(), 1500);
        const qsizetype antes = e.PeticionesA(RutaAgotados);
        e.productos.ObtenerProductosAgotados();
        QTRY_COMPARE(e.PeticionesA(RutaAgotados), antes + 1);
        e.backend.Responder(RutaAgotados, "[]");
        e.productos.ObtenerProductosAgotados();
        QTRY_COMPARE(mostradas.size(), 1);
        QCOMPARE(mostradas.first()->size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!e.productos.Descargando(), 10000);
        QCOMPARE(mostradas.size(), 1);
        QVERIFY(!e.estado.Carta.categorias[0][1].fechahoraagotado.has_value());
    }

    // A menu whose answer arrives after a newer sold-out list has been shown keeps that list's
    // marks, not its own older ones.
    void cartaTardiaConservaLosAgotadosNuevos() {
        Entorno e;
        int mostradas = 0;
        QObject::connect(
            &e.productos, &ProductosAgotados::ListaAgotadosRecibida,
            [&mostradas](const std::optional<QList<FilaListaProducto>>&) { ++mostradas; });
        e.backend.ResponderAlSoltar(RutaCarta, MenuRestaurante());
        e.backend.Responder(RutaAgotados, "[]");
        bool cargada = false;
        e.productos.CargarCarta([&cargada] { cargada = true; });
        QTRY_COMPARE(e.PeticionesA(RutaCarta), 1);
        e.productos.ObtenerProductosAgotados();
        QTRY_COMPARE(mostradas, 1);
        QVERIFY(!cargada);
        e.backend.Soltar(RutaCarta);
        QTRY_VERIFY(cargada);
        QVERIFY(!e.estado.Carta.Vacia());
        // The menu says the barbecue pizza is sold out; the newer list said nothing is.
        QVERIFY(!e.estado.Carta.categorias[0][1].fechahoraagotado.has_value());
        QVERIFY(!e.productos.Descargando());
    }

    // The per-order window lists the order's products priced in euros; "Hecho" confirms the
    // rejection and goes only once it was sent; "Cancelar" goes back to the reject window.
    void ventanaDelPedido() {
        Entorno e;
        LineaProducto linea;
        linea.Nombre = u"Agua - con gas"_s;
        e.estado.Pedido.Productos = {linea};
        bool enviada = false;
        QStringList llamadas;
        GanchosProductosPedido ganchos;
        ganchos.CancelarPedido = [&](std::function<void(bool)> fin) {
            llamadas.append(u"cancelar"_s);
            fin(enviada);
        };
        FormProductosRechazarIngredientesPedido ventana(e.productos, e.dialogos, ganchos);
        QObject::connect(&ventana, &FormProductosRechazarIngredientesPedido::RechazoElegido,
                         [&] { llamadas.append(u"rechazo"_s); });
        QCOMPARE(ventana.windowTitle(), u"Productos Pedido - Selección Agotados"_s);
        ventana.CargarListaProductos();
        QVERIFY(ventana.Cargando());
        // The order the list is for is the one when the fill started.
        e.estado.Pedido.Productos.clear();
        QTRY_VERIFY(!ventana.Cargando());
        QTreeWidget& lista = ventana.ListViewProductosNoIngredientes();
        QCOMPARE(FilasVisibles(lista), QStringList{u"[ ] Agua"_s});
        QCOMPARE(lista.topLevelItem(0)->text(2), u"1,2 €"_s);
        auto* hecho = ventana.findChild<QPushButton*>(u"CommandHecho"_s);
        auto* cancelar = ventana.findChild<QPushButton*>(u"butCerrar"_s);
        QCOMPARE(cancelar->text(), u"Cancelar"_s);

        ventana.show();
        QTest::mouseClick(hecho, Qt::LeftButton);
        QVERIFY(ventana.isVisible());
        enviada = true;
        QTest::mouseClick(hecho, Qt::LeftButton);
        QVERIFY(!ventana.isVisible());

        ventana.show();
        QTest::mouseClick(cancelar, Qt::LeftButton);
        QVERIFY(!ventana.isVisible());
        QCOMPARE(llamadas, (QStringList{u"cancelar"_s, u"cancelar"_s, u"rechazo"_s}));
    }

    // The per-order list is asked for again, for another order, while the first fill's menu is
    // still on its way: the first fill's end shows nothing, and only the second order's rows
    // stand once the menu has arrived.
    void segundaCargaMientrasLlegaLaPrimera() {
        Entorno e;
        e.backend.ResponderAlSoltar(RutaCarta, MenuRestaurante());
        GanchosProductosPedido ganchos;
        FormProductosRechazarIngredientesPedido ventana(e.productos, e.dialogos, ganchos);
        QTreeWidget& lista = ventana.ListViewProductosNoIngredientes();
        Pedido primero;
        LineaProducto agua;
        agua.Nombre = u"Agua - con gas"_s;
        primero.Productos = {agua};
        Pedido segundo;
        LineaProducto pizza;
        pizza.Nombre = u"Pizza margarita"_s;
        segundo.Productos = {pizza};

        // Every row the list ever shows.
        QStringList mostradas;
        QObject::connect(lista.model(), &QAbstractItemModel::rowsInserted, &ventana,
                         [&](const QModelIndex&, int primera, int ultima) {
                             for (int i = primera; i <= ultima; ++i) {
                                 mostradas.append(lista.topLevelItem(i)->text(1));
                             }
                         });

        ventana.CargarListaProductos(&primero);
        QTRY_COMPARE(e.PeticionesA(RutaCarta), 1);
        ventana.CargarListaProductos(&segundo);
        QVERIFY(ventana.Cargando());
        QCOMPARE(lista.topLevelItemCount(), 0);

        e.backend.Soltar(RutaCarta);
        QTRY_VERIFY(!ventana.Cargando());
        QVERIFY(QTest::qWaitFor([&] { return !e.productos.Descargando(); }));
        QCOMPARE(FilasVisibles(lista), QStringList{u"[ ] Pizza margarita"_s});
        QCOMPARE(mostradas, QStringList{u"Pizza margarita"_s});
    }
};

QTEST_MAIN(PruebaVentanasAgotados)
#include "tst_ventanasagotados.moc"
