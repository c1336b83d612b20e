/*
 * Judges whether the desk's sound can be heard. ConsultarPulseAudio runs its own libpulse main
 * loop: the connection's state callback asks for server info, that callback asks for the sink
 * list, and the list's end hands the collected sinks to Consulta::Evaluar, which sets the result.
 * The loop ends when a result is set or the deadline passes. ConsultarSDL is the fallback and can
 * only report that there are no devices. ComprobadorSonido runs the PulseAudio query on a QThread,
 * passing the result through a shared pointer, then asks SDL on its own thread when no server
 * answered, and emits Comprobado.
 */
#include "avisos/ComprobacionSonido.h"

#include <QElapsedTimer>
#include <QThread>

#include <SDL.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/volume.h>

#include <vector>

using namespace Qt::StringLiterals;

// Only the three results that Problema() counts produce text; the empty string means no line is
// shown.
QString TextoProblemaSonido(const EstadoSonido& estado) {
    switch (estado.resultado) {
    case EstadoSonido::Resultado::SinDispositivo:
        return u"El equipo no tiene ninguna salida de sonido: no oirá los pedidos nuevos"_s;
    case EstadoSonido::Resultado::Silenciado:
        return u"El sonido del equipo está silenciado: no oirá los pedidos nuevos"_s;
    case EstadoSonido::Resultado::VolumenBajo:
        return u"El volumen del equipo está al %1 %: no oirá los pedidos nuevos"_s.arg(
            estado.volumen);
    case EstadoSonido::Resultado::Audible:
    case EstadoSonido::Resultado::SinServidor:
    case EstadoSonido::Resultado::Desconocido:
        break;
    }
    return {};
}

namespace {

// The sink PulseAudio and PipeWire put in place when there is no real output.
constexpr char SalidaFicticia[] = "auto_null";

// One sink as listed. The volume is that of its loudest channel, as a percent of the normal
// volume.
struct Salida {
    QString nombre;
    bool silenciada = false;
    int volumen = 0;
};

// One question to the server, answered through libpulse's callbacks.
struct Consulta {
    pa_context* contexto = nullptr;
    // Ends the wait loop in ConsultarPulseAudio; each path that decides a result sets it through
    // Terminar.
    bool terminada = false;
    EstadoSonido estado;
    QString salidaPredeterminada;
    std::vector<Salida> salidas;

    void Terminar(EstadoSonido::Resultado resultado) {
        estado.resultado = resultado;
        terminada = true;
    }

    // Called once, at the end of the sink list. The chosen sink is the one named as the server's
    // default, or else the first one listed; none, or auto_null, means SinDispositivo. An unmuted
    // default sink at 15 % gives VolumenBajo, since it is below 20.
    void Evaluar() {
        const Salida* elegida = nullptr;
        for (const Salida& salida : salidas) {
            if (salida.nombre == salidaPredeterminada) {
                elegida = &salida;
            }
        }
        if (!elegida && !salidas.empty()) {
            elegida = &salidas.front();
        }
        if (!elegida || elegida->nombre == QLatin1StringView(SalidaFicticia)) {
            Terminar(EstadoSonido::Resultado::SinDispositivo);
            return;
        }
        estado.dispositivo = elegida->nombre;
        estado.volumen = elegida->volumen;
        if (elegida->silenciada) {
            Terminar(EstadoSonido::Resultado::Silenciado);
        } else if (elegida->volumen < EstadoSonido::VolumenMinimo) {
            Terminar(EstadoSonido::Resultado::VolumenBajo);
        } else {
            Terminar(EstadoSonido::Resultado::Audible);
        }
    }
};

// libpulse calls this once per sink with fin 0, then once with fin above 0 at the end of the list,
// or with fin below 0 on error. The volume is rounded to the nearest percent: with PA_VOLUME_NORM
// 65536, a channel at 32768 gives (3276800+32768)/65536 = 50.
void AlRecibirSalida(pa_context*, const pa_sink_info* info, int fin, void* datos) {
    auto* consulta = static_cast<Consulta*>(datos);
    if (fin < 0) {
        consulta->Terminar(EstadoSonido::Resultado::Desconocido);
        return;
    }
    if (fin > 0) {
        consulta->Evaluar();
        return;
    }
    Salida salida;
    salida.nombre = QString::fromUtf8(info->name);
    salida.silenciada = info->mute != 0;
    const pa_volume_t maximo = pa_cvolume_max(&info->volume);
    salida.volumen = static_cast<int>((static_cast<quint64>(maximo) * 100 + PA_VOLUME_NORM / 2) /
                                      PA_VOLUME_NORM);
    consulta->salidas.push_back(std::move(salida));
}

// Remembers the default sink's name, which may be absent (Evaluar then uses the first sink), and
// asks for the sink list. The operation is released at once because the callbacks carry the
// result.
void AlRecibirServidor(pa_context* contexto, const pa_server_info* info, void* datos) {
    auto* consulta = static_cast<Consulta*>(datos);
    if (!info) {
        consulta->Terminar(EstadoSonido::Resultado::Desconocido);
        return;
    }
    if (info->default_sink_name) {
        consulta->salidaPredeterminada = QString::fromUtf8(info->default_sink_name);
    }
    pa_operation* operacion = pa_context_get_sink_info_list(contexto, AlRecibirSalida, datos);
    if (!operacion) {
        consulta->Terminar(EstadoSonido::Resultado::Desconocido);
        return;
    }
    pa_operation_unref(operacion);
}

// Only READY moves the query on. FAILED or TERMINATED means no server is reachable; the connecting
// states just keep the loop waiting.
void AlCambiarEstado(pa_context* contexto, void* datos) {
    auto* consulta = static_cast<Consulta*>(datos);
    switch (pa_context_get_state(contexto)) {
    case PA_CONTEXT_READY:
        if (pa_operation* operacion =
                pa_context_get_server_info(contexto, AlRecibirServidor, datos)) {
            pa_operation_unref(operacion);
        } else {
            consulta->Terminar(EstadoSonido::Resultado::Desconocido);
        }
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        consulta->Terminar(EstadoSonido::Resultado::SinServidor);
        break;
    default:
        break;
    }
}

} // namespace

