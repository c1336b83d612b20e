// The test recorder of message boxes fails a test whose scripted answers are never used: each
// case runs as a child test program, whose result is what a test run would report.

#include "support/RegistroDialogos.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr char VariableCaso[] = "DESK_CASO_REGISTRO_DIALOGOS";

// The child programs: each is a small test class using the recorder as tests do.

// A box expected and shown: the script is used up.
class CasoUsada : public QObject {
    Q_OBJECT
private slots:
    void caja() {
        RegistroDialogos dialogos;
        dialogos.Responder(RespuestaDialogo::Si);
        QCOMPARE(dialogos.Mostrar(u"¿Seguro?"_s, BotonesDialogo::SiNo, IconoDialogo::Pregunta),
                 RespuestaDialogo::Si);
    }
};

// A box expected and never shown, with the recorder local to the test function.
class CasoSobranteLocal : public QObject {
    Q_OBJECT
private slots:
    void cajaQueNoAparece() {
        RegistroDialogos dialogos;
        dialogos.Responder(RespuestaDialogo::Aceptar);
    }
};

// The recorder held by the test object: the answer left by the first function is found by the
// second, which scripts its own.
class CasoSobranteEntreFunciones : public QObject {
    Q_OBJECT
    RegistroDialogos dialogos;
private slots:
    void primera() { dialogos.Responder(RespuestaDialogo::Aceptar); }
    void segunda() {
        dialogos.Responder(RespuestaDialogo::No);
        dialogos.Mostrar(u"¿Seguro?"_s, BotonesDialogo::SiNo, IconoDialogo::Pregunta);
    }
};

// Forgetting the boxes shown does not forget an answer whose box never appeared.
class CasoOlvidada : public QObject {
    Q_OBJECT
private slots:
    void olvida() {
        RegistroDialogos dialogos;
        dialogos.Responder(RespuestaDialogo::Si);
        dialogos.Olvidar();
    }
};

// The recorder held by the test object and forgotten before each function: the answer left by
// the first function is found when the second starts.
class CasoOlvidadaEnInit : public QObject {
    Q_OBJECT
    RegistroDialogos dialogos;
private slots:
    void init() { dialogos.Olvidar(); }
    void primera() { dialogos.Responder(RespuestaDialogo::Aceptar); }
    void segunda() {}
};

// The recorder held by the test object and left with an answer after the last function.
class CasoSobranteAlFinal : public QObject {
    Q_OBJECT
    std::unique_ptr<RegistroDialogos> dialogos = std::make_unique<RegistroDialogos>();
private slots:
    void unica() { dialogos->Responder(RespuestaDialogo::Aceptar); }
};

struct Resultado {
    int codigo = -1;
    QString salida;
};

Resultado EjecutarCaso(const QString& caso) {
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(VariableCaso), caso);
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {});
    if (!hijo.waitForFinished(60000)) {
        hijo.kill();
        hijo.waitForFinished();
        return {};
    }
    return {hijo.exitStatus() == QProcess::NormalExit ? hijo.exitCode() : -1,
            QString::fromLocal8Bit(hijo.readAll())};
}

} // namespace

