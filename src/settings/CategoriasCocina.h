#pragma once

#include <QList>
#include <QString>

#include <optional>

// One menu category a kitchen printer may print.
struct CategoriaCocina {
    qint64 id = 0;
    QString nombre;
    friend bool operator==(const CategoriaCocina&, const CategoriaCocina&) = default;
};

// The categories in use from the answer of "categoria/find" (already repaired with CorregirUTF8),
// in answer order: a category whose "fechabaja" holds anything but null has been withdrawn and is
// left out, and so is an element without a whole-number "id". Nothing when the answer is not a
// JSON array.
std::optional<QList<CategoriaCocina>> LeerCategoriasCocina(const QString& respuesta);

// A category's row starts ticked when the stored list is empty (every category) or names its id;
// the list's pieces are compared as integers.
bool CategoriaMarcada(const QString& categoriasIds, qint64 id);

// "formaenvio" from the two delivery boxes: 0 both, 1 home delivery only, 2 pickup only; nothing
// when neither is ticked.
std::optional<qint16> FormaEnvioDesdeCasillas(bool aDomicilio, bool recogen);
