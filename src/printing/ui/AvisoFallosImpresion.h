#pragma once

#include "printing/TicketEnCola.h"

#include <QObject>
#include <QPointer>

class QMessageBox;

// Tells the staff that a ticket did not print, naming the printer, without holding the desk: a
// box that does not block (polls, answers and other printers go on behind it), one for a burst
// of failures rather than a queue of boxes. While it is open, later failures update its text.
class AvisoFallosImpresion : public QObject {
    Q_OBJECT

public:
    explicit AvisoFallosImpresion(QObject* parent = nullptr);
    ~AvisoFallosImpresion() override;

    // A ticket has failed; cuantos is the size of the unprinted list now.
    void Avisar(const TicketEnCola& ticket, int cuantos);

    // The box, while it is shown; null otherwise.
    QMessageBox* Caja() const;

private:
    QPointer<QMessageBox> caja;
    int fallosEnRafaga = 0;
};

// The text that names the failed ticket's printer, as a ticket's own failure is worded.
QString TextoFalloTicket(const TicketEnCola& ticket);
