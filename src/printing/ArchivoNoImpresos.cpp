/*
 * Keeps the unprinted-ticket list on disk as a journal with one record per line. The
 * user-interface object turns Alta, Fallo and Baja into Orden values and passes them to Escritor.
 * Escritor's thread takes them in batches and keeps its own copy of the live tickets with their
 * record sizes. For each batch it either appends the records or rewrites the whole file through
 * EscrituraDurable. Cargar comes before Empezar or any change; a change made without Empezar
 * starts a writer only when no file exists yet. Each change in the outcome reaches the owner
 * through Escrito, queued to the owner's thread.
 */
#include "printing/ArchivoNoImpresos.h"

#include "platform/EscrituraDurable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcArchivoNoImpresos, "desk.printing.unprinted", QtInfoMsg)

// A failed rewrite is tried again at the next change, but not sooner than this.
constexpr auto Reintento = std::chrono::seconds(5);
// The file is rewritten once history outweighs the live tickets by this much.
constexpr qint64 HolguraCompactar = 256 * 1024;
// Pieces in which a rewrite goes to the disk.
constexpr qsizetype TamanoTrozo = 64 * 1024;
// A list beyond this is not one the desk wrote.
constexpr qint64 TamanoMaximo = qint64(1) << 30;

// Compact JSON escapes any newline inside a string, so each record stays on exactly one line,
// which is the unit LeerDiarioNoImpresos splits on.
QByteArray Linea(const QJsonObject& objeto) {
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact) + '\n';
}

// Only the alta record carries the ticket's content, so a rewrite writes one for every live ticket
// and places any fallo records after it.
QByteArray RegistroAlta(const TicketEnCola& t) {
    QJsonObject o = ObjetoTicket(t);
    o[u"op"_s] = u"alta"_s;
    return Linea(o);
}

// Carries just the id and the error fields; the reader lays them over an earlier alta. An invalid
// fallo time is written as an empty string and reads back as an invalid QDateTime.
QByteArray RegistroFallo(const TicketEnCola& t) {
    QJsonObject o;
    o[u"op"_s] = u"fallo"_s;
    o[u"id"_s] = QString::number(t.id);
    o[u"numeroError"_s] = t.numeroError;
    o[u"error"_s] = t.error;
    o[u"fallo"_s] = t.fallo.isValid() ? t.fallo.toString(Qt::ISODateWithMs) : QString();
    return Linea(o);
}

// Ids go out as decimal strings and come back through toULongLong.
QByteArray RegistroBaja(quint64 id) {
    QJsonObject o;
    o[u"op"_s] = u"baja"_s;
    o[u"id"_s] = QString::number(id);
    return Linea(o);
}

} // namespace

