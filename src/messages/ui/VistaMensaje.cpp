/*
 * Builds and fills the message view shared by the two message windows. CrearVistaMensaje creates
 * every widget once under a fixed object name, and the Mostrar functions find them again by that
 * name with findChild. A window must therefore be built with CrearVistaMensaje before any Mostrar
 * function is called on it. The order frame starts hidden and appears only when MostrarMarcoPedido
 * receives an order. ObtenerPedidoMensaje adapts the history's fetch of a past order so that it
 * yields a plain Pedido.
 */
#include "messages/ui/VistaMensaje.h"

#include "core/Estado.h"
#include "core/ui/TextoPlano.h"
#include "history/PedidoAnterior.h"
#include "messages/Mensaje.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The name is the key later used by findChild. The text wraps and can be selected with the mouse,
// but it cannot be edited.
QLabel* Etiqueta(QWidget& padre, const QString& nombre, const QString& texto = {}) {
    auto* etiqueta = EtiquetaPlana(texto, &padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setWordWrap(true);
    etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return etiqueta;
}

// With setTabChangesFocus, Tab moves the focus to the next widget instead of inserting a tab
// character, so the keyboard can leave the box.
QPlainTextEdit* Caja(QWidget& padre, const QString& nombre, bool soloLectura) {
    auto* caja = new QPlainTextEdit(&padre);
    caja->setObjectName(nombre);
    caja->setReadOnly(soloLectura);
    caja->setTabChangesFocus(true);
    return caja;
}

} // namespace

void CrearVistaMensaje(QWidget& ventana, bool conIndicacion) {
    auto* columna = new QVBoxLayout(&ventana);
    auto* cabecera = Etiqueta(ventana, u"labCabInfoMensaje"_s);
    QFont negrita = cabecera->font();
    negrita.setBold(true);
    cabecera->setFont(negrita);
    columna->addWidget(cabecera);
    // labInfoMensaje exists only when conIndicacion is true, which is why MostrarInfoMensaje looks
    // it up with a check.
    if (conIndicacion) {
        columna->addWidget(Etiqueta(ventana, u"labInfoMensaje"_s));
    }

    auto* datos = new QFormLayout;
    datos->addRow(u"Asunto:"_s, Etiqueta(ventana, u"labAsunto"_s));
    QPlainTextEdit* mensaje = Caja(ventana, u"TextMensaje"_s, true);
    datos->addRow(u"Mensaje:"_s, mensaje);
    columna->addLayout(datos);

    auto* marco = new QGroupBox(u"Pedido"_s, &ventana);
    marco->setObjectName(u"frmPedido"_s);
    auto* filas = new QFormLayout(marco);
    filas->addRow(u"Cliente:"_s, Etiqueta(*marco, u"LabCliente"_s));
    filas->addRow(u"Teléfono:"_s, Etiqueta(*marco, u"LabTelefono"_s));
    QPlainTextEdit* direccion = Caja(*marco, u"TxtDireccion"_s, true);
    // The box is capped at three lines plus a 12-pixel margin; for example, a line spacing of 16
    // gives 16 × 3 + 12 = 60 pixels.
    direccion->setMaximumHeight(direccion->fontMetrics().lineSpacing() * 3 + 12);
    filas->addRow(u"Dirección:"_s, direccion);
    filas->addRow(u"Total:"_s, Etiqueta(*marco, u"LabTotal"_s));
    filas->addRow(u"Método de pago:"_s, Etiqueta(*marco, u"LabMetodoPago"_s));
    filas->addRow(u"Realizado el:"_s, Etiqueta(*marco, u"LabRealizadoEl"_s));
    auto* ver = new QPushButton(u"Ver Pedido"_s, marco);
    ver->setObjectName(u"butVerPedido"_s);
    filas->addRow(ver);
    // The frame is hidden from the start, so a message with no fetched order shows no empty frame.
    marco->hide();
    columna->addWidget(marco);

    auto* tuRespuesta = EtiquetaPlana(u"TU RESPUESTA:"_s, &ventana);
    // The label reuses the header's bold font.
    tuRespuesta->setFont(negrita);
    columna->addWidget(tuRespuesta);
    QPlainTextEdit* respuesta = Caja(ventana, u"TextRespuesta"_s, false);
    // The reply box is capped at five lines plus 12 pixels; a line spacing of 16 gives 92 pixels.
    respuesta->setMaximumHeight(respuesta->fontMetrics().lineSpacing() * 5 + 12);
    columna->addWidget(respuesta);
}

void MostrarTextosMensaje(QWidget& ventana, const Mensaje& mensaje) {
    // Both lookups are used without a null check, so they rely on the names created by
    // CrearVistaMensaje.
    ventana.findChild<QLabel*>(u"labAsunto"_s)->setText(mensaje.asunto);
    ventana.findChild<QPlainTextEdit*>(u"TextMensaje"_s)->setPlainText(mensaje.mensaje);
}

void MostrarMarcoPedido(QWidget& ventana, const Pedido* pedido) {
    auto* marco = ventana.findChild<QGroupBox*>(u"frmPedido"_s);
    // With no order, the frame is only hidden and keeps its old fields; the next order overwrites
    // all six of them.
    if (pedido == nullptr) {
        marco->hide();
        return;
    }
    // The caption "Pedido" set at creation is replaced by the order's summary from the first order
    // onwards.
    marco->setTitle(ResumenPedidoMensaje(*pedido));
    marco->findChild<QLabel*>(u"LabCliente"_s)->setText(pedido->Cliente);
    marco->findChild<QLabel*>(u"LabTelefono"_s)->setText(pedido->Telefono);
    marco->findChild<QPlainTextEdit*>(u"TxtDireccion"_s)->setPlainText(pedido->FormaEntrega);
    marco->findChild<QLabel*>(u"LabTotal"_s)->setText(pedido->Total);
    marco->findChild<QLabel*>(u"LabMetodoPago"_s)->setText(pedido->MetodoPago);
    marco->findChild<QLabel*>(u"LabRealizadoEl"_s)->setText(pedido->RealizadoEl);
    marco->show();
}

void MostrarInfoMensaje(QWidget& ventana, const Mensaje& mensaje, bool solicitudCancelacion) {
    const std::optional<TextosInfoMensaje> textos =
        TextosInfo(mensaje.quienenvia, solicitudCancelacion);
    if (!textos) {
        return;
    }
    ventana.findChild<QLabel*>(u"labCabInfoMensaje"_s)->setText(textos->cabecera);
    // labCabInfoMensaje is always present, but labInfoMensaje exists only in windows built with
    // conIndicacion.
    if (auto* indicacion = ventana.findChild<QLabel*>(u"labInfoMensaje"_s)) {
        indicacion->setText(textos->indicacion);
    }
}

void ObtenerPedidoMensaje(const Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                          const QString& numeroPedido, QObject* contexto,
                          std::function<void(const std::optional<Pedido>&)> fin) {
    // The same whole-order rule as the history's copy of a past order.
    ObtenerPedidoAnteriorAsincrono(estado, cliente, dialogos, numeroPedido, contexto,
                                   [fin = std::move(fin)](const std::optional<PedidoLeido>& leido) {
                                       // Only the pedido part of PedidoLeido is passed on; a
                                       // failed fetch stays nullopt.
                                       fin(leido ? std::optional<Pedido>(leido->pedido)
                                                 : std::nullopt);
                                   });
}
