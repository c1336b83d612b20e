/*
 * Runs the general settings window. The constructor builds the "General" tab, and AgregarPestanna
 * adds further tabs whose PaginaConfig callbacks IniciarValores and Aceptar run after the window's
 * own fields. The "Play" preview briefly writes the chosen mode and melody into
 * estado.ConfigGeneral and calls Melodia, then writes back the values in force; the ganchos track
 * whether a melody is playing. Aceptar checks the fields, runs the pages' stores, writes the
 * settings into memory and sends them asynchronously. guardando blocks further sends until
 * TerminarGuardado handles the answer.
 */
#include "settings/ui/FormConfig.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "platform/Dialogos.h"
#include "platform/ReproductorAudio.h"
#include "settings/PantallaImpresora.h"
#include "settings/PeticionesAjustes.h"
#include "settings/ui/FiltroTeclas.h"
#include "sound/ListaMelodias.h"
#include "sound/Melodia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormConfig::FormConfig(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                       Melodia& melodia, GanchosConfig ganchos, QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos), melodia(melodia),
      ganchos(std::move(ganchos)) {
    setWindowTitle(u"Configuración General"_s);

    auto* interfaz = new QGroupBox(u"Interfaz"_s, this);
    fuentePrinc = new QLineEdit(interfaz);
    fuentePrinc->setObjectName(u"txtTamannoFuentePrinc"_s);
    fuenteListas = new QLineEdit(interfaz);
    fuenteListas->setObjectName(u"txtTamannoFuenteListasCheck"_s);
    for (QLineEdit* caja : {fuentePrinc, fuenteListas}) {
        caja->setMaximumWidth(60);
        // Only typed keys are filtered; Aceptar still checks the text against its ranges.
        FiltroTeclas::Instalar(*caja, FiltroTeclas::Tipo::Entero);
    }
    auto* capaInterfaz = new QFormLayout(interfaz);
    capaInterfaz->addRow(u"Tamaño fuente datos principales:"_s, fuentePrinc);
    capaInterfaz->addRow(u"Tamaño fuente listados checks:"_s, fuenteListas);

    auto* audio = new QGroupBox(u"Audio"_s, this);
    auto* modo = new QGroupBox(u"Modo de reproducción"_s, audio);
    modo->setObjectName(u"ModoReproAudio"_s);
    optMCI = new QRadioButton(u"MCI"_s, modo);
    optMCI->setObjectName(u"OptModoRepro_0"_s);
    optMCI->setProperty("indice", 0);
    optWMP = new QRadioButton(u"WMP"_s, modo);
    optWMP->setObjectName(u"OptModoRepro_1"_s);
    optWMP->setProperty("indice", 1);
    auto* capaModo = new QHBoxLayout(modo);
    capaModo->addWidget(optMCI);
    capaModo->addWidget(optWMP);
    melodias = new QComboBox(audio);
    melodias->setObjectName(u"ComMelodias"_s);
    melodias->addItems(ListaMelodias());
    reproducir = new QPushButton(u"Play"_s, audio);
    reproducir->setObjectName(u"butReproducir"_s);
    volumen = new QSlider(Qt::Horizontal, audio);
    volumen->setObjectName(u"SliderVolumenWMP"_s);
    // Ranges from 0 to 100 and is stored as volumenmelodiawmp.
    volumen->setRange(0, 100);
    auto* filaMelodia = new QHBoxLayout;
    filaMelodia->addWidget(melodias, 1);
    filaMelodia->addWidget(reproducir);
    auto* capaAudio = new QFormLayout(audio);
    capaAudio->addRow(modo);
    capaAudio->addRow(u"Melodía:"_s, filaMelodia);
    capaAudio->addRow(u"Volumen (Solo WMP)"_s, volumen);

    auto* otros = new QGroupBox(u"Otros"_s, this);
    minimizar = new QCheckBox(u"Minimizar al iniciar y tras responder"_s, otros);
    minimizar->setObjectName(u"CheckMinimizarTrasResp"_s);
    auto* capaOtros = new QVBoxLayout(otros);
    capaOtros->addWidget(minimizar);

    aceptar = new QPushButton(u"Aceptar"_s, this);
    aceptar->setObjectName(u"butAceptarConfig"_s);
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"butCancelar"_s);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);

    pestannas = new QTabWidget(this);
    pestannas->setObjectName(u"PestannasConfig"_s);
    auto* general = new QWidget(pestannas);
    auto* capaGeneral = new QVBoxLayout(general);
    capaGeneral->addWidget(interfaz);
    capaGeneral->addWidget(audio);
    capaGeneral->addWidget(otros);
    pestannas->addTab(general, u"General"_s);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(pestannas);
    capa->addLayout(botones);

    connect(reproducir, &QPushButton::clicked, this, &FormConfig::Reproducir);
    // Each move changes the player's volume at once; the value goes into the settings only on
    // Aceptar.
    connect(volumen, &QSlider::valueChanged, this,
            [this](int valor) { this->melodia.Reproductor().PonerVolumen(valor); });
    connect(aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cancelar, &QPushButton::clicked, this, &FormConfig::Cancelar);
}

