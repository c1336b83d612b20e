/*
 * Drives the updater copy from the request for update data to the restart of the main program.
 * DescargarActualizacion asks the backend, and AtenderDatos checks the answer and starts one of
 * the window's two downloaders. TransferenciaTerminada then either moves a downloaded program into
 * place, or stores, unpacks and installs an archive. FinalizarActualizacion and
 * ReiniciarSinActualizar restart the main program and call Terminar. The phase field keeps the
 * download steps from running twice or out of order, and terminado, set only in Terminar, makes
 * most later calls return at once.
 */
#include "update/ui/Actualizador.h"

#include "core/ClienteBackend.h"
#include "core/ui/AdaptarVentana.h"
#include "core/ui/SiempreEncima.h"
#include "platform/Dialogos.h"
#include "platform/Plataforma.h"
#include "update/DescargaActualizacion.h"
#include "update/Descompresion.h"
#include "update/FirmaActualizacion.h"
#include "update/Instalacion.h"
#include "update/LanzarActualizador.h"
#include "update/ShellSync.h"
#include "update/ui/FormActualizaBZ.h"

#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Messages below info level are off unless enabled through Qt's logging rules.
Q_LOGGING_CATEGORY(lcActualizador, "desk.update", QtInfoMsg)

const QString TextoDisculpa =
    u"Vaya, ha ocurrido algo inesperado durante la instalación, póngase en contacto con "
    u"Brinzola, por favor. Pulse aceptar para abrir el programa sin actualizar ahora."_s;
const QString TextoAbrirManualmente =
    u"Se ha producido un error al abrir el programa BrinzolaPedidos, ábralo manualmente por "
    u"favor."_s;

// The single argument given to the main program on every restart that skips the update.
constexpr auto PalabraNoActualizar = "noactualizar";

QString NoInstalada(const QString& motivo) {
    return u"La actualización no se ha instalado: "_s + motivo +
           u". Pulse aceptar para abrir el programa sin actualizar ahora."_s;
}

} // namespace

Actualizador::Actualizador(ClienteBackend& cliente, Dialogos& dialogos, Plataforma& plataforma,
                           QObject* parent)
    : QObject(parent), cliente(cliente), dialogos(dialogos), plataforma(plataforma),
      ventana(std::make_unique<FormActualizaBZ>()) {
    FormActualizaBZ& v = *ventana;
    AdaptarVentana(v);
    // Both downloaders feed the same progress bar. AtenderDatos starts only one of them per
    // update, so their progress does not mix.
    for (DescargaActualizacion* descarga : {&v.Inet1(), &v.Inet2()}) {
        connect(descarga, &DescargaActualizacion::LongitudConocida, &v,
                &FormActualizaBZ::PonerMaximo);
        connect(descarga, &DescargaActualizacion::Avance, &v, &FormActualizaBZ::Avanzar);
    }
    // Each lambda fixes which kind of file its downloader carries: Inet1 the program and Inet2 the
    // archive, matching the choice made in AtenderDatos.
    connect(&v.Inet1(), &DescargaActualizacion::Terminada, this,
            [this] { TransferenciaTerminada(ventana->Inet1(), TipoDescarga::Programa); });
    connect(&v.Inet2(), &DescargaActualizacion::Terminada, this,
            [this] { TransferenciaTerminada(ventana->Inet2(), TipoDescarga::Comprimido); });
    connect(&v, &FormActualizaBZ::CierrePedido, this, [this] {
        // A close before the download or during installation is ignored, so an installer that is
        // running is never interrupted from the window.
        if (terminado || fase != Fase::Descargando) {
            return;
        }
        // Both are cancelled because the handler does not know which one runs. Once
        // ReiniciarSinActualizar has set terminado, any later Terminada signal only discards.
        ventana->Inet1().Cancelar();
        ventana->Inet2().Cancelar();
        ReiniciarSinActualizar();
    });
}

Actualizador::~Actualizador() = default;

void Actualizador::DescargarActualizacion(const QString& idEstablecimiento,
                                          const QString& password) {
    // Runs at most once: the phase becomes Descargando before any check, so a second call returns
    // here.
    if (terminado || fase != Fase::Inicio) {
        return;
    }
    fase = Fase::Descargando;
    PonerSiempreEncima(*ventana, true);

    // Checked before the backend is asked, so a build without the key refuses without sending the
    // credentials anywhere.
    if (ClavePublicaActualizacion().isEmpty()) {
        Rechazar(MensajeSinClaveActualizacion() +
                 u" Pulse aceptar para abrir el programa sin actualizar ahora."_s);
        return;
    }
    // Over verified HTTPS only: whoever answers the plain-HTTP form must not say what to install.
    cliente.PeticionSoloHttpsAsincrona(
        ConsultaDatosActualizacion(idEstablecimiento, password), this,
        [this](const ClienteBackend::Respuesta& respuesta) { AtenderDatos(respuesta); });
}

