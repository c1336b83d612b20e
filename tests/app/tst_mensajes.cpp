// Customer and platform messages on a whole desk: received by the poll from the fake backend,
// shown, rung, answered over real HTTP, withdrawn by the backend, and a customer's cancellation
// request carried through the reject window to the backend and to a kitchen printer listening
// on loopback.

#include "core/TextoURL.h"
#include "messages/ui/FormMensajeAnterior.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "messages/ui/FormNoCancelarPed.h"
#include "orders/ui/FormRechazarPedido.h"
#include "printing/ColaImpresion.h"
#include "printing/EstadoESCPOS.h"
#include "support/DatosImpresora.h"
#include "support/DatosMensaje.h"
#include "support/EsperarCola.h"
#include "support/EsperarHistorial.h"
#include "support/EsperarPeticion.h"
#include "support/EsperarRespuesta.h"
#include "support/ImpresoraPrueba.h"
#include "support/Mostrador.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

template <class T = QPushButton> T* Control(QWidget& ventana, const QString& nombre) {
    T* control = ventana.findChild<T*>(nombre);
    if (control == nullptr) {
        qFatal("missing control %s", qPrintable(nombre));
    }
    return control;
}

QPlainTextEdit* Respuesta(QWidget& ventana) {
    return Control<QPlainTextEdit>(ventana, u"TextRespuesta"_s);
}

} // namespace

