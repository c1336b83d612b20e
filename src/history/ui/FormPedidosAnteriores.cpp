/*
 * Builds the past-orders search window: filter groups, the result list with its totals, and
 * buttons that view or reprint the selected line. Every filter click calls BuscarPedidos, which
 * keeps at most one search out through buscando; a search asked for meanwhile sets buscarOtraVez,
 * and TrasBuscar then drops the stale answer and searches again. MostrarRespuesta parses the
 * backend text into totals, lines and an optional message. Viewing and reprinting share
 * ConPedidoSeleccionado, which reads the order number from the selected line, fetches the order
 * with obteniendoPedido blocking a second request, and hands the result to a signal.
 */
#include "history/ui/FormPedidosAnteriores.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/ui/ListaAjustada.h"
#include "core/ui/Logotipo.h"
#include "core/ui/TextoPlano.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Put in the list while a search is out; it stays there when the answer cannot be read, and the
// status label then explains.
const QString TextoCargando = u"Cargando..."_s;

// Each option carries its position as the indice property and in its object name, e.g.
// OptFormaPago_2 for Pago online; Seleccionada, though, goes by list position.
QRadioButton* Opcion(QGroupBox& marco, QLayout& columna, const QString& nombre, int indice,
                     const QString& texto) {
    auto* opcion = new QRadioButton(texto, &marco);
    opcion->setObjectName(nombre + u'_' + QString::number(indice));
    opcion->setProperty("indice", indice);
    columna.addWidget(opcion);
    return opcion;
}

QCheckBox* Casilla(QGroupBox& marco, QLayout& columna, const QString& nombre,
                   const QString& texto) {
    auto* casilla = new QCheckBox(texto, &marco);
    casilla->setObjectName(nombre);
    columna.addWidget(casilla);
    return casilla;
}

// Backend texts are shown as they are, never as markup.
QLabel* Etiqueta(QWidget& ventana, const QString& nombre, const QString& texto = QString()) {
    auto* etiqueta = EtiquetaPlana(texto, &ventana);
    etiqueta->setObjectName(nombre);
    etiqueta->setTextFormat(Qt::PlainText);
    return etiqueta;
}

QPushButton* Boton(QWidget& ventana, const QString& nombre, const QString& texto) {
    auto* boton = new QPushButton(texto, &ventana);
    boton->setObjectName(nombre);
    return boton;
}

// Only the date is shown, and Filtros reads only the date part, so the time the picker holds plays
// no part.
QDateTimeEdit* Fecha(QGroupBox& marco, const QString& nombre, const QDateTime& momento) {
    auto* fecha = new QDateTimeEdit(momento, &marco);
    fecha->setObjectName(nombre);
    fecha->setDisplayFormat(u"dd/MM/yyyy"_s);
    fecha->setCalendarPopup(true);
    return fecha;
}

} // namespace

FormPedidosAnteriores::FormPedidosAnteriores(Estado& estado, ClienteBackend& cliente,
                                             Dialogos& dialogos, const Reloj& reloj,
                                             QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos), reloj(reloj) {
    setObjectName(u"FormPedidosAnteriores"_s);
    setWindowTitle(u"Últimos Pedidos"_s);
    setWindowIcon(IconoPrograma());
    CrearControles();
    AplicarTamannoFuenteLista(estado.ConfigGeneral.tamannofuentelistascheck);
}

