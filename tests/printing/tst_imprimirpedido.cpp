/*
 * Tests the order-printing routines end to end through the ESC/POS path. Each test fills a table
 * of printer slots, and each slot writes to its own empty file in a temporary folder. A fixed
 * clock and a scripted dialog recorder stand in for time and user answers. The order is then
 * printed, and every slot's file is read back and reduced to a string of ticket letters. init
 * resets the files, table, order and configuration before each test. cleanup fails if any queued
 * dialog answer was never used.
 */
#include "DecodificadorESCPOS.h"
#include "core/ConfigGeneral.h"
#include "core/Pedido.h"
#include "platform/PuertoImpresoraLinux.h"
#include "printing/ImprimirPedido.h"
#include "support/DatosPedido.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "C" for each customer ticket and "K" for each kitchen ticket in the bytes, in order.
QString Clases(const QByteArray& bytes) {
    QString clases;
    // Splitting on the cut marker gives one more piece than there are cuts. For "A[CORTE]B[CORTE]"
    // the pieces are "A", "B" and "", so the loop stops before the last piece and yields two
    // letters. A piece containing "Total:" counts as a customer ticket.
    const QStringList tickets = DecodificarESCPOS(bytes).split(u"[CORTE]"_s);
    for (qsizetype i = 0; i + 1 < tickets.size(); ++i) {
        clases += tickets.at(i).contains(u"Total:"_s) ? u'C' : u'K';
    }
    // Bytes after the last cut are appended verbatim in angle brackets, so a failed comparison
    // shows them. A file with no bytes at all yields an empty string.
    if (!tickets.constLast().isEmpty()) {
        clases += u"<sin corte: "_s + tickets.constLast() + u'>';
    }
    return clases;
}

} // namespace

class TestImprimirPedido : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    // The fixed clock keeps any time printed on the tickets the same from run to run.
    RelojFijo reloj;
    // Shows no real dialogs: it records each message text and hands out the answers queued with
    // Responder.
    RegistroDialogos dialogos;
    // One port with a 2000 ms limit is shared by every job this test builds.
    PuertoImpresoraLinux puerto{std::chrono::milliseconds(2000)};
    TablaImpresoras tabla;
    Pedido pedido;
    ConfigGeneral config;

    // Each slot has its own file in the temporary folder, e.g. slot 3 writes to slot3.bin.
    QString Ruta(int numero) const { return carpeta.filePath(u"slot%1.bin"_s.arg(numero)); }

    // Builds the job from the current order and configuration on each call, so changes a test
    // makes to pedido before printing are seen.
    TrabajoImpresion Trabajo() { return {pedido, config, EntornoTicket{puerto, reloj, dialogos}}; }

    // Slot numero as an ESC/POS printer on its own file.
    ClassConfigImpresora& Preparar(int numero, bool cocina, qint16 copias = 1) {
        // Overwrites whatever the slot held with a test printer on that slot's file. It returns
        // the record so callers can change more fields afterwards.
        ClassConfigImpresora& imp = tabla[numero];
        imp = ImpresoraDePrueba(Ruta(numero));
        imp.NombreImpresora = u"Impresora %1"_s.arg(numero);
        imp.Cocina = cocina;
        imp.NumeroCopiasAceptado = copias;
        // -1 leaves the pick-up count unset, so pick-up orders fall back to the accepted count
        // (see the "recogen sin fijar" row).
        imp.NumeroCopiasAceptadoRecoger = -1;
        imp.NumeroCopiasRechazado = copias;
        // The file must already exist, because the port never creates a target file.
        CrearArchivoImpresora(Ruta(numero));
        return imp;
    }

    QString Impreso(int numero) const { return Clases(LeerArchivoImpresora(Ruta(numero))); }

    // Passes the order's own state and delivery form; EstadoDelLlamante shows these arguments win
    // over the order's fields.
    void Imprimir(bool aplazarCocina, bool soloCocina) {
        ImprimirPedido(tabla, Trabajo(), pedido.Estado, pedido.FormaEntrega, aplazarCocina,
                       soloCocina);
    }