class PruebaMensajes : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
        const QString melodia = u"aviso_pedido.mp3"_s;
        QVERIFY(QFile::copy(QFileInfo(QStringLiteral(DESK_EJECUTABLE)).dir().filePath(melodia),
                            carpeta->Archivo(melodia)));
    }
    void cleanup() {
        backend.reset();
        carpeta.reset();
    }

    // A customer's plain message rings and waits; answered with a text it goes, the poll
    // resumes and "Último Mensaje" shows the answer. The platform's next message, about an
    // order, carries the platform's header and hint and is acknowledged with "Visto".
    void mensajesRespondidos() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        Preparar(m, config);
        backend->ResponderEnCola(RutaNuevos, "sin novedad");
        backend->ResponderEnCola(RutaNuevos, ConstructorMensaje(501).Bytes());
        backend->ResponderEnCola(RutaNuevos,
                                 ConstructorMensaje(502).Pedido(u"77"_s).Quien(u"BZ"_s).Bytes());
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaMensajes, "ok");
        backend->Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                           .Estado(u"Aceptado"_s)
                                           .Minutos(u"30"_s)
                                           .Pagado()
                                           .AceptadoEl(u"05/08/2022 21:00"_s)
                                           .Bytes());
        m.Arrancar();

        // Nothing received yet.
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        m.Principal().butUltimoMensaje_Click();
        QCOMPARE(m.dialogos.Textos(), QStringList{u"No se ha encontrado mensaje reciente."_s});
        QCOMPARE(m.dialogos.Cajas()[0].icono, IconoDialogo::Informacion);

        QVERIFY(m.Sondear());
        QVERIFY(m.estado.MensajePendiente());
        FormMensajeNuevo* nuevo = m.escritorio->MensajeNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QVERIFY(EsperarPedido(*nuevo));
        QVERIFY(nuevo->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(Control<QLabel>(*nuevo, u"labCabInfoMensaje"_s)->text(), u"MENSAJE DE CLIENTE"_s);
        QCOMPARE(Control<QPlainTextEdit>(*nuevo, u"TextMensaje"_s)->toPlainText(),
                 u"¿Podéis quitar la cebolla?"_s);
        QVERIFY(Control<QGroupBox>(*nuevo, u"frmPedido"_s)->isHidden());
        QVERIFY(!m.Principal().TimerPedidos().isActive());
        QVERIFY(m.Principal().TimerPedActualizado().isActive());
        QTRY_VERIFY(m.mezclador.Sonando(FuenteSonido::Comandos));
        // Waiting for an answer: no poll, and the desk refuses to close.
        QVERIFY(m.Sondear());
        QCOMPARE(PeticionesA(*backend, RutaNuevos).size(), 2);
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        m.Principal().Form_QueryUnload();
        QVERIFY(!m.Principal().CerrandoPrograma());
        QVERIFY(m.dialogos.Textos().constLast().startsWith(u"Hay un pedido o mensaje"_s));

        Respuesta(*nuevo)->setPlainText(u"Sí, sin cebolla & sin prisa"_s);
        QTest::mouseClick(Control(*nuevo, u"butResponder"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));
        QList<BackendFalso::Peticion> respuestas = PeticionesA(*backend, RutaMensajes);
        QCOMPARE(respuestas.size(), 1);
        QVERIFY2(respuestas[0].consulta.startsWith(
                     u"a=31&im=501&mr=S%ED%2C+sin+cebolla+%26+sin+prisa&p=pg&fha="_s),
                 qPrintable(respuestas[0].consulta));
        QVERIFY(!m.estado.MensajePendiente());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(m.Principal().TimerPedidos().isActive());
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));

        m.Principal().butUltimoMensaje_Click();
        auto* anterior = m.escritorio->Ventanas().Cargada<FormMensajeAnterior>();
        QVERIFY(anterior && anterior->isVisible());
        QCOMPARE(Respuesta(*anterior)->toPlainText(), u"Sí, sin cebolla & sin prisa"_s);
        QTest::mouseClick(Control(*anterior, u"butCerrar"_s), Qt::LeftButton);

        QVERIFY(m.Sondear());
        QVERIFY(m.estado.MensajePendiente());
        QVERIFY(nuevo->isVisible());
        QVERIFY(EsperarPedido(*nuevo));
        QCOMPARE(Control<QLabel>(*nuevo, u"labCabInfoMensaje"_s)->text(), u"MENSAJE DE BRINZOLA"_s);
        QCOMPARE(Control<QLabel>(*nuevo, u"labInfoMensaje"_s)->text(),
                 u"Puedes respondernos escribiendo abajo \"Tu respuesta\" y pulsando en responder "
                 "(recomendado), o solamente indicarnos \"Visto\""_s);
        QCOMPARE(Control<QGroupBox>(*nuevo, u"frmPedido"_s)->title(),
                 u"Pedido 77 (Aceptado - 30 minutos - Hora prev. entrega: 21:30)"_s);
        QVERIFY(Respuesta(*nuevo)->toPlainText().isEmpty());
        QTest::mouseClick(Control(*nuevo, u"butVisto"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));
        respuestas = PeticionesA(*backend, RutaMensajes);
        QCOMPARE(respuestas.size(), 2);
        QVERIFY2(respuestas[1].consulta.startsWith(u"a=31&im=502&mr=&p=pg&fha="_s),
                 qPrintable(respuestas[1].consulta));

        m.Principal().butUltimoMensaje_Click();
        QVERIFY(anterior->isVisible());
        QCOMPARE(Respuesta(*anterior)->toPlainText(), u"Visto"_s);
        QCOMPARE(Control<QLabel>(*anterior, u"labCabInfoMensaje"_s)->text(),
                 u"MENSAJE DE BRINZOLA"_s);
        QCOMPARE(m.dialogos.Cajas().size(), 2);
    }

    // A customer asks to cancel an accepted, paid order and the staff agree: the rejection goes
    // to the backend, the kitchen printer that had the pizza prints the cancellation (the other
    // one prints nothing), the customer is told of the refund with the staff's words, and the
    // long confirmation is shown.
    void cancelacionAceptada() {
        ImpresoraTcp pizzas;
        ImpresoraTcp bebidas;
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        QJsonArray motivos;
        for (int i = 1; i <= 9; ++i) {
            motivos.append(u"Motivo "_s + QString::number(i));
        }
        config.insert(u"motivosrechazo"_s, motivos);
        config.insert(u"configimpresoras"_s,
                      QJsonArray{ConstructorImpresoraJson::EscPos(1, u"Horno"_s, pizzas.Conexion())
                                     .Cocina(1)
                                     .Categorias(u"2"_s)
                                     .Json(),
                                 ConstructorImpresoraJson::EscPos(2, u"Barra"_s, bebidas.Conexion())
                                     .Cocina(1)
                                     .Categorias(u"5"_s)
                                     .Json()});
        Preparar(m, config);
        backend->ResponderEnCola(RutaNuevos,
                                 ConstructorMensaje(601).Pedido(u"77"_s).Tipo(2).Bytes());
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                           .Estado(u"Aceptado"_s)
                                           .Minutos(u"30"_s)
                                           .Pagado()
                                           .AceptadoEl(u"05/08/2022 21:00"_s)
                                           .Bytes());
        backend->Responder(RutaRespuesta, "ok");
        backend->Responder(RutaMensajes, "ok");
        m.Arrancar();

        FormMensajeNuevo* nuevo = m.escritorio->MensajeNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QVERIFY(EsperarPedido(*nuevo));
        QVERIFY(!Control(*nuevo, u"butCancelarPed"_s)->isHidden());
        QVERIFY(Control(*nuevo, u"butResponder"_s)->isHidden());
        Respuesta(*nuevo)->setPlainText(u"Perdone las molestias"_s);
        QTest::mouseClick(Control(*nuevo, u"butCancelarPed"_s), Qt::LeftButton);

        auto* rechazo = m.escritorio->Ventanas().Cargada<FormRechazarPedido>();
        QVERIFY(rechazo && rechazo->isVisible());
        QCOMPARE(rechazo->windowTitle(), u"Cancelar Pedido"_s);
        QCOMPARE(Control<QComboBox>(*rechazo, u"comMotivoRechazo"_s)->currentText(), u"Motivo 9"_s);
        QVERIFY(!Control<QLabel>(*rechazo, u"labInfoRechazoPago"_s)->isHidden());
        QVERIFY(nuevo->TimerSilenciarMensaje().isActive());
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));

        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(Control(*rechazo, u"butRechazar"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));

        const QList<BackendFalso::Peticion> rechazos = PeticionesA(*backend, RutaRespuesta);
        QCOMPARE(rechazos.size(), 1);
        QVERIFY2(rechazos[0].consulta.startsWith(
                     u"a=31&o=77&ak=Rejected&m=Motivo+9+Perdone+las+molestias&dt=nousado&"_s),
                 qPrintable(rechazos[0].consulta));
        const QList<BackendFalso::Peticion> respuestas = PeticionesA(*backend, RutaMensajes);
        QCOMPARE(respuestas.size(), 1);
        QVERIFY2(respuestas[0].consulta.startsWith(
                     u"a=31&im=601&mr="_s +
                     CodificarURL(u"Se ha cancelado el pedido y se ha devuelto el importe del "
                                  "pago. Perdone las molestias"_s) +
                     u"&p=pg&fha="_s),
                 qPrintable(respuestas[0].consulta));
        QCOMPARE(m.dialogos.Textos(),
                 QStringList{u"PEDIDO CANCELADO CORRECTAMENTE. SE HA DEVUELTO EL IMPORTE DEL "
                             "PAGO, INFORMANDO AL CLIENTE. POR FAVOR, AVISE A COCINA PARA QUE NO "
                             "PREPARE EL PEDIDO."_s});
        QVERIFY(!m.estado.MensajePendiente());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(!rechazo->isVisible());
        QVERIFY(m.Principal().TimerPedidos().isActive());

        QVERIFY(EsperarVacia(m.escritorio->Cola(), 10000));
        const QList<QByteArray> conexiones = pizzas.Conexiones();
        QCOMPARE(conexiones.size(), 1);
        const QByteArray& ticket = conexiones.constFirst();
        QVERIFY2(ticket.contains("SE HA CANCELADO EL PEDIDO 77"), ticket.constData());
        // The printer is asked for its status before its first ticket.
        QVERIFY(ticket.startsWith(ConsultaEstadoESCPOS() + "\x1b@"));
        QVERIFY(!ticket.contains("Pizza"));
        QVERIFY(bebidas.Conexiones().isEmpty());
    }

    // The staff refuse a cancellation with "Ya en reparto": the reason's reply goes and both
    // windows close.
    void cancelacionNoAdmitida() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        Preparar(m, ConfigRestaurante(u"Bar Pepe"_s));
        backend->ResponderEnCola(
            RutaNuevos, ConstructorMensaje(602).Pedido(u"77"_s).Tipo(2).Quien(u"RE"_s).Bytes());
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                           .Estado(u"En reparto"_s)
                                           .Minutos(u"20"_s)
                                           .AceptadoEl(u"05/08/2022 21:00"_s)
                                           .Bytes());
        backend->Responder(RutaMensajes, "ok");
        m.Arrancar();
        FormMensajeNuevo* nuevo = m.escritorio->MensajeNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QVERIFY(EsperarPedido(*nuevo));

        QTest::mouseClick(Control(*nuevo, u"butNoCancelarPed"_s), Qt::LeftButton);
        auto* motivos = m.escritorio->Ventanas().Cargada<FormNoCancelarPed>();
        QVERIFY(motivos && motivos->isVisible());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(PeticionesA(*backend, RutaMensajes).isEmpty());

        QTest::mouseClick(Control(*motivos, u"butNCYaEnReparto"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));
        const QList<BackendFalso::Peticion> respuestas = PeticionesA(*backend, RutaMensajes);
        QCOMPARE(respuestas.size(), 1);
        QVERIFY2(respuestas[0].consulta.startsWith(
                     u"a=31&im=602&mr=El+pedido+ya+est%E1+en+reparto%2C+lo+sentimos%2E&p=pg&"_s),
                 qPrintable(respuestas[0].consulta));
        QVERIFY(!motivos->isVisible());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(!m.estado.MensajePendiente());
        QVERIFY(PeticionesA(*backend, RutaRespuesta).isEmpty());
        QVERIFY(m.dialogos.Cajas().isEmpty());
    }

    // The message is answered at another desk while the reasons window is open: the windows go,
    // the melody stops, polling resumes, nothing is sent, and the answer given there becomes
    // the last message's answer.
    void mensajeRetiradoPorElBackend() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        Preparar(m, config);
        backend->ResponderEnCola(RutaNuevos, ConstructorMensaje(603).Tipo(2).Bytes());
        backend->Responder(RutaNuevos, "sin novedad");
        backend->ResponderEnCola(RutaEstadoMensaje, "#1;#");
        backend->Responder(RutaEstadoMensaje, "#2;Lo ha respondido la encargada#");
        m.Arrancar();
        FormMensajeNuevo* nuevo = m.escritorio->MensajeNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QVERIFY(EsperarPedido(*nuevo));
        QTest::mouseClick(Control(*nuevo, u"butNoCancelarPed"_s), Qt::LeftButton);
        QWidget* motivos = m.escritorio->Ventanas().Cargada<FormNoCancelarPed>();
        QVERIFY(motivos && motivos->isVisible());

        m.Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m.escritorio->Seguimiento()));
        QVERIFY(m.estado.MensajePendiente());
        QVERIFY(motivos->isVisible());

        m.Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m.escritorio->Seguimiento()));
        QVERIFY(!m.estado.MensajePendiente());
        QVERIFY(!motivos->isVisible());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(!nuevo->TimerSilenciarMensaje().isActive());
        QVERIFY(m.Principal().TimerPedidos().isActive());
        QVERIFY(!m.Principal().TimerPedActualizado().isActive());
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));
        QVERIFY(PeticionesA(*backend, RutaMensajes).isEmpty());
        const QList<BackendFalso::Peticion> estados = PeticionesA(*backend, RutaEstadoMensaje);
        QCOMPARE(estados.size(), 2);
        QVERIFY(estados[1].consulta.contains(u"&idMensaje=603&"_s));

        m.Principal().butUltimoMensaje_Click();
        QWidget* anterior = m.escritorio->Ventanas().Cargada<FormMensajeAnterior>();
        QVERIFY(anterior && anterior->isVisible());
        QCOMPARE(Respuesta(*anterior)->toPlainText(), u"Lo ha respondido la encargada"_s);
    }

    // A cancellation request answered at another desk while the reject window is open for it:
    // the reject window goes with the message's, and neither a rejection nor a reply is sent.
    void cancelacionRetiradaConRechazoAbierto() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        Preparar(m, config);
        backend->ResponderEnCola(RutaNuevos,
                                 ConstructorMensaje(605).Pedido(u"77"_s).Tipo(2).Bytes());
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaPedido, ConstructorTextoPedido::Anterior(u"77"_s)
                                           .Estado(u"Aceptado"_s)
                                           .Minutos(u"30"_s)
                                           .Pagado()
                                           .AceptadoEl(u"05/08/2022 21:00"_s)
                                           .Bytes());
        backend->Responder(RutaEstadoMensaje, "#2;Cancelado desde la web#");
        backend->Responder(RutaRespuesta, "ok");
        backend->Responder(RutaMensajes, "ok");
        m.Arrancar();
        FormMensajeNuevo* nuevo = m.escritorio->MensajeNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QVERIFY(EsperarPedido(*nuevo));
        QTest::mouseClick(Control(*nuevo, u"butCancelarPed"_s), Qt::LeftButton);
        QWidget* rechazo = m.escritorio->Ventanas().Cargada<FormRechazarPedido>();
        QVERIFY(rechazo && rechazo->isVisible());

        m.Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m.escritorio->Seguimiento()));
        QVERIFY(!m.estado.MensajePendiente());
        QVERIFY(!rechazo->isVisible());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(m.Principal().TimerPedidos().isActive());
        QVERIFY(PeticionesA(*backend, RutaRespuesta).isEmpty());
        QVERIFY(PeticionesA(*backend, RutaMensajes).isEmpty());
        QVERIFY(m.dialogos.Cajas().isEmpty());
    }

    // A reply that cannot reach the backend keeps the message on screen, pending and ringing
    // after its silence, with the text; the second try goes through.
    void respuestaQueFallaSeReintenta() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        Preparar(m, ConfigRestaurante(u"Bar Pepe"_s));
        backend->ResponderEnCola(RutaNuevos, ConstructorMensaje(604).Bytes());
        backend->Responder(RutaNuevos, "sin novedad");
        backend->CerrarConexion(RutaMensajes);
        backend->Responder(RutaEstadoMensaje, "#1;#"); // still open: the reply did not arrive
        m.Arrancar();
        FormMensajeNuevo* nuevo = m.escritorio->MensajeNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QVERIFY(EsperarPedido(*nuevo));

        Respuesta(*nuevo)->setPlainText(u"Llegará en 10 minutos"_s);
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(Control(*nuevo, u"butResponder"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));
        QCOMPARE(m.dialogos.Textos(),
                 QStringList{u"No se ha podido responder al mensaje porque no hay conexión, por "
                             "favor, compruebe su conexión a Internet y vuelva a intentarlo."_s});
        QVERIFY(m.estado.MensajePendiente());
        QVERIFY(nuevo->isVisible());
        QCOMPARE(Respuesta(*nuevo)->toPlainText(), u"Llegará en 10 minutos"_s);
        QVERIFY(!m.Principal().TimerPedidos().isActive());
        // Nobody silenced it: the 5-second tick keeps ringing.
        m.melodia().DetenerMelodia();
        m.Principal().TimerMusica_Timer();
        QVERIFY(m.mezclador.Sonando(FuenteSonido::Comandos));

        backend->Responder(RutaMensajes, "ok");
        QTest::mouseClick(Control(*nuevo, u"butResponder"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));
        const QList<BackendFalso::Peticion> respuestas = PeticionesA(*backend, RutaMensajes);
        // A reply cut after it was sent is never sent again through the fallback: the status
        // said it had not arrived, and only then did the second try go.
        QCOMPARE(respuestas.size(), 2);
        for (const BackendFalso::Peticion& p : respuestas) {
            QVERIFY2(p.consulta.startsWith(u"a=31&im=604&mr=Llegar%E1+en+10+minutos&p=pg&fha="_s),
                     qPrintable(p.consulta));
        }
        QVERIFY(!m.estado.MensajePendiente());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(m.Principal().TimerPedidos().isActive());
        m.Principal().TimerMusica_Timer();
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));
    }

    // A reply waits for the backend while the withdrawal check and the poll tick: they leave
    // the message alone (the reply's own result decides), so no next message is announced under
    // it. The reply then clears its own message, and the next poll brings the next one.
    void respuestaEnCursoNoSeLlevaElSiguiente() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        Preparar(m, config);
        backend->ResponderEnCola(RutaNuevos, "sin novedad");
        backend->ResponderEnCola(RutaNuevos, ConstructorMensaje(601).Bytes());
        backend->ResponderEnCola(RutaNuevos, ConstructorMensaje(602).Bytes());
        backend->Responder(RutaNuevos, "sin novedad");
        m.Arrancar();
        QVERIFY(m.Sondear());
        QVERIFY(m.estado.MensajePendiente());
        FormMensajeNuevo* nuevo = m.escritorio->MensajeNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QVERIFY(EsperarPedido(*nuevo));

        backend->ResponderAlSoltar(RutaMensajes, "ok");
        backend->Responder(RutaEstadoMensaje, "#2;Sin cebolla#");
        bool hecho = false;
        QTimer::singleShot(0, [&] {
            m.Principal().TimerPedActualizado_Timer();
            m.Principal().TimerPedidos_Timer();
            hecho = true;
            backend->Soltar(RutaMensajes);
        });
        Respuesta(*nuevo)->setPlainText(u"Sin cebolla"_s);
        QTest::mouseClick(Control(*nuevo, u"butResponder"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));
        QVERIFY(hecho);
        QCOMPARE(m.escritorio->MensajeActual()->id, 601);
        QCOMPARE(m.escritorio->MensajeActual()->respuesta, u"Sin cebolla"_s);
        QVERIFY(!m.estado.MensajePendiente());
        QVERIFY(!nuevo->isVisible());

        QVERIFY(m.Sondear());
        QVERIFY(m.estado.MensajePendiente());
        QCOMPARE(m.escritorio->MensajeActual()->id, 602);
        QVERIFY(nuevo->isVisible());
        QCOMPARE(PeticionesA(*backend, RutaMensajes).size(), 1);
        QVERIFY(m.dialogos.Cajas().isEmpty());
    }

    // A reply whose fate is unknown (cut, no status) is not sent again; the withdrawal check that
    // finds the message answered with this reply's text takes it as this desk's answer.
    void respuestaDesconocidaConfirmadaPorSuTexto() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        Preparar(m, config);
        backend->ResponderEnCola(RutaNuevos, ConstructorMensaje(605).Bytes());
        backend->Responder(RutaNuevos, "sin novedad");
        backend->CerrarConexion(RutaMensajes);
        backend->CerrarConexion(RutaEstadoMensaje);
        m.Arrancar();
        FormMensajeNuevo* nuevo = m.escritorio->MensajeNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QVERIFY(EsperarPedido(*nuevo));
        Respuesta(*nuevo)->setPlainText(u"Sin cebolla"_s);
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(Control(*nuevo, u"butResponder"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));
        QTest::mouseClick(Control(*nuevo, u"butResponder"_s), Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));
        QCOMPARE(PeticionesA(*backend, RutaMensajes).size(), 1);
        QCOMPARE(m.dialogos.Textos().size(), 2);
        QVERIFY(m.dialogos.Textos().first().startsWith(
            u"No se ha podido confirmar si la respuesta al mensaje 605 ha llegado."_s));
        QVERIFY(m.estado.MensajePendiente());

        backend->Responder(RutaEstadoMensaje, "#2;Sin cebolla#");
        m.Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m.escritorio->Seguimiento()));
        QVERIFY(!m.estado.MensajePendiente());
        QVERIFY(!nuevo->isVisible());
        QCOMPARE(m.escritorio->MensajeActual()->respuesta, u"Sin cebolla"_s);
        QCOMPARE(PeticionesA(*backend, RutaMensajes).size(), 1);
    }

private:
    void Preparar(Mostrador& m, const QJsonObject& config) {
        GuardarLogin(m.plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        backend->Responder(RutaConfig, Cuerpo(config));
    }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
};

QTEST_MAIN(PruebaMensajes)
#include "tst_mensajes.moc"
