/*
 * Builds and runs one tab of the printer screen for a single slot: an editable printer list, copy
 * counts, a choice between the driver type "DW" and the ESC/POS type "EP" whose settings frame
 * appears only when chosen, and, from slot 2 on, a kitchen check box. Elegir and ElegirTipo keep
 * the enabled copy boxes and the visible frame in step with the chosen printer and type. Cargar
 * fills the widgets from a stored configuration while the tab's own signals are blocked, so
 * loading is not reported as a staff choice. Valores reads every widget back as raw text for the
 * owning window to check, and staff actions reach that window only through the tab's signals.
 */
#include "settings/ui/PestannaImpresora.h"

#include "core/ui/TextoPlano.h"
#include "settings/ui/FiltroTeclas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The line edit starts with inicial; a key filter is installed only when filtro is given, so the
// font, connection and command boxes take any text.
QLineEdit* Caja(QWidget* padre, const QString& nombre, const QString& inicial,
                std::optional<FiltroTeclas::Tipo> filtro = std::nullopt) {
    auto* caja = new QLineEdit(inicial, padre);
    caja->setObjectName(nombre);
    if (filtro) {
        FiltroTeclas::Instalar(*caja, *filtro);
    }
    return caja;
}

// Shorthand for the integer key filter used by most numeric boxes below.
constexpr auto Entero = FiltroTeclas::Tipo::Entero;

} // namespace

