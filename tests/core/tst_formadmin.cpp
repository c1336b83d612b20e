// The login window: its controls, the password display, and a login that is kept only when the
// backend accepts it.

#include "core/AlmacenCredenciales.h"
#include "core/Estado.h"
#include "core/IntegracionEscritorio.h"
#include "core/Texto1252.h"
#include "core/ui/FormAdmin.h"
#include "support/ServiciosPrueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QColor Naranja(255, 153, 51);
const QString TextoFaltan = u"Debe introducir Id Establecimiento y Password"_s;
const QString TextoErroneos = u"Datos erróneos"_s;

// Reads the whole file, or gives nullopt when it cannot be opened. Comparing two results before
// and after a login shows whether the file was touched, and two missing files also compare equal.
std::optional<QByteArray> Leer(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return archivo.readAll();
}

// st_mode's permission bits, or -1 when the file is missing.
int Modo(const QString& ruta) {
    struct stat datos {};
    // The mask keeps the permission bits (setuid, setgid, sticky included) and drops the file
    // type, so a regular file with st_mode 0100644 gives 0644.
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? int(datos.st_mode & 07777)
                                                                    : -1;
}

QColor ColorFondo(QWidget& control) {
    // Samples the rendered control 4 pixels in from the right edge and 4 down from the top, inside
    // the border and away from any centred caption.
    const QImage imagen = control.grab().toImage();
    return imagen.pixelColor(imagen.width() - 4, 4);
}

// The credentials fields a login may change or must keep, for comparing whole records.
bool Iguales(const Credenciales& a, const Credenciales& b) {
    return a.idEstablecimiento == b.idEstablecimiento && a.password == b.password &&
           a.impresoraAntigua == b.impresoraAntigua && a.textoReservado == b.textoReservado &&
           a.passwordCodificada == b.passwordCodificada &&
           a.noIniciarConSistema == b.noIniciarConSistema && a.metcon == b.metcon &&
           a.numconfig == b.numconfig;
}

// The login window on the shared services, with a stored config.txt and a configuration
// download scripted to accept or refuse the credentials it is given.
struct VentanaLogin : ServiciosPrueba {
    // The stored record gets values unlike a fresh one (metcon 1, a printer name, reserved text)
    // so that loginCorrecto can see the login keeps them. Its numconfig 2 is what controles
    // expects the combo to show.
    VentanaLogin() : ServiciosPrueba(u"https://x/api/"_s, u"http://x/api/"_s) {
        almacenadas.idEstablecimiento = 5;
        almacenadas.password = u"vieja"_s;
        // The stored encoded password uses the same platform key as the checks in loginCorrecto,
        // so decoding round-trips.
        almacenadas.passwordCodificada = CodificarPassword(u"vieja"_s, plataforma.ClaveConfig());
        almacenadas.impresoraAntigua = u"Epson TM"_s;
        almacenadas.textoReservado = u"reservado"_s;
        almacenadas.metcon = 1;
        almacenadas.numconfig = 2;
    }

    // Writes the stored record to config.txt and loads it, as the start-up does.
    void Guardar() {
        // On failure QVERIFY returns from Guardar only; the failure is still recorded for the
        // running test.
        QVERIFY(!GuardarCredenciales(almacenadas, plataforma).HayError());
        // Loads the written record into estado, so Guardar must run before Abrir for the form to
        // see it.
        LeerCredenciales(estado, plataforma);
    }

