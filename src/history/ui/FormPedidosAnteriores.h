#pragma once

#include "history/BusquedaPedidos.h"
#include "history/PedidoAnterior.h"
#include "history/Reimpresion.h"

#include <QWidget>

#include <functional>
#include <optional>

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

struct GanchosPedidosAnteriores {
    // "Ver Pedido" and a double click: the order just fetched, shown in FormPedidoAnterior.
    std::function<void(const PedidoLeido& leido)> MostrarPedido;
    // The three print buttons: the selected order, just fetched, as a copy.
    std::function<void(Reimpresion reimpresion, const Pedido& pedido)> Reimprimir;
};

// "Últimos Pedidos": searches past orders at the backend with the filters chosen, lists the
// lines it returns with their totals, and shows or reprints the order of a line.
//
// Decisions of this implementation:
// - A search asked for while another one waits for its answer (a filter clicked during the
//   wait) is run once that answer is in, with the filters as they are then: the list always ends
//   up showing the last filters chosen.
// - A failed search keeps "Cargando..." in the list, as the list always did, and says in the
//   status label that the pedidos could not be loaded, so it no longer reads as still loading.
// - The from- and to-dates are compared as dates, the only part the search sends.
class FormPedidosAnteriores : public QWidget {
    Q_OBJECT

public:
    FormPedidosAnteriores(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                          const Reloj& reloj, GanchosPedidosAnteriores ganchos = {},
                          QWidget* parent = nullptr);

    GanchosPedidosAnteriores& Ganchos() { return ganchos; }

    // The search with the filters as they stand.
    void BuscarPedidos();
    // Fetches the order of the selected line and shows it.
    void VerPedidoSeleccionado();

    // The filters as they stand.
    FiltrosBusqueda Filtros() const;

    // The list's font size (tamannofuentelistascheck).
    void AplicarTamannoFuenteLista(int puntos);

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
    // One search, start to end.
    void Buscar();
    void MostrarResultado(const ResultadoBusqueda& resultado);
    // The order of the selected line, fetched as a copy; the message for a missing or
    // unusable selection has been shown when there is none.
    std::optional<PedidoLeido> PedidoSeleccionado();
    void Reimprimir(Reimpresion reimpresion);
    // Both boxes of a pair unticked: the clicked one is ticked again, which searches, and the
    // warning is shown.
    void CheckPar_Click(QCheckBox* casilla, QCheckBox* otra, const QString& aviso);
    int Seleccionada(const QList<QRadioButton*>& opciones) const;

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    const Reloj& reloj;
    GanchosPedidosAnteriores ganchos;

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
};
