#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <string>

// Text helpers of the simulator: query decoding, amounts and times as the backend writes them.

// One query value: the text as the client meant it, and the raw form exactly as sent.
struct ValorConsulta {
    QString texto;
    QString crudo;
};
using Consulta = QMap<QString, ValorConsulta>;

// Splits a raw query ("a=1&b=x%F1") into its keys. "+" is a blank and "%XX" one byte. The desk
// writes its bytes in Windows-1252 (enUTF8 false); the simulator's own command line writes UTF-8.
// A key that appears twice keeps its first value.
Consulta LeerConsulta(const std::string& crudo, bool enUTF8);

// Bytes of Windows-1252 as text.
QString DesdeWindows1252(const QByteArray& bytes);
// Text percent-encoded as UTF-8 for the simulator's own admin requests.
std::string CodificarParaConsulta(const QString& texto);

// An amount as the order text carries it: two decimals with a comma ("12,50").
QString Importe(double euros);
// "13/12/2026 21:05"
QString FechaHora(const QDateTime& momento);
// "21:05"
QString HoraMinutos(const QDateTime& momento);

// The text of a response: UTF-8 bytes, as the platform's backend answers.
std::string Utf8(const QString& texto);
