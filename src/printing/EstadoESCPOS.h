#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// The ESC/POS real-time status: DLE EOT n (bytes 16, 4, n) asks, the printer answers one byte at
// once, even while it is offline or waiting for paper. The meaning of each answer bit is the
// command reference's bit layout for "DLE EOT n: transmit real-time status" (Epson ESC/POS
// Application Programming Guide / Command Reference, also followed by Star's and most clone
// printers' ESC/POS modes), kept in EstadoESCPOS.cpp and nowhere else:
//
//   every answer: bits 0 and 7 are 0, bits 1 and 4 are 1 (so no status byte looks like text,
//                 XON or XOFF)
//   n = 1 printer:        bit 3 offline
//   n = 2 offline cause:  bit 2 cover open, bit 3 paper being fed by the feed button,
//                         bit 5 printing stopped by paper end, bit 6 error
//   n = 4 paper sensor:   bits 2 and 3 roll near its end, bits 5 and 6 paper end
//
// Bit 2 of n = 1 (drawer kick connector) and bit 5 (waiting for online recovery) say nothing
// about whether a ticket can print and are not read.

// The three questions a ticket is asked around it, in the order their answers come back.
QByteArray ConsultaEstadoESCPOS();
inline constexpr int BytesRespuestaEstado = 3;

// The fixed bits of every answer; anything else the printer sends is not a status answer.
bool EsRespuestaEstado(quint8 byte);

struct EstadoESCPOS {
    bool fueraDeLinea = false;
    bool tapaAbierta = false;
    bool alimentando = false;
    bool sinPapel = false;
    bool error = false;
    bool papelCasiAgotado = false;

    // A ticket sent now would print whole.
    bool Lista() const { return !fueraDeLinea && !tapaAbierta && !sinPapel && !error; }
    // Why it would not, in the desk's words; empty when it would.
    QString Motivo() const;

    friend bool operator==(const EstadoESCPOS&, const EstadoESCPOS&) = default;
};

// The answers to n = 1, 2 and 4. Nothing when any of them lacks the fixed bits.
std::optional<EstadoESCPOS> LeerEstadoESCPOS(quint8 impresora, quint8 causa, quint8 papel);

// The desk's words for each reason a ticket does not print.
QString TextoSinPapel();
QString TextoTapaAbierta();
QString TextoDesconectada();
QString TextoErrorImpresora();
QString TextoNoConfirmado();
QString TextoPapelCasiAgotado();