// Each non-blank, newline-terminated line takes the next position. An alta creates or replaces its
// entry, a fallo stamps its position on an existing entry and a baja erases the entry. Example:
// alta 7, alta 8, fallo 8, baja 7 leaves only 8, failed at position 3.
QList<TicketEnCola> LeerDiarioNoImpresos(const QByteArray& contenido, int& malas) {
    struct Entrada {
        TicketEnCola ticket;
        quint64 orden = 0; // position of its alta
        quint64 fallo = 0; // position of its last fallo; 0 while on its way
    };
    // Keyed by id. A second alta for the same id replaces the entry and resets its fallo to 0,
    // just as the writer does with a repeated Alta.
    std::map<quint64, Entrada> vivos;
    quint64 posicion = 0;
    malas = 0;
    qsizetype inicio = 0;
    while (inicio < contenido.size()) {
        const qsizetype fin = contenido.indexOf('\n', inicio);
        if (fin < 0) {
            break; // half a record: the end of an interrupted append
        }
        const QByteArrayView linea(contenido.constData() + inicio, fin - inicio);
        inicio = fin + 1;
        // Blank lines take no position and do not count as damage.
        if (linea.trimmed().isEmpty()) {
            continue;
        }
        // Only the relative order of positions matters to the sort below, not byte offsets.
        ++posicion;
        QJsonParseError analisis;
        const QJsonDocument documento = QJsonDocument::fromJson(linea.toByteArray(), &analisis);
        const QJsonObject o = documento.object();
        const QString op = o[u"op"_s].toString();
        // A missing or non-numeric id reads as 0, so id 0 marks the line as damaged.
        const quint64 id = o[u"id"_s].toString().toULongLong();
        if (analisis.error != QJsonParseError::NoError || !documento.isObject() || id == 0) {
            ++malas;
            continue;
        }
        if (op == u"alta"_s) {
            // An alta whose fields are rejected counts as damage and leaves any earlier entry for
            // that id as it was.
            std::optional<TicketEnCola> t = TicketDeObjeto(o);
            if (!t) {
                ++malas;
                continue;
            }
            vivos[id] = {std::move(*t), posicion, 0};
        } else if (op == u"fallo"_s) {
            const auto v = vivos.find(id);
            if (v == vivos.end()) {
                continue; // a ticket already gone
            }
            TicketEnCola& t = v->second.ticket;
            t.numeroError = o[u"numeroError"_s].toInt();
            t.error = o[u"error"_s].toString();
            t.fallo = QDateTime::fromString(o[u"fallo"_s].toString(), Qt::ISODateWithMs);
            v->second.fallo = posicion;
        } else if (op == u"baja"_s) {
            // Erasing an unknown id does nothing, so a repeated baja leaves no trace.
            vivos.erase(id);
        } else {
            // An object with an unknown op counts as damage.
            ++malas;
        }
    }
    // The map is not modified from here on, so pointers to its entries stay valid while sorting.
    std::vector<const Entrada*> orden;
    orden.reserve(vivos.size());
    for (const auto& [id, entrada] : vivos) {
        orden.push_back(&entrada);
    }
    // Failed ones in the order they failed, then those on their way in the order they were sent.
    std::sort(orden.begin(), orden.end(), [](const Entrada* a, const Entrada* b) {
        // Failed entries sort before those still on their way. Example: alta A (1), alta B (2),
        // fallo B (3), alta C (4), fallo A (5) gives B, A, C.
        if ((a->fallo == 0) != (b->fallo == 0)) {
            return a->fallo != 0;
        }
        return a->fallo != 0 ? a->fallo < b->fallo : a->orden < b->orden;
    });
    QList<TicketEnCola> tickets;
    tickets.reserve(qsizetype(orden.size()));
    for (const Entrada* e : orden) {
        TicketEnCola t = e->ticket;
        // Only a fallo record after the latest alta makes a ticket failed, so error fields that
        // came with the alta itself are dropped.
        if (e->fallo == 0) {
            t.numeroError = 0;
            t.error.clear();
            t.fallo = QDateTime();
        }
        tickets.append(std::move(t));
    }
    return tickets;
}

// One change handed from the user-interface thread to the writer. Only Empezar uses lista, and
// Fallo and Baja fill in just some of the ticket's fields.
struct ArchivoNoImpresos::Orden {
    enum class Tipo { Empezar, Alta, Fallo, Baja };
    Tipo tipo = Tipo::Alta;
    TicketEnCola ticket;
    QList<TicketEnCola> lista;
};

// The writer thread and the list it keeps. Tickets share their bytes with the queue's copies.
struct ArchivoNoImpresos::Escritor {
    // tamano is added up so that removing a ticket can take exactly its bytes off bytesVivos.
    struct Vivo {
        TicketEnCola ticket;
        quint64 ordenFallo = 0; // 0 while on its way
        qint64 tamano = 0;      // bytes of its records in a rewritten file
    };

