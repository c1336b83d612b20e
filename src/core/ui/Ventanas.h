#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class ClienteBackend;
class Estado;
class Form1;
struct Servicios;

// The registry of the desk's windows. The main window lives as long as the registry; every other
// window is created on first use through Ventana(), exists at most once, is shown and hidden by
// its users and is unloaded only when the main window unloads. Modules reach windows only here.
class Ventanas {
public:
    Ventanas(Estado& estado, const Servicios& servicios, ClienteBackend& cliente);
    ~Ventanas();
    Ventanas(const Ventanas&) = delete;
    Ventanas& operator=(const Ventanas&) = delete;

    ::Form1& Principal() { return *principal; }

    // The window with this name, created by crear() (returning std::unique_ptr<T>) when it is not
    // loaded. Its objectName becomes the name. Each name belongs to one window class.
    template <class T, class Fabrica> T& Ventana(const QString& nombre, Fabrica&& crear) {
        if (auto* existente = dynamic_cast<T*>(Cargada(nombre))) {
            return *existente;
        }
        std::unique_ptr<T> nueva = crear();
        T& referencia = *nueva;
        Registrar(nombre, std::move(nueva));
        return referencia;
    }

    // The loaded window with this name, or null.
    QWidget* Cargada(const QString& nombre) const;
    // Names of the loaded windows other than the main one.
    QStringList NombresCargadas() const;

    // Closes the window (its own close handling runs, without questions) and destroys it.
    void Descargar(const QString& nombre);
    // Unloads every loaded window except the main one.
    void DescargarOtras();

private:
    void Registrar(const QString& nombre, std::unique_ptr<QWidget> ventana);

    std::unique_ptr<::Form1> principal;
    std::map<QString, QPointer<QWidget>> otras;
    // Unloaded windows wait for the event loop to delete them, since an unload can start inside
    // one of their own handlers; whatever is left is deleted with the registry.
    std::vector<QPointer<QWidget>> porBorrar;
};
