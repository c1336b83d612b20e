// The close window and the open/close requests against the fake backend over the real
// transports: what each period button sends, how each answer is shown, the refusal while
// something waits for an answer, and a second request while one waits.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "opening/AperturaEstablecimiento.h"
#include "opening/ui/FormCerrarEstablec.h"
#include "support/BackendFalso.h"
#include "support/Pendientes.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Sello = u"&fha=2022080590703"_s;

struct Entorno {
    Entorno()
        : estado(backend.URLRechazada(), backend.URLHttp()), cliente(estado, reloj, winInet, inet),
          apertura(estado, cliente, dialogos), ventana(apertura),
          mostrado(&estado, &Estado::EstadoAperturaRecibido) {
        estado.PasarAHttp();
        estado.IdEstablecimientoActivo = 77;
        QObject::connect(&apertura, &AperturaEstablecimiento::TextoAperturaRecibido,
                         [this](const QString& texto) { soloTexto.append(texto); });
    }

    QStringList Consultas() const { return backend.Consultas(RutaCierre); }

    QPushButton* Boton(int indice) const {
        return ventana.findChild<QPushButton*>(u"TiempoCerrar_"_s + QString::number(indice));
    }

    BackendFalso backend;
    Estado estado;
    RelojFijo reloj;
    PeticionWinInet winInet;
    PeticionInet inet;
    ClienteBackend cliente;
    RegistroDialogos dialogos;
    AperturaEstablecimiento apertura;
    FormCerrarEstablec ventana;
    QSignalSpy mostrado;
    QStringList soloTexto;
};

int Pixeles(int twips) {
    return (twips + 7) / 15;
}

} // namespace

