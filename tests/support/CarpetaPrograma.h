#pragma once

#include "platform/Plataforma.h"
#include "platform/PlataformaLinux.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

// A temporary program folder. While the object lives, BRINZOLA_CARPETA points at it, so the
// Linux platform (and a program started from the test) uses it; the previous value comes back
// afterwards.
class CarpetaProgramaTemporal {
public:
    CarpetaProgramaTemporal();
    ~CarpetaProgramaTemporal();
    CarpetaProgramaTemporal(const CarpetaProgramaTemporal&) = delete;
    CarpetaProgramaTemporal& operator=(const CarpetaProgramaTemporal&) = delete;

    bool Valida() const { return carpeta.isValid(); }
    QString Ruta() const { return carpeta.path(); }
    QString Archivo(const QString& nombre) const { return carpeta.filePath(nombre); }

private:
    QTemporaryDir carpeta;
    bool habiaAnterior = false;
    QByteArray anterior;
};

// The Linux platform as a test sees it: the program folder, the user's folders, the executable
// name, the command line and the backend addresses come from the test; files, the instance lock
// and programs are the real ones. Every desktop operation is recorded. Ending processes is only
// recorded: other desks of this user may be running.
class PlataformaPrueba final : public Plataforma {
public:
    PlataformaPrueba(const CarpetaProgramaTemporal& carpeta, const QString& urlHttps = QString(),
                     const QString& urlHttp = QString());

    QString nombreBaseEjecutable = QStringLiteral("BrinzolaPedidos");
    QString lineaComandos;
    // An installed desk: the program to start (empty: the main program in the program folder)
    // and the package that installed it.
    QString rutaPrograma;
    QString paqueteSistema;
    QString urlHttps;
    QString urlHttp;
    // Operations in order, as "Name|argument|argument".
    QStringList operaciones;
    // TerminarProcesosDeEjecutable is recorded but ends nothing: a program that will not end.
    bool terminarSinEfecto = false;

    QString CarpetaPrograma() const override { return carpeta; }
    QString NombreBaseEjecutable() const override { return nombreBaseEjecutable; }
    QString EjecutableEnCurso() const override { return carpeta + u'/' + nombreBaseEjecutable; }
    QString RutaPrograma() const override {
        return rutaPrograma.isEmpty() ? carpeta + QStringLiteral("/BrinzolaPedidos") : rutaPrograma;
    }
    QString PaqueteSistema() const override { return paqueteSistema; }
    QString SufijoEjecutable() const override { return QString(); }
    QString LineaComandos() const override { return lineaComandos; }
    QString URLBaseHttps() const override { return urlHttps; }
    QString URLBaseHttp() const override { return urlHttp; }
    QString ClaveConfig() const override { return real.ClaveConfig(); }
    bool AdquirirInstanciaUnica() override { return real.AdquirirInstanciaUnica(); }

    QString CarpetaUsuario() const override;
    QString CarpetaEscritorio() const override;
    QString CarpetaInicioAutomatico() const override;

    ErrorEjecucion CrearAccesoDirecto(const QString& ruta, const QString& destino) override;
    ErrorEjecucion BorrarArchivo(const QString& ruta) override;
    ErrorEjecucion CopiarArchivo(const QString& origen, const QString& destino) override;
    ErrorEjecucion BorrarCarpeta(const QString& ruta) override;
    ErrorEjecucion EscribirValorInicio(const QString& nombre, const QString& valor) override;
    QString LeerValorInicio(const QString& nombre) const override;
    ErrorEjecucion BorrarValorInicio(const QString& nombre) override;
    QString NombreEquipo() const override { return real.NombreEquipo(); }
    QString RutaCorta(const QString& ruta) const override { return real.RutaCorta(ruta); }
    ErrorEjecucion Abrir(const QString& programa, const QStringList& argumentos) override;
    int EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                         ErrorEjecucion& error) override;
    ErrorEjecucion TerminarProcesos(const QString& nombreEjecutable) override;
    // Recorded with the names of the added variables, never their values.
    ErrorEjecucion AbrirConEntorno(const QString& programa, const QStringList& argumentos,
                                   const QProcessEnvironment& variables) override;
    qint64 IniciarProceso(const QString& programa, const QStringList& argumentos,
                          ErrorEjecucion& error) override;
    EsperaProceso EsperarProceso(qint64 pid) override { return real.EsperarProceso(pid); }
    QList<qint64> ProcesosDeEjecutable(const QString& rutaEjecutable) const override {
        return real.ProcesosDeEjecutable(rutaEjecutable);
    }
    // Real: it only reaches processes of one executable file, which lives in the test's folder.
    ErrorEjecucion TerminarProcesosDeEjecutable(const QString& rutaEjecutable,
                                                int esperaMs) override;
    ErrorEjecucion MoverArchivo(const QString& origen, const QString& destino) override;

private:
    QString carpeta;
    PlataformaLinux real;
};
