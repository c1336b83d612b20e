// Building the customer ticket of a 60-line order with options: every byte the printer would
// receive, from the order record to the port, with the port keeping the bytes in memory.

#include "core/ClassConfigImpresora.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "platform/Dialogos.h"
#include "platform/PuertoImpresora.h"
#include "platform/Reloj.h"
#include "printing/TicketCliente.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the printer connection: it keeps each ticket in memory instead of sending it
// anywhere.
class PuertoMemoria final : public PuertoImpresora {
public:
    ErrorEjecucion Enviar(const QString&, const QByteArray& bytes) override {
        // Assignment replaces rather than appends, so after the loop recibidos holds only the last
        // ticket, and the buffer does not grow across iterations.
        recibidos = bytes;
        return {};
    }
    QByteArray recibidos;
};

// Any dialog the ticket code opens is printed to stderr and answered with Aceptar. Abrir hands the
// same answer to alCerrar through ResponderDespues.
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

class RelojQuieto final : public Reloj {
public:
    // A fixed time makes every iteration produce the same bytes, whatever the real clock says.
    QDateTime Ahora() const override { return QDateTime(QDate(2022, 8, 5), QTime(9, 7, 3)); }
};

// 60 product lines, most with options and comma-separated choices, accents and the euro sign.
Pedido PedidoLargo() {
    // Three of the four names have " - " sections with ":" options and comma-separated choices.
    // "Ensalada César" has none, so the option handling sees both cases.
    static const QString nombres[] = {
        u"Pizza Cuatro Estaciones - Masa: Fina - Extras: Champiñones, Aceitunas, Jamón"_s,
        u"Hamburguesa de la casa - Punto: Al punto - Salsas: Ketchup, Mayonesa, Barbacoa"_s,
        u"Ensalada César"_s,
        u"Menú infantil - Bebida: Zumo de naranja - Postre: Helado de vainilla, Galleta"_s};
    Pedido p;
    p.NumeroPedido = u"123456"_s;
    for (int i = 0; i < 60; ++i) {
        // Quantity cycles 1..3 and the price runs from "5,50" to "24,50", with the decimal comma
        // as text.
        p.Productos.append({static_cast<qint16>(1 + i % 3),
                            nombres[i % 4],
                            u"%1,50"_s.arg(5 + i % 20),
                            1000 + i,
                            1 + i % 6,
                            {}});
    }
    p.ImporteEnvio = u"2,00€"_s;
    p.ComisionPaypal = u"0,35€"_s;
    p.ImporteDescuento = u"1,00€"_s;
    p.Total = u"487,50€"_s;
    p.TotalBruto = u"488,50€"_s;
    p.Cliente = u"Ana García Fernández de la Peña"_s;
    p.Telefono = u"600111222"_s;
    p.FormaEntrega = u"Calle de la Princesa 25, 3º izquierda, portal B, 28008 Madrid"_s;
    p.RealizadoEl = u"05/08/2022 8:50:00"_s;
    p.Para = u"Para: Ahora"_s;
    p.PedidosAnteriores = u"12"_s;
    p.EstadoPago = u"PAGADO"_s;
    p.MetodoPago = u"Tarjeta"_s;
    p.Comentarios = u"Sin cebolla en la hamburguesa, por favor; llamar al timbre del 3º"_s;
    p.Estado = u"Aceptado"_s;
    p.TiempoEstimado = u"45"_s;
    p.FechaAceptado = QDateTime(QDate(2022, 8, 5), QTime(9, 0, 0));
    return p;
}

ClassConfigImpresora Impresora() {
    ClassConfigImpresora imp;
    imp.TipoImpresion = u"EP"_s;
    imp.NombreImpresora = u"Barra"_s;
    imp.EPConexion = u"memoria"_s;
    // 48 columns, matching the 48-character separator below.
    imp.EPNumColumnas = 48;
    imp.SeparadorLineas = u"------------------------------------------------"_s;
    imp.EPComInicializar = u"27,64"_s;
    imp.EPComConfigCaracteres = u"27,116,19"_s;
    imp.EPComDobleAltoActivar = u"27,33,48"_s;
    imp.EPComDobleAltoDesact = u"27,33,0"_s;
    imp.EPComSubirYCotarPapel = u"29,86,66,0"_s;
    imp.EPComSubirLineas = u"27,100,3"_s;
    imp.ReemplazarCaracEscPosPC858 = true;
    imp.SaltoLineaOpciones = true;
    imp.MostrarTotalBruto = true;
    imp.MostrarHoraEntrega = true;
    return imp;
}

void TicketCliente60Lineas(benchmark::State& state) {
    const Pedido pedido = PedidoLargo();
    ConfigGeneral config;
    config.nombre = u"Brinzola"_s;
    config.textocabecera = u"Gracias por su pedido"_s;
    config.textopiepagina = u"Vuelva pronto"_s;
    const ClassConfigImpresora impresora = Impresora();
    PuertoMemoria puerto;
    RelojQuieto reloj;
    SinDialogos dialogos;
    for (auto _ : state) {
        // Each iteration builds the whole ticket from the order record and hands its bytes to the
        // memory port.
        TicketClienteESCPOS(impresora, pedido, config, {puerto, reloj, dialogos});
        benchmark::DoNotOptimize(puerto.recibidos.data());
    }
    // Reports the size of the last ticket sent, which is one ticket's bytes, not a total across
    // iterations.
    state.counters["bytes"] = static_cast<double>(puerto.recibidos.size());
}
BENCHMARK(TicketCliente60Lineas)->Unit(benchmark::kMicrosecond);

// An option text built to make a per-":" scan quadratic: " -" and then only ":" (no "," and no
// "-" after them), as long as the argument. The target: 100,000 characters in 5 ms or less.
void ReformarOpcionesDosPuntos(benchmark::State& state) {
    // The length equals the argument: 2 + (n − 3) + 1. For example, 10000 gives " -", 9997 colons
    // and "x". The argument must be at least 3.
    const QString texto = u" -"_s + QString(qsizetype(state.range(0)) - 3, u':') + u"x"_s;
    for (auto _ : state) {
        const QString r = ReformarOpciones(texto);
        benchmark::DoNotOptimize(r.constData());
    }
    state.counters["caracteres"] = static_cast<double>(texto.size());
}
BENCHMARK(ReformarOpcionesDosPuntos)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Lists everywhere: ":" followed by "," before every "-".
void ReformarOpcionesListas(benchmark::State& state) {
    QString texto;
    // Each piece is 33 characters and whole pieces are appended until the argument is reached. For
    // 100000, that is 3031 pieces, or 100023 characters.
    while (texto.size() < state.range(0)) {
        texto += u"Salsa: tomate, queso, albahaca - "_s;
    }
    for (auto _ : state) {
        const QString r = ReformarOpciones(texto);
        benchmark::DoNotOptimize(r.constData());
    }
    state.counters["caracteres"] = static_cast<double>(texto.size());
}
BENCHMARK(ReformarOpcionesListas)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// Provides main: it initializes the library and runs the registered benchmarks. The ticket
// benchmarks need no Qt application object.
BENCHMARK_MAIN();
