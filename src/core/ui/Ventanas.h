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

    // A window's name is its class's name (which is also the name its old forms used): windows are
    // reached by type, so a misspelt window is a compile error rather than a lookup that finds
    // nothing.
    template <class T> static QString Nombre() {
        static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value,
                      "a window class needs Q_OBJECT: its name is its class's name");
        return QString::fromLatin1(T::staticMetaObject.className());
    }

    // The window of class T, created by crear() (returning std::unique_ptr<T>) when it is not
    // loaded. Its objectName becomes its name.
    template <class T, class Fabrica> T& Ventana(Fabrica&& crear) {
        if (T* existente = Cargada<T>()) {
            return *existente;
        }
        std::unique_ptr<T> nueva = crear();
        T& referencia = *nueva;
        Registrar(Nombre<T>(), std::move(nueva));
        return referencia;
    }

    // The loaded window of class T, or null.
    template <class T> T* Cargada() const { return qobject_cast<T*>(Cargada(Nombre<T>())); }
    // The loaded window with this name, or null (for lists of windows, such as NombresCargadas').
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
