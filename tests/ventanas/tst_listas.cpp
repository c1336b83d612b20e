// The lists with long lines, the unprinted tickets and the past orders: every column but the
// reason shows its whole text, the reason takes the rest of the width however the window is
// sized, and every cell's whole text is shown on hover and, for the selected row, in the line
// under the list.

#include "core/AlmacenCredenciales.h"
#include "core/ui/TextoPlano.h"
#include "history/ui/FormPedidosAnteriores.h"
#include "printing/TicketEnCola.h"
#include "printing/ui/FormTicketsNoImpresos.h"
#include "support/EsperarHistorial.h"
#include "support/Mostrador.h"

#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QSaveFile>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Stored as the ticket's error. Later it must appear whole in the reason column (column 5) and in
// the detail line.
const QString Motivo =
    u"No se puede conectar con la impresora: conexión rechazada por el equipo de la cocina"_s;
// A single order line long enough to be cut in a list of normal width. It is the first of the two
// lines the fake backend returns.
const QString LineaLarga =
    u"1523 - 21:02 - María de los Ángeles Fernández-Villaverde de la Torre y Castañeda - "
    "Domicilio - Calle del Doctor Fourquet 27, 3º izquierda, timbre roto - 12,00€"_s;

// Writes one unprinted ticket into the program folder before the program starts, so the tickets
// window lists exactly one row. QSaveFile replaces the file only when commit succeeds.
void EscribirTicketNoImpreso(const QString& carpeta) {
    TicketEnCola t;
    t.id = 1;
    t.slot = 1;
    t.nombreImpresora = u"Ticket Mostrador"_s;
    t.conexion = u"127.0.0.1:9"_s;
    t.tipo = u"Cliente"_s;
    t.numeroPedido = u"84211"_s;
    t.bytes = "ticket";
    t.creado = QDateTime(QDate(2026, 12, 13), QTime(21, 2, 5));
    t.fallo = t.creado.addSecs(3);
    t.numeroError = 5;
    t.error = Motivo;
    QSaveFile archivo(QDir(carpeta).filePath(u"ticketsnoimpresos.json"_s));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(SerializarNoImpresos({t}));
    QVERIFY(archivo.commit());
}

