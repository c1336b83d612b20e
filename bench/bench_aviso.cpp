// How long a new order takes to reach the staff: from the moment the fake backend serves it over
// loopback to the moment the new-order window has been painted and the melody plays. The whole
// desk runs as in production (the same wiring, real HTTP, offscreen windows, SDL's dummy audio);
// the backend serves from its own threads and stamps each request as it chooses the answer.
//
// Each order is accepted with the real buttons afterwards, so the next one arrives at an idle
// desk after one poll interval. That interval is not part of the figure: it starts when the
// answer is served, not when the order was queued. The time from the queueing to the window,
// minus the interval, is reported beside it (it adds the timer's own slack).

#include "core/AlmacenCredenciales.h"
#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "support/BackendFalso.h"
#include "support/CarpetaPrograma.h"
#include "support/Mostrador.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using Instante = std::chrono::steady_clock::time_point;

namespace {

constexpr int IntervaloSondeoMs = 100;

double Milisegundos(Instante desde, Instante hasta) {
    return std::chrono::duration<double, std::milli>(hasta - desde).count();
}

// Notes the first paint of the window after each announcement.
class PrimeraPintura : public QObject {
public:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint && esperando) {
            esperando = false;
            momento = std::chrono::steady_clock::now();
        }
        return QObject::eventFilter(objeto, evento);
    }
    bool esperando = false;
    Instante momento;
};

// Runs the event loop, sleeping while nothing happens, until condicion holds or limiteMs pass.
bool EsperarHasta(const std::function<bool()>& condicion, int limiteMs) {
    QElapsedTimer reloj;
    reloj.start();
    QTimer despertador; // bounds every wait, so the time limit is noticed
    despertador.start(50);
    while (!condicion()) {
        if (reloj.elapsed() > limiteMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void AvisoPedidoNuevo(benchmark::State& state) {
    CarpetaProgramaTemporal carpeta;
    const QString melodia = u"aviso_pedido.mp3"_s;
    if (!QFile::copy(QDir(QStringLiteral(DESK_CARPETA_MELODIAS)).filePath(melodia),
                     carpeta.Archivo(melodia))) {
        state.SkipWithError("no melody next to the program");
        return;
    }
    BackendFalso backend;
    Mostrador m(carpeta, backend.URLHttp(), backend.URLHttp());
    GuardarLogin(m.plataforma, 31, u"pw"_s, 1);
    LeerCredenciales(m.estado, m.plataforma);
    QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
    config.insert(u"intervaloescaneopedido"_s, IntervaloSondeoMs);
    backend.Responder(RutaConfig, Cuerpo(config));
    backend.Responder(RutaNuevos, "sin novedad");
    backend.Responder(RutaRespuesta, "ok");

    // Connected after the desk's own wiring, so it runs once the melody has started and the
    // window has been shown.
    PrimeraPintura pintura;
    Instante melodiaIniciada;
    Instante ventanaMostrada;
    bool sonando = false;
    QObject::connect(&m.escritorio->ConsultaPedidos(), &ConsultaPedidos::PedidoAnunciado, &pintura,
                     [&] {
                         ventanaMostrada = melodiaIniciada = std::chrono::steady_clock::now();
                         sonando = m.mezclador.Sonando(FuenteSonido::Comandos);
                         // Painting happens later, in the event loop.
                         pintura.esperando = true;
                         if (FormPedidoNuevo* ventana = m.escritorio->PedidoNuevoCargado()) {
                             ventana->removeEventFilter(&pintura);
                             ventana->installEventFilter(&pintura);
                         }
                     });

    m.Principal().show();
    if (!EsperarHasta([&] { return m.estado.Inicializado; }, 10000)) {
        state.SkipWithError("the desk did not start");
        return;
    }

    std::vector<double> latencias;
    std::vector<double> mostradas;
    std::vector<double> conIntervalo;
    int numero = 9000;
    for (auto _ : state) {
        const QString pedido = QString::number(++numero);
        sonando = false;
        backend.ResponderEnCola(RutaNuevos, TextoPedido(pedido));
        const Instante enCola = std::chrono::steady_clock::now();
        if (!EsperarHasta([&] { return m.estado.PedidoPendiente() && !pintura.esperando; },
                          10000)) {
            state.SkipWithError("the order was not announced and painted");
            return;
        }
        if (m.estado.PedidoEnCurso != pedido || !sonando) {
            state.SkipWithError("wrong order on screen, or no melody");
            return;
        }
        // The poll that brought the order is the last one the backend took.
        Instante servido{};
        for (const BackendFalso::Peticion& p : backend.Peticiones()) {
            if (p.ruta == RutaNuevos) {
                servido = p.recibida;
            }
        }
        const Instante listo = std::max(pintura.momento, melodiaIniciada);
        const double latencia = Milisegundos(servido, listo);
        latencias.push_back(latencia);
        mostradas.push_back(Milisegundos(servido, std::max(ventanaMostrada, melodiaIniciada)));
        conIntervalo.push_back(Milisegundos(enCola, listo) - IntervaloSondeoMs);
        state.SetIterationTime(latencia / 1000.0);

        // Accepted with 15 minutes through the windows, as the staff would; polling resumes.
        FormPedidoNuevo* nuevo = m.escritorio->PedidoNuevoCargado();
        nuevo->findChild<QPushButton*>(u"Aceptar"_s)->click();
        m.escritorio->VentanaAceptar().findChild<QPushButton*>(u"AceptarMinutos_2"_s)->click();
        // The answer goes out on its own request and completes in that request's handler.
        if (!EsperarHasta([&] { return !m.estado.PedidoPendiente(); }, 10000)) {
            state.SkipWithError("the order was not accepted");
            return;
        }
        backend.OlvidarPeticiones();
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto peor = [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    };
    state.counters["mediana_ms"] = mediana(latencias);
    state.counters["peor_ms"] = peor(latencias);
    state.counters["primero_ms"] = latencias.front(); // the window is created for it
    state.counters["peor_tras_primero_ms"] =
        *std::max_element(latencias.begin() + 1, latencias.end());
    state.counters["mostrada_mediana_ms"] = mediana(mostradas);
    state.counters["con_intervalo_mediana_ms"] = mediana(conIntervalo);
    state.counters["con_intervalo_peor_ms"] = peor(conIntervalo);
}
BENCHMARK(AvisoPedidoNuevo)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Windows offscreen and audio on SDL's dummy driver unless the caller chose otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
    // The desk's floor on the poll interval would hide the 100 ms this measures with.
    qputenv("BRINZOLA_INTERVALO_MINIMO_MS", QByteArray::number(IntervaloSondeoMs));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
