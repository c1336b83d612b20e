#pragma once

#include "history/PedidoAnterior.h"
#include "history/Reimpresion.h"

#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;

class ClienteBackend;
class Dialogos;
class Estado;

// "Pedido": a past order, shown in the order view the new-order window uses, with its reprints
// and the button that cancels it when the settings allow. The window keeps its own copy of the
// order; it never reads or replaces the desk's current order.
class FormPedidoAnterior : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnchoTwips = 16380;
    static constexpr int AltoTwips = 9100;

    FormPedidoAnterior(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                       QWidget* parent = nullptr);

    // Takes leido as the order shown: fills the view and txtPedidoAnt, and shows or hides
    // "Cancelar Pedido" by rechazaraceptado and the payment state. Showing the window is left to
    // the caller.
    void Mostrar(const PedidoLeido& leido);
    // Fetches the order numeroPedido into the window's copy without any wait and, once it is in,
    // fills the window with it; fin, when given, learns from the event loop whether it did. The
    // window stays as it was when the order could not be fetched, or when another order was put
    // into it meanwhile (Mostrar): that is the one the staff now look at. A call while an order
    // is on its way sends nothing and fin learns at once that nothing was shown.
    void VerPedido(const QString& numeroPedido, std::function<void(bool mostrado)> fin = {});
    // An order asked for by VerPedido is on its way.
    bool ObteniendoPedido() const { return obteniendoPedido; }

    // The order shown.
    const Pedido& PedidoMostrado() const { return leido.pedido; }

    // Applies the main font size to the order view.
    void AplicarTamannoFuentes(int principales);

signals:
    // "Imprimir Ticket", "Imprimir Cocina", "Imprimir Completo": the order shown, as a copy.
    void ReimpresionElegida(Reimpresion reimpresion, const Pedido& pedido);
    // "Cancelar Pedido": the reject window for the order shown, handed over as a copy.
    void CancelacionElegida(const Pedido& pedido);

public slots:
    void butImprimirPedAnt_Click();
    void butImprimirPedAntCocina_Click();
    void butImprimirPedAntCompleto_Click();
    void Rechazar_Click();
    void butCerrarPedAnt_Click();

protected:
    void changeEvent(QEvent* evento) override;

private:
    // Orange while a message waits for its answer, grey otherwise.
    void PonerColorCancelar();
    void Reimprimir(Reimpresion reimpresion);

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    PedidoLeido leido;
    // How many orders Mostrar has put into the window: an order fetched meanwhile is stale.
    quint64 mostrados = 0;
    bool obteniendoPedido = false;
    QPlainTextEdit* txtPedidoAnt = nullptr;
    QPushButton* rechazar = nullptr;
};
