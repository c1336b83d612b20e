// A stand-in for the desk in the update tests: the program the updater replaces and restarts,
// the updater copy the desk launches, and the installer an archive carries. It only says how it
// was started: one line per start, appended to the file PRUEBA_ACTUALIZACION_REGISTRO names:
//   <name it was started as>|<arguments joined by "^">|<password from its pipe or "-">|<id of its
//   file>
// Started as "setup" it exits with PRUEBA_ACTUALIZACION_SALIDA (0 when unset), and when
// PRUEBA_ACTUALIZACION_ESTORBO names a file it puts a folder with a file inside in its place (so
// that removing that file afterwards fails). Started with the single argument "esperar" it stays
// running for a minute.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The last line of its own file: the tests append a marker to tell old and new copies apart.
std::string Marca() {
    FILE* propio = std::fopen("/proc/self/exe", "rb");
    if (propio == nullptr) {
        return "?";
    }
    std::fseek(propio, -64, SEEK_END);
    char final[65] = {};
    const size_t n = std::fread(final, 1, 64, propio);
    std::fclose(propio);
    std::string texto(final, n);
    const size_t inicio = texto.rfind("MARCA:");
    if (inicio == std::string::npos) {
        return "original";
    }
    const size_t fin = texto.find('\n', inicio);
    return texto.substr(inicio + 6,
                        fin == std::string::npos ? std::string::npos : fin - inicio - 6);
}

} // namespace

int main(int argc, char* argv[]) {
    std::string nombre = argv[0];
    const size_t barra = nombre.rfind('/');
    if (barra != std::string::npos) {
        nombre = nombre.substr(barra + 1);
    }
    std::string argumentos;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            argumentos += '^';
        }
        argumentos += argv[i];
    }
    // The password, when the desk handed one over through an inherited pipe.
    std::string clave = "-";
    if (const char* fd = std::getenv("BRINZOLA_FD_CLAVE")) {
        clave.clear();
        char trozo[256];
        ssize_t n = 0;
        while ((n = ::read(std::atoi(fd), trozo, sizeof trozo)) > 0) {
            clave.append(trozo, size_t(n));
        }
    }
    const char* registro = std::getenv("PRUEBA_ACTUALIZACION_REGISTRO");
    if (registro != nullptr) {
        if (FILE* salida = std::fopen(registro, "a")) {
            std::fprintf(salida, "%s|%s|%s|%s\n", nombre.c_str(), argumentos.c_str(), clave.c_str(),
                         Marca().c_str());
            std::fclose(salida);
        }
    }
    if (argc == 2 && std::strcmp(argv[1], "esperar") == 0) {
        for (int i = 0; i < 600; ++i) {
            usleep(100000);
        }
        return 0;
    }
    if (nombre == "setup") {
        if (const char* estorbo = std::getenv("PRUEBA_ACTUALIZACION_ESTORBO")) {
            ::unlink(estorbo);
            if (::mkdir(estorbo, 0755) != 0) {
                return 90;
            }
            const std::string dentro = std::string(estorbo) + "/dentro";
            if (FILE* f = std::fopen(dentro.c_str(), "w")) {
                std::fclose(f);
            }
        }
        const char* codigo = std::getenv("PRUEBA_ACTUALIZACION_SALIDA");
        return codigo != nullptr ? std::atoi(codigo) : 0;
    }
    return 0;
}
