/*
 * Helpers for the kitchen-printer settings: reading the category list from the backend, deciding
 * which category rows start ticked, and mapping the two delivery boxes to a formaenvio code.
 */
#include "settings/CategoriasCocina.h"

#include "core/Json.h"

using namespace Qt::StringLiterals;

std::optional<QList<CategoriaCocina>> LeerCategoriasCocina(const QString& respuesta) {
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(respuesta);
    if (!raiz || !raiz->EsArreglo()) {
        return std::nullopt;
    }
    QList<CategoriaCocina> categorias;
    // Elements that are not objects are skipped one by one, rather than failing the whole answer.
    for (const ValorJSON& elemento : *raiz) {
        if (!elemento.EsObjeto()) {
            continue;
        }
        const ValorJSON& baja = elemento.Item(u"fechabaja"_s);
        const std::optional<qint64> id = elemento.Item(u"id"_s).Entero64();
        // An element is kept only when fechabaja is null or empty and id reads as a whole number.
        // An empty array gives an empty list, not nothing.
        if ((!baja.EsNulo() && !baja.EsVacio()) || !id) {
            continue;
        }
        categorias.append({*id, elemento.Item(u"nombre"_s).Texto()});
    }
    return categorias;
}

bool CategoriaMarcada(const QString& categoriasIds, qint64 id) {
    if (categoriasIds.isEmpty()) {
        return true;
    }
    for (const QString& pieza : categoriasIds.split(u',')) {
        bool ok = false;
        // Each piece is trimmed and must parse fully, so "3, 7" ticks 7 while empty or non-numeric
        // pieces never match. Checking ok keeps a failed parse, which yields 0, from ticking id 0.
        if (pieza.trimmed().toLongLong(&ok) == id && ok) {
            return true;
        }
    }
    return false;
}

std::optional<qint16> FormaEnvioDesdeCasillas(bool aDomicilio, bool recogen) {
    if (aDomicilio && recogen) {
        return 0;
    }
    if (aDomicilio) {
        return 1;
    }
    if (recogen) {
        return 2;
    }
    return std::nullopt;
}