    // The thread starts inside the constructor, so Bucle may run before the constructor returns;
    // it relies on every other member already being built.
    Escritor(ArchivoNoImpresos* dueno, QString ruta) : dueno(dueno), ruta(std::move(ruta)) {
        hilo = std::thread([this] { Bucle(); });
    }
    // parar is set under the lock so Bucle's wait predicate sees it. join then blocks until the
    // last batch has gone to disk, with ultimaVez true.
    ~Escritor() {
        {
            std::lock_guard bloqueo(cerrojo);
            parar = true;
        }
        aviso.notify_all();
        hilo.join();
    }

    // puestas counts every order, so Esperar can compare it with hechas.
    void Poner(Orden orden) {
        {
            std::lock_guard bloqueo(cerrojo);
            ordenes.push_back(std::move(orden));
            ++puestas;
        }
        aviso.notify_one();
    }

    // True means every order put so far has been applied and its batch has gone through Guardar;
    // it says nothing about whether the write succeeded.
    bool Esperar(int milisegundos) {
        std::unique_lock bloqueo(cerrojo);
        return hecho.wait_for(bloqueo, std::chrono::milliseconds(milisegundos),
                              [this] { return hechas == puestas; });
    }

    // Every pending order is taken at once, so a burst of changes costs a single append.
    void Bucle() {
        for (;;) {
            std::deque<Orden> lote;
            bool terminar = false;
            {
                std::unique_lock bloqueo(cerrojo);
                const auto hayAlgo = [this] {
                    return parar || !ordenes.empty();
                };
                // While a rewrite is owed, the wait also ends at the retry deadline with no new
                // orders; the empty batch then lets Guardar retry the rewrite by itself.
                if (reescribir && empezado) {
                    aviso.wait_until(bloqueo, ultimoIntento + Reintento, hayAlgo);
                } else {
                    aviso.wait(bloqueo, hayAlgo);
                }
                lote.swap(ordenes);
                // Read under the same lock as the swap, so every order put before parar is in this
                // final batch.
                terminar = parar;
            }
            QByteArray registros;
            for (Orden& orden : lote) {
                Aplicar(orden, registros);
            }
            Guardar(registros, terminar);
            {
                std::lock_guard bloqueo(cerrojo);
                // Counted only after Guardar, so Esperar does not return true before the batch's
                // disk work.
                hechas += lote.size();
            }
            hecho.notify_all();
            if (terminar) {
                return; // nothing more is handed over once parar is set
            }
        }
    }

    // Updates vivos and bytesVivos and adds the change's record to registros. Empezar adds no
    // record because it forces a whole rewrite.
    void Aplicar(Orden& orden, QByteArray& registros) {
        switch (orden.tipo) {
        case Orden::Tipo::Empezar:
            for (TicketEnCola& t : orden.lista) {
                const quint64 id = t.id;
                // Loaded tickets get rising ordenFallo values in list order, so they are written
                // and read back as failed in that order. Example: ids 1 and 2 get 1 and 2, ahead
                // of any later failure. Their tamano stays 0 until the rewrite sets it.
                vivos[id] = {std::move(t), ++ultimoFallo, 0};
            }
            empezado = true;
            reescribir = true;
            break;
        case Orden::Tipo::Alta: {
            QByteArray registro = RegistroAlta(orden.ticket);
            Vivo& v = vivos[orden.ticket.id];
            // Subtracting the old tamano keeps bytesVivos equal to the sum over live tickets.
            // Example: a live 300-byte alta replaced by a 320-byte one adds 20.
            bytesVivos += qint64(registro.size()) - v.tamano;
            // A repeated alta resets ordenFallo to 0, which matches the reader.
            v = {std::move(orden.ticket), 0, qint64(registro.size())};
            registros += registro;
            break;
        }
        case Orden::Tipo::Fallo: {
            const auto v = vivos.find(orden.ticket.id);
            // A fallo for an unknown id writes nothing, just as the reader would ignore it.
            if (v == vivos.end()) {
                break;
            }
            TicketEnCola& t = v->second.ticket;
            t.numeroError = orden.ticket.numeroError;
            t.error = orden.ticket.error;
            t.fallo = orden.ticket.fallo;
            v->second.ordenFallo = ++ultimoFallo;
            const QByteArray registro = RegistroFallo(t);
            v->second.tamano += registro.size();
            bytesVivos += registro.size();
            registros += registro;
            break;
        }
        case Orden::Tipo::Baja: {
            const auto v = vivos.find(orden.ticket.id);
            if (v == vivos.end()) {
                break;
            }
            // A baja for an unknown id writes no record.
            bytesVivos -= v->second.tamano;
            vivos.erase(v);
            registros += RegistroBaja(orden.ticket.id);
            break;
        }
        }
    }

