#pragma once

#include "printing/TicketEnCola.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

class ColaImpresion;
class Dialogos;

// "Tickets sin imprimir": the tickets that did not reach their printer, with which printer has
// been failing and since when, which of them are held until their printer is ready, and where a
// retry will send them when the printer's port has changed since. Each can be sent again or
// discarded, one by one or all at once; a ticket leaves the list as soon as it is sent again, so a
// second click cannot print it twice.
class FormTicketsNoImpresos : public QWidget {
    Q_OBJECT

public:
    FormTicketsNoImpresos(ColaImpresion& cola, Dialogos& dialogos, QWidget* parent = nullptr);

    // Refills the list from the queue.
    void Rellenar();
    // The whole list, or only the tickets of the printer on conexion (its device, whatever the
    // port's spelling).
    void Mostrar();
    void MostrarImpresora(const QString& conexion, const QString& nombre);

    QTreeWidget& Lista() { return *lista; }

public slots:
    void butReintentar_Click();
    void butDescartar_Click();
    void butReintentarTodos_Click();
    void butDescartarTodos_Click();
    void butVerTodos_Click();

private:
    QList<quint64> Seleccionados() const;
    // The tickets shown (the filter applied), in list order.
    QList<TicketEnCola> Visibles() const;
    // Asks pregunta; on Yes discards those of ids still unprinted.
    void PreguntarYDescartar(const QString& pregunta, const QList<quint64>& ids);

    ColaImpresion& cola;
    Dialogos& dialogos;
    QLabel* labResumen = nullptr;
    QTreeWidget* lista = nullptr;
    QPushButton* butReintentar = nullptr;
    QPushButton* butDescartar = nullptr;
    QPushButton* butReintentarTodos = nullptr;
    QPushButton* butDescartarTodos = nullptr;
    QPushButton* butVerTodos = nullptr;
    // Empty: every printer.
    QString identidadFiltro;
    QString nombreFiltro;
};

// One line per printer that has unprinted tickets: its name, how many and since when it fails.
QStringList ResumenImpresorasFallando(const QList<TicketEnCola>& tickets);