PestannaImpresora::PestannaImpresora(int numero, QWidget* parent)
    : QWidget(parent), numero(numero) {
    // The object name carries the slot number, so tab 3 is "Picture1_3"; the "indice" property
    // holds the same number.
    setObjectName(u"Picture1_%1"_s.arg(numero));
    setProperty("indice", numero);

    lista = new QComboBox(this);
    lista->setObjectName(u"comImpresora"_s);
    // Editable: an ESC/POS printer is named by the staff, it need not be an installed one.
    lista->setEditable(true);
    // NoInsert keeps typed names out of the item list; the typed text stays as currentText, which
    // Valores reads.
    lista->setInsertPolicy(QComboBox::NoInsert);
    // Item 0 is the "none" entry; RellenarLista re-adds it first, so installed printer i sits at
    // index i+1.
    lista->addItem(TextoNingunaImpresora());
    // Defaults: 2 copies for accepted orders, an empty pickup box and 0 for rejected ones. Cargar
    // shows a stored pickup value of -1 or below as this empty box.
    copiasAceptado = Caja(this, u"txtNCopiasAceptado"_s, u"2"_s, Entero);
    copiasRecoger = Caja(this, u"txtNCopiasAceptadoRecoger"_s, QString(), Entero);
    copiasRechazado = Caja(this, u"txtNCopiasRechazado"_s, u"0"_s, Entero);
    for (QLineEdit* copias : {copiasAceptado, copiasRecoger, copiasRechazado}) {
        copias->setMaximumWidth(80);
    }

    frameTipo = new QGroupBox(u"Tipo de impresión"_s, this);
    frameTipo->setObjectName(u"frmTipoImpresion"_s);
    opcionDriver = new QRadioButton(u"Drivers Windows"_s, frameTipo);
    opcionDriver->setObjectName(u"OptionDriversWindows"_s);
    opcionESCPOS = new QRadioButton(u"ESC/POS"_s, frameTipo);
    opcionESCPOS->setObjectName(u"OptionESCPOS"_s);
    auto* capaTipo = new QHBoxLayout(frameTipo);
    capaTipo->addWidget(opcionDriver);
    capaTipo->addWidget(opcionESCPOS);

    botonExtra = new QPushButton(u"Extra"_s, this);
    botonExtra->setObjectName(u"butExtraConf"_s);

    auto* arriba = new QGridLayout;
    arriba->addWidget(lista, 0, 0, 1, 4);
    arriba->addWidget(EtiquetaPlana(u"Nº Copias Pedido Aceptado:"_s, this), 1, 0);
    arriba->addWidget(copiasAceptado, 1, 1);
    arriba->addWidget(EtiquetaPlana(u"A Recoger:"_s, this), 1, 2);
    arriba->addWidget(copiasRecoger, 1, 3);
    // Only tab 1 shows the note under the pickup count, in row 2 of the grid.
    if (numero == 1) {
        arriba->addWidget(EtiquetaPlana(u"(Solo si es distinto nº que a domicilio)"_s, this), 2, 2,
                          1, 2);
    }
    arriba->addWidget(EtiquetaPlana(u"Nº Copias Pedido Rechazado:"_s, this), 3, 0);
    arriba->addWidget(copiasRechazado, 3, 1);
    arriba->addWidget(frameTipo, 4, 0, 1, 2);
    auto* botones = new QHBoxLayout;
    // Only slots 2 and up get the kitchen check box and its button; on tab 1 they are not created,
    // and Cargar and Valores test the pointers before use.
    if (numero >= 2) {
        cocina = new QCheckBox(u"Cocina"_s, this);
        cocina->setObjectName(u"CheckCocina"_s);
        botonCocina = new QPushButton(u"Configurar"_s, this);
        botonCocina->setObjectName(u"butCocina"_s);
        // Configurar starts disabled and follows the check box; the toggle also emits
        // CocinaCambiada, which the owning window writes to memory at once.
        botonCocina->setEnabled(false);
        botones->addWidget(cocina);
        botones->addWidget(botonCocina);
        connect(cocina, &QCheckBox::toggled, this, [this](bool marcada) {
            botonCocina->setEnabled(marcada);
            emit CocinaCambiada(marcada);
        });
        connect(botonCocina, &QPushButton::clicked, this, &PestannaImpresora::CocinaPulsado);
    }
    botones->addStretch();
    botones->addWidget(botonExtra);
    arriba->addLayout(botones, 4, 2, 1, 2);

    frameDriver = new QGroupBox(u"Drivers Windows"_s, this);
    frameDriver->setObjectName(u"frmDriverWindows"_s);
    anchoPapel = Caja(frameDriver, u"txtAnchoPapel"_s, u"80"_s, Entero);
    fuente = Caja(frameDriver, u"txtFuente"_s, u"Lucida Console"_s);
    // The Decimal filter and the comma in "3,8448" match the comma decimal that Cargar writes with
    // DecimalConComa.
    factorFuente =
        Caja(frameDriver, u"txtFactorFuente"_s, u"3,8448"_s, FiltroTeclas::Tipo::Decimal);
    tamannoPeque = Caja(frameDriver, u"txtTamannoFuentePeque"_s, u"10"_s, Entero);
    tamannoGrande = Caja(frameDriver, u"txtTamannoFuenteGrande"_s, u"14"_s, Entero);
    margenLineas = Caja(frameDriver, u"txtMargenLineas"_s, u"60"_s, Entero);
    inicioX = Caja(frameDriver, u"txtInicioX"_s, u"0"_s, Entero);
    inicioY = Caja(frameDriver, u"txtInicioY"_s, u"0"_s, Entero);
    auto* capaDriver = new QFormLayout(frameDriver);
    capaDriver->addRow(u"Ancho papel (mm):"_s, anchoPapel);
    capaDriver->addRow(u"Fuente:"_s, fuente);
    capaDriver->addRow(u"Factor Fuente:"_s, factorFuente);
    capaDriver->addRow(u"Tamaño fuente pequeña:"_s, tamannoPeque);
    capaDriver->addRow(u"Tamaño fuente grande:"_s, tamannoGrande);
    capaDriver->addRow(u"Margen entre líneas (twips):"_s, margenLineas);
    capaDriver->addRow(u"Inicio X (twips):"_s, inicioX);
    capaDriver->addRow(u"Inicio Y (twips):"_s, inicioY);

    frameESCPOS = new QGroupBox(u"ESCPOS"_s, this);
    frameESCPOS->setObjectName(u"frmESCPOS"_s);
    conexion = Caja(frameESCPOS, u"txtConexion"_s, u"Com1:9600,n,8,1"_s);
    puertos = new QComboBox(frameESCPOS);
    puertos->setObjectName(u"comPuertos"_s);
    puertos->setToolTip(u"Puertos de este equipo. Para una impresora de red escriba "
                        "host:9100 en Conexión."_s);
    // Among the ESC/POS boxes only the column count has a key filter; the command boxes take free
    // text.
    numColumnas = Caja(frameESCPOS, u"txtNColumnas"_s, u"48"_s, Entero);
    inicializar = Caja(frameESCPOS, u"txtInicializar"_s, u"27,64"_s);
    configCaracteres = Caja(frameESCPOS, u"txtConfigCaracteres"_s, u"27,116,19"_s);
    actDobleAlto = Caja(frameESCPOS, u"txtActDobleAlto"_s, u"27,33,48"_s);
    desactDobleAlto = Caja(frameESCPOS, u"txtDesactDobleAlto"_s, u"27,33,0"_s);
    cortarPapel = Caja(frameESCPOS, u"txtCortarPapel"_s, u"29,86,66,0"_s);
    subirLineas = Caja(frameESCPOS, u"txtSubirLineas"_s, u"27,100,3"_s);
    extrasFin = Caja(frameESCPOS, u"txtExtrasFin"_s, QString());
    pc858 = new QCheckBox(u"PC858"_s, frameESCPOS);
    pc858->setObjectName(u"CheckPC858"_s);
    reempCEsp = new QCheckBox(u"Reemp. C. Esp."_s, frameESCPOS);
    reempCEsp->setObjectName(u"CheckReempCEsp"_s);
    auto* test = new QPushButton(u"Test"_s, frameESCPOS);
    test->setObjectName(u"TestImprimirESCPOS"_s);
    auto* filaConexion = new QHBoxLayout;
    filaConexion->addWidget(conexion, 1);
    // The "<-" button exists only on tab 1; FlechaPulsado lets the owning window fill the
    // connection through PonerConexion.
    if (numero == 1) {
        auto* flecha = new QPushButton(u"<-"_s, frameESCPOS);
        flecha->setObjectName(u"Command1"_s);
        flecha->setToolTip(u"Impresora compartida en este equipo"_s);
        filaConexion->addWidget(flecha);
        connect(flecha, &QPushButton::clicked, this, &PestannaImpresora::FlechaPulsado);
    }
    auto* capaESCPOS = new QFormLayout(frameESCPOS);
    capaESCPOS->addRow(u"Conexión:"_s, filaConexion);
    capaESCPOS->addRow(u"Puertos:"_s, puertos);
    capaESCPOS->addRow(u"Nº de columnas:"_s, numColumnas);
    capaESCPOS->addRow(u"Inicializar:"_s, inicializar);
    capaESCPOS->addRow(u"Config. caracteres:"_s, configCaracteres);
    capaESCPOS->addRow(u"Activar formato resaltado:"_s, actDobleAlto);
    capaESCPOS->addRow(u"Desactivar formato res.:"_s, desactDobleAlto);
    capaESCPOS->addRow(u"Cortar papel:"_s, cortarPapel);
    capaESCPOS->addRow(u"Subir líneas:"_s, subirLineas);
    capaESCPOS->addRow(u"Extras Fin (Sep: \"/\"):"_s, extrasFin);
    auto* filaChecks = new QHBoxLayout;
    filaChecks->addWidget(pc858);
    filaChecks->addWidget(reempCEsp);
    filaChecks->addStretch();
    filaChecks->addWidget(test);
    capaESCPOS->addRow(filaChecks);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(arriba);
    capa->addWidget(frameDriver);
    capa->addWidget(frameESCPOS);
    capa->addStretch();
    // Both frames start hidden; ElegirTipo shows at most one of them.
    frameDriver->hide();
    frameESCPOS->hide();

    // On an editable list this fires on every keystroke as well as on picking a different entry,
    // so each change goes through Elegir and emits ImpresoraElegida.
    connect(lista, &QComboBox::currentTextChanged, this, &PestannaImpresora::Elegir);
    // Picking the entry already shown is a choice too ("-- Ninguna --" clears the print type).
    connect(lista, &QComboBox::textActivated, this, [this](const QString& texto) {
        // The edit text is set again before Elegir runs; picking a different entry therefore runs
        // Elegir twice, once from each connected signal.
        lista->setEditText(texto);
        Elegir(texto);
    });
    // Only the button becoming checked acts; the toggled(false) of the other button is ignored.
    connect(opcionDriver, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) {
            ElegirTipo(u"DW"_s);
        }
    });
    connect(opcionESCPOS, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) {
            ElegirTipo(u"EP"_s);
        }
    });
    connect(botonExtra, &QPushButton::clicked, this, &PestannaImpresora::ExtraPulsado);
    connect(test, &QPushButton::clicked, this, &PestannaImpresora::TestPulsado);
    // Picking a port fills the connection box; the first entry is only the prompt.
    connect(puertos, &QComboBox::activated, this, [this](int indice) {
        // activated comes only from a user pick, so RellenarPuertos clearing and refilling the
        // list never changes the connection.
        if (indice > 0) {
            conexion->setText(puertos->itemText(indice));
        }
    });
    // Until the owner passes the real list, the prompt reads "(no se han encontrado puertos)";
    // copies and Extra start disabled, as for no printer.
    RellenarPuertos({});
    HabilitarCopias(false);
}

