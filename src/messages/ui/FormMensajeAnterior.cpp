/*
 * Shows the previous message read-only, using the shared message view built by CrearVistaMensaje
 * plus a Cerrar button. MostrarMensajeAnterior fills in the texts and starts an asynchronous fetch
 * of the named order. The mostrados counter and EsMensajeActual throw away results that arrive too
 * late. enCamino counts the fetches still outstanding, and viendoPedido lets only one "Ver Pedido"
 * fetch run.
 */
#include "messages/ui/FormMensajeAnterior.h"

#include "core/Estado.h"
#include "core/ui/Logotipo.h"
#include "messages/ui/VistaMensaje.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormMensajeAnterior::FormMensajeAnterior(Estado& estado, ClienteBackend& cliente,
                                         Dialogos& dialogos, std::optional<Mensaje>& mensaje,
                                         QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos), mensaje(mensaje) {
    setObjectName(u"FormMensajeAnterior"_s);
    setWindowTitle(u"MENSAJE ANTERIOR"_s);
    setWindowIcon(IconoPrograma());
    resize(640, 520);

    // The lookups and the layout cast below rely on CrearVistaMensaje having created TextRespuesta
    // and butVerPedido and installed a QVBoxLayout.
    CrearVistaMensaje(*this, false);
    findChild<QPlainTextEdit*>(u"TextRespuesta"_s)->setReadOnly(true);
    auto* cerrar = new QPushButton(u"Cerrar"_s, this);
    cerrar->setObjectName(u"butCerrar"_s);
    static_cast<QVBoxLayout*>(layout())->addWidget(cerrar);

    connect(cerrar, &QPushButton::clicked, this, &FormMensajeAnterior::butCerrar_Click);
    connect(findChild<QPushButton*>(u"butVerPedido"_s), &QPushButton::clicked, this,
            &FormMensajeAnterior::butVerPedido_Click);
}

void FormMensajeAnterior::MostrarMensajeAnterior() {
    if (!mensaje) {
        return;
    }
    const Mensaje& m = *mensaje;
    // Snapshot of this filling; the callback compares it with mostrados to tell whether a later
    // filling replaced it.
    const quint64 esta = ++mostrados;
    MostrarTextosMensaje(*this, m);
    // The frame of an earlier message's order must not stand beside this one.
    MostrarMarcoPedido(*this, nullptr);
    // The answer shows whether or not the message named an order.
    MostrarInfoMensaje(*this, m, m.solicitudCancelacion);
    // Empty while the message is unanswered; a bare acknowledgement shows as "Visto".
    findChild<QPlainTextEdit*>(u"TextRespuesta"_s)->setPlainText(m.respuesta);
    if (m.numeropedidoest.isEmpty()) {
        return;
    }
    // The message's order is fetched as a copy: the order waiting for an answer on screen stays
    // the current one.
    ++enCamino;
    ObtenerPedidoMensaje(
        estado, cliente, dialogos, m.numeropedidoest, this,
        [this, esta, id = m.id, numero = m.numeropedidoest](const std::optional<::Pedido>& pedido) {
            --enCamino;
            // The result is dropped if the fetch failed, if the window was filled again, or if the
            // current message changed.
            if (pedido && esta == mostrados && EsMensajeActual(id, numero)) {
                MostrarMarcoPedido(*this, &*pedido);
            }
        });
}

void FormMensajeAnterior::butVerPedido_Click() {
    // viendoPedido blocks a second click until the first fetch has ended.
    if (!mensaje || mensaje->numeropedidoest.isEmpty() || viendoPedido) {
        return;
    }
    viendoPedido = true;
    ++enCamino;
    ObtenerPedidoMensaje(estado, cliente, dialogos, mensaje->numeropedidoest, this,
                         [this, id = mensaje->id, numero = mensaje->numeropedidoest](
                             const std::optional<::Pedido>& pedido) {
                             --enCamino;
                             // Reset whatever the result, so a failed fetch does not block later
                             // clicks.
                             viendoPedido = false;
                             if (pedido && EsMensajeActual(id, numero)) {
                                 emit PedidoDelMensaje(*pedido);
                             }
                         });
}

bool FormMensajeAnterior::EsMensajeActual(qint32 id, const QString& numero) const {
    // Both the id and the order number must match, so a new message with the same id but another
    // order counts as a different message.
    return mensaje && mensaje->id == id && mensaje->numeropedidoest == numero;
}

void FormMensajeAnterior::butCerrar_Click() {
    // The window is only hidden; its counters and any fetches on their way remain.
    hide();
}
