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

// The menu cache (Estado::Carta), the sold-out list and the changes sent to the backend. A desk
// with no establishment id yet (not configured) asks the backend for neither list: both read
// as unreadable answers.
// Nothing here waits for the backend: every answer is handled from the event loop. The menu
// download and the sold-out downloads are numbered in the order they are sent; an answer older
// than one already applied never undoes it (a menu that arrives after a newer sold-out list gets
// that list's marks again).
class ProductosAgotados : public QObject {
    Q_OBJECT

public:
    using FinFilas = std::function<void(const std::optional<QList<FilaListaProducto>>& filas)>;

    ProductosAgotados(Estado& estado, ClienteBackend& cliente);

    // Downloads the menu and, once it arrives, replaces the menu cache with it (empty when it
    // cannot be read); then fin runs.
    void CargarCarta(std::function<void()> fin = {});

    // Downloads the sold-out list: once its answer arrives, the main window's list is rebuilt
    // from it and the sold-out marks of the menu cache follow it; then fin runs. An unreadable
    // answer changes no mark. An answer older than one already applied is dropped (fin still
    // runs).
    void ObtenerProductosAgotados(std::function<void()> fin = {});
    // A menu or sold-out download is on its way, or a change waits for its answer.
    bool Descargando() const { return enCamino > 0; }

    // Sends the change (agotado "s" marks the product sold out, "n" makes it available again),
    // then downloads the sold-out list whatever the answer; then fin receives true only when the
    // backend answered "ok" (with its double quotes). fin does not run once contexto is gone.
    void MarcarDesmarcarProductoAgotado(qint32 idProducto, const QString& agotado,
                                        QObject* contexto, std::function<void(bool correcto)> fin);

    // The rows of the menu window or the per-order window (for pedido, or the current order
    // when none is given, both as they are now), for fin. An empty menu cache is loaded first; a
    // loaded one has its sold-out marks renewed. Nothing when the menu could not be read. fin
    // does not run once contexto is gone.
    void CargarFilasListaProductos(TipoListaProductos tipo, const Pedido* pedido, QObject* contexto,
                                   FinFilas fin);

signals:
    // A sold-out answer was applied: the main window's list is rebuilt from its three columns
    // and these rows; nothing when the answer could not be read (the columns only, no message).
    void ListaAgotadosRecibida(const std::optional<QList<FilaListaProducto>>& filas);

private:
    // The answer for fin (an empty text for a desk without an establishment).
    void Descargar(const QString& ruta, std::function<void(const QString& respuesta)> fin);
    // numero: the download's order of sending.
    void AplicarAgotados(quint64 numero, const QString& respuesta);
    void AplicarCarta(quint64 numero, const QString& respuesta);

    Estado& estado;
    ClienteBackend& cliente;
    quint64 enviadas = 0;
    quint64 aplicada = 0;
    int enCamino = 0;
    // The last sold-out list applied, for a menu that arrives after it.
    QList<ProductoCarta> ultimosAgotados;
    // Holds the requests on their way: they go (unanswered) with this object.
    QObject contexto;
};
