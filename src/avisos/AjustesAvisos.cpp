/*
 * Reads and writes the desk's alert settings as a QSettings INI file. Reading first checks size
 * and encoding, then lets QSettings parse a private copy, then runs each key present through its
 * own converter; a value that fails keeps that setting's default and is named in the warning.
 * Writing has QSettings render the settings into a temporary file and reads the bytes back. A file
 * that cannot be read at all is renamed aside before the durable writer replaces it. The two
 * directions share the group prefix and the key constants, so whatever is saved reads back under
 * the same names.
 */
#include "avisos/AjustesAvisos.h"

#include "platform/EscrituraDurable.h"
#include "platform/Plataforma.h"
#include "printing/FlujoESCPOS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringConverter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Keys are joined to this prefix, so "avisos/notificaciones" is the key notificaciones inside the
// INI group [avisos].
const QString Grupo = u"avisos/"_s;
const QString ClaveNotificaciones = u"notificaciones"_s;
const QString ClaveSegundosInsistir = u"segundosinsistir"_s;
const QString ClaveSegundosTicket = u"segundosticket"_s;
const QString ClaveTicketAviso = u"ticketaviso"_s;
const QString ClaveImpresoras = u"impresorasaviso"_s;
const QString ClaveZumbador = u"comandozumbador"_s;

// QSettings gives a text with a comma back as a list.
QString Texto(const QVariant& valor) {
    // An unquoted "2,5" comes back as the list ["2","5"]; joining restores "2,5" so the slot list
    // and the buzzer command are checked as written.
    if (valor.metaType().id() == QMetaType::QStringList) {
        return valor.toStringList().join(u',');
    }
    return valor.toString().trimmed();
}

// Only these four spellings are accepted. "True" or "yes" gives nullopt, so the setting keeps its
// default and is reported. QSettings writes a bool as "true" or "false", so saved files read back.
std::optional<bool> Booleano(const QString& texto) {
    if (texto == u"true"_s || texto == u"1"_s) {
        return true;
    }
    if (texto == u"false"_s || texto == u"0"_s) {
        return false;
    }
    return std::nullopt;
}

// "5" parses but is below SegundosMinimo (10), and "abc" fails toInt; both give nullopt. "3600" is
// accepted because the upper bound is inclusive.
std::optional<int> Segundos(const QString& texto) {
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok || valor < AjustesAvisos::SegundosMinimo || valor > AjustesAvisos::SegundosMaximo) {
        return std::nullopt;
    }
    return valor;
}

// Empty (no buzzer) or one to six byte values.
bool ComandoValido(const QString& comando) {
    if (comando.isEmpty()) {
        return true;
    }
    QByteArray bytes;
    // The command must parse without error and also yield at least one byte, so text that parses
    // to nothing is rejected.
    return !BytesDeComando(comando, &bytes).HayError() && !bytes.isEmpty();
}

// The whole file must be text: QSettings reads binary junk without complaint.
bool EsTexto(const QByteArray& contenido) {
    // A single NUL byte rejects the file. Otherwise any invalid UTF-8 sequence sets the decoder's
    // error; the decoded text itself is thrown away.
    if (contenido.contains('\0')) {
        return false;
    }
    QStringDecoder decodificador(QStringDecoder::Utf8);
    [[maybe_unused]] const QString texto = decodificador.decode(contenido);
    return !decodificador.hasError();
}

} // namespace

QString RutaAjustesAvisos(const Plataforma& plataforma) {
    return QDir(plataforma.CarpetaPrograma()).filePath(u"avisos.ini"_s);
}

QString TextoImpresorasAviso(const QList<int>& numeros) {
    QStringList textos;
    for (const int slot : numeros) {
        textos.append(QString::number(slot));
    }
    return textos.join(u',');
}

// Each part is trimmed. "2, 5,2,11" gives [2,5]: the repeated 2 is dropped silently, but 11 is out
// of range and sets valido to false. Empty text gives an empty list with valido true.
QList<int> LeerImpresorasAviso(const QString& texto, bool* valido) {
    QList<int> numeros;
    bool correcto = true;
    for (const QString& parte : texto.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int slot = parte.trimmed().toInt(&ok);
        if (!ok || slot < 1 || slot > 10) {
            correcto = false;
            continue;
        }
        if (!numeros.contains(slot)) {
            numeros.append(slot);
        }
    }
    if (valido) {
        *valido = correcto;
    }
    return numeros;
}

