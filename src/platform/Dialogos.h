#pragma once

#include <QString>

#include <functional>

class QObject;

// Message boxes and questions. Production shows a QMessageBox; tests record every box and answer
// from a script.
//
// Two forms. `Mostrar` (with `Avisar` and `PreguntarSiNo`) is modal and returns the button
// pressed: the box runs its own event loop, so it is only for a staff click's first or last
// step, where nothing of a request or a print is under way in the caller. `Abrir` (with
// `Informar` and `Preguntar`) opens the box and returns at once: what follows the box runs in a
// continuation, so a response handler, a poll or a print result never runs inside a box. A flow
// that waits on a box in the middle of a request or a print uses that one.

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

    // Opens a box and returns at once. `alCerrar`, when given, runs from the event loop (never
    // from inside this call) with the button pressed once the box has been closed, and not at all
    // once `contexto` has been destroyed; with no `contexto` it always runs. A box that goes away
    // unanswered (its window unloaded) answers as closing it does.
    virtual void Abrir(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
                       const QString& titulo, const QObject* contexto,
                       std::function<void(RespuestaDialogo)> alCerrar) = 0;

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

    // A box with the single button "Aceptar" that nothing waits for.
    void Informar(const QString& texto, IconoDialogo icono = IconoDialogo::Ninguno,
                  const QString& titulo = QString()) {
        Abrir(texto, BotonesDialogo::Aceptar, icono, titulo, nullptr, {});
    }

    // A box with the single button "Aceptar"; `despues` runs once it has been closed.
    void Informar(const QString& texto, IconoDialogo icono, const QObject* contexto,
                  std::function<void()> despues) {
        Abrir(texto, BotonesDialogo::Aceptar, icono, QString(), contexto,
              [despues = std::move(despues)](RespuestaDialogo) { despues(); });
    }

    // A Yes/No question that nothing waits for; `alResponder(true)` once the answer is Yes,
    // `alResponder(false)` once it is No or the box was closed.
    void Preguntar(const QString& texto, const QObject* contexto,
                   std::function<void(bool si)> alResponder,
                   IconoDialogo icono = IconoDialogo::Pregunta) {
        Abrir(texto, BotonesDialogo::SiNo, icono, QString(), contexto,
              [alResponder = std::move(alResponder)](RespuestaDialogo respuesta) {
                  alResponder(respuesta == RespuestaDialogo::Si);
              });
    }

protected:
    // For boxes answered without anybody (notices, tools): runs alCerrar with respuesta from the
    // event loop, unless contexto (when given) has gone by then.
    static void ResponderDespues(const QObject* contexto,
                                 std::function<void(RespuestaDialogo)> alCerrar,
                                 RespuestaDialogo respuesta);
};
