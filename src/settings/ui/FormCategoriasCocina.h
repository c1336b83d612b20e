#pragma once

#include <QWidget>

class ClienteBackend;
class Dialogos;
class Estado;
class QCheckBox;
class QTreeWidget;

// "Configuración Impresora Cocina": which delivery forms and menu categories a kitchen printer
// prints, and whether it prints its own name. Changes go into memory; the printer screen's
// "Guardar" sends them.
class FormCategoriasCocina : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnchoListaTwips = 5400;

    FormCategoriasCocina(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                         QWidget* parent = nullptr);

    // Fills the window from configuration numero (ConfigImpresoraEnEdicion), asks the backend
    // for the categories and shows it.
    void Editar(int numero);
    int ConfigImpresoraEnEdicion() const { return enEdicion; }
    // "Hecho": true when stored and hidden. Ignored while the categories are being asked for.
    bool Hecho();
    // Font size of the category list ("tamannofuentelistascheck").
    void AplicarTamannoFuenteLista(int puntos);

    QTreeWidget& ListViewCategoriasCocina() { return *lista; }

private:
    void Rellenar();

    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    int enEdicion = 2;
    // The category request is waiting: "Hecho" would store a list not yet shown.
    bool cargando = false;
    // Counts the fillings: one started while another waits for its categories wins.
    int rellenos = 0;
    QCheckBox *mostrarNombre, *aDomicilio, *recogen;
    QTreeWidget* lista;
};
