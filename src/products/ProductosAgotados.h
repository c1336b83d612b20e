#pragma once

#include "products/ListaProductos.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ClienteBackend;
class Estado;
struct Pedido;

// What the sold-out work shows. The application fills it; an empty hook does nothing.
struct GanchosAgotados {
    // The main window's sold-out list is rebuilt: its three columns, then these rows; nothing
    // when the sold-out answer could not be read (the columns only, no message).
    std::function<void(const std::optional<QList<FilaListaProducto>>& filas)> MostrarListaAgotados;
};

// The menu cache (Estado::Carta), the sold-out list and the changes sent to the backend. A desk
// with no establishment id yet (not configured) asks the backend for neither list: both read
// as unreadable answers.
class ProductosAgotados {
public:
    ProductosAgotados(Estado& estado, ClienteBackend& cliente);

    GanchosAgotados& Ganchos() { return ganchos; }

    // Downloads the menu and replaces the menu cache with it (empty when it cannot be read).
    void CargarCarta();

    // Downloads the sold-out list without any wait: once its answer arrives, the main window's
    // list is rebuilt from it and the sold-out marks of the menu cache follow it. An unreadable
    // answer changes no mark. An answer older than one already applied is dropped.
    void ObtenerProductosAgotados();
    // A sold-out list sent by ObtenerProductosAgotados is on its way.
    bool Descargando() const { return enCamino > 0; }

    // Sends the change (agotado "s" marks the product sold out, "n" makes it available again),
    // then downloads the sold-out list whatever the answer. True only when the backend answered
    // "ok" (with its double quotes).
    bool MarcarDesmarcarProductoAgotado(qint32 idProducto, const QString& agotado);

    // The rows of the menu window or the per-order window (for pedido, or the current order
    // when none is given). An empty menu cache is loaded first; a loaded one has its sold-out
    // marks renewed. Nothing when the menu could not be read.
    std::optional<QList<FilaListaProducto>> FilasListaProductos(TipoListaProductos tipo,
                                                                const Pedido* pedido = nullptr);

private:
    QString Descargar(const QString& ruta);
    // ObtenerProductosAgotados waiting for the answer: for the menu windows, whose rows are built
    // on the renewed marks, and after a change.
    void ActualizarAgotados();
    // numero: the download's order of sending.
    void AplicarAgotados(quint64 numero, const QString& respuesta);
    QString RutaAgotados() const;

    Estado& estado;
    ClienteBackend& cliente;
    GanchosAgotados ganchos;
    quint64 enviadas = 0;
    quint64 aplicada = 0;
    int enCamino = 0;
    // Holds the downloads on their way: they go (unanswered) with this object.
    QObject contexto;
};
