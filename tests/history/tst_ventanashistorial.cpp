// The history windows on the offscreen platform, searching and fetching over the real transports
// against the fake backend: the filters and the request they send, the at-least-one rules, the
// date checks, a failed search, overlapping searches, the choice of a line, clicks while an order
// is on its way, and the cancel button's rule in the past-order window. Nothing here touches the
// desk's current order.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "history/BusquedaPedidos.h"
#include "history/ui/FormPedidoAnterior.h"
#include "history/ui/FormPedidosAnteriores.h"
#include "orders/LeerPedido.h"
#include "support/BackendFalso.h"
#include "support/DatosPedido.h"
#include "support/EsperarHistorial.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString Cabecera = u"idEstablecimiento=31&passwordconfig=pw&numconfig=2"_s;

QByteArray Resultado(const QString& lineas, int numero = 2, const QString& mensaje = QString()) {
    return (u"{\"totalnumpedidos\":"_s + QString::number(numero) +
            u",\"totalimportepedidos\":\"32,00\",\"totalimportepedidosbruto\":\"35,20\","
            "\"pedidos\":\""_s +
            lineas + u"\",\"mensaje\":\""_s + mensaje + u"\"}"_s)
        .toUtf8();
}

const QString DosLineas = u"1523 - 21:02 - Luis - 12,00€#1524 - 21:10 - <b>Ana</b> - 20,00€"_s;

// A desk's state, transports and dialogs for one window, and what its hooks were asked to do.
class Entorno {
public:
    Entorno()
        : estado(backend.URLRechazada(), backend.URLHttp()), cliente(estado, reloj, winInet, inet) {
        estado.PasarAHttp();
        estado.Credenciales.idEstablecimiento = 31;
        estado.Credenciales.password = u"pw"_s;
        estado.Credenciales.numconfig = 2;
        estado.ConfigGeneral.numeropedidoshistorico = 50;
        estado.ConfigGeneral.rechazaraceptado = 1;
        // An order waiting for its answer: nothing the history does may replace it.
        estado.AnunciarPedido();
        estado.Pedido.NumeroPedido = u"55"_s;
        estado.PedidoEnCurso = u"55"_s;
    }

    std::unique_ptr<FormPedidosAnteriores> Ventana() {
        auto v = std::make_unique<FormPedidosAnteriores>(estado, cliente, dialogos, reloj);
        QObject::connect(v.get(), &FormPedidosAnteriores::PedidoElegido,
                         [this](const PedidoLeido& leido) {
                             llamadas.append(u"ver "_s + leido.pedido.NumeroPedido);
                             textoLeido = leido.texto;
                         });
        QObject::connect(v.get(), &FormPedidosAnteriores::ReimpresionElegida,
                         [this](Reimpresion r, const Pedido& pedido) {
                             const QString nombre = r == Reimpresion::Ticket   ? u"ticket"_s
                                                    : r == Reimpresion::Cocina ? u"cocina"_s
                                                                               : u"completo"_s;
                             llamadas.append(nombre + u" "_s + pedido.NumeroPedido);
                         });
        v->show();
        return v;
    }

    QStringList Busquedas() const {
        QStringList consultas;
        for (QString c : backend.Consultas(RutaPedidos)) {
            // Without the time stamp, always last.
            consultas.append(c.left(c.indexOf(u"&fha="_s)));
        }
        return consultas;
    }

    bool EstadoIntacto() const {
        return estado.Pedido.NumeroPedido == u"55"_s && estado.PedidoEnCurso == u"55"_s &&
               estado.PedidoPendiente();
    }

    BackendFalso backend;
    Estado estado;
    RelojFijo reloj{QDateTime(QDate(2022, 8, 5), QTime(21, 30))};
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    RegistroDialogos dialogos;
    QStringList llamadas;
    QString textoLeido;
};

template <class T = QPushButton> T* Control(QWidget& ventana, const QString& nombre) {
    T* control = ventana.findChild<T*>(nombre);
    if (control == nullptr) {
        qFatal("missing control %s", qPrintable(nombre));
    }
    return control;
}