void FormConfig::AplicarTamannoFuenteLista(int puntos) {
    // Zero or negative sizes leave the melody list's font unchanged.
    if (puntos > 0) {
        QFont fuente = melodias->font();
        fuente.setPointSize(puntos);
        melodias->setFont(fuente);
    }
}

void FormConfig::AgregarPestanna(QWidget* pagina, const QString& titulo, PaginaConfig acciones) {
    pestannas->addTab(pagina, titulo);
    // paginas follow the tabs in order: page i is tab i + 1, after "General".
    paginas.push_back(std::move(acciones));
}

void FormConfig::IniciarValores() {
    const ConfigGeneral& c = estado.ConfigGeneral;
    fuentePrinc->setText(QString::number(c.tamannofuenteprincipales));
    fuenteListas->setText(QString::number(c.tamannofuentelistascheck));
    // Any other tiporeproaudio leaves the radio buttons as they were.
    if (c.tiporeproaudio == 0) {
        optMCI->setChecked(true);
    } else if (c.tiporeproaudio == 1) {
        optWMP->setChecked(true);
    }
    {
        // Showing the stored volume is not a move of the slider by the staff.
        const QSignalBlocker bloqueo(volumen);
        volumen->setValue(c.volumenmelodiawmp);
    }
    minimizar->setChecked(c.minimizartrasresp);
    // A stored melody that is missing from the list leaves the current choice in place.
    const int indice = melodias->findText(c.melodiapednuevo, Qt::MatchExactly);
    if (indice >= 0) {
        melodias->setCurrentIndex(indice);
    }
    // Pages are filled after the window's own fields, in the order they were added; pages without
    // iniciar are skipped.
    for (const PaginaConfig& pagina : paginas) {
        if (pagina.iniciar) {
            pagina.iniciar();
        }
    }
}

int FormConfig::ModoElegido() const {
    // Anything but WMP, including neither button being checked, counts as mode 0.
    return optWMP->isChecked() ? 1 : 0;
}

// Changes the settings in force before Melodia resolves the melody; its callers save those
// settings and put them back around it.
void FormConfig::Preparar(qint16 modo, const QString& nombre) {
    estado.ConfigGeneral.tiporeproaudio = modo;
    estado.ConfigGeneral.melodiapednuevo = nombre;
    melodia.Resolver();
}

void FormConfig::Reproducir() {
    // Saved so that the preview leaves the settings in force unchanged at the end.
    const qint16 modoEnVigor = estado.ConfigGeneral.tiporeproaudio;
    const QString melodiaEnVigor = estado.ConfigGeneral.melodiapednuevo;
    const bool sonando = ganchos.ReproduciendoMusica();
    if (sonando) {
        // A playing preview is stopped with the mode and melody it started with, not with the
        // current choice: if it started as WMP and MCI is then picked, the stop still uses WMP.
        Preparar(modoVistaPrevia, melodiaVistaPrevia);
        melodia.DetenerMelodia();
        ganchos.PonerReproduciendoMusica(false);
    } else {
        modoVistaPrevia = qint16(ModoElegido());
        melodiaVistaPrevia = melodias->currentText();
        Preparar(modoVistaPrevia, melodiaVistaPrevia);
        melodia.ReproducirMelodia();
        ganchos.PonerReproduciendoMusica(true);
    }
    Preparar(modoEnVigor, melodiaEnVigor);
    // The label flips between "Play" and "Stop" based on its current text.
    reproducir->setText(reproducir->text() == u"Play"_s ? u"Stop"_s : u"Play"_s);
}

