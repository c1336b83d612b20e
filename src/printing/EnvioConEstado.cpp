#include "printing/EnvioConEstado.h"

#include "platform/PuertoImpresora.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcEnvio, "desk.printing.send", QtInfoMsg)

// Asks the three questions and reads their answers, skipping whatever else the printer sends.
std::optional<EstadoESCPOS> Preguntar(SesionImpresora& sesion, std::chrono::milliseconds espera,
                                      ErrorEjecucion* error) {
    // Answers of an earlier exchange still waiting on a serial line are not this one's.
    while (!sesion.Leer(64, std::chrono::milliseconds(0)).isEmpty()) {
    }
    *error = sesion.Escribir(ConsultaEstadoESCPOS());
    if (error->HayError()) {
        return std::nullopt;
    }
    QByteArray respuestas;
    const QDeadlineTimer limite(espera);
    while (respuestas.size() < BytesRespuestaEstado && !limite.hasExpired()) {
        const QByteArray llegado =
            sesion.Leer(BytesRespuestaEstado - respuestas.size(),
                        std::chrono::milliseconds(std::max<qint64>(0, limite.remainingTime())));
        if (llegado.isEmpty()) {
            break;
        }
        for (const char c : llegado) {
            if (EsRespuestaEstado(static_cast<quint8>(c))) {
                respuestas.append(c);
            }
        }
    }
    if (respuestas.size() < BytesRespuestaEstado) {
        return std::nullopt;
    }
    return LeerEstadoESCPOS(static_cast<quint8>(respuestas[0]), static_cast<quint8>(respuestas[1]),
                            static_cast<quint8>(respuestas[2]));
}

ResultadoEnvio Resultado(ResultadoEnvio::Tipo tipo, ErrorEjecucion error, CapacidadEstado capacidad,
                         std::optional<EstadoESCPOS> estado = std::nullopt) {
    ResultadoEnvio r;
    r.tipo = error.HayError() && tipo == ResultadoEnvio::Tipo::Impreso
                 ? ResultadoEnvio::Tipo::Fallido
                 : tipo;
    r.error = std::move(error);
    r.capacidad = capacidad;
    r.estado = estado;
    return r;
}

// The printer's answer after a ticket.
ResultadoEnvio Juzgar(const EstadoESCPOS& estado) {
    if (!estado.Lista()) {
        return Resultado(
            ResultadoEnvio::Tipo::SinConfirmar,
            {ErrorImpresoraNoLista, TextoNoConfirmado() + u" ("_s + estado.Motivo() + u")"_s},
            CapacidadEstado::ConEstado, estado);
    }
    return Resultado(ResultadoEnvio::Tipo::Impreso, {}, CapacidadEstado::ConEstado, estado);
}

// A printer that answers at all answers within milliseconds, even over a 9600-baud line.
constexpr std::chrono::milliseconds PrimerContacto{700};

// As long as the port's own time limit: the printer has that long to process a ticket.
constexpr std::chrono::milliseconds HastaElPlazo = std::chrono::hours(1);

// A ticket the printer will not confirm by status: it counts once the printer has taken every
// byte, as far as the port can tell. siNoLo: what is known of the printer when it has not.
ResultadoEnvio EnviarSinEstado(SesionImpresora& sesion, const QByteArray& bytes,
                               CapacidadEstado siNoLo) {
    using Tipo = ResultadoEnvio::Tipo;
    ErrorEjecucion error = sesion.Escribir(bytes);
    if (error.HayError()) {
        return Resultado(Tipo::Fallido, error, siNoLo);
    }
    error = sesion.EsperarEntrega();
    if (error.HayError()) {
        // Its bytes may still come out if the printer recovers: unconfirmed, not failed.
        qCInfo(lcEnvio).noquote() << error.descripcion;
        return Resultado(Tipo::SinConfirmar, {ErrorImpresoraNoLista, TextoNoConfirmado()}, siNoLo);
    }
    return Resultado(Tipo::Impreso, {}, CapacidadEstado::SinEstado);
}

} // namespace

ResultadoEnvio EnviarConEstado(PuertoImpresora& puerto, const QString& conexion,
                               const QByteArray& bytes, CapacidadEstado conocida,
                               std::chrono::milliseconds espera) {
    using Tipo = ResultadoEnvio::Tipo;
    ErrorEjecucion error;
    const std::unique_ptr<SesionImpresora> sesion = puerto.Abrir(conexion, &error);
    if (error.HayError()) {
        return Resultado(Tipo::Fallido, error, conocida);
    }
    if (!sesion) {
        return Resultado(Tipo::Impreso, puerto.Enviar(conexion, bytes), CapacidadEstado::SinEstado);
    }
    if (!sesion->Bidireccional()) {
        return Resultado(Tipo::Impreso, sesion->Escribir(bytes), CapacidadEstado::SinEstado);
    }
    if (conocida == CapacidadEstado::SinEstado) {
        return EnviarSinEstado(*sesion, bytes, CapacidadEstado::SinEstado);
    }

    // Asked before the ticket, on first contact too: a printer met out of paper keeps the
    // ticket unsent instead of in its memory.
    const bool primerContacto = conocida == CapacidadEstado::Desconocida;
    const std::optional<EstadoESCPOS> antes =
        Preguntar(*sesion, primerContacto ? std::min(espera, PrimerContacto) : espera, &error);
    if (error.HayError()) {
        // The port would not even take the question.
        return Resultado(Tipo::Fallido, error, conocida);
    }
    if (!antes && primerContacto) {
        // An old printer that only reads, or one that reads nothing at all: what it does with
        // the ticket tells them apart.
        return EnviarSinEstado(*sesion, bytes, CapacidadEstado::Desconocida);
    }
    if (!antes) {
        // It answered before and now it does not: off, unplugged or hung. Nothing is sent.
        return Resultado(Tipo::Retenido, {ErrorImpresoraNoLista, TextoDesconectada()}, conocida);
    }
    if (!antes->Lista()) {
        return Resultado(Tipo::Retenido, {ErrorImpresoraNoLista, antes->Motivo()},
                         CapacidadEstado::ConEstado, antes);
    }
    error = sesion->Escribir(bytes);
    if (error.HayError()) {
        return Resultado(Tipo::Fallido, error, CapacidadEstado::ConEstado);
    }
    // Asked after the cut: the answer comes once the printer has taken the whole ticket.
    const std::optional<EstadoESCPOS> despues = Preguntar(*sesion, HastaElPlazo, &error);
    if (!despues) {
        return Resultado(Tipo::SinConfirmar, {ErrorImpresoraNoLista, TextoNoConfirmado()},
                         CapacidadEstado::ConEstado);
    }
    return Juzgar(*despues);
}

ConsultaEstado ConsultarEstado(PuertoImpresora& puerto, const QString& conexion,
                               std::chrono::milliseconds espera) {
    ConsultaEstado consulta;
    const std::unique_ptr<SesionImpresora> sesion = puerto.Abrir(conexion, &consulta.error);
    if (consulta.error.HayError() || !sesion || !sesion->Bidireccional()) {
        return consulta;
    }
    consulta.bidireccional = true;
    ErrorEjecucion error;
    consulta.estado = Preguntar(*sesion, espera, &error);
    return consulta;
}
