// Parsing a menu-sized document (about 2 MB) with the desk's reader, next to nlohmann::json and
// RapidJSON on the same text. The desk's reader gets a QString, as it does after the response
// repair; the others get the same text as UTF-8 bytes. RapidJSON builds its whole document (DOM),
// as the others do.

#include "core/Json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <QString>

#include <cstdio>
#include <map>
#include <string>

namespace {

// A menu as the backend sends it: an array of categories, each with its products, prices with
// two decimals, flags, nulls, allergen lists and nested option groups. Names mix \u escapes and
// plain UTF-8.
std::string GenerarCarta(std::size_t tamannoMinimo) {
    static const char* const nombres[] = {"Pizza Cuatro Estaciones", "Hamburguesa de la casa",
                                          "Ensalada C\\u00e9sar",    "Jam\\u00f3n ib\\u00e9rico",
                                          "Tortilla espa\\u00f1ola", "Paella valenciana",
                                          "Croquetas caseras",       "Crème brûlée",
                                          "Pulpo a la gallega",      "Patatas bravas",
                                          "Café con leche",          "Ñoquis al pesto"};
    // Four descriptions are picked by idProducto % 4. The second holds escaped quotes (\") inside
    // the JSON string.
    static const char* const descripciones[] = {
        "Masa fina, tomate natural, mozzarella fresca y albahaca del huerto.",
        "Con queso curado, cebolla caramelizada y salsa de la casa. \\\"Recomendado\\\"",
        "Receta tradicional: aceite de oliva virgen extra, sal en escamas y piment\\u00f3n.",
        "Pan artesano, tomate rallado y aceite; ideal para compartir entre dos o tres."};

    std::string s;
    // The loop stops only after a whole category has been appended, so the text overshoots
    // tamannoMinimo; the extra reserve gives headroom for that last category.
    s.reserve(tamannoMinimo + 65536);
    s += "[\n";
    int idProducto = 1000;
    // The size is checked before each category, so categories keep being added until the text
    // reaches the minimum. There is always at least one, since the text starts at two bytes.
    for (int categoria = 1; s.size() < tamannoMinimo; ++categoria) {
        // The separator goes before every element but the first, which keeps the JSON valid; the
        // same pattern is used for products, groups and elements.
        if (categoria > 1) {
            s += ",\n";
        }
        s += "{\"id\":" + std::to_string(categoria) + ",\"nombre\":\"Categor\\u00eda " +
             std::to_string(categoria) + "\",\"orden\":" + std::to_string(categoria * 10) +
             ",\"visible\":true,\"fechabaja\":null,\"productos\":[";
        for (int producto = 0; producto < 25; ++producto, ++idProducto) {
            if (producto > 0) {
                s += ',';
            }
            // Prices are derived from the product id. Euros fall in 3..42 and cents are multiples
            // of 5 in 0..95. For id 1001: 3 + 7007 % 40 = 10 euros, and 13013 % 20 * 5 = 65 cents,
            // giving 10.65. For id 1000 both terms are zero, giving 3.00.
            const int euros = 3 + (idProducto * 7) % 40;
            const int centimos = (idProducto * 13) % 20 * 5;
            // Every product whose id is a multiple of 17 is marked sold out. The third allergen is
            // id % 14.
            s += "\n  {\"id\":" + std::to_string(idProducto) + ",\"nombre\":\"" +
                 nombres[idProducto % 12] + "\",\"descripcion\":\"" +
                 descripciones[idProducto % 4] + "\",\"pvp\":" + std::to_string(euros) + "." +
                 (centimos < 10 ? "0" : "") + std::to_string(centimos) +
                 ",\"iva\":10.00,\"agotado\":" + (idProducto % 17 == 0 ? "true" : "false") +
                 ",\"fechahoraagotado\":null,\"imagen\":null,\"alergenos\":[1,4," +
                 std::to_string(idProducto % 14) + "],\"opciones\":[";
            for (int grupo = 0; grupo < 2; ++grupo) {
                if (grupo > 0) {
                    s += ',';
                }
                s += "{\"id\":" + std::to_string(idProducto * 10 + grupo) +
                     ",\"nombre\":\"Elige tu salsa\",\"minimo\":0,\"maximo\":" +
                     std::to_string(grupo + 1) + ",\"elementos\":[";
                for (int elemento = 0; elemento < 3; ++elemento) {
                    if (elemento > 0) {
                        s += ',';
                    }
                    // Element prices come out as 0.10, 0.35 and 0.60. Only the first element of
                    // each group is the default.
                    s += "{\"id\":" + std::to_string(idProducto * 100 + elemento) +
                         ",\"nombre\":\"Alioli\",\"precio\":0." +
                         std::to_string(elemento * 25 + 10) +
                         ",\"porDefecto\":" + (elemento == 0 ? "true" : "false") + "}";
                }
                s += "]}";
            }
            s += "]}";
        }
        s += "]}";
    }
    // Closes the top-level array, so the document's root is an array of categories.
    s += "\n]\n";
    return s;
}

const std::string& CartaUtf8() {
    // A function-local static, so the menu is generated only once, on first use, and shared by
    // main and all three benchmarks.
    static const std::string carta = GenerarCarta(2 * 1024 * 1024);
    return carta;
}

const QString& CartaQString() {
    // Converted once from UTF-8, so the conversion cost stays out of the timed loop.
    static const QString carta = QString::fromStdString(CartaUtf8());
    return carta;
}

void BM_ParsearJSON(benchmark::State& estado) {
    const QString& carta = CartaQString();
    for (auto _ : estado) {
        auto raiz = ParsearJSON(carta);
        benchmark::DoNotOptimize(raiz.get());
        // This check runs inside the timed loop, but it only reads a count; on failure, break ends
        // the run early.
        if (!raiz || raiz->Cantidad() == 0) {
            estado.SkipWithError("menu not read");
            break;
        }
    }
    // The byte figure uses the UTF-8 size for the QString reader too, so the throughput of all
    // three readers is measured against the same length.
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) *
                             static_cast<int64_t>(CartaUtf8().size()));
}
BENCHMARK(BM_ParsearJSON)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& estado) {
    const std::string& carta = CartaUtf8();
    for (auto _ : estado) {
        // Parsing builds a complete nlohmann::json tree each iteration; empty() is false once the
        // root array has any category.
        auto raiz = nlohmann::json::parse(carta);
        benchmark::DoNotOptimize(raiz);
        if (raiz.empty()) {
            estado.SkipWithError("menu not read");
            break;
        }
    }
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) *
                             static_cast<int64_t>(carta.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_RapidJSONParse(benchmark::State& estado) {
    const std::string& carta = CartaUtf8();
    for (auto _ : estado) {
        // The document is constructed inside the loop, so every iteration also pays for creating
        // and freeing its DOM, as the other readers do.
        rapidjson::Document raiz;
        raiz.Parse(carta.data(), carta.size());
        benchmark::DoNotOptimize(&raiz);
        // Empty() applies to arrays, which the generated root always is.
        if (raiz.HasParseError() || raiz.Empty()) {
            estado.SkipWithError("menu not read");
            break;
        }
    }
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) *
                             static_cast<int64_t>(carta.size()));
}
BENCHMARK(BM_RapidJSONParse)->Unit(benchmark::kMillisecond);

