#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <optional>

// Sets (or, with nullopt, removes) an environment variable for the life of the object; the
// previous value comes back afterwards.
class VariableTemporal {
public:
    VariableTemporal(const char* nombre, const std::optional<QString>& valor)
        : nombre(nombre), existia(qEnvironmentVariableIsSet(nombre)), anterior(qgetenv(nombre)) {
        if (valor) {
            qputenv(nombre, QFile::encodeName(*valor));
        } else {
            qunsetenv(nombre);
        }
    }
    ~VariableTemporal() {
        if (existia) {
            qputenv(nombre, anterior);
        } else {
            qunsetenv(nombre);
        }
    }
    VariableTemporal(const VariableTemporal&) = delete;
    VariableTemporal& operator=(const VariableTemporal&) = delete;

private:
    const char* nombre;
    bool existia;
    QByteArray anterior;
};
