#pragma once

#include "platform/PuertoImpresora.h"

#include <QString>

#include <chrono>
#include <map>
#include <mutex>

// Serial line settings written after a port name: "9600,n,8,1" (baud, parity n/e/o/m/s, data
// bits 5 to 8, stop bits 1 or 2). Parity, bits and stop may be left out.
struct AjustesSerie {
    int baudios = 9600;
    char paridad = 'n';
    int bitsDatos = 8;
    int bitsParada = 1;

    friend bool operator==(const AjustesSerie&, const AjustesSerie&) = default;
};

// Where the text of a printer's port leads.
struct DestinoPuerto {
    enum class Tipo {
        Desconocido, // no port has that name (reported as "not found")
        Dispositivo, // a device or FIFO opened for writing, never created
        Tcp,         // a raw network printer
        ColaCups,    // a raw job to a queue of this computer's print server
    };
    Tipo tipo = Tipo::Desconocido;
    QString ruta; // Dispositivo: the path; ColaCups: the queue
    // Dispositivo named with "file:": a plain file may take the tickets (appended). Without it a
    // plain file is not a printer port, so a mistyped path never fills some file of the system.
    bool archivo = false;
    bool conAjustes = false;
    AjustesSerie ajustes; // Dispositivo, when conAjustes; applied only to terminals
    QString host;         // Tcp
    quint16 puertoTcp = 0;
    QString motivo; // Desconocido: why, for the error description

    friend bool operator==(const DestinoPuerto&, const DestinoPuerto&) = default;
};

// "ComN[:ajustes]" is /dev/ttyS(N-1) and "LPTn" /dev/lp(n-1) (case does not matter); an absolute
// path may carry ":ajustes"; "file:/ruta" (or "file:///ruta") is that path taken whole, a plain
// file allowed; "host:puerto" and "tcp://host[:puerto]" are raw TCP (9100 when omitted);
// "\\HOST\cola" is the local queue when HOST is nombreEquipo or localhost.
DestinoPuerto InterpretarPuerto(const QString& puerto, const QString& nombreEquipo);

// The local setting that names the one folder whose plain files a "file:" port may write to.
inline constexpr auto VariableCarpetaTicketsArchivo = "BRINZOLA_CARPETA_TICKETS_ARCHIVO";

// What a "file:" port opened as fd may be: ports come with the downloaded configuration, so only
// a character device, a FIFO, or a plain file inside the folder of VariableCarpetaTicketsArchivo
// (checked on what was opened, links resolved). Anything else, a user's start-up file above all,
// is refused with a message naming the port.
ErrorEjecucion ComprobarArchivoTickets(int fd, const QString& ruta);

// Raw bytes to printer ports on Linux. Everything a ticket does on the port (open, settings,
// connect, every write, close) shares one time limit, so a printer that is off never freezes the
// desk for longer than that.
class PuertoImpresoraLinux final : public PuertoImpresora {
public:
    static constexpr int ErrorTiempoAgotado = 24;
    static constexpr int ErrorNoDisponible = 68; // refused, unreachable or closed by the printer

    explicit PuertoImpresoraLinux(std::chrono::milliseconds plazo = std::chrono::seconds(10));
    PuertoImpresoraLinux(std::chrono::milliseconds plazo, QString nombreEquipo);

    ErrorEjecucion Enviar(const QString& puerto, const QByteArray& bytes) override;
    // Devices are read and written where they allow it; network printers always.
    std::unique_ptr<SesionImpresora> Abrir(const QString& puerto, ErrorEjecucion* error) override;
    // "dispositivo:" and the resolved path, "tcp:" and the address with the port, "cups:" and
    // the queue. Thread-safe.
    QString Identidad(const QString& puerto) const override;

private:
    QString DireccionTcp(const QString& host) const;

    std::chrono::milliseconds plazo_;
    QString nombreEquipo_;
    mutable std::mutex direccionesMutex_;
    mutable std::map<QString, QString> direcciones_;
};