    // Each call builds a new FormAdmin owned by the fixture and replaces any earlier one.
    FormAdmin& Abrir() {
        AccionesAdmin acciones;
        // Answers from the event loop, as the real download does.
        acciones.ObtenerConfiguracion = [this](std::function<void(bool)> fin) {
            pasos.append(u"ObtenerConfiguracion"_s);
            // Snapshots the credentials at the moment of the request, before the form can change
            // or restore them afterwards.
            vistas = estado.Credenciales;
            ++descargas;
            // The answer is posted with the form as context, so it arrives only once control
            // returns to the event loop. It reads aceptar at that time, not when the request was
            // made.
            QTimer::singleShot(0, form.get(), [this, fin = std::move(fin)] {
                --descargas;
                fin(aceptar);
            });
        };
        // Always reports no download in progress, so in clicDuranteLaDescarga the second click
        // cannot be refused through this hook.
        acciones.DescargaEnCurso = [] {
            return false;
        };
        form = std::make_unique<FormAdmin>(estado, servicios, rutas, acciones);
        // Records the accepted configuration in pasos after the download step, so tests can check
        // both the order and the count.
        QObject::connect(form.get(), &FormAdmin::ConfiguracionAceptada,
                         [this] { pasos.append(u"AplicarConfiguracion"_s); });
        // Shown so that isVisible() and grabbing work in the tests.
        form->show();
        return *form;
    }

    template <class T> T& Control(const QString& nombre) {
        // Looks the control up by object name. A missing control ends the whole run through
        // qFatal, because a reference cannot be returned without an object.
        T* control = form->findChild<T*>(nombre);
        if (!control) {
            qFatal("no control %s", qPrintable(nombre));
        }
        return *control;
    }
    QLineEdit& Id() { return Control<QLineEdit>(u"txtIdEstablecimiento"_s); }
    QLineEdit& Password() { return Control<QLineEdit>(u"txtPassword"_s); }
    QComboBox& Combo() { return Control<QComboBox>(u"ComboNumConfig"_s); }
    QCheckBox& Inicio() { return Control<QCheckBox>(u"CheckInicioWindows"_s); }

    // As typed (insert() rather than key clicks, which only carry Latin-1).
    void Escribir(const QString& id, const QString& password) {
        // Clearing first keeps earlier text out, because insert() adds at the cursor.
        Id().clear();
        Password().clear();
        Id().insert(id);
        Password().insert(password);
    }
    // Clicks without waiting, so clicDuranteLaDescarga can press again while an answer is still
    // pending.
    void Pulsar() { QTest::mouseClick(&Control<QPushButton>(u"butAceptar"_s), Qt::LeftButton); }
    // "Aceptar", then the end of the download it started, if any.
    void Aceptar() {
        Pulsar();
        // Waits up to 20 s for every posted answer to run. When the click started no download,
        // descargas is already 0 and this returns at once.
        QVERIFY(QTest::qWaitFor([this] { return descargas == 0; }, 20000));
    }

    QString Config() const { return carpeta.Archivo(u"config.txt"_s); }

    // loginCorrecto expects no InfoCambiada. configNoGuardadaSeMuestra expects exactly one, whose
    // first argument names config.txt.
    QSignalSpy info{&estado, &Estado::InfoCambiada};
    // Members are initialised after the base class, so plataforma is ready here.
    RutasAccesoDirecto rutas = CalcularRutasAcceso(plataforma);
    Credenciales almacenadas;

    bool aceptar = true;
    int descargas = 0; // downloads on their way
    QStringList pasos;
    // Overwritten by each download request.
    Credenciales vistas; // the credentials the download was made with
    // Declared last, so it is destroyed before the other members and before the base services it
    // refers to. Any answer still posted with it as context is then dropped.
    std::unique_ptr<FormAdmin> form;
};

} // namespace

class PruebaFormAdmin : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controles_data();
    void controles();
    void ventanaAlCargar();
    void numeroDeConfiguracion_data();
    void numeroDeConfiguracion();
    void inicioConLaSesionAlCargar_data();
    void inicioConLaSesionAlCargar();
    void verYOcultarPassword();

    void faltanDatos_data();
    void faltanDatos();
    void datosErroneosNoTocanConfig();
    void idQueNoEsNumero_data();
    void idQueNoEsNumero();
    void loginCorrecto_data();
    void loginCorrecto();
    void clicDuranteLaDescarga();
    void configNoGuardadaSeMuestra();