// If the main loop or the context cannot be created, the result is Desconocido with origen
// "PulseAudio".
EstadoSonido ConsultarPulseAudio(const QByteArray& servidor, int plazoMs) {
    Consulta consulta;
    consulta.estado.origen = u"PulseAudio"_s;
    pa_mainloop* bucle = pa_mainloop_new();
    if (!bucle) {
        return consulta.estado;
    }
    pa_context* contexto = pa_context_new(pa_mainloop_get_api(bucle), "BrinzolaPedidos");
    if (!contexto) {
        pa_mainloop_free(bucle);
        return consulta.estado;
    }
    consulta.contexto = contexto;
    pa_context_set_state_callback(contexto, AlCambiarEstado, &consulta);
    // NOAUTOSPAWN keeps the check from starting a server. On a connect failure terminada is
    // already set, so the loop is skipped and cleanup still runs.
    if (pa_context_connect(contexto, servidor.isEmpty() ? nullptr : servidor.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        consulta.Terminar(EstadoSonido::Resultado::SinServidor);
    }
    QElapsedTimer reloj;
    reloj.start();
    while (!consulta.terminada) {
        // Each pass waits at most the remaining time; prepare takes microseconds, hence the factor
        // of 1000. If the deadline passes before any callback decides, the result stays
        // Desconocido.
        const qint64 quedan = plazoMs - reloj.elapsed();
        if (quedan <= 0 || pa_mainloop_prepare(bucle, static_cast<int>(quedan * 1000)) < 0 ||
            pa_mainloop_poll(bucle) < 0 || pa_mainloop_dispatch(bucle) < 0) {
            break;
        }
    }
    // Removing the callback first keeps the disconnect's state change from reaching
    // AlCambiarEstado while consulta is being torn down.
    pa_context_set_state_callback(contexto, nullptr, nullptr);
    pa_context_disconnect(contexto);
    pa_context_unref(contexto);
    pa_mainloop_free(bucle);
    if (!consulta.estado.dispositivo.isEmpty()) {
        consulta.estado.origen += u": "_s + consulta.estado.dispositivo;
    }
    return consulta.estado;
}

EstadoSonido ConsultarSDL() {
    EstadoSonido estado;
    estado.origen = u"SDL"_s;
    // The subsystem init is reference counted, and the SDL_QuitSubSystem below balances this call.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // No audio driver works at all: the mixer cannot play either.
        estado.resultado = EstadoSonido::Resultado::SinDispositivo;
        return estado;
    }
    const QString controlador = QString::fromUtf8(SDL_GetCurrentAudioDriver());
    estado.origen += u": "_s + controlador;
    // The dummy and disk drivers are chosen on purpose (tests, recordings): nothing to tell.
    if (controlador != u"dummy"_s && controlador != u"disk"_s && SDL_GetNumAudioDevices(0) == 0) {
        estado.resultado = EstadoSonido::Resultado::SinDispositivo;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return estado;
}

ComprobadorSonido::ComprobadorSonido(QByteArray servidor, QObject* parent)
    : QObject(parent), servidor(std::move(servidor)) {}

ComprobadorSonido::~ComprobadorSonido() {
    if (hilo) {
        hilo->wait();
        delete hilo;
    }
}

// A call while a thread exists does nothing. The lambda captures its own copies of the result
// pointer and of servidor, so the thread never touches this object's members.
void ComprobadorSonido::Comprobar() {
    if (hilo) {
        return;
    }
    constexpr int PlazoMs = 3000;
    resultado = std::make_shared<EstadoSonido>();
    hilo = QThread::create([destino = resultado, servidor = servidor] {
        *destino = ConsultarPulseAudio(servidor, PlazoMs);
    });
    connect(hilo, &QThread::finished, this, &ComprobadorSonido::Terminado);
    hilo->start();
}

// Runs on this object's thread through the finished connection. The wait makes sure the thread has
// fully ended before it is deleted. SDL is asked here, and only when no server answered.
void ComprobadorSonido::Terminado() {
    hilo->wait();
    delete hilo;
    hilo = nullptr;
    EstadoSonido estado = *resultado;
    if (estado.resultado == EstadoSonido::Resultado::SinServidor) {
        estado = ConsultarSDL();
    }
    emit Comprobado(estado);
}
