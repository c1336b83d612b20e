/*
 * Edits the ticket-layout options of one printer configuration held in Estado. Editar records
 * which slot is being edited and Rellenar copies that slot's flags and counts into the ten check
 * boxes and three number boxes. Hecho validates the three numbers, copies the whole slot,
 * overwrites only the fields shown here and hands the result back through
 * Estado::CambiarImpresora. The slot's Cocina flag decides, on every fill, which options are
 * enabled. "Cancelar" only hides the window, and the next Editar refills every widget, so edits
 * left unsaved are discarded then.
 */
#include "settings/ui/FormExtraConfigImpr.h"

#include "core/Estado.h"
#include "core/ui/TextoPlano.h"
#include "platform/Dialogos.h"
#include "settings/PantallaImpresora.h"
#include "settings/ui/FiltroTeclas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Creates a check box owned by padre and gives it an object name, which Qt lookups such as
// findChild use.
QCheckBox* Casilla(QWidget* padre, const QString& nombre, const QString& texto) {
    auto* casilla = new QCheckBox(texto, padre);
    casilla->setObjectName(nombre);
    return casilla;
}

// Grey, wrapped, indented explanation placed under the option it qualifies; the label itself comes
// from EtiquetaPlana.
QLabel* Nota(QWidget* padre, const QString& texto) {
    auto* nota = EtiquetaPlana(texto, padre);
    nota->setWordWrap(true);
    nota->setStyleSheet(u"color: #555555; margin-left: 20px;"_s);
    return nota;
}

// Narrow box for a small whole number (valid values are at most three digits, 0 to 100), with the
// Entero key filter from FiltroTeclas installed on it.
QLineEdit* Numero(QWidget* padre, const QString& nombre) {
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setMaximumWidth(60);
    FiltroTeclas::Instalar(*caja, FiltroTeclas::Tipo::Entero);
    return caja;
}

// Numeric, whole, from 0 to 100.
std::optional<qint16> Entre0y100(const QString& texto) {
    // An empty result from LeerEntero16 and any value outside 0..100 both give nullopt; for
    // example "101" and "-1" fail, while "0" and "100" pass.
    const std::optional<qint16> valor = LeerEntero16(texto);
    if (!valor || *valor < 0 || *valor > 100) {
        return std::nullopt;
    }
    return valor;
}

} // namespace

// Builds every widget once; none holds a configuration value until Editar runs Rellenar.
FormExtraConfigImpr::FormExtraConfigImpr(Estado& estado, Dialogos& dialogos, QWidget* parent)
    : QWidget(parent), estado(estado), dialogos(dialogos) {
    setWindowTitle(u"Extra Configuración Impresora"_s);
    saltoLinea =
        Casilla(this, u"CheckSaltoLineaOpciones"_s, u"Realizar salto de línea entre opciones"_s);
    separador = Casilla(this, u"CheckSeparadorProductos"_s, u"Mostrar separador entre productos"_s);
    nombreGrande = Casilla(this, u"CheckNombreImprGrande"_s, u"Mostrar nombre impresora grande"_s);
    prodGrande =
        Casilla(this, u"CheckProdComenGrande"_s, u"Mostrar productos y comentarios en grande"_s);
    prodMayus =
        Casilla(this, u"CheckProdComenMayus"_s, u"Mostrar productos y comentarios en mayúsculas"_s);
    datosCliCocina = Casilla(this, u"CheckDatosCliCocina"_s, u"Mostrar datos cliente en cocina"_s);
    datosCliGrande =
        Casilla(this, u"CheckDatosCliYEnvGrande"_s, u"Mostrar datos cliente y envio en grande"_s);
    precios = Casilla(this, u"CheckPreciosProdCocina"_s, u"Mostrar precios en productos cocina"_s);
    totalBruto = Casilla(this, u"CheckMostrarTotalBruto"_s, u"Mostrar Total Bruto"_s);
    horaEntrega = Casilla(this, u"CheckMostrarHoraEntrega"_s, u"Mostrar Hora Entrega Estimada"_s);
    pedEnvFin = Numero(this, u"TextNPedEnvFin"_s);
    linBlanIni = Numero(this, u"TextNumLinBlanIni"_s);
    linBlanFin = Numero(this, u"TextNumLinBlanFin"_s);

    // Each Nota is added right after the option it explains, so the layout order is part of the
    // meaning shown to the staff.
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(saltoLinea);
    capa->addWidget(separador);
    capa->addWidget(nombreGrande);
    capa->addWidget(Nota(this, u"Solo para cocina. Tiene que estar marcado el check de mostrar "
                               "impresora en configuración cocina"_s));
    capa->addWidget(prodGrande);
    capa->addWidget(prodMayus);
    capa->addWidget(datosCliCocina);
    capa->addWidget(Nota(this, u"Nombre y apellidos, teléfono y dirección"_s));
    capa->addWidget(datosCliGrande);
    capa->addWidget(precios);
    capa->addWidget(totalBruto);
    capa->addWidget(Nota(this, u"Solo para ticket de venta"_s));
    capa->addWidget(horaEntrega);
    // The three numeric fields sit in a form layout with their labels on the left; the note on
    // pedEnvFin's 0 / 1-or-more meaning takes a full row under it.
    auto* numeros = new QFormLayout;
    numeros->addRow(u"Mostrar nº pedido y forma envío al final cocina:"_s, pedEnvFin);
    numeros->addRow(Nota(this, u"Si es 0 no se muestra, si es 1 o mayor es el número de retornos "
                               "de carro entre la última línea del ticket y esta línea"_s));
    numeros->addRow(u"Nº líneas en blanco inicio ticket:"_s, linBlanIni);
    numeros->addRow(u"Nº líneas en blanco fin ticket:"_s, linBlanFin);
    capa->addLayout(numeros);
    auto* hecho = new QPushButton(u"Hecho"_s, this);
    hecho->setObjectName(u"CommandHecho"_s);
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"butCancelar"_s);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(hecho);
    botones->addWidget(cancelar);
    capa->addLayout(botones);
    // The bool from Hecho is not needed here: on failure the warnings have already been shown and
    // the window stays open.
    connect(hecho, &QPushButton::clicked, this, [this] { Hecho(); });
    // Hides without touching Estado; the widgets keep the unsaved edits only until the next Editar
    // overwrites them.
    connect(cancelar, &QPushButton::clicked, this, &QWidget::hide);
}

