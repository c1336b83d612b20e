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

// Both of the above: empty when a test may create and print through queues of its own.
QString MotivoSinCups();

// Where CUPS must be usable (DESK_CUPS_OBLIGATORIO=1, set by scripts/test for root, as on CI), a
// test that can't reach it fails instead of skipping, so a broken set-up can't pass unnoticed.
bool CupsObligatorio();

// Skips the running test function (only it) when CUPS can't be used here, with the reason; fails
// it instead where CUPS is required. For the tests that need a queue, not their neighbours.
#define OMITIR_SIN_CUPS()                                                                          \
    do {                                                                                           \
        if (const QString motivoSinCups = MotivoSinCups(); !motivoSinCups.isEmpty()) {             \
            if (CupsObligatorio()) {                                                               \
                QFAIL(qPrintable(u"CUPS es obligatorio aquí y no se puede usar: "_s +              \
                                 motivoSinCups));                                                  \
            }                                                                                      \
            QSKIP(qPrintable(motivoSinCups));                                                      \
        }                                                                                          \
    } while (false)