void PestannaImpresora::RellenarLista(const QStringList& instaladas, const QString& nombre) {
    // The list's signals are blocked while it is rebuilt, so clear, addItems and setCurrentIndex
    // do not reach Elegir; Elegir is called directly only when the stored name is installed. With
    // instaladas ["A","B"] and nombre "B", indexOf gives 1 and item 2 is selected.
    const QSignalBlocker bloqueo(lista);
    lista->clear();
    lista->addItem(TextoNingunaImpresora());
    lista->addItems(instaladas);
    lista->setCurrentIndex(0);
    const int indice = instaladas.indexOf(nombre);
    if (indice >= 0) {
        lista->setCurrentIndex(indice + 1);
        Elegir(nombre);
    }
}

void PestannaImpresora::RellenarPuertos(const QStringList& lista) {
    puertos->clear();
    // The first entry is only a prompt, worded by whether any port was found; the activated
    // handler ignores index 0.
    puertos->addItem(lista.isEmpty() ? u"(no se han encontrado puertos)"_s
                                     : u"-- Elegir puerto --"_s);
    puertos->addItems(lista);
}

void PestannaImpresora::Elegir(const QString& nombre) {
    // Three cases: the "none" entry disables copies and clears the type; any other non-empty text
    // enables copies and leaves the type as it is; empty text, as while the box is being cleared,
    // changes nothing. ImpresoraElegida is emitted in all three.
    if (nombre == TextoNingunaImpresora()) {
        HabilitarCopias(false);
        ElegirTipo(QString());
    } else if (!nombre.isEmpty()) {
        HabilitarCopias(true);
    }
    emit ImpresoraElegida(nombre);
}

