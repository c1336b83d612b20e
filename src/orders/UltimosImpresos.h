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

// Creates the file empty when it does not exist and reads it into PedidosImpresos (an empty or
// unreadable file gives an empty list). Only the first line counts.
ErrorEjecucion CargarUltimosImpresos(Estado& estado, const Plataforma& plataforma);

// Replaces the file's content by PedidosImpresos, through a temporary file renamed over it; the
// file is written owner-only (0600), like a newly created one.
ErrorEjecucion GuardarUltimosImpresos(const Estado& estado, const Plataforma& plataforma);
