#pragma once

#include "core/ClienteBackend.h"
#include "core/ConversionConfig.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Estado;
class Plataforma;
class ValorJSON;

// Work of later subsystems that the configuration download starts. The application fills them;
// an empty hook does nothing.
struct GanchosConfiguracion {
    // The download brought "actualizaragotados": 1 (sold-out list download).
    std::function<void()> ObtenerProductosAgotados;
    // modo 1 or 2: load the list of orders already printed.
    std::function<void()> CargarUltimosImpresos;
    // The update check; ActualizarConfiguracion calls it with manual = false.
    std::function<void(bool manual)> ComprobarActualizaciones;
};

// The configuration download and the refresh built on it. What the download shows on the main
// window is announced through Estado's signals (InfoCambiada, ModoAplicado,
// ConfiguracionActualizada, FinReintentosPrimeraConfig).
//
// Decisions of this implementation:
// - The configuration password, and the font and separator of the old printer upload, go into
//   the query through CodificarURL: a raw "&", "#" or blank would cut or break the query. The
//   backend decodes query values, so it reads the same text.
// - A download asked for while one is waiting for the backend (a timer tick or a click handled
//   during the wait) returns false at once and sends nothing.
// - An answer that is not a JSON object counts as a conversion error (its LabelInfo text says
//   the answer has not the expected form).
// - When the backend's metcon differs from the stored one, config.txt is written with it; if
//   that write fails the stored value stays, so the next download tries again. The active
//   transport follows the backend's value either way.
class Configuracion {
public:
    Configuracion(Estado& estado, ClienteBackend& cliente, const Plataforma& plataforma);

    GanchosConfiguracion& Ganchos() { return ganchos; }

    // Downloads the configuration for the credentials in Estado and fills ConfigGeneral, the
    // active establishment id and the printer table. True on success; LabelInfo is then cleared.
    // An unusable answer or a conversion error over HTTPS switches to HTTP and tries once more;
    // over HTTP it gives false, a conversion error first showing its description in LabelInfo.
    // Fields read before a conversion error keep their new values. On HTTP, the download is
    // first tried over HTTPS (not from inside another request's wait nor during an answer to an
    // order); an HTTPS form that answers takes the desk back to it.
    bool ObtenerConfiguracion();

    // ObtenerConfiguracion; on success announces ConfiguracionActualizada and
    // FinReintentosPrimeraConfig, then runs the automatic update check once per process when
    // comprobaractualizar is set and the command line did not turn it off.
    bool ActualizarConfiguracion();

    // ActualizarConfiguracion without any wait: each request is sent from the previous one's
    // handler, and fin (when given) learns the result from the event loop, never from inside
    // this call. For the refreshes nobody waits on (the timers, the download before an order).
    // The old printer's migration, once per installation, still waits for its two requests.
    void ActualizarConfiguracionAsincrona(std::function<void(bool actualizada)> fin = {});

    // A download is waiting for its answer. Another one asked for meanwhile returns false at once
    // without sending anything; callers that report a failure ask this first and say the desk is
    // busy instead.
    bool Descargando() const { return descargando; }

private:
    struct Resultado {
        bool exito = false;
        std::optional<ErrorConversion> error; // a conversion error, when that was the cause
        bool porHttps = false;                // the answer came over the HTTPS form
    };

    Resultado Descargar(ClienteBackend::ReintentoHttps reintento);
    // The download's answer read and applied.
    Resultado Aplicar(const ClienteBackend::Respuesta& recibida);
    // One try of the asynchronous download; intento 1 may lead to a second over HTTP.
    void DescargarAsincrona(int intento, std::function<void(bool exito)> fin);
    // After a failed try: true (and the desk on HTTP) when the download goes once more over HTTP.
    bool PasarAHttpTras(int intento, const Resultado& resultado);
    // What a failed download that will not be tried again shows.
    void MostrarFallo(const Resultado& resultado);
    // What a successful refresh does after the download.
    void TrasActualizar();
    QString RutaConfiguracion() const;
    std::optional<ErrorConversion> Convertir(const ValorJSON& raiz);
    void GuardarMetconSiCambio();
    std::optional<ErrorConversion> MigrarImpresoraAntigua();

    Estado& estado;
    ClienteBackend& cliente;
    const Plataforma& plataforma;
    GanchosConfiguracion ganchos;
    bool descargando = false;
    // Holds the asynchronous download on its way: it goes (unanswered) with this object.
    QObject contexto;
};

// True unless the answer is "error", empty, the wrong-credentials text, {"status":500}, or
// contains "<title>502".
bool RespuestaConfiguracionUtilizable(const QString& respuesta);
