#pragma once

#include "core/ClienteBackend.h"
#include "platform/ErrorEjecucion.h"
#include "update/DatosActualizacion.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ClienteBackend;
class DescargaActualizacion;
class Dialogos;
class FormActualizaBZ;
class Plataforma;

// The updater copy's work: download the update, install it, restart the main program, end.
// Every end goes through ProcesoTerminado; after it the object does nothing more.
//
// Decisions of this implementation:
// - Every refusal or failure restarts the installed program with "noactualizar" after a message:
//   the normal program has already ended, and a shop left without its desk loses orders.
// - The update data comes over verified HTTPS only, never the HTTP fallback. The download must be
//   HTTPS with a verified certificate, from the backend's host or a built-in one, and carry a
//   valid signature (FirmaActualizacion.h); otherwise nothing is replaced. A build without the
//   public key refuses to update.
// - ArchivoActualizacion must be a plain file name (and, for an archive, a plain folder name
//   without ".zip"); otherwise the update is refused the same way.
// - The body goes to a temporary file in the program folder, moved into place only when complete
//   with exactly its "Content-length" (and an HTTP 200) and signed: an interrupted, short, unsized
//   or refused download leaves the old program as it was and restarts it with "noactualizar".
//   The new program file gets its execute permission.
// - The program file is "in use" while a process of this user runs this installation's main
//   program: those processes (and only those) are ended, at most 10 attempts 500 ms apart; then
//   the update ends with "ábralo manualmente".
// - Update data that is invalid, has fewer than 6 fields or names neither a program nor an
//   archive ends the updater the same way.
// - Closing the download window while it downloads does the same.
// - An archive with an entry outside the program folder or a symbolic link is refused before
//   anything is unpacked; the installation counts as failed (apology, "noactualizar" restart).
// - A failure raised by ShellSync is shown, then the installation counts as failed; the archive
//   and its folder stay in the program folder.
class Actualizador : public QObject {
    Q_OBJECT

public:
    static constexpr int IntentosReemplazo = 10;
    static constexpr int PausaReintentoMs = 500;
    static constexpr int EsperaTerminarMs = 250;

    Actualizador(ClienteBackend& cliente, Dialogos& dialogos, Plataforma& plataforma,
                 QObject* parent = nullptr);
    ~Actualizador() override;

    // The backend's HTTPS address: its host may serve downloads (besides the built-in list).
    void PonerURLBackend(const QString& url) { urlBackend = url; }
    FormActualizaBZ& Ventana() { return *ventana; }

    // `DescargarActualizacion`: shows the window, reads the update data and starts the transfer.
    void DescargarActualizacion(const QString& idEstablecimiento, const QString& password);
    // `InstalarComprimido`: runs the archive's installer and waits for it.
    void InstalarComprimido();
    // `FinalizarActualizacion`: "simple" or "completa".
    void FinalizarActualizacion(const QString& modo, bool correcta);

    bool Terminado() const { return terminado; }
    const std::optional<DatosActualizacion>& Datos() const { return datos; }

signals:
    // The updater has finished its work: the process should end with this status.
    void ProcesoTerminado(int codigo);
    // The archive is in and being installed: the updater's main window shows.
    void InstalacionEmpezada();
    // What the updater is doing, for the main window's label that reads "Productos Agotados:"
    // in the normal program.
    void TextoPrincipalCambiado(const QString& texto);

private:
    // The update data's answer: the checks, then the transfer.
    void AtenderDatos(const ClienteBackend::Respuesta& respuesta);
    enum class Fase { Inicio, Descargando, Instalando };

    void TransferenciaTerminada(DescargaActualizacion& descarga, TipoDescarga tipo);
    bool ReemplazarPrograma(DescargaActualizacion& descarga);
    void Rechazar(const QString& texto);
    void ReiniciarSinActualizar();
    void MostrarError(const ErrorEjecucion& error);
    // The error's number and description, whatever it is (MostrarError asks the staff to open
    // the program by hand on a permission error, which does not fit a failure the updater
    // carries on after).
    void MostrarErrorGeneral(const ErrorEjecucion& error);
    void Pausa(int ms);
    void Terminar(int codigo);

    ClienteBackend& cliente;
    Dialogos& dialogos;
    Plataforma& plataforma;
    QString urlBackend;
    std::unique_ptr<FormActualizaBZ> ventana;
    std::optional<DatosActualizacion> datos;
    Fase fase = Fase::Inicio;
    bool terminado = false;
};
