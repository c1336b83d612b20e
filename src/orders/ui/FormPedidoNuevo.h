#pragma once

#include "core/Gancho.h"
#include "orders/ContenidoPedido.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class SilencioAlCerrar;
class QTimer;

class Dialogos;
class Estado;

// What the new-order window asks of the application; what it announces goes out through its
// signals.
struct GanchosPedidoNuevo {
    // True once the program is ending: a close then goes ahead instead of minimising.
    Gancho<bool()> ProgramaTerminando{"PedidoNuevo.ProgramaTerminando"};
};

// The window that announces a new order: shows the current order, blinks and keeps the alert
// going until somebody answers. It is created once and reused for every order.
class FormPedidoNuevo : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnchoTwips = 16380;
    static constexpr int AltoTwips = 9100;
    static constexpr int IntervaloParpadeoMs = 1000;
    static constexpr int IntervaloSilencioMs = 60000;

    FormPedidoNuevo(Estado& estado, Dialogos& dialogos, GanchosPedidoNuevo ganchos = {},
                    QWidget* parent = nullptr);
    ~FormPedidoNuevo() override;

    GanchosPedidoNuevo& Ganchos() { return ganchos; }

    // "¡NUEVO PEDIDO! " and the establishment name of the settings.
    void PonerTitulo();
    // Fills the window from the current order; false when the filling failed (already shown).
    bool MostrarPedido();
    // With ocultardatosperson on, hides the customer's name, address and telephone behind
    // "Pulse Silenciar 1 min. para ver" until the staff silence the alert.
    void OcultarDatosPersonales();
    // Fills the window, hides the personal data when so set, shows it topmost without taking the
    // focus and starts the blinking: the window's part of announcing a new order.
    bool Anunciar();

    void IniciarParpadeo();
    void SilenciarPedidoNuevo();
    void AplicarTamannoFuentes(int principales);
    // Stops both timers; the main window does it when the program ends.
    void DetenerTemporizadores();
    // Closes the window for good: the program's own close at exit.
    void Descargar();

    // True when the next blink tick paints the alert colour.
    bool FaseParpadeo() const { return faseParpadeo; }
    QColor ColorFondo() const;

    QTimer& TimerColorFondo() { return *timerColorFondo; }
    QTimer& TimerSilenciar() { return *timerSilenciar; }

signals:
    // The alert melody: silencing stops it, the end of a silence starts it again.
    void Silenciado();
    void SilencioTerminado();
    // "Aceptar Pedido" (the window has hidden itself): the reject window goes and the
    // acceptance window paso names opens, topmost without the focus, with its guard
    // EjecutandoResponderPed false; for the scheduled window LabelParaProg receives textoPara,
    // the caption of labPara. While nothing is connected to it the window stays: hiding it would
    // leave a pending order nobody can reach.
    void AceptacionElegida(PasoAceptacion paso, const QString& textoPara);
    // "Rechazar" (the window has hidden itself): the accept window goes and the reject window
    // shows topmost, its text box empty and focused, the first reason selected,
    // labInfoRechazoPago visible unless the order is "NO Pagado". The same rule while nothing is
    // connected.
    void RechazoElegido();
    // "Imprimir": one copy of the current order on printer slot numeroImpresora (1 or 2).
    void TicketUnicoElegido(int numeroImpresora);

public slots:
    void Form_Load();
    void TimerColorFondo_Timer();
    void TimerSilenciar_Timer();
    void Silenciar_Click();
    void Aceptar_Click();
    void Rechazar_Click();
    void Imprimir_Click();

private:
    void CrearControles();
    void PonerFondo(const QColor& color);

    Estado& estado;
    Dialogos& dialogos;
    GanchosPedidoNuevo ganchos;

    bool faseParpadeo = false;

    QPushButton* aceptar = nullptr;
    QPushButton* rechazar = nullptr;
    QPushButton* imprimir = nullptr;
    QPushButton* silenciar = nullptr;
    QLabel* formatoNoValido = nullptr;
    QTimer* timerColorFondo = nullptr;
    QTimer* timerSilenciar = nullptr;
    // Only the end of the program closes this window.
    SilencioAlCerrar* cierre = nullptr;
};
