// A round trip through the backend simulator: printers and general settings saved on the screens
// are what the next configuration download brings back, and the printer prints from there.

#include "printing/TicketPrueba.h"
#include "settings/PantallaImpresora.h"
#include "settings/ui/FormCategoriasCocina.h"
#include "settings/ui/FormConfig.h"
#include "settings/ui/FormExtraConfigImpr.h"
#include "settings/ui/FormImpresoras.h"
#include "settings/ui/PestannaImpresora.h"
#include "support/EsperarAjustes.h"
#include "support/EsperarPeticion.h"
#include "support/Mostrador.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One simulator process on a free port, sending its printers to impresora.
class Simulador {
public:
    // Port 0 lets the simulator pick a free port; the constructor reads its output until the API
    // address appears, so puerto stays 0 if the process never starts or prints no address within
    // 10 seconds of a read.
    explicit Simulador(const QString& impresora) {
        proceso.setProgram(QStringLiteral(DESK_SIMULADOR));
        proceso.setArguments(
            {u"--puerto"_s, u"0"_s, u"--semilla"_s, u"3"_s, u"--impresora"_s, impresora});
        proceso.start();
        if (!proceso.waitForStarted(10000)) {
            return;
        }
        static const QRegularExpression direccion(u"http://127\\.0\\.0\\.1:(\\d+)/api/"_s);
        QByteArray salida;
        // Output is gathered across reads because the address line may arrive in pieces.
        while (puerto == 0 && proceso.waitForReadyRead(10000)) {
            salida += proceso.readAllStandardOutput();
            const auto m = direccion.match(QString::fromUtf8(salida));
            if (m.hasMatch()) {
                puerto = m.captured(1).toInt();
            }
        }
    }
    // Asked to stop first; killed only if it has not finished within 10 seconds.
    ~Simulador() {
        proceso.terminate();
        if (!proceso.waitForFinished(10000)) {
            proceso.kill();
            proceso.waitForFinished();
        }
    }
    QString URL() const { return u"http://127.0.0.1:%1/api/"_s.arg(puerto); }
    int puerto = 0;

private:
    QProcess proceso;
};

// Controls are looked up by object name; a missing one stops the whole run through qFatal.
template <class T> T* Control(QWidget& padre, const QString& nombre) {
    T* control = padre.findChild<T*>(nombre);
    if (!control) {
        qFatal("falta el control %s", qPrintable(nombre));
    }
    return control;
}

void Pulsar(QWidget& padre, const QString& nombre) {
    QTest::mouseClick(Control<QPushButton>(padre, nombre), Qt::LeftButton);
}

} // namespace