class PruebaRegistroDialogos : public QObject {
    Q_OBJECT
private slots:
    void casos_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("respuesta usada") << u"usada"_s << false << QString();
        QTest::newRow("sobrante en la función")
            << u"local"_s << true << u"never used (scripted in cajaQueNoAparece/)"_s;
        QTest::newRow("sobrante de otra función")
            << u"entre"_s << true << u"left over from primera/"_s;
        QTest::newRow("sobrante tras la última función")
            << u"final"_s << true << u"1 scripted answer(s) never used (scripted in unica/)"_s;
        QTest::newRow("sobrante olvidada") << u"olvidada"_s << true << u"forgotten unused"_s;
        QTest::newRow("sobrante olvidada al empezar otra función")
            << u"olvidadaInit"_s << true << u"left over from primera/"_s;
    }
    void casos() {
        QFETCH(QString, caso);
        QFETCH(bool, falla);
        QFETCH(QString, mensaje);
        const Resultado r = EjecutarCaso(caso);
        QVERIFY2(r.codigo >= 0, qPrintable(r.salida));
        QCOMPARE(r.codigo != 0, falla);
        if (falla) {
            QVERIFY2(r.salida.contains(mensaje), qPrintable(r.salida));
        }
    }

    // An open box takes its scripted answer when it opens and answers from the event loop, as
    // the real box does; never from inside the call, and not once its context has gone.
    void abrir() {
        RegistroDialogos dialogos;
        dialogos.Responder(RespuestaDialogo::Si);
        dialogos.Responder(RespuestaDialogo::Aceptar);
        QList<RespuestaDialogo> respuestas;
        QObject contexto;
        dialogos.Abrir(u"¿Seguro?"_s, BotonesDialogo::SiNo, IconoDialogo::Pregunta, QString(),
                       &contexto, [&](RespuestaDialogo r) { respuestas.append(r); });
        auto otro = std::make_unique<QObject>();
        dialogos.Abrir(u"Hecho"_s, BotonesDialogo::Aceptar, IconoDialogo::Ninguno, QString(),
                       otro.get(), [&](RespuestaDialogo r) { respuestas.append(r); });
        otro.reset();
        QVERIFY(respuestas.isEmpty());
        QCOMPARE(dialogos.Textos(), (QStringList{u"¿Seguro?"_s, u"Hecho"_s}));
        QCOMPARE(dialogos.RespuestasPendientes(), 0);
        QTRY_COMPARE(respuestas, QList<RespuestaDialogo>{RespuestaDialogo::Si});
    }

    // Held boxes wait for the test, take no scripted answer, and close oldest first.
    void retenidas() {
        RegistroDialogos dialogos;
        dialogos.Retener(true);
        QList<RespuestaDialogo> respuestas;
        for (const QString& texto : {u"Primera"_s, u"Segunda"_s}) {
            dialogos.Abrir(texto, BotonesDialogo::SiNo, IconoDialogo::Pregunta, QString(), nullptr,
                           [&](RespuestaDialogo r) { respuestas.append(r); });
        }
        QCOMPARE(dialogos.CajasAbiertas(), 2);
        QVERIFY(dialogos.CerrarCaja(RespuestaDialogo::Si));
        QCOMPARE(respuestas, QList<RespuestaDialogo>{RespuestaDialogo::Si});
        QVERIFY(dialogos.CerrarCaja(RespuestaDialogo::No));
        QCOMPARE(respuestas, (QList<RespuestaDialogo>{RespuestaDialogo::Si, RespuestaDialogo::No}));
        QCOMPARE(dialogos.Cajas().first().respuesta, RespuestaDialogo::Si);
        QCOMPARE(dialogos.Cajas().last().respuesta, RespuestaDialogo::No);
        QVERIFY(!dialogos.CerrarCaja(RespuestaDialogo::Si));
    }
};

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    const QString caso = qEnvironmentVariable(VariableCaso);
    std::unique_ptr<QObject> prueba;
    if (caso == u"usada"_s) {
        prueba = std::make_unique<CasoUsada>();
    } else if (caso == u"local"_s) {
        prueba = std::make_unique<CasoSobranteLocal>();
    } else if (caso == u"entre"_s) {
        prueba = std::make_unique<CasoSobranteEntreFunciones>();
    } else if (caso == u"olvidada"_s) {
        prueba = std::make_unique<CasoOlvidada>();
    } else if (caso == u"olvidadaInit"_s) {
        prueba = std::make_unique<CasoOlvidadaEnInit>();
    } else if (caso == u"final"_s) {
        prueba = std::make_unique<CasoSobranteAlFinal>();
    } else {
        prueba = std::make_unique<PruebaRegistroDialogos>();
    }
    const int resultado = QTest::qExec(prueba.get(), argc, argv);
    prueba.reset();
    return resultado;
}

#include "tst_registrodialogos.moc"
