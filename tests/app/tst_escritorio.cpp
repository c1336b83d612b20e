// The desk as the staff meet it: the main window wired to the configuration download, the login
// window, the desktop entries and the melody, over real HTTP against the fake backend, with real
// audio back ends on SDL's dummy driver.

#include "app/Escritorio.h"
#include "core/AlmacenCredenciales.h"
#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "core/PeticionInet.h"
#include "core/PeticionWinInet.h"
#include "core/ui/Form1.h"
#include "core/ui/FormAdmin.h"
#include "orders/ui/FormAceptarPedido.h"
#include "orders/ui/FormPedidoNuevo.h"
#include "platform/AudioSDL.h"
#include "platform/PuertoImpresoraLinux.h"
#include "platform/Servicios.h"
#include "printing/ColaImpresion.h"
#include "support/BackendFalso.h"
#include "support/CarpetaPrograma.h"
#include "support/DatosImpresora.h"
#include "support/EsperarCola.h"
#include "support/EsperarPeticion.h"
#include "support/EsperarRespuesta.h"
#include "support/Mostrador.h"
#include "support/RegistroDialogos.h"
#include "support/RelojFijo.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class PruebaEscritorio : public QObject {
    Q_OBJECT

private slots:
    void init() {
        carpeta = std::make_unique<CarpetaProgramaTemporal>();
        backend = std::make_unique<BackendFalso>();
    }
    void cleanup() {
        backend.reset();
        carpeta.reset();
    }

    // The poll interval comes with the configuration: a value below the floor polls once a
    // second, not every millisecond.
    void intervaloDeConsultaConPiso() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m.plataforma, 42, u"clave"_s, 0);
        LeerCredenciales(m.estado, m.plataforma);
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedido"_s, 1);
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->Responder(RutaNuevos, "sin novedad");

        m.Arrancar();
        QCOMPARE(m.estado.ConfigGeneral.intervaloescaneopedido, 1); // kept as the backend sent it
        QVERIFY(m.Principal().TimerPedidos().isActive());
        QCOMPARE(m.Principal().TimerPedidos().interval(), 1000); // the floor: once a second
    }

    // A desk with stored credentials downloads its configuration at start, shows the
    // establishment and starts its timers; the first start also registers it with the session.
    void idGuardadoEntraAlArrancar() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m.plataforma, 42, u"clave & co"_s, 0);
        LeerCredenciales(m.estado, m.plataforma);
        backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Bar Pepe"_s)));
        backend->Responder(RutaNuevos, "sin novedad");

        m.Arrancar();
        QCOMPARE(m.TextoCaja(u"TextEstablecimiento"_s), u"Bar Pepe"_s);
        QCOMPARE(m.TextoCaja(u"TextEstadoConexion"_s), u"En línea"_s);
        QVERIFY(m.Principal().TimerPedidos().isActive());
        QCOMPARE(m.Principal().TimerPedidos().interval(), 15000);
        QVERIFY(m.Principal().TimerConfig().isActive());
        QCOMPARE(m.Principal().TimerMusica().interval(), 5000);
        QVERIFY(!m.Principal().TimerPrimeraConfig().isActive());
        QCOMPARE(m.estado.IdEstablecimientoActivo, 42);

        const QList<BackendFalso::Peticion> peticiones = PeticionesA(*backend, RutaConfig);
        QCOMPARE(peticiones.size(), 1);
        // The first activation then polls for new orders once (beside the menu and sold-out
        // downloads).
        const QList<BackendFalso::Peticion> sondeos = PeticionesA(*backend, RutaNuevos);
        QCOMPARE(sondeos.size(), 1);
        QVERIFY(sondeos[0].consulta.startsWith(u"restid=42&password=pg&"_s));
        QVERIFY2(peticiones[0].consulta.startsWith(
                     u"idEstablecimiento=42&passwordconfig=clave+%26+co&numconfig=2&"
                     "modeloImpresora=3&fha="_s),
                 qPrintable(peticiones[0].consulta));

        const RutasAccesoDirecto& rutas = m.Principal().RutasAcceso();
        QVERIFY(QFile::exists(rutas.escritorio));
        QCOMPARE(LeerArchivo(rutas.inicio), LeerArchivo(rutas.escritorio));
        QVERIFY(m.dialogos.Cajas().isEmpty());
    }

    // No stored id: nothing is sent, the window stays unconfigured, no timer runs.
    void sinIdNoSeEnviaNada() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        m.Arrancar();
        QTest::qWait(200);
        QVERIFY(backend->Peticiones().isEmpty());
        QCOMPARE(m.TextoCaja(u"TextEstablecimiento"_s), u"No configurado"_s);
        QCOMPARE(m.TextoCaja(u"TextEstadoConexion"_s), u"Sin conexión"_s);
        for (QTimer* timer : m.Principal().findChildren<QTimer*>()) {
            if (timer->objectName().startsWith(u"Timer"_s)) {
                QVERIFY2(!timer->isActive(), qPrintable(timer->objectName()));
            }
        }
    }

    // The first download fails while the backend is down and is retried every 3 seconds until
    // it succeeds.
    void primeraConfiguracionSeReintenta() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m.plataforma, 7, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        // Both address forms are this server: the first attempt and its one retry fail.
        backend->ResponderEnCola(RutaConfig, BackendFalso::Error500());
        backend->ResponderEnCola(RutaConfig, BackendFalso::Pagina502());
        backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Pizzería"_s)));

        m.Arrancar();
        QCOMPARE(m.TextoCaja(u"TextEstablecimiento"_s), u"No configurado"_s);
        QTimer& reintento = m.Principal().TimerPrimeraConfig();
        QVERIFY(reintento.isActive());
        QCOMPARE(reintento.interval(), 3000);
        // The test fires the retry itself instead of waiting out its 3 seconds.
        QVERIFY(QMetaObject::invokeMethod(&reintento, "timeout"));
        QTRY_COMPARE_WITH_TIMEOUT(m.TextoCaja(u"TextEstablecimiento"_s), u"Pizzería"_s, 8000);
        QVERIFY(!reintento.isActive());
        QCOMPARE(PeticionesA(*backend, RutaConfig).size(), 3);
    }

    // A first download that fails over HTTPS is repeated over HTTP, and everything after goes
    // to HTTP directly.
    void httpsQueFallaPasaAHttp() {
        Mostrador m(*carpeta, backend->URLHttpsQueFalla(), backend->URLHttp());
        GuardarLogin(m.plataforma, 9, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Kebab"_s)));

        m.Arrancar();
        QCOMPARE(m.TextoCaja(u"TextEstablecimiento"_s), u"Kebab"_s);
        QCOMPARE(m.estado.URLBase, backend->URLHttp());

        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        m.Principal().Actualizar_Click();
        QVERIFY(m.EsperarConfiguracion());
        QCOMPARE(m.dialogos.Textos(),
                 QStringList{u"Se ha actualizado la configuración correctamente"_s});
        QCOMPARE(m.dialogos.Cajas().constLast().icono, IconoDialogo::Informacion);
        // Both downloads reached the plain HTTP server; the HTTPS form was tried only once.
        QCOMPARE(PeticionesA(*backend, RutaConfig).size(), 2);
    }

    // Wrong credentials: "Datos erróneos", config.txt untouched, the window stays open.
    void loginErroneoNoTocaConfig() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        m.Arrancar();
        const QByteArray antes = LeerArchivo(carpeta->Archivo(u"config.txt"_s));
        backend->Responder(RutaConfig,
                           "\"No se ha encontrado establecimento con el id y password indicado\"");

        m.Principal().Admin_Click();
        auto* admin = m.escritorio->Ventanas().Cargada<FormAdmin>();
        QVERIFY(admin);
        QVERIFY(admin->isVisible());
        admin->findChild<QLineEdit*>(u"txtIdEstablecimiento"_s)->setText(u"55"_s);
        admin->findChild<QLineEdit*>(u"txtPassword"_s)->setText(u"mala"_s);
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        QTest::mouseClick(admin->findChild<QPushButton*>(u"butAceptar"_s), Qt::LeftButton);
        QVERIFY(m.EsperarConfiguracion());

        QCOMPARE(m.dialogos.Textos(), QStringList{u"Datos erróneos"_s});
        QCOMPARE(m.dialogos.Cajas().constFirst().titulo, u"Error"_s);
        QCOMPARE(LeerArchivo(carpeta->Archivo(u"config.txt"_s)), antes);
        QVERIFY(admin->isVisible());
        QCOMPARE(m.TextoCaja(u"TextEstablecimiento"_s), u"No configurado"_s);
    }

    // A login with "Incluir en Inicio Windows" unticked: config.txt holds the new credentials,
    // the autostart entry goes, the desktop one stays, and later starts recreate neither.
    void loginSinInicioAutomatico() {
        QString rutaEscritorio;
        QString rutaInicio;
        {
            Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
            m.Arrancar();
            rutaEscritorio = m.Principal().RutasAcceso().escritorio;
            rutaInicio = m.Principal().RutasAcceso().inicio;
            // A fresh installation starts with the session.
            QVERIFY(QFile::exists(rutaEscritorio));
            QVERIFY(QFile::exists(rutaInicio));

            backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Asador"_s)));
            m.Principal().Admin_Click();
            auto* admin = m.escritorio->Ventanas().Cargada<FormAdmin>();
            QVERIFY(admin);
            admin->findChild<QLineEdit*>(u"txtIdEstablecimiento"_s)->setText(u"123"_s);
            admin->findChild<QLineEdit*>(u"txtPassword"_s)->setText(u"secreta"_s);
            admin->findChild<QCheckBox*>(u"CheckInicioWindows"_s)->setChecked(false);
            QTest::mouseClick(admin->findChild<QPushButton*>(u"butAceptar"_s), Qt::LeftButton);
            QVERIFY(m.EsperarConfiguracion());
            QVERIFY(m.EsperarConfiguracion());

            QVERIFY(m.dialogos.Cajas().isEmpty());
            QVERIFY(!admin->isVisible());
            QCOMPARE(m.TextoCaja(u"TextEstablecimiento"_s), u"Asador"_s);
            QVERIFY(m.Principal().TimerPedidos().isActive());
            QVERIFY(QFile::exists(rutaEscritorio));
            QVERIFY(!QFile::exists(rutaInicio));
        }

        const QByteArray guardado = LeerArchivo(carpeta->Archivo(u"config.txt"_s));
        QVERIFY(!guardado.contains("secreta"));
        const Credenciales leidas = DecodificarRegistroCredenciales(guardado);
        QCOMPARE(leidas.idEstablecimiento, 123);
        QCOMPARE(leidas.password, QString());
        QCOMPARE(leidas.noIniciarConSistema, qint16(1));

        // The next start logs in with the stored id and does not register again.
        QFile::remove(rutaEscritorio);
        backend->OlvidarPeticiones();
        Mostrador siguiente(*carpeta, backend->URLHttp(), backend->URLHttp());
        QCOMPARE(siguiente.estado.Credenciales.password, u"secreta"_s);
        siguiente.Arrancar();
        QCOMPARE(siguiente.TextoCaja(u"TextEstablecimiento"_s), u"Asador"_s);
        QVERIFY(!QFile::exists(rutaEscritorio));
        QVERIFY(!QFile::exists(rutaInicio));
        QVERIFY(PeticionesA(*backend, RutaConfig)
                    .constFirst()
                    .consulta.startsWith(
                        u"idEstablecimiento=123&passwordconfig=secreta&numconfig=1&"_s));
    }

    // A print-only desk shows its mode instead of the opening state and cannot be closed for a
    // while; a later normal configuration brings the opening state back.
    void modoImpresion() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m.plataforma, 5, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        QJsonObject config = ConfigRestaurante(u"Cocina central"_s);
        config.insert(u"modo"_s, 2);
        backend->Responder(RutaConfig, Cuerpo(config));
        m.Arrancar();

        auto* textModo = m.Principal().findChild<QLineEdit*>(u"TextModo"_s);
        QVERIFY(textModo->isVisible());
        QCOMPARE(textModo->text(), u"Modo impresión y mensajes"_s);
        QVERIFY(!m.Principal().findChild<QLineEdit*>(u"TextEstadoApertura"_s)->isVisible());
        QVERIFY(!m.Principal().butCerrar().isEnabled());
        QVERIFY(!m.Principal().butCancelarCerrar().isEnabled());
        // The establishment shows on green once configured.
        QVERIFY(m.Principal()
                    .findChild<QLineEdit*>(u"TextEstablecimiento"_s)
                    ->styleSheet()
                    .contains(u"rgb(0, 255, 0)"_s));

        config.insert(u"modo"_s, 7); // unknown modes count as a normal desk
        backend->Responder(RutaConfig, Cuerpo(config));
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        m.Principal().Actualizar_Click();
        QVERIFY(m.EsperarConfiguracion());
        QVERIFY(!textModo->isVisible());
        QVERIFY(m.Principal().findChild<QLineEdit*>(u"TextEstadoApertura"_s)->isVisible());
        QVERIFY(!m.Principal().butCerrar().isEnabled());
        QVERIFY(m.Principal().butCancelarCerrar().isEnabled());
    }

    // A new order rings, shows its window on top, pauses the poll and starts watching for its
    // withdrawal; no poll goes out while it waits, and the melody keeps going until silenced.
    void pedidoNuevoSuenaYEspera() {
        CopiarMelodia();
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m.plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->Responder(RutaNuevos, TextoPedido(u"8001"_s));

        m.Arrancar(); // the first activation polls at once
        QVERIFY(m.estado.PedidoPendiente());
        QCOMPARE(m.estado.PedidoEnCurso, u"8001"_s);
        auto* ventana = m.escritorio->PedidoNuevoCargado();
        QVERIFY(ventana);
        QVERIFY(ventana->isVisible());
        QCOMPARE(ventana->windowTitle(), u"¡NUEVO PEDIDO! Bar Pepe"_s);
        QVERIFY(ventana->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(ventana->TimerColorFondo().isActive());
        QVERIFY(!m.Principal().TimerPedidos().isActive());
        QVERIFY(m.Principal().TimerPedActualizado().isActive());
        QCOMPARE(m.Principal().TimerPedActualizado().interval(), 20000);
        QTRY_VERIFY(m.mezclador.Sonando(FuenteSonido::Comandos));

        const auto polls = [this] {
            return PeticionesA(*backend, RutaNuevos).size();
        };
        QCOMPARE(polls(), 1);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(m.Sondear());
        }
        QCOMPARE(polls(), 1);

        // Silenced: the melody stops and the 5-second tick does not bring it back.
        ventana->SilenciarPedidoNuevo();
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));
        m.Principal().TimerMusica_Timer();
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));
        // Once the silence ends the tick rings again.
        ventana->TimerSilenciar().stop();
        m.Principal().TimerMusica_Timer();
        QVERIFY(m.mezclador.Sonando(FuenteSonido::Comandos));

        // Closing the desk with the order on screen is refused.
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        m.Principal().Form_QueryUnload();
        QVERIFY(!m.Principal().CerrandoPrograma());
        QVERIFY(m.dialogos.Textos().constLast().startsWith(u"Hay un pedido o mensaje"_s));
    }

    // The staff accept the order on screen with 15 minutes: the answer reaches the backend once,
    // the windows go, the melody stops and polling resumes.
    void aceptarCon15Minutos() {
        CopiarMelodia();
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m.plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        // An ESC/POS printer on slot 1 whose device is a file: the ticket bytes land there.
        const QString impresora = carpeta->Archivo(u"impresora.bin"_s);
        {
            QFile dispositivo(impresora);
            QVERIFY(dispositivo.open(QIODevice::WriteOnly));
        }
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"configimpresoras"_s, QJsonArray{ConstructorImpresoraJson::EscPos(
                                                            1, u"Barra"_s, u"file:"_s + impresora)
                                                            .Copias(1, 1)
                                                            .Json()});
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8003"_s));
        backend->Responder(RutaNuevos, "sin novedad");
        backend->Responder(RutaRespuesta, "ok");
        m.Arrancar();
        QVERIFY(m.estado.PedidoPendiente());
        FormPedidoNuevo* nuevo = m.escritorio->PedidoNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());

        QTest::mouseClick(nuevo->findChild<QPushButton*>(u"Aceptar"_s), Qt::LeftButton);
        auto* aceptar = m.escritorio->Ventanas().Cargada<FormAceptarPedido>();
        QVERIFY(aceptar && aceptar->isVisible());
        // While the accept window is open the 5-second tick does not ring.
        m.melodia().DetenerMelodia();
        m.Principal().TimerMusica_Timer();
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));

        auto* quince = aceptar->findChild<QPushButton*>(u"AceptarMinutos_2"_s);
        QCOMPARE(quince->text(), u"15 minutos"_s);
        QTest::mouseClick(quince, Qt::LeftButton);
        QVERIFY(EsperarSinRespuesta(m.estado));

        const QList<BackendFalso::Peticion> respuestas = PeticionesA(*backend, RutaRespuesta);
        QCOMPARE(respuestas.size(), 1);
        QVERIFY2(respuestas[0].consulta.startsWith(
                     u"a=31&o=8003&ak=Accepted&m=15_Minutos&dt=nousado&u=nousado&p=pg&re="_s),
                 qPrintable(respuestas[0].consulta));
        QVERIFY(respuestas[0].consulta.contains(u"&fha="_s));
        QVERIFY(!m.estado.PedidoPendiente());
        QVERIFY(!aceptar->isVisible());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(m.Principal().TimerPedidos().isActive());
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));
        QVERIFY(m.dialogos.Cajas().isEmpty());

        // One accepted customer ticket reached the printer: initialised, with the order and
        // its products, and cut.
        QVERIFY(EsperarVacia(m.escritorio->Cola(), 10000));
        const QByteArray ticket = LeerArchivo(impresora);
        QVERIFY(ticket.startsWith("\x1b@"));
        QVERIFY(ticket.contains("8003"));
        QVERIFY(ticket.contains("Pizza margarita"));
        QCOMPARE(ticket.count("\x1dVB\x00"), 1);
    }

    // The backend withdraws the order while the accept window is open: every window of the order
    // goes, the melody stops, polling resumes, and no answer is sent.
    void pedidoRetiradoPorElBackend() {
        CopiarMelodia();
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m.plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"intervaloescaneopedactualizado"_s, 20000);
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8004"_s));
        backend->Responder(RutaNuevos, "sin novedad");
        backend->ResponderEnCola(RutaEstadoPedido, "#1#");
        backend->Responder(RutaEstadoPedido, "#3#");
        m.Arrancar();
        FormPedidoNuevo* nuevo = m.escritorio->PedidoNuevoCargado();
        QVERIFY(nuevo && nuevo->isVisible());
        QTest::mouseClick(nuevo->findChild<QPushButton*>(u"Aceptar"_s), Qt::LeftButton);
        QWidget* aceptar = m.escritorio->Ventanas().Cargada<FormAceptarPedido>();
        QVERIFY(aceptar && aceptar->isVisible());

        // Still pending at the backend: nothing changes.
        m.Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m.escritorio->Seguimiento()));
        QVERIFY(m.estado.PedidoPendiente());
        QVERIFY(aceptar->isVisible());

        m.Principal().TimerPedActualizado_Timer();
        QVERIFY(EsperarComprobacion(m.escritorio->Seguimiento()));
        QVERIFY(!m.estado.PedidoPendiente());
        QVERIFY(!aceptar->isVisible());
        QVERIFY(!nuevo->isVisible());
        QVERIFY(!m.Principal().TimerPedActualizado().isActive());
        QVERIFY(m.Principal().TimerPedidos().isActive());
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));
        QVERIFY(PeticionesA(*backend, RutaRespuesta).isEmpty());
        QCOMPARE(PeticionesA(*backend, RutaEstadoPedido).size(), 2);
    }

    // A delivery order accepted automatically is answered at once with 0 minutes and shows no
    // window; polling goes on.
    void pedidoAceptadoAutomaticamente() {
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m.plataforma, 31, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        QJsonObject config = ConfigRestaurante(u"Bar Pepe"_s);
        config.insert(u"aceptarautodomicilio"_s, -1);
        backend->Responder(RutaConfig, Cuerpo(config));
        backend->ResponderEnCola(RutaNuevos, TextoPedido(u"8002"_s));
        backend->Responder(RutaRespuesta, "ok");

        m.Arrancar();
        QTRY_VERIFY(!m.estado.RespuestaEnCurso()); // the automatic answer ends on its own
        QVERIFY(!m.estado.PedidoPendiente());
        QVERIFY(!m.escritorio->PedidoNuevoCargado() ||
                !m.escritorio->PedidoNuevoCargado()->isVisible());
        QVERIFY(m.Principal().TimerPedidos().isActive());
        const QList<BackendFalso::Peticion> respuestas = PeticionesA(*backend, RutaRespuesta);
        QCOMPARE(respuestas.size(), 1);
        const QString respuesta = respuestas.constFirst().consulta;
        QVERIFY2(respuesta.contains(u"&m=0_Minutos"_s), qPrintable(respuesta));
        QVERIFY(respuesta.contains(u"8002"_s));
    }

    // The melody menu entry: started and stopped by hand, its caption following; disabled when
    // the configuration cancels all sound.
    void menuMusica() {
        CopiarMelodia();
        Mostrador m(*carpeta, backend->URLHttp(), backend->URLHttp());
        GuardarLogin(m.plataforma, 5, u"pw"_s, 1);
        LeerCredenciales(m.estado, m.plataforma);
        backend->Responder(RutaConfig, Cuerpo(ConfigRestaurante(u"Sushi"_s)));
        m.Arrancar();

        QAction& musica = m.Principal().Musica();
        QVERIFY(musica.isEnabled());
        QCOMPARE(musica.text(), u"Reproducir Música"_s);
        musica.trigger();
        QVERIFY(m.Principal().ReproduciendoMusica());
        QCOMPARE(musica.text(), u"Parar Música"_s);
        QTRY_VERIFY(m.mezclador.Sonando(FuenteSonido::Comandos));
        QCOMPARE(m.Principal().LabelInfo().text(), QString());
        musica.trigger();
        QVERIFY(!m.Principal().ReproduciendoMusica());
        QCOMPARE(musica.text(), u"Reproducir Música"_s);
        QVERIFY(!m.mezclador.Sonando(FuenteSonido::Comandos));

        QJsonObject sinSonido = ConfigRestaurante(u"Sushi"_s);
        sinSonido.insert(u"cancelarsonido"_s, 1);
        backend->Responder(RutaConfig, Cuerpo(sinSonido));
        m.dialogos.Responder(RespuestaDialogo::Aceptar);
        m.Principal().Actualizar_Click();
        QVERIFY(m.EsperarConfiguracion());
        QVERIFY(!musica.isEnabled());
    }

private:
    // The melodies sit next to the program; this desk's program folder is a temporary one.
    void CopiarMelodia() {
        const QString melodia = u"aviso_pedido.mp3"_s;
        QVERIFY(QFile::copy(QFileInfo(QStringLiteral(DESK_EJECUTABLE)).dir().filePath(melodia),
                            carpeta->Archivo(melodia)));
    }

    std::unique_ptr<CarpetaProgramaTemporal> carpeta;
    std::unique_ptr<BackendFalso> backend;
};

QTEST_MAIN(PruebaEscritorio)
#include "tst_escritorio.moc"
