#pragma once

#include "printing/PaginaGrabada.h"

#include <QByteArray>

#include <optional>

// A recorded driver page as bytes, so that it travels through the print queue and waits in the
// unprinted list (and its file) like an ESC/POS ticket. JSON: one object per call.
QByteArray PaginaABytes(const PaginaGrabada& pagina);
// Nothing when the bytes are not a recorded page.
std::optional<PaginaGrabada> PaginaDesdeBytes(const QByteArray& bytes);