void Actualizador::AtenderDatos(const ClienteBackend::Respuesta& respuesta) {
    if (terminado) {
        return;
    }
    // The literal text "error" and an empty body are both treated as having no trustworthy answer.
    if (respuesta.texto == u"error"_s || respuesta.texto.isEmpty()) {
        Rechazar(MensajeSinComprobacionSegura() +
                 u". Pulse aceptar para abrir el programa sin actualizar ahora."_s);
        return;
    }
    // Kept in the member because later steps read the file name, the silent flag and the
    // final-message flag from it.
    datos = LeerDatosActualizacion(respuesta.texto, CamposActualizador);
    if (!datos) {
        qCInfo(lcActualizador) << "no valid update data; restarting the program as it was";
        Rechazar(NoInstalada(u"los datos de actualización no son válidos"_s));
        return;
    }
    // The checks run from the name to the address, and the first that fails refuses with its own
    // message. Nothing is downloaded until all of them pass.
    const QString archivo = datos->ArchivoActualizacion();
    const TipoDescarga tipo = ClasificarArchivo(archivo);
    if (tipo == TipoDescarga::Ninguna) {
        qCInfo(lcActualizador) << "the update file is neither a program nor an archive";
        Rechazar(NoInstalada(u"el archivo de actualización no es un programa (.exe) ni un "
                             u"paquete (.zip)"_s));
        return;
    }
    if (!ArchivoActualizacionSeguro(archivo, tipo)) {
        Rechazar(NoInstalada(u"el nombre del archivo de actualización no es válido"_s));
        return;
    }
    if (!EsURLDescargaSegura(datos->URLDescarga())) {
        Rechazar(NoInstalada(u"solo se descarga por una conexión segura (https)"_s));
        return;
    }
    if (!EsHostDescargaPermitido(datos->URLDescarga(), urlBackend,
                                 HostsActualizacionAdicionales())) {
        Rechazar(NoInstalada(u"el servidor de descarga no es uno de los de Brinzola"_s));
        return;
    }

    ventana->PonerACero();
    // A program goes to Inet1 and is given the main program's base name. An archive goes to Inet2
    // under its own file name.
    DescargaActualizacion& descarga =
        tipo == TipoDescarga::Programa ? ventana->Inet1() : ventana->Inet2();
    descarga.Iniciar(datos->URLDescarga(), plataforma.CarpetaPrograma(),
                     tipo == TipoDescarga::Programa ? QLatin1String(NombreProgramaPrincipal)
                                                    : archivo);
}

void Actualizador::TransferenciaTerminada(DescargaActualizacion& descarga, TipoDescarga tipo) {
    // A transfer that ends after the updater has finished or moved on to installing is discarded,
    // with no further step.
    if (terminado || fase != Fase::Descargando) {
        descarga.Descartar();
        return;
    }
    switch (descarga.Estado()) {
    // The signal arrived before the transfer settled; nothing is done until a later one.
    case DescargaActualizacion::Resultado::EnCurso:
        return;
    case DescargaActualizacion::Resultado::SinFirma:
        qCWarning(lcActualizador).noquote() << "download refused:" << descarga.Detalle();
        descarga.Descartar();
        Rechazar(NoInstalada(u"el archivo descargado no lleva una firma válida de Brinzola"_s));
        return;
    // These failures reach FinalizarActualizacion as failed, which shows the apology and restarts
    // with noactualizar. A missing signature is refused instead, with its own message.
    case DescargaActualizacion::Resultado::SinLongitud:
    case DescargaActualizacion::Resultado::ErrorArchivo:
    case DescargaActualizacion::Resultado::Incompleta:
        qCInfo(lcActualizador).noquote() << "download failed:" << descarga.Detalle();
        descarga.Descartar();
        FinalizarActualizacion(tipo == TipoDescarga::Programa ? u"simple"_s : u"completa"_s, false);
        return;
    case DescargaActualizacion::Resultado::Completa:
        break;
    }

    // From here a close of the window is ignored, since the close handler only acts while
    // downloading.
    fase = Fase::Instalando;
    if (tipo == TipoDescarga::Programa) {
        // On failure ReemplazarPrograma has already restarted or ended things itself, so only
        // success needs a step here.
        if (ReemplazarPrograma(descarga)) {
            ventana->PonerACero();
            FinalizarActualizacion(u"simple"_s, true);
        }
        return;
    }

    const QString carpeta = plataforma.CarpetaPrograma();
    const QString comprimido = carpeta + u'/' + datos->ArchivoActualizacion();
    // The archive moves from its temporary file to its own name in the program folder. The
    // unpacker and the final clean-up both look for it there.
    if (ErrorEjecucion e = plataforma.MoverArchivo(descarga.RutaTemporal(), comprimido);
        e.HayError()) {
        qCInfo(lcActualizador).noquote() << "archive not stored:" << e.descripcion;
        descarga.Descartar();
        FinalizarActualizacion(u"completa"_s, false);
        return;
    }
    descarga.Conservar();
    ventana->hide();
    emit InstalacionEmpezada();
    // Returns only when unpacking is done. A failure leaves the archive in place and counts as a
    // failed installation.
    if (ErrorEjecucion e = DescomprimirActualizacion(comprimido, carpeta); e.HayError()) {
        qCWarning(lcActualizador).noquote() << e.descripcion;
        FinalizarActualizacion(u"completa"_s, false);
        return;
    }
    InstalarComprimido();
}

