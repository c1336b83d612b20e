/*
 * Shows one PestannaImpresora per printer slot in a tab widget and ties the tabs to Estado and the
 * backend. Conectar turns a printer pick or a kitchen toggle into an immediate change of the
 * in-memory slot and forwards the Extra, Configurar and Test buttons as this window's signals.
 * Guardar validates a snapshot of every tab; GuardarImpresora then sends one store or remove
 * request per slot, each started from the previous answer, and after the last slot runs the
 * ActualizarConfiguracion hook. TerminarGuardado ends a save: it re-enables Guardar and emits
 * GuardadoTerminado. Cancelar reloads the tabs from memory.
 */
#include "settings/ui/FormImpresoras.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "platform/Dialogos.h"
#include "settings/PantallaImpresora.h"
#include "settings/PeticionesAjustes.h"
#include "settings/ui/PestannaImpresora.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormImpresoras::FormImpresoras(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                               const EquipoImpresoras& equipo, GanchosImpresoras ganchos,
                               QWidget* parent)
    : QWidget(parent), estado(estado), cliente(cliente), dialogos(dialogos),
      ganchos(std::move(ganchos)), nombreEquipo(equipo.nombreEquipo) {
    setWindowTitle(u"Configurar Impresoras"_s);
    tabs = new QTabWidget(this);
    tabs->setObjectName(u"TabStrip1"_s);
    // All ten tabs in sight: the window widens rather than hiding tabs behind arrows.
    tabs->setUsesScrollButtons(false);
    // Tabs are numbered from 1 to NumeroSlots, the same index used with ImpresorasConfiguradas();
    // Pestanna(n) reads pestannas at n-1.
    for (int n = 1; n <= TablaImpresoras::NumeroSlots; ++n) {
        auto* pestanna = new PestannaImpresora(n, tabs);
        pestanna->RellenarPuertos(equipo.puertos);
        tabs->addTab(pestanna, TituloPestanna(n));
        pestannas.append(pestanna);
        Conectar(*pestanna);
    }
    guardar = new QPushButton(u"Guardar"_s, this);
    guardar->setObjectName(u"butGuardar"_s);
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"butCancelar"_s);
    auto* cerrar = new QPushButton(u"Cerrar"_s, this);
    cerrar->setObjectName(u"butCerrarPedAnt"_s);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(guardar);
    botones->addWidget(cancelar);
    botones->addWidget(cerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(tabs);
    capa->addLayout(botones);
    connect(guardar, &QPushButton::clicked, this, [this] { Guardar(); });
    connect(cancelar, &QPushButton::clicked, this, &FormImpresoras::Cancelar);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::hide);
    // Lists are filled after every tab exists and is connected. For a configured name
    // RellenarLista calls Elegir, whose ImpresoraElegida reaches the handler in Conectar; that
    // handler finds the slot's name already set, so no defaults are applied.
    Obtener_Impresoras(equipo);
}

void FormImpresoras::Conectar(PestannaImpresora& p) {
    const int n = p.Numero();
    connect(&p, &PestannaImpresora::ImpresoraElegida, this, [this, n](const QString& nombre) {
        // n is captured by value so each handler knows its slot; the slot is read fresh from
        // Estado at each signal and written back whole.
        ClassConfigImpresora config = estado.ImpresorasConfiguradas()[n];
        // A printer being added starts with the layout options most counters want.
        if (TieneImpresora(nombre) && config.NombreImpresora.isEmpty()) {
            config.SaltoLineaOpciones = true;
            config.MostrarSeparadorProductos = true;
            config.MostrarHoraEntrega = true;
            estado.CambiarImpresora(n, config);
        }
    });
    // The kitchen flag reaches memory at once, so FormExtraConfigImpr's Rellenar already sees it
    // when Extra is pressed before saving.
    connect(&p, &PestannaImpresora::CocinaCambiada, this, [this, n](bool marcada) {
        ClassConfigImpresora config = estado.ImpresorasConfiguradas()[n];
        config.Cocina = marcada;
        estado.CambiarImpresora(n, config);
    });
    connect(&p, &PestannaImpresora::ExtraPulsado, this, [this, n] { emit ExtraConfigElegida(n); });
    connect(&p, &PestannaImpresora::CocinaPulsado, this,
            [this, n] { emit CategoriasCocinaElegidas(n); });
    // Fills the connection with the shared-printer form: two backslashes, the computer name and
    // one backslash, so nombreEquipo "CAJA" gives \\CAJA\.
    connect(&p, &PestannaImpresora::FlechaPulsado, this,
            [this, &p] { p.PonerConexion(u"\\\\"_s + nombreEquipo + u"\\"_s); });
    connect(&p, &PestannaImpresora::TestPulsado, this, [this, n] { Probar(n); });
}

// Each tab's list shows its slot's stored name selected when that name is among the installed
// printers.
void FormImpresoras::Obtener_Impresoras(const EquipoImpresoras& equipo) {
    for (PestannaImpresora* p : pestannas) {
        p->RellenarLista(equipo.instaladas,
                         estado.ImpresorasConfiguradas()[p->Numero()].NombreImpresora);
    }
}

// Overwrites whatever the staff typed in every tab with the slot contents in memory.
void FormImpresoras::CargarDatosImpresora() {
    for (PestannaImpresora* p : pestannas) {
        p->Cargar(estado.ImpresorasConfiguradas()[p->Numero()]);
    }
}

