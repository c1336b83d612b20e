#pragma once

#include "history/BusquedaPedidos.h"
#include "history/PedidoAnterior.h"
#include "history/Reimpresion.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

class ClienteBackend;
class Dialogos;
class Estado;
class Reloj;

// "Últimos Pedidos": searches past orders at the backend with the filters chosen, lists the
// lines it returns with their totals, and shows or reprints the order of a line.
//
// Decisions of this implementation:
// - Nothing here waits: a search and an order are asked for and the window goes on; their
//   answers are taken from the event loop, and dropped only with the window itself.
// - One search is on its way at a time. A search asked for meanwhile (a filter clicked) goes once
//   that answer is in, with the filters as they are then, and that answer, given for filters no
//   longer chosen, is dropped: the list only ever shows the answer to the last filters chosen.
//   When the dates chosen meanwhile are refused, no search goes and the answer in hand is shown,
//   as the list keeps its lines whenever a search is refused.
// - A search answered while the window is hidden (closed, or hidden by a new order) still fills
//   the list: nothing shows, and opening the window again searches anyway.
// - One order is on its way at a time: "Ver Pedido", a double click or a print button pressed
//   while the selected order is on its way sends nothing. Once the order is in it is shown or
//   printed as asked, even if the window has been closed meanwhile: the staff asked for it (a
//   new order announced meanwhile still keeps the screen, see the application's hook).
// - A failed search keeps "Cargando..." in the list, as the list always did, and says in the
//   status label that the pedidos could not be loaded, so it no longer reads as still loading.
// - The from- and to-dates are compared as dates, the only part the search sends.
class FormPedidosAnteriores : public QWidget {
    Q_OBJECT

public:
    FormPedidosAnteriores(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                          const Reloj& reloj, QWidget* parent = nullptr);

    // The search with the filters as they stand; its answer fills the list once it is in.
    void BuscarPedidos();
    // Fetches the order of the selected line and shows it once it is in.
    void VerPedidoSeleccionado();

    // A search is on its way.
    bool Buscando() const { return buscando; }
    // The order of a line is on its way.
    bool ObteniendoPedido() const { return obteniendoPedido; }

    // The filters as they stand.
    FiltrosBusqueda Filtros() const;

    // The list's font size (tamannofuentelistascheck).
    void AplicarTamannoFuenteLista(int puntos);

signals:
    // "Ver Pedido" and a double click: the order just fetched, to be shown in FormPedidoAnterior.
    void PedidoElegido(const PedidoLeido& leido);
    // The three print buttons: the selected order, just fetched, as a copy.
    void ReimpresionElegida(Reimpresion reimpresion, const Pedido& pedido);

public slots:
    void OptBuscarPedidos_Click();
    void OptFormaPago_Click();
    void OptFormaEnvio_Click();
    void CheckEstado_Click(QCheckBox* casilla);
    void CheckOrigen_Click(QCheckBox* casilla);
    void DT_Click();
    void botBuscarPedidos_Click();
    void butImprimirPedAnt_Click();
    void butImprimirPedAntCocina_Click();
    void butImprimirPedAntCompleto_Click();
    void butCerrar_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CrearControles();
    // Sends one search with the filters as they stand, unless they are refused.
    void Buscar();
    // The answer to the search on its way.
    void TrasBuscar(const QString& respuesta);
    void MostrarRespuesta(const QString& respuesta);
    void MostrarResultado(const ResultadoBusqueda& resultado);
    // Fetches the order of the selected line as a copy and hands it to usar once it is in; the
    // message for a missing or unusable selection is shown instead when there is none.
    void ConPedidoSeleccionado(std::function<void(const PedidoLeido& leido)> usar);
    void Reimprimir(Reimpresion reimpresion);
    // Both boxes of a pair unticked: the clicked one is ticked again, which searches, and the
    // warning is shown.
    void CheckPar_Click(QCheckBox* casilla, QCheckBox* otra, const QString& aviso);
    int Seleccionada(const QList<QRadioButton*>& opciones) const;

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    const Reloj& reloj;

    QList<QRadioButton*> optBuscarPedidos;
    QList<QRadioButton*> optFormaPago;
    QList<QRadioButton*> optFormaEnvio;
    QCheckBox* checkEstAceptados = nullptr;
    QCheckBox* checkEstRechazados = nullptr;
    QCheckBox* checkOriBrinzola = nullptr;
    QCheckBox* checkOriWebParticular = nullptr;
    QGroupBox* frameOrigen = nullptr;
    QDateTimeEdit* dtDesde = nullptr;
    QDateTimeEdit* dtHasta = nullptr;
    QListWidget* listPedidosAnteriores = nullptr;
    QLabel* labnumpedidos = nullptr;
    QLabel* labimportetotal = nullptr;
    QLabel* labimportetotalbruto = nullptr;
    QLabel* labMsgEstadoBuscarPed = nullptr;

    bool buscando = false;
    bool buscarOtraVez = false;
    bool obteniendoPedido = false;
};
