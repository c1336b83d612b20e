#include "core/IntegracionEscritorio.h"

#include "core/Estado.h"
#include "platform/Plataforma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const auto NombreAcceso = u"BrinzolaPedidos.desktop"_s;

// The autostart folder is tested each time: without it the registry branch applies.
bool ExisteCarpetaDe(const QString& ruta) {
    return QFileInfo(QFileInfo(ruta).path()).isDir();
}

// The registry value of platforms that have one: named after the running executable, starting
// the program.
QString NombreValorInicio(const Plataforma& plataforma) {
    return plataforma.NombreBaseEjecutable();
}

QString ValorInicio(const Plataforma& plataforma) {
    return plataforma.RutaPrograma();
}

// The value of a desktop entry's key as a string: "\s", "\n", "\t", "\r" and "\\" spelled out.
QString ValorCadena(QStringView valor) {
    QString texto;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        if (valor[i] != u'\\' || i + 1 == valor.size()) {
            texto += valor[i];
            continue;
        }
        switch (valor[++i].unicode()) {
        case u's':
            texto += u' ';
            break;
        case u'n':
            texto += u'\n';
            break;
        case u't':
            texto += u'\t';
            break;
        case u'r':
            texto += u'\r';
            break;
        default:
            texto += valor[i];
            break;
        }
    }
    return texto;
}

} // namespace

RutasAccesoDirecto CalcularRutasAcceso(Plataforma& plataforma) {
    return {QDir(plataforma.CarpetaEscritorio()).filePath(NombreAcceso),
            QDir(plataforma.CarpetaInicioAutomatico()).filePath(NombreAcceso)};
}

QString DestinoAccesoDirecto(const Plataforma& plataforma) {
    return plataforma.RutaPrograma();
}

QString ProgramaDeAccesoDirecto(const QByteArray& entrada) {
    bool enGrupo = false;
    for (const QByteArray& bruta : entrada.split('\n')) {
        const QString linea = QString::fromUtf8(bruta).trimmed();
        if (linea.startsWith(u'[')) {
            enGrupo = linea == u"[Desktop Entry]"_s;
            continue;
        }
        if (!enGrupo || !linea.startsWith(u"Exec"_s)) {
            continue;
        }
        const QStringView resto = QStringView(linea).mid(4).trimmed();
        if (!resto.startsWith(u'=')) {
            continue; // another key that starts with "Exec"
        }
        const QString exec = ValorCadena(resto.mid(1).trimmed());
        if (!exec.startsWith(u'"')) {
            return exec.section(u' ', 0, 0);
        }
        // Inside double quotes a backslash takes the next character as it is.
        QString programa;
        for (qsizetype i = 1; i < exec.size(); ++i) {
            if (exec[i] == u'"') {
                return programa;
            }
            if (exec[i] == u'\\' && i + 1 < exec.size()) {
                ++i;
            }
            programa += exec[i];
        }
        return QString(); // unterminated quote
    }
    return QString();
}

bool AccesoDirectoValido(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return false;
    }
    // %% is a literal % in Exec; a program path has no other field codes.
    const QString programa =
        ProgramaDeAccesoDirecto(archivo.read(64 * 1024)).replace(u"%%"_s, u"%"_s);
    if (programa.isEmpty()) {
        return false;
    }
    if (!programa.contains(u'/')) {
        return !QStandardPaths::findExecutable(programa).isEmpty();
    }
    const QFileInfo info(programa);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

void RepararAccesosDirectos(Plataforma& plataforma, const RutasAccesoDirecto& rutas) {
    for (const QString& ruta : {rutas.escritorio, rutas.inicio}) {
        if (QFileInfo(ruta).isFile() && !AccesoDirectoValido(ruta)) {
            // Ignored on purpose: see the header.
            plataforma.CrearAccesoDirecto(ruta, DestinoAccesoDirecto(plataforma));
        }
    }
}

void RegistrarInicioWindows(Estado& estado, Plataforma& plataforma,
                            const RutasAccesoDirecto& rutas) {
    ErrorEjecucion error;
    if (ExisteCarpetaDe(rutas.inicio)) {
        // An existing desktop entry that starts the program is left as the user may have edited
        // it; the autostart entry is always refreshed from it.
        if (!QFileInfo::exists(rutas.escritorio) || !AccesoDirectoValido(rutas.escritorio)) {
            error =
                plataforma.CrearAccesoDirecto(rutas.escritorio, DestinoAccesoDirecto(plataforma));
        }
        if (!error.HayError()) {
            error = plataforma.CopiarArchivo(rutas.escritorio, rutas.inicio);
        }
    } else {
        error =
            plataforma.EscribirValorInicio(NombreValorInicio(plataforma), ValorInicio(plataforma));
    }
    if (error.HayError()) {
        estado.MostrarInfo(u"No se ha podido incluir en el inicio automático: "_s +
                           error.descripcion);
    }
}

void QuitarInicioWindows(Plataforma& plataforma, const RutasAccesoDirecto& rutas) {
    if (ExisteCarpetaDe(rutas.inicio)) {
        if (QFileInfo::exists(rutas.inicio)) {
            // Ignored on purpose: see the header.
            plataforma.BorrarArchivo(rutas.inicio);
        }
        return;
    }
    const QString nombre = NombreValorInicio(plataforma);
    if (!plataforma.LeerValorInicio(nombre).isEmpty()) {
        plataforma.BorrarValorInicio(nombre);
    }
}