LecturaAjustesAvisos LeerAjustesAvisos(const QString& ruta) {
    LecturaAjustesAvisos lectura;
    // With no file there is nothing to warn about: defaults, danado false and an empty aviso.
    if (!QFileInfo::exists(ruta)) {
        return lectura;
    }
    // Every failure before parsing discards whatever was set, marks the reading danado and returns
    // at once, leaving the file on disk untouched.
    const auto danado = [&](const QString& motivo) {
        lectura.ajustes = AjustesAvisos{};
        lectura.danado = true;
        lectura.aviso = u"No se puede leer el archivo de avisos %1 (%2): se usan los valores "
                        "predeterminados y el archivo se deja como está."_s.arg(ruta, motivo);
        return lectura;
    };
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return danado(archivo.errorString());
    }
    // A settings file is a few hundred bytes; anything far bigger is not ours.
    constexpr qint64 TamannoMaximo = 64 * 1024;
    // Reading one byte past the limit tells a file of exactly 64 KiB from a bigger one without
    // reading the rest.
    const QByteArray contenido = archivo.read(TamannoMaximo + 1);
    if (contenido.size() > TamannoMaximo) {
        return danado(u"demasiado grande"_s);
    }
    if (!EsTexto(contenido)) {
        return danado(u"no es texto"_s);
    }
    // QSettings keeps what it parsed per path for the whole process, and would report a file
    // that failed to parse once as fine the next time: it reads a private copy instead.
    QTemporaryDir copia;
    const QString rutaCopia = copia.filePath(u"avisos.ini"_s);
    {
        QFile archivoCopia(rutaCopia);
        // A short write counts as failure. The enclosing block closes the copy, flushing it,
        // before QSettings opens that path.
        if (!copia.isValid() || !archivoCopia.open(QIODevice::WriteOnly) ||
            archivoCopia.write(contenido) != contenido.size()) {
            return danado(u"no se puede copiar para leerlo"_s);
        }
    }
    QSettings ini(rutaCopia, QSettings::IniFormat);
    // Listing the keys makes QSettings parse the copy, so its status is meaningful on the next
    // line.
    const QStringList claves = ini.allKeys();
    if (ini.status() != QSettings::NoError) {
        return danado(ini.status() == QSettings::FormatError ? u"formato no válido"_s
                                                             : u"sin acceso"_s);
    }

    QStringList malos;
    // Keys absent from the file keep their defaults without comment. Present keys that fail
    // conversion are collected in malos by their short name.
    const auto leer = [&](const QString& clave, auto convertir, auto& destino) {
        if (!claves.contains(Grupo + clave)) {
            return;
        }
        const QString texto = Texto(ini.value(Grupo + clave));
        if (const auto valor = convertir(texto)) {
            destino = *valor;
        } else {
            malos.append(clave);
        }
    };
    AjustesAvisos& a = lectura.ajustes;
    leer(ClaveNotificaciones, Booleano, a.notificaciones);
    leer(ClaveSegundosInsistir, Segundos, a.segundosInsistir);
    leer(ClaveSegundosTicket, Segundos, a.segundosTicket);
    leer(ClaveTicketAviso, Booleano, a.ticketAviso);
    // One bad part invalidates the whole list, which then stays at its default (empty, meaning
    // every ESC/POS kitchen printer).
    leer(
        ClaveImpresoras,
        [](const QString& texto) -> std::optional<QList<int>> {
            bool valido = false;
            QList<int> numeros = LeerImpresorasAviso(texto, &valido);
            return valido ? std::optional(std::move(numeros)) : std::nullopt;
        },
        a.impresorasAviso);
    leer(
        ClaveZumbador,
        [](const QString& texto) -> std::optional<QString> {
            return ComandoValido(texto) ? std::optional(texto) : std::nullopt;
        },
        a.comandoZumbador);
    // Bad values only produce a warning; danado stays false, so saving will overwrite this file
    // instead of moving it aside.
    if (!malos.isEmpty()) {
        lectura.aviso = u"El archivo de avisos %1 tiene valores no válidos (%2): se usan los "
                        "valores predeterminados para ellos."_s.arg(ruta, malos.join(u", "_s));
    }
    return lectura;
}

// Every failure returns an empty array, which GuardarAjustesAvisos treats as an error. A
// successful rendering always contains the six keys, so it is never empty.
QByteArray TextoAjustesAvisos(const AjustesAvisos& ajustes) {
    // QSettings writes only to a file: a private temporary one, read back whole.
    QTemporaryDir carpeta;
    if (!carpeta.isValid()) {
        return {};
    }
    const QString ruta = carpeta.filePath(u"avisos.ini"_s);
    {
        QSettings ini(ruta, QSettings::IniFormat);
        ini.setValue(Grupo + ClaveNotificaciones, ajustes.notificaciones);
        ini.setValue(Grupo + ClaveSegundosInsistir, ajustes.segundosInsistir);
        ini.setValue(Grupo + ClaveSegundosTicket, ajustes.segundosTicket);
        ini.setValue(Grupo + ClaveTicketAviso, ajustes.ticketAviso);
        ini.setValue(Grupo + ClaveImpresoras, TextoImpresorasAviso(ajustes.impresorasAviso));
        ini.setValue(Grupo + ClaveZumbador, ajustes.comandoZumbador);
        // sync writes the file now, so a write error shows in status before the file is read back.
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            return {};
        }
    }
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return {};
    }
    return archivo.readAll();
}

ErrorEjecucion GuardarAjustesAvisos(const QString& ruta, const AjustesAvisos& ajustes) {
    const QByteArray texto = TextoAjustesAvisos(ajustes);
    if (texto.isEmpty()) {
        return {EscrituraDurable::ErrorES,
                u"No se ha podido preparar el archivo de avisos %1."_s.arg(ruta)};
    }
    // Only a file that LeerAjustesAvisos marks danado is moved. If avisos.ini.danado exists the
    // next tried is .danado.1, then .danado.2, up to .danado.999; if all are taken, saving fails
    // instead of overwriting.
    if (QFileInfo::exists(ruta) && LeerAjustesAvisos(ruta).danado) {
        // Kept for whoever wants to see what was in it, beside any copy set aside before.
        QString aparte = ruta + u".danado"_s;
        for (int n = 1; QFileInfo::exists(aparte) && n < 1000; ++n) {
            aparte = ruta + u".danado."_s + QString::number(n);
        }
        if (QFileInfo::exists(aparte) || !QFile::rename(ruta, aparte)) {
            return {ErrorEjecucion::PermisoDenegado,
                    u"No se ha podido apartar el archivo de avisos dañado %1."_s.arg(ruta)};
        }
    }
    // 0600 gives the owner read and write access and nobody else any.
    return EscrituraDurable::Escribir(ruta, texto, 0600);
}
