// Start-up decisions: start mode, command line, single instance and the periodic refresh rule.

#include "core/Arranque.h"
#include "core/Estado.h"
#include "support/CarpetaPrograma.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Drives InicializarProceso with a test platform whose executable name and command line are set
// per case, and checks the refresh rule RefrescoConfiguracionDebido on fixed date-times.
class PruebaArranque : public QObject {
    Q_OBJECT

private slots:
    void inicioSegunNombreYLinea_data();
    void inicioSegunNombreYLinea();
    void segundaInstanciaNoLeeCredenciales();
    void refrescoDebido_data();
    void refrescoDebido();
    void refrescoHorarioConTicksDe36Decimas();
};

// Only the exact lower-case word "noactualizar", as the first blank-separated word, sets
// NoActualizar; only the name "TRX" selects updater mode, where the line's first two words become
// the updater arguments.
void PruebaArranque::inicioSegunNombreYLinea_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("linea");
    QTest::addColumn<bool>("actualizador");
    QTest::addColumn<bool>("noActualizar");
    QTest::addColumn<QStringList>("argumentos");

    const QString desk = u"BrinzolaPedidos"_s;
    QTest::newRow("normal, no words") << desk << QString() << false << false << QStringList();
    QTest::newRow("noactualizar") << desk << u"noactualizar"_s << false << true << QStringList();
    QTest::newRow("other case") << desk << u"NoActualizar"_s << false << false << QStringList();
    QTest::newRow("noactualizar then more")
        << desk << u"noactualizar x"_s << false << true << QStringList();
    // The line is split on single blanks, so a leading blank yields an empty first word that
    // cannot match.
    QTest::newRow("leading blank makes an empty first word")
        << desk << u" noactualizar"_s << false << false << QStringList();
    QTest::newRow("longer word") << desk << u"noactualizarx"_s << false << false << QStringList();
    QTest::newRow("second word") << desk << u"x noactualizar"_s << false << false << QStringList();
    QTest::newRow("lower-case trx is the desk")
        << u"trx"_s << u"noactualizar"_s << false << true << QStringList();
    QTest::newRow("TRX2 is the desk") << u"TRX2"_s << QString() << false << false << QStringList();
    QTest::newRow("updater, two words") << u"TRX"_s << u"/opt/brinzola 1"_s << true << false
                                        << QStringList{u"/opt/brinzola"_s, u"1"_s};
    QTest::newRow("updater keeps only two words")
        << u"TRX"_s << u"uno dos tres"_s << true << false << QStringList{u"uno"_s, u"dos"_s};
    // "uno  dos" splits into "uno", "", "dos", so the kept pair is "uno" and an empty string.
    QTest::newRow("updater, double blank gives an empty second word")
        << u"TRX"_s << u"uno  dos"_s << true << false << QStringList{u"uno"_s, QString()};
    // With fewer than two words the updater gets no arguments at all.
    QTest::newRow("updater needs two words")
        << u"TRX"_s << u"uno"_s << true << false << QStringList();
    QTest::newRow("updater ignores noactualizar")
        << u"TRX"_s << u"noactualizar"_s << true << false << QStringList();
}

void PruebaArranque::inicioSegunNombreYLinea() {
    QFETCH(QString, nombre);
    QFETCH(QString, linea);
    QFETCH(bool, actualizador);
    QFETCH(bool, noActualizar);
    QFETCH(QStringList, argumentos);

    CarpetaProgramaTemporal carpeta;
    QVERIFY(carpeta.Valida());
    PlataformaPrueba plataforma(carpeta, u"https://a.invalid/api/"_s, u"http://a.invalid/api/"_s);
    plataforma.nombreBaseEjecutable = nombre;
    plataforma.lineaComandos = linea;

    Estado estado(plataforma.URLBaseHttps(), plataforma.URLBaseHttp());
    // State is set to HTTP and initialised beforehand so the checks below show the call puts
    // URLBase back on the HTTPS form and, in normal mode, clears Inicializado.
    estado.PasarAHttp();
    estado.Inicializado = true;
    int lecturas = 0;
    // The callback counts credential reads; each mode must read them exactly once.
    const ResultadoInicio resultado = InicializarProceso(estado, plataforma, [&] { ++lecturas; });

    QCOMPARE(resultado,
             actualizador ? ResultadoInicio::ModoActualizador : ResultadoInicio::ModoNormal);
    QCOMPARE(estado.ModoActualizador, actualizador);
    QCOMPARE(estado.NoActualizar, noActualizar);
    QCOMPARE(lecturas, 1);
    QCOMPARE(estado.URLBase, plataforma.URLBaseHttps());
    if (actualizador) {
        QCOMPARE(estado.ArgumentosActualizador, argumentos);
    } else {
        QVERIFY(!estado.Inicializado);
    }
}