QString Texto(QWidget& v, const QString& nombre) {
    return Control<QLabel>(v, nombre)->text();
}

QStringList Lineas(QWidget& v) {
    QStringList lineas;
    auto* lista = Control<QListWidget>(v, u"ListPedidosAnteriores"_s);
    for (int i = 0; i < lista->count(); ++i) {
        lineas.append(lista->item(i)->text());
    }
    return lineas;
}

// Near the left edge: option buttons and check boxes answer only on their box and caption.
void Pulsar(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
}

// A click, and what it sent to the backend handled.
void Clic(QWidget* control) {
    Pulsar(control);
    if (auto* historial = qobject_cast<FormPedidosAnteriores*>(control->window())) {
        QVERIFY(EsperarBusqueda(*historial));
        QVERIFY(EsperarPedido(*historial));
    }
}

// The search with the filters as they stand, its answer handled.
void Buscar(FormPedidosAnteriores& v) {
    v.BuscarPedidos();
    QVERIFY(EsperarBusqueda(v));
}

QListWidgetItem* Elegir(QWidget& v, int fila) {
    auto* lista = Control<QListWidget>(v, u"ListPedidosAnteriores"_s);
    QListWidgetItem* item = lista->item(fila);
    lista->setCurrentItem(item);
    return item;
}

} // namespace

class PruebaVentanasHistorial : public QObject {
    Q_OBJECT

private slots:
    // The window as it loads, its first search with the defaults, the lines shown exactly as
    // sent, the totals and the backend's message; "Últimos 50" sends its count.
    void busquedaInicial() {
        Entorno e;
        e.backend.Responder(RutaPedidos, Resultado(DosLineas, 2, u"<i>Solo 2</i>"_s));
        auto v = e.Ventana();
        QCOMPARE(v->windowTitle(), u"Últimos Pedidos"_s);
        QVERIFY(Control<QRadioButton>(*v, u"OptBuscarPedidos_0"_s)->isChecked());
        QCOMPARE(Control<QRadioButton>(*v, u"OptBuscarPedidos_3"_s)->text(), u"Últimos 50"_s);
        QCOMPARE(Control<QDateTimeEdit>(*v, u"DTDesde"_s)->date(), QDate(2022, 7, 29));
        QCOMPARE(Control<QDateTimeEdit>(*v, u"DTHasta"_s)->date(), QDate(2022, 8, 5));
        QVERIFY(Control<QGroupBox>(*v, u"FrameOrigen"_s)->isHidden());
        QVERIFY(e.Busquedas().isEmpty());

        Buscar(*v);
        QCOMPARE(e.Busquedas(), QStringList{Cabecera + u"&opcion=0&fp=0&estado=1&fe=0&origen=0"_s});
        QCOMPARE(Lineas(*v), (QStringList{u"1523 - 21:02 - Luis - 12,00€"_s,
                                          u"1524 - 21:10 - <b>Ana</b> - 20,00€"_s}));
        QCOMPARE(Texto(*v, u"labnumpedidos"_s), u"2"_s);
        QCOMPARE(Texto(*v, u"labimportetotal"_s), u"32,00€"_s);
        QCOMPARE(Texto(*v, u"labimportetotalbruto"_s), u"35,20€"_s);
        QLabel* estadoBusqueda = Control<QLabel>(*v, u"labMsgEstadoBuscarPed"_s);
        QCOMPARE(estadoBusqueda->text(), u"<i>Solo 2</i>"_s);
        QCOMPARE(estadoBusqueda->textFormat(), Qt::PlainText);

        e.backend.Responder(RutaPedidos, Resultado(DosLineas));
        Clic(Control<QRadioButton>(*v, u"OptBuscarPedidos_3"_s));
        QCOMPARE(e.Busquedas().last(),
                 Cabecera + u"&opcion=3&fp=0&numeroPedidos=50&estado=1&fe=0&origen=0"_s);
        QVERIFY(estadoBusqueda->text().isEmpty());
        Clic(Control<QRadioButton>(*v, u"OptFormaPago_2"_s));
        Clic(Control<QRadioButton>(*v, u"OptFormaEnvio_1"_s));
        QVERIFY(e.Busquedas().last().endsWith(
            u"&opcion=3&fp=2&numeroPedidos=50&estado=1&fe=1&origen=0"_s));
        QCOMPARE(e.Busquedas().size(), 4);
        QVERIFY(e.dialogos.Cajas().isEmpty());

        Clic(Control(*v, u"butCerrar"_s));
        QVERIFY(!v->isVisible());
        QVERIFY(e.EstadoIntacto());
    }

