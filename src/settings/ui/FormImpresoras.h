#pragma once

#include "core/ClassConfigImpresora.h"
#include "core/Gancho.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class ClienteBackend;
class Dialogos;
class Estado;
class PestannaImpresora;
class QPushButton;
class QTabWidget;
struct ValoresPestanna;

// What the printer screen asks of the rest of the desk.
struct GanchosImpresoras {
    // Download and apply the configuration (after a save); fin runs once it has ended, from the
    // event loop, with whether it was applied.
    Gancho<void(std::function<void(bool actualizada)> fin)> ActualizarConfiguracion{
        "Impresoras.ActualizarConfiguracion"};
};

// What the screen finds on this computer when it is first loaded.
struct EquipoImpresoras {
    QStringList instaladas; // installed printers by device name, in the system's order
    QStringList puertos;    // connections offered to ESC/POS printers
    QString nombreEquipo;
};

// "Configurar Impresoras": the ten printer configurations, one tab each.
//
// Decisions of this implementation:
// - The printer list can also be typed into: an ESC/POS printer is known by the name the staff
//   give it, and a computer may have no driver printer at all.
// - A number field that cannot hold its record's whole number (empty, too large) stops the save
//   with a message naming the field and the tab, after the two print-type checks.
// - A store or remove request that does not reach the backend stops the save: the staff are told
//   and the window stays open with what they typed, so "Guardar" can be pressed again. The
//   configuration is downloaded only after all ten have been sent.
// - The ten requests go one after another, each from the previous one's answer, and the window
//   hides once the configuration download that follows them has ended. Meanwhile "Guardar" is
//   disabled and a further save sends nothing. Each record is built from the tab's values taken
//   when "Guardar" was pressed and from its slot as it is when its own request leaves. A save
//   whose establishment changed under it stops without a word.
class FormImpresoras : public QWidget {
    Q_OBJECT

public:
    FormImpresoras(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                   const EquipoImpresoras& equipo, GanchosImpresoras ganchos,
                   QWidget* parent = nullptr);

    // Fills the ten tabs from the configurations in memory.
    void CargarDatosImpresora();
    // "Guardar": checks the tabs and sends the ten printers; GuardadoTerminado tells how it ended.
    // Refused (nothing sent, no signal) when a tab is wrong or a save is still on its way.
    void Guardar();
    // A save is on its way: its requests or the configuration download that follows them.
    bool Guardando() const { return guardando; }
    void Cancelar();

    PestannaImpresora& Pestanna(int numero) { return *pestannas.at(numero - 1); }

signals:
    // A save sent by "Guardar" has ended: true when everything arrived and the window hid.
    void GuardadoTerminado(bool guardado);
    // "Extra" and "Configurar" of tab n: configuration n is to be edited in the extra-options
    // window or the kitchen-categories window.
    void ExtraConfigElegida(int numero);
    void CategoriasCocinaElegidas(int numero);
    // "Test": the test ticket with the values on screen.
    void PruebaElegida(const ClassConfigImpresora& valores);

private:
    void Obtener_Impresoras(const EquipoImpresoras& equipo);
    void Conectar(PestannaImpresora& pestanna);
    void Probar(int numero);
    // Stores printer numero and, once it has arrived, the next; after the tenth, the refresh.
    // valores: every tab as it was when "Guardar" was pressed; establecimiento: the one the save
    // began for.
    void GuardarImpresora(int numero, const QList<ValoresPestanna>& valores,
                          qint32 establecimiento);
    // sinConexion: a request did not arrive, which the staff are told.
    void TerminarGuardado(bool guardado, bool sinConexion = false);

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    GanchosImpresoras ganchos;
    QString nombreEquipo;
    QTabWidget* tabs;
    QPushButton* guardar;
    QList<PestannaImpresora*> pestannas;
    bool guardando = false;
};
