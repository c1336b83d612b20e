#pragma once

#include "platform/ErrorEjecucion.h"
#include "printing/PaginasCodigos.h"

#include <QByteArray>
#include <QString>

class PuertoImpresora;

// The byte stream of an ESC/POS ticket: command strings, text lines in the character table the
// ticket's own commands selected (Windows-1252 when none) or in PC858 with the Spanish characters
// at the mapping's fixed bytes, wrapping and amounts aligned to the right margin.
//
// A column count below 1 (EPNumColumnas 0, or 1 halved by large print) means the width is
// unknown: AjustarLineasESCPOS wraps nothing and LineaConImporte puts the amount on a line of its
// own without padding. The ticket still prints; nothing loops on a zero width.

// Failures of a command string; the numbers follow the runtime's conventions.
inline constexpr int ErrorComandoNoNumerico = 13;
inline constexpr int ErrorComandoFueraDeRango = 6;

// Text from an order, a message, a menu or a setting is data, never printer commands: every C0
// control character, DEL and every C1 control (which includes the bytes Windows-1252 leaves
// undefined) becomes a blank. With conservarSaltos, CR and LF stay: the layout's own line breaks,
// once the outside text in it has been cleaned without them.
QString LimpiarControles(const QString& texto, bool conservarSaltos = false);

// "ç" to "c", "€" removed, "´" to a blank, ... in a fixed order.
QString ReemplazarCaracEspeciales(const QString& texto);

// One byte per character, as AnnadirTextoEnPagina writes it.
QByteArray CodificarTextoESCPOS(const QString& texto, bool pc858,
                                PaginaCodigos pagina = PaginaCodigos::WPC1252);

// The bytes of a command string ("27,33,48"). One to six values write their bytes; an empty
// string or more than six values write nothing. A value that is not a decimal integer, or is
// outside 0 to 255, is an error and *bytes is left unchanged.
ErrorEjecucion BytesDeComando(const QString& comando, QByteArray* bytes);

QString Espacios(int n);

// Usable characters per line: halved when grande is true and the last value of the large-print
// command selects double width (32 to 63, or 96 and above).
int ColumnasEfectivas(int EPNumColumnas, const QString& EPComDobleAltoActivar, bool grande);

// Wraps at the last blank within the usable width (cutting a word only when it has no blank);
// lines in and out are separated by CR LF and empty lines are dropped.
QString AjustarLineasESCPOS(const QString& texto, int EPNumColumnas,
                            const QString& EPComDobleAltoActivar, bool grande);

// The message box text for a failed ticket on the printer named nombreImpresora.
QString MensajeFalloTicket(const ErrorEjecucion& error, const QString& nombreImpresora);

// One ticket's connection. Bytes gather in memory and leave in a single bounded write when the
// connection closes, so a ticket costs one open of the port however many lines it has. The first
// failure stops the ticket: later calls write nothing, the bytes before the failure still go to
// the printer, and CerrarConexionESCPOS reports the earliest failure (the port's before a bad
// command, as the port is opened before anything is written). Text is written in the character
// table that the commands sent so far select (ESC t n), as the printer will read it.
class ConexionESCPOS {
public:
    ConexionESCPOS(PuertoImpresora& puerto, QString EPConexion);

    void EnviarComando(const QString& comando);
    void EnviarLinea(const QString& texto, bool ReemplazarCaracEsp,
                     bool ReemplazarCaracEscPosPC858);
    void LineaEnBlanco();
    // The left text as the printer breaks it every `columnas` characters, then the amount ending
    // at the right margin, on the last line of the text when it fits there.
    void LineaConImporte(const QString& izquierda, const QString& importe, int columnas,
                         bool ReemplazarCaracEsp, bool ReemplazarCaracEscPosPC858);

    bool HayError() const { return error_.HayError(); }
    const QByteArray& Bytes() const { return bytes_; }

    // Writes the gathered bytes to the port (even none: a missing port is still reported).
    // Later calls do nothing and return no error.
    ErrorEjecucion CerrarConexionESCPOS();

private:
    void Escribir(const QByteArray& bytes);
    bool Escribiendo() const;

    PuertoImpresora& puerto_;
    QString conexion_;
    QByteArray bytes_;
    ErrorEjecucion error_;
    PaginaCodigos pagina_ = PaginaCodigos::WPC1252;
    bool cerrada_ = false;
};

inline ConexionESCPOS AbrirConexionESCPOS(PuertoImpresora& puerto, const QString& EPConexion) {
    return ConexionESCPOS(puerto, EPConexion);
}
