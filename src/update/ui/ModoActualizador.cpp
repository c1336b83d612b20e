/*
 * Runs the process as the updater, built around an Actualizador. The constructor points the flow
 * at the backend's HTTPS base and wires two of its signals to the main window: the window is shown
 * when installation begins, and its "Label1" follows the flow's main text. Iniciar reads the id
 * and password from the command line. It then loads any extra certificate authorities named by the
 * environment variable into both transfers, and only after that queues the download on the event
 * loop.
 */
#include "update/ui/ModoActualizador.h"

#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "platform/Dialogos.h"
#include "platform/Servicios.h"
#include "update/DescargaActualizacion.h"
#include "update/LanzarActualizador.h"
#include "update/ui/FormActualizaBZ.h"

#include <QFile>
#include <QLabel>
#include <QSslCertificate>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

ModoActualizador::ModoActualizador(Estado& estado, const Servicios& servicios,
                                   ClienteBackend& cliente)
    : servicios(servicios), ventanas(estado, servicios, cliente),
      actualizador(cliente, servicios.dialogos, servicios.plataforma) {
    actualizador.PonerURLBackend(estado.URLBaseHttps);
    // The flow is the context object, so these connections end with it. It is declared after
    // ventanas, so it is destroyed first and the lambdas never reach a destroyed main window.
    QObject::connect(&actualizador, &Actualizador::InstalacionEmpezada, &actualizador,
                     [this] { Principal().show(); });
    QObject::connect(&actualizador, &Actualizador::TextoPrincipalCambiado, &actualizador,
                     [this](const QString& texto) {
                         // A main window with no child named "Label1" simply drops the text.
                         if (auto* etiqueta = Principal().findChild<QLabel*>(u"Label1"_s)) {
                             etiqueta->setText(texto);
                         }
                     });
}

void ModoActualizador::ConfiarEnAutoridades(const QString& rutaPem) {
    if (rutaPem.isEmpty()) {
        return;
    }
    QFile archivo(rutaPem);
    QList<QSslCertificate> autoridades;
    if (archivo.open(QIODevice::ReadOnly)) {
        autoridades = QSslCertificate::fromData(archivo.readAll(), QSsl::Pem);
    }
    // A file that cannot be opened and a file with no PEM certificate both leave the list empty,
    // so both are reported the same way and add nothing.
    if (autoridades.isEmpty()) {
        QTextStream(stderr) << u"No se han podido leer certificados de "_s << rutaPem << Qt::endl;
        return;
    }
    actualizador.Ventana().Inet1().PonerCertificadosCA(autoridades);
    actualizador.Ventana().Inet2().PonerCertificadosCA(autoridades);
}

bool ModoActualizador::Iniciar(const QString& lineaComandos) {
    const std::optional<DatosArranqueActualizador> argumentos =
        TomarArgumentosActualizador(lineaComandos);
    if (!argumentos) {
        QTextStream(stderr) << MensajeActualizadorSinArgumentos() << Qt::endl;
        servicios.dialogos.Avisar(MensajeActualizadorSinArgumentos(), IconoDialogo::Error);
        return false;
    }
    ConfiarEnAutoridades(qEnvironmentVariable(VariableAutoridadesActualizacion));
    // The arguments are copied into the lambda because the optional is local. With a delay of 0
    // the download runs once the event loop is going, after Iniciar has returned true.
    QTimer::singleShot(0, &actualizador, [this, argumentos = *argumentos] {
        actualizador.DescargarActualizacion(argumentos.idEstablecimiento, argumentos.password);
    });
    return true;
}
