/*
 * Builds the wording for a failed ticket and shows it in one reusable, non-modal warning box. The
 * box is created once and only hidden between bursts. The burst count restarts whenever the box is
 * not visible, so closing it ends a burst.
 */
#include "printing/ui/AvisoFallosImpresion.h"

#include "core/ui/Logotipo.h"
#include "platform/Dialogos.h"
#include "printing/FlujoESCPOS.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

QString TextoFalloTicket(const TicketEnCola& ticket) {
    const QString causa =
        MensajeFalloTicket({ticket.numeroError, ticket.error}, ticket.nombreImpresora);
    // For tipo "Cocina" and order "17", this gives "No se ha podido imprimir el ticket cocina del
    // pedido 17 en la impresora ...", with the cause on the next line.
    QString texto = u"No se ha podido imprimir el ticket "_s + ticket.tipo.toLower();
    if (!ticket.numeroPedido.isEmpty()) {
        texto += u" del pedido "_s + ticket.numeroPedido;
    }
    return texto + u" en la impresora "_s + ticket.nombreImpresora + u".\n"_s + causa;
}

AvisoFallosImpresion::AvisoFallosImpresion(QObject* parent) : QObject(parent) {}

AvisoFallosImpresion::~AvisoFallosImpresion() {
    // The box is created without a parent, so it is deleted here. QPointer makes this a null
    // delete if it is already gone.
    delete caja.data();
}

QMessageBox* AvisoFallosImpresion::Caja() const {
    return caja && caja->isVisible() ? caja.data() : nullptr;
}

void AvisoFallosImpresion::Avisar(const TicketEnCola& ticket, int cuantos) {
    if (!Caja()) {
        fallosEnRafaga = 0;
        if (!caja) {
            caja = new QMessageBox(QMessageBox::Warning, Dialogos::TituloPrograma(), QString(),
                                   QMessageBox::Ok);
            caja->setObjectName(u"AvisoFallosImpresion"_s);
            caja->setWindowIcon(IconoPrograma());
            caja->setTextFormat(Qt::PlainText);
            caja->setWindowModality(Qt::NonModal);
            caja->setWindowFlag(Qt::WindowStaysOnTopHint);
            // The box appears on top without taking focus from whatever the staff are typing.
            caja->setAttribute(Qt::WA_ShowWithoutActivating);
        }
    }
    ++fallosEnRafaga;
    QString texto = TextoFalloTicket(ticket);
    // For example, the third failure while the box stays open adds "(3 tickets ...)".
    if (fallosEnRafaga > 1) {
        texto +=
            u"\n\n(%1 tickets han fallado desde que se abrió este aviso.)"_s.arg(fallosEnRafaga);
    }
    caja->setText(texto);
    caja->setInformativeText(
        u"Tickets sin imprimir: %1. Puede reintentarlos o descartarlos en Menú → Tickets sin "
        u"imprimir."_s.arg(cuantos));
    caja->show();
}
