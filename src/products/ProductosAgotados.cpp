#include "products/ProductosAgotados.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"

using namespace Qt::StringLiterals;

namespace {

const QString PrefijoAgotados = u"pedidosgprs/obtenerProductosAgotados?idEstablecimiento="_s;

} // namespace

ProductosAgotados::ProductosAgotados(Estado& estado, ClienteBackend& cliente)
    : estado(estado), cliente(cliente) {}

QString ProductosAgotados::Descargar(const QString& ruta) {
    // A desk without an establishment sends nothing; its lists stay as an unreadable answer
    // leaves them.
    if (estado.Credenciales.idEstablecimiento <= 0) {
        return QString();
    }
    return cliente.PeticionServidor(ruta + QString::number(estado.Credenciales.idEstablecimiento));
}

void ProductosAgotados::CargarCarta() {
    estado.Carta = LeerCarta(Descargar(u"establecimiento/carta2?id="_s));
}

QString ProductosAgotados::RutaAgotados() const {
    return PrefijoAgotados + QString::number(estado.Credenciales.idEstablecimiento);
}

void ProductosAgotados::ObtenerProductosAgotados() {
    const quint64 numero = ++enviadas;
    // A desk without an establishment sends nothing; its lists stay as an unreadable answer
    // leaves them.
    if (estado.Credenciales.idEstablecimiento <= 0) {
        AplicarAgotados(numero, QString());
        return;
    }
    ++enCamino;
    cliente.PeticionAsincrona(RutaAgotados(), &contexto,
                              [this, numero](const ClienteBackend::Respuesta& r) {
                                  --enCamino;
                                  AplicarAgotados(numero, r.texto);
                              });
}

void ProductosAgotados::ActualizarAgotados() {
    const quint64 numero = ++enviadas;
    AplicarAgotados(numero, Descargar(PrefijoAgotados));
}

void ProductosAgotados::AplicarAgotados(quint64 numero, const QString& respuesta) {
    if (numero < aplicada) {
        return; // a later download has already said what the backend holds
    }
    aplicada = numero;
    const std::optional<QList<ProductoCarta>> agotados = LeerListaAgotados(respuesta);
    if (!agotados) {
        if (ganchos.MostrarListaAgotados) {
            ganchos.MostrarListaAgotados(std::nullopt);
        }
        return;
    }
    AplicarAgotadosACarta(estado.Carta, *agotados);
    if (ganchos.MostrarListaAgotados) {
        ganchos.MostrarListaAgotados(FilasAgotados(*agotados));
    }
}

bool ProductosAgotados::MarcarDesmarcarProductoAgotado(qint32 idProducto, const QString& agotado) {
    const QString respuesta =
        cliente.PeticionServidor(ConsultaMarcarDesmarcar(estado.Credenciales, idProducto, agotado));
    // The backend's own state is what the list shows, whether the change was taken or not.
    ActualizarAgotados();
    return MarcadoCorrecto(respuesta);
}

std::optional<QList<FilaListaProducto>>
ProductosAgotados::FilasListaProductos(TipoListaProductos tipo, const Pedido* pedido) {
    // Copied before the menu requests wait: the current order may change meanwhile.
    const Pedido delPedido = pedido ? *pedido : estado.Pedido;
    if (estado.Carta.Vacia()) {
        CargarCarta();
    } else {
        ActualizarAgotados();
    }
    if (estado.Carta.Vacia()) {
        return std::nullopt;
    }
    return FilasCarta(estado.Carta, tipo, delPedido);
}
