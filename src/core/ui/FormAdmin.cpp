#include "core/ui/FormAdmin.h"

#include "core/ui/TextoPlano.h"
#include "core/ui/Twips.h"

#include "core/AlmacenCredenciales.h"
#include "core/Estado.h"
#include "core/ui/Form1.h"
#include "core/ui/Logotipo.h"
#include "platform/Dialogos.h"
#include "platform/Plataforma.h"
#include "platform/Servicios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QColor Naranja(255, 153, 51);
// The height a single-line drop-down list takes with the default font.
constexpr int AltoComboTwips = 315;

// Labels have only a place: they take the size of their text.
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int izquierda,
                 int arriba) {
    auto* etiqueta = EtiquetaPlana(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->move(Pixeles(izquierda), Pixeles(arriba));
    etiqueta->adjustSize();
    return etiqueta;
}

QLineEdit* Caja(QWidget* padre, const QString& nombre, const QRect& lugar) {
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setGeometry(lugar);
    return caja;
}

QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto,
                   const QRect& lugar) {
    auto* boton = new QPushButton(texto, padre);
    boton->setObjectName(nombre);
    boton->setGeometry(lugar);
    Form1::PonerColorFondo(*boton, Naranja);
    return boton;
}

// A decimal 32-bit integer, blanks around it and a sign allowed. Exponents, decimals and
// hexadecimal are not ids, whatever a looser reading would make of them.
std::optional<qint32> LeerNumero(const QString& texto) {
    const QString limpio = texto.trimmed();
    for (qsizetype i = 0; i < limpio.size(); ++i) {
        const QChar c = limpio.at(i);
        const bool signo = i == 0 && (c == u'+' || c == u'-');
        if (!signo && (c < u'0' || c > u'9')) {
            return std::nullopt;
        }
    }
    bool valido = false;
    const int numero = limpio.toInt(&valido, 10);
    if (!valido) {
        return std::nullopt;
    }
    return qint32(numero);
}

} // namespace

FormAdmin::FormAdmin(Estado& estado, const Servicios& servicios, RutasAccesoDirecto rutas,
                     AccionesAdmin acciones, QWidget* parent)
    : QWidget(parent), estado(estado), plataforma(servicios.plataforma),
      dialogos(servicios.dialogos), rutas(std::move(rutas)), acciones(std::move(acciones)) {
    setObjectName(u"FormAdmin"_s);
    setWindowTitle(u"Admin"_s);
    setWindowIcon(IconoPrograma());
    setFixedSize(Pixeles(AnchoTwips), Pixeles(AltoTwips));

    CrearControles();
    connect(botVerpass, &QPushButton::clicked, this, &FormAdmin::botVerpass_Click);
    connect(butAceptar, &QPushButton::clicked, this, &FormAdmin::butAceptar_Click);
    Form_Load();
}

FormAdmin::~FormAdmin() = default;

void FormAdmin::CrearControles() {
    label1 = Etiqueta(this, u"Label1"_s, u"Id Establecimiento:"_s, 360, 600);
    txtIdEstablecimiento = Caja(this, u"txtIdEstablecimiento"_s, Rectangulo(1920, 480, 2415, 375));
    label2 = Etiqueta(this, u"Label2"_s, u"Password:"_s, 960, 1440);
    txtPassword = Caja(this, u"txtPassword"_s, Rectangulo(1920, 1320, 2415, 375));
    txtPassword->setEchoMode(QLineEdit::Password);
    // The mask is "*" on every style, not the style's own dot.
    txtPassword->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    botVerpass = Boton(this, u"botVerpass"_s, u"Ver"_s, Rectangulo(4560, 1320, 735, 375));

    label5 = Etiqueta(this, u"Label5"_s, u"Num. Config:"_s, 840, 2160);
    comboNumConfig = new QComboBox(this);
    comboNumConfig->setObjectName(u"ComboNumConfig"_s);
    comboNumConfig->setEditable(false);
    comboNumConfig->setGeometry(Rectangulo(1920, 2160, 975, AltoComboTwips));

    butAceptar = Boton(this, u"butAceptar"_s, u"Aceptar"_s, Rectangulo(1920, 2880, 2055, 495));

    checkInicioWindows = new QCheckBox(u"Incluir en Inicio Windows"_s, this);
    checkInicioWindows->setObjectName(u"CheckInicioWindows"_s);
    checkInicioWindows->setGeometry(Rectangulo(1920, 3600, 2415, 375));

    label4 = Etiqueta(this, u"Label4"_s, u"Versión:"_s, 3960, 4440);
    label3 = Etiqueta(this, u"Label3"_s, QString(), 4800, 4440);
}

