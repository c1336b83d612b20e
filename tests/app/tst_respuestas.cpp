// Answering an order end to end: a whole desk polls the fake backend, the staff answer in the
// real windows, the answer reaches the backend exactly as sent and the tickets reach an ESC/POS
// printer listening on loopback TCP.

#include "orders/RespuestaPedido.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormAceptarPedidoProg.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "orders/ui/FormQuienReparte.h"
#include "orders/ui/FormRechazarPedido.h"
#include "printing/ColaImpresion.h"
#include "printing/DecodificadorESCPOS.h"
#include "support/EsperarCola.h"
#include "support/EsperarPeticion.h"
#include "support/EsperarRespuesta.h"
#include "support/ImpresoraPrueba.h"
#include "support/Mostrador.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString Sello = u"&fha=2022080590703"_s;

QString Aceptacion(const QString& pedido, int minutos, const QString& reparto = QString()) {
    return u"a=31&o="_s + pedido + u"&ak=Accepted&m="_s + QString::number(minutos) +
           u"_Minutos&dt=nousado&u=nousado&p=pg&re="_s + reparto + Sello;
}

// The query's keys in order and each value as the backend reads it.
QList<std::pair<QString, QString>> LeerConsulta(const QString& consulta) {
    QList<std::pair<QString, QString>> pares;
    for (const QString& par : consulta.split(u'&')) {
        const qsizetype igual = par.indexOf(u'=');
        QByteArray valor = par.mid(igual + 1).toLatin1();
        valor.replace('+', ' ');
        pares.append(
            {par.left(igual), QString::fromLatin1(QByteArray::fromPercentEncoding(valor))});
    }
    return pares;
}

} // namespace