void FormPedidosAnteriores::CrearControles() {
    auto* columna = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    columna->addLayout(filtros);

    auto* fecha = new QGroupBox(u"Fecha"_s, this);
    fecha->setObjectName(u"FrameFecha"_s);
    auto* rejillaFecha = new QGridLayout(fecha);
    auto* lineasFecha = new QVBoxLayout;
    rejillaFecha->addLayout(lineasFecha, 0, 0, 1, 4);
    // The options are listed in OpcionFecha order and indexed by it below, so moving one breaks
    // both that indexing and the value Filtros sends.
    optBuscarPedidos = {
        Opcion(*fecha, *lineasFecha, u"OptBuscarPedidos"_s, OpcionFecha::Hoy, u"Hoy"_s),
        Opcion(*fecha, *lineasFecha, u"OptBuscarPedidos"_s, OpcionFecha::Ayer, u"Ayer"_s),
        Opcion(*fecha, *lineasFecha, u"OptBuscarPedidos"_s, OpcionFecha::PorFecha, u"Por fecha:"_s),
        Opcion(*fecha, *lineasFecha, u"OptBuscarPedidos"_s, OpcionFecha::Ultimos,
               u"Últimos "_s + QString::number(estado.ConfigGeneral.numeropedidoshistorico)),
    };
    // The last option sits below the date pickers.
    lineasFecha->removeWidget(optBuscarPedidos[OpcionFecha::Ultimos]);
    // Default range: the last seven days up to now, read from reloj rather than the system clock.
    const QDateTime ahora = reloj.Ahora();
    dtDesde = Fecha(*fecha, u"DTDesde"_s, ahora.addDays(-7));
    dtHasta = Fecha(*fecha, u"DTHasta"_s, ahora);
    rejillaFecha->addWidget(Etiqueta(*fecha, u"LabDesde"_s, u"Desde"_s), 1, 0);
    rejillaFecha->addWidget(dtDesde, 1, 1);
    rejillaFecha->addWidget(Etiqueta(*fecha, u"LabHasta"_s, u"hasta"_s), 1, 2);
    rejillaFecha->addWidget(dtHasta, 1, 3);
    // Third grid row, spanning all four columns.
    rejillaFecha->addWidget(optBuscarPedidos[OpcionFecha::Ultimos], 2, 0, 1, 4);
    filtros->addWidget(fecha);

    auto* pago = new QGroupBox(u"Forma de Pago"_s, this);
    pago->setObjectName(u"FrameFormaPago"_s);
    auto* lineasPago = new QVBoxLayout(pago);
    optFormaPago = {Opcion(*pago, *lineasPago, u"OptFormaPago"_s, 0, u"Todas"_s),
                    Opcion(*pago, *lineasPago, u"OptFormaPago"_s, 1, u"Efectivo"_s),
                    Opcion(*pago, *lineasPago, u"OptFormaPago"_s, 2, u"Pago online"_s)};
    filtros->addWidget(pago);

    auto* envio = new QGroupBox(u"Forma de envío"_s, this);
    envio->setObjectName(u"FrameFormaEnvio"_s);
    auto* lineasEnvio = new QVBoxLayout(envio);
    optFormaEnvio = {Opcion(*envio, *lineasEnvio, u"OptFormaEnvio"_s, 0, u"Todas"_s),
                     Opcion(*envio, *lineasEnvio, u"OptFormaEnvio"_s, 1, u"Envío a domicilio"_s),
                     Opcion(*envio, *lineasEnvio, u"OptFormaEnvio"_s, 2, u"Recogen"_s)};
    filtros->addWidget(envio);

    auto* estados = new QGroupBox(u"Estado"_s, this);
    estados->setObjectName(u"FrameEstado"_s);
    auto* lineasEstado = new QVBoxLayout(estados);
    checkEstAceptados = Casilla(*estados, *lineasEstado, u"CheckEstAceptados"_s, u"Aceptados"_s);
    checkEstRechazados = Casilla(*estados, *lineasEstado, u"CheckEstRechazados"_s, u"Rechazados"_s);
    filtros->addWidget(estados);

    frameOrigen = new QGroupBox(u"Origen"_s, this);
    frameOrigen->setObjectName(u"FrameOrigen"_s);
    auto* lineasOrigen = new QVBoxLayout(frameOrigen);
    checkOriBrinzola = Casilla(*frameOrigen, *lineasOrigen, u"CheckOriBrinzola"_s, u"Brinzola"_s);
    checkOriWebParticular =
        Casilla(*frameOrigen, *lineasOrigen, u"CheckOriWebParticular"_s, u"Web particular"_s);
    filtros->addWidget(frameOrigen);

    auto* aplicar = Boton(*this, u"botBuscarPedidos"_s, u"Aplicar"_s);
    filtros->addWidget(aplicar);

    listPedidosAnteriores = new QListWidget(this);
    listPedidosAnteriores->setObjectName(u"ListPedidosAnteriores"_s);
    // One line at a time: ConPedidoSeleccionado reads the order number from the current item only.
    listPedidosAnteriores->setSelectionMode(QAbstractItemView::SingleSelection);
    listPedidosAnteriores->setMinimumSize(720, 300);
    // Stretch factor 1: the list takes the height the window gains.
    columna->addWidget(listPedidosAnteriores, 1);
    AjustarLista(*listPedidosAnteriores);

    auto* totales = new QHBoxLayout;
    columna->addLayout(totales);
    // Filled from the backend answer as text; Buscar resets them to zeros while a search is out.
    labnumpedidos = Etiqueta(*this, u"labnumpedidos"_s);
    labimportetotal = Etiqueta(*this, u"labimportetotal"_s);
    labimportetotalbruto = Etiqueta(*this, u"labimportetotalbruto"_s);
    totales->addWidget(Etiqueta(*this, u"LabCabNumPedidos"_s, u"Nº de Pedidos:"_s));
    totales->addWidget(labnumpedidos);
    totales->addWidget(Etiqueta(*this, u"LabCabImporteTotal"_s, u"Importe Total:"_s));
    totales->addWidget(labimportetotal);
    totales->addWidget(Etiqueta(*this, u"LabCabImporteTotalBruto"_s, u"Importe Total Bruto:"_s));
    totales->addWidget(labimportetotalbruto);
    totales->addStretch();
    labMsgEstadoBuscarPed = Etiqueta(*this, u"labMsgEstadoBuscarPed"_s);
    // Long backend messages wrap rather than widening the window.
    labMsgEstadoBuscarPed->setWordWrap(true);
    columna->addWidget(labMsgEstadoBuscarPed);

    auto* botones = new QHBoxLayout;
    columna->addLayout(botones);
    auto* ver = Boton(*this, u"butVerPedido"_s, u"Ver Pedido"_s);
    auto* ticket = Boton(*this, u"butImprimirPedAnt"_s, u"Imprimir Ticket"_s);
    auto* cocina = Boton(*this, u"butImprimirPedAntCocina"_s, u"Imprimir Cocina"_s);
    auto* completo = Boton(*this, u"butImprimirPedAntCompleto"_s, u"Imprimir Completo"_s);
    auto* cerrar = Boton(*this, u"butCerrar"_s, u"Cerrar"_s);
    for (QPushButton* boton : {ver, ticket, cocina, completo, cerrar}) {
        botones->addWidget(boton);
    }

    // Values at load.
    optBuscarPedidos[OpcionFecha::Hoy]->setChecked(true);
    // These defaults are set before any signal is connected, and setChecked emits no clicked
    // anyway, so no search starts while building.
    optFormaPago[0]->setChecked(true);
    optFormaEnvio[0]->setChecked(true);
    checkEstAceptados->setChecked(true);
    checkOriBrinzola->setChecked(true);
    checkOriWebParticular->setChecked(true);
    // Without webparticular the origin filters are hidden, but both stay ticked and Filtros still
    // sends them.
    frameOrigen->setVisible(estado.ConfigGeneral.webparticular);

    // Clicks only: a box ticked again by the at-least-one rule searches through its own call.
    for (QRadioButton* opcion : optBuscarPedidos) {
        connect(opcion, &QRadioButton::clicked, this,
                &FormPedidosAnteriores::OptBuscarPedidos_Click);
    }
    for (QRadioButton* opcion : optFormaPago) {
        connect(opcion, &QRadioButton::clicked, this, &FormPedidosAnteriores::OptFormaPago_Click);
    }
    for (QRadioButton* opcion : optFormaEnvio) {
        connect(opcion, &QRadioButton::clicked, this, &FormPedidosAnteriores::OptFormaEnvio_Click);
    }
    // The lambda passes the box clicked, so one handler serves both boxes of each pair.
    for (QCheckBox* casilla : {checkEstAceptados, checkEstRechazados}) {
        connect(casilla, &QCheckBox::clicked, this,
                [this, casilla] { CheckEstado_Click(casilla); });
    }
    for (QCheckBox* casilla : {checkOriBrinzola, checkOriWebParticular}) {
        connect(casilla, &QCheckBox::clicked, this,
                [this, casilla] { CheckOrigen_Click(casilla); });
    }
    // Editing a date, or pressing on a picker, counts as a click on it.
    for (QDateTimeEdit* fechaElegida : {dtDesde, dtHasta}) {
        // Any change of date, typed or picked, selects Por fecha through DT_Click.
        connect(fechaElegida, &QDateTimeEdit::dateTimeChanged, this,
                &FormPedidosAnteriores::DT_Click);
        fechaElegida->installEventFilter(this);
        // Presses on the text part land on the picker's inner line edit rather than on the picker,
        // so that is filtered as well.
        for (QLineEdit* texto : fechaElegida->findChildren<QLineEdit*>()) {
            texto->installEventFilter(this);
        }
    }
    connect(aplicar, &QPushButton::clicked, this, &FormPedidosAnteriores::botBuscarPedidos_Click);
    connect(ver, &QPushButton::clicked, this, &FormPedidosAnteriores::VerPedidoSeleccionado);
    connect(listPedidosAnteriores, &QListWidget::itemDoubleClicked, this,
            &FormPedidosAnteriores::VerPedidoSeleccionado);
    connect(ticket, &QPushButton::clicked, this, &FormPedidosAnteriores::butImprimirPedAnt_Click);
    connect(cocina, &QPushButton::clicked, this,
            &FormPedidosAnteriores::butImprimirPedAntCocina_Click);
    connect(completo, &QPushButton::clicked, this,
            &FormPedidosAnteriores::butImprimirPedAntCompleto_Click);
    connect(cerrar, &QPushButton::clicked, this, &FormPedidosAnteriores::butCerrar_Click);
}

