#pragma once

// Putting a desk in the state a test starts from, through Estado's own events.

#include "core/Estado.h"

#include <QList>
#include <QObject>

#include <initializer_list>

// An order on screen waiting for its answer (announced), or none (answered); nothing happens
// when the desk is already so.
inline void PonerPendientePedido(Estado& estado, bool pendiente) {
    if (pendiente == estado.PedidoPendiente()) {
        return;
    }
    pendiente ? estado.AnunciarPedido() : estado.ResolverPedido(TipoRespuesta::Aceptacion);
}

// The same for a message.
inline void PonerPendienteMensaje(Estado& estado, bool pendiente) {
    if (pendiente == estado.MensajePendiente()) {
        return;
    }
    pendiente ? estado.AnunciarMensaje() : estado.ResolverMensaje();
}

// The changes of Estado::PendientesCambiados after which the main window's timers do something.
inline const QList<CambioPendientes> Anuncios{CambioPendientes::PedidoAnunciado,
                                              CambioPendientes::MensajeAnunciado};
// ... the poll runs again (an answer or a withdrawal).
inline const QList<CambioPendientes> ConsultaReanudada{
    CambioPendientes::PedidoResuelto, CambioPendientes::MensajeResuelto,
    CambioPendientes::PedidoRetirado, CambioPendientes::MensajeRetirado};
// ... the status checks stop.
inline const QList<CambioPendientes> Retiradas{CambioPendientes::PedidoRetirado,
                                               CambioPendientes::MensajeRetirado};

// Counts the changes Estado announces that are among cambios, from its creation on.
class EspiaPendientes {
public:
    EspiaPendientes(Estado& estado, QList<CambioPendientes> cambios) : cambios(std::move(cambios)) {
        QObject::connect(&estado, &Estado::PendientesCambiados, &contexto,
                         [this](CambioPendientes cambio) {
                             if (this->cambios.contains(cambio)) {
                                 vistos.append(cambio);
                             }
                         });
    }

    qsizetype size() const { return vistos.size(); }
    void clear() { vistos.clear(); }

private:
    QList<CambioPendientes> cambios;
    QList<CambioPendientes> vistos;
    QObject contexto;
};