class PruebaIdaVuelta : public QObject {
    Q_OBJECT

private slots:
    void impresorasYConfiguracionGeneral() {
        // A local listener stands in for the ESC/POS printer; its address goes to the simulator as
        // the printer's connection.
        QTcpServer impresora;
        QVERIFY(impresora.listen(QHostAddress::LocalHost));
        const QString conexion = u"127.0.0.1:%1"_s.arg(impresora.serverPort());
        Simulador simulador(conexion);
        QVERIFY(simulador.puerto != 0);
        CarpetaProgramaTemporal carpeta;
        const QDir programa = QFileInfo(QStringLiteral(DESK_EJECUTABLE)).dir();
        // Both sound files are placed in the temporary program folder; the general settings later
        // pick "bocina.wav".
        for (const QString& melodia : {u"aviso_pedido.mp3"_s, u"bocina.wav"_s}) {
            QFile::copy(programa.filePath(melodia), QDir(carpeta.Ruta()).filePath(melodia));
        }
        Mostrador m(carpeta, simulador.URL(), simulador.URL());
        GuardarLogin(m.plataforma, 7301, u"tapas2026"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        m.Principal().Form_Load();
        m.Arrancar();
        // The simulator's download holds "Cocina" as printer 2.
        QCOMPARE(m.estado.ImpresorasConfiguradas()[2].NombreImpresora, u"Cocina"_s);
        // The printers as the simulator sent them, before anything is edited.
        const auto descargadas = m.estado.ImpresorasConfiguradas();

        // Printer 3: a new kitchen printer on the listener; printer 2 removed.
        m.Principal().findChild<QAction*>(u"Impresora"_s)->trigger();
        FormImpresoras& v = m.escritorio->VentanaImpresoras();
        PestannaImpresora& tres = v.Pestanna(3);
        tres.comImpresora().setEditText(u"Barra Sótano"_s);
        Control<QRadioButton>(tres, u"OptionESCPOS"_s)->click();
        Control<QLineEdit>(tres, u"txtConexion"_s)->setText(conexion);
        Control<QLineEdit>(tres, u"txtNColumnas"_s)->setText(u"32"_s);
        Control<QLineEdit>(tres, u"txtNCopiasAceptadoRecoger"_s)->setText(u"0"_s);
        // Bytes written as decimal values; they must arrive as the ticket's last five bytes, 1b 70
        // 00 19 fa.
        Control<QLineEdit>(tres, u"txtExtrasFin"_s)->setText(u"27,112,0,25,250"_s);
        // Ticking PC858 makes the accented name arrive later as the single byte 0xA2.
        Control<QCheckBox>(tres, u"CheckPC858"_s)->click();
        Control<QCheckBox>(tres, u"CheckCocina"_s)->click();

        Pulsar(tres, u"butExtraConf"_s);
        FormExtraConfigImpr& extra = m.escritorio->VentanaExtraConfigImpr();
        Control<QLineEdit>(extra, u"TextNumLinBlanFin"_s)->setText(u"2"_s);
        Control<QLineEdit>(extra, u"TextNPedEnvFin"_s)->setText(u"1"_s);
        Control<QCheckBox>(extra, u"CheckProdComenMayus"_s)->click();
        Pulsar(extra, u"CommandHecho"_s);

        Pulsar(tres, u"butCocina"_s);
        FormCategoriasCocina& cocina = m.escritorio->VentanaCategoriasCocina();
        // The category list is filled only after its download finishes.
        QVERIFY(EsperarCategorias(cocina));
        QTreeWidget& lista = cocina.ListViewCategoriasCocina();
        QVERIFY(lista.topLevelItemCount() >= 2);
        // With every category ticked the stored list would stay empty; unticking one makes it list
        // the others, as the check below expects.
        lista.topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // After this click the kitchen record must hold FormaEnvio 1.
        Control<QCheckBox>(cocina, u"CheckFERecogen"_s)->click();
        Control<QCheckBox>(cocina, u"CheckMostrarNombreImp"_s)->click();
        Pulsar(cocina, u"CommandHecho"_s);
        QVERIFY(!m.estado.ImpresorasConfiguradas()[3].CategoriasIds.isEmpty());

        PestannaImpresora& dos = v.Pestanna(2);
        // The staff pick "-- Ninguna --" from the list.
        emit dos.comImpresora().textActivated(dos.comImpresora().itemText(0));

        QVERIFY(Guardar(v));
        // A save with no problems shows no dialog.
        QVERIFY(m.dialogos.Cajas().isEmpty());
        // The slots nobody touched come back as they were downloaded, field for field; the
        // removed printer comes back empty; printer 3 is checked field by field below.
        for (int n = 1; n <= 10; ++n) {
            if (n == 3) {
                continue;
            }
            // The removed printer must equal a default-built record; all others must match the
            // download.
            const ClassConfigImpresora esperada = n == 2 ? ClassConfigImpresora() : descargadas[n];
            QVERIFY2(m.estado.ImpresorasConfiguradas()[n] == esperada,
                     qPrintable(u"impresora %1"_s.arg(n)));
        }
        const ClassConfigImpresora& barra = m.estado.ImpresorasConfiguradas()[3];
        QCOMPARE(barra.NombreImpresora, u"Barra Sótano"_s);
        QCOMPARE(barra.EPComExtrasFin, u"27,112,0,25,250"_s);
        // No separator was typed, so ESC/POS fills 32 hyphens for 32 columns.
        QCOMPARE(barra.SeparadorLineas, QString(32, u'-'));
        QVERIFY(barra.Cocina && barra.ReemplazarCaracEscPosPC858 &&
                barra.ProductosYComentariosMayus);
        QCOMPARE(barra.NumLineasBlancoFinal, qint16(2));
        QCOMPARE(barra.FormaEnvio, qint16(1));
        QVERIFY(barra.MostrarNombreImpresora);
        QVERIFY(m.estado.ImpresorasConfiguradas()[2].TipoImpresion.isEmpty());

        // The downloaded record prints where the screen said.
        const ErrorEjecucion error = TicketPruebaESCPOS(
            m.estado.ImpresorasConfiguradas()[3], EntornoTicket{m.puerto, m.reloj, m.dialogos});
        QVERIFY2(!error.HayError(), qPrintable(error.descripcion));
        QVERIFY(impresora.waitForNewConnection(5000));
        QTcpSocket* socket = impresora.nextPendingConnection();
        QByteArray bytes;
        // Data arrives in pieces, so it is gathered until the typed extras end the stream.
        QTRY_VERIFY_WITH_TIMEOUT(
            (bytes += socket->readAll()).endsWith(QByteArray("\x1b\x70\x00\x19\xfa", 5)), 5000);
        QVERIFY(bytes.contains("Barra S\xa2tano"));

        // General settings: stored, then downloaded back identically.
        m.Principal().findChild<QAction*>(u"Configuracion"_s)->trigger();
        FormConfig& config = m.escritorio->VentanaConfig();
        Control<QLineEdit>(config, u"txtTamannoFuentePrinc"_s)->setText(u"13"_s);
        Control<QLineEdit>(config, u"txtTamannoFuenteListasCheck"_s)->setText(u"11"_s);
        Control<QRadioButton>(config, u"OptModoRepro_1"_s)->click();
        Control<QComboBox>(config, u"ComMelodias"_s)->setCurrentText(u"bocina.wav"_s);
        Control<QSlider>(config, u"SliderVolumenWMP"_s)->setValue(42);
        Control<QCheckBox>(config, u"CheckMinimizarTrasResp"_s)->click();
        QVERIFY(Aceptar(config));
        // The saved values are kept, the state cleared, and the settings downloaded again to
        // compare.
        const ConfigGeneral antes = m.estado.ConfigGeneral;
        m.estado.ConfigGeneral = ::ConfigGeneral();
        QVERIFY(ActualizarConfiguracion(m.escritorio->Configuracion()));
        const ConfigGeneral& despues = m.estado.ConfigGeneral;
        QCOMPARE(despues.tamannofuenteprincipales, qint16(13));
        QCOMPARE(despues.tamannofuentelistascheck, qint16(11));
        QCOMPARE(despues.tiporeproaudio, qint16(1));
        QCOMPARE(despues.melodiapednuevo, u"bocina.wav"_s);
        QCOMPARE(despues.volumenmelodiawmp, qint16(42));
        QVERIFY(antes.minimizartrasresp && despues.minimizartrasresp);
        // The name, not on this screen, must come back unchanged.
        QCOMPARE(despues.nombre, antes.nombre);
        QVERIFY(m.dialogos.Cajas().isEmpty());
    }
};

QTEST_MAIN(PruebaIdaVuelta)
#include "tst_idavuelta.moc"