    // Chooses between a whole rewrite and an append. When a rewrite happens, the batch's records
    // are not appended, because the rewrite already holds them.
    void Guardar(const QByteArray& registros, bool ultimaVez) {
        if (!empezado) {
            return; // kept in the list; the first write after Empezar is a whole rewrite
        }
        const auto ahora = std::chrono::steady_clock::now();
        // An empty list leaves no file behind, however small the file is: a rewrite removes it.
        const bool vaciada = vivos.empty() && bytesArchivo > 0;
        // Compaction example: with bytesVivos at 10000, the file is rewritten once bytesArchivo
        // exceeds 2·10000 + 262144 = 282144.
        if (reescribir || vaciada || bytesArchivo > 2 * bytesVivos + HolguraCompactar) {
            // For Reintento after a failed rewrite, new batches are neither written nor appended;
            // they wait in vivos. On the final batch the rewrite is tried regardless.
            if (reescribir && ultimo.HayError() && !ultimaVez &&
                ahora - ultimoIntento < Reintento) {
                return;
            }
            // Marks the attempt that Bucle's retry deadline is measured from.
            ultimoIntento = ahora;
            const ErrorEjecucion error = Reescribir();
            // On failure reescribir stays true, so Bucle waits with a deadline and tries again.
            reescribir = error.HayError();
            Informar(error);
            return;
        }
        if (registros.isEmpty()) {
            return;
        }
        // The file is created with owner-only permissions, 0600.
        const ErrorEjecucion error = EscrituraDurable::Anexar(ruta, registros, 0600);
        if (error.HayError()) {
            // The file now lacks these changes; only a whole rewrite can put them back.
            reescribir = true;
            ultimoIntento = ahora;
        } else {
            // Grows only on success, so the compaction test measures what the file really holds.
            bytesArchivo += registros.size();
        }
        Informar(error);
    }

    // Writes one alta per live ticket in id order, then the fallo records in failure order, so
    // replaying the file gives the same list and order. Records are gathered into pieces of about
    // TamanoTrozo before each Anadir.
    ErrorEjecucion Reescribir() {
        if (vivos.empty()) {
            const ErrorEjecucion error = EscrituraDurable::Borrar(ruta);
            if (!error.HayError()) {
                bytesArchivo = 0;
            }
            return error;
        }
        EscrituraDurable::ArchivoNuevo nuevo(ruta, 0600);
        QByteArray trozo;
        qint64 total = 0;
        const auto anadir = [&](const QByteArray& registro) {
            trozo += registro;
            total += registro.size();
            if (trozo.size() >= TamanoTrozo) {
                nuevo.Anadir(trozo);
                trozo.clear();
            }
        };
        std::vector<Vivo*> fallidos;
        for (auto& [id, v] : vivos) {
            // Recomputed from zero because the old records disappear with the old file.
            v.tamano = 0;
            const QByteArray alta = RegistroAlta(v.ticket);
            v.tamano += alta.size();
            anadir(alta);
            if (v.ordenFallo != 0) {
                fallidos.push_back(&v);
            }
        }
        // Failures in the order they happened: that is the list's order when read back.
        std::sort(fallidos.begin(), fallidos.end(),
                  [](const Vivo* a, const Vivo* b) { return a->ordenFallo < b->ordenFallo; });
        for (Vivo* v : fallidos) {
            const QByteArray fallo = RegistroFallo(v->ticket);
            v->tamano += fallo.size();
            anadir(fallo);
        }
        // The last partial piece is written here, even when it is empty.
        nuevo.Anadir(trozo);
        const ErrorEjecucion error = nuevo.Confirmar();
        if (!error.HayError()) {
            // Both counters are reset only when the new file is confirmed; after a failure the old
            // counts stand.
            bytesArchivo = total;
            bytesVivos = total;
        }
        return error;
    }

