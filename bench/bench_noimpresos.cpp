// What one good ticket costs the user-interface thread while a dead printer holds 0, 1,000 or
// 10,000 tickets in the unprinted list, which is kept in its file: handing the ticket to the
// queue plus handling its result, with the real Linux port, a TCP printer on loopback that reads
// everything, and the list's file in a temporary folder. The file's writes happen on its own
// thread; what is timed is only what the desk's thread does. Also the memory a held ticket
// takes beyond its bytes (the queue's copy and the file writer's list share the bytes).

#include "platform/PuertoImpresoraLinux.h"
#include "platform/Reloj.h"
#include "printing/ColaImpresion.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class RelojReal final : public Reloj {
public:
    QDateTime Ahora() const override { return QDateTime::currentDateTime(); }
};

// A printer that reads and drops every byte of every connection, on its own thread.
class ImpresoraLectora {
public:
    ImpresoraLectora() {
        escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (::bind(escucha, reinterpret_cast<sockaddr*>(&dir), largo) != 0 ||
            ::listen(escucha, 64) != 0 ||
            ::getsockname(escucha, reinterpret_cast<sockaddr*>(&dir), &largo) != 0) {
            std::perror("impresora de pruebas");
            std::exit(1);
        }
        puerto = ntohs(dir.sin_port);
        hilo = std::thread([this] { Atender(); });
    }
    ~ImpresoraLectora() {
        parar = true;
        hilo.join();
        ::close(escucha);
    }
    ImpresoraLectora(const ImpresoraLectora&) = delete;
    ImpresoraLectora& operator=(const ImpresoraLectora&) = delete;

    quint16 puerto = 0;

private:
    void Atender() {
        char bytes[65536];
        while (!parar) {
            pollfd p{escucha, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            const int conexion = ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC);
            if (conexion < 0) {
                continue;
            }
            while (::read(conexion, bytes, sizeof bytes) > 0) {
            }
            ::close(conexion);
        }
    }

    int escucha = -1;
    std::atomic<bool> parar{false};
    std::thread hilo;
};

// A kitchen ticket's worth of bytes: about 2 KB.
TicketEnCola Ticket(const QString& conexion, int numero) {
    TicketEnCola t;
    t.slot = 2;
    t.nombreImpresora = u"Cocina"_s;
    t.conexion = conexion;
    t.tipo = u"Cocina"_s;
    t.numeroPedido = QString::number(numero);
    t.bytes = QByteArray("\x1b@") + QByteArray(2000, 'x');
    t.bytes.squeeze();
    return t;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void TicketBuenoConRetenidos(benchmark::State& state) {
    const int retenidos = static_cast<int>(state.range(0));
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(u"ticketsnoimpresos.json"_s);
    RelojReal reloj;
    if (retenidos > 0) {
        QList<TicketEnCola> lista;
        for (int i = 0; i < retenidos; ++i) {
            TicketEnCola t = Ticket(u"127.0.0.1:9"_s, i);
            t.error = u"No se ha podido conectar con la impresora"_s;
            t.fallo = reloj.Ahora();
            lista.append(t);
        }
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(SerializarNoImpresos(lista)) < 0) {
            state.SkipWithError("no se ha podido preparar la lista");
            return;
        }
    }
    ImpresoraLectora impresora;
    const QString conexion = u"127.0.0.1:%1"_s.arg(impresora.puerto);
    PuertoImpresoraLinux puerto;

    malloc_trim(0);
    const size_t antes = mallinfo2().uordblks;
    ColaImpresion cola(puerto, reloj, ruta);
    if (cola.CargarNoImpresos().HayError() || cola.NoImpresos().size() != retenidos ||
        !cola.Archivo().EsperarEscrito(600000)) {
        state.SkipWithError("la lista no se ha cargado");
        return;
    }
    const size_t despues = mallinfo2().uordblks;

    bool impreso = false;
    QObject::connect(&cola, &ColaImpresion::TicketImpreso, &cola, [&] { impreso = true; });
    std::vector<double> tiempos;
    int numero = 100000;
    for (auto _ : state) {
        impreso = false;
        const auto inicio = std::chrono::steady_clock::now();
        cola.Encolar(Ticket(conexion, ++numero));
        double ui = Ms(std::chrono::steady_clock::now() - inicio);
        // The result comes back through the event loop; the pass that handles it is timed.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!impreso && std::chrono::steady_clock::now() < limite) {
            const auto pasada = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            if (impreso) {
                ui += Ms(std::chrono::steady_clock::now() - pasada);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        if (!impreso) {
            state.SkipWithError("el ticket no se ha impreso");
            return;
        }
        tiempos.push_back(ui);
        state.SetIterationTime(ui / 1000);
    }
    cola.Archivo().EsperarEscrito(600000);
    std::sort(tiempos.begin(), tiempos.end());
    state.counters["mediana_ms"] = tiempos[tiempos.size() / 2];
    state.counters["p99_ms"] = tiempos[tiempos.size() * 99 / 100];
    state.counters["peor_ms"] = tiempos.back();
    state.counters["retenidos"] = retenidos;
    if (retenidos > 0) {
        const double porTicket = (double(despues) - double(antes)) / retenidos;
        state.counters["bytes_por_retenido"] = porTicket;
        state.counters["bytes_del_ticket"] = double(Ticket(conexion, 0).bytes.size());
    }
}
BENCHMARK(TicketBuenoConRetenidos)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
