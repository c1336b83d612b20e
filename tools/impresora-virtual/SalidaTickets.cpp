/*
 * Numbers and writes the decoded tickets. Preparar must run first so numbering resumes after the
 * highest ticket-NNNN.txt already in the folder. Each Entregar then takes the next number for a
 * file and, with eco, for a copy on standard output.
 */
#include "SalidaTickets.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

SalidaTickets::SalidaTickets(QString carpeta, bool eco)
    : carpeta_(std::move(carpeta)), eco_(eco), salida_(stdout) {
    salida_.setEncoding(QStringConverter::Utf8);
}

bool SalidaTickets::Preparar(QString* error) {
    // With no folder, tickets go only to standard output and numbering starts at 1.
    if (carpeta_.isEmpty()) {
        return true;
    }
    QDir dir(carpeta_);
    if (!dir.exists() && !QDir().mkpath(carpeta_)) {
        *error = u"No se puede crear la carpeta de tickets "_s + carpeta_;
        return false;
    }
    // A restarted printer goes on after the tickets it left before.
    static const QRegularExpression nombre(u"^ticket-(\\d+)\\.txt$"_s);
    for (const QString& archivo : dir.entryList({u"ticket-*.txt"_s}, QDir::Files)) {
        const QRegularExpressionMatch m = nombre.match(archivo);
        if (m.hasMatch()) {
            // The highest number found wins, so gaps or the listing order do not matter.
            ultimo_ = std::max(ultimo_, m.captured(1).toInt());
        }
    }
    return true;
}

bool SalidaTickets::Entregar(const QString& ticket, QString* error) {
    // The number is taken before writing, so a failed write leaves that number unused.
    ++ultimo_;
    // Padded to four digits, so 12 gives ticket-0012.txt; from 10000 on the name simply grows
    // longer.
    const QString nombre = u"ticket-%1.txt"_s.arg(ultimo_, 4, 10, QLatin1Char('0'));
    if (!carpeta_.isEmpty()) {
        // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves no
        // half ticket under the name.
        QSaveFile archivo(QDir(carpeta_).filePath(nombre));
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(ticket.toUtf8()) < 0 ||
            !archivo.commit()) {
            *error = u"No se puede escribir el ticket "_s + archivo.fileName() + u": "_s +
                     archivo.errorString();
            return false;
        }
    }
    if (eco_) {
        salida_ << u"==== "_s << nombre << u" ===="_s << Qt::endl;
        salida_ << ticket;
        if (!ticket.endsWith(u'\n')) {
            salida_ << u'\n';
        }
        salida_.flush();
    }
    return true;
}
