#pragma once

#include "platform/Dialogos.h"

#include <memory>

class QMessageBox;
class QWidget;

// The desk's message boxes: modal QMessageBox with Spanish button texts, set here rather than
// left to the session's locale. The first button is the default one. Closing a box without
// pressing a button (Escape, the title bar) answers No in a Yes/No question, Cancelar where there
// is such a button, and Aceptar in a box with that single button.
//
// Both forms take the window active when the box opens as its parent: the modal one blocks the
// whole program while it waits; the open one (`Abrir`) is modal to that window only, opened with
// `QDialog::open`, so an order's window that comes up meanwhile can still be answered.
class DialogosQt final : public Dialogos {
public:
    RespuestaDialogo Mostrar(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
                             const QString& titulo = QString()) override;
    void Abrir(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
               const QString& titulo, const QObject* contexto,
               std::function<void(RespuestaDialogo)> alCerrar) override;

    // The box as Mostrar shows it, not yet shown. Its texts are plain text, never markup.
    static std::unique_ptr<QMessageBox> CrearCaja(const QString& texto, BotonesDialogo botones,
                                                  IconoDialogo icono, const QString& titulo,
                                                  QWidget* padre = nullptr);
    // The answer a box gives once it has been closed.
    static RespuestaDialogo Respuesta(const QMessageBox& caja);
};