// enEdicion must be set before Rellenar, which reads the slot through it; raise and activateWindow
// bring an already open window to the front.
void FormExtraConfigImpr::Editar(int numero) {
    enEdicion = numero;
    Rellenar();
    show();
    raise();
    activateWindow();
}

void FormExtraConfigImpr::Rellenar() {
    // The slot number is used directly as the index into the configured printers, so numero must
    // be a valid index there.
    const ClassConfigImpresora& c = estado.ImpresorasConfiguradas()[enEdicion];
    const bool cocina = c.Cocina;
    // A kitchen slot enables the kitchen-only options and disables Total Bruto, which the note
    // ties to the sales ticket; a non-kitchen slot gets the reverse. Disabled boxes are still
    // loaded below.
    nombreGrande->setEnabled(cocina);
    datosCliCocina->setEnabled(cocina);
    precios->setEnabled(cocina);
    pedEnvFin->setEnabled(cocina);
    totalBruto->setEnabled(!cocina);
    saltoLinea->setChecked(c.SaltoLineaOpciones);
    separador->setChecked(c.MostrarSeparadorProductos);
    nombreGrande->setChecked(c.NombreImpresoraGrande);
    prodGrande->setChecked(c.ProductosYComentariosGrande);
    prodMayus->setChecked(c.ProductosYComentariosMayus);
    datosCliCocina->setChecked(c.DatosClienteCocina);
    datosCliGrande->setChecked(c.DatosClienteYEnvioGrande);
    precios->setChecked(c.MostrarPreciosProdCocina);
    totalBruto->setChecked(c.MostrarTotalBruto);
    horaEntrega->setChecked(c.MostrarHoraEntrega);
    // Numbers are written as plain decimal text so Hecho can parse them back with Entre0y100.
    pedEnvFin->setText(QString::number(c.NumPedidoYFormaenvFinal));
    linBlanIni->setText(QString::number(c.NumLineasBlancoInicio));
    linBlanFin->setText(QString::number(c.NumLineasBlancoFinal));
}

bool FormExtraConfigImpr::Hecho() {
    // All three fields are parsed before any warning, so each wrong field gets its own message on
    // one press; for example "abc" at the start and "200" at the end give two warnings and nothing
    // is stored.
    const std::optional<qint16> pedEnv = Entre0y100(pedEnvFin->text());
    const std::optional<qint16> ini = Entre0y100(linBlanIni->text());
    const std::optional<qint16> fin = Entre0y100(linBlanFin->text());
    if (!pedEnv) {
        dialogos.Avisar(u"Mostrar nº pedido y forma envío al final cocina debe ser un número "
                        "entero entre 0 y 100"_s);
    }
    if (!ini) {
        dialogos.Avisar(
            u"Nº líneas en blanco inicio ticket debe ser un número entero entre 0 y 100"_s);
    }
    if (!fin) {
        dialogos.Avisar(
            u"Nº líneas en blanco final ticket debe ser un número entero entre 0 y 100"_s);
    }
    // Any invalid field stops here with the window left open and Estado unchanged.
    if (!pedEnv || !ini || !fin) {
        return false;
    }
    // A copy of the whole slot is taken so the fields this window does not edit, such as
    // NombreImpresora and TipoImpresion, keep their current values when CambiarImpresora replaces
    // the slot.
    ClassConfigImpresora c = estado.ImpresorasConfiguradas()[enEdicion];
    c.SaltoLineaOpciones = saltoLinea->isChecked();
    c.MostrarSeparadorProductos = separador->isChecked();
    c.NombreImpresoraGrande = nombreGrande->isChecked();
    c.ProductosYComentariosGrande = prodGrande->isChecked();
    c.ProductosYComentariosMayus = prodMayus->isChecked();
    c.DatosClienteCocina = datosCliCocina->isChecked();
    c.DatosClienteYEnvioGrande = datosCliGrande->isChecked();
    c.MostrarPreciosProdCocina = precios->isChecked();
    // Disabled boxes are stored as well, with whatever they were loaded with or last set to.
    c.MostrarTotalBruto = totalBruto->isChecked();
    c.MostrarHoraEntrega = horaEntrega->isChecked();
    c.NumPedidoYFormaenvFinal = *pedEnv;
    c.NumLineasBlancoInicio = *ini;
    c.NumLineasBlancoFinal = *fin;
    // The slot is replaced before the window hides, and true tells the caller it was stored.
    estado.CambiarImpresora(enEdicion, c);
    hide();
    return true;
}