// Console output plus the time of each benchmark, for the closing comparison.
class ReporteConTiempos : public benchmark::ConsoleReporter {
public:
    // Records the times of each plain iteration run that had no error; aggregate rows are skipped.
    // If several runs share a name, the last one is kept. The console output is then printed as
    // usual.
    void ReportRuns(const std::vector<Run>& corridas) override {
        for (const Run& corrida : corridas) {
            if (!corrida.error_occurred && corrida.run_type == Run::RT_Iteration) {
                tiempos[corrida.benchmark_name()] = {corrida.GetAdjustedRealTime(),
                                                     corrida.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(corridas);
    }

    struct Tiempo {
        double real; // milliseconds per parse
        double cpu;
    };
    std::map<std::string, Tiempo> tiempos;
};

} // namespace

int main(int argc, char** argv) {
    // Initialize runs first so that benchmark flags are consumed before any leftover argument is
    // reported.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Check before timing that both readers agree on what they read.
    const auto desk = ParsearJSON(CartaQString());
    const auto referencia = nlohmann::json::parse(CartaUtf8());
    // The desk's reader must match nlohmann on two things: the number of categories, and the
    // product count of the category at Item(Cantidad()), which is compared with back(), the last
    // one.
    if (!desk || desk->Cantidad() != static_cast<int>(referencia.size()) ||
        desk->Item(desk->Cantidad()).Item(QStringLiteral("productos")).Cantidad() !=
            static_cast<int>(referencia.back()["productos"].size())) {
        std::fprintf(stderr, "The two readers disagree on the menu\n");
        return 1;
    }
    std::printf("Menu: %zu bytes, %d categories\n", CartaUtf8().size(), desk->Cantidad());

    ReporteConTiempos reporte;
    benchmark::RunSpecifiedBenchmarks(&reporte);
    benchmark::Shutdown();

    // A benchmark that was filtered out or failed is missing from the map, and then the comparison
    // lines are not printed.
    const auto propio = reporte.tiempos.find("BM_ParsearJSON");
    const auto nlohmann = reporte.tiempos.find("BM_NlohmannParse");
    const auto rapid = reporte.tiempos.find("BM_RapidJSONParse");
    if (propio != reporte.tiempos.end() && nlohmann != reporte.tiempos.end() &&
        rapid != reporte.tiempos.end()) {
        const auto& p = propio->second;
        const auto& n = nlohmann->second;
        const auto& r = rapid->second;
        // CPU time is the steadier figure on a busy machine; both are shown.
        std::printf("ParsearJSON %.2f ms (CPU %.2f ms), nlohmann::json %.2f ms (CPU %.2f ms), "
                    "RapidJSON %.2f ms (CPU %.2f ms)\n",
                    p.real, p.cpu, n.real, n.cpu, r.real, r.cpu);
        // Ratios are taken on CPU time; a value below 1 means the desk's reader used less CPU than
        // the other library.
        std::printf("Ratio ParsearJSON / nlohmann: %.2f CPU (goal: 0.5 or less)\n", p.cpu / n.cpu);
        std::printf("Ratio ParsearJSON / RapidJSON: %.2f CPU (goal: 2 or less)\n", p.cpu / r.cpu);
    }
    return 0;
}