class TestCierre : public QObject {
    Q_OBJECT

private slots:
    // Every period button: its caption, place and look, and the exact close request it sends.
    void botonesDePeriodo_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QPoint>("lugar");
        QTest::addColumn<QString>("consulta");
        const auto fila = [](int i, const QString& texto, int x, int y, const QString& periodo) {
            QTest::addRow("%d", i)
                << i << texto << QPoint(x, y) << u"id=77&accion=C&"_s + periodo + Sello;
        };
        fila(0, u"Cerrar 15 minutos"_s, 240, 1080, u"minutos=15&dias="_s);
        fila(1, u"Cerrar 30 minutos"_s, 3240, 1080, u"minutos=30&dias="_s);
        fila(2, u"Cerrar 45 minutos"_s, 6240, 1080, u"minutos=45&dias="_s);
        fila(3, u"Cerrar 1 hora"_s, 9240, 1080, u"minutos=60&dias="_s);
        fila(4, u"Cerrar 1 hora y 30 minutos"_s, 240, 2880, u"minutos=90&dias="_s);
        fila(5, u"Cerrar 2 horas"_s, 3240, 2880, u"minutos=120&dias="_s);
        fila(6, u"Cerrar 3 horas"_s, 6240, 2880, u"minutos=180&dias="_s);
        fila(7, u"Cerrar 4 horas"_s, 9240, 2880, u"minutos=240&dias="_s);
        fila(8, u"Cerrar 5 horas"_s, 3240, 4680, u"minutos=300&dias="_s);
        fila(9, u"Cerrar resto del día"_s, 6240, 4680, u"minutos=&dias=1"_s);
    }
    void botonesDePeriodo() {
        QFETCH(int, indice);
        QFETCH(QString, texto);
        QFETCH(QPoint, lugar);
        QFETCH(QString, consulta);
        Entorno e;
        e.backend.Responder(RutaCierre, "\"21:45\"");
        e.ventana.Abrir();
        QCOMPARE(e.ventana.windowTitle(), u"Cerrar Establecimiento"_s);
        QVERIFY(e.ventana.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        QPushButton* boton = e.Boton(indice);
        QVERIFY(boton);
        QCOMPARE(boton->text(), texto);
        QCOMPARE(boton->property("indice").toInt(), indice);
        QCOMPARE(boton->geometry(),
                 QRect(Pixeles(lugar.x()), Pixeles(lugar.y()), Pixeles(2175), Pixeles(1455)));
        QVERIFY(boton->font().bold());
        QCOMPARE(boton->font().pointSize(), 12);
        QVERIFY(boton->styleSheet().contains(u"rgb(255, 153, 51)"_s));
        // Every button lies inside the window.
        QVERIFY(e.ventana.rect().contains(boton->geometry()));

        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&e] { return !e.apertura.Enviando(); }, 20000));
        QCOMPARE(e.Consultas(), QStringList{consulta});
        QVERIFY(!e.ventana.isVisible());
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // The close answer is shown after "Cerrado hasta " without its quotes, always as closed for
    // a while (yellow, only reopening offered), even a failure.
    void respuestaAlCerrar_data() {
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cadena JSON")
            << false << QByteArray("\"22:15\"") << u"Cerrado hasta 22:15"_s;
        QTest::newRow("fecha y hora") << false << QByteArray("\"06/08/2022 \"\"00:00\"")
                                      << u"Cerrado hasta 06/08/2022 00:00"_s;
        // Even words of the display rule: the close answer is never read as a state.
        QTest::newRow("Abierto") << false << QByteArray("\"Abierto\"")
                                 << u"Cerrado hasta Abierto"_s;
        QTest::newRow("vacía") << false << QByteArray() << u"Cerrado hasta "_s;
        QTest::newRow("sin conexión") << true << QByteArray() << u"Cerrado hasta error"_s;
    }
    void respuestaAlCerrar() {
        QFETCH(bool, falla);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, texto);
        Entorno e;
        if (falla) {
            e.backend.CerrarConexion(RutaCierre);
        } else {
            e.backend.Responder(RutaCierre, cuerpo);
        }
        bool despues = false;
        QVERIFY(e.apertura.CerrarPorPeriodo(2, [&despues] { despues = true; }));
        // Nothing is shown from inside the call: the answer arrives from the event loop.
        QCOMPARE(e.mostrado.size(), 0);
        QVERIFY(e.apertura.Enviando());
        QVERIFY(QTest::qWaitFor([&e] { return !e.apertura.Enviando(); }, 20000));
        QVERIFY(despues);
        QCOMPARE(e.mostrado.size(), 1);
        const QList<QVariant> fila = e.mostrado.constFirst();
        QCOMPARE(fila.at(0).toString(), texto);
        QCOMPARE(fila.at(1).toUInt(), 0xFFFF00u);
        QCOMPARE(fila.at(2).toBool(), true);  // "Cancelar Cerrar" shown
        QCOMPARE(fila.at(3).toBool(), false); // "Cerrar Temporalmente" hidden
        QVERIFY(e.soloTexto.isEmpty());
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // The reopen answer applies its row only for "Abierto" and "Cerrado"; anything else, a
    // failure included, replaces the text alone so the staff can try again.
    void respuestaAlReabrir_data() {
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("fila");
        QTest::addColumn<uint>("fondo");
        QTest::newRow("Abierto") << false << QByteArray("Abierto") << u"Abierto"_s << true
                                 << 0x00FF00u;
        QTest::newRow("\"Cerrado\"")
            << false << QByteArray("\"Cerrado\"") << u"Cerrado"_s << true << 0xFF0000u;
        QTest::newRow("otro") << false << QByteArray("\"Cerrado hasta 23:00\"")
                              << u"Cerrado hasta 23:00"_s << false << 0u;
        QTest::newRow("minúsculas")
            << false << QByteArray("abierto") << u"abierto"_s << false << 0u;
        QTest::newRow("sin conexión") << true << QByteArray() << u"error"_s << false << 0u;
    }
    void respuestaAlReabrir() {
        QFETCH(bool, falla);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, texto);
        QFETCH(bool, fila);
        QFETCH(uint, fondo);
        Entorno e;
        if (falla) {
            e.backend.CerrarConexion(RutaCierre);
        } else {
            e.backend.Responder(RutaCierre, cuerpo);
        }
        e.apertura.Reabrir();
        QVERIFY(QTest::qWaitFor([&e] { return !e.apertura.Enviando(); }, 20000));
        QCOMPARE(e.Consultas().constFirst(), u"id=77&accion=A"_s + Sello);
        if (fila) {
            QCOMPARE(e.mostrado.size(), 1);
            const QList<QVariant> mostrada = e.mostrado.constFirst();
            QCOMPARE(mostrada.at(0).toString(), texto);
            QCOMPARE(mostrada.at(1).toUInt(), fondo);
            QCOMPARE(mostrada.at(2).toBool(), false);
            QCOMPARE(mostrada.at(3).toBool(), true);
            QVERIFY(e.soloTexto.isEmpty());
        } else {
            QCOMPARE(e.mostrado.size(), 0);
            QCOMPARE(e.soloTexto, QStringList{texto});
        }
        QVERIFY(e.dialogos.Cajas().isEmpty());
    }

    // With an order or a message waiting for an answer nothing is sent and the window stays.
    void cierreRechazadoConPendiente_data() {
        QTest::addColumn<bool>("pedido");
        QTest::addColumn<bool>("mensaje");
        QTest::newRow("pedido") << true << false;
        QTest::newRow("mensaje") << false << true;
    }
    void cierreRechazadoConPendiente() {
        QFETCH(bool, pedido);
        QFETCH(bool, mensaje);
        Entorno e;
        e.backend.Responder(RutaCierre, "\"22:00\"");
        PonerPendientePedido(e.estado, pedido);
        PonerPendienteMensaje(e.estado, mensaje);
        e.ventana.Abrir();
        e.dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(e.Boton(9), Qt::LeftButton);

        QCOMPARE(e.dialogos.Textos(),
                 QStringList{u"Hay un pedido o mensaje sin responder, por favor, atienda el "
                             "pedido/mensaje y luego cierre el programa si lo desea."_s});
        QCOMPARE(e.dialogos.Cajas().constFirst().botones, BotonesDialogo::Aceptar);
        QVERIFY(e.Consultas().isEmpty());
        QCOMPARE(e.mostrado.size(), 0);
        QVERIFY(e.ventana.isVisible());
    }

    // "<< Atrás" only hides the window.
    void atrasOcultaSinEnviar() {
        Entorno e;
        e.ventana.Abrir();
        auto* atras = e.ventana.findChild<QPushButton*>(u"butCancelarCerrar"_s);
        QVERIFY(atras);
        QCOMPARE(atras->text(), u"<< Atrás"_s);
        QCOMPARE(atras->geometry(),
                 QRect(Pixeles(4800), Pixeles(240), Pixeles(2055), Pixeles(615)));
        QTest::mouseClick(atras, Qt::LeftButton);
        QVERIFY(!e.ventana.isVisible());
        QVERIFY(e.backend.Peticiones().isEmpty());
    }

    // While a close waits for its answer, the period buttons are disabled, and a second period
    // click and a reopen send nothing; the window goes once the first close has been shown.
    void segundaPeticionMientrasEspera() {
        Entorno e;
        e.backend.ResponderAlSoltar(RutaCierre, "\"22:30\"");
        e.ventana.Abrir();
        QTest::mouseClick(e.Boton(3), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&e] { return e.Consultas().size() == 1; }, 20000));
        QVERIFY(e.apertura.Enviando());
        QVERIFY(!e.Boton(0)->isEnabled());
        QVERIFY(e.ventana.isVisible());
        // Released first, so that a request that did go out would be answered at once.
        e.backend.Soltar(RutaCierre);
        QVERIFY(!e.apertura.CerrarPorPeriodo(0));
        e.apertura.Reabrir();
        QVERIFY(QTest::qWaitFor([&e] { return !e.apertura.Enviando(); }, 20000));

        QCOMPARE(e.Consultas(), QStringList{u"id=77&accion=C&minutos=60&dias="_s + Sello});
        QCOMPARE(e.mostrado.size(), 1);
        QCOMPARE(e.mostrado.constFirst().at(0).toString(), u"Cerrado hasta 22:30"_s);
        QVERIFY(e.soloTexto.isEmpty());
        QVERIFY(!e.ventana.isVisible());
        QVERIFY(e.Boton(0)->isEnabled());
        // Once answered, the next request goes out again.
        e.backend.Responder(RutaCierre, "Abierto");
        e.apertura.Reabrir();
        QVERIFY(QTest::qWaitFor([&e] { return !e.apertura.Enviando(); }, 20000));
        QCOMPARE(e.Consultas().size(), 2);
    }

    // An answer that arrives once the desk works for another establishment is not shown, and the
    // close window still goes.
    void respuestaDeOtroEstablecimiento_data() {
        QTest::addColumn<bool>("cierre");
        QTest::newRow("cerrar") << true;
        QTest::newRow("reabrir") << false;
    }
    void respuestaDeOtroEstablecimiento() {
        QFETCH(bool, cierre);
        Entorno e;
        e.backend.ResponderAlSoltar(RutaCierre, "\"Abierto\"");
        e.ventana.Abrir();
        if (cierre) {
            QTest::mouseClick(e.Boton(1), Qt::LeftButton);
        } else {
            e.apertura.Reabrir();
        }
        QVERIFY(QTest::qWaitFor([&e] { return e.Consultas().size() == 1; }, 20000));
        e.estado.IdEstablecimientoActivo = 78;
        e.backend.Soltar(RutaCierre);
        QVERIFY(QTest::qWaitFor([&e] { return !e.apertura.Enviando(); }, 20000));
        QCOMPARE(e.Consultas().constFirst().left(6), u"id=77&"_s);
        QCOMPARE(e.mostrado.size(), 0);
        QVERIFY(e.soloTexto.isEmpty());
        QCOMPARE(e.ventana.isVisible(), !cierre);
    }
};

QTEST_MAIN(TestCierre)
#include "tst_cierre.moc"
