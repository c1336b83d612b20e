/*
 * A window listing the queue's unprinted tickets, optionally limited to one printer device, with
 * buttons to retry or discard them. Rellenar rebuilds the rows and the summary from cola each
 * time: at construction, on each opening, after retries and discards, and on NoImpresosCambiados
 * while the window is visible. The filter is a device identity, so tickets whose connection texts
 * lead to the same device are listed together. Each row carries its ticket id under RolId, and
 * actions reach the queue by id rather than by row.
 */
#include "printing/ui/FormTicketsNoImpresos.h"

#include "core/ui/ListaAjustada.h"
#include "core/ui/Logotipo.h"
#include "core/ui/TextoPlano.h"
#include "platform/Dialogos.h"
#include "printing/ColaImpresion.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// A role above Qt::UserRole keeps the id apart from the displayed text.
constexpr int RolId = Qt::UserRole + 1;

QString Momento(const QDateTime& momento) {
    return momento.isValid() ? momento.toString(u"dd/MM/yyyy H:mm:ss"_s) : QString();
}

} // namespace

QStringList ResumenImpresorasFallando(const QList<TicketEnCola>& tickets) {
    struct Cuenta {
        int tickets = 0;
        QDateTime desde;
    };
    std::map<QString, Cuenta> porImpresora;
    QStringList orden;
    for (const TicketEnCola& t : tickets) {
        // std::map is sorted by name, so orden keeps the order in which printers first appear in
        // tickets.
        if (!porImpresora.contains(t.nombreImpresora)) {
            orden.append(t.nombreImpresora);
        }
        Cuenta& c = porImpresora[t.nombreImpresora];
        ++c.tickets;
        // A ticket with no failure time counts from its creation.
        const QDateTime momento = t.fallo.isValid() ? t.fallo : t.creado;
        // The earliest valid moment wins, and an invalid first moment is replaced by the next
        // valid one. For example, failures at 10:05 and 9:50 give "falla desde el ... 9:50:00".
        if (!c.desde.isValid() || (momento.isValid() && momento < c.desde)) {
            c.desde = momento;
        }
    }
    QStringList lineas;
    for (const QString& nombre : orden) {
        const Cuenta& c = porImpresora[nombre];
        // For example, "Cocina: 2 tickets" or "Cocina: 1 ticket".
        QString linea =
            nombre + u": "_s + (c.tickets == 1 ? u"1 ticket"_s : u"%1 tickets"_s.arg(c.tickets));
        if (c.desde.isValid()) {
            linea += u", falla desde el "_s + Momento(c.desde);
        }
        lineas.append(linea);
    }
    return lineas;
}

FormTicketsNoImpresos::FormTicketsNoImpresos(ColaImpresion& cola, Dialogos& dialogos,
                                             QWidget* parent)
    : QWidget(parent), cola(cola), dialogos(dialogos) {
    setObjectName(u"FormTicketsNoImpresos"_s);
    setWindowTitle(u"Tickets sin imprimir"_s);
    setWindowIcon(IconoPrograma());
    resize(760, 420);

    auto* columna = new QVBoxLayout(this);
    labResumen = EtiquetaPlana(this);
    labResumen->setObjectName(u"labResumen"_s);
    labResumen->setTextFormat(Qt::PlainText);
    labResumen->setWordWrap(true);
    columna->addWidget(labResumen);

    lista = new QTreeWidget(this);
    lista->setObjectName(u"ListViewTicketsNoImpresos"_s);
    lista->setHeaderLabels(
        {u"Impresora"_s, u"Ticket"_s, u"Pedido"_s, u"Creado"_s, u"Falló"_s, u"Motivo"_s});
    lista->setRootIsDecorated(false);
    lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lista->header()->setStretchLastSection(true);
    columna->addWidget(lista);
    AjustarLista(*lista, 5);

    auto* fila = new QHBoxLayout;
    const auto boton = [this, fila](const QString& nombre, const QString& texto) {
        auto* nuevo = new QPushButton(texto, this);
        nuevo->setObjectName(nombre);
        fila->addWidget(nuevo);
        return nuevo;
    };
    butReintentar = boton(u"butReintentar"_s, u"Reintentar"_s);
    butDescartar = boton(u"butDescartar"_s, u"Descartar"_s);
    butReintentarTodos = boton(u"butReintentarTodos"_s, u"Reintentar todos"_s);
    butDescartarTodos = boton(u"butDescartarTodos"_s, u"Descartar todos"_s);
    butVerTodos = boton(u"butVerTodos"_s, u"Ver todas las impresoras"_s);
    fila->addStretch();
    QPushButton* cerrar = boton(u"butCerrar"_s, u"Cerrar"_s);
    columna->addLayout(fila);

    connect(butReintentar, &QPushButton::clicked, this,
            &FormTicketsNoImpresos::butReintentar_Click);
    connect(butDescartar, &QPushButton::clicked, this, &FormTicketsNoImpresos::butDescartar_Click);
    connect(butReintentarTodos, &QPushButton::clicked, this,
            &FormTicketsNoImpresos::butReintentarTodos_Click);
    connect(butDescartarTodos, &QPushButton::clicked, this,
            &FormTicketsNoImpresos::butDescartarTodos_Click);
    connect(butVerTodos, &QPushButton::clicked, this, &FormTicketsNoImpresos::butVerTodos_Click);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::hide);
    // A hidden window is not rebuilt. Mostrar and MostrarImpresora rebuild it when it is opened.
    connect(&cola, &ColaImpresion::NoImpresosCambiados, this, [this] {
        if (isVisible()) {
            Rellenar();
        }
    });
    Rellenar();
}

