/*
 * Points the Linux platform at a temporary folder for a test and records what the code under test
 * asks of it. CarpetaProgramaTemporal sets BRINZOLA_CARPETA to its QTemporaryDir for as long as it
 * lives, then puts back the earlier state. PlataformaPrueba keeps only that folder's path and
 * builds the user's folders below it. Most operations append a "Name|argument|argument" entry to
 * operaciones and then forward to the PlataformaLinux member. TerminarProcesos is only recorded,
 * and LeerValorInicio is forwarded without a record.
 */
#include "CarpetaPrograma.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// The constructor and the destructor both use this one name, so they save, set and restore the
// same variable.
constexpr auto VariableCarpeta = "BRINZOLA_CARPETA";

} // namespace

CarpetaProgramaTemporal::CarpetaProgramaTemporal() {
    // qgetenv gives an empty array both for an unset variable and for one set to empty. Without
    // this flag the destructor could not tell whether to restore the value or unset the variable.
    habiaAnterior = qEnvironmentVariableIsSet(VariableCarpeta);
    anterior = qgetenv(VariableCarpeta);
    // QFile::encodeName turns the path into local 8-bit file-name bytes, which is the form qputenv
    // takes. If the temporary folder could not be created, path() is empty and the variable is set
    // to empty.
    qputenv(VariableCarpeta, QFile::encodeName(carpeta.path()));
}

CarpetaProgramaTemporal::~CarpetaProgramaTemporal() {
    // Unset at construction means unset again afterwards, so a later test sees no leftover folder.
    if (habiaAnterior) {
        qputenv(VariableCarpeta, anterior);
    } else {
        qunsetenv(VariableCarpeta);
    }
}

// Only the path string is copied. The CarpetaProgramaTemporal must outlive any use of it, because
// its QTemporaryDir removes the folder when destroyed.
PlataformaPrueba::PlataformaPrueba(const CarpetaProgramaTemporal& carpeta, const QString& urlHttps,
                                   const QString& urlHttp)
    : urlHttps(urlHttps), urlHttp(urlHttp), carpeta(carpeta.Ruta()) {}

QString PlataformaPrueba::CarpetaUsuario() const {
    // Builds the path without creating it, for example "/tmp/x" gives "/tmp/x/usuario".
    return QDir(carpeta).filePath(u"usuario"_s);
}

QString PlataformaPrueba::CarpetaEscritorio() const {
    // Also not created: "/tmp/x/usuario/Escritorio".
    return QDir(CarpetaUsuario()).filePath(u"Escritorio"_s);
}

QString PlataformaPrueba::CarpetaInicioAutomatico() const {
    const QString ruta = QDir(CarpetaUsuario()).filePath(u".config/autostart"_s);
    // Unlike the two folders above, this one is created on each call, parents included. mkpath
    // also succeeds when the folder already exists.
    QDir().mkpath(ruta);
    return ruta;
}

ErrorEjecucion PlataformaPrueba::CrearAccesoDirecto(const QString& ruta, const QString& destino) {
    // The entry is appended before forwarding, so a call that fails in the real platform is still
    // recorded.
    operaciones.append(u"CrearAccesoDirecto|"_s + ruta + u'|' + destino);
    return real.CrearAccesoDirecto(ruta, destino);
}

ErrorEjecucion PlataformaPrueba::BorrarArchivo(const QString& ruta) {
    operaciones.append(u"BorrarArchivo|"_s + ruta);
    return real.BorrarArchivo(ruta);
}

ErrorEjecucion PlataformaPrueba::CopiarArchivo(const QString& origen, const QString& destino) {
    operaciones.append(u"CopiarArchivo|"_s + origen + u'|' + destino);
    return real.CopiarArchivo(origen, destino);
}

ErrorEjecucion PlataformaPrueba::BorrarCarpeta(const QString& ruta) {
    operaciones.append(u"BorrarCarpeta|"_s + ruta);
    return real.BorrarCarpeta(ruta);
}

ErrorEjecucion PlataformaPrueba::EscribirValorInicio(const QString& nombre, const QString& valor) {
    operaciones.append(u"EscribirValorInicio|"_s + nombre + u'|' + valor);
    return real.EscribirValorInicio(nombre, valor);
}

// Reads leave no entry, so operaciones holds only changes and launches.
QString PlataformaPrueba::LeerValorInicio(const QString& nombre) const {
    return real.LeerValorInicio(nombre);
}

ErrorEjecucion PlataformaPrueba::BorrarValorInicio(const QString& nombre) {
    operaciones.append(u"BorrarValorInicio|"_s + nombre);
    return real.BorrarValorInicio(nombre);
}

ErrorEjecucion PlataformaPrueba::Abrir(const QString& programa, const QStringList& argumentos) {
    // Arguments are joined with spaces, so the record shows ["a b"] and ["a","b"] alike.
    operaciones.append(u"Abrir|"_s + programa + u'|' + argumentos.join(u' '));
    return real.Abrir(programa, argumentos);
}

int PlataformaPrueba::EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                                       ErrorEjecucion& error) {
    operaciones.append(u"EjecutarYEsperar|"_s + programa + u'|' + argumentos.join(u' '));
    return real.EjecutarYEsperar(programa, argumentos, error);
}

ErrorEjecucion PlataformaPrueba::TerminarProcesos(const QString& nombreEjecutable) {
    operaciones.append(u"TerminarProcesos|"_s + nombreEjecutable);
    // Never reaches the real platform and always reports no error.
    return ErrorEjecucion::Ninguno();
}

ErrorEjecucion PlataformaPrueba::AbrirConEntorno(const QString& programa,
                                                 const QStringList& argumentos,
                                                 const QProcessEnvironment& variables) {
    // Only the variable names are written, joined with commas, for example "...|A,B". Their values
    // stay out of the record.
    operaciones.append(u"AbrirConEntorno|"_s + programa + u'|' + argumentos.join(u' ') + u'|' +
                       variables.keys().join(u','));
    return real.AbrirConEntorno(programa, argumentos, variables);
}

qint64 PlataformaPrueba::IniciarProceso(const QString& programa, const QStringList& argumentos,
                                        ErrorEjecucion& error) {
    operaciones.append(u"IniciarProceso|"_s + programa + u'|' + argumentos.join(u' '));
    return real.IniciarProceso(programa, argumentos, error);
}

ErrorEjecucion PlataformaPrueba::TerminarProcesosDeEjecutable(const QString& rutaEjecutable,
                                                              int esperaMs) {
    operaciones.append(u"TerminarProcesosDeEjecutable|"_s + rutaEjecutable);
    // The entry is written in both cases. With the flag set, success is reported and nothing is
    // ended.
    if (terminarSinEfecto) {
        return ErrorEjecucion::Ninguno();
    }
    return real.TerminarProcesosDeEjecutable(rutaEjecutable, esperaMs);
}

ErrorEjecucion PlataformaPrueba::MoverArchivo(const QString& origen, const QString& destino) {
    operaciones.append(u"MoverArchivo|"_s + origen + u'|' + destino);
    return real.MoverArchivo(origen, destino);
}
