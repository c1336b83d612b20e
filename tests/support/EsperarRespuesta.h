#pragma once

// Waiting in tests for answers that end later, from the event loop.

#include "core/Estado.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// Starts an answer with empezar(fin) and waits for fin: whether the answer was delivered. One
// that never ends fails the test and counts as not delivered.
inline bool EsperarRespuesta(const std::function<void(std::function<void(bool)>)>& empezar,
                             int milisegundos = 20000) {
    auto fin = std::make_shared<std::optional<bool>>();
    empezar([fin](bool entregada) { *fin = entregada; });
    if (!QTest::qWaitFor([&fin] { return fin->has_value(); }, milisegundos)) {
        QTest::qFail("the answer never ended", __FILE__, __LINE__);
        return false;
    }
    return **fin;
}

// Waits until no answer of the desk is on its way (what a click started has ended, with all that
// follows it); false when one is still on its way after the time given.
inline bool EsperarSinRespuesta(const Estado& estado, int milisegundos = 20000) {
    return QTest::qWaitFor([&estado] { return !estado.RespuestaEnCurso(); }, milisegundos);
}