private:
    std::unique_ptr<VentanaLogin> e;
};

void PruebaFormAdmin::init() {
    // A fresh fixture for every test and data row, so no state carries over.
    e = std::make_unique<VentanaLogin>();
    QVERIFY(e->carpeta.Valida());
}

void PruebaFormAdmin::cleanup() {
    if (!e) {
        return;
    }
    // An answer left over means a box the test expected never appeared.
    const qsizetype sobrantes = e->dialogos.RespuestasPendientes();
    // Reset before the comparison, since a failing QCOMPARE returns and would otherwise skip
    // destroying the window.
    e.reset();
    QCOMPARE(sobrantes, 0);
}

void PruebaFormAdmin::controles_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto");
    // Labels have only a place: an empty size means "as large as the text".
    QTest::addColumn<QRect>("lugar");
    QTest::addColumn<QColor>("fondo"); // invalid: the style's own

    // A default QSize is (-1, -1), so the rect's size().isEmpty() is true. That is how controles
    // tells labels apart.
    const QSize alTexto;
    QTest::newRow("Label1") << u"Label1"_s << u"Id Establecimiento:"_s
                            << QRect(QPoint(24, 40), alTexto) << QColor();
    QTest::newRow("txtIdEstablecimiento")
        << u"txtIdEstablecimiento"_s << QString() << QRect(128, 32, 161, 25) << QColor();
    QTest::newRow("Label2") << u"Label2"_s << u"Password:"_s << QRect(QPoint(64, 96), alTexto)
                            << QColor();
    QTest::newRow("txtPassword") << u"txtPassword"_s << QString() << QRect(128, 88, 161, 25)
                                 << QColor();
    // Only the two buttons expect the orange background; the other rows keep the style's own.
    QTest::newRow("botVerpass") << u"botVerpass"_s << u"Ver"_s << QRect(304, 88, 49, 25) << Naranja;
    QTest::newRow("Label5") << u"Label5"_s << u"Num. Config:"_s << QRect(QPoint(56, 144), alTexto)
                            << QColor();
    // Shows "2" because the stored record has numconfig 2.
    QTest::newRow("ComboNumConfig")
        << u"ComboNumConfig"_s << u"2"_s << QRect(128, 144, 65, 21) << QColor();
    QTest::newRow("butAceptar") << u"butAceptar"_s << u"Aceptar"_s << QRect(128, 192, 137, 33)
                                << Naranja;
    QTest::newRow("CheckInicioWindows") << u"CheckInicioWindows"_s << u"Incluir en Inicio Windows"_s
                                        << QRect(128, 240, 161, 25) << QColor();
    QTest::newRow("Label4") << u"Label4"_s << u"Versión:"_s << QRect(QPoint(264, 296), alTexto)
                            << QColor();
    QTest::newRow("Label3") << u"Label3"_s << u"1.6.2"_s << QRect(QPoint(320, 296), alTexto)
                            << QColor();
}

void PruebaFormAdmin::controles() {
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    QFETCH(QRect, lugar);
    QFETCH(QColor, fondo);

    e->Guardar();
    FormAdmin& form = e->Abrir();
    // Waits for exposure so that geometry is settled and grab() renders real pixels.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget& control = e->Control<QWidget>(nombre);
    QVERIFY(control.isVisible());
    // QComboBox has no "text" property, so its current item is read instead. The line edits give
    // an empty text because the boxes start empty.
    const QString mostrado = qobject_cast<QComboBox*>(&control)
                                 ? qobject_cast<QComboBox*>(&control)->currentText()
                                 : control.property("text").toString();
    QCOMPARE(mostrado, texto);
    // A label must sit at its place and be exactly its sizeHint. Every other control must match
    // the whole rect.
    if (lugar.size().isEmpty()) {
        QCOMPARE(control.pos(), lugar.topLeft());
        QCOMPARE(control.size(), control.sizeHint());
    } else {
        QCOMPARE(control.geometry(), lugar);
    }
    if (fondo.isValid()) {
        QCOMPARE(ColorFondo(control), fondo);
    }
    // Every control fits in the window.
    QVERIFY(form.rect().contains(control.geometry()));
}

