/*
 * Writes a message's JSON by string concatenation, with keys in a fixed order and mensajeestablec
 * fixed at 1. Each text field is inserted exactly as given.
 */
#include "support/DatosMensaje.h"

using namespace Qt::StringLiterals;

QString ConstructorMensaje::Json() const {
    return u"{\"mensajeestablec\":1,\"id\":"_s + QString::number(id) + u",\"asunto\":\""_s +
           asunto + u"\",\"mensaje\":\""_s + texto + u"\",\"numeropedidoest\":\""_s + numeroPedido +
           u"\",\"tipo\":"_s + QString::number(tipo) + u",\"quienenvia\":\""_s + quien + u"\"}"_s;
}
