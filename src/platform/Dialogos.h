#pragma once

#include <QString>

// Modal message boxes and questions. Production shows a QMessageBox; tests record every box and
// answer from a script.

enum class IconoDialogo { Ninguno, Informacion, Exclamacion, Error, Pregunta };
enum class BotonesDialogo { Aceptar, AceptarCancelar, SiNo, SiNoCancelar };
enum class RespuestaDialogo { Aceptar, Cancelar, Si, No };

class Dialogos {
public:
    // Title of every box whose caller names none.
    static QString TituloPrograma() { return QStringLiteral("BrinzolaPedidos"); }

    virtual ~Dialogos() = default;

    // Shows a modal box and returns the button pressed. An empty title means the program's title.
    virtual RespuestaDialogo Mostrar(const QString& texto, BotonesDialogo botones,
                                     IconoDialogo icono, const QString& titulo = QString()) = 0;

    // A box with the single button "Aceptar".
    void Avisar(const QString& texto, IconoDialogo icono = IconoDialogo::Ninguno,
                const QString& titulo = QString()) {
        Mostrar(texto, BotonesDialogo::Aceptar, icono, titulo);
    }

    // A Yes/No question; true when the answer is Yes.
    bool PreguntarSiNo(const QString& texto, IconoDialogo icono = IconoDialogo::Pregunta,
                       const QString& titulo = QString()) {
        return Mostrar(texto, BotonesDialogo::SiNo, icono, titulo) == RespuestaDialogo::Si;
    }
};
