#pragma once

#include <QWidget>

struct ClassConfigImpresora;
class ClienteBackend;
class Dialogos;
class Estado;
class QCheckBox;
class QTreeWidget;

// "Configuración Impresora Cocina": which delivery forms and menu categories a kitchen printer
// prints, and whether it prints its own name. Changes go into memory; the printer screen's
// "Guardar" sends them. The category list is filled when the backend's answer arrives; only the
// answer to the latest Editar fills it.
class FormCategoriasCocina : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnchoListaTwips = 5400;

    FormCategoriasCocina(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                         QWidget* parent = nullptr);

    // Fills the window from configuration numero (ConfigImpresoraEnEdicion), shows it and asks
    // the backend for the categories, which fill the list when they arrive.
    void Editar(int numero);
    int ConfigImpresoraEnEdicion() const { return enEdicion; }
    // "Hecho": true when stored and hidden. Ignored while the categories are being asked for.
    bool Hecho();
    // The latest Editar's categories have not arrived yet ("Hecho" is ignored).
    bool Cargando() const { return cargando; }
    // Category requests not yet answered, older ones whose answers will be dropped included.
    int CategoriasEnCamino() const { return enCamino; }
    // Font size of the category list ("tamannofuentelistascheck").
    void AplicarTamannoFuenteLista(int puntos);

    QTreeWidget& ListViewCategoriasCocina() { return *lista; }

private:
    void Rellenar();
    // este: the filling the answer belongs to; config: the slot as it was when it was asked for.
    void MostrarCategorias(int este, const ClassConfigImpresora& config, const QString& respuesta);

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    int enEdicion = 2;
    // The category request is waiting: "Hecho" would store a list not yet shown.
    bool cargando = false;
    // Counts the fillings: one started while another waits for its categories wins.
    int rellenos = 0;
    int enCamino = 0;
    QCheckBox *mostrarNombre, *aDomicilio, *recogen;
    QTreeWidget* lista;
};
