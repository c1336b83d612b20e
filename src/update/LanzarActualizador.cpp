#include "update/LanzarActualizador.h"

#include "core/Arranque.h"
#include "core/Credenciales.h"
#include "platform/Plataforma.h"

#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

QString RutaProgramaPrincipal(const Plataforma& plataforma) {
    return plataforma.CarpetaPrograma() + u'/' + QLatin1String(NombreProgramaPrincipal) +
           plataforma.SufijoEjecutable();
}

QString RutaActualizador(const Plataforma& plataforma) {
    return plataforma.CarpetaPrograma() + u'/' + QLatin1String(NombreCopiaActualizador) +
           plataforma.SufijoEjecutable();
}

QString RutaProgramaEnEjecucion(const Plataforma& plataforma) {
    return plataforma.EjecutableEnCurso();
}

ErrorEjecucion LanzarActualizador(const Credenciales& credenciales, Plataforma& plataforma) {
    const QString copia = RutaActualizador(plataforma);
    if (ErrorEjecucion e = plataforma.CopiarArchivo(RutaProgramaEnEjecucion(plataforma), copia);
        e.HayError()) {
        return e;
    }
    QProcessEnvironment variables;
    variables.insert(QLatin1String(VariableClaveActualizador), credenciales.password);
    return plataforma.AbrirConEntorno(copia, {QString::number(credenciales.idEstablecimiento)},
                                      variables);
}

std::optional<DatosArranqueActualizador> TomarArgumentosActualizador(const QString& lineaComandos) {
    const bool hayClave = qEnvironmentVariableIsSet(VariableClaveActualizador);
    const QString clave = qEnvironmentVariable(VariableClaveActualizador);
    qunsetenv(VariableClaveActualizador);

    const QStringList palabras = PalabrasLineaComandos(lineaComandos);
    DatosArranqueActualizador argumentos;
    argumentos.idEstablecimiento = palabras.value(0);
    if (hayClave) {
        argumentos.password = clave;
    } else if (palabras.size() >= 2) {
        argumentos.password = palabras.at(1);
    } else {
        return std::nullopt;
    }
    if (argumentos.idEstablecimiento.isEmpty()) {
        return std::nullopt;
    }
    return argumentos;
}

QString MensajeActualizadorSinArgumentos() {
    return u"El actualizador de BrinzolaPedidos necesita el número de establecimiento y la "
           u"contraseña, y no los ha recibido. Abra BrinzolaPedidos y use Menú → Comprobar "
           u"Actualizaciones."_s;
}
