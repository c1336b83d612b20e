// The unprinted list's file, as a crash, a full disk or a hand may leave it: the journal of
// changes and the single array of earlier versions. The first byte chooses the reader. Checks:
// no input crashes or hangs a reader; every ticket read back has a list id and survives being
// written and read again unchanged; the array reader never turns a non-ticket into a ticket
// without a word (what it cannot read is counted in its reason).
#include "ComunFuzz.h"

#include "printing/ArchivoNoImpresos.h"
#include "printing/TicketEnCola.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

void ComprobarIdaYVuelta(const QList<TicketEnCola>& tickets) {
    // As the journal's writer keeps them: one "alta" line per ticket, under the ids the queue
    // gives them when it loads a list (an array of earlier versions may carry none).
    QByteArray diario;
    for (qsizetype i = 0; i < tickets.size(); ++i) {
        TicketEnCola t = tickets[i];
        t.id = quint64(i) + 1;
        QJsonObject alta = ObjetoTicket(t);
        alta.insert(QStringLiteral("op"), QStringLiteral("alta"));
        diario += QJsonDocument(alta).toJson(QJsonDocument::Compact) + '\n';
    }
    int malas = 0;
    const QList<TicketEnCola> releidos = LeerDiarioNoImpresos(diario, malas);
    COMPROBAR(malas == 0);
    COMPROBAR(releidos.size() == tickets.size());
    // Written and read twice: after the first time (which may normalise a text JSON cannot
    // carry, such as a lone surrogate) nothing changes any more, and no ticket is lost.
    QString error;
    const QList<TicketEnCola> una = LeerNoImpresos(SerializarNoImpresos(tickets), &error);
    COMPROBAR(error.isEmpty());
    COMPROBAR(una.size() == tickets.size());
    const QList<TicketEnCola> dos = LeerNoImpresos(SerializarNoImpresos(una), &error);
    COMPROBAR(error.isEmpty());
    COMPROBAR(dos.size() == una.size());
    for (qsizetype i = 0; i < una.size(); ++i) {
        COMPROBAR(ObjetoTicket(dos[i]) == ObjetoTicket(una[i]));
        COMPROBAR(una[i].bytes == tickets[i].bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    if (tamano < 1) {
        return 0;
    }
    const QByteArray contenido = BytesDe(datos + 1, tamano - 1);
    if ((datos[0] & 1) == 0) {
        int malas = 0;
        const QList<TicketEnCola> tickets = LeerDiarioNoImpresos(contenido, malas);
        COMPROBAR(malas >= 0);
        for (const TicketEnCola& t : tickets) {
            COMPROBAR(t.id != 0);
        }
        ComprobarIdaYVuelta(tickets);
        return 0;
    }
    QString error;
    const QList<TicketEnCola> tickets = LeerNoImpresos(contenido, &error);
    const QJsonDocument documento = QJsonDocument::fromJson(contenido);
    if (documento.isArray() && tickets.size() < documento.array().size()) {
        COMPROBAR(!error.isEmpty());
    }
    ComprobarIdaYVuelta(tickets);
    return 0;
}
