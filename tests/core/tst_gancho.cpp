// A hook the application forgot to wire: reported and skipped in the desk, fatal under the tests.

#include "core/Gancho.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class PruebaGancho : public QObject {
    Q_OBJECT

private slots:
    // A wired hook gets its arguments (a continuation moved in included) and answers its value.
    void conectado() {
        Gancho<int(const QString&, std::function<void(int)>)> gancho{"Prueba.Conectado"};
        QVERIFY(!gancho.Conectado());
        int recibido = 0;
        gancho = [](const QString& texto, std::function<void(int)> fin) {
            fin(int(texto.size()));
            return 7;
        };
        QVERIFY(gancho.Conectado());
        QCOMPARE(gancho(u"abc"_s, [&recibido](int n) { recibido = n; }), 7);
        QCOMPARE(recibido, 3);

        // A copy keeps the function and the name; clearing the original leaves the copy wired.
        const auto copia = gancho;
        gancho = nullptr;
        QVERIFY(!gancho.Conectado());
        QVERIFY(copia.Conectado());
        QCOMPARE(QString::fromLatin1(copia.Nombre()), u"Prueba.Conectado"_s);
    }

    // Outside the tests an unset hook is logged with its name, answers a default value and the
    // desk goes on.
    void sinConectarSeAvisa() {
        const bool antes = GanchosEstrictos();
        PonerGanchosEstrictos(false);
        Gancho<QString()> texto{"Prueba.Texto"};
        Gancho<bool()> pregunta{"Prueba.Pregunta"};
        Gancho<void(int)> orden{"Prueba.Orden"};
        QTest::ignoreMessage(QtCriticalMsg,
                             "hook Prueba.Texto called but never connected; the step is skipped");
        QCOMPARE(texto(), QString());
        QTest::ignoreMessage(QtCriticalMsg,
                             "hook Prueba.Pregunta called but never connected; the step is "
                             "skipped");
        QCOMPARE(pregunta(), false);
        QTest::ignoreMessage(QtCriticalMsg,
                             "hook Prueba.Orden called but never connected; the step is skipped");
        orden(3);
        PonerGanchosEstrictos(antes);
    }

    // Under the tests (BRINZOLA_GANCHOS_ESTRICTOS=1) the same call ends the process with the
    // hook's name, so no test passes with a step silently skipped.
    void estrictoTerminaElProceso() {
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(u"BRINZOLA_GANCHOS_ESTRICTOS"_s, u"1"_s);
        entorno.insert(u"PRUEBA_GANCHO_HIJO"_s, u"1"_s);
        hijo.setProcessEnvironment(entorno);
        hijo.start(QCoreApplication::applicationFilePath(), {u"llamadaDelHijo"_s});
        QVERIFY(hijo.waitForFinished(60000));
        const QString salida =
            QString::fromUtf8(hijo.readAllStandardError() + hijo.readAllStandardOutput());
        QCOMPARE(hijo.exitStatus(), QProcess::CrashExit);
        QVERIFY2(salida.contains(u"hook Prueba.Hijo called but never connected"_s),
                 qPrintable(salida));
        QVERIFY2(!salida.contains(u"paso saltado"_s), qPrintable(salida));
    }

    // The child of the test above; skipped in a normal run.
    void llamadaDelHijo() {
        if (!qEnvironmentVariableIsSet("PRUEBA_GANCHO_HIJO")) {
            QSKIP("only as the child of estrictoTerminaElProceso");
        }
        Gancho<void()> gancho{"Prueba.Hijo"};
        gancho();
        qInfo("paso saltado");
    }
};

QTEST_GUILESS_MAIN(PruebaGancho)
#include "tst_gancho.moc"