bool Actualizador::ReemplazarPrograma(DescargaActualizacion& descarga) {
    const QString temporal = descarga.RutaTemporal();
    const QString principal = RutaProgramaPrincipal(plataforma);
    // Mode 0755: readable and runnable by owner, group and others, writable only by the owner, so
    // the file can run as the main program once moved.
    if (!QFile::setPermissions(temporal, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther)) {
        qCWarning(lcActualizador) << "the new program file cannot be made executable";
        descarga.Descartar();
        FinalizarActualizacion(u"simple"_s, false);
        return false;
    }
    // Up to 10 tries, each followed by a 250 ms terminate wait and a 500 ms pause. That comes to
    // at most about 7.5 s before the staff are asked to open the program by hand.
    for (int intento = 1; intento <= IntentosReemplazo; ++intento) {
        // On this system a running program file can be replaced, but the old program would keep
        // running (and its instance lock would stop the new one): it still holds the file.
        const bool enUso = !plataforma.ProcesosDeEjecutable(principal).isEmpty();
        if (!enUso) {
            const ErrorEjecucion error = plataforma.MoverArchivo(temporal, principal);
            if (!error.HayError()) {
                descarga.Conservar();
                return true;
            }
            // Only a permission error is retried, as a file still being held. Any other error ends
            // the update at once.
            if (error.numero != ErrorEjecucion::PermisoDenegado) {
                qCWarning(lcActualizador).noquote()
                    << "program file not replaced:" << error.descripcion;
                descarga.Descartar();
                FinalizarActualizacion(u"simple"_s, false);
                return false;
            }
        }
        // Also runs after a permission failure, not only when processes were found.
        plataforma.TerminarProcesosDeEjecutable(principal, EsperaTerminarMs);
        Pausa(PausaReintentoMs);
        // terminado may have been set while the pause ran its event loop; then nothing more is
        // done, and false is returned.
        if (terminado) {
            return false;
        }
    }
    // After the last try the staff are told to open the program by hand, and the main program is
    // not restarted.
    descarga.Descartar();
    dialogos.Avisar(TextoAbrirManualmente, IconoDialogo::Error);
    Terminar(1);
    return false;
}

void Actualizador::InstalarComprimido() {
    if (terminado || !datos) {
        return;
    }
    // Set again because this method is public and can be reached without TransferenciaTerminada.
    fase = Fase::Instalando;
    const QString carpeta = plataforma.CarpetaPrograma();
    const QString instalador =
        RutaInstalador(carpeta, datos->ArchivoActualizacion(), plataforma.SufijoEjecutable());
    const QString registro = plataforma.RutaCorta(RutaRegistroInstalacion(carpeta));
    // Archives made on Windows carry no execute permission for the installer.
    if (QFile::exists(instalador) &&
        !QFile::setPermissions(instalador,
                               QFile::permissions(instalador) | QFile::ExeOwner | QFile::ExeUser)) {
        qCWarning(lcActualizador) << "the installer cannot be made executable";
        FinalizarActualizacion(u"completa"_s, false);
        return;
    }
    // A missing installer is not checked here and is left for ShellSync to report; that error is
    // shown and the installation counts as failed.
    ErrorEjecucion error;
    const int codigo = ShellSync(plataforma, instalador,
                                 ArgumentosInstalador(datos->InstaladorSilencioso(), registro),
                                 EstiloVentana::Normal, error);
    if (error.HayError()) {
        MostrarError(error);
        FinalizarActualizacion(u"completa"_s, false);
        return;
    }
    // Any non-zero exit code counts as a failed installation, which leaves the archive and its
    // folder in place.
    FinalizarActualizacion(u"completa"_s, codigo == 0);
}

