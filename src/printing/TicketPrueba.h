#pragma once

#include "platform/ErrorEjecucion.h"
#include "printing/TicketCliente.h"

#include <QList>
#include <QString>

class ConexionESCPOS;
struct ClassConfigImpresora;

// The code tables the test ticket tries, in the order printed: 0 to 10, 16 to 32, 50 to 96.
QList<int> TablasPruebaPC858();

// One code-table test line: selects table n with the first two values of EPComConfigCaracteres
// ("27,116" + n is ESC t n), then prints the Spanish characters as PC858 bytes (pc858 true) or
// as Windows-1252 bytes (false). The plain replacement is never applied here.
void LineaPruebaPC858(ConexionESCPOS& conexion, const QString& EPComConfigCaracteres, int n,
                      bool pc858);

// The printer test ticket, printed with the values typed on the configuration screen rather than
// a saved record. It reads NombreImpresora (the name on the tab), both replacement flags,
// EPConexion, EPNumColumnas and the seven EPCom... commands of valores. It shows the column
// count (a ruler), an aligned price, the Spanish characters and, when the character command
// has three values, those characters under each of 75 code tables with and without the PC858
// mapping. A failure is shown ("La conexión indicada no se corresponde con ningún puerto de
// impresora." for a missing port) and returned.
ErrorEjecucion TicketPruebaESCPOS(const ClassConfigImpresora& valores, EntornoTicket entorno);
