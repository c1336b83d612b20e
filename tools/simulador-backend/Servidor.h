#pragma once

#include "Fallos.h"
#include "Opciones.h"
#include "Simulador.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// The HTTP face of the simulator on 127.0.0.1: the backend under "/api/", with the injected
// faults, and the admin operations under "/admin/", which never fail on purpose.
class Servidor {
public:
    explicit Servidor(const OpcionesSimulador& opciones);
    ~Servidor();
    Servidor(const Servidor&) = delete;
    Servidor& operator=(const Servidor&) = delete;

    // Binds the ports. False, with the reason in error, when that fails.
    bool Iniciar(QString& error);
    int Puerto() const { return puerto; }
    int PuertoHttps() const { return puertoHttps; }
    // Serves until Parar; then returns.
    void Esperar();
    void Parar();

private:
    void AtenderApi(const httplib::Request& peticion, httplib::Response& respuesta);
    void AtenderAdmin(const httplib::Request& peticion, httplib::Response& respuesta);
    // The files of published versions, under "/descargas/<name>".
    void AtenderDescarga(const httplib::Request& peticion, httplib::Response& respuesta);
    void Preparar(httplib::Server& servidor);
    void Registrar(const QString& ruta, const std::string& consulta, const char* fallo,
                   int estadoHttp);
    // Waits up to ms, or less when the server stops. True when it stopped meanwhile.
    bool Dormir(int ms);
    void BucleAutomatico();

    OpcionesSimulador opciones;
    Simulador simulador;
    Fallos fallos;
    std::unique_ptr<httplib::Server> http;
    std::unique_ptr<httplib::Server> https;
    int puerto = 0;
    int puertoHttps = 0;
    std::thread hiloHttps;
    std::thread hiloAutomatico;

    std::mutex mutex;
    std::condition_variable cambio;
    bool parando = false;
    std::deque<QJsonObject> peticiones; // the last requests, newest last
    qint64 totalPeticiones = 0;
    qint64 totalFallos = 0;
    QDateTime ultimaPeticion;
    std::ofstream registro;
    std::map<std::string, std::string> descargas; // published file name -> its bytes
};
