/*
 * Turns the executable name, the command line and the time of the last configuration refresh into
 * start-up decisions. It also runs the process start in a fixed order: base address,
 * single-instance lock, credentials, then the start mode read from the executable name and the
 * command line.
 */
#include "core/Arranque.h"

#include "core/Estado.h"
#include "platform/Plataforma.h"

bool EsModoActualizador(const QString& nombreBaseEjecutable) {
    return nombreBaseEjecutable == QLatin1String(NombreActualizador);
}

QStringList PalabrasLineaComandos(const QString& lineaComandos) {
    if (lineaComandos.isEmpty()) {
        return {};
    }
    // A blank at the start gives an empty first word, so " noactualizar" does not turn off the
    // update check; "a  b" gives "a", "" and "b".
    return lineaComandos.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

bool PideNoActualizar(const QString& lineaComandos) {
    const QStringList palabras = PalabrasLineaComandos(lineaComandos);
    return !palabras.isEmpty() && palabras.first() == QLatin1String(PalabraNoActualizar);
}

QStringList ArgumentosActualizador(const QString& lineaComandos) {
    const QStringList palabras = PalabrasLineaComandos(lineaComandos);
    if (palabras.size() < 2) {
        return {};
    }
    // "x y z" gives "x" and "y"; any words after the second are dropped.
    return palabras.mid(0, 2);
}

bool RefrescoConfiguracionDebido(const QDateTime& ultimo, const QDateTime& ahora,
                                 qint64 intervaloSegundos) {
    if (!ultimo.isValid()) {
        return true;
    }
    const qint64 pasados = ultimo.secsTo(ahora);
    // With intervaloSegundos 3600, 3599 seconds is not due and 3600 is; secsTo is negative when
    // ahora lies before ultimo.
    return pasados < 0 || pasados >= intervaloSegundos;
}

ResultadoInicio InicializarProceso(Estado& estado, Plataforma& plataforma,
                                   const std::function<void()>& leerCredenciales) {
    // Set before the instance check, so even a second instance leaves with the HTTPS base.
    estado.URLBase = estado.URLBaseHttps;

    // Before config.txt is touched, so that a second process changes nothing.
    if (!plataforma.AdquirirInstanciaUnica()) {
        return ResultadoInicio::SegundaInstancia;
    }

    if (leerCredenciales) {
        leerCredenciales();
    }

    const QString linea = plataforma.LineaComandos();
    estado.ModoActualizador = EsModoActualizador(plataforma.NombreBaseEjecutable());
    if (estado.ModoActualizador) {
        estado.ArgumentosActualizador = ArgumentosActualizador(linea);
        // Returns before Inicializado and NoActualizar are set, so the updater keeps whatever the
        // state held.
        return ResultadoInicio::ModoActualizador;
    }

    estado.Inicializado = false;
    estado.NoActualizar = PideNoActualizar(linea);
    return ResultadoInicio::ModoNormal;
}
