/*
 * Edits one kitchen printer slot in memory: its delivery forms, whether the printer's name is
 * shown and which categories it prints. Editar records the slot, and Rellenar fills the boxes from
 * a copy of it, clears the list and asks the backend for the categories. MostrarCategorias fills
 * the list only when the answer belongs to the latest filling, and clears cargando so that Hecho
 * is accepted. Hecho reads the boxes and the checked rows back and writes them into the slot
 * through estado.CambiarImpresora.
 */
#include "settings/ui/FormCategoriasCocina.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/TextoURL.h"
#include "core/ui/Twips.h"
#include "platform/Dialogos.h"
#include "products/ui/ListaProductosAgotados.h"
#include "settings/CategoriasCocina.h"
#include "settings/PeticionesAjustes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each row keeps its category id behind this prefix, and Hecho cuts exactly the prefix's length:
// id 12 is kept as "ca-12" and read back as "12".
constexpr auto PrefijoClave = u"ca-";

} // namespace

FormCategoriasCocina::FormCategoriasCocina(Estado& estado, ClienteBackend& cliente,
                                           Dialogos& dialogos, QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos) {
    setWindowTitle(u"Configuración Impresora Cocina"_s);
    mostrarNombre = new QCheckBox(u"Mostrar nombre impresora"_s, this);
    mostrarNombre->setObjectName(u"CheckMostrarNombreImp"_s);
    auto* frame = new QGroupBox(u"Forma de envío"_s, this);
    frame->setObjectName(u"frmFormaEnvio"_s);
    aDomicilio = new QCheckBox(u"A domicilio"_s, frame);
    aDomicilio->setObjectName(u"CheckFEADomicilio"_s);
    recogen = new QCheckBox(u"Recogen"_s, frame);
    recogen->setObjectName(u"CheckFERecogen"_s);
    auto* capaFrame = new QHBoxLayout(frame);
    capaFrame->addWidget(aDomicilio);
    capaFrame->addWidget(recogen);
    lista = new QTreeWidget(this);
    lista->setObjectName(u"ListViewCategoriasCocina"_s);
    PrepararListaProductos(*lista);
    lista->setFixedWidth(Pixeles(AnchoListaTwips));
    lista->setMinimumHeight(Pixeles(4000));

    auto* hecho = new QPushButton(u"Hecho"_s, this);
    hecho->setObjectName(u"CommandHecho"_s);
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"butCancelar"_s);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(hecho);
    botones->addWidget(cancelar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(mostrarNombre);
    capa->addWidget(frame);
    capa->addWidget(lista);
    capa->addLayout(botones);
    connect(hecho, &QPushButton::clicked, this, [this] { Hecho(); });
    // Cancelar only hides the window; the slot in memory is left as it was.
    connect(cancelar, &QPushButton::clicked, this, &QWidget::hide);
}

void FormCategoriasCocina::AplicarTamannoFuenteLista(int puntos) {
    PonerTamannoFuenteLista(*lista, puntos);
}

void FormCategoriasCocina::Editar(int numero) {
    // Set before Rellenar, which reads this slot, and kept for Hecho, which writes to it.
    enEdicion = numero;
    show();
    raise();
    activateWindow();
    Rellenar();
}

void FormCategoriasCocina::Rellenar() {
    // A copy: a refresh may replace the slot before the categories arrive.
    const ClassConfigImpresora config = estado.ImpresorasConfiguradas()[enEdicion];
    // FormaEnvio 0 checks both boxes, 1 checks only "A domicilio" and 2 checks only "Recogen"; any
    // other value leaves the boxes as the previous filling left them.
    if (config.FormaEnvio == 0 || config.FormaEnvio == 1) {
        aDomicilio->setChecked(true);
        recogen->setChecked(config.FormaEnvio == 0);
    } else if (config.FormaEnvio == 2) {
        aDomicilio->setChecked(false);
        recogen->setChecked(true);
    }
    mostrarNombre->setChecked(config.MostrarNombreImpresora);
    lista->clear();
    // Numbering each filling lets MostrarCategorias drop the answer to an earlier one: calling
    // Editar twice gives fillings 1 and 2, and only answer 2 fills the list.
    const int este = ++rellenos;
    cargando = true;
    ++enCamino;
    cliente.PeticionAsincrona(ConsultaCategorias(estado.Credenciales.idEstablecimiento), this,
                              [this, este, config](const ClienteBackend::Respuesta& r) {
                                  // Decremented for stale answers too, before MostrarCategorias
                                  // decides whether to use them.
                                  --enCamino;
                                  MostrarCategorias(este, config, r.texto);
                              });
}

void FormCategoriasCocina::MostrarCategorias(int este, const ClassConfigImpresora& config,
                                             const QString& respuesta) {
    // cargando stays true here, since the latest filling is still waiting for its answer.
    if (este != rellenos) {
        return; // a later Editar asked again: its answer fills the list
    }
    // Cleared before the answer is read: if the answer cannot be read, the list stays empty and
    // Hecho, now accepted, stores no category.
    cargando = false;
    lista->setColumnCount(2);
    lista->setHeaderLabels({QString(), u"Categoría"_s});
    lista->setColumnWidth(0, Pixeles(300));
    // The category column takes what the check column and 320 twips leave of the list: 5400 - 300
    // - 320 = 4780 twips.
    lista->setColumnWidth(1, Pixeles(AnchoListaTwips - 300 - 320));
    const std::optional<QList<CategoriaCocina>> categorias =
        LeerCategoriasCocina(CorregirUTF8(respuesta));
    if (!categorias) {
        return;
    }
    for (const CategoriaCocina& categoria : *categorias) {
        auto* fila = new QTreeWidgetItem(lista);
        fila->setFlags((fila->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        // The marks come from the copy taken when the request was sent, not from the slot as it is
        // now.
        fila->setCheckState(
            0, CategoriaMarcada(config.CategoriasIds, categoria.id) ? Qt::Checked : Qt::Unchecked);
        fila->setText(1, categoria.nombre);
        fila->setData(0, Qt::UserRole,
                      QStringView(PrefijoClave).toString() + QString::number(categoria.id));
    }
}

bool FormCategoriasCocina::Hecho() {
    if (cargando) {
        return false;
    }
    const std::optional<qint16> forma =
        FormaEnvioDesdeCasillas(aDomicilio->isChecked(), recogen->isChecked());
    if (!forma) {
        dialogos.Avisar(u"Debe de seleccionar al menos una forma de envío"_s);
        return false;
    }
    // Ids are joined with commas in list order: checked rows with ids 7 and 9 give "7,9".
    QStringList ids;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fila = lista->topLevelItem(i);
        if (fila->checkState(0) == Qt::Checked) {
            ids.append(
                fila->data(0, Qt::UserRole).toString().mid(QStringView(PrefijoClave).size()));
        }
    }
    // Read again from the slot rather than from the copy, so only these three fields are
    // overwritten and the others keep their current values.
    ClassConfigImpresora c = estado.ImpresorasConfiguradas()[enEdicion];
    c.FormaEnvio = *forma;
    c.MostrarNombreImpresora = mostrarNombre->isChecked();
    c.CategoriasIds = ids.join(u',');
    estado.CambiarImpresora(enEdicion, c);
    hide();
    return true;
}