void FormConfig::DetenerVistaPrevia() {
    // With nothing playing, the settings and the button label stay untouched.
    if (!ganchos.ReproduciendoMusica()) {
        return;
    }
    const qint16 modoEnVigor = estado.ConfigGeneral.tiporeproaudio;
    const QString melodiaEnVigor = estado.ConfigGeneral.melodiapednuevo;
    Preparar(modoVistaPrevia, melodiaVistaPrevia);
    melodia.DetenerMelodia();
    ganchos.PonerReproduciendoMusica(false);
    Preparar(modoEnVigor, melodiaEnVigor);
    reproducir->setText(u"Play"_s);
}

void FormConfig::Aceptar() {
    if (guardando) {
        return;
    }
    // The preview stops even when a field is then refused.
    DetenerVistaPrevia();
    if (fuentePrinc->text().isEmpty()) {
        dialogos.Avisar(u"Debe de introducir un tamaño de fuente de datos principales"_s,
                        IconoDialogo::Exclamacion);
        return;
    }
    // Text that does not parse falls into the range message below; for example "17" or "7" is
    // refused and "12" is accepted.
    const std::optional<qint16> principal = LeerEntero16(fuentePrinc->text());
    if (!principal || *principal < 8 || *principal > 16) {
        dialogos.Avisar(u"Debe de introducir un tamaño de fuente entre 8 y 16"_s,
                        IconoDialogo::Exclamacion);
        return;
    }
    const std::optional<qint16> listas = LeerEntero16(fuenteListas->text());
    if (!listas || *listas < 1 || *listas > 72) {
        dialogos.Avisar(u"Debe de introducir un tamaño de fuente de listados checks entre 1 y 72"_s,
                        IconoDialogo::Exclamacion);
        return;
    }
    // Pages store in tab order. The first one that returns false stops Aceptar here, after the
    // earlier pages have already stored and before the general settings change.
    for (const PaginaConfig& pagina : paginas) {
        if (pagina.guardar && !pagina.guardar()) {
            return;
        }
    }
    // Written before the request is built, so ConsultaGuardarConfigGeneral sends the new values.
    ConfigGeneral& c = estado.ConfigGeneral;
    c.tamannofuenteprincipales = *principal;
    c.tamannofuentelistascheck = *listas;
    c.minimizartrasresp = minimizar->isChecked();
    c.tiporeproaudio = qint16(ModoElegido());
    c.volumenmelodiawmp = qint16(volumen->value());
    c.melodiapednuevo = melodias->currentText();
    const QString consulta = ConsultaGuardarConfigGeneral(estado.Credenciales, c);
    // Cleared only by TerminarGuardado, so a second Aceptar in the meantime returns at the guard
    // above.
    guardando = true;
    aceptar->setEnabled(false);
    // Bound to the window: an answer arriving after it is gone is dropped.
    cliente.PeticionAsincrona(consulta, this, [this](const ClienteBackend::Respuesta& r) {
        // RespuestaNoLlego judges from the answer text whether the store reached the backend.
        TerminarGuardado(RespuestaNoLlego(r.texto));
    });
}

void FormConfig::TerminarGuardado(bool noLlego) {
    guardando = false;
    aceptar->setEnabled(true);
    // The melody and the fonts follow the new settings whatever the outcome, since those settings
    // are already in memory.
    melodia.Preparar();
    emit FuentesGuardadas();
    // On failure the window stays open, so Aceptar can be pressed again.
    if (noLlego) {
        dialogos.Informar(TextoSinConexionGuardar(), IconoDialogo::Exclamacion);
        emit GuardadoTerminado(false);
        return;
    }
    hide();
    emit GuardadoTerminado(true);
}

void FormConfig::Cancelar() {
    // The typed values are not applied; the next IniciarValores refills the controls from memory.
    DetenerVistaPrevia();
    hide();
}