    // Reports only a change of outcome, compared by number and description, so a run of identical
    // failures emits one Escrito.
    void Informar(const ErrorEjecucion& error) {
        if (error.numero == ultimo.numero && error.descripcion == ultimo.descripcion) {
            return;
        }
        ultimo = error;
        if (error.HayError()) {
            qCWarning(lcArchivoNoImpresos).noquote()
                << "unprinted list not written:" << error.descripcion;
        } else {
            qCInfo(lcArchivoNoImpresos) << "unprinted list written again";
        }
        // Delivered on the owner's thread; dropped if the owner is already gone.
        ArchivoNoImpresos* d = dueno;
        QMetaObject::invokeMethod(
            d, [d, error] { emit d->Escrito(error); }, Qt::QueuedConnection);
    }

    ArchivoNoImpresos* const dueno;
    const QString ruta;

    // Guards ordenes, puestas, hechas and parar. aviso wakes the writer and hecho wakes Esperar.
    std::mutex cerrojo;
    std::condition_variable aviso;
    std::condition_variable hecho;
    std::deque<Orden> ordenes;
    quint64 puestas = 0;
    quint64 hechas = 0;
    bool parar = false;

    // The writer thread's own.
    std::map<quint64, Vivo> vivos;
    // Shared by loaded tickets and later failures, so a loaded ticket always sorts before anything
    // that fails afterwards.
    quint64 ultimoFallo = 0;
    // bytesVivos is what a fresh rewrite would hold; bytesArchivo is what the file holds now.
    qint64 bytesVivos = 0;
    qint64 bytesArchivo = 0;
    // Set by the Empezar order; until then Guardar writes nothing.
    bool empezado = false;
    bool reescribir = false;
    ErrorEjecucion ultimo;
    std::chrono::steady_clock::time_point ultimoIntento;

    std::thread hilo; // last: started once everything above exists
};

// An empty ruta sets soloMemoria from the start, so every change returns before any writer exists.
ArchivoNoImpresos::ArchivoNoImpresos(QString ruta, QObject* parent)
    : QObject(parent), ruta(std::move(ruta)) {
    if (this->ruta.isEmpty()) {
        soloMemoria = true;
    }
}

ArchivoNoImpresos::~ArchivoNoImpresos() = default;

// Only reached while no writer exists, since both callers check empezado first. From then on every
// change is dropped.
void ArchivoNoImpresos::DejarEnMemoria(const ErrorEjecucion& error) {
    soloMemoria = true;
    qCWarning(lcArchivoNoImpresos).noquote() << error.descripcion;
    emit Escrito(error);
}