// Extra follows the copy boxes, so its options can be opened only for a slot with a printer
// chosen.
void PestannaImpresora::HabilitarCopias(bool habilitar) {
    copiasAceptado->setEnabled(habilitar);
    copiasRecoger->setEnabled(habilitar);
    copiasRechazado->setEnabled(habilitar);
    botonExtra->setEnabled(habilitar);
}

void PestannaImpresora::ElegirTipo(const QString& tipo) {
    if (tipo.isEmpty()) {
        // Radio buttons of one frame cannot all be cleared while they exclude each other.
        opcionDriver->setAutoExclusive(false);
        opcionESCPOS->setAutoExclusive(false);
        // These setChecked(false) calls emit toggled(false), which the radio handlers ignore.
        opcionDriver->setChecked(false);
        opcionESCPOS->setChecked(false);
        opcionDriver->setAutoExclusive(true);
        opcionESCPOS->setAutoExclusive(true);
    } else {
        (tipo == u"DW"_s ? opcionDriver : opcionESCPOS)->setChecked(true);
    }
    // Any type other than "DW" or "EP", including empty, hides both frames.
    frameDriver->setVisible(tipo == u"DW"_s);
    frameESCPOS->setVisible(tipo == u"EP"_s);
}

void PestannaImpresora::Cargar(const ClassConfigImpresora& c) {
    // Configurar is first matched to the kitchen box as it stands; the box itself is loaded below
    // only for a printer of type DW or EP.
    if (botonCocina) {
        botonCocina->setEnabled(cocina->isChecked());
    }
    if (TieneImpresora(c.NombreImpresora)) {
        botonExtra->setEnabled(true);
        const bool driver = c.TipoImpresion == u"DW"_s;
        // A named printer with another type only gets Extra enabled; the rest of the tab keeps its
        // current contents.
        if (driver || c.TipoImpresion == u"EP"_s) {
            ElegirTipo(c.TipoImpresion);
            {
                // Loading is not a choice of the staff: the defaults for a new printer stay out.
                const QSignalBlocker bloqueo(this);
                // A name not in the list, such as a typed ESC/POS name, goes into the edit text;
                // otherwise its item is selected. The list's signals still run Elegir, but its
                // ImpresoraElegida is blocked, so no defaults reach memory.
                if (lista->findText(c.NombreImpresora, Qt::MatchExactly) < 0) {
                    lista->setEditText(c.NombreImpresora);
                } else {
                    lista->setCurrentIndex(lista->findText(c.NombreImpresora, Qt::MatchExactly));
                }
                HabilitarCopias(true);
                copiasAceptado->setText(QString::number(c.NumeroCopiasAceptado));
                // A pickup count of -1 or below shows an empty box, so -1 gives "" and 3 gives
                // "3".
                copiasRecoger->setText(c.NumeroCopiasAceptadoRecoger <= -1
                                           ? QString()
                                           : QString::number(c.NumeroCopiasAceptadoRecoger));
                copiasRechazado->setText(QString::number(c.NumeroCopiasRechazado));
                if (cocina) {
                    // The box's toggled handler still runs, but CocinaCambiada is blocked, so
                    // loading does not write back to memory.
                    cocina->setChecked(c.Cocina);
                    botonCocina->setEnabled(c.Cocina);
                }
            }
            // Only the frame of the stored type is loaded; the other frame keeps its previous
            // text.
            if (driver) {
                anchoPapel->setText(QString::number(c.AnchoPapel));
                fuente->setText(c.Font);
                factorFuente->setText(DecimalConComa(c.FactorFuente));
                tamannoPeque->setText(QString::number(c.TamannoFuentePequenna));
                tamannoGrande->setText(QString::number(c.TamannoFuenteGrande));
                margenLineas->setText(QString::number(c.MargenEntreLineas));
                inicioX->setText(QString::number(c.InicioX));
                inicioY->setText(QString::number(c.InicioY));
            } else {
                conexion->setText(c.EPConexion);
                numColumnas->setText(QString::number(c.EPNumColumnas));
                inicializar->setText(c.EPComInicializar);
                configCaracteres->setText(c.EPComConfigCaracteres);
                actDobleAlto->setText(c.EPComDobleAltoActivar);
                desactDobleAlto->setText(c.EPComDobleAltoDesact);
                cortarPapel->setText(c.EPComSubirYCotarPapel);
                subirLineas->setText(c.EPComSubirLineas);
                extrasFin->setText(c.EPComExtrasFin);
                pc858->setChecked(c.ReemplazarCaracEscPosPC858);
                reempCEsp->setChecked(c.ReemplazarCaracEsp);
            }
        }
    } else {
        // With no printer, the list's signals are blocked so Elegir does not run; the next two
        // calls apply its effects directly.
        const QSignalBlocker bloqueo(lista);
        lista->setCurrentIndex(0);
        lista->setEditText(TextoNingunaImpresora());
        ElegirTipo(QString());
        HabilitarCopias(false);
    }
    // Hides both frames whenever no type ends up checked, for example a named printer whose type
    // is neither DW nor EP and no radio checked earlier.
    if (!opcionDriver->isChecked() && !opcionESCPOS->isChecked()) {
        frameDriver->hide();
        frameESCPOS->hide();
    }
}