void Actualizador::FinalizarActualizacion(const QString& modo, bool correcta) {
    if (terminado) {
        return;
    }
    emit TextoPrincipalCambiado(u"Finalizando actualización"_s);
    const QString principal = RutaProgramaPrincipal(plataforma);
    // A failure skips the clean-up below and restarts with noactualizar, after the apology.
    if (!correcta) {
        dialogos.Avisar(TextoDisculpa, IconoDialogo::Informacion);
        if (ErrorEjecucion e = plataforma.Abrir(principal, {QLatin1String(PalabraNoActualizar)});
            e.HayError()) {
            MostrarError(e);
            Terminar(1);
            return;
        }
        Terminar(0);
        return;
    }
    // Without update data the closing message is always shown.
    if (!datos || !datos->SinMensajeFinal()) {
        dialogos.Avisar(u"La actualización ha finalizado. Pulse aceptar para abrir el programa "
                        u"ahora."_s,
                        IconoDialogo::Informacion);
    }
    if (modo == u"completa"_s && datos) {
        // The installation has succeeded: what is left of the archive only takes room. A clean-up
        // that fails is told, and the new desk is opened all the same (ending here would leave
        // the shop without its desk for a few leftover files).
        const QString carpeta = plataforma.CarpetaPrograma();
        const QString archivo = datos->ArchivoActualizacion();
        // The folder is only tried once the archive itself has been removed, so at most one error
        // is shown.
        ErrorEjecucion e = plataforma.BorrarArchivo(carpeta + u'/' + archivo);
        if (!e.HayError()) {
            e = plataforma.BorrarCarpeta(carpeta + u'/' + CarpetaComprimido(archivo));
        }
        if (e.HayError()) {
            qCWarning(lcActualizador).noquote()
                << "update installed, its archive not removed:" << e.descripcion;
            MostrarErrorGeneral(e);
        }
    }
    // Opened with no argument, unlike every restart after a failure or refusal.
    if (ErrorEjecucion e = plataforma.Abrir(principal, {}); e.HayError()) {
        MostrarError(e);
        Terminar(1);
        return;
    }
    Terminar(0);
}

void Actualizador::Rechazar(const QString& texto) {
    // Shown before the restart, so the message comes up before the main program opens again.
    dialogos.Avisar(texto, IconoDialogo::Exclamacion);
    ReiniciarSinActualizar();
}

void Actualizador::ReiniciarSinActualizar() {
    if (terminado) {
        return;
    }
    if (ErrorEjecucion e = plataforma.Abrir(RutaProgramaPrincipal(plataforma),
                                            {QLatin1String(PalabraNoActualizar)});
        e.HayError()) {
        MostrarError(e);
        Terminar(1);
        return;
    }
    Terminar(0);
}

void Actualizador::MostrarError(const ErrorEjecucion& error) {
    // A permission error becomes the request to open the program by hand, without its number.
    if (error.numero == ErrorEjecucion::PermisoDenegado) {
        dialogos.Avisar(TextoAbrirManualmente, IconoDialogo::Error);
        return;
    }
    MostrarErrorGeneral(error);
}

void Actualizador::MostrarErrorGeneral(const ErrorEjecucion& error) {
    dialogos.Avisar(u"Se ha producido un error. Tipo de error = "_s +
                        QString::number(error.numero) + u". Descripción: "_s + error.descripcion,
                    IconoDialogo::Error);
}

// The one wait left in the updater: between tries to replace the program file, while the old
// program ends. The updater runs alone (no poll, no answers, no printing in this process), its
// window shows the progress, and a close meanwhile is seen through `terminado` afterwards.
void Actualizador::Pausa(int ms) {
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    // Runs a nested event loop that quits after ms milliseconds; signals and timers keep being
    // delivered meanwhile.
    bucle.exec();
}

void Actualizador::Terminar(int codigo) {
    if (terminado) {
        return;
    }
    // Set first so that anything the cancels or the signal below trigger finds the updater already
    // finished.
    terminado = true;
    ventana->Inet1().Cancelar();
    ventana->Inet2().Cancelar();
    ventana->hide();
    // Emitted at most once thanks to the guard above; it carries the status the process should end
    // with.
    emit ProcesoTerminado(codigo);
}
