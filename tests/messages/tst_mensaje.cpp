// Reading a message from the poll, the texts shown by sender and kind, the order summary, which
// answer buttons a message gets, the reply request and the cancel-button rule of the order view.

#include "core/Estado.h"
#include "core/Pedido.h"
#include "messages/Mensaje.h"
#include "messages/RespuestaMensaje.h"
#include "orders/ui/FormRechazarPedido.h"
#include "support/Rutas.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the message and order-view helpers as plain functions, fed fixed values, with no window,
// backend or transport involved.
class PruebaMensaje : public QObject {
    Q_OBJECT

private slots:
    // The rows cover id and tipo sent as numbers or as text, and show that only a tipo of exactly
    // 2 marks a cancellation request: 1 and 2.5 do not. Input that is not JSON leaves every field
    // empty.
    void leerMensaje_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<qint32>("id");
        QTest::addColumn<QString>("idTexto");
        QTest::addColumn<bool>("cancelacion");
        QTest::addColumn<QString>("asunto");
        QTest::addColumn<QString>("numero");

        QTest::newRow("completo") << u"{\"mensajeestablec\":1,\"id\":501,\"asunto\":\"Hola\","
                                     "\"mensaje\":\"m\",\"numeropedidoest\":\"77\",\"tipo\":2,"
                                     "\"quienenvia\":\"US\"}"_s
                                  << 501 << u"501"_s << true << u"Hola"_s << u"77"_s;
        QTest::newRow("id y tipo como texto")
            << u"{\"id\":\"42\",\"tipo\":\"2\",\"asunto\":\"a\"}"_s << 42 << u"42"_s << true
            << u"a"_s << QString();
        QTest::newRow("otro tipo")
            << u"{\"id\":7,\"tipo\":1}"_s << 7 << u"7"_s << false << QString() << QString();
        QTest::newRow("tipo 2.5 no es cancelacion")
            << u"{\"id\":7,\"tipo\":2.5}"_s << 7 << u"7"_s << false << QString() << QString();
        // 4294967296 is one past the largest unsigned 32-bit value, so the numeric id falls back
        // to 0 while idTexto keeps the digits as sent.
        QTest::newRow("id fuera de 32 bits")
            << u"{\"id\":4294967296}"_s << 0 << u"4294967296"_s << false << QString() << QString();
        QTest::newRow("id no numerico")
            << u"{\"id\":\"abc\"}"_s << 0 << u"abc"_s << false << QString() << QString();
        // The subject holds the two UTF-8 bytes of ñ, each as its own character, and reading must
        // join them into the single character.
        QTest::newRow("utf8 leido byte a byte")
            << u"{\"id\":1,\"asunto\":\"Pedido peque\u00c3\u00b1o\"}"_s << 1 << u"1"_s << false
            << u"Pedido pequeño"_s << QString();
        QTest::newRow("no es json")
            << u"mensajeestablec"_s << 0 << QString() << false << QString() << QString();
        // A reply cut off inside a string still yields the fields read up to the cut, including
        // the partial subject.
        QTest::newRow("cortado") << u"{\"id\":9,\"asunto\":\"Hol"_s << 9 << u"9"_s << false
                                 << u"Hol"_s << QString();
    }
    // Whatever the input, a freshly read message never carries a reply of its own.
    void leerMensaje() {
        QFETCH(QString, respuesta);
        const Mensaje m = LeerMensaje(respuesta);
        QTEST(m.id, "id");
        QTEST(m.idTexto, "idTexto");
        QTEST(m.solicitudCancelacion, "cancelacion");
        QTEST(m.asunto, "asunto");
        QTEST(m.numeropedidoest, "numero");
        QVERIFY(m.respuesta.isEmpty());
    }

    // US and RE share the client header and wording; BZ gets its own header and speaks in the
    // first person plural. The cancellation rows all open with the same hint about the cancel
    // button.
    void textosPorRemitente_data() {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<bool>("cancelacion");
        QTest::addColumn<QString>("cabecera");
        QTest::addColumn<QString>("comienzo");
        QTest::addColumn<QString>("final");

        const QString cliente = u"MENSAJE DE CLIENTE"_s;
        const QString brinzola = u"MENSAJE DE BRINZOLA"_s;
        const QString cancelar = u"Puedes cancelar el pedido pulsando en \"Cancelar pedido\""_s;
        QTest::newRow("US cancelacion")
            << u"US"_s << true << cliente << cancelar
            << u"pudiendo añadir información para el cliente en \"Tu respuesta\""_s;
        QTest::newRow("RE cancelacion")
            << u"RE"_s << true << cliente << cancelar
            << u"pudiendo añadir información para el cliente en \"Tu respuesta\""_s;
        QTest::newRow("BZ cancelacion") << u"BZ"_s << true << brinzola << cancelar
                                        << u"pudiendo añadirnos información en \"Tu respuesta\""_s;
        QTest::newRow("US mensaje")
            << u"US"_s << false << cliente << u"Puedes responderle escribiendo abajo"_s
            << u"o solamente indicar al cliente \"Visto\""_s;
        QTest::newRow("BZ mensaje")
            << u"BZ"_s << false << brinzola << u"Puedes respondernos escribiendo abajo"_s
            << u"o solamente indicarnos \"Visto\""_s;
    }
    // Only the start and end of indicacion are compared, so the wording between them may change
    // without breaking these rows.
    void textosPorRemitente() {
        QFETCH(QString, quien);
        QFETCH(bool, cancelacion);
        const std::optional<TextosInfoMensaje> textos = TextosInfo(quien, cancelacion);
        QVERIFY(textos);
        QTEST(textos->cabecera, "cabecera");
        QFETCH(QString, comienzo);
        QFETCH(QString, final);
        QVERIFY2(textos->indicacion.startsWith(comienzo), qPrintable(textos->indicacion));
        QVERIFY2(textos->indicacion.endsWith(final), qPrintable(textos->indicacion));
    }

    // The sender code must match exactly: lower case, empty, unknown and a trailing space all give
    // no texts, for messages and cancellation requests alike.
    void remitenteDesconocidoNoDaTextos() {
        for (const QString& quien : {u"us"_s, QString(), u"XX"_s, u"BZ "_s}) {
            QVERIFY2(!TextosInfo(quien, false), qPrintable(quien));
            QVERIFY2(!TextosInfo(quien, true), qPrintable(quien));
        }
    }

    // The expected delivery time is FechaAceptado plus the minutes. From 21:00, 30 gives 21:30,
    // and 185 crosses midnight to 0:05, shown with no leading zero on the hour. Rejected and
    // pending orders show only their state, even when minutes are given. "null", "0" and "0.0" all
    // count as no estimate.
    void resumenPedido_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("minutos");
        QTest::addColumn<QString>("resumen");

        QTest::newRow("rechazado") << u"Rechazado"_s << QString() << u"Pedido 77 (Rechazado)"_s;
        QTest::newRow("pendiente") << u"Pendiente"_s << u"30"_s << u"Pedido 77 (Pendiente)"_s;
        QTest::newRow("aceptado con tiempo")
            << u"Aceptado"_s << u"30"_s
            << u"Pedido 77 (Aceptado - 30 minutos - Hora prev. entrega: 21:30)"_s;
        QTest::newRow("en reparto pasando medianoche")
            << u"En reparto"_s << u"185"_s
            << u"Pedido 77 (En reparto - 185 minutos - Hora prev. entrega: 0:05)"_s;
        QTest::newRow("null") << u"Preparado"_s << u"null"_s
                              << u"Pedido 77 (Preparado - Tiempo estimado no especificado)"_s;
        QTest::newRow("cero") << u"Entregado"_s << u"0"_s
                              << u"Pedido 77 (Entregado - Tiempo estimado no especificado)"_s;
        QTest::newRow("cero con decimales")
            << u"Aceptado"_s << u"0.0"_s
            << u"Pedido 77 (Aceptado - Tiempo estimado no especificado)"_s;
    }
    void resumenPedido() {
        QFETCH(QString, estado);
        QFETCH(QString, minutos);
        // Every row shares this acceptance time, so the expected hours above are counted from
        // 21:00.
        Pedido p;
        p.NumeroPedido = u"77"_s;
        p.Estado = estado;
        p.TiempoEstimado = minutos;
        p.FechaAceptado = QDateTime(QDate(2022, 8, 5), QTime(21, 0));
        QTEST(ResumenPedidoMensaje(p), "resumen");
    }

    // Every message gets buttons that can answer it; only a cancellation request about an
    // accepted order offers the cancellation pair.
    void botonesDelMensaje_data() {
        QTest::addColumn<bool>("cancelacion");
        QTest::addColumn<bool>("conPedido");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("parCancelacion");
        QTest::addColumn<QString>("previa");

        QTest::newRow("cancelar aceptado") << true << true << u"Preparado"_s << true << QString();
        // A cancellation request about a rejected order gets no cancellation pair and is answered
        // in advance with this fixed text.
        QTest::newRow("cancelar rechazado")
            << true << true << u"Rechazado"_s << false
            << u"El pedido ya está rechazado/cancelado, no se puede cancelar"_s;
        // With no order found, even a cancellation request gets no pair and no prepared reply.
        QTest::newRow("cancelar sin pedido") << true << false << QString() << false << QString();
        QTest::newRow("mensaje de pedido aceptado")
            << false << true << u"Aceptado"_s << false << QString();
        QTest::newRow("mensaje sin pedido") << false << false << QString() << false << QString();
    }
    void botonesDelMensaje() {
        QFETCH(bool, cancelacion);
        QFETCH(bool, conPedido);
        QFETCH(QString, estado);
        Mensaje m;
        m.solicitudCancelacion = cancelacion;
        Pedido p;
        p.Estado = estado;
        // A null order stands for a message whose order could not be found.
        const DisposicionMensaje d = DisponerMensaje(m, conPedido ? &p : nullptr);
        QTEST(d.botones == BotonesMensaje::Cancelacion, "parCancelacion");
        QTEST(d.respuestaPrevia, "previa");
    }

    // The reply goes into the query encoded, so the backend receives the staff's text whatever
    // it holds.
    void consultaRespuesta_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("consulta");
        // With no text ("Visto") mr stays empty. pgprs is encoded too, so its & becomes %26 and
        // cannot start a new key.
        QTest::newRow("visto") << QString() << RutaMensajes + u"?a=31&im=501&mr=&p=pg%26x"_s;
        // The í becomes the single byte %ED, the Latin-1 encoding rather than UTF-8. Spaces become
        // +, and &, +, =, # and % are all percent-encoded.
        QTest::newRow("texto con delimitadores")
            << u"Sí & 2+2 = 4 #5 100%"_s
            << RutaMensajes + u"?a=31&im=501&mr=S%ED+%26+2%2B2+%3D+4+%235+100%25"
                              "&p=pg%26x"_s;
        // A reply that tries to add its own p key stays wholly inside mr, and the real p still
        // comes last.
        QTest::newRow("clave inventada") << u"ok&p=otra"_s
                                         << RutaMensajes + u"?a=31&im=501&mr=ok%26p%3Dotra"
                                                           "&p=pg%26x"_s;
    }
    void consultaRespuesta() {
        QFETCH(QString, texto);
        // IdEstablecimientoActivo becomes a= and the message number becomes im=; the two URLs play
        // no part in the expected query, which starts at RutaMensajes.
        Estado estado(u"https://x/api/"_s, u"http://x/api/"_s);
        estado.IdEstablecimientoActivo = 31;
        estado.ConfigGeneral.pgprs = u"pg&x"_s;
        QTEST(ConsultaRespuestaMensaje(estado, 501, texto), "consulta");
    }

    // Rejected orders never show the button. Rule 1 shows it in any other state, 2 only when paid,
    // 3 only when unpaid; 0 and any other value hide it. Payment is told by the EstadoPago text,
    // here "PAGADO" or "NO Pagado".
    void botonCancelarDelPedido_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("pago");
        QTest::addColumn<int>("regla");
        QTest::addColumn<bool>("visible");
        QTest::newRow("rechazado siempre oculto") << u"Rechazado"_s << u"PAGADO"_s << 1 << false;
        QTest::newRow("0 oculto") << u"Aceptado"_s << u"PAGADO"_s << 0 << false;
        QTest::newRow("1 visible") << u"En reparto"_s << u"NO Pagado"_s << 1 << true;
        QTest::newRow("2 pagado") << u"Aceptado"_s << u"PAGADO"_s << 2 << true;
        QTest::newRow("2 sin pagar") << u"Aceptado"_s << u"NO Pagado"_s << 2 << false;
        QTest::newRow("3 pagado") << u"Aceptado"_s << u"PAGADO"_s << 3 << false;
        QTest::newRow("3 sin pagar") << u"Aceptado"_s << u"NO Pagado"_s << 3 << true;
        QTest::newRow("otro valor") << u"Aceptado"_s << u"PAGADO"_s << 4 << false;
    }
    // Only the state, payment text and rule are set; every other field of the order keeps its
    // default.
    void botonCancelarDelPedido() {
        QFETCH(QString, estado);
        QFETCH(QString, pago);
        QFETCH(int, regla);
        Pedido p;
        p.Estado = estado;
        p.EstadoPago = pago;
        QTEST(BotonCancelarVisible(p, static_cast<qint16>(regla)), "visible");
    }

    // A lowercase "pagado" is still taken as paid and gets the refund wording, with the staff's
    // reason appended after a space. An unpaid order with no reason keeps the trailing space after
    // its first sentence.
    void avisoDeCancelacion() {
        const AvisoCancelacion pagado = AvisoDeCancelacion(u"pagado"_s, u"Lo sentimos"_s);
        QCOMPARE(pagado.respuesta,
                 u"Se ha cancelado el pedido y se ha devuelto el importe del pago. Lo sentimos"_s);
        QVERIFY(
            pagado.confirmacion.startsWith(u"PEDIDO CANCELADO CORRECTAMENTE. SE HA DEVUELTO"_s));
        const AvisoCancelacion sinPagar = AvisoDeCancelacion(u"NO Pagado"_s, QString());
        QCOMPARE(sinPagar.respuesta, u"Se ha cancelado el pedido. "_s);
        // For an unpaid order the confirmation also asks staff to warn the kitchen, since the
        // order may already be in preparation.
        QCOMPARE(sinPagar.confirmacion,
                 u"PEDIDO CANCELADO CORRECTAMENTE, INFORMANDO AL CLIENTE. POR FAVOR, AVISE A "
                 "COCINA PARA QUE NO PREPARE EL PEDIDO."_s);
    }
};

// Runs under a GUI-less test main, which suffices because no check here creates a widget.
QTEST_GUILESS_MAIN(PruebaMensaje)
#include "tst_mensaje.moc"
