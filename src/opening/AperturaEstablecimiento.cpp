/*
 * Builds the close and reopen request paths and turns the backend's answers into rows for the
 * opening display. AperturaEstablecimiento allows one request at a time through the enviando flag,
 * which both the close and the reopen use. Each request captures the active establishment id when
 * it is sent, and its answer is shown only if that id is still the active one. A close answer
 * always goes through PantallaTrasCerrar. A reopen answer becomes a full row through
 * FilaTrasReabrir, or otherwise goes out as text only.
 */
#include "opening/AperturaEstablecimiento.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "platform/Dialogos.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// This path prefix is shared: ConsultaCerrarHasta appends accion=C and ConsultaReabrir appends
// accion=A.
const QString RutaCerrarAbrir = u"establecimiento/cerrarAbrirEstablecHasta?id="_s;

void Mostrar(Estado& estado, const PantallaApertura& p) {
    estado.MostrarApertura(p.texto, p.fondoRgb, p.cancelarCerrarVisible, p.cerrarVisible);
}

} // namespace

PeriodoCierre PeriodoCierreDe(int indice) {
    // Each row holds the caption, minutos, dias and the button's left and top in twips. Only the
    // last row fills dias; every other row sends minutos with an empty dias.
    static const std::array<PeriodoCierre, NumeroPeriodosCierre> periodos = {{
        {u"Cerrar 15 minutos"_s, u"15"_s, QString(), 240, 1080},
        {u"Cerrar 30 minutos"_s, u"30"_s, QString(), 3240, 1080},
        {u"Cerrar 45 minutos"_s, u"45"_s, QString(), 6240, 1080},
        {u"Cerrar 1 hora"_s, u"60"_s, QString(), 9240, 1080},
        {u"Cerrar 1 hora y 30 minutos"_s, u"90"_s, QString(), 240, 2880},
        {u"Cerrar 2 horas"_s, u"120"_s, QString(), 3240, 2880},
        {u"Cerrar 3 horas"_s, u"180"_s, QString(), 6240, 2880},
        {u"Cerrar 4 horas"_s, u"240"_s, QString(), 9240, 2880},
        {u"Cerrar 5 horas"_s, u"300"_s, QString(), 3240, 4680},
        {u"Cerrar resto del día"_s, QString(), u"1"_s, 6240, 4680},
    }};
    // at() throws std::out_of_range for an index outside 0 to 9, so callers check the range first,
    // as CerrarPorPeriodo does.
    return periodos.at(std::size_t(indice));
}

// For example, id 7 with button 1 gives
// "establecimiento/cerrarAbrirEstablecHasta?id=7&accion=C&minutos=30&dias=".
QString ConsultaCerrarHasta(qint32 idEstablecimiento, const PeriodoCierre& periodo) {
    return RutaCerrarAbrir + QString::number(idEstablecimiento) + u"&accion=C&minutos="_s +
           periodo.minutos + u"&dias="_s + periodo.dias;
}

QString ConsultaReabrir(qint32 idEstablecimiento) {
    return RutaCerrarAbrir + QString::number(idEstablecimiento) + u"&accion=A"_s;
}

QString SinComillas(const QString& respuesta) {
    // The answer is copied first, so the argument is left unchanged. Every double quote is
    // removed, not only the outer ones.
    return QString(respuesta).remove(u'"');
}

PantallaApertura PantallaTrasCerrar(const QString& respuesta) {
    const QString texto = u"Cerrado hasta "_s + SinComillas(respuesta);
    // Never "Abierto" nor "Cerrado", so the rule gives the closed-for-a-while row; the text is
    // kept exactly as built.
    PantallaApertura p = ReglaEstadoApertura(texto);
    p.texto = texto;
    return p;
}

std::optional<PantallaApertura> FilaTrasReabrir(const QString& textoSinComillas) {
    // The comparison is exact and case-sensitive, so "abierto" falls through to nullopt.
    if (textoSinComillas != u"Abierto"_s && textoSinComillas != u"Cerrado"_s) {
        return std::nullopt;
    }
    return ReglaEstadoApertura(textoSinComillas);
}

AperturaEstablecimiento::AperturaEstablecimiento(Estado& estado, ClienteBackend& cliente,
                                                 Dialogos& dialogos)
    : estado(estado), cliente(cliente), dialogos(dialogos) {}

bool AperturaEstablecimiento::CerrarPorPeriodo(int indice, std::function<void()> trasRespuesta) {
    // A busy or out-of-range call returns before the pending check, so an ignored click never
    // shows a message box.
    if (enviando || indice < 0 || indice >= NumeroPeriodosCierre) {
        return false;
    }
    // A refused close sends nothing and leaves enviando false.
    if (estado.PedidoPendiente() || estado.MensajePendiente()) {
        dialogos.Avisar(TextoCierreConPendiente());
        return false;
    }
    enviando = true;
    // The id is captured when the request is sent, so the answer can be matched against whichever
    // establishment is active when it arrives.
    const qint32 id = estado.IdEstablecimientoActivo;
    cliente.PeticionAsincrona(
        ConsultaCerrarHasta(id, PeriodoCierreDe(indice)), &contexto,
        [this, id, trasRespuesta = std::move(trasRespuesta)](const ClienteBackend::Respuesta& r) {
            // The flag is cleared first, so trasRespuesta may send a new request straight away.
            enviando = false;
            if (id == estado.IdEstablecimientoActivo) {
                Mostrar(estado, PantallaTrasCerrar(r.texto));
            }
            // This runs whether or not the answer was shown.
            if (trasRespuesta) {
                trasRespuesta();
            }
        });
    return true;
}

void AperturaEstablecimiento::Reabrir() {
    if (enviando) {
        return;
    }
    enviando = true;
    const qint32 id = estado.IdEstablecimientoActivo;
    cliente.PeticionAsincrona(
        ConsultaReabrir(id), &contexto, [this, id](const ClienteBackend::Respuesta& r) {
            enviando = false;
            // Unlike a close, a stale reopen answer stops here and nothing else runs.
            if (id != estado.IdEstablecimientoActivo) {
                return;
            }
            const QString texto = SinComillas(r.texto);
            if (const std::optional<PantallaApertura> fila = FilaTrasReabrir(texto)) {
                Mostrar(estado, *fila);
            } else {
                // Any other text, such as "error", goes out as text only.
                emit TextoAperturaRecibido(texto);
            }
        });
}
