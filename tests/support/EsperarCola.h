#pragma once

// Waiting in tests for the print queue, whose tickets are sent from the event loop.

#include "printing/ColaImpresion.h"

#include <QTest>

// Processes events until no ticket is queued or being sent, or the time is up; true when the
// queue is empty.
[[nodiscard]] inline bool EsperarVacia(const ColaImpresion& cola, int milisegundos) {
    return QTest::qWaitFor([&cola] { return cola.Vacia(); }, milisegundos);
}
