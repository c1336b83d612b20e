#pragma once

#include <QString>
#include <QStringList>

// The melody files shipped in the program folder (assets/melodias, copied next to the
// executable by the build).

// The default melody: played when the configured one is missing or misnamed, and the value of
// melodiapednuevo when the backend sends none.
QString MelodiaPredeterminada();

// Every melody file name, in the order the settings screen offers them.
QStringList ListaMelodias();
