#pragma once

#include "platform/ErrorEjecucion.h"
#include "printing/TicketEnCola.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// The unprinted list's file: a journal of changes, one JSON object per line ("alta" when a
// ticket is handed to its printer, "fallo" when it joins the unprinted list, "baja" when it
// printed, was retried under a new id or was discarded). A ticket's change therefore costs one
// short append, whatever the list's length, and the user-interface thread only hands the change
// to a writer thread, which appends, fdatasync's and, once most of the file is history,
// rewrites it with the live tickets alone (EscrituraDurable: old or new file, never a mixture).
//
// A failed write is reported (Escrito) and never silent. After one, the file may lack a change
// that later ones build on, so nothing more is appended: the writer keeps the whole list and
// rewrites the file from it, at the next change or every few seconds, until that succeeds.
// A file that exists but cannot be read is left exactly as it is and the list is kept in memory
// only; one that reads but does not parse is moved aside with a time stamp and reported, and the
// tickets it still yields are kept.
class ArchivoNoImpresos : public QObject {
    Q_OBJECT

public:
    // An empty ruta keeps nothing on disk.
    explicit ArchivoNoImpresos(QString ruta, QObject* parent = nullptr);
    // Writes what was handed over, then stops.
    ~ArchivoNoImpresos() override;
    ArchivoNoImpresos(const ArchivoNoImpresos&) = delete;
    ArchivoNoImpresos& operator=(const ArchivoNoImpresos&) = delete;

    struct Carga {
        // Those that failed, in the order they failed, then those that were on their way (with
        // no error: nobody knows whether they printed).
        QList<TicketEnCola> tickets;
        ErrorEjecucion error;
    };
    // Reads the list of an earlier run: this journal or the single JSON array of earlier
    // versions. Call it before the first change; afterwards the file is this run's.
    Carga Cargar(const QDateTime& ahora);
    // The list as loaded, under the ids the queue gave it: the file is rewritten with it and
    // changes are appended from then on. Without a Cargar, the first change starts a new file,
    // unless one is there already, which is then left alone.
    void Empezar(const QList<TicketEnCola>& lista);

    // A ticket handed to its printer (kept as unconfirmed until it prints or fails).
    void Alta(const TicketEnCola& ticket);
    // A ticket that joined the unprinted list: its id and error fields.
    void Fallo(const TicketEnCola& ticket);
    // A ticket that printed, was retried under a new id, or was discarded.
    void Baja(quint64 id);

    // Waits until every change handed over has been dealt with by the writer; true when so.
    // For tools, tests and benchmarks.
    bool EsperarEscrito(int milisegundos);

    QString Ruta() const { return ruta; }
    // Nothing is written: the file could not be read, or was there without being read.
    bool SoloMemoria() const { return soloMemoria; }

signals:
    // The writes' outcome, each time it changes: an error, or no error once they succeed again.
    void Escrito(const ErrorEjecucion& resultado);

private:
    struct Orden;
    struct Escritor;

    void Poner(Orden orden);
    void DejarEnMemoria(const ErrorEjecucion& error);

    const QString ruta;
    bool empezado = false;
    bool soloMemoria = false;
    std::unique_ptr<Escritor> escritor;
};

// Replays the file's journal: the tickets still in the list, those that failed first (in the
// order they failed), then those on their way. malas counts lines that are not records (damage),
// leaving out an unterminated last line: the trace of a process that ended in the middle of an
// append.
QList<TicketEnCola> LeerDiarioNoImpresos(const QByteArray& contenido, int& malas);
