#pragma once

// Waiting in tests for what the history and message windows ask of the backend: their answers are
// handled later, from the event loop.

#include <QString>
#include <QTest>

#include <memory>
#include <optional>

// Waits until the history's search (Buscando) has ended, a search asked for meanwhile included;
// false when one is still on its way after the time given.
template <class Ventana>
[[nodiscard]] bool EsperarBusqueda(const Ventana& ventana, int milisegundos = 20000) {
    return QTest::qWaitFor([&ventana] { return !ventana.Buscando(); }, milisegundos);
}

// Waits until no order the window asked for (ObteniendoPedido) is on its way; false when one
// still is after the time given.
template <class Ventana>
[[nodiscard]] bool EsperarPedido(const Ventana& ventana, int milisegundos = 20000) {
    return QTest::qWaitFor([&ventana] { return !ventana.ObteniendoPedido(); }, milisegundos);
}

// The past-order window's VerPedido, to its end: whether it showed the order. One that never
// ends fails the test and counts as not shown.
template <class Ventana>
[[nodiscard]] bool VerPedidoHastaElFin(Ventana& ventana, const QString& numeroPedido,
                                       int milisegundos = 20000) {
    auto mostrado = std::make_shared<std::optional<bool>>();
    ventana.VerPedido(numeroPedido, [mostrado](bool si) { *mostrado = si; });
    if (!QTest::qWaitFor([&mostrado] { return mostrado->has_value(); }, milisegundos)) {
        QTest::qFail("the order never came", __FILE__, __LINE__);
        return false;
    }
    return **mostrado;
}
