#pragma once

#include "avisos/EscaladaAvisos.h"
#include "platform/ErrorEjecucion.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ColaImpresion;
class Dialogos;
class Reloj;
class TablaImpresoras;
struct AjustesAvisos;
struct ClassConfigImpresora;

// The alert slip: a few lines on the kitchen printers saying that an order or message has been
// waiting at the counter for a while. It never carries anything of the order but its number, so
// nothing of an order that may still be rejected reaches the kitchen.

// "PEDIDO 1234 ESPERANDO RESPUESTA EN EL MOSTRADOR", or for a message "MENSAJE DEL PEDIDO 1234
// ESPERANDO RESPUESTA EN EL MOSTRADOR" ("MENSAJE ESPERANDO ..." when it names no order). The
// number is cleaned of control characters.
QString TextoTicketAviso(TipoEspera tipo, const QString& numeroPedido);

// The kind of ticket the unprinted list shows for the slip.
QString TipoTicketAviso();

// The printers that print the slip: the chosen numeros, or every kitchen printer when none is
// chosen; only ESC/POS ("EP") printers with a port.
QList<int> ImpresorasTicketAviso(const TablaImpresoras& impresoras, const AjustesAvisos& ajustes);

// The slip's bytes for one ESC/POS printer: its initialisation and character set, the text in
// large print wrapped to its columns, the date and time, the buzzer command (when given) and its
// closing commands. A broken command in the record or the buzzer command is an error and gives
// no bytes.
ErrorEjecucion BytesTicketAviso(const ClassConfigImpresora& impresora, const QString& texto,
                                const QString& comandoZumbador, const Reloj& reloj,
                                Dialogos& dialogos, QByteArray* bytes);

// Hands one slip per printer of ImpresorasTicketAviso to the print queue, so it prints, fails
// and is retried like any other ticket. Returns the slips queued; a printer whose slip could not
// be built is named in *errores.
int EncolarTicketAviso(ColaImpresion& cola, const TablaImpresoras& impresoras,
                       const AjustesAvisos& ajustes, const Espera& espera, const Reloj& reloj,
                       Dialogos& dialogos, QStringList* errores = nullptr);