void FormPedidosAnteriores::AplicarTamannoFuenteLista(int puntos) {
    QFont fuente = listPedidosAnteriores->font();
    // A size the backend sends below 1 point cannot be drawn; the smallest one is used.
    fuente.setPointSize(qMax(1, puntos));
    listPedidosAnteriores->setFont(fuente);
}

// Position of the first ticked option; 0 when none is, which in every group here is the first
// option (Hoy or Todas).
int FormPedidosAnteriores::Seleccionada(const QList<QRadioButton*>& opciones) const {
    for (int i = 0; i < opciones.size(); ++i) {
        if (opciones[i]->isChecked()) {
            return i;
        }
    }
    return 0;
}

FiltrosBusqueda FormPedidosAnteriores::Filtros() const {
    FiltrosBusqueda f;
    f.opcionFecha = Seleccionada(optBuscarPedidos);
    f.formaPago = Seleccionada(optFormaPago);
    f.formaEnvio = Seleccionada(optFormaEnvio);
    f.aceptados = checkEstAceptados->isChecked();
    f.rechazados = checkEstRechazados->isChecked();
    f.origenBrinzola = checkOriBrinzola->isChecked();
    f.origenWebParticular = checkOriWebParticular->isChecked();
    f.desde = dtDesde->date();
    f.hasta = dtHasta->date();
    // Not a filter on screen: the count for the Últimos option comes from the settings, as its
    // label does.
    f.numeroPedidos = estado.ConfigGeneral.numeropedidoshistorico;
    return f;
}

