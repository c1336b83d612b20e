/*
 * Builds the "Avisos" settings form in two groups: the desktop escalation times, and the printed
 * slip with its printer list and buzzer command. IniciarValores copies an AjustesAvisos and the
 * printer table into the widgets. Leer builds a new AjustesAvisos from what is on screen and
 * accepts it only if the buzzer command is empty or turns into bytes through BytesDeComando. Both
 * escalation times share the range AjustesAvisos declares.
 */
#include "avisos/ui/PestannaAvisos.h"

#include "core/ClassConfigImpresora.h"
#include "platform/Dialogos.h"
#include "printing/FlujoESCPOS.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QSpinBox* Segundos(QWidget* padre, const QString& nombre) {
    auto* caja = new QSpinBox(padre);
    caja->setObjectName(nombre);
    // A value outside this range that IniciarValores sets is clamped by QSpinBox to the nearest
    // bound.
    caja->setRange(AjustesAvisos::SegundosMinimo, AjustesAvisos::SegundosMaximo);
    caja->setSuffix(u" s"_s);
    return caja;
}

} // namespace

QString PestannaAvisos::TextoZumbadorNoValido() {
    return u"La orden del zumbador debe tener de 1 a 6 números entre 0 y 255 separados por comas, "
           "o quedar vacía"_s;
}

PestannaAvisos::PestannaAvisos(QWidget* parent) : QWidget(parent) {
    setObjectName(u"PestannaAvisos"_s);

    auto* escritorio = new QGroupBox(u"Pedidos y mensajes sin responder"_s, this);
    notificaciones = new QCheckBox(u"Mostrar notificaciones en el escritorio"_s, escritorio);
    notificaciones->setObjectName(u"CheckNotificaciones"_s);
    segundosInsistir = Segundos(escritorio, u"txtSegundosInsistir"_s);
    segundosTicket = Segundos(escritorio, u"txtSegundosTicket"_s);
    auto* capaEscritorio = new QFormLayout(escritorio);
    capaEscritorio->addRow(notificaciones);
    capaEscritorio->addRow(u"Melodía a todo volumen y nueva notificación tras:"_s,
                           segundosInsistir);
    capaEscritorio->addRow(u"Aviso impreso en cocina tras:"_s, segundosTicket);

    auto* cocina = new QGroupBox(u"Aviso impreso"_s, this);
    ticketAviso = new QCheckBox(u"Imprimir un aviso en las impresoras"_s, cocina);
    ticketAviso->setObjectName(u"CheckTicketAviso"_s);
    impresoras = new QListWidget(cocina);
    impresoras->setObjectName(u"ListaImpresorasAviso"_s);
    zumbador = new QLineEdit(cocina);
    zumbador->setObjectName(u"txtComandoZumbador"_s);
    // The placeholder shows a sample format only; an empty field is read as no buzzer command.
    zumbador->setPlaceholderText(u"27,66,3,2"_s);
    auto* capaCocina = new QFormLayout(cocina);
    capaCocina->addRow(ticketAviso);
    capaCocina->addRow(new QLabel(
        u"Impresoras ESC/POS del aviso (sin ninguna marcada, todas las de cocina):"_s, cocina));
    capaCocina->addRow(impresoras);
    capaCocina->addRow(u"Orden del zumbador (opcional):"_s, zumbador);
    // toggled fires only when the state changes. That is why IniciarValores also sets the enabled
    // state directly, since the box may already hold the value it loads.
    connect(ticketAviso, &QCheckBox::toggled, impresoras, &QWidget::setEnabled);
    connect(ticketAviso, &QCheckBox::toggled, zumbador, &QWidget::setEnabled);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(escritorio);
    capa->addWidget(cocina);
    capa->addStretch();
}

void PestannaAvisos::IniciarValores(const AjustesAvisos& ajustes, const TablaImpresoras& tabla) {
    notificaciones->setChecked(ajustes.notificaciones);
    segundosInsistir->setValue(ajustes.segundosInsistir);
    segundosTicket->setValue(ajustes.segundosTicket);
    ticketAviso->setChecked(ajustes.ticketAviso);
    impresoras->setEnabled(ajustes.ticketAviso);
    zumbador->setEnabled(ajustes.ticketAviso);
    zumbador->setText(ajustes.comandoZumbador);
    // Clearing first lets IniciarValores run again without duplicating rows.
    impresoras->clear();
    // Every slot is listed, configured or not, ESC/POS or not. Notes in the label say why a slot
    // would not print, instead of hiding it.
    for (int slot = 1; slot <= TablaImpresoras::NumeroSlots; ++slot) {
        const ClassConfigImpresora& impresora = tabla[slot];
        QString texto = QString::number(slot) + u" - "_s +
                        (impresora.NombreImpresora.isEmpty() ? u"(sin configurar)"_s
                                                             : impresora.NombreImpresora);
        if (impresora.Cocina) {
            texto += u" (cocina)"_s;
        }
        if (impresora.TipoImpresion != u"EP"_s) {
            texto += u" (no ESC/POS: no imprime avisos)"_s;
        }
        auto* fila = new QListWidgetItem(texto, impresoras);
        // The slot number is stored on the row, so Leer does not depend on row positions.
        fila->setData(Qt::UserRole, slot);
        fila->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // With an empty impresorasAviso every row starts unchecked. Leer then gives back an empty
        // list, which means every kitchen printer.
        fila->setCheckState(ajustes.impresorasAviso.contains(slot) ? Qt::Checked : Qt::Unchecked);
    }
}

std::optional<AjustesAvisos> PestannaAvisos::Leer(Dialogos& dialogos) const {
    AjustesAvisos ajustes;
    ajustes.notificaciones = notificaciones->isChecked();
    ajustes.segundosInsistir = segundosInsistir->value();
    ajustes.segundosTicket = segundosTicket->value();
    ajustes.ticketAviso = ticketAviso->isChecked();
    // Checked slots are appended in list order, that is, by slot number.
    for (int i = 0; i < impresoras->count(); ++i) {
        const QListWidgetItem* fila = impresoras->item(i);
        if (fila->checkState() == Qt::Checked) {
            ajustes.impresorasAviso.append(fila->data(Qt::UserRole).toInt());
        }
    }
    // The command is trimmed before validation, so a field holding only blanks counts as empty.
    ajustes.comandoZumbador = zumbador->text().trimmed();
    QByteArray bytes;
    // A non-empty command is rejected both when BytesDeComando reports an error and when it yields
    // no bytes at all.
    if (!ajustes.comandoZumbador.isEmpty() &&
        (BytesDeComando(ajustes.comandoZumbador, &bytes).HayError() || bytes.isEmpty())) {
        // The staff are told what is wrong and nothing is returned, so the caller keeps its
        // previous settings.
        dialogos.Avisar(TextoZumbadorNoValido(), IconoDialogo::Exclamacion);
        return std::nullopt;
    }
    return ajustes;
}
