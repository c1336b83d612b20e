#pragma once

// A session bus of the test's own: a real dbus-daemon started with --session on a socket in a
// temporary folder, ended with the object.

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

class BusSesionPrueba {
public:
    BusSesionPrueba() {
        const QString programa = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (programa.isEmpty() || !carpeta.isValid()) {
            return;
        }
        daemon.setProgram(programa);
        daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                             QStringLiteral("--address=unix:tmpdir=") + carpeta.path()});
        daemon.start();
        if (!daemon.waitForStarted(10000)) {
            return;
        }
        while (!daemon.canReadLine() && daemon.waitForReadyRead(10000)) {
        }
        direccion = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~BusSesionPrueba() {
        for (const QString& nombre : nombres) {
            QDBusConnection::disconnectFromBus(nombre);
        }
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(5000);
        }
    }
    BusSesionPrueba(const BusSesionPrueba&) = delete;
    BusSesionPrueba& operator=(const BusSesionPrueba&) = delete;

    bool Iniciado() const { return !direccion.isEmpty(); }
    QString Direccion() const { return direccion; }

    // A new connection to the bus, with a name of its own in this process.
    QDBusConnection Conectar(const QString& nombre) {
        nombres.append(nombre);
        return QDBusConnection::connectToBus(direccion, nombre);
    }

private:
    QTemporaryDir carpeta;
    QProcess daemon;
    QString direccion;
    QStringList nombres;
};