void FormPedidosAnteriores::BuscarPedidos() {
    // A search is out: only note that another is wanted, so several clicks meanwhile still make a
    // single further search.
    if (buscando) {
        buscarOtraVez = true;
        return;
    }
    Buscar();
}

void FormPedidosAnteriores::Buscar() {
    labMsgEstadoBuscarPed->clear();
    const FiltrosBusqueda filtros = Filtros();
    // Refused before anything is cleared, so the list keeps the lines of the last search.
    if (!FechasValidas(filtros)) {
        dialogos.Avisar(u"La fecha desde no puede ser mayor que la fecha hasta"_s,
                        IconoDialogo::Exclamacion);
        return;
    }
    listPedidosAnteriores->clear();
    listPedidosAnteriores->addItem(TextoCargando);
    labnumpedidos->setText(u"0"_s);
    labimportetotal->setText(u"0.00€"_s);
    // The gross total of an earlier search must not stand beside the zeros.
    labimportetotalbruto->setText(u"0.00€"_s);

    buscando = true;
    // buscando is set before the request, so a click during it is queued by BuscarPedidos; only
    // the reply text reaches TrasBuscar.
    cliente.PeticionAsincrona(ConsultaObtenerPedidos(estado, filtros), this,
                              [this](const ClienteBackend::Respuesta& r) { TrasBuscar(r.texto); });
}

