#pragma once

#include "core/Pedido.h"
#include "messages/Mensaje.h"

#include <QWidget>

#include <functional>
#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;

// "MENSAJE ANTERIOR": the last message received, read-only, with the answer it was given.
//
// The message's order is fetched without any wait. An order that comes in for a message that is
// no longer the current one, or after the window was filled again, is dropped: it would show
// another message's order. One "Ver Pedido" is on its way at a time; a second click meanwhile
// sends nothing.
class FormMensajeAnterior : public QWidget {
    Q_OBJECT

public:
    FormMensajeAnterior(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                        std::optional<Mensaje>& mensaje, QWidget* parent = nullptr);

    // Fills the window from the current message; the frame of the order it names follows once
    // that order is in.
    void MostrarMensajeAnterior();
    // An order of this window is on its way.
    bool ObteniendoPedido() const { return enCamino > 0; }

signals:
    // "Ver Pedido": the message's order, just fetched, to be shown in the order view.
    void PedidoDelMensaje(const Pedido& pedido);

public slots:
    void butVerPedido_Click();
    void butCerrar_Click();

private:
    // The current message is still message id about order numero.
    bool EsMensajeActual(qint32 id, const QString& numero) const;

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    std::optional<Mensaje>& mensaje;
    // How many times the window was filled: the order of an earlier filling is stale.
    quint64 mostrados = 0;
    int enCamino = 0;
    bool viendoPedido = false;
};