void PruebaFormAdmin::ventanaAlCargar() {
    // Stored credentials never reach the boxes.
    e->Guardar();
    FormAdmin& form = e->Abrir();
    QCOMPARE(form.windowTitle(), u"Admin"_s);
    QCOMPARE(e->Id().text(), QString());
    QCOMPARE(e->Password().text(), QString());

    // Plain ASCII, so key clicks are enough here.
    QTest::keyClicks(&e->Password(), u"abc"_s);
    QCOMPARE(e->Password().echoMode(), QLineEdit::Password);
    // One mask character per typed character: "abc" shows as three stars.
    QCOMPARE(e->Password().displayText(), u"***"_s);
}

void PruebaFormAdmin::numeroDeConfiguracion_data() {
    QTest::addColumn<int>("almacenado");
    QTest::addColumn<QString>("elegido");
    QTest::newRow("1") << 1 << u"1"_s;
    QTest::newRow("7") << 7 << u"7"_s;
    QTest::newRow("9") << 9 << u"9"_s;
    // Outside the list (only an unrepaired state holds one): nothing is selected.
    QTest::newRow("12") << 12 << QString();
}

void PruebaFormAdmin::numeroDeConfiguracion() {
    QFETCH(int, almacenado);
    QFETCH(QString, elegido);
    // Set in memory only, without Guardar, so no config.txt is involved.
    e->estado.Credenciales.numconfig = qint16(almacenado);
    e->Abrir();

    QStringList elementos;
    for (int i = 0; i < e->Combo().count(); ++i) {
        elementos.append(e->Combo().itemText(i));
    }
    QCOMPARE(elementos,
             (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}));
    // Not editable, so only the nine listed values can be chosen.
    QVERIFY(!e->Combo().isEditable());
    QCOMPARE(e->Combo().currentText(), elegido);
}

// The rows expect the box unchecked for id 0 or -4 whatever the flag, and for id 5 unchecked only
// with flag 1.
void PruebaFormAdmin::inicioConLaSesionAlCargar_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("noIniciar");
    QTest::addColumn<bool>("marcada");
    QTest::newRow("sin id") << 0 << 0 << false;
    QTest::newRow("id negativo") << -4 << 0 << false;
    QTest::newRow("id y bandera 0") << 5 << 0 << true;
    QTest::newRow("id y bandera 1") << 5 << 1 << false;
    // Only 1 means "do not start".
    QTest::newRow("id y bandera 2") << 5 << 2 << true;
}

void PruebaFormAdmin::inicioConLaSesionAlCargar() {
    QFETCH(int, id);
    QFETCH(int, noIniciar);
    QFETCH(bool, marcada);
    e->estado.Credenciales.idEstablecimiento = id;
    e->estado.Credenciales.noIniciarConSistema = qint16(noIniciar);
    e->Abrir();
    QCOMPARE(e->Inicio().isChecked(), marcada);
}

void PruebaFormAdmin::verYOcultarPassword() {
    e->Abrir();
    auto& boton = e->Control<QPushButton>(u"botVerpass"_s);
    QTest::keyClicks(&e->Password(), u"s3creta"_s);

    QTest::mouseClick(&boton, Qt::LeftButton);
    QCOMPARE(boton.text(), u"Ocul."_s);
    QCOMPARE(e->Password().echoMode(), QLineEdit::Normal);
    QCOMPARE(e->Password().displayText(), u"s3creta"_s);

    QTest::mouseClick(&boton, Qt::LeftButton);
    QCOMPARE(boton.text(), u"Ver"_s);
    QCOMPARE(e->Password().echoMode(), QLineEdit::Password);
    QCOMPARE(e->Password().displayText(), u"*******"_s);
    // Toggling changes only how the password is shown, never the text itself.
    QCOMPARE(e->Password().text(), u"s3creta"_s);
}

