#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// Dates, times and numbers as a Spanish Windows writes them by default, whatever the locale of
// the Linux session: short date dd/MM/yyyy, time H:mm:ss, decimal comma, no thousands separator.

// Spanish (Spain) with the thousands separator left out; the default locale of the desk.
QLocale LocaleEspannol();

// "05/08/2022"
QString FormatoFechaCorta(const QDate& fecha);
// "9:07:03"
QString FormatoHora(const QTime& hora);
// Short date, a blank and the time: "05/08/2022 9:07:03".
QString FormatoFechaHora(const QDateTime& momento);
// At most 15 significant digits, trailing zeros dropped: "12,5", "1234", "-0,25".
QString FormatoNumero(double valor);
// A fixed number of decimals: FormatoNumero(3.5, 2) is "3,50".
QString FormatoNumero(double valor, int decimales);
