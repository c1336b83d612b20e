// The backend simulator: serves the demo establishment, or drives a running one.

#include "Opciones.h"
#include "Ordenes.h"
#include "Servidor.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

int Servir(const QStringList& argumentos) {
    QString error;
    const std::optional<OpcionesSimulador> opciones = LeerOpcionesServidor(argumentos, error);
    if (!opciones) {
        std::fprintf(stderr, "simulador-backend: %s\n", error.toUtf8().constData());
        return 2;
    }

    // Ctrl-C and SIGTERM end the server cleanly: one thread waits for them, the others never
    // see them.
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGINT);
    sigaddset(&senales, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);
    // Writing to a connection the client dropped must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    Servidor servidor(*opciones);
    if (!servidor.Iniciar(error)) {
        std::fprintf(stderr, "simulador-backend: %s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("Simulador del backend escuchando en http://127.0.0.1:%d/api/\n",
                servidor.Puerto());
    if (servidor.PuertoHttps() > 0) {
        std::printf("Punto HTTPS en https://127.0.0.1:%d/api/\n", servidor.PuertoHttps());
    }
    std::printf("Establecimiento %d \"%s\", contraseña de configuración \"%s\"\n",
                opciones->idEstablecimiento, opciones->nombre.toUtf8().constData(),
                opciones->passwordConfig.toUtf8().constData());
    if (opciones->autoSegundos > 0) {
        std::printf("Un pedido nuevo cada %d s (el primero a los %d s)\n", opciones->autoSegundos,
                    opciones->primeroSegundos);
    }
    std::fflush(stdout);

    std::thread vigia([&servidor, senales] {
        int senal = 0;
        sigwait(&senales, &senal);
        servidor.Parar();
    });
    servidor.Esperar();
    // The server may also stop without a signal (it never does today); wake the watcher then.
    pthread_kill(vigia.native_handle(), SIGTERM);
    vigia.join();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    QStringList argumentos = aplicacion.arguments().mid(1);
    if (argumentos.contains(u"--ayuda"_s) || argumentos.contains(u"-h"_s) ||
        argumentos.contains(u"--help"_s)) {
        std::printf("%s", TextoAyuda().toUtf8().constData());
        return 0;
    }
    if (!argumentos.isEmpty() && EsOrden(argumentos.first())) {
        const QString orden = argumentos.takeFirst();
        return EjecutarOrden(orden, argumentos);
    }
    if (!argumentos.isEmpty() && argumentos.first() == u"servir"_s) {
        argumentos.removeFirst();
    }
    return Servir(argumentos);
}
