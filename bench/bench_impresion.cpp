// How long the user interface is held by one accepted order printed on three printers, one of
// which never reads: the whole print run of the order as the desk's thread does it (every ticket
// built and handed to the print queue), with the real Linux port behind the queue. Two printers
// are TCP listeners on loopback that read everything; the third is a FIFO nobody reads, whose
// port waits out its whole time limit for each ticket on the queue's worker, not on this thread.

#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "platform/Dialogos.h"
#include "platform/PuertoImpresoraLinux.h"
#include "platform/Reloj.h"
#include "printing/ColaImpresion.h"
#include "printing/ImprimirPedido.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class SinDialogos final : public Dialogos {
public:
    RespuestaDialogo Mostrar(const QString& texto, BotonesDialogo, IconoDialogo,
                             const QString&) override {
        std::fprintf(stderr, "inesperado: %s\n", qPrintable(texto));
        return RespuestaDialogo::Aceptar;
    }
    void Abrir(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
               const QString& titulo, const QObject* contexto,
               std::function<void(RespuestaDialogo)> alCerrar) override {
        ResponderDespues(contexto, std::move(alCerrar), Mostrar(texto, botones, icono, titulo));
    }
};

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
    std::atomic<int> trabajos{0};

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
            ++trabajos;
        }
    }

    int escucha = -1;
    std::atomic<bool> parar{false};
    std::thread hilo;
};

Pedido PedidoAceptado(int numero) {
    Pedido p;
    p.NumeroPedido = QString::number(numero);
    for (int i = 0; i < 12; ++i) {
        p.Productos.append(
            {static_cast<qint16>(1 + i % 3),
             u"Hamburguesa de la casa - Punto: Al punto - Salsas: Ketchup, Mayonesa"_s,
             u"%1,50"_s.arg(5 + i),
             1000 + i,
             1 + i % 6,
             {}});
    }
    p.ImporteEnvio = u"2,00€"_s;
    p.Total = u"87,50€"_s;
    p.TotalBruto = u"88,50€"_s;
    p.Cliente = u"Ana García"_s;
    p.Telefono = u"600111222"_s;
    p.FormaEntrega = u"Calle de la Princesa 25, 3º izquierda, 28008 Madrid"_s;
    p.RealizadoEl = u"05/08/2022 8:50:00"_s;
    p.Para = u"Para: Ahora"_s;
    p.EstadoPago = u"PAGADO"_s;
    p.MetodoPago = u"Tarjeta"_s;
    p.Estado = u"Aceptado"_s;
    p.TiempoEstimado = u"45"_s;
    p.FechaAceptado = QDateTime::currentDateTime();
    return p;
}

ClassConfigImpresora Impresora(const QString& nombre, const QString& conexion, bool cocina) {
    ClassConfigImpresora imp;
    imp.TipoImpresion = u"EP"_s;
    imp.NombreImpresora = nombre;
    imp.EPConexion = conexion;
    imp.EPNumColumnas = 42;
    imp.NumeroCopiasAceptado = 1;
    imp.NumeroCopiasAceptadoRecoger = -1;
    imp.Cocina = cocina;
    imp.SeparadorLineas = u"------------------------------------------"_s;
    imp.EPComInicializar = u"27,64"_s;
    imp.EPComConfigCaracteres = u"27,116,19"_s;
    imp.EPComDobleAltoActivar = u"27,33,48"_s;
    imp.EPComDobleAltoDesact = u"27,33,0"_s;
    imp.EPComSubirYCotarPapel = u"29,86,66,0"_s;
    imp.EPComSubirLineas = u"27,100,3"_s;
    imp.ReemplazarCaracEscPosPC858 = true;
    return imp;
}

void PedidoAceptadoTresImpresorasUnaColgada(benchmark::State& state) {
    QTemporaryDir carpeta;
    const QString fifo = carpeta.filePath(u"colgada"_s);
    if (::mkfifo(fifo.toLocal8Bit().constData(), 0600) != 0) {
        state.SkipWithError("mkfifo");
        return;
    }
    ImpresoraLectora mostrador;
    ImpresoraLectora cocina;
    TablaImpresoras tabla;
    tabla[1] = Impresora(u"Ticket Mostrador"_s, u"127.0.0.1:%1"_s.arg(mostrador.puerto), false);
    tabla[2] = Impresora(u"Cocina"_s, u"127.0.0.1:%1"_s.arg(cocina.puerto), true);
    tabla[3] = Impresora(u"Barra"_s, fifo, false);

    PuertoImpresoraLinux puerto; // the desk's own time limit
    RelojReal reloj;
    SinDialogos dialogos;
    ColaImpresion cola(puerto, reloj, QString());
    ConfigGeneral config;
    config.nombre = u"Brinzola"_s;

    int numero = 1000;
    std::vector<double> tiempos;
    int tickets = 0;
    for (auto _ : state) {
        const TrabajoImpresion trabajo{
            PedidoAceptado(++numero), config, {puerto, reloj, dialogos}, &cola, nullptr};
        const auto inicio = std::chrono::steady_clock::now();
        const ResultadoImpresion r = ImprimirPedido(tabla, trabajo, u"Aceptado"_s,
                                                    trabajo.pedido.FormaEntrega, false, false);
        const auto fin = std::chrono::steady_clock::now();
        tiempos.push_back(std::chrono::duration<double, std::milli>(fin - inicio).count());
        tickets += r.tickets;
        state.SetIterationTime(std::chrono::duration<double>(fin - inicio).count());
        // What the queue reports comes back through the event loop, as in the desk.
        QCoreApplication::processEvents();
    }
    std::sort(tiempos.begin(), tiempos.end());
    state.counters["tickets_por_pedido"] =
        static_cast<double>(tickets) / static_cast<double>(tiempos.size());
    state.counters["peor_ms"] = tiempos.back();
    state.counters["mediana_ms"] = tiempos[tiempos.size() / 2];
    state.counters["impresos"] = mostrador.trabajos + cocina.trabajos;
    // The hanging printer's tickets still waiting stay unprinted; the queue's destructor waits
    // only for the one being sent.
}
BENCHMARK(PedidoAceptadoTresImpresorasUnaColgada)
    ->UseManualTime()
    ->Iterations(200)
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