// A second start in the same program folder must stop before reading credentials or applying its
// command line.
void PruebaArranque::segundaInstanciaNoLeeCredenciales() {
    CarpetaProgramaTemporal carpeta;
    QVERIFY(carpeta.Valida());
    PlataformaPrueba primera(carpeta);
    PlataformaPrueba segunda(carpeta);
    // Its "noactualizar" line would set NoActualizar if it were applied; the check at the end
    // shows it is not.
    segunda.lineaComandos = u"noactualizar"_s;

    Estado estadoPrimera{QString(), QString()};
    int lecturasPrimera = 0;
    QCOMPARE(InicializarProceso(estadoPrimera, primera, [&] { ++lecturasPrimera; }),
             ResultadoInicio::ModoNormal);

    Estado estadoSegunda{QString(), QString()};
    int lecturasSegunda = 0;
    QCOMPARE(InicializarProceso(estadoSegunda, segunda, [&] { ++lecturasSegunda; }),
             ResultadoInicio::SegundaInstancia);
    QCOMPARE(lecturasPrimera, 1);
    QCOMPARE(lecturasSegunda, 0);
    QVERIFY(!estadoSegunda.NoActualizar);
}

// Due when never refreshed, when the elapsed seconds reach the interval, or when they are
// negative.
void PruebaArranque::refrescoDebido_data() {
    QTest::addColumn<bool>("hubo");
    QTest::addColumn<qint64>("pasados");
    QTest::addColumn<qint64>("intervalo");
    QTest::addColumn<bool>("debido");

    QTest::newRow("never refreshed") << false << qint64(0) << qint64(60) << true;
    QTest::newRow("N-1 seconds") << true << qint64(59) << qint64(60) << false;
    QTest::newRow("N seconds") << true << qint64(60) << qint64(60) << true;
    QTest::newRow("past N") << true << qint64(61) << qint64(60) << true;
    QTest::newRow("same second") << true << qint64(0) << qint64(60) << false;
    // The last refresh lies 5 s after now; a clock put back counts as due, so the refresh cannot
    // stall until the clock catches up.
    QTest::newRow("clock put back") << true << qint64(-5) << qint64(60) << true;
}

void PruebaArranque::refrescoDebido() {
    QFETCH(bool, hubo);
    QFETCH(qint64, pasados);
    QFETCH(qint64, intervalo);
    QFETCH(bool, debido);

    const QDateTime ahora(QDate(2022, 8, 5), QTime(9, 7, 3));
    // An invalid QDateTime stands for no refresh yet.
    const QDateTime ultimo = hubo ? ahora.addSecs(-pasados) : QDateTime();
    QCOMPARE(RefrescoConfiguracionDebido(ultimo, ahora, intervalo), debido);
}

// Starting at 23:30, the run crosses midnight after 1800 s without changing when the refresh
// fires.
void PruebaArranque::refrescoHorarioConTicksDe36Decimas() {
    // N = 3600: the timer ticks every 3.6 s and the refresh runs once an hour.
    const qint64 n = 3600;
    const QDateTime inicio(QDate(2022, 8, 5), QTime(23, 30, 0));
    QDateTime ultimo;
    QList<qint64> refrescos;
    for (qint64 tick = 0; tick <= 2000; ++tick) {
        // tick * n milliseconds is a multiple of 3.6 s; tick 1000 lands exactly on 3600 s and tick
        // 2000, the last, on 7200 s.
        const QDateTime ahora = inicio.addMSecs(tick * n);
        if (RefrescoConfiguracionDebido(ultimo, ahora, n)) {
            // Recording the refresh time restarts the interval from this tick, as the caller
            // would.
            ultimo = ahora;
            refrescos.append(inicio.secsTo(ahora));
        }
    }
    // Refreshes at 0 s, then at tick 1000 (3600 s), then at tick 2000 (7200 s); no tick in between
    // is due.
    QCOMPARE(refrescos, (QList<qint64>{0, 3600, 7200}));
}

QTEST_GUILESS_MAIN(PruebaArranque)
#include "tst_arranque.moc"