    // The origin frame follows webparticular as the window loads.
    void marcoOrigen() {
        Entorno e;
        e.estado.ConfigGeneral.webparticular = true;
        auto v = e.Ventana();
        QVERIFY(Control<QGroupBox>(*v, u"FrameOrigen"_s)->isVisible());
    }

    // A click on a date picker selects "Por fecha:" and searches; with it selected a change of
    // date waits for "Aplicar", and a from-date after the to-date is refused without a request.
    void fechas() {
        Entorno e;
        e.backend.Responder(RutaPedidos, Resultado(DosLineas));
        auto v = e.Ventana();
        auto* desde = Control<QDateTimeEdit>(*v, u"DTDesde"_s);
        auto* hasta = Control<QDateTimeEdit>(*v, u"DTHasta"_s);
        auto* porFecha = Control<QRadioButton>(*v, u"OptBuscarPedidos_2"_s);

        // On the date's text, as a hand would: the press alone changes no date.
        Clic(desde->findChild<QLineEdit*>());
        QTRY_COMPARE(e.Busquedas().size(), 1);
        QVERIFY(EsperarBusqueda(*v));
        QVERIFY(porFecha->isChecked());
        QVERIFY2(
            e.Busquedas()[0].endsWith(
                u"&opcion=2&fp=0&fechaini=29072022&fechafin=05082022&estado=1&fe=0&origen=0"_s),
            qPrintable(e.Busquedas()[0]));

        Clic(Control<QRadioButton>(*v, u"OptBuscarPedidos_1"_s));
        QVERIFY(e.Busquedas().last().endsWith(u"&opcion=1&fp=0&estado=1&fe=0&origen=0"_s));
        hasta->setDate(QDate(2022, 8, 4));
        QVERIFY(EsperarBusqueda(*v));
        QVERIFY(porFecha->isChecked());
        QCOMPARE(e.Busquedas().size(), 3);
        QVERIFY(e.Busquedas().last().contains(u"&fechaini=29072022&fechafin=04082022&"_s));

        desde->setDate(QDate(2022, 8, 6));
        QCOMPARE(e.Busquedas().size(), 3);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        Clic(Control(*v, u"botBuscarPedidos"_s));
        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"La fecha desde no puede ser mayor que la fecha hasta"_s});
        QCOMPARE(e.Busquedas().size(), 3);
        QCOMPARE(Lineas(*v).size(), 2);

        // The same day at both ends is a valid range, whatever the times of day.
        desde->setDateTime(QDateTime(QDate(2022, 8, 4), QTime(23, 0)));
        hasta->setDateTime(QDateTime(QDate(2022, 8, 4), QTime(1, 0)));
        Clic(Control(*v, u"botBuscarPedidos"_s));
        QCOMPARE(e.Busquedas().size(), 4);
        QVERIFY(e.Busquedas().last().contains(u"&fechaini=04082022&fechafin=04082022&"_s));

        // "Aplicar" also brings "Por fecha:" back from another option.
        Clic(Control<QRadioButton>(*v, u"OptBuscarPedidos_0"_s));
        Clic(Control(*v, u"botBuscarPedidos"_s));
        QVERIFY(porFecha->isChecked());
        QCOMPARE(e.Busquedas().size(), 6);
        QVERIFY(e.Busquedas().last().contains(u"&opcion=2&"_s));
        QCOMPARE(e.dialogos.Cajas().size(), 1);
    }

    // Each pair of boxes keeps one ticked: unticking the last one ticks it again, searches with
    // it and warns; any other click searches with the pair as it is.
    void casillas() {
        Entorno e;
        e.backend.Responder(RutaPedidos, Resultado(DosLineas));
        e.estado.ConfigGeneral.webparticular = true;
        auto v = e.Ventana();
        auto* aceptados = Control<QCheckBox>(*v, u"CheckEstAceptados"_s);
        auto* rechazados = Control<QCheckBox>(*v, u"CheckEstRechazados"_s);
        auto* brinzola = Control<QCheckBox>(*v, u"CheckOriBrinzola"_s);
        auto* web = Control<QCheckBox>(*v, u"CheckOriWebParticular"_s);
        const auto ultima = [&e] {
            const QString c = e.Busquedas().last();
            return c.mid(c.indexOf(u"&estado="_s));
        };

        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        Clic(aceptados);
        QVERIFY(aceptados->isChecked());
        QCOMPARE(e.Busquedas().size(), 1);
        QCOMPARE(ultima(), u"&estado=1&fe=0&origen=0"_s);
        QCOMPARE(e.dialogos.Textos(), QStringList{u"Debe seleccionar al menos un estado"_s});

        Clic(rechazados);
        QCOMPARE(ultima(), u"&estado=0&fe=0&origen=0"_s);
        Clic(aceptados);
        QCOMPARE(ultima(), u"&estado=2&fe=0&origen=0"_s);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        Clic(rechazados);
        QVERIFY(rechazados->isChecked());
        QVERIFY(!aceptados->isChecked());
        QCOMPARE(ultima(), u"&estado=2&fe=0&origen=0"_s);

        Clic(brinzola);
        QCOMPARE(ultima(), u"&estado=2&fe=0&origen=2"_s);
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        Clic(web);
        QVERIFY(web->isChecked());
        QCOMPARE(ultima(), u"&estado=2&fe=0&origen=2"_s);
        Clic(brinzola);
        QCOMPARE(ultima(), u"&estado=2&fe=0&origen=0"_s);
        Clic(web);
        QCOMPARE(ultima(), u"&estado=2&fe=0&origen=1"_s);

        QCOMPARE(e.Busquedas().size(), 8);
        QCOMPARE(e.dialogos.Textos(), (QStringList{u"Debe seleccionar al menos un estado"_s,
                                                   u"Debe seleccionar al menos un estado"_s,
                                                   u"Debe seleccionar al menos un origen"_s}));
    }

    // A search that fails keeps "Cargando..." and the zeros, and says so; that line, like no
    // line at all, is not an order. The next search clears the failure.
    void busquedaFallida() {
        Entorno e;
        e.backend.CerrarConexion(RutaPedidos);
        auto v = e.Ventana();
        Buscar(*v);
        QCOMPARE(Lineas(*v), QStringList{u"Cargando..."_s});
        QCOMPARE(Texto(*v, u"labnumpedidos"_s), u"0"_s);
        QCOMPARE(Texto(*v, u"labimportetotal"_s), u"0.00€"_s);
        QCOMPARE(Texto(*v, u"labimportetotalbruto"_s), u"0.00€"_s);
        QCOMPARE(Texto(*v, u"labMsgEstadoBuscarPed"_s), TextoBusquedaFallida());

        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        Clic(Control(*v, u"butVerPedido"_s));
        auto* lista = Control<QListWidget>(*v, u"ListPedidosAnteriores"_s);
        const QPoint cargando = lista->visualItemRect(lista->item(0)).center();
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, cargando);
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, cargando);
        QCOMPARE(e.dialogos.Textos(),
                 (QStringList{u"Debe seleccionar un pedido"_s, u"Debe seleccionar un pedido"_s}));
        QVERIFY(e.backend.Consultas(RutaPedido).isEmpty());
        QVERIFY(e.llamadas.isEmpty());

        e.backend.Responder(RutaPedidos, Resultado(DosLineas));
        Buscar(*v);
        QCOMPARE(Lineas(*v).size(), 2);
        QVERIFY(Texto(*v, u"labMsgEstadoBuscarPed"_s).isEmpty());
    }

    // While a search is on its way the list says "Cargando..." beside zeros. A filter clicked
    // meanwhile sends nothing then; once the answer is in, that answer (to filters no longer
    // chosen) is never shown and the search goes again with the last filters.
    void busquedasSolapadas() {
        Entorno e;
        e.backend.Responder(RutaPedidos, Resultado(DosLineas));
        auto v = e.Ventana();
        Buscar(*v);
        auto* lista = Control<QListWidget>(*v, u"ListPedidosAnteriores"_s);
        QStringList mostradas;
        connect(lista->model(), &QAbstractItemModel::rowsInserted, v.get(),
                [&](const QModelIndex&, int primera, int ultima) {
                    for (int i = primera; i <= ultima; ++i) {
                        mostradas.append(lista->item(i)->text());
                    }
                });

        e.backend.ResponderAlSoltar(RutaPedidos, Resultado(u"1 - antigua - x"_s, 1));
        v->BuscarPedidos();
        QVERIFY(v->Buscando());
        QCOMPARE(Lineas(*v), QStringList{u"Cargando..."_s});
        QCOMPARE(Texto(*v, u"labnumpedidos"_s), u"0"_s);
        QCOMPARE(Texto(*v, u"labimportetotal"_s), u"0.00€"_s);
        QCOMPARE(Texto(*v, u"labimportetotalbruto"_s), u"0.00€"_s);
        QTRY_COMPARE(e.Busquedas().size(), 2);
        // Taken by the server with the held answer; the next search gets this one.
        e.backend.Responder(RutaPedidos, Resultado(u"2 - nueva - x"_s, 1));
        Pulsar(Control<QRadioButton>(*v, u"OptFormaPago_1"_s));
        Pulsar(Control<QRadioButton>(*v, u"OptFormaEnvio_2"_s));
        QVERIFY(v->Buscando());
        e.backend.Soltar(RutaPedidos);
        QVERIFY(EsperarBusqueda(*v));

        QCOMPARE(e.Busquedas().size(), 3);
        QVERIFY(e.Busquedas()[1].endsWith(u"&fp=0&estado=1&fe=0&origen=0"_s));
        QVERIFY(e.Busquedas()[2].endsWith(u"&fp=1&estado=1&fe=2&origen=0"_s));
        QCOMPARE(Lineas(*v), QStringList{u"2 - nueva - x"_s});
        QVERIFY2(!mostradas.contains(u"1 - antigua - x"_s), qPrintable(mostradas.join(u'|')));
        QCOMPARE(Texto(*v, u"labnumpedidos"_s), u"1"_s);
    }

    // Dates refused by a search asked for while another one is on its way: that answer is shown,
    // as the list keeps its lines whenever a search is refused, with the warning; nothing more
    // is sent.
    void busquedaRechazadaMientrasEspera() {
        Entorno e;
        e.backend.ResponderAlSoltar(RutaPedidos, Resultado(DosLineas));
        auto v = e.Ventana();
        v->BuscarPedidos();
        QTRY_COMPARE(e.Busquedas().size(), 1);
        auto* desde = Control<QDateTimeEdit>(*v, u"DTDesde"_s);
        desde->setDate(QDate(2022, 8, 6));
        QVERIFY(Control<QRadioButton>(*v, u"OptBuscarPedidos_2"_s)->isChecked());
        QVERIFY(e.dialogos.Cajas().isEmpty());
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        e.backend.Soltar(RutaPedidos);
        QVERIFY(EsperarBusqueda(*v));
        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"La fecha desde no puede ser mayor que la fecha hasta"_s});
        QCOMPARE(e.Busquedas().size(), 1);
        QCOMPARE(Lineas(*v).size(), 2);
        QCOMPARE(Texto(*v, u"labnumpedidos"_s), u"2"_s);
    }

    // "Ver Pedido", a double click and the three print buttons fetch the selected line's order
    // into a copy of their own and hand it on; an order that cannot be fetched does nothing.
    void lineaElegida() {
        Entorno e;
        e.backend.Responder(RutaPedidos, Resultado(DosLineas));
        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"1524"_s)
                                            .Estado(u"Entregado"_s)
                                            .Minutos(u"20"_s)
                                            .Pagado()
                                            .AceptadoEl(u"05/08/2022 21:12"_s)
                                            .Bytes());
        auto v = e.Ventana();
        Buscar(*v);
        Elegir(*v, 1);
        Clic(Control(*v, u"butVerPedido"_s));
        Clic(Control(*v, u"butImprimirPedAnt"_s));
        Clic(Control(*v, u"butImprimirPedAntCocina"_s));
        Clic(Control(*v, u"butImprimirPedAntCompleto"_s));
        auto* lista = Control<QListWidget>(*v, u"ListPedidosAnteriores"_s);
        const QPoint segunda = lista->visualItemRect(lista->item(1)).center();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, segunda);
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, segunda);
        QVERIFY(EsperarPedido(*v));
        QCOMPARE(e.llamadas, (QStringList{u"ver 1524"_s, u"ticket 1524"_s, u"cocina 1524"_s,
                                          u"completo 1524"_s, u"ver 1524"_s}));
        QVERIFY(e.textoLeido.startsWith(u"1524\r\n\r\nProductos: "_s));
        const QStringList pedidas = e.backend.Consultas(RutaPedido);
        QCOMPARE(pedidas.size(), 5);
        QVERIFY(pedidas[0].contains(u"&idPedidoEst=1524&"_s));
        QVERIFY(e.EstadoIntacto());

        e.backend.Responder(RutaPedido, "error");
        Clic(Control(*v, u"butVerPedido"_s));
        Clic(Control(*v, u"butImprimirPedAnt"_s));
        QCOMPARE(e.llamadas.size(), 5);
        QVERIFY(e.dialogos.Cajas().isEmpty());
        QVERIFY(e.EstadoIntacto());
    }

    // A click on any of the line's buttons while its order is on its way sends nothing: one
    // request, one view. Once it is in, the next click fetches again.
    void clicMientrasLlegaElPedido() {
        Entorno e;
        e.backend.Responder(RutaPedidos, Resultado(DosLineas));
        e.backend.ResponderAlSoltar(RutaPedido, ConstructorTextoPedido::Anterior(u"1524"_s)
                                                    .Estado(u"Entregado"_s)
                                                    .Minutos(u"20"_s)
                                                    .Pagado()
                                                    .Bytes());
        auto v = e.Ventana();
        Buscar(*v);
        Elegir(*v, 1);
        Pulsar(Control(*v, u"butVerPedido"_s));
        QVERIFY(v->ObteniendoPedido());
        Pulsar(Control(*v, u"butImprimirPedAnt"_s));
        Pulsar(Control(*v, u"butVerPedido"_s));
        QTRY_COMPARE(e.backend.Consultas(RutaPedido).size(), 1);
        e.backend.Soltar(RutaPedido);
        QVERIFY(EsperarPedido(*v));
        QCOMPARE(e.backend.Consultas(RutaPedido).size(), 1);
        QCOMPARE(e.llamadas, QStringList{u"ver 1524"_s});

        Clic(Control(*v, u"butImprimirPedAntCocina"_s));
        QCOMPARE(e.backend.Consultas(RutaPedido).size(), 2);
        QCOMPARE(e.llamadas, (QStringList{u"ver 1524"_s, u"cocina 1524"_s}));
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // The past-order window: an order put into it while another is on its way stays (the one
    // fetched is dropped), and a second fetch asked for meanwhile sends nothing.
    void pedidoAnteriorSustituidoMientrasLlega() {
        Entorno e;
        e.backend.ResponderAlSoltar(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                                    .Estado(u"Aceptado"_s)
                                                    .Minutos(u"20"_s)
                                                    .Pagado()
                                                    .Bytes());
        FormPedidoAnterior v(e.estado, e.cliente, e.dialogos);
        std::optional<bool> primero;
        v.VerPedido(u"77"_s, [&primero](bool mostrado) { primero = mostrado; });
        QVERIFY(v.ObteniendoPedido());
        std::optional<bool> segundo;
        v.VerPedido(u"78"_s, [&segundo](bool mostrado) { segundo = mostrado; });
        QCOMPARE(segundo, std::optional<bool>(false));
        PedidoLeido otro;
        otro.texto = LeerPedido(QString::fromUtf8(ConstructorTextoPedido::Anterior(u"88"_s)
                                                      .Estado(u"Entregado"_s)
                                                      .Minutos(u"20"_s)
                                                      .Pagado()
                                                      .Bytes()),
                                e.estado.ConfigGeneral, otro.pedido)
                         .texto;
        v.Mostrar(otro);
        QTRY_COMPARE(e.backend.Consultas(RutaPedido).size(), 1);
        e.backend.Soltar(RutaPedido);
        QVERIFY(EsperarPedido(v));
        QCOMPARE(primero, std::optional<bool>(false));
        QCOMPARE(v.PedidoMostrado().NumeroPedido, u"88"_s);
        QCOMPARE(Texto(v, u"LabNPedido"_s), u"88"_s);
        QCOMPARE(e.backend.Consultas(RutaPedido).size(), 1);

        QVERIFY(VerPedidoHastaElFin(v, u"77"_s));
        QCOMPARE(Texto(v, u"LabNPedido"_s), u"77"_s);
        QVERIFY(e.EstadoIntacto());
    }

    // "Cancelar Pedido" by the order's state, rechazaraceptado and the payment state.
    void reglaCancelar_data() {
        QTest::addColumn<QString>("estadoPedido");
        QTest::addColumn<int>("regla");
        QTest::addColumn<bool>("pagado");
        QTest::addColumn<bool>("visible");
        QTest::newRow("sin responder") << u"Pendiente"_s << 1 << true << false;
        QTest::newRow("rechazado") << u"Rechazado"_s << 1 << true << false;
        QTest::newRow("1 aceptado sin pagar") << u"Aceptado"_s << 1 << false << true;
        QTest::newRow("2 en reparto pagado") << u"En reparto"_s << 2 << true << true;
        QTest::newRow("2 aceptado sin pagar") << u"Aceptado"_s << 2 << false << false;
        QTest::newRow("3 entregado sin pagar") << u"Entregado"_s << 3 << false << true;
        QTest::newRow("3 preparado pagado") << u"Preparado"_s << 3 << true << false;
        QTest::newRow("0 pagado") << u"Aceptado"_s << 0 << true << false;
        QTest::newRow("4 pagado") << u"Aceptado"_s << 4 << true << false;
    }
    void reglaCancelar() {
        QFETCH(QString, estadoPedido);
        QFETCH(int, regla);
        QFETCH(bool, pagado);
        Entorno e;
        e.estado.ConfigGeneral.rechazaraceptado = static_cast<qint16>(regla);
        e.backend.Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                            .Estado(estadoPedido)
                                            .Minutos(u"20"_s)
                                            .Pagado(pagado)
                                            .Bytes());
        QStringList canceladas;
        FormPedidoAnterior v(e.estado, e.cliente, e.dialogos);
        QObject::connect(&v, &FormPedidoAnterior::CancelacionElegida,
                         [&](const Pedido& pedido) { canceladas.append(pedido.NumeroPedido); });
        QVERIFY(VerPedidoHastaElFin(v, u"77"_s));
        v.show();
        QCOMPARE(v.windowTitle(), u"Pedido"_s);
        QCOMPARE(Texto(v, u"LabCabNPedido"_s), u"Nº Pedido:"_s);
        QCOMPARE(Texto(v, u"LabNPedido"_s), u"77"_s);
        const QString legible = Control<QPlainTextEdit>(v, u"txtPedidoAnt"_s)->toPlainText();
        QVERIFY2(legible.startsWith(u"77"_s) && legible.contains(u"1 X Pizza margarita 9,50€"_s),
                 qPrintable(legible));
        QPushButton* cancelar = Control(v, u"Rechazar"_s);
        QTEST(cancelar->isVisible(), "visible");
        if (cancelar->isVisible()) {
            Clic(cancelar);
            QCOMPARE(canceladas, QStringList{u"77"_s});
        }
        QVERIFY(e.EstadoIntacto());
    }
};

QTEST_MAIN(PruebaVentanasHistorial)
#include "tst_ventanashistorial.moc"