private slots:
    void init() {
        QVERIFY(carpeta.isValid());
        // The temporary folder lives as long as the test object, so files from the previous test
        // function are removed here.
        for (int numero = 1; numero <= TablaImpresoras::NumeroSlots; ++numero) {
            QFile::remove(Ruta(numero));
        }
        tabla.Vaciar();
        // Two pizzas at 18,00 make the 36,00€ total, and the "Total:" line is what Clases uses to
        // spot customer tickets.
        pedido = ConstructorPedido()
                     .Producto(2, u"Pizza Margarita"_s, u"18,00"_s, 10, 1)
                     .Total(u"36,00€"_s)
                     .Entrega(u"Calle Mayor 1"_s)
                     .Minutos(u"30"_s)
                     .AceptadoEl(QDateTime(QDate(2022, 8, 5), QTime(9, 0, 0)))
                     .Valor();
        config = ConfigGeneral{};
        config.nombre = u"Brinzola"_s;
        // Clears the texts and answers recorded by the previous test, so Textos() only holds this
        // test's dialogs.
        dialogos.Olvidar();
    }
    // A nonzero count means a test queued more answers than dialogs were shown.
    void cleanup() { QCOMPARE(dialogos.RespuestasPendientes(), 0); }

    // The same counts on a customer and a kitchen printer: each prints its own ticket as many
    // times as the state asks for.
    void CopiasPorEstado_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<int>("aceptado");
        QTest::addColumn<int>("recoger");
        QTest::addColumn<int>("rechazado");
        QTest::addColumn<int>("copias");
        const QString casa = u"Calle Mayor 1"_s;
        const QString recogen = u"Recogen"_s;
        // Domestic delivery uses the accepted count for the four accepted-like states, e.g. 2
        // copies here. The rejected count (5) is ignored.
        QTest::newRow("aceptado a domicilio") << u"Aceptado"_s << casa << 2 << -1 << 5 << 2;
        QTest::newRow("preparado") << u"Preparado"_s << casa << 1 << -1 << 5 << 1;
        QTest::newRow("en reparto") << u"En reparto"_s << casa << 3 << -1 << 0 << 3;
        QTest::newRow("entregado") << u"Entregado"_s << casa << 1 << -1 << 0 << 1;
        QTest::newRow("aceptado cero") << u"Aceptado"_s << casa << 0 << -1 << 5 << 0;
        // Negative counts print nothing rather than failing.
        QTest::newRow("aceptado negativo") << u"Aceptado"_s << casa << -2 << -1 << 5 << 0;
        QTest::newRow("domicilio ignora recoger") << u"Aceptado"_s << casa << 1 << 3 << 0 << 1;
        QTest::newRow("recogen sin fijar") << u"Aceptado"_s << recogen << 2 << -1 << 0 << 2;
        // For pick-up ("Recogen") a set pick-up count wins even when it is 0. Here 2 accepted
        // copies become 0.
        QTest::newRow("recogen cero") << u"Aceptado"_s << recogen << 2 << 0 << 0 << 0;
        QTest::newRow("recogen uno") << u"Aceptado"_s << recogen << 0 << 1 << 0 << 1;
        // With the pick-up count unset, the accepted count -1 is used and gives 0 copies.
        QTest::newRow("recogen sin fijar, aceptado negativo")
            << u"Entregado"_s << recogen << -1 << -1 << 0 << 0;
        QTest::newRow("rechazado") << u"Rechazado"_s << casa << 5 << 5 << 2 << 2;
        QTest::newRow("rechazado recogen") << u"Rechazado"_s << recogen << 5 << 5 << 1 << 1;
        QTest::newRow("rechazado cero") << u"Rechazado"_s << casa << 5 << 5 << 0 << 0;
        // Pending, lowercase and empty states print no copies whatever the counts say, so the
        // state must match exactly.
        QTest::newRow("pendiente") << u"Pendiente"_s << casa << 3 << 3 << 3 << 0;
        QTest::newRow("minúsculas") << u"aceptado"_s << casa << 3 << 3 << 3 << 0;
        QTest::newRow("sin estado") << QString() << recogen << 3 << 3 << 3 << 0;
        // Counts come with the downloaded configuration: at most 10 copies per printer.
        QTest::newRow("aceptado, tope") << u"Aceptado"_s << casa << 32767 << -1 << 0 << 10;
        QTest::newRow("recogen, tope") << u"Aceptado"_s << recogen << 1 << 11 << 0 << 10;
        QTest::newRow("rechazado, tope") << u"Rechazado"_s << casa << 0 << 0 << 500 << 10;
    }
    void CopiasPorEstado() {
        QFETCH(QString, estado);
        QFETCH(QString, forma);
        QFETCH(int, aceptado);
        QFETCH(int, recoger);
        QFETCH(int, rechazado);
        QFETCH(int, copias);
        pedido.Estado = estado;
        pedido.FormaEntrega = forma;
        // The same counts go on a customer slot (3) and a kitchen slot (7), and each must print
        // only its own ticket kind.
        for (auto [numero, cocina] : {std::pair{3, false}, std::pair{7, true}}) {
            ClassConfigImpresora& imp = Preparar(numero, cocina);
            imp.NumeroCopiasAceptado = static_cast<qint16>(aceptado);
            imp.NumeroCopiasAceptadoRecoger = static_cast<qint16>(recoger);
            imp.NumeroCopiasRechazado = static_cast<qint16>(rechazado);
        }
        // aplazarCocina is true, but the order has no scheduled time, so kitchen tickets still
        // print.
        Imprimir(true, false);
        QCOMPARE(Impreso(3), QString(copias, u'C'));
        QCOMPARE(Impreso(7), QString(copias, u'K'));
        // CopiasPedido must agree with what was actually printed for the same state and delivery
        // form.
        QCOMPARE(CopiasPedido(tabla[3], estado, forma), copias);
    }

    // The state and delivery come from the caller, not from the order read.
    void EstadoDelLlamante() {
        Preparar(1, false, 2);
        pedido.Estado = u"Pendiente"_s;
        // The order says "Pendiente", which would print nothing. The "Aceptado" passed in here
        // gives the two copies.
        ImprimirPedido(tabla, Trabajo(), u"Aceptado"_s, pedido.FormaEntrega, true, false);
        QCOMPARE(Impreso(1), u"CC"_s);
    }

    // Who prints a scheduled order's kitchen ticket, and what soloCocina leaves out.
    void AplazarYSoloCocina_data() {
        QTest::addColumn<QString>("complemento");
        QTest::addColumn<bool>("marca");
        QTest::addColumn<bool>("aplazar");
        QTest::addColumn<bool>("solo");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("cocina");
        const QString hora = u"a las 21:30"_s;
        // The kitchen ticket is held back only when the order has a time complement, no mark, and
        // aplazar is true.
        QTest::newRow("programado al responder")
            << hora << false << true << false << u"C"_s << QString();
        QTest::newRow("programado, reimpresión completa")
            << hora << false << false << false << u"C"_s << u"K"_s;
        QTest::newRow("programado con marca") << hora << true << true << false << u"C"_s << u"K"_s;
        QTest::newRow("sin programar") << QString() << false << true << false << u"C"_s << u"K"_s;
        // soloCocina drops the customer ticket. Combined with a postponed kitchen ticket, nothing
        // prints at all.
        QTest::newRow("reimpresión de cocina")
            << hora << false << false << true << QString() << u"K"_s;
        QTest::newRow("solo cocina y aplazado")
            << hora << false << true << true << QString() << QString();
    }
    void AplazarYSoloCocina() {
        QFETCH(QString, complemento);
        QFETCH(bool, marca);
        QFETCH(bool, aplazar);
        QFETCH(bool, solo);
        QFETCH(QString, cliente);
        QFETCH(QString, cocina);
        // Every row has a target day, so only the complement and the mark decide whether the order
        // counts as scheduled.
        pedido.Para = u"Para: Mañana"_s;
        pedido.ParaComplemento = complemento;
        pedido.ParaMarca = marca;
        Preparar(2, false);
        Preparar(5, true);
        Imprimir(aplazar, solo);
        QCOMPARE(Impreso(2), cliente);
        QCOMPARE(Impreso(5), cocina);
    }

    // Slots are served 1 to 10: printers sharing a port show the order on paper.
    void SlotsEnOrden() {
        // Slots are prepared out of order and all write to slot 1's file. The slots run 1 K, 4 K,
        // 6 CC, 10 C, which gives "KKCCC".
        for (auto [numero, cocina] :
             {std::pair{10, false}, std::pair{1, true}, std::pair{6, false}, std::pair{4, true}}) {
            // Slot 6 asks for two copies, so its place in the sequence shows as a double C.
            Preparar(numero, cocina, static_cast<qint16>(numero == 6 ? 2 : 1)).EPConexion =
                u"file:"_s + Ruta(1);
        }
        Imprimir(false, false);
        QCOMPARE(Impreso(1), u"KKCCC"_s);
    }

    // A record that holds no ESC/POS printer prints nothing even with copies set; driver
    // printing is not there yet.
    void OtrosTipos_data() {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("vacío") << QString();
        QTest::newRow("driver") << u"DW"_s;
        QTest::newRow("minúsculas") << u"ep"_s;
        QTest::newRow("otro") << u"XX"_s;
    }
    void OtrosTipos() {
        QFETCH(QString, tipo);
        // Replacing the printer type set by ImpresoraDePrueba turns the slot off. The lowercase
        // row shows the type match is case-sensitive.
        Preparar(1, false, 3).TipoImpresion = tipo;
        Preparar(2, true, 3).TipoImpresion = tipo;
        Imprimir(false, false);
        QCOMPARE(Impreso(1), QString());
        QCOMPARE(Impreso(2), QString());
        // A skipped type is silent: no dialog is shown.
        QCOMPARE(dialogos.Textos(), QStringList());
    }

    // Every failed copy shows its box and the remaining copies and printers are still served.
    void FalloNoDetiene() {
        // The folder does not exist, so the port is not found on each of the two copies.
        Preparar(1, false, 2).EPConexion = carpeta.filePath(u"no-existe/lp0"_s);
        // This init string makes each of slot 2's two copies fail with error type 6.
        Preparar(2, false, 2).EPComInicializar = u"27,300"_s;
        Preparar(3, true, 1);
        Preparar(4, false, 1);
        // One answer for each of the four failed copies; cleanup checks that all were used.
        for (int i = 0; i < 4; ++i) {
            dialogos.Responder(RespuestaDialogo::Aceptar);
        }
        Imprimir(false, false);
        const QString puertoFalta = u"La conexión indicada para la impresora Impresora 1 no se "
                                    "corresponde con ningún puerto de impresora."_s;
        const QStringList textos = dialogos.Textos();
        QCOMPARE(textos.size(), 4);
        QCOMPARE(textos.mid(0, 2), QStringList({puertoFalta, puertoFalta}));
        QVERIFY2(textos.at(2).startsWith(u"Se ha producido un error. Tipo de error = 6."_s),
                 qPrintable(textos.at(2)));
        QCOMPARE(textos.at(3), textos.at(2));
        // The failed port's path is never created.
        QVERIFY(!QFile::exists(carpeta.filePath(u"no-existe/lp0"_s)));
        QCOMPARE(Impreso(3), u"K"_s);
        QCOMPARE(Impreso(4), u"C"_s);
    }

    // One copy on the slot each button picks, whatever the state and copy counts say.
    void TicketUnico_data() {
        QTest::addColumn<bool>("historial");
        QTest::addColumn<QList<int>>("clientes");
        QTest::addColumn<QList<int>>("cocinas");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("clase");
        QTest::addColumn<QString>("mensaje");
        const QString sinImpresora =
            u"Debe seleccionar una impresora en configuración de impresoras"_s;
        const QString sinTickets =
            u"Debe seleccionar una impresora de tickets en configuración de impresoras"_s;
        using L = QList<int>;
        // For a new order, slot 1 is used whenever it has a name, customer or kitchen.
        QTest::newRow("nuevo: slot 1") << false << L{1, 2} << L{} << 1 << u"C"_s << QString();
        QTest::newRow("nuevo: slot 1 de cocina")
            << false << L{2} << L{1} << 1 << u"K"_s << QString();
        // If slot 1 is unnamed, slot 2 is used, and its ticket kind follows the slot.
        QTest::newRow("nuevo: slot 2 de cocina")
            << false << L{3} << L{2} << 2 << u"K"_s << QString();
        // No other slot is considered for a new order, so a printer on slot 3 alone still leads to
        // the message.
        QTest::newRow("nuevo: solo slots 1 y 2")
            << false << L{3} << L{} << 0 << QString() << sinImpresora;
        QTest::newRow("nuevo: ninguna") << false << L{} << L{} << 0 << QString() << sinImpresora;
        QTest::newRow("historial: slot 1 de cocina")
            << true << L{2} << L{1} << 1 << u"K"_s << QString();
        // From history, slot 1 is used if named. Otherwise the first named non-kitchen slot is
        // used, skipping kitchen slot 2 to reach 3.
        QTest::newRow("historial: salta la cocina")
            << true << L{3, 4} << L{2} << 3 << u"C"_s << QString();
        QTest::newRow("historial: slot 10")
            << true << L{10} << L{2, 9} << 10 << u"C"_s << QString();
        // From history, kitchen slots alone give the ticket-printer message instead.
        QTest::newRow("historial: solo cocinas")
            << true << L{} << L{2, 5} << 0 << QString() << sinTickets;
    }
    void TicketUnico() {
        QFETCH(bool, historial);
        QFETCH(QList<int>, clientes);
        QFETCH(QList<int>, cocinas);
        QFETCH(int, slot);
        QFETCH(QString, clase);
        QFETCH(QString, mensaje);
        // "Pendiente" and zero copies on every slot would print nothing through ImprimirPedido.
        // This shows both are ignored here.
        pedido.Estado = u"Pendiente"_s;
        for (int numero = 1; numero <= TablaImpresoras::NumeroSlots; ++numero) {
            // A slot without a name is no printer, even with a port on it.
            ClassConfigImpresora& imp = Preparar(numero, cocinas.contains(numero), 0);
            if (!clientes.contains(numero) && !cocinas.contains(numero)) {
                imp.NombreImpresora.clear();
            }
        }
        if (!mensaje.isEmpty()) {
            // Exactly one answer is queued, and only when a message box is expected, so cleanup
            // catches extra or missing dialogs.
            dialogos.Responder(RespuestaDialogo::Aceptar);
        }
        if (historial) {
            ImprimirTicketUnicoHistorial(tabla, Trabajo());
        } else {
            ImprimirTicketUnicoPedidoNuevo(tabla, Trabajo());
        }
        for (int numero = 1; numero <= TablaImpresoras::NumeroSlots; ++numero) {
            // Every slot except the chosen one must stay empty.
            QCOMPARE(Impreso(numero), numero == slot ? clase : QString());
        }
        QCOMPARE(dialogos.Textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    }
};

QTEST_GUILESS_MAIN(TestImprimirPedido)
#include "tst_imprimirpedido.moc"
