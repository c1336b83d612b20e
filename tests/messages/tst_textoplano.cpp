// Markup in an order or a message is shown as typed: the new-order window and the new-message
// window (with the order it fetches from the fake backend) on the offscreen platform, every text
// field an <img> naming a FIFO. Rendered as rich text, Qt would open the FIFO and hang the desk;
// a watchdog thread sees any reader of the FIFO and lets it go.

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "messages/Mensaje.h"
#include "messages/ui/FormMensajeNuevo.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "support/BackendFalso.h"
#include "support/DatosPedido.h"
#include "support/EsperarHistorial.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"
#include "support/Rutas.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Notes whether anything opened the FIFO for reading, and unblocks it when so.
class VigiaFifo {
public:
    explicit VigiaFifo(const QString& ruta)
        : ruta(ruta.toLocal8Bit()), hilo([this] { Vigilar(); }) {}
    ~VigiaFifo() { Parar(); }
    VigiaFifo(const VigiaFifo&) = delete;
    VigiaFifo& operator=(const VigiaFifo&) = delete;

    void Parar() {
        parar = true;
        if (hilo.joinable()) {
            hilo.join();
        }
    }
    bool Leido() const { return leido; }

private:
    void Vigilar() {
        while (!parar) {
            // A non-blocking open for writing succeeds only while a reader holds the FIFO; the
            // close then gives that reader its end of file.
            const int fd = ::open(ruta.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                leido = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QByteArray ruta;
    std::atomic<bool> parar{false};
    std::atomic<bool> leido{false};
    std::thread hilo;
};

// Every label that shows the markup shows it as plain text; the markup must be somewhere.
void EtiquetasPlanas(QWidget& ventana, const QString& marca, int minimo) {
    int vistas = 0;
    for (const QLabel* etiqueta : ventana.findChildren<QLabel*>()) {
        if (etiqueta->text().contains(u"<img"_s)) {
            QVERIFY2(etiqueta->textFormat() == Qt::PlainText, qPrintable(etiqueta->objectName()));
            QCOMPARE(etiqueta->text().count(marca), 1);
            ++vistas;
        }
    }
    QVERIFY2(vistas >= minimo, qPrintable(QString::number(vistas)));
}

QString TextoDe(QWidget& ventana, const QString& nombre) {
    const auto* etiqueta = ventana.findChild<QLabel*>(nombre);
    return etiqueta ? etiqueta->text() : u"<sin control>"_s;
}

// Paints the window as the screen would, with the events that follow.
void Pintar(QWidget& ventana) {
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    (void)ventana.grab();
    QTest::qWait(100);
}

} // namespace

class TestTextoPlano : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;
    QString fifo;
    // What a customer typed into every field.
    QString marca;

private slots:
    void initTestCase() {
        QVERIFY(carpeta.isValid());
        fifo = carpeta.filePath(u"fifo"_s);
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        marca = u"<img src="_s + fifo + u"><b>x</b>"_s;
    }

    void pedidoNuevo() {
        Estado estado(u"https://pedidos.example/api/"_s, u"http://pedidos.example/api/"_s);
        estado.ConfigGeneral.nombre = marca;
        estado.ConfigGeneral.mostrarcpr = true;
        estado.ConfigGeneral.webparticular = true;
        Pedido& p = estado.Pedido;
        for (QString* texto :
             {&p.NumeroPedido, &p.ImporteEnvio,   &p.ComisionPaypal,  &p.ImporteDescuento,
              &p.Total,        &p.Cliente,        &p.Telefono,        &p.FormaEntrega,
              &p.RealizadoEl,  &p.Para,           &p.ParaComplemento, &p.PedidosAnteriores,
              &p.EstadoPago,   &p.MetodoPago,     &p.Cambio,          &p.Comentarios,
              &p.Estado,       &p.TiempoEstimado, &p.MotivoRechazo,   &p.CodigoPromocion,
              &p.TotalBruto,   &p.TipoReparto}) {
            *texto = marca;
        }
        p.Productos = {{1, marca, marca, 1, 1, {}}};
        estado.AnunciarPedido();
        RegistroDialogos dialogos;
        GanchosPedidoNuevo ganchos;
        ganchos.ProgramaTerminando = [] {
            return true;
        };

        VigiaFifo vigia(fifo);
        FormPedidoNuevo ventana(estado, dialogos, ganchos);
        Pintar(ventana);
        ventana.MostrarPedido();
        Pintar(ventana);
        vigia.Parar();

        QVERIFY(!vigia.Leido());
        QCOMPARE(TextoDe(ventana, u"LabCliente"_s), marca);
        QCOMPARE(TextoDe(ventana, u"LabTelefono"_s), marca);
        EtiquetasPlanas(ventana, marca, 6);
        const auto* lista = ventana.findChild<QTreeWidget*>(u"ListViewProductos"_s);
        QVERIFY(lista);
        QVERIFY(!lista->findItems(marca, Qt::MatchContains, 2).isEmpty());
        QVERIFY(dialogos.Textos().isEmpty());
    }

    void mensajeNuevo() {
        BackendFalso backend;
        Estado estado(backend.URLRechazada(), backend.URLHttp());
        estado.PasarAHttp();
        estado.IdEstablecimientoActivo = 31;
        estado.AnunciarMensaje();
        RelojFijo reloj;
        PeticionWinInet winInet;
        PeticionInet inet;
        ClienteBackend cliente(estado, reloj, winInet, inet);
        RegistroDialogos dialogos;
        // The message's order, every text of it the markup (no separator of the order text in it).
        const QString m = marca;
        backend.Responder(RutaPedido, ConstructorTextoPedido(m)
                                          .Productos(u"1%"_s + m + u"%9,50%1%2;"_s)
                                          .Cliente(m)
                                          .Entrega(m)
                                          .RealizadoEl(u"05/08/2022 20:40"_s)
                                          .MetodoPago(m)
                                          .Telefono(m)
                                          .Estado(u"Aceptado"_s)
                                          .Minutos(u"30"_s)
                                          .Comentarios(m)
                                          .Bytes());
        std::optional<Mensaje> mensaje = Mensaje{};
        mensaje->id = 501;
        mensaje->idTexto = u"501"_s;
        mensaje->asunto = m;
        mensaje->mensaje = m;
        mensaje->numeropedidoest = m;
        mensaje->quienenvia = u"US"_s;
        GanchosMensajeNuevo ganchos;
        ganchos.ProgramaTerminando = [] {
            return true;
        };

        VigiaFifo vigia(fifo);
        FormMensajeNuevo ventana(estado, cliente, dialogos, mensaje, ganchos);
        Pintar(ventana);
        ventana.MostrarMensaje();
        QVERIFY(EsperarPedido(ventana));
        Pintar(ventana);
        vigia.Parar();

        QVERIFY(!vigia.Leido());
        QCOMPARE(backend.Consultas(RutaPedido).size(), 1);
        QCOMPARE(TextoDe(ventana, u"labAsunto"_s), m);
        QCOMPARE(ventana.findChild<QPlainTextEdit*>(u"TextMensaje"_s)->toPlainText(), m);
        QVERIFY(!ventana.findChild<QGroupBox*>(u"frmPedido"_s)->isHidden());
        QCOMPARE(TextoDe(ventana, u"LabCliente"_s), m);
        QCOMPARE(TextoDe(ventana, u"LabTelefono"_s), m);
        QCOMPARE(TextoDe(ventana, u"LabMetodoPago"_s), m);
        QCOMPARE(ventana.findChild<QPlainTextEdit*>(u"TxtDireccion"_s)->toPlainText(), m);
        EtiquetasPlanas(ventana, m, 4);
        QVERIFY(dialogos.Textos().isEmpty());
    }
};

QTEST_MAIN(TestTextoPlano)
#include "tst_textoplano.moc"
