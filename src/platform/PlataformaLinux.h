#pragma once

#include "platform/Plataforma.h"

// The desk's operating system services on Linux.
//
// Settings that tests and portable installs change through the environment:
//   BRINZOLA_CARPETA       program folder (default: folder of the running executable)
//   BRINZOLA_URL_HTTPS     backend base address, HTTPS form
//   BRINZOLA_URL_HTTP      backend base address, plain HTTP form
//   BRINZOLA_CLAVE_CONFIG  key that scrambles the password in config.txt
// Set by the launcher of the Debian package:
//   BRINZOLA_PROGRAMA      the program to start (the launcher itself)
//   BRINZOLA_PAQUETE       the package that installed the desk
// An empty variable counts as unset.
//
// File errors keep the numbers callers rely on: 53 when the file or folder to act on is missing,
// 70 when the system refuses access (no rights, read-only file system, program file in use).
class PlataformaLinux final : public Plataforma {
public:
    // Further error numbers of this platform.
    static constexpr int ErrorNoSoportado = 5;       // the operation has no meaning here
    static constexpr int ErrorES = 57;               // device input/output error
    static constexpr int ErrorDiscoLleno = 61;       // no space left
    static constexpr int ErrorAcceso = 75;           // any other file or folder access error
    static constexpr int ErrorRutaNoEncontrada = 76; // the destination folder is missing

    static QString URLBaseHttpsPredeterminada() {
        return QStringLiteral("https://api.brinzola.es/api/");
    }
    static QString URLBaseHttpPredeterminada() {
        return QStringLiteral("http://api.brinzola.es/api/");
    }
    // Never change this value once released: the config.txt files already written by installed
    // desks can only be read back with it.
    static QString ClaveConfigPredeterminada() { return QStringLiteral("brz7ped4k2x9"); }

    PlataformaLinux() = default;
    ~PlataformaLinux() override;
    PlataformaLinux(const PlataformaLinux&) = delete;
    PlataformaLinux& operator=(const PlataformaLinux&) = delete;

    QString CarpetaPrograma() const override;
    QString NombreBaseEjecutable() const override;
    // /proc/self/exe.
    QString EjecutableEnCurso() const override;
    // BRINZOLA_PROGRAMA when set, else "BrinzolaPedidos" beside the running executable (the
    // updater copy names the program it installs, not itself).
    QString RutaPrograma() const override;
    QString PaqueteSistema() const override;
    QString SufijoEjecutable() const override { return QString(); }
    QString LineaComandos() const override;

    QString URLBaseHttps() const override;
    QString URLBaseHttp() const override;
    QString ClaveConfig() const override;

    // An flock on ".<executable base name>.lock" in the program folder, held through a descriptor
    // that stays open for the life of the process. The kernel drops the lock when the process
    // ends however it ends, so a crash never blocks the next start. The lock is per executable
    // name so that the updater copy and the program it restarts do not shut each other out.
    // When the lock file cannot be created (folder missing or read-only, no locking on the file
    // system) the start is allowed: a desk that refuses to run is worse than a rare double.
    // The file is the owner's alone (0600, an older 0644 one is tightened) and opened without
    // following links, so no other user can hold the lock: a lock file of another user, or one
    // that is a link or not a plain file, refuses the start with MotivoInstanciaUnica.
    bool AdquirirInstanciaUnica() override;
    // Why AdquirirInstanciaUnica refused, in words for the staff; empty when it did not.
    QString MotivoInstanciaUnica() const { return motivoInstancia; }

    // $HOME (the account's home folder when unset).
    QString CarpetaUsuario() const override;
    // The XDG desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else $HOME/Desktop).
    QString CarpetaEscritorio() const override;
    // $XDG_CONFIG_HOME/autostart (default ~/.config/autostart). The folder is created when
    // missing, so that callers that test for it take the start-up folder branch.
    QString CarpetaInicioAutomatico() const override;

    // Writes a desktop entry that starts destino, creating the folders on the way.
    ErrorEjecucion CrearAccesoDirecto(const QString& ruta, const QString& destino) override;
    ErrorEjecucion BorrarArchivo(const QString& ruta) override;
    // Copies through a temporary file beside the destination that is renamed over it, so the
    // destination is either the old file or a complete copy.
    ErrorEjecucion CopiarArchivo(const QString& origen, const QString& destino) override;
    // Deletes the folder and everything in it, read-only entries included. Symbolic links inside
    // are removed, never followed.
    ErrorEjecucion BorrarCarpeta(const QString& ruta) override;

    ErrorEjecucion EscribirValorInicio(const QString& nombre, const QString& valor) override;
    QString LeerValorInicio(const QString& nombre) const override;
    ErrorEjecucion BorrarValorInicio(const QString& nombre) override;

    QString NombreEquipo() const override;
    QString RutaCorta(const QString& ruta) const override { return ruta; }

    // A program named without a "/" is looked up in PATH.
    ErrorEjecucion Abrir(const QString& programa, const QStringList& argumentos) override;
    // The child shares the desk's standard streams. A child ended by a signal gives 128 plus
    // the signal number, as shells report it.
    int EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                         ErrorEjecucion& error) override;
    // Sends SIGTERM to every process of this user whose executable file is named exactly
    // nombreEjecutable, waits up to TerminarEsperaMs for them to end and kills the rest.
    ErrorEjecucion TerminarProcesos(const QString& nombreEjecutable) override;

    static constexpr int TerminarEsperaMs = 3000;

    // The child gets QProcess's detached start: no zombie is left behind and a failed exec is
    // reported.
    ErrorEjecucion AbrirConEntorno(const QString& programa, const QStringList& argumentos,
                                   const QProcessEnvironment& variables) override;
    // posix_spawn with default signal handling in the child; it shares the standard streams.
    qint64 IniciarProceso(const QString& programa, const QStringList& argumentos,
                          ErrorEjecucion& error) override;
    // waitpid: a process that is not our child cannot be opened; a child ended by a signal gives
    // 128 plus the signal number.
    EsperaProceso EsperarProceso(qint64 pid) override;
    // Compares /proc/<pid>/exe with the path, for processes whose /proc entry this user owns.
    QList<qint64> ProcesosDeEjecutable(const QString& rutaEjecutable) const override;
    // SIGTERM, then SIGKILL after esperaMs.
    ErrorEjecucion TerminarProcesosDeEjecutable(const QString& rutaEjecutable,
                                                int esperaMs) override;
    // rename(2).
    ErrorEjecucion MoverArchivo(const QString& origen, const QString& destino) override;

    // Text of a desktop entry that starts destino (exposed for the shortcut checks).
    static QByteArray TextoAccesoDirecto(const QString& destino);

private:
    int descriptorInstancia = -1;
    QString motivoInstancia;
};