void FormImpresoras::Probar(int numero) {
    // The test uses the values on screen, not the stored slot; only the column count is checked,
    // so "0", "-5" or an empty box stop it with a warning naming the tab.
    const ValoresPestanna v = Pestanna(numero).Valores();
    const std::optional<qint16> columnas = LeerEntero16(v.numColumnas);
    if (!columnas || *columnas <= 0) {
        dialogos.Avisar(u"El campo \"Nº de columnas\" de la pestaña \"%1\" debe ser un número "
                        "entero mayor que 0"_s.arg(TituloPestanna(numero)),
                        IconoDialogo::Exclamacion);
        return;
    }
    // The record is built fresh and TipoImpresion is set to "EP", so the test is built from the
    // ESC/POS fields even when the tab shows the driver type.
    ClassConfigImpresora valores;
    valores.NombreImpresora = v.nombre;
    valores.TipoImpresion = u"EP"_s;
    valores.ReemplazarCaracEsp = v.reempCEsp;
    valores.ReemplazarCaracEscPosPC858 = v.pc858;
    valores.EPConexion = v.conexion;
    valores.EPNumColumnas = *columnas;
    valores.EPComInicializar = v.inicializar;
    valores.EPComConfigCaracteres = v.configCaracteres;
    valores.EPComDobleAltoActivar = v.actDobleAlto;
    valores.EPComDobleAltoDesact = v.desactDobleAlto;
    valores.EPComSubirYCotarPapel = v.cortarPapel;
    valores.EPComSubirLineas = v.subirLineas;
    valores.EPComExtrasFin = v.extrasFin;
    emit PruebaElegida(valores);
}

void FormImpresoras::Guardar() {
    // The button is disabled during a save, but this check also stops calls made in code while
    // requests are on their way.
    if (guardando) {
        return;
    }
    // Snapshot of every tab taken once; edits made while the save runs are not sent.
    QList<ValoresPestanna> valores;
    for (PestannaImpresora* p : pestannas) {
        valores.append(p->Valores());
    }
    // When the tabs are wrong, the message is shown and nothing in memory or on the backend
    // changes.
    if (const std::optional<QString> fallo = ComprobarPestannas(valores)) {
        dialogos.Avisar(*fallo);
        return;
    }
    guardando = true;
    guardar->setEnabled(false);
    // The chain starts at slot 1 and carries the establishment the save began for, so every step
    // can compare against it.
    GuardarImpresora(1, valores, estado.Credenciales.idEstablecimiento);
}

void FormImpresoras::GuardarImpresora(int n, const QList<ValoresPestanna>& valores,
                                      qint32 establecimiento) {
    // Checked at every step, so a change of establishment between two answers stops the chain
    // before the next slot is changed in memory or sent.
    if (estado.Credenciales.idEstablecimiento != establecimiento) {
        TerminarGuardado(false); // these tabs are another establishment's printers
        return;
    }
    // Once n passes the last slot (NumeroSlots + 1), the configuration refresh runs; the QPointer
    // lets its callback skip TerminarGuardado if this window was destroyed meanwhile.
    if (n > TablaImpresoras::NumeroSlots) {
        ganchos.ActualizarConfiguracion([ventana = QPointer<FormImpresoras>(this)](bool) {
            if (ventana) {
                ventana->TerminarGuardado(true);
            }
        });
        return;
    }
    // valores is indexed from 0 while slots count from 1, so slot 3 uses the third tab.
    const ValoresPestanna& tab = valores.at(n - 1);
    // Built from the slot as it is now, never from a copy or reference taken before an earlier
    // request: a refresh meanwhile may have replaced it.
    const ClassConfigImpresora nuevo =
        RegistroDesdePestanna(estado.ImpresorasConfiguradas()[n], n, tab);
    // The in-memory slot is replaced before its request leaves, so memory holds the new record
    // even when that request does not arrive.
    estado.CambiarImpresora(n, nuevo);
    // A tab whose name counts as a printer under TieneImpresora is stored; any other sends a
    // request to remove that slot.
    const QString consulta = TieneImpresora(tab.nombre)
                                 ? ConsultaGuardarImpresora(estado.Credenciales, n, nuevo)
                                 : ConsultaEliminarImpresora(estado.Credenciales, n);
    // The answer callback copies valores so the snapshot outlives this call, and it starts the
    // next slot; this window is passed as the request's context object.
    cliente.PeticionAsincrona(
        consulta, this, [this, n, valores, establecimiento](const ClienteBackend::Respuesta& r) {
            // A lost answer stops the chain at this slot: earlier slots were sent, later ones are
            // neither changed in memory nor sent.
            if (RespuestaNoLlego(r.texto)) {
                TerminarGuardado(false, true);
                return;
            }
            GuardarImpresora(n + 1, valores, establecimiento);
        });
}

void FormImpresoras::TerminarGuardado(bool guardado, bool sinConexion) {
    // Guardar is re-enabled however the save ended; the window hides only on success, so after a
    // failure the tabs still hold what was typed.
    guardando = false;
    guardar->setEnabled(true);
    if (sinConexion) {
        dialogos.Informar(TextoSinConexionGuardar(), IconoDialogo::Exclamacion);
    }
    if (guardado) {
        hide();
    }
    emit GuardadoTerminado(guardado);
}

void FormImpresoras::Cancelar() {
    // Memory already includes the immediate changes made from Conectar and any slots written by an
    // earlier save, so the tabs show those, not the state when the window opened.
    CargarDatosImpresora();
    hide();
}
