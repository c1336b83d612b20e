#pragma once

#include "Carta.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <random>

// One order as the backend keeps it, and the generator of demo orders.

enum class TipoEntrega { Domicilio, Recoger };
enum class TipoPago { Online, Efectivo, EfectivoConCambio };
enum class EstadoPedidoSim { Pendiente, Aceptado, Rechazado, Retirado };

struct LineaPedidoSim {
    int cantidad = 1;
    int idProducto = 0;
    int idCategoria = 0;
    QString nombre;    // with its " - " option lines
    double precio = 0; // per unit, options included
    QString lineasCocina;
};

struct PedidoSim {
    int numero = 0;
    QList<LineaPedidoSim> lineas;
    TipoEntrega entrega = TipoEntrega::Domicilio;
    TipoPago pago = TipoPago::Online;
    QString metodoPago;
    double cambioDe = 0; // cash with change: the note the customer pays with
    bool programado = false;
    QDateTime para; // requested time of a scheduled order
    QString cliente;
    QString direccion;
    QString telefono;
    QString comentarios;
    QString codigoPromocion;
    int quienAsume = 0;
    double envio = 0;
    double descuento = 0;
    double comisionPaypal = 0;
    int pedidosAnteriores = 0;
    QDateTime realizado;

    // What the backend learned since.
    EstadoPedidoSim estado = EstadoPedidoSim::Pendiente;
    int minutos = 0;
    QString motivoRechazo;
    QString tipoReparto;
    QDateTime respondido;
    int aceptaciones = 0; // acceptance answers received
    int aceptadoPor = 0;  // the desk (1 or 2) whose acceptance took effect
    int rechazos = 0;
    int entregas = 0; // times the poll handed it out
    QDateTime ultimaEntrega;
    bool impresoEnModoImpresion = false;

    double Bruto() const;
    double Total() const;
    bool Recoger() const { return entrega == TipoEntrega::Recoger; }
    bool Pagado() const { return pago == TipoPago::Online; }
    // Scheduled orders keep their kitchen ticket for later ("n" marker).
    bool CocinaAplazada() const { return programado; }

    // The order text, framed by "#": sections at "*", details at ";", times at "%%".
    QString Texto(int idEstablecimiento) const;
    // One line of the history list: parts joined by " - ", the number first.
    QString LineaHistorico() const;
};

// What an injected order should be; anything left unset is drawn at random.
struct PeticionPedido {
    std::optional<TipoEntrega> entrega;
    std::optional<TipoPago> pago;
    std::optional<bool> programado;
    std::optional<bool> promocion;
    std::optional<QString> comentario;
};

class GeneradorPedidos {
public:
    GeneradorPedidos(const Carta& carta, unsigned semilla);

    PedidoSim Nuevo(int numero, const PeticionPedido& peticion, const QDateTime& ahora);
    // A customer's question about an order, or a platform notice when numero is 0.
    QString PreguntaCliente();
    int Entero(int minimo, int maximo);

private:
    template <typename T> const T& Elegir(const QList<T>& lista) {
        return lista.at(Entero(0, static_cast<int>(lista.size()) - 1));
    }
    bool Probabilidad(double p);

    const Carta& carta;
    std::mt19937 azar;
};
