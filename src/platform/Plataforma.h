#pragma once

#include "platform/ErrorEjecucion.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How waiting for a started process ended.
struct EsperaProceso {
    enum class Resultado {
        Terminado,      // codigo holds its exit code
        NoSePuedeAbrir, // the process is not one this process can wait for
        SinCodigo,      // waiting failed; errorSistema tells why
    };
    Resultado resultado = Resultado::Terminado;
    int codigo = 0;
    int errorSistema = 0;
};

// The operating system services the desk needs, named after what the desk does with them.
// PlataformaLinux provides them on Linux; tests point them at temporary folders.
class Plataforma {
public:
    virtual ~Plataforma() = default;

    // Folder of the running program: config.txt, ultpedim.txt, melodies, the updater copy.
    virtual QString CarpetaPrograma() const = 0;
    // Base name of the running executable without extension ("BrinzolaPedidos", "TRX").
    virtual QString NombreBaseEjecutable() const = 0;
    // The running executable file.
    virtual QString EjecutableEnCurso() const = 0;
    // The program to start, which desktop and autostart entries name: the system's launcher when
    // the package manager installed the desk, otherwise the main program beside the running
    // executable. The program folder is another thing: it holds settings, melodies and lists.
    virtual QString RutaPrograma() const = 0;
    // The package that installed the desk, empty when it runs from a build or a folder of its
    // own. An installed desk is updated by the package manager, never by itself.
    virtual QString PaqueteSistema() const = 0;
    // Platform executable suffix ("" on Linux).
    virtual QString SufijoEjecutable() const = 0;
    // The command line after the program name, words joined by single blanks.
    virtual QString LineaComandos() const = 0;

    // The backend base address in its two forms, each ending in "/api/".
    virtual QString URLBaseHttps() const = 0;
    virtual QString URLBaseHttp() const = 0;
    // The 12-character key that scrambles the password in config.txt.
    virtual QString ClaveConfig() const = 0;

    // True when this process is the only running instance of this installation. The first call
    // takes the instance lock and keeps it for the life of the process.
    virtual bool AdquirirInstanciaUnica() = 0;

    // User folders.
    virtual QString CarpetaUsuario() const = 0;
    virtual QString CarpetaEscritorio() const = 0;
    virtual QString CarpetaInicioAutomatico() const = 0;

    // A shortcut file (a desktop entry) at ruta that starts destino.
    virtual ErrorEjecucion CrearAccesoDirecto(const QString& ruta, const QString& destino) = 0;
    virtual ErrorEjecucion BorrarArchivo(const QString& ruta) = 0;
    virtual ErrorEjecucion CopiarArchivo(const QString& origen, const QString& destino) = 0;
    virtual ErrorEjecucion BorrarCarpeta(const QString& ruta) = 0;

    // The start-with-the-session value of platforms that have a registry. Linux has none: writing
    // and deleting report an error, reading gives an empty text.
    virtual ErrorEjecucion EscribirValorInicio(const QString& nombre, const QString& valor) = 0;
    virtual QString LeerValorInicio(const QString& nombre) const = 0;
    virtual ErrorEjecucion BorrarValorInicio(const QString& nombre) = 0;

    virtual QString NombreEquipo() const = 0;
    // The short form of a path (identity where the platform has no short names).
    virtual QString RutaCorta(const QString& ruta) const = 0;

    // Starts a program with an argument vector (never through a shell) and does not wait.
    virtual ErrorEjecucion Abrir(const QString& programa, const QStringList& argumentos) = 0;
    // Starts a program, waits for it and returns its exit code (-1 when it could not run).
    virtual int EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                                 ErrorEjecucion& error) = 0;
    // Ends the processes of this user that run the executable with this base name, except the
    // current one.
    virtual ErrorEjecucion TerminarProcesos(const QString& nombreEjecutable) = 0;

    // Starts a program with an argument vector (never through a shell), adding these variables
    // to the environment it inherits, and does not wait. Unlike the command line, a process's
    // environment is readable only by its own user.
    virtual ErrorEjecucion AbrirConEntorno(const QString& programa, const QStringList& argumentos,
                                           const QProcessEnvironment& variables) = 0;
    // Starts a program with an argument vector (never through a shell) and returns its process
    // id for EsperarProceso; 0 when it could not start (error says why).
    virtual qint64 IniciarProceso(const QString& programa, const QStringList& argumentos,
                                  ErrorEjecucion& error) = 0;
    // Waits, without a time limit, for a process started by IniciarProceso to end.
    virtual EsperaProceso EsperarProceso(qint64 pid) = 0;
    // The processes of this user that run exactly this executable file (a full path), except the
    // current one. A file replaced while they run still counts as theirs.
    virtual QList<qint64> ProcesosDeEjecutable(const QString& rutaEjecutable) const = 0;
    // Ends those processes: a request to end, then, for those still running after esperaMs, a
    // forced end. Returns without waiting for the forced ones.
    virtual ErrorEjecucion TerminarProcesosDeEjecutable(const QString& rutaEjecutable,
                                                        int esperaMs) = 0;
    // Puts the file origen in place of destino in one step, replacing it (same folder or file
    // system): destino is either the old file or the whole new one.
    virtual ErrorEjecucion MoverArchivo(const QString& origen, const QString& destino) = 0;
};
