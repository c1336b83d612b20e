#include "RegistroDialogos.h"

#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

QStringList RegistroDialogos::Textos() const {
    QStringList textos;
    for (const Caja& caja : cajas) {
        textos.append(caja.texto);
    }
    return textos;
}

void RegistroDialogos::Olvidar() {
    cajas.clear();
    respuestas.clear();
}

RespuestaDialogo RegistroDialogos::RespuestaSegura(BotonesDialogo botones) {
    switch (botones) {
    case BotonesDialogo::Aceptar:
        return RespuestaDialogo::Aceptar;
    case BotonesDialogo::AceptarCancelar:
    case BotonesDialogo::SiNoCancelar:
        return RespuestaDialogo::Cancelar;
    case BotonesDialogo::SiNo:
        return RespuestaDialogo::No;
    }
    return RespuestaDialogo::Cancelar;
}

bool RegistroDialogos::EsBotonDe(RespuestaDialogo respuesta, BotonesDialogo botones) {
    switch (botones) {
    case BotonesDialogo::Aceptar:
        return respuesta == RespuestaDialogo::Aceptar;
    case BotonesDialogo::AceptarCancelar:
        return respuesta == RespuestaDialogo::Aceptar || respuesta == RespuestaDialogo::Cancelar;
    case BotonesDialogo::SiNo:
        return respuesta == RespuestaDialogo::Si || respuesta == RespuestaDialogo::No;
    case BotonesDialogo::SiNoCancelar:
        return respuesta == RespuestaDialogo::Si || respuesta == RespuestaDialogo::No ||
               respuesta == RespuestaDialogo::Cancelar;
    }
    return false;
}

RespuestaDialogo RegistroDialogos::Mostrar(const QString& texto, BotonesDialogo botones,
                                           IconoDialogo icono, const QString& titulo) {
    if (mientras) {
        std::exchange(mientras, {})();
    }
    RespuestaDialogo respuesta = RespuestaSegura(botones);
    if (respuestas.isEmpty()) {
        QTest::qFail(qPrintable(u"Unexpected message box: \"%1\""_s.arg(texto)), __FILE__,
                     __LINE__);
    } else {
        const RespuestaDialogo guionizada = respuestas.dequeue();
        if (EsBotonDe(guionizada, botones)) {
            respuesta = guionizada;
        } else {
            QTest::qFail(
                qPrintable(u"Scripted answer is not a button of the box \"%1\""_s.arg(texto)),
                __FILE__, __LINE__);
        }
    }
    cajas.append({texto, botones, icono, titulo.isEmpty() ? TituloPrograma() : titulo, respuesta});
    return respuesta;
}
