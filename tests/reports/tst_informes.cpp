// The reports window of a whole desk and the summaries the backend orders through the poll,
// printed on an ESC/POS slot 1 (a file standing in for the printer device).

#include "core/ui/Form1.h"
#include "printing/ColaImpresion.h"
#include "printing/DecodificadorESCPOS.h"
#include "printing/PaginaGrabada.h"
#include "reports/ui/FormInformes.h"
#include "support/EsperarAjustes.h"
#include "support/EsperarCola.h"
#include "support/Mostrador.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Totals body for RutaTotales, with only the overall count and amount and the session's start and
// end; the tests expect "Pedidos: 6", "Importe: 87,75€" and the session times in the period label.
const QByteArray Totales = R"({"totalnumpedidos":6,"totalimportepedidos":87.75,
"fechaHoraInicioSesion":"05/08/2022 12:00:00","fechaHoraFinSesion":"05/08/2022 16:30:00"})";

} // namespace

// QtTest runs init before each test function and cleanup after it, so each test gets its own
// folder, fake backend and started desk.
class PruebaInformes : public QObject {
    Q_OBJECT

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<Mostrador> m;
    // Outlives all the tests, so the files it holds collect every test's printer output.
    QTemporaryDir impresoras;
    // Path of this test's printer file, set anew in init.
    QString impresora;

