#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QNetworkReply;
class QSslCertificate;
class QTemporaryFile;

// One transfer of an update file (`Inet1` for a program file, `Inet2` for an archive): an HTTPS
// GET whose body goes, in chunks of at most 1024 bytes, to a temporary file in the destination
// folder. The caller moves that file into place only when the transfer ended Completa, so an
// interrupted or short download never touches the file it replaces.
//
// TLS certificates are always verified, against the system's authorities plus any given to
// PonerCertificadosCA; an http:// address, or a redirection away from HTTPS, is refused.
//
// Before the file, its detached signature (the address followed by ".sig", see
// FirmaActualizacion.h) is fetched; the file counts as Completa only when that signature verifies
// against the built-in public key. The whole transfer has a deadline besides the wait for each
// piece, and a file larger than MaxBytes is refused before it is written.
class DescargaActualizacion : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 TamannoTrozo = 1024;
    // Ten times the largest installer published so far; a bigger file is not an update.
    static constexpr qint64 MaxBytes = qint64(256) * 1024 * 1024;
    // 256 MiB at 2 Mbit/s takes about 18 minutes.
    static constexpr int PlazoTotalMs = 30 * 60 * 1000;

    enum class Resultado {
        EnCurso,
        Completa,     // HTTP 200 and exactly "Content-length" bytes written
        SinLongitud,  // no numeric "Content-length": nothing kept
        Incompleta,   // refused, failed, cut, short, too large, late, or not 200: nothing kept
        ErrorArchivo, // the temporary file could not be created or written
        SinFirma,     // no signature, or one that does not verify: nothing kept
    };

    explicit DescargaActualizacion(const QString& nombre, QObject* parent = nullptr);
    ~DescargaActualizacion() override;

    // Authorities trusted besides the system's (a private update server, the tests' server).
    void PonerCertificadosCA(const QList<QSslCertificate>& certificados);
    // Connection time-out, the longest wait for the next piece of the body, and the deadline of
    // the whole transfer (signature and file).
    void PonerLimites(int conexionMs, int inactividadMs, int totalMs = PlazoTotalMs);

    // Starts the GET; the temporary file is made in carpetaDestino, named after nombreDestino.
    // False (and Terminada not emitted) when the address is not HTTPS.
    bool Iniciar(const QString& url, const QString& carpetaDestino, const QString& nombreDestino);
    // Stops a running transfer; nothing is kept and Terminada is not emitted.
    void Cancelar();

    Resultado Estado() const { return resultado; }
    qint64 Longitud() const { return longitud; }
    qint64 Recibidos() const { return recibidos; }
    // Why the transfer failed, for the log (never holds the URL's query).
    QString Detalle() const { return detalle; }

    // The complete temporary file; valid after Completa until Conservar or Descartar.
    QString RutaTemporal() const;
    // The file has been moved into place: it is no longer removed.
    void Conservar();
    // Removes the temporary file.
    void Descartar();

signals:
    // "Content-length" is known: the progress bar's maximum.
    void LongitudConocida(qint64 longitud);
    // One chunk written.
    void Avance(qint64 bytesTrozo);
    void Terminada();

private:
    QNetworkReply* Pedir(const QString& url);
    void FirmaRecibida();
    void PedirArchivo();
    void Cabeceras();
    void Leer();
    void Fin();
    void Fallar(Resultado motivo, const QString& texto);

    QNetworkAccessManager red;
    QList<QSslCertificate> certificadosCA;
    int conexionMs = 15000;
    int inactividadMs = 60000;
    int totalMs = PlazoTotalMs;
    QString direccion;
    QByteArray firma;
    QPointer<QNetworkReply> respuesta;
    std::unique_ptr<QTemporaryFile> temporal;
    QTimer espera;
    QTimer plazo;
    Resultado resultado = Resultado::EnCurso;
    qint64 longitud = -1;
    qint64 recibidos = 0;
    QString detalle;
};