QList<TicketEnCola> FormTicketsNoImpresos::Visibles() const {
    QList<TicketEnCola> visibles;
    for (const TicketEnCola& t : cola.NoImpresos()) {
        // identidad is not kept in the file, so tickets read back from it get their identity from
        // their stored connection.
        const QString identidad = t.identidad.isEmpty() ? cola.Identidad(t.conexion) : t.identidad;
        if (identidadFiltro.isEmpty() || identidad == identidadFiltro) {
            visibles.append(t);
        }
    }
    return visibles;
}

void FormTicketsNoImpresos::Rellenar() {
    lista->clear();
    const QList<TicketEnCola> tickets = Visibles();
    for (const TicketEnCola& t : tickets) {
        QString motivo = t.error;
        if (t.retenido) {
            motivo += u" Se imprimirá solo cuando la impresora esté lista."_s;
        }
        // A change of the printer's connection since the failure is shown, because a retry goes to
        // the current one.
        const QString actual = cola.ConexionActual(t);
        if (actual != t.conexion) {
            motivo += u" La conexión de la impresora ha cambiado desde el fallo: al reintentar se "
                      u"enviará a "_s +
                      actual + u'.';
        }
        auto* item = new QTreeWidgetItem(lista, {t.nombreImpresora, t.tipo, t.numeroPedido,
                                                 Momento(t.creado), Momento(t.fallo), motivo});
        // Column 0 holds the id under RolId, and Seleccionados reads it back from the selected
        // rows.
        item->setData(0, RolId, QVariant::fromValue(t.id));
        item->setToolTip(5, TooltipPlano(motivo));
    }
    const QStringList resumen = ResumenImpresorasFallando(tickets);
    QString texto = resumen.isEmpty() ? u"No hay tickets sin imprimir."_s : resumen.join(u'\n');
    if (!identidadFiltro.isEmpty()) {
        texto = u"Impresora "_s + nombreFiltro + u". "_s + texto;
    }
    labResumen->setText(texto);
    // With nothing listed, the action buttons are disabled. "Ver todas las impresoras" only
    // appears while a filter is set.
    for (QPushButton* b : {butReintentar, butDescartar, butReintentarTodos, butDescartarTodos}) {
        b->setEnabled(!tickets.isEmpty());
    }
    butVerTodos->setVisible(!identidadFiltro.isEmpty());
}

void FormTicketsNoImpresos::Mostrar() {
    identidadFiltro.clear();
    nombreFiltro.clear();
    Rellenar();
    show();
    raise();
}

void FormTicketsNoImpresos::MostrarImpresora(const QString& conexion, const QString& nombre) {
    // Only the device identity filters the list. nombre is used just for the summary line.
    identidadFiltro = cola.Identidad(conexion);
    nombreFiltro = nombre;
    Rellenar();
    show();
    raise();
}

void FormTicketsNoImpresos::butVerTodos_Click() {
    identidadFiltro.clear();
    nombreFiltro.clear();
    Rellenar();
}

QList<quint64> FormTicketsNoImpresos::Seleccionados() const {
    QList<quint64> ids;
    for (const QTreeWidgetItem* item : lista->selectedItems()) {
        ids.append(item->data(0, RolId).value<quint64>());
    }
    return ids;
}

void FormTicketsNoImpresos::butReintentar_Click() {
    const QList<quint64> ids = Seleccionados();
    if (ids.isEmpty()) {
        dialogos.Avisar(u"Seleccione los tickets que quiere volver a imprimir."_s);
        return;
    }
    // Retries go by id, and Rellenar then shows whatever the queue lists afterwards.
    for (quint64 id : ids) {
        cola.Reintentar(id);
    }
    Rellenar();
}

void FormTicketsNoImpresos::butDescartar_Click() {
    const QList<quint64> ids = Seleccionados();
    if (ids.isEmpty()) {
        dialogos.Avisar(u"Seleccione los tickets que quiere descartar."_s);
        return;
    }
    PreguntarYDescartar(u"¿Descartar los tickets seleccionados? No se imprimirán."_s, ids);
}

void FormTicketsNoImpresos::PreguntarYDescartar(const QString& pregunta,
                                                const QList<quint64>& ids) {
    // The queue goes on while the question is open: a ticket printed meanwhile is no longer
    // there to discard, and one that failed meanwhile was not asked about.
    dialogos.Preguntar(pregunta, this, [this, ids](bool si) {
        if (!si) {
            return;
        }
        // ids were fixed when the question was asked, not when it was answered.
        for (quint64 id : ids) {
            cola.Descartar(id);
        }
        Rellenar();
    });
}

void FormTicketsNoImpresos::butReintentarTodos_Click() {
    // Only the tickets listed under the current filter are retried, not the whole queue.
    for (const TicketEnCola& t : Visibles()) {
        cola.Reintentar(t.id);
    }
    Rellenar();
}

void FormTicketsNoImpresos::butDescartarTodos_Click() {
    QList<quint64> ids;
    // Only the listed tickets are collected, and their ids are taken before the question opens.
    for (const TicketEnCola& t : Visibles()) {
        ids.append(t.id);
    }
    PreguntarYDescartar(u"¿Descartar todos los tickets sin imprimir? No se imprimirán."_s, ids);
}
