#pragma once

#include <QString>
#include <QStringList>

// Queues of this computer's CUPS for the tests. lpadmin lives in /usr/sbin, which a normal user's
// PATH lacks, and only root or a member of CUPS's administrators may use it; a normal user with
// sudo gets there through "sudo -n" (never asking for a password in the middle of a run).
struct ResultadoCups {
    int codigo = -1;
    QString texto;
};

// The local CUPS answers "scheduler is running"; otherwise why not, for a skip message.
QString MotivoSinServidorCups();

// An administration command of CUPS (lpadmin, cupsdisable, cupsreject...) with these arguments,
// directly or through sudo -n.
ResultadoCups AdministrarCups(const QString& programa, const QStringList& argumentos);

inline ResultadoCups Lpadmin(const QStringList& argumentos) {
    return AdministrarCups(QStringLiteral("lpadmin"), argumentos);
}

// Empty when this user can create and remove queues; otherwise why not, for a skip message. Tries
// it with a queue of its own that it removes again.
QString MotivoSinAdministracionCups();
