/*
 * Builds the test services either on a temporary program folder it owns or on one the caller
 * keeps. Members are initialized in declaration order, so each part exists before the parts that
 * take references to it.
 */
#include "support/ServiciosPrueba.h"

// carpetaPropia is declared before carpeta, so the owned folder exists when carpeta binds to it.
ServiciosPrueba::ServiciosPrueba(const QString& urlHttps, const QString& urlHttp,
                                 Dialogos* otrosDialogos)
    : carpetaPropia(std::make_unique<CarpetaProgramaTemporal>()), carpeta(*carpetaPropia),
      plataforma(carpeta, urlHttps, urlHttp), estado(urlHttps, urlHttp),
      cliente(estado, reloj, winInet, inet), servicios{plataforma, reloj,
                                                       otrosDialogos ? *otrosDialogos : dialogos,
                                                       winInet, inet} {}

// carpetaPropia stays empty here; carpeta refers to the caller's folder, which must outlive this
// object.
ServiciosPrueba::ServiciosPrueba(const CarpetaProgramaTemporal& carpeta, const QString& urlHttps,
                                 const QString& urlHttp, Dialogos* otrosDialogos)
    : carpeta(carpeta), plataforma(carpeta, urlHttps, urlHttp), estado(urlHttps, urlHttp),
      cliente(estado, reloj, winInet, inet), servicios{plataforma, reloj,
                                                       otrosDialogos ? *otrosDialogos : dialogos,
                                                       winInet, inet} {}
