#pragma once

// Waiting in tests for the desk's own requests, which are handled later from the event loop.

#include "core/Configuracion.h"
#include "orders/ConsultaPedidos.h"
#include "orders/EstadoPedido.h"

#include <QTest>

#include <optional>

// Waits until no poll is on its way or being handled; false when one still is after the time
// given. What the poll started (an automatic answer) may still be on its way.
[[nodiscard]] inline bool EsperarConsulta(const ConsultaPedidos& consulta,
                                          int milisegundos = 20000) {
    return QTest::qWaitFor([&consulta] { return !consulta.Consultando(); }, milisegundos);
}

// One poll of the new-order kind (ConsultarPedidosNuevos), its response handled.
[[nodiscard]] inline bool Sondear(ConsultaPedidos& consulta) {
    consulta.ConsultarPedidosNuevos();
    return EsperarConsulta(consulta);
}

// One poll of the print-only desk, its response handled.
[[nodiscard]] inline bool SondearAceptados(ConsultaPedidos& consulta) {
    consulta.ConsultarPedidosAceptados();
    return EsperarConsulta(consulta);
}

// Waits until no status check is on its way or being handled.
[[nodiscard]] inline bool EsperarComprobacion(const SeguimientoPedido& seguimiento,
                                              int milisegundos = 20000) {
    return QTest::qWaitFor([&seguimiento] { return !seguimiento.Comprobando(); }, milisegundos);
}

// One tick of the status check, its response handled.
[[nodiscard]] inline bool Comprobar(SeguimientoPedido& seguimiento) {
    seguimiento.ComprobarPedidoActualizado();
    return EsperarComprobacion(seguimiento);
}

// One configuration refresh (Configuracion::ActualizarConfiguracion), its end waited for; false
// when it failed or did not end in time.
[[nodiscard]] inline bool ActualizarConfiguracion(Configuracion& configuracion,
                                                  int milisegundos = 20000) {
    std::optional<bool> actualizada;
    configuracion.ActualizarConfiguracion([&actualizada](bool r) { actualizada = r; });
    return QTest::qWaitFor([&actualizada] { return actualizada.has_value(); }, milisegundos) &&
           *actualizada;
}
