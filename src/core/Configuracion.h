#pragma once

#include "core/ClienteBackend.h"
#include "core/ConversionConfig.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct Credenciales;
class Estado;
class Plataforma;
class ValorJSON;

// The configuration download and the refresh built on it. What the download shows on the main
// window is announced through Estado's signals (InfoCambiada, ModoAplicado,
// ConfiguracionActualizada, FinReintentosPrimeraConfig); the work it starts in later subsystems
// through its own signals, emitted in the middle of the download's handling.
//
// Decisions of this implementation:
// - The configuration password, and the font and separator of the old printer upload, go into
//   the query through CodificarURL: a raw "&", "#" or blank would cut or break the query. The
//   backend decodes query values, so it reads the same text.
// - A download asked for while one is waiting for the backend (a timer tick or a click meanwhile)
//   fails at once (from the event loop) and sends nothing.
// - Nothing waits for the backend: the old printer's migration, once per installation, is two
//   more requests in the same chain (the store's answer is not examined).
// - An answer that is not a JSON object counts as a conversion error (its LabelInfo text says
//   the answer has not the expected form).
// - When the backend's metcon differs from the stored one, config.txt is written with it; if
//   that write fails the stored value stays, so the next download tries again. The active
//   transport follows the backend's value either way.
class Configuracion : public QObject {
    Q_OBJECT

public:
    Configuracion(Estado& estado, ClienteBackend& cliente, const Plataforma& plataforma);

    // Downloads the configuration for the credentials in Estado and fills ConfigGeneral, the
    // active establishment id and the printer table; then fin (when given) learns whether it
    // succeeded, from the event loop, never from inside this call. On success LabelInfo is
    // cleared. An unusable answer or a conversion error over HTTPS switches to HTTP and tries
    // once more; over HTTP it fails, a conversion error first showing its description in
    // LabelInfo. Fields read before a conversion error keep their new values. On HTTP, the
    // download is first tried over HTTPS (not while another request waits nor during an answer
    // to an order); an HTTPS form that answers takes the desk back to it. Each request is sent
    // from the previous one's handler. An answer that arrives once the credentials have changed
    // (a login meanwhile) is another establishment's: it is dropped unapplied and fails.
    void ObtenerConfiguracion(std::function<void(bool exito)> fin = {});

    // ObtenerConfiguracion; on success announces ConfiguracionActualizada and
    // FinReintentosPrimeraConfig, then announces ComprobacionActualizacionesDebida once per
    // process when comprobaractualizar is set and the command line did not turn it off; then fin
    // runs.
    void ActualizarConfiguracion(std::function<void(bool actualizada)> fin = {});

    // A download is waiting for its answer. Another one asked for meanwhile returns false at once
    // without sending anything; callers that report a failure ask this first and say the desk is
    // busy instead.
    bool Descargando() const { return descargando; }

signals:
    // A download applied modo 1 or 2: the list of orders already printed is to be loaded. Emitted
    // once the mode is applied, before the rest of the answer is read.
    void EscritorioImpresionConfigurado();
    // A download brought "actualizaragotados": 1: the sold-out list is to be downloaded.
    void AgotadosPedidos();
    // The automatic update check (not a manual one) is due; see ActualizarConfiguracion.
    void ComprobacionActualizacionesDebida();

private:
    struct Resultado {
        bool exito = false;
        std::optional<ErrorConversion> error; // a conversion error, when that was the cause
        bool porHttps = false;                // the answer came over the HTTPS form
    };

    // The download's answer read and applied; migrar tells whether the old printer must be
    // migrated before the download counts as done.
    Resultado Aplicar(const ClienteBackend::Respuesta& recibida, bool& migrar);
    // One try of the download; intento 1 may lead to a second over HTTP.
    void DescargarAsincrona(int intento, std::function<void(bool exito)> fin);
    // What follows a try: done, once more over HTTP, or the failure shown.
    void TrasIntento(int intento, const Resultado& resultado, std::function<void(bool exito)> fin);
    // Another login since enviadas were sent (logged).
    bool CredencialesCambiadas(const Credenciales& enviadas) const;
    // After a failed try: true (and the desk on HTTP) when the download goes once more over HTTP.
    bool PasarAHttpTras(int intento, const Resultado& resultado);
    // What a failed download that will not be tried again shows.
    void MostrarFallo(const Resultado& resultado);
    // What a successful refresh does after the download.
    void TrasActualizar();
    QString RutaConfiguracion() const;
    std::optional<ErrorConversion> Convertir(const ValorJSON& raiz, bool& migrar);
    void GuardarMetconSiCambio();
    // The old printer from the old configuration answer into slot 1, stored at the backend;
    // then the try ends as TrasIntento says.
    void MigrarImpresoraAntigua(int intento, bool porHttps, std::function<void(bool exito)> fin);

    Estado& estado;
    ClienteBackend& cliente;
    const Plataforma& plataforma;
    bool descargando = false;
    // Holds the asynchronous download on its way: it goes (unanswered) with this object.
    QObject contexto;
};

// True unless the answer is "error", empty, the wrong-credentials text, {"status":500}, or
// contains "<title>502".
bool RespuestaConfiguracionUtilizable(const QString& respuesta);