class PruebaRespuestas : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        impresora = std::make_unique<ImpresoraTcp>();
        config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        // The order is still open at the backend: an answer that failed did not arrive.
        backend->Responder(RutaEstadoPedido, "#1#");
        config.insert(u"configimpresoras"_s, QJsonArray{ConstructorImpresoraJson::EscPos(
                                                            1, u"Barra"_s, impresora->Conexion())
                                                            .Copias(2, 1)
                                                            .Json()});
    }
    void cleanup() {
        m.reset();
        impresora.reset();
        backend.reset();
        carpeta.reset();
    }

    // 15 minutes: the exact answer goes out once, every window of the order goes, polling
    // resumes and the accepted copies print; with imprimirantesaceptar they are already printed
    // while the answer is on its way.
    void aceptarCon15Minutos_data() {
        QTest::addColumn<bool>("imprimirAntes");
        QTest::newRow("imprime tras responder") << false;
        QTest::newRow("imprimirantesaceptar") << true;
    }
    void aceptarCon15Minutos() {
        QFETCH(bool, imprimirAntes);
        config.insert(u"imprimirantesaceptar"_s, imprimirAntes ? 1 : 0);
        Anunciar(TextoPedido(u"8201"_s));
        backend->ResponderAlSoltar(RutaRespuesta, "ok");

        FormAceptarPedido& aceptar = AbrirAceptar();
        qsizetype impresosDuranteEnvio = -1;
        QTimer::singleShot(0, &aceptar, [&] {
            QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
            impresosDuranteEnvio = impresora->Trabajos().size();
            backend->Soltar(RutaRespuesta);
        });
        QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));

        QCOMPARE(Respuestas(), QStringList{Aceptacion(u"8201"_s, 15)});
        QCOMPARE(impresosDuranteEnvio, imprimirAntes ? 2 : 0);
        ComprobarRespondido();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        const QStringList trabajos = impresora->Trabajos();
        QCOMPARE(trabajos.size(), 2);
        for (const QString& ticket : trabajos) {
            QVERIFY2(ticket.contains(u"8201"_s) && ticket.contains(u"Aceptado"_s),
                     qPrintable(ticket));
            QVERIFY(ticket.contains(u"15 Minutos"_s));
            QCOMPARE(ticket.count(u"[CORTE]"_s), 1);
        }
        QVERIFY(m->dialogos.Cajas().isEmpty());

        // The next tick polls again.
        const qsizetype polls = PeticionesA(*backend, RutaNuevos).size();
        QVERIFY(m->Sondear());
        QCOMPARE(PeticionesA(*backend, RutaNuevos).size(), polls + 1);
    }

    // With imprimirantesaceptar a failed send has printed already; the window stays for another
    // try, which goes out without printing the same tickets a second time.
    void imprimirAntesYReintento() {
        config.insert(u"imprimirantesaceptar"_s, 1);
        Anunciar(TextoPedido(u"8202"_s));
        backend->CerrarConexion(RutaRespuesta);

        // The failure's box is left open: the answer has ended and the tickets print while
        // the staff read it.
        FormAceptarPedido& aceptar = AbrirAceptar();
        m->dialogos.Retener(true);
        QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QCOMPARE(m->dialogos.Textos(), QStringList{TextoSinConexionRespuesta()});
        QVERIFY(aceptar.isVisible());
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(!m->Principal().TimerPedidos().isActive());
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(impresora->Trabajos().size(), 2);
        QCOMPARE(m->dialogos.CajasAbiertas(), 1);
        QVERIFY(m->dialogos.CerrarCaja(RespuestaDialogo::Aceptar));
        m->dialogos.Retener(false);

        backend->Responder(RutaRespuesta, "ok");
        backend->OlvidarPeticiones();
        QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QCOMPARE(Respuestas(), QStringList{Aceptacion(u"8202"_s, 15)});
        ComprobarRespondido();
        // Printed once, before the first try: the retry does not print the tickets again.
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(impresora->Trabajos().size(), 2);
        QCOMPARE(m->dialogos.Cajas().size(), 1);
    }

    // A gateway page or a server error in place of the backend's answer means the acceptance
    // did not get there: nothing is printed or hidden, and the next try goes through.
    void aceptacionQueNoLlega_data() {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::newRow("pasarela") << QByteArray("<html><title>502 Bad Gateway</title></html>");
        QTest::newRow("servidor") << QByteArray("{\"status\":500}");
    }
    void aceptacionQueNoLlega() {
        QFETCH(QByteArray, respuesta);
        Anunciar(TextoPedido(u"8204"_s));
        backend->ResponderEnCola(RutaRespuesta, respuesta);
        backend->Responder(RutaRespuesta, "ok");

        FormAceptarPedido& aceptar = AbrirAceptar();
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QCOMPARE(m->dialogos.Textos(), QStringList{TextoSinConexionRespuesta()});
        QVERIFY(aceptar.isVisible());
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(!m->Principal().TimerPedidos().isActive());
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QVERIFY(impresora->Trabajos().isEmpty());

        QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m->estado));
        QCOMPARE(Respuestas().size(), 2);
        ComprobarRespondido();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(impresora->Trabajos().size(), 2);
    }

    // The minutes and who delivers for each way of accepting.
    void minutosYReparto_data() {
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("tipoRecibido");
        QTest::addColumn<QString>("reparto");
        QTest::addColumn<bool>("sinTiempo");
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<QString>("re");
        QTest::newRow("programado") << u"21:30"_s << u"null"_s << u"0"_s << false << QString()
                                    << u"AceptarProgramado"_s << 0 << QString();
        QTest::newRow("No especificar") << u"Ahora"_s << u"null"_s << u"0"_s << true << QString()
                                        << u"AceptarMinutos_16"_s << 0 << QString();
        QTest::newRow("1 hora") << u"Ahora"_s << u"null"_s << u"0"_s << false << QString()
                                << u"AceptarMinutos_11"_s << 60 << QString();
        QTest::newRow("reparto recibido") << u"Ahora"_s << u"BZ"_s << u"0"_s << false << QString()
                                          << u"AceptarMinutos_2"_s << 15 << u"BZ"_s;
        QTest::newRow("mis repartidores")
            << u"Ahora"_s << u"null"_s << u"2"_s << false << u"butRepMisRepartidores"_s
            << u"AceptarMinutos_2"_s << 15 << u"ES"_s;
        QTest::newRow("Brinzola, programado")
            << u"21:30"_s << u"ES"_s << u"2"_s << false << u"butRepBrinzola"_s
            << u"AceptarProgramado"_s << 0 << u"BZ"_s;
    }
    void minutosYReparto() {
        QFETCH(QString, para);
        QFETCH(QString, tipoRecibido);
        QFETCH(QString, reparto);
        QFETCH(bool, sinTiempo);
        QFETCH(QString, quien);
        QFETCH(QString, boton);
        QFETCH(int, minutos);
        QFETCH(QString, re);
        config.insert(u"reparto"_s, reparto);
        config.insert(u"mostrarsintiempo"_s, sinTiempo ? 1 : 0);
        Anunciar(ConstructorTextoPedido(u"8203"_s).Para(para).Reparto(tipoRecibido).Bytes());
        backend->Responder(RutaRespuesta, "ok");

        Pulsar(*m->escritorio->PedidoNuevoCargado(), u"Aceptar"_s);
        if (!quien.isEmpty()) {
            QVERIFY(Visible<FormQuienReparte>());
            Pulsar(*Cargada<FormQuienReparte>(), quien);
        }
        const bool programado = boton == u"AceptarProgramado"_s;
        const QString ventana = programado ? u"FormAceptarPedidoProg"_s : u"FormAceptarPedido"_s;
        QVERIFY(Cargada(ventana)->isVisible());
        // A scheduled order never offers minutes.
        QCOMPARE(Visible<FormAceptarPedido>(), !programado);
        Pulsar(*Cargada(ventana), boton);
        QVERIFY(EsperarSinRespuesta(m->estado));

        QCOMPARE(Respuestas(), QStringList{Aceptacion(u"8203"_s, minutos, re)});
        ComprobarRespondido();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(impresora->Trabajos().size(), 2);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // The reason goes out encoded and the backend reads it exactly as chosen and typed, "&" and
    // "#" included; the rejection copy prints.
    void rechazar_data() {
        QTest::addColumn<int>("indiceMotivo");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("motivo");
        // The reason on the ticket: the chosen entry, or the typed text when none was chosen.
        QTest::addColumn<QString>("impreso");
        QTest::newRow("motivo elegido") << 1 << QString() << u"Cerrado"_s << u"Cerrado"_s;
        QTest::newRow("motivo y texto")
            << 1 << u"hasta las 9"_s << u"Cerrado hasta las 9"_s << u"Cerrado"_s;
        QTest::newRow("10 caracteres")
            << 0 << u"Sin moto.."_s << u"Sin moto.."_s << u"Sin moto.."_s;
        QTest::newRow("& y #") << 0 << u" Sin pan & sal #2 100%+1 "_s
                               << u"Sin pan & sal #2 100%+1"_s << u"Sin pan & sal #2 100%+1"_s;
        QTest::newRow("clave inventada")
            << 0 << u"x&ak=Accepted&m=15"_s << u"x&ak=Accepted&m=15"_s << u"x&ak=Accepted&m=15"_s;
    }
    void rechazar() {
        QFETCH(int, indiceMotivo);
        QFETCH(QString, escrito);
        QFETCH(QString, motivo);
        QFETCH(QString, impreso);
        Anunciar(TextoPedido(u"8301"_s));
        backend->Responder(RutaRespuesta, "ok");

        FormRechazarPedido& rechazar = AbrirRechazar();
        rechazar.findChild<QComboBox*>(u"comMotivoRechazo"_s)->setCurrentIndex(indiceMotivo);
        QTest::keyClicks(rechazar.findChild<QLineEdit*>(u"txtMasInfoRechazo"_s), escrito);
        Pulsar(rechazar, u"butRechazar"_s);
        QVERIFY(EsperarSinRespuesta(m->estado));

        const QStringList respuestas = Respuestas();
        QCOMPARE(respuestas.size(), 1);
        const QList<std::pair<QString, QString>> leida = LeerConsulta(respuestas[0]);
        const QList<std::pair<QString, QString>> esperada = {
            {u"a"_s, u"31"_s}, {u"o"_s, u"8301"_s},           {u"ak"_s, u"Rejected"_s},
            {u"m"_s, motivo},  {u"dt"_s, u"nousado"_s},       {u"u"_s, u"nousado"_s},
            {u"p"_s, u"pg"_s}, {u"fha"_s, u"2022080590703"_s}};
        QCOMPARE(leida, esperada);
        QVERIFY(!rechazar.isVisible());
        ComprobarRespondido();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        const QStringList trabajos = impresora->Trabajos();
        QCOMPARE(trabajos.size(), 1);
        QVERIFY2(trabajos[0].contains(u"8301"_s) && trabajos[0].contains(u"Rechazado"_s),
                 qPrintable(trabajos[0]));
        QVERIFY2(trabajos[0].contains(impreso) && !trabajos[0].contains(u"Seleccionar"_s),
                 qPrintable(trabajos[0]));
        QCOMPARE(m->estado.Pedido.MotivoRechazo, impreso);
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // With minimizartrasresp the main window goes down once an answer arrived, whichever window
    // sent it; without it, or when the answer did not arrive, it stays.
    void minimizarTrasResponder_data() {
        QTest::addColumn<bool>("aceptar");
        QTest::addColumn<int>("minimizar");
        QTest::addColumn<bool>("llega");
        QTest::newRow("aceptado, minimizartrasresp") << true << 1 << true;
        QTest::newRow("rechazado, minimizartrasresp") << false << 1 << true;
        QTest::newRow("aceptado, sin minimizartrasresp") << true << 0 << true;
        QTest::newRow("no llega") << true << 1 << false;
    }
    void minimizarTrasResponder() {
        QFETCH(bool, aceptar);
        QFETCH(int, minimizar);
        QFETCH(bool, llega);
        config.insert(u"minimizartrasresp"_s, minimizar);
        Anunciar(TextoPedido(u"8202"_s));
        backend->Responder(RutaRespuesta, llega ? "ok" : "error");
        if (!llega) {
            m->dialogos.Responder(RespuestaDialogo::Aceptar);
        }
        // The desk starts minimised with minimizartrasresp; the staff have brought it back.
        m->Principal().setWindowState(Qt::WindowNoState);
        QVERIFY(!m->Principal().isMinimized());

        if (aceptar) {
            QTest::mouseClick(AbrirAceptar().AceptarMinutos(2), Qt::LeftButton);
        } else {
            FormRechazarPedido& rechazar = AbrirRechazar();
            rechazar.findChild<QComboBox*>(u"comMotivoRechazo"_s)->setCurrentIndex(1);
            Pulsar(rechazar, u"butRechazar"_s);
        }
        QVERIFY(EsperarSinRespuesta(m->estado));

        QCOMPARE(m->estado.PedidoPendiente(), !llega);
        QCOMPARE(m->Principal().isMinimized(), llega && minimizar == 1);
    }

    // Nine typed characters and no reason are not enough: nothing is sent or printed.
    void rechazoConNueveCaracteres() {
        Anunciar(TextoPedido(u"8302"_s));
        backend->Responder(RutaRespuesta, "ok");
        FormRechazarPedido& rechazar = AbrirRechazar();
        QTest::keyClicks(rechazar.findChild<QLineEdit*>(u"txtMasInfoRechazo"_s), u"Sin moto."_s);
        m->dialogos.Responder(RespuestaDialogo::Aceptar);
        Pulsar(rechazar, u"butRechazar"_s);
        QVERIFY(EsperarSinRespuesta(m->estado));

        QCOMPARE(m->dialogos.Textos(), QStringList{TextoFaltaMotivo()});
        QVERIFY(Respuestas().isEmpty());
        QVERIFY(rechazar.isVisible());
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QVERIFY(impresora->Trabajos().isEmpty());
    }

    // The order is answered at another desk while one of its answer windows is open: all of them
    // go, polling resumes, and nothing is sent or printed here.
    void retiradoConVentanaAbierta_data() {
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("reparto");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("ventana");
        QTest::newRow("aceptar") << u"Ahora"_s << u"0"_s << u"Aceptar"_s << u"FormAceptarPedido"_s;
        QTest::newRow("programado")
            << u"21:30"_s << u"0"_s << u"Aceptar"_s << u"FormAceptarPedidoProg"_s;
        QTest::newRow("quién reparte")
            << u"Ahora"_s << u"2"_s << u"Aceptar"_s << u"FormQuienReparte"_s;
        QTest::newRow("rechazar") << u"Ahora"_s << u"0"_s << u"Rechazar"_s
                                  << u"FormRechazarPedido"_s;
    }
    void retiradoConVentanaAbierta() {
        QFETCH(QString, para);
        QFETCH(QString, reparto);
        QFETCH(QString, boton);
        QFETCH(QString, ventana);
        config.insert(u"reparto"_s, reparto);
        Anunciar(ConstructorTextoPedido(u"8401"_s).Para(para).Bytes());
        backend->Responder(RutaRespuesta, "ok");
        backend->Responder(RutaEstadoPedido, "#2#");

        Pulsar(*m->escritorio->PedidoNuevoCargado(), boton);
        QVERIFY(Cargada(ventana)->isVisible());
        m->Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m->escritorio->Seguimiento()));

        QCOMPARE(PeticionesA(*backend, RutaEstadoPedido).size(), 1);
        QVERIFY(!m->Principal().TimerPedActualizado().isActive());
        ComprobarRespondido();
        QVERIFY(Respuestas().isEmpty());
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QVERIFY(impresora->Trabajos().isEmpty());
        QVERIFY(m->dialogos.Cajas().isEmpty());
    }

    // A second click while the answer waits for the backend sends nothing more and prints
    // nothing more: on the same or another time of the acceptance, or on "Rechazar" again (after
    // the backend has answered, before the answer is in).
    void dobleClic_data() {
        QTest::addColumn<bool>("rechazo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("tickets");
        QTest::newRow("aceptación") << false << u"8501"_s << 2;
        QTest::newRow("rechazo") << true << u"8502"_s << 1;
    }
    void dobleClic() {
        QFETCH(bool, rechazo);
        QFETCH(QString, numero);
        QFETCH(int, tickets);
        Anunciar(TextoPedido(numero));
        backend->ResponderAlSoltar(RutaRespuesta, "ok");
        if (rechazo) {
            FormRechazarPedido& rechazar = AbrirRechazar();
            rechazar.findChild<QComboBox*>(u"comMotivoRechazo"_s)->setCurrentIndex(1);
            QTimer::singleShot(0, &rechazar, [&] {
                backend->Soltar(RutaRespuesta);
                Pulsar(rechazar, u"butRechazar"_s);
            });
            Pulsar(rechazar, u"butRechazar"_s);
        } else {
            FormAceptarPedido& aceptar = AbrirAceptar();
            QTimer::singleShot(0, &aceptar, [&] {
                QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
                QTest::mouseClick(aceptar.AceptarMinutos(5), Qt::LeftButton);
                backend->Soltar(RutaRespuesta);
            });
            QTest::mouseClick(aceptar.AceptarMinutos(2), Qt::LeftButton);
        }
        QVERIFY(EsperarSinRespuesta(m->estado));

        const QStringList respuestas = Respuestas();
        QCOMPARE(respuestas.size(), 1);
        if (!rechazo) {
            QCOMPARE(respuestas.first(), Aceptacion(numero, 15));
        }
        ComprobarRespondido();
        QVERIFY(EsperarVacia(m->escritorio->Cola(), 10000));
        QCOMPARE(impresora->Trabajos().size(), tickets);
    }

private:
    // A desk that has just announced the order text: its window is on screen and polling waits.
    void Anunciar(const QByteArray& pedido) {
        m = std::make_unique<Mostrador>(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m->plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m->estado, m->plataforma);
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->ResponderEnCola(RutaNuevos, pedido);
        backend->Responder(RutaNuevos, "sin novedad");
        m->Arrancar();
        QVERIFY(m->estado.PedidoPendiente());
        QVERIFY(Visible<FormPedidoNuevo>());
        QVERIFY(!m->Principal().TimerPedidos().isActive());
    }

    FormAceptarPedido& AbrirAceptar() {
        Pulsar(*m->escritorio->PedidoNuevoCargado(), u"Aceptar"_s);
        [&] {
            QVERIFY(Visible<FormAceptarPedido>());
        }();
        return m->escritorio->VentanaAceptar();
    }

    FormRechazarPedido& AbrirRechazar() {
        Pulsar(*m->escritorio->PedidoNuevoCargado(), u"Rechazar"_s);
        [&] {
            QVERIFY(Visible<FormRechazarPedido>());
        }();
        return m->escritorio->VentanaRechazar();
    }

    // Once the order is answered (here or elsewhere): no window of it is left, its alert is over
    // and the poll runs again.
    void ComprobarRespondido() {
        QVERIFY(!m->estado.PedidoPendiente());
        QVERIFY(!Visible<FormPedidoNuevo>());
        QVERIFY(!Visible<FormAceptarPedido>());
        QVERIFY(!Visible<FormAceptarPedidoProg>());
        QVERIFY(!Visible<FormQuienReparte>());
        QVERIFY(!Visible<FormRechazarPedido>());
        QVERIFY(!m->escritorio->PedidoNuevoCargado()->TimerSilenciar().isActive());
        QVERIFY(m->Principal().TimerPedidos().isActive());
    }

    QStringList Respuestas() const {
        QStringList consultas;
        for (const BackendFalso::Peticion& p : PeticionesA(*backend, RutaRespuesta)) {
            consultas.append(p.consulta);
        }
        return consultas;
    }

    // By name for the tables of windows; a name that is no window's fails loudly.
    QWidget* Cargada(const QString& nombre) const {
        QWidget* ventana = m->escritorio->Ventanas().Cargada(nombre);
        if (ventana == nullptr) {
            qFatal("no hay ninguna ventana %s cargada", qPrintable(nombre));
        }
        return ventana;
    }
    template <class T> T* Cargada() const { return m->escritorio->Ventanas().Cargada<T>(); }
    template <class T> bool Visible() const {
        const T* ventana = Cargada<T>();
        return ventana != nullptr && ventana->isVisible();
    }
    static void Pulsar(QWidget& ventana, const QString& boton) {
        auto* control = ventana.findChild<QPushButton*>(boton);
        QVERIFY2(control, qPrintable(boton));
        QTest::mouseClick(control, Qt::LeftButton);
    }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
    std::unique_ptr<ImpresoraTcp> impresora;
    std::unique_ptr<Mostrador> m;
    QJsonObject config;
};

QTEST_MAIN(PruebaRespuestas)
#include "tst_respuestas.moc"
