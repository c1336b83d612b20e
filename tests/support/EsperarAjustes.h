#pragma once

// Waiting in tests for the settings screens' requests and the sales summaries, which end later
// from the event loop.

#include "reports/ResumenVentas.h"
#include "settings/ui/FormCategoriasCocina.h"
#include "settings/ui/FormConfig.h"
#include "settings/ui/FormImpresoras.h"

#include <QSignalSpy>
#include <QTest>

// Runs a save (FormConfig::Aceptar, FormImpresoras::Guardar) and waits for its end: true when it
// was stored (GuardadoTerminado(true), once), false when it was refused before anything was sent
// or did not arrive. One that never ends fails the test.
template <class Ventana>
[[nodiscard]] bool EsperarGuardado(Ventana& ventana, void (Ventana::*guardar)(),
                                   int milisegundos = 20000) {
    QSignalSpy fin(&ventana, &Ventana::GuardadoTerminado);
    (ventana.*guardar)();
    if (!QTest::qWaitFor([&ventana] { return !ventana.Guardando(); }, milisegundos)) {
        QTest::qFail("the save never ended", __FILE__, __LINE__);
        return false;
    }
    return fin.size() == 1 && fin.at(0).at(0).toBool();
}

[[nodiscard]] inline bool Aceptar(FormConfig& ventana) {
    return EsperarGuardado(ventana, &FormConfig::Aceptar);
}

[[nodiscard]] inline bool Guardar(FormImpresoras& ventana) {
    return EsperarGuardado(ventana, &FormImpresoras::Guardar);
}

// Waits until the kitchen window's categories (every request it sent) have been answered.
[[nodiscard]] inline bool EsperarCategorias(const FormCategoriasCocina& ventana,
                                            int milisegundos = 20000) {
    return QTest::qWaitFor([&ventana] { return ventana.CategoriasEnCamino() == 0; }, milisegundos);
}

// Waits until no summary's totals are on their way or waiting their turn.
[[nodiscard]] inline bool EsperarResumen(const InformesVentas& informes, int milisegundos = 20000) {
    return QTest::qWaitFor([&informes] { return !informes.Pidiendo(); }, milisegundos);
}
