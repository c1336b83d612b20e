#include "core/Estado.h"

Estado::Estado(const QString& urlHttps, const QString& urlHttp, QObject* parent)
    : QObject(parent), URLBase(urlHttps), URLBaseHttps(urlHttps), URLBaseHttp(urlHttp) {}

void Estado::MostrarConexionEnLinea() {
    conexion = EstadoConexion::EnLinea;
    emit ConexionEnLinea();
}

void Estado::MostrarConexionCaida() {
    conexion = EstadoConexion::SinConexion;
    emit ConexionCaida();
}

void Estado::EmpezarRespuesta() {
    respuestaEnCurso = true;
    emit RespuestaEnCursoCambiada(true);
}

void Estado::TerminarRespuesta() {
    respuestaEnCurso = false;
    emit RespuestaEnCursoCambiada(false);
}