void FormPedidosAnteriores::TrasBuscar(const QString& respuesta) {
    buscando = false;
    // std::exchange reads and clears the flag in one step, so a search queued during the next
    // request starts from a clear flag.
    if (!std::exchange(buscarOtraVez, false)) {
        MostrarRespuesta(respuesta);
        return;
    }
    // Filters were chosen while this answer was on its way: it answers filters no longer
    // chosen. The search goes again instead; when it is refused, the list shows this answer.
    if (!FechasValidas(Filtros())) {
        MostrarRespuesta(respuesta);
    }
    // Called even when the dates are refused, so that the warning box is shown.
    Buscar();
}

void FormPedidosAnteriores::MostrarRespuesta(const QString& respuesta) {
    // LeerResultadoBusqueda gives nothing when the text cannot be read; the list then keeps
    // Cargando...
    if (const std::optional<ResultadoBusqueda> resultado = LeerResultadoBusqueda(respuesta)) {
        MostrarResultado(*resultado);
    } else {
        labMsgEstadoBuscarPed->setText(TextoBusquedaFallida());
    }
}

void FormPedidosAnteriores::MostrarResultado(const ResultadoBusqueda& r) {
    labnumpedidos->setText(r.numeroPedidos);
    labimportetotal->setText(r.importeTotal);
    labimportetotalbruto->setText(r.importeTotalBruto);
    // Cleared here because Buscar left the Cargando line in it.
    listPedidosAnteriores->clear();
    // List items hold plain text: a line shows exactly as it was sent.
    listPedidosAnteriores->addItems(r.lineas);
    // An empty message leaves the label as Buscar cleared it.
    if (!r.mensaje.isEmpty()) {
        labMsgEstadoBuscarPed->setText(r.mensaje);
    }
}

void FormPedidosAnteriores::ConPedidoSeleccionado(std::function<void(const PedidoLeido&)> usar) {
    // A second click while the order is on its way sends nothing.
    if (obteniendoPedido) {
        return;
    }
    QListWidgetItem* linea = listPedidosAnteriores->currentItem();
    // currentItem can exist with nothing selected, so both are checked; a line without a readable
    // number counts as no selection.
    const std::optional<QString> numero =
        linea != nullptr && linea->isSelected() ? NumeroPedidoDeLinea(linea->text()) : std::nullopt;
    if (!numero) {
        dialogos.Avisar(u"Debe seleccionar un pedido"_s);
        return;
    }
    // Set only once the request goes; the warning path leaves it clear.
    obteniendoPedido = true;
    ObtenerPedidoAnteriorAsincrono(
        estado, cliente, dialogos, *numero, this,
        [this, usar = std::move(usar)](const std::optional<PedidoLeido>& leido) {
            // Cleared before usar runs, so the handler may ask for another order; when nothing
            // came, usar is not called.
            obteniendoPedido = false;
            if (leido) {
                usar(*leido);
            }
        });
}

