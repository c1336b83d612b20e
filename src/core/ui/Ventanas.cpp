/*
 * Owns the main window through a unique_ptr and the others as raw widgets held by QPointer entries
 * keyed by name. Registrar names a window and takes ownership; Descargar closes and hides it and
 * hands it to deleteLater while keeping a guarded pointer in porBorrar; the destructor deletes
 * whatever is still alive in either list.
 */
#include "core/ui/Ventanas.h"

#include "core/ui/AdaptarVentana.h"
#include "core/ui/Form1.h"

Ventanas::Ventanas(Estado& estado, const Servicios& servicios, ClienteBackend& cliente)
    : principal(std::make_unique<::Form1>(estado, servicios, cliente, *this)) {
    AdaptarVentana(*principal);
}

Ventanas::~Ventanas() {
    for (auto& [nombre, ventana] : otras) {
        delete ventana.data();
    }
    for (auto& ventana : porBorrar) {
        delete ventana.data();
    }
}

QWidget* Ventanas::Cargada(const QString& nombre) const {
    // The main window is found by its objectName; it is never in otras, so NombresCargadas leaves
    // it out.
    if (nombre == principal->objectName()) {
        return principal.get();
    }
    const auto encontrada = otras.find(nombre);
    return encontrada == otras.end() ? nullptr : encontrada->second.data();
}

QStringList Ventanas::NombresCargadas() const {
    QStringList nombres;
    for (const auto& [nombre, ventana] : otras) {
        if (ventana) {
            nombres.append(nombre);
        }
    }
    return nombres;
}

void Ventanas::Registrar(const QString& nombre, std::unique_ptr<QWidget> ventana) {
    ventana->setObjectName(nombre);
    AdaptarVentana(*ventana);
    otras[nombre] = ventana.release();
}

void Ventanas::Descargar(const QString& nombre) {
    const auto encontrada = otras.find(nombre);
    if (encontrada == otras.end()) {
        return;
    }
    // The entry is erased before close, so a close handler that loads this name again gets a fresh
    // entry; the QPointer tells whether the close deleted the window.
    QPointer<QWidget> ventana = encontrada->second;
    otras.erase(encontrada);
    if (!ventana) {
        return;
    }
    ventana->close();
    if (ventana) {
        ventana->hide();
        ventana->deleteLater();
        porBorrar.push_back(ventana);
    }
}

void Ventanas::DescargarOtras() {
    // A window's close handling may load another window; a few rounds catch those, and a window
    // that keeps reloading itself cannot hold the shutdown forever.
    for (int ronda = 0; ronda < 3 && !otras.empty(); ++ronda) {
        QStringList nombres;
        for (const auto& [nombre, ventana] : otras) {
            nombres.append(nombre);
        }
        for (const QString& nombre : nombres) {
            Descargar(nombre);
        }
    }
}
