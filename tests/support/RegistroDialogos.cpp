/*
 * Every box shown is appended to cajas, and answers come from the respuestas queue, tagged with
 * the test function and data row that queued them. Responder, Mostrar, Abrir and Olvidar run
 * ComprobarSobrantes first, so answers left by an earlier test fail it instead of answering an
 * unrelated box. Held boxes wait in abiertas, which points into cajas by index, until CerrarCaja
 * sets their answer and runs their continuation.
 */
#include "RegistroDialogos.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

RegistroDialogos::~RegistroDialogos() {
    if (respuestas.isEmpty()) {
        return;
    }
    const QString aviso = u"%1 scripted answer(s) never used (scripted in %2): a message box the "
                          u"test expected did not appear"_s.arg(respuestas.size())
                              .arg(pruebaDeRespuestas);
    // A null function name means no test function is running, so qFail would have no test to fail.
    if (QTest::currentTestFunction() != nullptr) {
        // A test that failed already usually left its answers behind: that failure says enough.
        if (!QTest::currentTestFailed()) {
            QTest::qFail(qPrintable(aviso), __FILE__, __LINE__);
        }
        return;
    }
    // Held past the last test function (a member of the test object): nothing can fail any
    // more, so the program must.
    std::fprintf(stderr, "FAIL!  : %s\n", qPrintable(aviso));
    std::fflush(stderr);
    // _Exit ends the process at once without running atexit handlers, so the exit status reports
    // the failure even after every test passed.
    std::_Exit(EXIT_FAILURE);
}

// For function "abrir" and data row "vacio" this gives "abrir/vacio"; with no data row it gives
// "abrir/".
QString RegistroDialogos::PruebaEnCurso() {
    const char* funcion = QTest::currentTestFunction();
    const char* fila = QTest::currentDataTag();
    return QString::fromUtf8(funcion != nullptr ? funcion : "") + u'/' +
           QString::fromUtf8(fila != nullptr ? fila : "");
}

void RegistroDialogos::ComprobarSobrantes() {
    // Answers queued in this same function and row are kept: their boxes may still come.
    if (respuestas.isEmpty() || pruebaDeRespuestas == PruebaEnCurso()) {
        return;
    }
    const QString aviso = u"%1 scripted answer(s) left over from %2: a message box that test "
                          u"expected did not appear"_s.arg(respuestas.size())
                              .arg(pruebaDeRespuestas);
    // Cleared before failing, so the stale answers neither answer this test's boxes nor fail it a
    // second time.
    respuestas.clear();
    QTest::qFail(qPrintable(aviso), __FILE__, __LINE__);
}

void RegistroDialogos::Responder(RespuestaDialogo respuesta) {
    ComprobarSobrantes();
    // Each call re-tags the whole queue with the running test.
    pruebaDeRespuestas = PruebaEnCurso();
    respuestas.enqueue(respuesta);
}

QStringList RegistroDialogos::Textos() const {
    QStringList textos;
    for (const Caja& caja : cajas) {
        textos.append(caja.texto);
    }
    return textos;
}

void RegistroDialogos::Olvidar() {
    ComprobarSobrantes();
    // Forgetting must not hide an answer whose box never appeared.
    if (!respuestas.isEmpty() && !QTest::currentTestFailed()) {
        QTest::qFail(qPrintable(u"%1 scripted answer(s) forgotten unused: a message box the test "
                                u"expected did not appear"_s.arg(respuestas.size())),
                     __FILE__, __LINE__);
    }
    // abiertas is emptied too: its indices point into cajas and would index past the emptied list.
    cajas.clear();
    respuestas.clear();
    abiertas.clear();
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
    // Reached only for a value outside the listed enumerators.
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

RespuestaDialogo RegistroDialogos::RespuestaGuionizada(const QString& texto,
                                                       BotonesDialogo botones) {
    // Worked out first so that every failure path below returns it.
    RespuestaDialogo respuesta = RespuestaSegura(botones);
    if (respuestas.isEmpty()) {
        QTest::qFail(qPrintable(u"Unexpected message box: \"%1\""_s.arg(texto)), __FILE__,
                     __LINE__);
        return respuesta;
    }
    // Dequeued even when it does not fit, so a wrong answer is not carried on to the next box.
    const RespuestaDialogo guionizada = respuestas.dequeue();
    if (EsBotonDe(guionizada, botones)) {
        return guionizada;
    }
    QTest::qFail(qPrintable(u"Scripted answer is not a button of the box \"%1\""_s.arg(texto)),
                 __FILE__, __LINE__);
    return respuesta;
}

RespuestaDialogo RegistroDialogos::Mostrar(const QString& texto, BotonesDialogo botones,
                                           IconoDialogo icono, const QString& titulo) {
    ComprobarSobrantes();
    const RespuestaDialogo respuesta = RespuestaGuionizada(texto, botones);
    cajas.append({texto, botones, icono, titulo.isEmpty() ? TituloPrograma() : titulo, respuesta});
    return respuesta;
}

void RegistroDialogos::Abrir(const QString& texto, BotonesDialogo botones, IconoDialogo icono,
                             const QString& titulo, const QObject* contexto,
                             std::function<void(RespuestaDialogo)> alCerrar) {
    ComprobarSobrantes();
    const QString tituloMostrado = titulo.isEmpty() ? TituloPrograma() : titulo;
    // A held box records the safe answer until CerrarCaja overwrites it; conContexto is kept
    // because a null QPointer cannot tell "no context" from "context destroyed".
    if (retenidas) {
        cajas.append({texto, botones, icono, tituloMostrado, RespuestaSegura(botones)});
        abiertas.append({cajas.size() - 1, QPointer<const QObject>(contexto), contexto != nullptr,
                         std::move(alCerrar)});
        return;
    }
    const RespuestaDialogo respuesta = RespuestaGuionizada(texto, botones);
    cajas.append({texto, botones, icono, tituloMostrado, respuesta});
    ResponderDespues(contexto, std::move(alCerrar), respuesta);
}

bool RegistroDialogos::CerrarCaja(RespuestaDialogo respuesta) {
    if (abiertas.isEmpty()) {
        return false;
    }
    // Boxes close oldest first, in the order Abrir held them.
    Abierta abierta = abiertas.takeFirst();
    Caja& caja = cajas[abierta.indice];
    // A wrong answer fails the test, but the box still closes with the safe answer, so its
    // continuation runs.
    if (!EsBotonDe(respuesta, caja.botones)) {
        QTest::qFail(qPrintable(u"The answer is not a button of the box \"%1\""_s.arg(caja.texto)),
                     __FILE__, __LINE__);
        respuesta = RespuestaSegura(caja.botones);
    }
    caja.respuesta = respuesta;
    // The continuation runs when no context was given or the context is still alive.
    if (abierta.alCerrar && (!abierta.conContexto || !abierta.vigilante.isNull())) {
        abierta.alCerrar(respuesta);
    }
    return true;
}
