#pragma once

#include "core/Pedido.h"
#include "messages/Mensaje.h"

#include <QWidget>

#include <functional>
#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;

struct GanchosMensajeAnterior {
    // "Ver Pedido": the current order, just fetched, in the order view, topmost without the
    // focus.
    std::function<void(const Pedido& pedido)> VerPedido;
};

// "MENSAJE ANTERIOR": the last message received, read-only, with the answer it was given.
class FormMensajeAnterior : public QWidget {
    Q_OBJECT

public:
    FormMensajeAnterior(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                        std::optional<Mensaje>& mensaje, GanchosMensajeAnterior ganchos = {},
                        QWidget* parent = nullptr);

    // Fills the window from the current message and, when it names one, its order.
    void MostrarMensajeAnterior();

public slots:
    void butVerPedido_Click();
    void butCerrar_Click();

private:
    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    std::optional<Mensaje>& mensaje;
    GanchosMensajeAnterior ganchos;
};
