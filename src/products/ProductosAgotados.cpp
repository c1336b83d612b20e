/*
 * Downloads the menu and the sold-out list for the desk's establishment and keeps estado.Carta in
 * line with the newest answer. Every download takes the next number from enviadas, and aplicada
 * holds the highest number applied. A sold-out answer older than that is dropped, and a menu that
 * arrives late gets the newest sold-out marks, kept in ultimosAgotados, laid over it. enCamino
 * counts the requests still waiting, and every callback is tied to the member contexto.
 */
#include "products/ProductosAgotados.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString PrefijoAgotados = u"pedidosgprs/obtenerProductosAgotados?idEstablecimiento="_s;

} // namespace

ProductosAgotados::ProductosAgotados(Estado& estado, ClienteBackend& cliente)
    : estado(estado), cliente(cliente) {}

// enCamino goes up here and down in the callback, before fin runs, so fin already sees the request
// as finished.
void ProductosAgotados::Descargar(const QString& ruta,
                                  std::function<void(const QString& respuesta)> fin) {
    ++enCamino;
    // A desk without an establishment sends nothing; its lists stay as an unreadable answer
    // leaves them. Never from inside this call either way.
    if (estado.Credenciales.idEstablecimiento <= 0) {
        // A zero-delay single shot runs fin from the event loop after Descargar has returned, with
        // empty text.
        QTimer::singleShot(0, &contexto, [this, fin = std::move(fin)] {
            --enCamino;
            fin(QString());
        });
        return;
    }
    // Example: route "establecimiento/carta2?id=" with establishment 12 requests
    // "establecimiento/carta2?id=12".
    cliente.PeticionAsincrona(ruta + QString::number(estado.Credenciales.idEstablecimiento),
                              &contexto,
                              [this, fin = std::move(fin)](const ClienteBackend::Respuesta& r) {
                                  --enCamino;
                                  fin(r.texto);
                              });
}

void ProductosAgotados::CargarCarta(std::function<void()> fin) {
    // Menu and sold-out downloads share one sequence, which lets their answers be ordered against
    // each other.
    const quint64 numero = ++enviadas;
    Descargar(u"establecimiento/carta2?id="_s,
              [this, numero, fin = std::move(fin)](const QString& respuesta) {
                  AplicarCarta(numero, respuesta);
                  if (fin) {
                      fin();
                  }
              });
}

void ProductosAgotados::AplicarCarta(quint64 numero, const QString& respuesta) {
    // The cache is always replaced, even by an unreadable answer, so the next list fill tries the
    // menu again.
    estado.Carta = LeerCarta(respuesta);
    // Example: sold-out download 5 has been applied and menu download 4 arrives late, so the marks
    // of 5 are laid over the new menu.
    if (numero < aplicada) {
        // A newer sold-out list has already been shown: the menu's own marks are older.
        AplicarAgotadosACarta(estado.Carta, ultimosAgotados);
        return;
    }
    // A newest menu carries current marks of its own, so the kept sold-out list is dropped.
    aplicada = numero;
    ultimosAgotados.clear();
}

void ProductosAgotados::ObtenerProductosAgotados(std::function<void()> fin) {
    const quint64 numero = ++enviadas;
    Descargar(PrefijoAgotados, [this, numero, fin = std::move(fin)](const QString& respuesta) {
        AplicarAgotados(numero, respuesta);
        if (fin) {
            fin();
        }
    });
}

void ProductosAgotados::AplicarAgotados(quint64 numero, const QString& respuesta) {
    // An unreadable answer still advances aplicada and reports nothing, but it leaves
    // ultimosAgotados and the marks untouched.
    if (numero < aplicada) {
        return; // a later download has already said what the backend holds
    }
    aplicada = numero;
    const std::optional<QList<ProductoCarta>> agotados = LeerListaAgotados(respuesta);
    if (!agotados) {
        emit ListaAgotadosRecibida(std::nullopt);
        return;
    }
    ultimosAgotados = *agotados;
    AplicarAgotadosACarta(estado.Carta, *agotados);
    emit ListaAgotadosRecibida(FilasAgotados(*agotados));
}

void ProductosAgotados::MarcarDesmarcarProductoAgotado(qint32 idProducto, const QString& agotado,
                                                       QObject* contexto,
                                                       std::function<void(bool correcto)> fin) {
    // Only the mark request is counted here; the refresh that follows counts itself in Descargar.
    ++enCamino;
    cliente.PeticionAsincrona(ConsultaMarcarDesmarcar(estado.Credenciales, idProducto, agotado),
                              &this->contexto,
                              [this, vivo = QPointer<QObject>(contexto),
                               fin = std::move(fin)](const ClienteBackend::Respuesta& r) {
                                  --enCamino;
                                  const bool correcto = MarcadoCorrecto(r.texto);
                                  // The backend's own state is what the list shows, whether the
                                  // change was taken or not.
                                  ObtenerProductosAgotados([vivo, fin, correcto] {
                                      if (vivo) {
                                          fin(correcto);
                                      }
                                  });
                              });
}

void ProductosAgotados::CargarFilasListaProductos(TipoListaProductos tipo, const Pedido* pedido,
                                                  QObject* contexto, FinFilas fin) {
    // Copied before the menu requests: the current order may change meanwhile.
    auto seguir = [this, tipo, delPedido = pedido ? *pedido : estado.Pedido,
                   vivo = QPointer<QObject>(contexto), fin = std::move(fin)] {
        if (!vivo) {
            return;
        }
        // The menu could not be read, so there are no rows to give, not an empty list.
        if (estado.Carta.Vacia()) {
            fin(std::nullopt);
            return;
        }
        fin(FilasCarta(estado.Carta, tipo, delPedido));
    };
    // An empty cache is loaded from the menu, whose answer carries its own marks; otherwise only
    // the sold-out list is refreshed before the rows are built.
    if (estado.Carta.Vacia()) {
        CargarCarta(std::move(seguir));
    } else {
        ObtenerProductosAgotados(std::move(seguir));
    }
}
