#include "messages/ui/FormMensajeAnterior.h"

#include "core/Estado.h"
#include "core/ui/LlamarGancho.h"
#include "core/ui/Logotipo.h"
#include "messages/ui/VistaMensaje.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormMensajeAnterior::FormMensajeAnterior(Estado& estado, ClienteBackend& cliente,
                                         Dialogos& dialogos, std::optional<Mensaje>& mensaje,
                                         GanchosMensajeAnterior ganchos, QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos), mensaje(mensaje),
      ganchos(std::move(ganchos)) {
    setObjectName(u"FormMensajeAnterior"_s);
    setWindowTitle(u"MENSAJE ANTERIOR"_s);
    setWindowIcon(IconoPrograma());
    resize(640, 520);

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
    MostrarTextosMensaje(*this, m);
    // The message's order is fetched as a copy: the order waiting for an answer on screen stays
    // the current one.
    const std::optional<::Pedido> pedido = ObtenerPedidoMensaje(estado, cliente, dialogos, m);
    MostrarMarcoPedido(*this, pedido ? &*pedido : nullptr);
    // The answer shows whether or not the message named an order.
    MostrarInfoMensaje(*this, m, m.solicitudCancelacion);
    findChild<QPlainTextEdit*>(u"TextRespuesta"_s)->setPlainText(m.respuesta);
}

void FormMensajeAnterior::butVerPedido_Click() {
    if (!mensaje) {
        return;
    }
    if (const std::optional<::Pedido> pedido =
            ObtenerPedidoMensaje(estado, cliente, dialogos, *mensaje)) {
        LlamarGancho(ganchos.VerPedido, *pedido);
    }
}

void FormMensajeAnterior::butCerrar_Click() {
    hide();
}