ValoresPestanna PestannaImpresora::Valores() const {
    ValoresPestanna v;
    // On an editable list currentText is the typed text, so a name not among the items is returned
    // as typed.
    v.nombre = lista->currentText();
    // The type is empty when neither radio button is checked.
    v.tipo = opcionDriver->isChecked() ? u"DW"_s : opcionESCPOS->isChecked() ? u"EP"_s : QString();
    // Always false on tab 1, which has no kitchen box.
    v.cocina = cocina && cocina->isChecked();
    // Numbers are returned as raw text; the owning window checks them (ComprobarPestannas on save,
    // LeerEntero16 for the column count on Test).
    v.copiasAceptado = copiasAceptado->text();
    v.copiasAceptadoRecoger = copiasRecoger->text();
    v.copiasRechazado = copiasRechazado->text();
    v.anchoPapel = anchoPapel->text();
    v.fuente = fuente->text();
    v.factorFuente = factorFuente->text();
    v.tamannoPeque = tamannoPeque->text();
    v.tamannoGrande = tamannoGrande->text();
    v.margenLineas = margenLineas->text();
    v.inicioX = inicioX->text();
    v.inicioY = inicioY->text();
    v.conexion = conexion->text();
    v.numColumnas = numColumnas->text();
    v.inicializar = inicializar->text();
    v.configCaracteres = configCaracteres->text();
    v.actDobleAlto = actDobleAlto->text();
    v.desactDobleAlto = desactDobleAlto->text();
    v.cortarPapel = cortarPapel->text();
    v.subirLineas = subirLineas->text();
    v.extrasFin = extrasFin->text();
    v.pc858 = pc858->isChecked();
    v.reempCEsp = reempCEsp->isChecked();
    return v;
}

void PestannaImpresora::PonerConexion(const QString& texto) {
    // Replaces the whole connection text; the owning window calls this for the "<-" button.
    conexion->setText(texto);
}