// What the pointer resting on the cell shows.
QString TextoAlPasar(QAbstractItemView& lista, const QModelIndex& celda) {
    // Any tooltip left by an earlier call is hidden first, so it cannot be mistaken for this
    // cell's tooltip. The help event is sent to the viewport, where item views handle tooltips. An
    // empty string means no tooltip appeared.
    QToolTip::hideText();
    const QPoint punto = lista.visualRect(celda).center();
    QHelpEvent evento(QEvent::ToolTip, punto, lista.viewport()->mapToGlobal(punto));
    QCoreApplication::sendEvent(lista.viewport(), &evento);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class PruebaListas : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test, so each test gets a fresh folder, backend and program. The ticket
    // file and the backend answers are set up before Arrancar.
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        EscribirTicketNoImpreso(carpeta->Ruta());
        backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Bar Pepe"_s)));
        backend->Responder(RutaNuevos, "sin novedad");
        // The orders field holds LineaLarga, then a second, short line after a '#'. The history
        // list is later expected to show these as two rows.
        backend->Responder(RutaPedidos,
                           (u"{\"totalnumpedidos\":2,\"totalimportepedidos\":\"32,00\","
                            "\"totalimportepedidosbruto\":\"35,20\",\"pedidos\":\""_s +
                            LineaLarga +
                            u"#1524 - 21:10 - Ana - Recogen - 20,00€\",\"mensaje\":\"\"}"_s)
                               .toUtf8());
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        m->Arrancar();
    }
    // Releases in the reverse order of creation, so the program goes before the backend and the
    // folder it uses.
    void cleanup() {
        m.reset();
        backend.reset();
        carpeta.reset();
    }

    // Sized to content, the reason stretching: at the window's first size, wider, and as narrow
    // as it lets itself be made.
    void ticketsColumnasAlContenido() {
        FormTicketsNoImpresos& v = m->escritorio->VentanaTicketsNoImpresos();
        v.Mostrar();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        auto* lista = v.findChild<QTreeWidget*>(u"ListViewTicketsNoImpresos"_s);
        QVERIFY(lista);
        QCOMPARE(lista->topLevelItemCount(), 1);
        QTreeWidgetItem* fila = lista->topLevelItem(0);
        QCOMPARE(fila->text(5), Motivo);
        QHeaderView& cabecera = *lista->header();
        const QFontMetrics medida(lista->font());

        // Columns 0–4 must be strictly wider than the wider of their cell text and header text.
        // The reason column must start at least ten average characters before the viewport's right
        // edge and end exactly at that edge.
        const auto revisar = [&](const QString& cuando) {
            // Columns ahead of the reason show their whole text and header, side by side.
            for (int i = 0; i < 5; ++i) {
                const int texto = qMax(medida.horizontalAdvance(fila->text(i)),
                                       medida.horizontalAdvance(lista->headerItem()->text(i)));
                QVERIFY2(cabecera.sectionSize(i) > texto,
                         qPrintable(u"%1: column %2 is %3 wide for text %4 wide"_s.arg(cuando)
                                        .arg(i)
                                        .arg(cabecera.sectionSize(i))
                                        .arg(texto)));
            }
            // The reason starts on screen and ends at the list's right edge.
            const int inicio = cabecera.sectionViewportPosition(5);
            QVERIFY2(inicio + medida.averageCharWidth() * 10 < lista->viewport()->width(),
                     qPrintable(cuando));
            QCOMPARE(inicio + cabecera.sectionSize(5), lista->viewport()->width());
        };
        // Lets pending layout events run before the first measurement.
        QTest::qWait(1);
        revisar(u"shown"_s);
        // A failed QVERIFY inside the lambda returns only from the lambda, so the test stops here
        // explicitly instead of measuring again on top of a failure.
        if (QTest::currentTestFailed()) {
            return;
        }
        // The widths of the fixed columns are recorded at the first size, so the narrowest stage
        // can check they never changed.
        QList<int> fijas;
        for (int i = 0; i < 5; ++i) {
            fijas.append(cabecera.sectionSize(i));
        }

        const int motivoAntes = cabecera.sectionSize(5);
        v.resize(v.width() + 200, v.height());
        // All 200 extra pixels must go to the reason column; for example, 300 becomes 500. QTRY
        // waits until the resize has been processed.
        QTRY_COMPARE(cabecera.sectionSize(5), motivoAntes + 200);
        revisar(u"wider"_s);
        if (QTest::currentTestFailed()) {
            return;
        }

        // minimumSizeHint is as narrow as the window lets itself be made.
        v.resize(v.minimumSizeHint());
        QTRY_VERIFY(cabecera.sectionSize(5) < motivoAntes);
        revisar(u"narrowest"_s);
        if (QTest::currentTestFailed()) {
            return;
        }
        // At the narrowest size only the reason column has shrunk; every other column keeps its
        // first width.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(cabecera.sectionSize(i), fijas[i]);
        }
    }

    // A long reason or order line is read whole on hover and in the detail line of the
    // selected row, as plain text; nothing selected, the detail line is empty.
    void textoEnteroAlPasarYAlSeleccionar() {
        FormTicketsNoImpresos& tickets = m->escritorio->VentanaTicketsNoImpresos();
        tickets.Mostrar();
        auto* arbol = tickets.findChild<QTreeWidget*>(u"ListViewTicketsNoImpresos"_s);
        QVERIFY(arbol);
        auto* detalleTickets = tickets.findChild<QLabel*>(u"labDetalleListViewTicketsNoImpresos"_s);
        QVERIFY(detalleTickets);

        FormPedidosAnteriores& historial = m->escritorio->VentanaPedidosAnteriores();
        historial.show();
        historial.botBuscarPedidos_Click();
        QVERIFY(EsperarBusqueda(historial));
        auto* lineas = historial.findChild<QListWidget*>(u"ListPedidosAnteriores"_s);
        QVERIFY(lineas);
        QCOMPARE(lineas->count(), 2);
        auto* detalleHistorial = historial.findChild<QLabel*>(u"labDetalleListPedidosAnteriores"_s);
        QVERIFY(detalleHistorial);

        // Each case pairs a list and one of its cells with the detail label under that list, and
        // with the pieces of text the label must contain once the cell's row is selected.
        struct Caso {
            QAbstractItemView* lista;
            QModelIndex celda;
            QLabel* detalle;
            QStringList enDetalle;
        };
        const QList<Caso> casos = {
            {arbol,
             arbol->model()->index(0, 5),
             detalleTickets,
             {u"Impresora: Ticket Mostrador"_s, u"Pedido: 84211"_s, u"Motivo: "_s + Motivo}},
            {lineas, lineas->model()->index(0, 0), detalleHistorial, {LineaLarga}},
        };
        for (const Caso& c : casos) {
            // Guards against a wrong cell: the case must point at the long text, not at a short
            // neighbour.
            const QString texto = c.celda.data().toString();
            QVERIFY(texto == Motivo || texto == LineaLarga);
            // The tooltip must equal the cell text passed through TooltipPlano.
            QCOMPARE(TextoAlPasar(*c.lista, c.celda), TooltipPlano(texto));
            // Before any selection the detail line is empty. Its plain-text format means markup
            // characters in a reason are shown as they are.
            QCOMPARE(c.detalle->text(), QString());
            QCOMPARE(c.detalle->textFormat(), Qt::PlainText);

            c.lista->setCurrentIndex(c.celda);
            for (const QString& parte : c.enDetalle) {
                QVERIFY2(c.detalle->text().contains(parte), qPrintable(c.detalle->text()));
            }
            // Right under the list, wrapped inside the window.
            QVERIFY(c.detalle->isVisible());
            QVERIFY(c.detalle->wordWrap());
            // The detail label must sit at or below the list's bottom edge, and end inside the
            // window's width.
            QVERIFY(c.detalle->y() >= c.lista->geometry().bottom());
            QVERIFY(c.detalle->geometry().right() < c.detalle->window()->width());

            // Clearing the selection must empty the detail line again.
            c.lista->clearSelection();
            QCOMPARE(c.detalle->text(), QString());
        }
    }

private:
    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<Mostrador> m;
};

QTEST_MAIN(PruebaListas)
#include "tst_listas.moc"