void PruebaFormAdmin::faltanDatos_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("password");
    QTest::newRow("sin id") << QString() << u"clave"_s;
    QTest::newRow("sin password") << u"321"_s << QString();
    QTest::newRow("nada") << QString() << QString();
}

void PruebaFormAdmin::faltanDatos() {
    QFETCH(QString, id);
    QFETCH(QString, password);
    e->Guardar();
    // File bytes and in-memory credentials are taken before the form opens, to prove a refused
    // click changes neither.
    const auto antes = Leer(e->Config());
    const Credenciales credenciales = e->estado.Credenciales;
    FormAdmin& form = e->Abrir();
    e->Escribir(id, password);

    // One answer for the one expected box; cleanup fails if it is left unused.
    e->dialogos.Responder(RespuestaDialogo::Aceptar);
    // No download starts here, so descargas stays 0 and the wait ends at once.
    e->Aceptar();

    QCOMPARE(e->dialogos.Cajas().size(), 1);
    const auto& caja = e->dialogos.Cajas().at(0);
    QCOMPARE(caja.texto, TextoFaltan);
    QCOMPARE(caja.icono, IconoDialogo::Exclamacion);
    QCOMPARE(caja.titulo, u"Error"_s);
    QCOMPARE(caja.botones, BotonesDialogo::Aceptar);
    // An empty pasos means neither a download nor ConfiguracionAceptada happened.
    QCOMPARE(e->pasos, QStringList());
    QVERIFY(Iguales(e->estado.Credenciales, credenciales));
    QCOMPARE(Leer(e->Config()), antes);
    QVERIFY(form.isVisible());
    QCOMPARE(e->Id().text(), id);
}

void PruebaFormAdmin::datosErroneosNoTocanConfig() {
    e->Guardar();
    // Creates the startup entry beforehand, so the test can see that a refused login leaves it in
    // place.
    RegistrarInicioWindows(e->estado, e->plataforma, e->rutas);
    const auto antes = Leer(e->Config());
    QVERIFY(antes);
    FormAdmin& form = e->Abrir();
    e->Escribir(u"321"_s, u"nueva"_s);
    // Index 6 of the list 1..9 is "7", hence numconfig 7 below.
    e->Combo().setCurrentIndex(6);
    // Unticked, yet noIniciarConSistema must stay 0 and no platform operation may run.
    e->Inicio().setChecked(false);
    // The scripted download refuses whatever credentials it is given.
    e->aceptar = false;
    // Cleared so that only operations caused by this click are counted.
    e->plataforma.operaciones.clear();

    e->dialogos.Responder(RespuestaDialogo::Aceptar);
    e->Aceptar();

    QCOMPARE(e->dialogos.Textos(), QStringList{TextoErroneos});
    QCOMPARE(e->dialogos.Cajas().at(0).icono, IconoDialogo::Exclamacion);
    QCOMPARE(e->dialogos.Cajas().at(0).titulo, u"Error"_s);
    QCOMPARE(Leer(e->Config()), antes);
    // The download was made with what was typed, and that stays for the rest of the run.
    const QString codificada = CodificarPassword(u"nueva"_s, e->plataforma.ClaveConfig());
    // Both the snapshot taken by the download and the state left afterwards must hold the typed
    // values.
    for (const Credenciales& c : {e->vistas, e->estado.Credenciales}) {
        QCOMPARE(c.idEstablecimiento, 321);
        QCOMPARE(c.password, u"nueva"_s);
        QCOMPARE(c.passwordCodificada, codificada);
        QCOMPARE(c.numconfig, qint16(7));
        QCOMPARE(c.noIniciarConSistema, qint16(0));
    }
    QCOMPARE(e->pasos, QStringList{u"ObtenerConfiguracion"_s});
    // Start with the session is left alone, and the window stays as it was.
    QCOMPARE(e->plataforma.operaciones, QStringList());
    QVERIFY(QFileInfo::exists(e->rutas.inicio));
    QVERIFY(form.isVisible());
    QCOMPARE(e->Id().text(), u"321"_s);
    QCOMPARE(e->Password().text(), u"nueva"_s);
}

