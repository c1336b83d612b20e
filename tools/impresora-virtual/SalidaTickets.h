#pragma once

#include <QString>
#include <QTextStream>

// Where the virtual printer leaves each ticket: a file of its own in a folder (ticket-0001.txt,
// ticket-0002.txt, ... continuing after the files already there) and, when eco is set, on the
// standard output under a line naming it.
class SalidaTickets {
public:
    SalidaTickets(QString carpeta, bool eco);

    // False, with the reason in *error, when the folder cannot be used.
    bool Preparar(QString* error);
    // False, with the reason in *error, when the file could not be written.
    bool Entregar(const QString& ticket, QString* error);

private:
    QString carpeta_;
    bool eco_;
    int ultimo_ = 0;
    QTextStream salida_;
};
