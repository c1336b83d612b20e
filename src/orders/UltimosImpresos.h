#pragma once

#include "platform/ErrorEjecucion.h"

#include <QString>

class Estado;
class Plataforma;

// The print-only desk's list of printed orders and its file "ultpedim.txt" in the program folder:
// one line without line end, order numbers separated by ",", newest first, in Windows-1252.

inline constexpr int MaximoPedidosImpresos = 20;

QString RutaUltimosImpresos(const Plataforma& plataforma);

// Puts numero at the front of lista and keeps the newest MaximoPedidosImpresos. A number already
// in the list moves to the front instead of appearing twice, so the list always names 20
// different orders for the backend to skip.
QString AnadirPedidoImpreso(const QString& lista, const QString& numero);

// Creates the file empty when it does not exist and reads it into PedidosImpresos. Only the first
// line counts. When the last write of the file failed (ArchivosDe(estado)), the list in memory is
// newer than the file: it is kept, completed with the file's older numbers, and written back.
// A file that exists but cannot be read is reported (ArchivosDe(estado) and the result), left as
// it is, and the list in memory is kept.
ErrorEjecucion CargarUltimosImpresos(Estado& estado, const Plataforma& plataforma);

// Replaces the file's content by PedidosImpresos (EscrituraDurable, owner-only 0600) and records
// the outcome in ArchivosDe(estado). An existing file that cannot be read is not replaced.
ErrorEjecucion GuardarUltimosImpresos(Estado& estado, const Plataforma& plataforma);
