#include "printing/EnvioTicket.h"

#include "core/ClassConfigImpresora.h"

EnvioTicket::EnvioTicket(const ClassConfigImpresora& impresora, const TrabajoImpresion& trabajo,
                         const QString& tipo, int slot)
    : trabajo(trabajo) {
    if (trabajo.cola != nullptr) {
        TicketEnCola datos;
        datos.slot = slot;
        datos.nombreImpresora = impresora.NombreImpresora;
        datos.tipo = tipo;
        datos.numeroPedido = trabajo.pedido.NumeroPedido;
        puertoCola.emplace(*trabajo.cola, std::move(datos));
    }
}

EntornoTicket EnvioTicket::Entorno() {
    if (puertoCola) {
        return {*puertoCola, trabajo.entorno.reloj, trabajo.entorno.dialogos};
    }
    return trabajo.entorno;
}

ResultadoImpresion EnvioTicket::Resultado(const ErrorEjecucion& error) const {
    ResultadoImpresion resultado;
    if (puertoCola) {
        resultado.tickets = puertoCola->Encolados();
    } else {
        resultado.tickets = error.HayError() ? 0 : 1;
    }
    resultado.fallidos = error.HayError() ? 1 : 0;
    return resultado;
}
