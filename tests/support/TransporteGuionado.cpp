#include "TransporteGuionado.h"

using namespace Qt::StringLiterals;

void TransporteGuionado::Encolar(const QString& texto, EfectoConexion efecto) {
    cola.append({texto, efecto});
}

void TransporteGuionado::ResponderCon(Responder nuevo) {
    responder = std::move(nuevo);
}

RespuestaTransporte TransporteGuionado::Obtener(const QString& url) {
    urls.append(url);
    if (!cola.isEmpty()) {
        return cola.takeFirst();
    }
    if (responder) {
        return responder(url);
    }
    return {u"error"_s, EfectoConexion::SinConexion};
}
