#include "printing/EstadoESCPOS.h"

using namespace Qt::StringLiterals;

namespace {

// The answer-byte table (see the header for its source).
constexpr quint8 MascaraFija = 0b1001'0011; // bits 0, 1, 4 and 7
constexpr quint8 ValorFijo = 0b0001'0010;   // bits 1 and 4 set, 0 and 7 clear

// n = 1, printer status
constexpr quint8 ImpresoraFueraDeLinea = 1U << 3;
// n = 2, offline cause
constexpr quint8 CausaTapaAbierta = 1U << 2;
constexpr quint8 CausaAlimentando = 1U << 3;
constexpr quint8 CausaSinPapel = 1U << 5;
constexpr quint8 CausaError = 1U << 6;
// n = 4, roll paper sensor (either bit of each pair reports the sensor)
constexpr quint8 PapelCasiAgotado = (1U << 2) | (1U << 3);
constexpr quint8 PapelAgotado = (1U << 5) | (1U << 6);

constexpr char Dle = 16;
constexpr char Eot = 4;

} // namespace

QByteArray ConsultaEstadoESCPOS() {
    static constexpr char consulta[] = {Dle, Eot, 1, Dle, Eot, 2, Dle, Eot, 4};
    return QByteArray(consulta, sizeof consulta);
}

bool EsRespuestaEstado(quint8 byte) {
    return (byte & MascaraFija) == ValorFijo;
}

std::optional<EstadoESCPOS> LeerEstadoESCPOS(quint8 impresora, quint8 causa, quint8 papel) {
    if (!EsRespuestaEstado(impresora) || !EsRespuestaEstado(causa) || !EsRespuestaEstado(papel)) {
        return std::nullopt;
    }
    EstadoESCPOS estado;
    estado.fueraDeLinea = (impresora & ImpresoraFueraDeLinea) != 0;
    estado.tapaAbierta = (causa & CausaTapaAbierta) != 0;
    estado.alimentando = (causa & CausaAlimentando) != 0;
    estado.sinPapel = (causa & CausaSinPapel) != 0 || (papel & PapelAgotado) != 0;
    estado.error = (causa & CausaError) != 0;
    estado.papelCasiAgotado = (papel & PapelCasiAgotado) != 0;
    return estado;
}

QString EstadoESCPOS::Motivo() const {
    // The one the staff can act on first: a closed cover may still show paper end.
    if (tapaAbierta) {
        return TextoTapaAbierta();
    }
    if (sinPapel) {
        return TextoSinPapel();
    }
    if (error) {
        return TextoErrorImpresora();
    }
    if (fueraDeLinea) {
        return TextoDesconectada();
    }
    return {};
}

QString TextoSinPapel() {
    return u"Sin papel"_s;
}

QString TextoTapaAbierta() {
    return u"Tapa abierta"_s;
}

QString TextoDesconectada() {
    return u"Impresora desconectada"_s;
}

QString TextoErrorImpresora() {
    return u"Error en la impresora"_s;
}

QString TextoNoConfirmado() {
    return u"La impresora no ha confirmado el ticket"_s;
}

QString TextoPapelCasiAgotado() {
    return u"Queda poco papel"_s;
}