void FormAdmin::Form_Load() {
    label3->setText(QString::fromLatin1(VersionPrograma));
    label3->adjustSize();

    const Credenciales& credenciales = estado.Credenciales;
    checkInicioWindows->setChecked(credenciales.idEstablecimiento > 0 &&
                                   credenciales.noIniciarConSistema != 1);

    for (int numero = 1; numero <= 9; ++numero) {
        comboNumConfig->addItem(QString::number(numero));
    }
    // A number outside the list selects nothing.
    comboNumConfig->setCurrentIndex(
        comboNumConfig->findText(QString::number(credenciales.numconfig)));
}

void FormAdmin::botVerpass_Click() {
    const bool oculta = txtPassword->echoMode() == QLineEdit::Password;
    txtPassword->setEchoMode(oculta ? QLineEdit::Normal : QLineEdit::Password);
    botVerpass->setText(oculta ? u"Ocul."_s : u"Ver"_s);
}

void FormAdmin::butAceptar_Click() {
    if (entrando) {
        return;
    }
    if (txtIdEstablecimiento->text().isEmpty() || txtPassword->text().isEmpty()) {
        dialogos.Avisar(u"Debe introducir Id Establecimiento y Password"_s,
                        IconoDialogo::Exclamacion, u"Error"_s);
        return;
    }

    // A refresh already on its way would answer with the old credentials: the login waits for it
    // instead of reporting wrong data that may be right.
    if (acciones.DescargaEnCurso()) {
        dialogos.Avisar(TextoDescargaEnCurso(), IconoDialogo::Informacion);
        return;
    }

    // The download reads the credentials from the state, so they change before it; a failed
    // login leaves them there for the rest of the run but never in config.txt.
    Credenciales& credenciales = estado.Credenciales;
    if (const auto id = LeerNumero(txtIdEstablecimiento->text())) {
        credenciales.idEstablecimiento = *id;
    }
    credenciales.password = txtPassword->text();
    credenciales.passwordCodificada =
        CodificarPassword(credenciales.password, plataforma.ClaveConfig());
    if (comboNumConfig->currentIndex() >= 0) {
        credenciales.numconfig = qint16(comboNumConfig->currentText().toInt());
    }

    // Until the backend has answered, a second "Aceptar" sends nothing.
    entrando = true;
    const QPointer<FormAdmin> yo(this);
    acciones.ObtenerConfiguracion([yo](bool aceptadas) {
        if (yo) {
            yo->entrando = false;
            yo->TrasDescarga(aceptadas);
        }
    });
}

void FormAdmin::TrasDescarga(bool aceptadas) {
    if (!aceptadas) {
        dialogos.Abrir(u"Datos erróneos"_s, BotonesDialogo::Aceptar, IconoDialogo::Exclamacion,
                       u"Error"_s, nullptr, {});
        return;
    }
    emit ConfiguracionAceptada();
    // Read again: the state may have changed while the download was on its way.
    Credenciales& credenciales = estado.Credenciales;
    const bool conSesion = checkInicioWindows->isChecked();
    credenciales.noIniciarConSistema = conSesion ? 0 : 1;
    if (conSesion) {
        RegistrarInicioWindows(estado, plataforma, rutas);
    } else {
        QuitarInicioWindows(plataforma, rutas);
    }
    if (const ErrorEjecucion error = GuardarCredenciales(estado, credenciales, plataforma);
        error.HayError()) {
        estado.MostrarInfo(error.descripcion);
    }
    txtIdEstablecimiento->clear();
    txtPassword->clear();
    hide();
}

QString TextoDescargaEnCurso() {
    return u"El programa está descargando la configuración en este momento. Espere unos "
           u"segundos y vuelva a intentarlo."_s;
}