void PruebaFormAdmin::idQueNoEsNumero_data() {
    // The stored id is 5.
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<int>("id");
    QTest::newRow("12a") << u"12a"_s << 5;
    QTest::newRow("42") << u"42"_s << 42;
    QTest::newRow("blancos alrededor") << u" 42 "_s << 42;
    QTest::newRow("con signo +") << u"+42"_s << 42;
    QTest::newRow("con signo -") << u"-7"_s << -7;
    QTest::newRow("solo blancos") << u"  "_s << 5;
    QTest::newRow("decimal") << u"1.5"_s << 5;
    QTest::newRow("exponente") << u"1e3"_s << 5;
    QTest::newRow("hexadecimal") << u"0x1F"_s << 5;
    QTest::newRow("blanco en medio") << u"4 2"_s << 5;
    QTest::newRow("máximo de 32 bits") << u"2147483647"_s << 2147483647;
    QTest::newRow("pasa de 32 bits") << u"2147483648"_s << 5;
}

void PruebaFormAdmin::idQueNoEsNumero() {
    QFETCH(QString, escrito);
    QFETCH(int, id);
    e->Guardar();
    e->Abrir();
    e->Escribir(escrito, u"nueva"_s);

    // The download accepts by default, so no box is expected and no answer is queued.
    e->Aceptar();

    QCOMPARE(e->dialogos.Textos(), QStringList());
    QCOMPARE(e->vistas.idEstablecimiento, id);
    QCOMPARE(e->vistas.password, u"nueva"_s);
    const auto guardado = Leer(e->Config());
    QVERIFY(guardado);
    // The id written to config.txt matches the one sent with the download.
    QCOMPARE(DecodificarRegistroCredenciales(*guardado).idEstablecimiento, id);
}

void PruebaFormAdmin::loginCorrecto_data() {
    QTest::addColumn<bool>("marcada");
    QTest::newRow("incluir en el inicio") << true;
    QTest::newRow("no incluir") << false;
}

