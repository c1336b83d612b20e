#pragma once

#include "core/ClassConfigImpresora.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class ClienteBackend;
class Dialogos;
class Estado;
class PestannaImpresora;
class QTabWidget;

// What the printer screen asks of the rest of the desk.
struct GanchosImpresoras {
    // Download and apply the configuration (after a save).
    std::function<bool()> ActualizarConfiguracion;
    // "Extra" and "Configurar" of tab n: edit configuration n in the extra-options window or the
    // kitchen-categories window.
    std::function<void(int numero)> MostrarExtraConfig;
    std::function<void(int numero)> MostrarCategoriasCocina;
    // "Test": the test ticket with the values on screen.
    std::function<void(const ClassConfigImpresora& valores)> ImprimirPrueba;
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
class FormImpresoras : public QWidget {
    Q_OBJECT

public:
    FormImpresoras(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                   const EquipoImpresoras& equipo, GanchosImpresoras ganchos,
                   QWidget* parent = nullptr);

    // Fills the ten tabs from the configurations in memory.
    void CargarDatosImpresora();
    // "Guardar"; true when everything was sent and the window hid.
    bool Guardar();
    void Cancelar();

    PestannaImpresora& Pestanna(int numero) { return *pestannas.at(numero - 1); }

private:
    void Obtener_Impresoras(const EquipoImpresoras& equipo);
    void Conectar(PestannaImpresora& pestanna);
    void Probar(int numero);

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    GanchosImpresoras ganchos;
    QString nombreEquipo;
    QTabWidget* tabs;
    QList<PestannaImpresora*> pestannas;
    bool guardando = false;
};
