#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

// Whether the desk's melody can reach a person, as far as the computer can tell.
//
// With a sound server (PulseAudio, or PipeWire through its PulseAudio service) the default
// output is asked for: whether there is one (a "Dummy Output", auto_null, is none), whether it
// is muted and how loud its loudest channel is. Without a server only SDL can be asked, and it
// can only say whether it finds any output device at all.
struct EstadoSonido {
    enum class Resultado {
        Audible,        // an output that is on and loud enough
        SinDispositivo, // no output device
        Silenciado,     // the default output is muted
        VolumenBajo,    // the default output is below VolumenMinimo
        SinServidor,    // no sound server answered (SDL decides then)
        Desconocido,    // nothing can be told: no complaint
    };
    static constexpr int VolumenMinimo = 20; // percent of the output's normal volume

    Resultado resultado = Resultado::Desconocido;
    // What was looked at ("PulseAudio: nulo", "SDL: alsa"), for the README and tests.
    QString origen;
    QString dispositivo;
    int volumen = -1; // percent; -1 when unknown

    bool Problema() const {
        return resultado == Resultado::SinDispositivo || resultado == Resultado::Silenciado ||
               resultado == Resultado::VolumenBajo;
    }
};

// The main window's red line for a problem; empty when the sound can be heard or nothing can be
// told.
QString TextoProblemaSonido(const EstadoSonido& estado);

// Asks the PulseAudio server (servidor as in PULSE_SERVER, empty for the user's default) about
// its default output. Blocks for at most plazoMs; never starts a server. Safe on any thread.
EstadoSonido ConsultarPulseAudio(const QByteArray& servidor, int plazoMs);

// What SDL reports: no output device at all, or Desconocido. Initialises SDL's audio subsystem
// for the question (counted, so a mixer that holds it open keeps it). UI thread only, like the
// mixer.
EstadoSonido ConsultarSDL();

// Runs the check without holding the event loop: the server is asked on a thread of its own and
// the result (with SDL's answer when no server answered) comes back as Comprobado. A check asked
// while one runs is skipped.
class ComprobadorSonido : public QObject {
    Q_OBJECT

public:
    explicit ComprobadorSonido(QByteArray servidor = {}, QObject* parent = nullptr);
    // Waits for a check in progress (bounded by its time limit).
    ~ComprobadorSonido() override;

    void Comprobar();
    bool Comprobando() const { return hilo != nullptr; }

signals:
    void Comprobado(const EstadoSonido& estado);

private:
    void Terminado();

    const QByteArray servidor;
    QThread* hilo = nullptr;
    std::shared_ptr<EstadoSonido> resultado;
};