    FormInformes* Ventana() const { return m->escritorio->Ventanas().Cargada<FormInformes>(); }
    // Clicks and waits for the summary's totals, if the button asked for any.
    void Pulsar(const QString& boton) {
        // Buttons are found by object name; a missing one fails the check here instead of crashing
        // on the click.
        auto* b = Ventana()->findChild<QPushButton*>(boton);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(EsperarResumen(m->escritorio->InformesVentas()));
    }

private slots:
    void init() {
        // The millisecond suffix gives each test a new file in the shared folder, so reading it
        // never shows an earlier test's summaries.
        impresora = impresoras.filePath(u"caja%1"_s.arg(QDateTime::currentMSecsSinceEpoch()));
        QVERIFY(CrearArchivoImpresora(impresora));
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        // Slot 1 becomes an ESC/POS printer whose "file:" connection writes into the printer file.
        config[u"configimpresoras"_s] =
            QJsonArray{ConstructorImpresoraJson::EscPos(1, u"Caja"_s, u"file:"_s + impresora)
                           .ComoLaDePrueba()
                           .Json()};
        // All answers are in place before Arrancar, which reads them while the desk starts.
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaTotales, Totales);
        m->Arrancar();
        // Confirms slot 1 took the downloaded connection; otherwise the file reads below would
        // check nothing.
        QCOMPARE(m->estado.ImpresorasConfiguradas()[1].EPConexion, u"file:"_s + impresora);
    }
    void cleanup() {
        // Torn down in reverse order of creation: the desk first, then the backend it talks to,
        // then the folder it runs in.
        m.reset();
        backend.reset();
        carpeta.reset();
    }

    // "Informes" opens the window beside the main one, its range the week up to today; each
    // button asks for its report and the summary comes out of slot 1.
    void ventanaInformes() {
        QTest::mouseClick(m->Principal().findChild<QPushButton*>(u"butInformes"_s), Qt::LeftButton);
        FormInformes* ventana = Ventana();
        QVERIFY(ventana && ventana->isVisible());
        QVERIFY(!ventana->isModal());
        QCOMPARE(ventana->windowTitle(), u"Informes"_s);
        // A week back from the fixed clock's today, 05/08/2022: 05/08 minus 7 days is 29/07.
        QCOMPARE(ventana->DTDesdeInf().date(), QDate(2022, 7, 29));
        QCOMPARE(ventana->DTHastaInf().date(), QDate(2022, 8, 5));

        Pulsar(u"butHoy"_s);
        // The summary is written by the print queue, so the file is read only after the queue
        // drains, within 10 s.
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        const QString impreso = DecodificarESCPOS(LeerArchivoImpresora(impresora));
        // QVERIFY2 prints the whole decoded ticket when the start differs.
        QVERIFY2(impreso.startsWith(u"[INICIO][TABLA 16][GRANDE]RESUMEN VENTAS\n[NORMAL]Hora: "
                                    "05/08/2022 9:07:03\nPeriodo: Hoy (05/08/2022 12:00:00)\n"_s),
                 qPrintable(impreso));
        QVERIFY(
            impreso.endsWith(u"==== TOTAL VENTAS ====\nPedidos: 6\nImporte: 87,75€\n[CORTE]"_s));

        // These presses ask for options 1, 4 and 5, then 2 with 01/08 to 05/08.
        Pulsar(u"butAyer"_s);
        Pulsar(u"butUltimaSesion"_s);
        Pulsar(u"Command1"_s);
        ventana->DTDesdeInf().setDate(QDate(2022, 8, 1));
        Pulsar(u"Command2"_s);
        QStringList opciones;
        for (const QString& consulta : backend->Consultas(RutaTotales)) {
            // Keeps what lies between "&opcion=" and "&fha=", dropping the time stamp; for the
            // range it gives "2&fp=0&estado=1&fe=0&origen=0&fechaini=01082022&fechafin=05082022".
            opciones.append(consulta.section(u"&opcion="_s, 1).section(u"&fha="_s, 0, 0));
        }
        const QString fijo = u"&fp=0&estado=1&fe=0&origen=0"_s;
        QCOMPARE(opciones,
                 (QStringList{u"0"_s + fijo, u"1"_s + fijo, u"4"_s + fijo, u"5"_s + fijo,
                              u"2"_s + fijo + u"&fechaini=01082022&fechafin=05082022"_s}));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        // One summary for each of the five presses.
        QCOMPARE(DecodificarESCPOS(LeerArchivoImpresora(impresora)).count(u"RESUMEN VENTAS"_s), 5);
        QVERIFY(m->dialogos.Cajas().isEmpty());

        Pulsar(u"butCerrar"_s);
        QVERIFY(!ventana->isVisible());
    }

    // A driver slot 1 gets the summary drawn on the driver page; dates the wrong way round get
    // the message and no request.
    void impresoraDriverYFechas() {
        ClassConfigImpresora driver;
        driver.TipoImpresion = u"DW"_s;
        driver.NombreImpresora = u"Caja"_s;
        driver.AnchoPapel = 80;
        driver.FactorFuente = 3.8448;
        driver.TamannoFuentePequenna = 10;
        driver.TamannoFuenteGrande = 14;
        m->estado.CambiarImpresora(1, driver);
        // The reference is taken before the move hands the page to the desk, which then keeps it
        // alive for the rest of the test.
        auto pagina = std::make_unique<PaginaGrabada>();
        const PaginaGrabada& grabada = *pagina;
        m->escritorio->PonerPaginaDriver(std::move(pagina));

        QTest::mouseClick(m->Principal().findChild<QPushButton*>(u"butInformes"_s), Qt::LeftButton);
        Pulsar(u"butUltimaSesion"_s);
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QVERIFY(grabada.Terminada());
        const QStringList textos = grabada.Textos();
        QCOMPARE(textos.mid(0, 2),
                 (QStringList{u"RESUMEN VENTAS"_s, u"Hora: 05/08/2022 9:07:03"_s}));
        QVERIFY(textos.contains(u"Importe: 87,75€"_s));
        // With slot 1 now a driver printer, nothing reaches the ESC/POS file.
        QVERIFY(LeerArchivoImpresora(impresora).isEmpty());

        // Desde 06/08 is after Hasta 05/08.
        Ventana()->DTDesdeInf().setDate(QDate(2022, 8, 6));
        // Answers the coming message box in advance so it does not block the test.
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        Pulsar(u"Command2"_s);
        QCOMPARE(m->dialogos.Textos(),
                 QStringList{u"La fecha desde no puede ser mayor que la fecha hasta"_s});
        // Still only the request from "butUltimaSesion"; the refused range sent none.
        QCOMPARE(backend->Consultas(RutaTotales).size(), 1);
    }

    // The backend's orders in the poll's answer: the day's summary and the session's.
    void resumenesDelServidor() {
        // Counts printed tickets, since the two orders arrive on separate polls.
        QSignalSpy impresos(&m->escritorio->Cola(), &ColaImpresion::TicketImpreso);
        backend->ResponderEnCola(RutaNuevos, "IMPDIA");
        QVERIFY(m->Sondear());
        backend->ResponderEnCola(RutaNuevos, "IMPSESION");
        QVERIFY(m->Sondear());
        QVERIFY(QTest::qWaitFor([&impresos] { return impresos.size() == 2; }, 20000));
        const QStringList consultas = backend->Consultas(RutaTotales);
        QCOMPARE(consultas.size(), 2);
        // IMPDIA asks for option 0 and IMPSESION for option 4, in the order the polls received
        // them.
        QVERIFY(consultas[0].contains(u"&opcion=0&"_s));
        QVERIFY(consultas[1].contains(u"&opcion=4&"_s));
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        const QString impreso = DecodificarESCPOS(LeerArchivoImpresora(impresora));
        QVERIFY(impreso.contains(u"Periodo: Hoy (05/08/2022 12:00:00)\n"_s));
        QVERIFY(impreso.contains(
            u"Periodo: Última sesión hoy (05/08/2022 12:00:00 - 05/08/2022 16:30:00)\n"_s));
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }
};

// QTEST_MAIN creates the application object that the widgets under test need.
QTEST_MAIN(PruebaInformes)
#include "tst_informes.moc"