void PruebaFormAdmin::loginCorrecto() {
    QFETCH(bool, marcada);
    // Stored flag 1 when the box will be ticked, so the box loads as the opposite of what the test
    // sets and ticking really changes it.
    e->almacenadas.noIniciarConSistema = marcada ? 1 : 0;
    e->Guardar();
    // The desk has been starting with the session (or not) until now.
    if (!marcada) {
        // Stored flag 0 means starting with the session, so the startup entry is created for the
        // unticked row to remove.
        RegistrarInicioWindows(e->estado, e->plataforma, e->rutas);
    }
    const auto escritorioAntes = Leer(e->rutas.escritorio);
    // Left readable by everybody (an older version, a copy): the login's write closes it.
    QVERIFY(QFile::setPermissions(e->Config(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup |
                                                   QFileDevice::ReadOther));
    QCOMPARE(Modo(e->Config()), 0644);
    FormAdmin& form = e->Abrir();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(e->Inicio().isChecked(), !marcada);
    e->Inicio().setChecked(marcada);
    // Holds ñ and €, both encodable in windows-1252, so AWindows1252 yields the bytes a plain-text
    // password would leave in the file.
    const QString password = u"Clave ñ€ 7"_s;
    e->Escribir(u"321"_s, password);
    // Index 2 of 1..9 is "3", checked as numconfig 3 below.
    e->Combo().setCurrentIndex(2);

    e->Aceptar();

    QCOMPARE(e->dialogos.Textos(), QStringList());
    QCOMPARE(e->pasos, (QStringList{u"ObtenerConfiguracion"_s, u"AplicarConfiguracion"_s}));

    const auto bytes = Leer(e->Config());
    QVERIFY(bytes);
    QVERIFY(!bytes->contains(AWindows1252(password)));
    QCOMPARE(Modo(e->Config()), 0600);
    const Credenciales guardadas = DecodificarRegistroCredenciales(*bytes);
    QCOMPARE(guardadas.idEstablecimiento, 321);
    // The file holds only the encoded password; the plain field is written empty.
    QCOMPARE(guardadas.password, QString());
    QCOMPARE(guardadas.passwordCodificada,
             CodificarPassword(password, e->plataforma.ClaveConfig()));
    QCOMPARE(DecodificarPassword(guardadas.passwordCodificada, e->plataforma.ClaveConfig()),
             password);
    QCOMPARE(guardadas.numconfig, qint16(3));
    // Ticked (start with the session) is stored as 0, unticked as 1.
    QCOMPARE(guardadas.noIniciarConSistema, qint16(marcada ? 0 : 1));
    // What the login does not set is kept.
    QCOMPARE(guardadas.metcon, qint16(1));
    QCOMPARE(guardadas.impresoraAntigua, u"Epson TM"_s);
    QCOMPARE(guardadas.textoReservado, u"reservado"_s);
    // In memory the password stays usable for the requests.
    QCOMPARE(e->estado.Credenciales.password, password);
    QCOMPARE(e->estado.Credenciales.noIniciarConSistema, qint16(marcada ? 0 : 1));

    if (marcada) {
        // Ticked: the startup entry holds the same bytes as the desktop shortcut. Unticked: the
        // startup entry is gone and the shortcut is unchanged.
        const auto escritorio = Leer(e->rutas.escritorio);
        QVERIFY(escritorio);
        QCOMPARE(Leer(e->rutas.inicio), escritorio);
    } else {
        QVERIFY(!QFileInfo::exists(e->rutas.inicio));
        QVERIFY(escritorioAntes);
        QCOMPARE(Leer(e->rutas.escritorio), escritorioAntes);
    }
    QCOMPARE(e->info.count(), 0);

    // After a successful login both boxes are emptied and the window hidden.
    QCOMPARE(e->Id().text(), QString());
    QCOMPARE(e->Password().text(), QString());
    QVERIFY(!form.isVisible());
}

void PruebaFormAdmin::clicDuranteLaDescarga() {
    // A click while the download is on its way must not log in again.
    e->Guardar();
    e->Abrir();
    e->Escribir(u"321"_s, u"nueva"_s);

    e->Pulsar();
    // One request made, with its answer still waiting in the event loop.
    QCOMPARE(e->descargas, 1);
    e->Pulsar();
    // Aceptar clicks once more before waiting, so the button is pressed twice while the first
    // answer can still be pending. pasos must still show one download and one apply.
    e->Aceptar();

    QCOMPARE(e->pasos, (QStringList{u"ObtenerConfiguracion"_s, u"AplicarConfiguracion"_s}));
    QCOMPARE(e->dialogos.Textos(), QStringList());
}

void PruebaFormAdmin::configNoGuardadaSeMuestra() {
    // A folder where config.txt should be: not even root can write it.
    QVERIFY(QDir().mkpath(e->Config()));
    FormAdmin& form = e->Abrir();
    e->Inicio().setChecked(false);
    e->Escribir(u"321"_s, u"nueva"_s);

    e->Aceptar();

    QCOMPARE(e->dialogos.Textos(), QStringList());
    // The failed save is reported once through InfoCambiada rather than a box, since no dialog
    // text is expected.
    QCOMPARE(e->info.count(), 1);
    QVERIFY2(e->info.at(0).at(0).toString().contains(u"config.txt"_s),
             qPrintable(e->info.at(0).at(0).toString()));
    // The login holds for this run.
    QCOMPARE(e->estado.Credenciales.idEstablecimiento, 321);
    QVERIFY(!form.isVisible());
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(PruebaFormAdmin)
#include "tst_formadmin.moc"