void FormPedidosAnteriores::VerPedidoSeleccionado() {
    // This window does not show the order itself; whoever connects PedidoElegido does.
    ConPedidoSeleccionado([this](const PedidoLeido& leido) { emit PedidoElegido(leido); });
}

void FormPedidosAnteriores::Reimprimir(Reimpresion reimpresion) {
    // reimpresion is captured by value because the answer comes later.
    ConPedidoSeleccionado([this, reimpresion](const PedidoLeido& leido) {
        emit ReimpresionElegida(reimpresion, leido.pedido);
    });
}

void FormPedidosAnteriores::OptBuscarPedidos_Click() {
    BuscarPedidos();
}

void FormPedidosAnteriores::OptFormaPago_Click() {
    BuscarPedidos();
}

void FormPedidosAnteriores::OptFormaEnvio_Click() {
    BuscarPedidos();
}

void FormPedidosAnteriores::CheckPar_Click(QCheckBox* casilla, QCheckBox* otra,
                                           const QString& aviso) {
    // Either box still ticked: the click stands and searches.
    if (casilla->isChecked() || otra->isChecked()) {
        BuscarPedidos();
        return;
    }
    // Ticking it back by code emits no clicked, so the search is called here, and it goes out
    // before the warning is shown.
    casilla->setChecked(true);
    BuscarPedidos();
    dialogos.Avisar(aviso, IconoDialogo::Exclamacion);
}

void FormPedidosAnteriores::CheckEstado_Click(QCheckBox* casilla) {
    CheckPar_Click(casilla, casilla == checkEstAceptados ? checkEstRechazados : checkEstAceptados,
                   u"Debe seleccionar al menos un estado"_s);
}

void FormPedidosAnteriores::CheckOrigen_Click(QCheckBox* casilla) {
    CheckPar_Click(casilla, casilla == checkOriBrinzola ? checkOriWebParticular : checkOriBrinzola,
                   u"Debe seleccionar al menos un origen"_s);
}

void FormPedidosAnteriores::DT_Click() {
    // Already Por fecha: a date change searches nothing by itself and Aplicar searches; otherwise
    // the option is ticked and, since setChecked emits no clicked, the search is called here.
    QRadioButton* porFecha = optBuscarPedidos[OpcionFecha::PorFecha];
    if (porFecha->isChecked()) {
        return;
    }
    porFecha->setChecked(true);
    BuscarPedidos();
}

bool FormPedidosAnteriores::eventFilter(QObject* objeto, QEvent* evento) {
    // Every press on a picker or its line edit still goes through; the filter never consumes it.
    if (evento->type() == QEvent::MouseButtonPress) {
        // After the press has done its own work (opening the calendar), not in the middle of it.
        QTimer::singleShot(0, this, &FormPedidosAnteriores::DT_Click);
    }
    return QWidget::eventFilter(objeto, evento);
}

void FormPedidosAnteriores::botBuscarPedidos_Click() {
    // Aplicar always searches by the date pickers, whatever date option was ticked.
    optBuscarPedidos[OpcionFecha::PorFecha]->setChecked(true);
    BuscarPedidos();
}

void FormPedidosAnteriores::butImprimirPedAnt_Click() {
    Reimprimir(Reimpresion::Ticket);
}

void FormPedidosAnteriores::butImprimirPedAntCocina_Click() {
    Reimprimir(Reimpresion::Cocina);
}

void FormPedidosAnteriores::butImprimirPedAntCompleto_Click() {
    Reimprimir(Reimpresion::Completo);
}

void FormPedidosAnteriores::butCerrar_Click() {
    // Hiding keeps the list and any request on its way; its answer still lands here.
    hide();
}
