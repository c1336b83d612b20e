#pragma once

#include "core/ClassConfigImpresora.h"

#include <QList>
#include <QString>

#include <optional>

// What one tab of the printer screen shows, as typed.
struct ValoresPestanna {
    QString nombre; // the printer list's text
    QString tipo;   // "DW", "EP" or empty when neither option is chosen
    bool cocina = false;
    QString copiasAceptado;
    QString copiasAceptadoRecoger;
    QString copiasRechazado;
    // Drivers Windows frame.
    QString anchoPapel, fuente, factorFuente, tamannoPeque, tamannoGrande, margenLineas, inicioX,
        inicioY;
    // ESC/POS frame.
    QString conexion, numColumnas, inicializar, configCaracteres, actDobleAlto, desactDobleAlto,
        cortarPapel, subirLineas, extrasFin;
    bool pc858 = false;
    bool reempCEsp = false;
};

// The no-printer placeholder, first entry of every printer list.
QString TextoNingunaImpresora();
// Neither empty nor the placeholder.
bool TieneImpresora(const QString& nombre);
// "Impresora 1" ... "Impresora 10", the seventh written "Impresora7".
QString TituloPestanna(int numero);

// The first fault that stops a save, looking at the tabs in order (tabs[0] is printer 1): a
// printer without a print type, a print type without a printer, then a number field that does
// not hold what its record field can keep. Nothing when every tab can be saved.
std::optional<QString> ComprobarPestannas(const QList<ValoresPestanna>& tabs);

// The record printer numero gets from its tab: the fields the extra-options and kitchen windows
// edit are kept from anterior, everything else comes from the screen or is a fresh default.
// Call only after ComprobarPestannas found no fault.
ClassConfigImpresora RegistroDesdePestanna(const ClassConfigImpresora& anterior, int numero,
                                           const ValoresPestanna& tab);

// The separator line of a saved printer: 42 hyphens for a driver printer without one, the first
// character of the kept one (a hyphen when empty) repeated to the column count for ESC/POS.
QString SeparadorDriver(const QString& guardado);
QString SeparadorESCPOS(const QString& guardado, int columnas);

// A whole number that fits the record's 16-bit fields, from a field that takes digits only.
std::optional<qint16> LeerEntero16(const QString& texto);
// "3,8448" (decimal comma, as the screen shows it) as a number.
std::optional<double> LeerDecimalComa(const QString& texto);
// The number as the screen shows it: decimal comma, no exponent.
QString DecimalConComa(double valor);

// Key filters of the number fields. FiltrarTeclaEntero: digits and Backspace (code 8) pass.
// FiltrarTeclaDecimal: digits, Backspace and the comma pass, a full stop becomes a comma, and a
// comma (or full stop) is refused when the field already holds one. Nothing: the key is dropped.
bool FiltrarTeclaEntero(QChar tecla);
std::optional<QChar> FiltrarTeclaDecimal(const QString& textoActual, QChar tecla);