// Returns an empty Carga, with no error, when there is nothing to read: memory only, already
// started, or no file.
ArchivoNoImpresos::Carga ArchivoNoImpresos::Cargar(const QDateTime& ahora) {
    Carga carga;
    if (soloMemoria || empezado) {
        return carga;
    }
    QByteArray contenido;
    ErrorEjecucion lectura = EscrituraDurable::Leer(ruta, contenido, TamanoMaximo);
    if (lectura.numero == ErrorEjecucion::ArchivoNoEncontrado) {
        return carga;
    }
    // Content that reaches TamanoMaximo is treated as a read failure.
    if (!lectura.HayError() && contenido.size() >= TamanoMaximo) {
        lectura = {EscrituraDurable::ErrorAcceso, u"Archivo demasiado grande: "_s + ruta};
    }
    if (lectura.HayError()) {
        // Whatever it holds has not been seen: it is neither removed nor written over.
        carga.error = {lectura.numero,
                       u"No se ha podido leer la lista de tickets sin imprimir: "_s +
                           lectura.descripcion +
                           u". Se ha dejado como estaba; los tickets que no se impriman en esta "
                           u"sesión se conservan solo en memoria."_s};
        DejarEnMemoria(carga.error);
        return carga;
    }
    QString dano;
    // A file whose content starts with '[' is the single JSON array of earlier versions.
    if (contenido.trimmed().startsWith('[')) {
        carga.tickets = LeerNoImpresos(contenido, &dano);
    } else {
        int malas = 0;
        carga.tickets = LeerDiarioNoImpresos(contenido, malas);
        if (malas > 0) {
            dano = u"El archivo de tickets sin imprimir está dañado: %1 líneas no se pueden leer; "
                   u"se han recuperado %2 tickets."_s.arg(malas)
                       .arg(carga.tickets.size());
        }
    }
    if (dano.isEmpty()) {
        return carga;
    }
    // Kept aside for whoever wants to look at it; the desk goes on with what it could read.
    const QString aparte = ruta + u".danado-"_s + ahora.toString(u"yyyyMMddHHmmss"_s);
    // If the rename fails, the damaged file is still at ruta, so nothing is written over it and
    // the list stays in memory.
    if (!QFile::rename(ruta, aparte)) {
        carga.error = {EscrituraDurable::ErrorAcceso,
                       dano + u" No se ha podido guardar aparte; se ha dejado como estaba."_s};
        DejarEnMemoria(carga.error);
        return carga;
    }
    // Still returned as an error so the caller can show it. soloMemoria stays false, and Empezar
    // then starts a fresh file at ruta.
    carga.error = {EscrituraDurable::ErrorAcceso, dano + u" Se ha guardado aparte en "_s + aparte};
    return carga;
}

// Starts the writer and gives it a copy of the list; the Empezar order makes the writer rewrite
// the file from that list before any append.
void ArchivoNoImpresos::Empezar(const QList<TicketEnCola>& lista) {
    if (soloMemoria || empezado) {
        return;
    }
    empezado = true;
    escritor = std::make_unique<Escritor>(this, ruta);
    Orden orden;
    orden.tipo = Orden::Tipo::Empezar;
    orden.lista = lista;
    escritor->Poner(std::move(orden));
}

// A change made before Empezar starts the writer with an empty list. If a file is already there,
// it has not been read, so the change is dropped and everything stays in memory.
void ArchivoNoImpresos::Poner(Orden orden) {
    if (soloMemoria) {
        return;
    }
    if (!empezado) {
        if (QFile::exists(ruta)) {
            DejarEnMemoria({EscrituraDurable::ErrorAcceso,
                            u"La lista de tickets sin imprimir de otra sesión no se ha leído; se "
                            u"deja como estaba: "_s +
                                ruta});
            return;
        }
        Empezar({});
    }
    escritor->Poner(std::move(orden));
}

void ArchivoNoImpresos::Alta(const TicketEnCola& ticket) {
    Orden orden;
    orden.tipo = Orden::Tipo::Alta;
    orden.ticket = ticket;
    Poner(std::move(orden));
}

// Only the id and the error fields travel; the writer lays them over its own copy of the ticket.
void ArchivoNoImpresos::Fallo(const TicketEnCola& ticket) {
    Orden orden;
    orden.tipo = Orden::Tipo::Fallo;
    orden.ticket.id = ticket.id;
    orden.ticket.numeroError = ticket.numeroError;
    orden.ticket.error = ticket.error;
    orden.ticket.fallo = ticket.fallo;
    Poner(std::move(orden));
}

void ArchivoNoImpresos::Baja(quint64 id) {
    Orden orden;
    orden.tipo = Orden::Tipo::Baja;
    orden.ticket.id = id;
    Poner(std::move(orden));
}

// True at once when no writer was ever started.
bool ArchivoNoImpresos::EsperarEscrito(int milisegundos) {
    return !escritor || escritor->Esperar(milisegundos);
}
