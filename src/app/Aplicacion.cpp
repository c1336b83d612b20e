#include "app/Aplicacion.h"

#include "app/Escritorio.h"
#include "app/EscritorioAvisos.h"
#include "core/AlmacenCredenciales.h"
#include "core/Arranque.h"
#include "core/ui/Form1.h"
#include "update/ui/ModoActualizador.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Write end of the pipe through which a termination signal reaches the event loop. A signal
// handler can reach nothing but process-wide data, so this descriptor is the one exception to
// keeping state in objects.
volatile std::sig_atomic_t descriptorAviso = -1;

extern "C" void AlRecibirSenal(int) {
    const int errnoPrevio = errno;
    const int descriptor = descriptorAviso;
    if (descriptor >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t escritos = ::write(descriptor, &byte, 1);
    }
    errno = errnoPrevio;
}

constexpr int SenalesTerminacion[] = {SIGTERM, SIGINT};

} // namespace

// Turns SIGTERM and SIGINT into a Qt signal delivered by the event loop (self-pipe), so that the
// desk ends as a close by the program: no question, no close-on-exit request.
class AvisoTerminacion : public QObject {
    Q_OBJECT

public:
    AvisoTerminacion() {
        if (::pipe2(tuberia, O_CLOEXEC | O_NONBLOCK) != 0) {
            tuberia[0] = tuberia[1] = -1;
            return;
        }
        notificador = new QSocketNotifier(tuberia[0], QSocketNotifier::Read, this);
        connect(notificador, &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            while (::read(tuberia[0], bytes, sizeof bytes) > 0) {
            }
            emit Terminar();
        });
        descriptorAviso = tuberia[1];
        struct sigaction accion {};
        accion.sa_handler = AlRecibirSenal;
        sigemptyset(&accion.sa_mask);
        accion.sa_flags = SA_RESTART;
        for (const int senal : SenalesTerminacion) {
            ::sigaction(senal, &accion, nullptr);
        }
    }

    ~AvisoTerminacion() override {
        struct sigaction predeterminada {};
        predeterminada.sa_handler = SIG_DFL;
        sigemptyset(&predeterminada.sa_mask);
        for (const int senal : SenalesTerminacion) {
            ::sigaction(senal, &predeterminada, nullptr);
        }
        descriptorAviso = -1;
        for (const int descriptor : tuberia) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
        }
    }

signals:
    void Terminar();

private:
    int tuberia[2] = {-1, -1};
    QSocketNotifier* notificador = nullptr;
};

Aplicacion::Aplicacion(QApplication& aplicacion, PlataformaLinux& plataforma)
    : aplicacion(aplicacion), plataforma(plataforma),
      estado(plataforma.URLBaseHttps(), plataforma.URLBaseHttp()),
      cliente(estado, reloj, transporteWinInet, transporteInet), servicios{plataforma, reloj,
                                                                           dialogos,
                                                                           transporteWinInet,
                                                                           transporteInet},
      comandosAudio(mezclador), reproductorAudio(mezclador) {
    // A private backend or the demo's simulator: its authority is trusted besides the system's by
    // the backend's HTTPS form (where the update data must come from) and by update downloads.
    const QString autoridades = qEnvironmentVariable(VariableAutoridadesActualizacion);
    if (!autoridades.isEmpty()) {
        QFile archivo(autoridades);
        if (archivo.open(QIODevice::ReadOnly)) {
            const QByteArray pem = archivo.read(1024 * 1024);
            transporteWinInet.ConfiarAutoridades(pem);
            transporteInet.ConfiarAutoridades(pem);
        }
    }
}

// Members go in reverse order: the windows first, since they use everything else.
Aplicacion::~Aplicacion() = default;

int Aplicacion::Ejecutar() {
    const std::function<void()> leerCredenciales = [this] {
        LeerCredenciales(estado, plataforma);
    };
    switch (InicializarProceso(estado, plataforma, leerCredenciales)) {
    case ResultadoInicio::SegundaInstancia:
        return 0;
    case ResultadoInicio::ModoActualizador:
        return EjecutarActualizador();
    case ResultadoInicio::ModoNormal:
        break;
    }

    avisoTerminacion = std::make_unique<AvisoTerminacion>();

    // The main window decides when the desk ends, not the last window that closes.
    aplicacion.setQuitOnLastWindowClosed(false);
    escritorio = std::make_unique<Escritorio>(estado, servicios, cliente, comandosAudio,
                                              reproductorAudio, puertoImpresora);
    escritorio->ActivarAvisos({QDBusConnection::sessionBus(), {}, true});
    Form1& principal = escritorio->Principal();

    QObject::connect(&principal, &Form1::Descargado, &aplicacion, [] {
        // exit() rather than quit(): quit() first asks every window to close and any one of them
        // could refuse.
        QCoreApplication::exit(0);
    });
    QObject::connect(avisoTerminacion.get(), &AvisoTerminacion::Terminar, &principal,
                     &Form1::Descargar);
    QObject::connect(&aplicacion, &QGuiApplication::commitDataRequest, &principal,
                     &Form1::Descargar);
    QObject::connect(&aplicacion, &QCoreApplication::aboutToQuit, &principal, &Form1::Descargar);

    principal.Form_Load();
    principal.showNormal();
    return QApplication::exec();
}

int Aplicacion::EjecutarActualizador() {
    aplicacion.setQuitOnLastWindowClosed(false);
    modoActualizador = std::make_unique<ModoActualizador>(estado, servicios, cliente);
    QObject::connect(&modoActualizador->Flujo(), &Actualizador::ProcesoTerminado, &aplicacion,
                     [](int codigo) { QCoreApplication::exit(codigo); });
    if (!modoActualizador->Iniciar(plataforma.LineaComandos())) {
        return SalidaSinActualizador;
    }
    return QApplication::exec();
}

#include "Aplicacion.moc"
