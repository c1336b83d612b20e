/*
 * Builds child-process environments without the secret variables, either as a Qt environment for
 * QProcess or as a list of pointers into environ for posix_spawn.
 */
#include "platform/EntornoHijos.h"

#include <cstring>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* VariablesSecretas[] = {"BRINZOLA_CLAVE_CONFIG", "BRINZOLA_FD_CLAVE",
                                             "BRINZOLA_CLAVE_ACTUALIZADOR"};

bool EsSecreta(const char* entrada) {
    for (const char* nombre : VariablesSecretas) {
        const std::size_t largo = std::strlen(nombre);
        // Matching the whole name and then '=' keeps a variable whose name only starts with a
        // secret name from being dropped.
        if (std::strncmp(entrada, nombre, largo) == 0 && entrada[largo] == '=') {
            return true;
        }
    }
    return false;
}

} // namespace

QProcessEnvironment EntornoSinSecretos() {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* nombre : VariablesSecretas) {
        entorno.remove(QString::fromLatin1(nombre));
    }
    return entorno;
}

std::vector<char*> EntornoSinSecretosPosix() {
    std::vector<char*> lista;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        if (!EsSecreta(*e)) {
            lista.push_back(*e);
        }
    }
    // posix_spawn needs the list ended by a null pointer, so even an empty environment yields this
    // one entry.
    lista.push_back(nullptr);
    return lista;
}
